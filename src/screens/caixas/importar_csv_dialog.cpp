/*
 * Reads a bank statement saved as CSV, lets the user match its columns to description, amount and
 * an optional type, previews the entries it yields and sends them to the provider in one batch.
 * Control runs from the file picker to lerArquivo, which stores the rows, headers, file name and
 * detected columns; _parseItems then builds the items and _refresh repaints every widget from that
 * state. Picking another column in a combo rewrites one field of _colunas and parses again. The
 * RequestDialog base drives refusal, send and lookUp, and busyChanged locks the file buttons while
 * a request runs.
 */
#include "screens/caixas/importar_csv_dialog.h"

#include "helpers/formatting.h"
#include "providers/caixas_answers.h"
#include "providers/caixas_provider.h"
#include "theme/app_theme.h"
#include "widgets/busy_button.h"
#include "widgets/chip_delegate.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/list_table.h"
#include "widgets/snack_bar.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace caixas_screen {

namespace {

// Headers longer than this are shortened in the column combos; the full text stays in their
// tooltips.
constexpr int kHeaderChars = 28;

QString elided(const QString &text) {
    // A 30-character header becomes its first 27 characters plus an ellipsis, 28 in all; a header
    // of exactly 28 characters is kept whole.
    return text.size() > kHeaderChars ? text.left(kHeaderChars - 1) + QChar(0x2026) : text;
}

} // namespace

ImportarCsvDialog::ImportarCsvDialog(CaixasProvider &provider, qint64 caixaId, QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider)
    , _caixaId(caixaId) {
    setWindowTitle(QStringLiteral("Importar CSV Bancario"));
    setLostAnswerRecord({QStringLiteral("a importacao"), QStringLiteral("Importacao"), true});
    setFixedSize(700, 600);
    QVBoxLayout *layout = DialogKit::column(this, 12);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("upload_file"), &AppTheme::primaryColor,
                                         QStringLiteral("Importar CSV Bancario"), this));

    auto *acoes = new QHBoxLayout;
    acoes->setSpacing(10);
    _selecionar = new QPushButton(Icons::icon(QStringLiteral("folder_open"), AppTheme::onPrimary(), 18),
                                  QStringLiteral("Selecionar Arquivo"), this);
    _baixar = new QPushButton(Icons::icon(QStringLiteral("download"), AppTheme::textPrimary(), 18),
                              QStringLiteral("Baixar Modelo"), this);
    Style::set(_baixar, Style::Variant::Outlined);
    ThemeKit::dialogButton(_selecionar);
    ThemeKit::dialogButton(_baixar);
    _arquivo = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Muted, this);
    _arquivo->setMinimumWidth(0);
    // An ignored horizontal policy and zero minimum width stop a long file name from widening the
    // row; the label only takes the space left over (stretch 1 below), and _refresh also elides
    // the text at 300 pixels.
    _arquivo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    acoes->addWidget(_selecionar);
    acoes->addWidget(_baixar);
    acoes->addWidget(_arquivo, 1);
    layout->addLayout(acoes);

    // Page 0 is the empty state and page 1 the mapping and preview; _refresh picks the page by
    // index, so the order of the two addWidget calls matters.
    _corpo = new QStackedWidget(this);

    // Before any file was read.
    auto *vazio = new QWidget(_corpo);
    auto *vazioLayout = new QVBoxLayout(vazio);
    vazioLayout->addStretch(1);
    vazioLayout->addWidget(new IconLabel(QStringLiteral("upload_file"), 64, &AppTheme::textMuted, vazio), 0,
                           Qt::AlignHCenter);
    for (const auto &[text, tone] :
         {std::pair{QStringLiteral("Selecione um arquivo CSV para importar"), Style::Tone::Secondary},
          std::pair{QStringLiteral("Formatos aceitos: .csv, .txt"), Style::Tone::Muted},
          std::pair{QStringLiteral("Use \"Baixar Modelo\" para ver o formato esperado"),
                    Style::Tone::Muted}}) {
        auto *l = ThemeKit::label(text, Style::TextStyle::BodyMedium, tone, vazio);
        l->setAlignment(Qt::AlignHCenter);
        vazioLayout->addWidget(l);
    }
    vazioLayout->addStretch(1);
    _corpo->addWidget(vazio);

    // After a file was read.
    auto *lido = new QWidget(_corpo);
    auto *lidoLayout = new QVBoxLayout(lido);
    lidoLayout->setContentsMargins(0, 0, 0, 0);
    lidoLayout->setSpacing(8);
    lidoLayout->addWidget(
        ThemeKit::label(QStringLiteral("Mapeamento de Colunas"), Style::TextStyle::TitleMedium, lido));
    auto *mapa = new QHBoxLayout;
    mapa->setSpacing(12);
    _descricao = new QComboBox(lido);
    _valor = new QComboBox(lido);
    _tipo = new QComboBox(lido);
    for (const auto &[combo, rotulo] :
         {std::pair{_descricao, QStringLiteral("Descricao")}, std::pair{_valor, QStringLiteral("Valor")},
          std::pair{_tipo, QStringLiteral("Tipo (opcional)")}}) {
        auto *coluna = new QVBoxLayout;
        coluna->setSpacing(4);
        coluna->addWidget(ThemeKit::fieldLabel(rotulo, combo, lido));
        // Sizing to a minimum of 10 characters keeps the three combos equal in width instead of
        // growing to the longest header.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(10);
        coluna->addWidget(combo);
        mapa->addLayout(coluna, 1);
    }
    lidoLayout->addLayout(mapa);
    _contagem = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Secondary, lido);
    lidoLayout->addWidget(_contagem);
    // Only "entrada" gets the success colour; every other type, whatever its text, is drawn in the
    // danger colour, matching the label rule below that shows "Saida" for anything but "entrada".
    const auto cor = [](const CsvItem &item) {
        return item.tipo == QLatin1String("entrada") ? AppTheme::success() : AppTheme::danger();
    };
    _modelo = new RecordTableModel<CsvItem>(
        {
            {.header = QStringLiteral("Tipo"),
             .text =
                 [](const CsvItem &item) {
                     return item.tipo == QLatin1String("entrada") ? QStringLiteral("Entrada")
                                                                  : QStringLiteral("Saida");
                 },
             .foreground = cor,
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Descricao"),
             .text = [](const CsvItem &item) { return item.descricao; },
             .toolTip = [](const CsvItem &item) { return item.descricao; },
             .width = ColumnWidth::stretch(120)},
            {.header = QStringLiteral("Valor"),
             .text = [](const CsvItem &item) { return formatMoney(item.valor); },
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .foreground = cor,
             .width = ColumnWidth::fit()},
        },
        this);
    _tabela = new QTableView(lido);
    ListTable::installHeader(_tabela);
    // The lines read from the file, under the dialog's title (no heading of their own).
    _tabela->setAccessibleName(windowTitle());
    _tabela->setModel(_modelo);
    // Column 0, the type, is painted as a chip.
    _tabela->setItemDelegateForColumn(0, new ChipDelegate(_tabela));
    _tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tabela->setSelectionMode(QAbstractItemView::NoSelection);
    _tabela->verticalHeader()->hide();
    _tabela->setWordWrap(false);
    _tabela->setTextElideMode(Qt::ElideRight);
    lidoLayout->addWidget(_tabela, 1);
    // When the table is hidden for lack of items, this spacer takes the spare height so the
    // mapping stays at the top.
    lidoLayout->addStretch(0);
    _corpo->addWidget(lido);
    layout->addWidget(_corpo, 1);

    // The confirm text is left empty here because _refresh sets it with the current item count.
    layout->addLayout(buttonRow({.confirm = QString(),
                                 .icon = QStringLiteral("check"),
                                 .busyText = QStringLiteral("Importando...")}));

    connect(_selecionar, &QPushButton::clicked, this, &ImportarCsvDialog::_pickFile);
    connect(_baixar, &QPushButton::clicked, this, &ImportarCsvDialog::_baixarModelo);
    // The pointer to one optional field of CsvColumns lets one handler serve all three combos.
    // activated fires only on a user choice, so the combo rebuilds in _refresh never feed back
    // here; an item without data, the "(nenhum)" entry, clears the field.
    const auto escolher = [this](QComboBox *combo, std::optional<int> CsvColumns::*campo) {
        connect(combo, &QComboBox::activated, this, [this, combo, campo](int index) {
            const QVariant posicao = combo->itemData(index);
            _colunas.*campo = posicao.isValid() ? std::optional<int>(posicao.toInt()) : std::nullopt;
            _parseItems();
        });
    };
    escolher(_descricao, &CsvColumns::descricao);
    escolher(_valor, &CsvColumns::valor);
    escolher(_tipo, &CsvColumns::tipo);
    // With no rows yet this shows the empty page, a count of 0 and a disabled confirm button.
    _refresh();
}

void ImportarCsvDialog::_pickFile() {
    // Opened with open(), so the dialog stays responsive, and deleted on close; a chosen path goes
    // to lerArquivo, while cancelling calls nothing.
    auto *picker = new QFileDialog(this, QStringLiteral("Selecionar arquivo CSV"), QString(),
                                   QStringLiteral("Arquivos CSV (*.csv *.txt)"));
    picker->setFileMode(QFileDialog::ExistingFile);
    picker->setAcceptMode(QFileDialog::AcceptOpen);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QFileDialog::fileSelected, this, &ImportarCsvDialog::lerArquivo);
    picker->open();
}

void ImportarCsvDialog::lerArquivo(const QString &path) {
    const CsvFile file = ExtratoImportService::readFile(path);
    // On a read failure only the message is shown; the file read before, if any, stays on screen
    // untouched.
    if (!file.ok()) {
        SnackBar::show(this, file.message());
        return;
    }
    _rows = file.rows;
    _headers = file.headers;
    _fileName = file.fileName;
    // The detected columns replace any columns the user picked by hand for the previous file.
    _colunas = file.columns;
    _parseItems();
}

void ImportarCsvDialog::_parseItems() {
    // A file with zero or one row yields no items; one row still shows the mapping page, since
    // _refresh checks only that _rows is not empty.
    _itens = _rows.size() < 2 ? QList<CsvItem>{} : ExtratoImportService::_parseItems(_rows, _colunas);
    _refresh();
}

void ImportarCsvDialog::_buildColumnDropdown(QComboBox *combo, const std::optional<int> &chosen,
                                             bool optional) {
    // Keeps clear, addItem and setCurrentIndex from emitting the combo's signals while it is
    // refilled.
    const QSignalBlocker blocker(combo);
    combo->clear();
    // This entry carries no data, so the handler in the constructor maps it to no column; in the
    // optional combo every header item sits one index above its column number.
    if (optional) combo->addItem(QStringLiteral("(nenhum)"));
    for (int i = 0; i < _headers.size(); ++i) {
        combo->addItem(elided(_headers[i]), i);
        // The item text may be elided, so the full header goes in the tooltip.
        combo->setItemData(combo->count() - 1, _headers[i], Qt::ToolTipRole);
    }
    combo->setPlaceholderText(optional ? QStringLiteral("(nenhum)") : QStringLiteral("Selecionar"));
    // The chosen column is found by its data, not its position: column 2 in the optional combo is
    // item 3. With no choice, the optional combo shows "(nenhum)" at index 0 and the others index
    // -1, which shows the placeholder; a column not found also gives -1.
    combo->setCurrentIndex(chosen ? combo->findData(*chosen) : (optional ? 0 : -1));
}

void ImportarCsvDialog::_refresh() {
    const bool temArquivo = !_rows.isEmpty();
    _corpo->setCurrentIndex(temArquivo ? 1 : 0);
    _arquivo->setText(temArquivo ? _arquivo->fontMetrics().elidedText(_fileName, Qt::ElideRight, 300)
                                 : QString());
    _arquivo->setToolTip(_fileName);
    // Without rows the combos keep their old contents, but their page is hidden.
    if (temArquivo) {
        _buildColumnDropdown(_descricao, _colunas.descricao, false);
        _buildColumnDropdown(_valor, _colunas.valor, false);
        _buildColumnDropdown(_tipo, _colunas.tipo, true);
    }
    _contagem->setText(QString::number(_itens.size()) + QStringLiteral(" lancamentos encontrados"));

    _modelo->setRows(_itens);
    // The table is hidden whenever the current mapping yields no items, leaving only the count of
    // 0.
    _tabela->setVisible(!_itens.isEmpty());

    QPushButton *importar = confirmButton();
    importar->setText(QStringLiteral("Importar %1 lancamentos").arg(_itens.size()));
    importar->setAccessibleName(importar->text());
    // Needs items and no running request; busyChanged calls _refresh, so this is checked again as
    // a request starts and ends.
    importar->setEnabled(!_itens.isEmpty() && !isBusy());
}

void ImportarCsvDialog::busyChanged(bool busy) {
    _selecionar->setEnabled(!busy);
    _baixar->setEnabled(!busy);
    _refresh();
}

std::optional<QString> ImportarCsvDialog::refusal() {
    // Same rule as the confirm button: with no items a refusal text is returned, otherwise
    // nullopt.
    if (_itens.isEmpty()) return QString();
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> ImportarCsvDialog::send() {
    CaixasProvider &provider = _provider;
    // The count is taken before the await so the message can fall back to the number sent.
    const QString enviados = QString::number(_itens.size());
    const std::optional<ImportacaoCaixa> resposta = co_await provider.importarCsvBatch(_caixaId, _itens);
    // No answer while the provider reports the import as uncertain gives an unknown outcome rather
    // than a failure, carrying the provider's error or an empty text.
    if (!resposta && provider.importacaoIncerta())
        co_return Outcome::unknown(provider.error().value_or(QString()));
    if (!resposta) {
        const auto &erro = provider.error();
        co_return Outcome::failure(QStringLiteral("Erro: ") +
                                   (erro ? *erro : QStringLiteral("Falha na importacao")));
    }
    // The server's count is an optional text; with 12 items sent and no count in the answer the
    // message reads "12 lancamentos importados com sucesso".
    co_return Outcome::success(resposta->importados.value_or(enviados) +
                               QStringLiteral(" lancamentos importados com sucesso"));
}

QCoro::Task<RequestDialog::LookUp> ImportarCsvDialog::lookUp() {
    CaixasProvider &provider = _provider;
    // Found, every line is on the register: as many as were sent.
    const QString enviados = QString::number(_itens.size());
    // The check's result, the success outcome to use if the lines are found, and the provider's
    // error text are returned together.
    const ResultadoVerificacao resultado = co_await provider.verificarImportacao();
    co_return LookUp{resultado,
                     Outcome::success(enviados + QStringLiteral(" lancamentos importados com sucesso")),
                     provider.error().value_or(QString())};
}

void ImportarCsvDialog::_baixarModelo() {
    // A save dialog proposing the template's file name; a chosen path goes to salvarModelo.
    auto *picker = new QFileDialog(this, QStringLiteral("Salvar modelo CSV"),
                                   ExtratoImportService::templateFileName, QStringLiteral("CSV (*.csv)"));
    picker->setAcceptMode(QFileDialog::AcceptSave);
    picker->setFileMode(QFileDialog::AnyFile);
    picker->selectFile(ExtratoImportService::templateFileName);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QFileDialog::fileSelected, this, &ImportarCsvDialog::salvarModelo);
    picker->open();
}

void ImportarCsvDialog::salvarModelo(const QString &path) {
    QString erro;
    // saveTemplate writes its failure reason into erro, which is shown after the prefix.
    if (ExtratoImportService::saveTemplate(path, &erro))
        SnackBar::show(this, QStringLiteral("Modelo salvo com sucesso"));
    else
        SnackBar::show(this, QStringLiteral("Erro ao salvar modelo: ") + erro);
}

} // namespace caixas_screen
