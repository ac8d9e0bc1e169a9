/*
 * Implements the dialog that asks for one value of a change to every active product, and the
 * "Operacoes em lote" menu that runs those changes, the CSV template download and the CSV import.
 * The menu's actions are rebuilt from entradas() each time it opens, and each action carries its
 * entry key in data(); a click reaches executar, which checks the key against entradas() again
 * before dispatching. Each operation is a coroutine that awaits a dialog, reads its answer through
 * a QPointer before deleteLater, asks the provider, and shows a snack bar only if the menu is
 * still shown afterwards.
 */
#include "screens/produtos/produtos_lote.h"

#include "helpers/json_readers.h"
#include "helpers/money.h"
#include "providers/auth_provider.h"
#include "providers/produtos_provider.h"
#include "screens/produtos/importacao_dialogs.h"
#include "services/api_exception.h"
#include "services/produto_csv.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/file_dialogs.h"
#include "widgets/icons.h"
#include "widgets/request_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>
#include <stdexcept>

namespace produtos_screen {

namespace {

// These keys link entradas(), the label table in _buildBatchMenu and the dispatch in executar; a
// key missing from any one of them makes its entry unreachable or blank.
const QString kEstoqueMinimo = QStringLiteral("estoque_minimo");
const QString kMargem = QStringLiteral("margem");
const QString kBaixarModelo = QStringLiteral("baixar_modelo");
const QString kImportarCsv = QStringLiteral("importar_csv");

} // namespace

// ------------------------------------------------------------------ value dialogs

std::optional<double> LoteValorDialog::ler(Tipo tipo, const QString &texto) {
    // Surrounding spaces are ignored. A margin is any readable decimal of zero or more ("50" gives
    // 50.0, "-1" gives none).
    const QString t = texto.trimmed();
    if (tipo == Tipo::Margem) {
        const std::optional<double> margem = json::parseDecimalText(t);
        if (!margem || *margem < 0) return std::nullopt;
        return margem;
    }
    // A minimum must be a whole number from 0 to INT_MAX: "5" gives 5.0, while "3000000000" is
    // refused, which keeps the later int conversion in _showBatchEstoqueMinimoDialog from
    // overflowing.
    const std::optional<qint64> minimo = json::parseWholeText(t);
    if (!minimo || *minimo < 0 || *minimo > std::numeric_limits<int>::max()) return std::nullopt;
    return double(*minimo);
}

LoteValorDialog::LoteValorDialog(Tipo tipo, QWidget *parent)
    : QDialog(parent)
    , _tipo(tipo) {
    // One dialog serves both kinds; the kind picks the width, title, explanation, field and button
    // style below.
    const bool margem = tipo == Tipo::Margem;
    setModal(true);
    setFixedWidth(margem ? 500 : 440);
    const QString titulo =
        margem ? QStringLiteral("Alterar Margem Bruta") : QStringLiteral("Definir Estoque Minimo");
    setWindowTitle(titulo);
    QVBoxLayout *layout = DialogKit::column(this);
    layout->addWidget(ThemeKit::label(titulo, Style::TextStyle::TitleLarge, this));
    auto *explicacao =
        ThemeKit::label(margem ? QStringLiteral("Recalcular o preco de venda de TODOS os produtos ativos\n"
                                                "com base na nova margem sobre o preco de custo:")
                               : QStringLiteral("Definir o estoque minimo para TODOS os produtos ativos:"),
                        Style::TextStyle::BodyMedium, Style::Tone::Secondary, this);
    explicacao->setWordWrap(true);
    layout->addWidget(explicacao);
    layout->addSpacing(4);

    _campo = new QLineEdit(this);
    if (margem) {
        _campo->setPlaceholderText(QStringLiteral("Ex: 50"));
        // The validator is parented to the field, so it is deleted with the field.
        _campo->setValidator(new CurrencyInputFormatter(_campo));
        auto *linha = new QWidget(this);
        auto *row = new QHBoxLayout(linha);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(_campo, 1);
        row->addWidget(
            ThemeKit::label(QStringLiteral("%"), Style::TextStyle::BodyLarge, Style::Tone::Secondary, linha));
        layout->addWidget(ThemeKit::fieldLabel(QStringLiteral("Nova margem (%)"), _campo, this));
        layout->addWidget(linha);
    } else {
        _campo->setPlaceholderText(QStringLiteral("Ex: 5"));
        // This is only a hint to input methods and does not stop other characters from being
        // typed; ler() still refuses anything that is not a whole number.
        _campo->setInputMethodHints(Qt::ImhDigitsOnly);
        DialogKit::addField(layout, QStringLiteral("Quantidade minima"), _campo);
    }
    layout->addSpacing(8);

    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Style::set(cancelar, Style::Variant::Outlined);
    auto *aplicar = new QPushButton(QStringLiteral("Aplicar"), this);
    // Only the margin's "Aplicar" takes the Danger style, matching the warning that every active
    // product's selling price is recalculated.
    if (margem) Style::set(aplicar, Style::Variant::Danger);
    ThemeKit::dialogButton(cancelar);
    ThemeKit::dialogButton(aplicar);
    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(12);
    botoes->addStretch(1);
    botoes->addWidget(cancelar);
    botoes->addWidget(aplicar);
    layout->addLayout(botoes);

    // Cancel rejects with _valor still empty, so callers see no value.
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(aplicar, &QPushButton::clicked, this, &LoteValorDialog::_aplicar);
    // Enter in the field takes the same path as "Aplicar", so both get the same check.
    connect(_campo, &QLineEdit::returnPressed, this, &LoteValorDialog::_aplicar);
    _campo->setFocus();
}

// An unreadable or negative value returns without a message and leaves the dialog open; valor() is
// set only on the path that accepts.
void LoteValorDialog::_aplicar() {
    const std::optional<double> valor = ler(_tipo, _campo->text());
    if (!valor) return;
    _valor = valor;
    accept();
}

// ------------------------------------------------------------------ menu

ProdutosLoteMenu::ProdutosLoteMenu(ProdutosProvider &provider, AuthProvider &auth, QWidget *parent)
    : QToolButton(parent)
    , _provider(provider)
    , _auth(auth) {
    setIcon(Icons::icon(QStringLiteral("more_vert"), AppTheme::textSecondary(), 22));
    setIconSize(QSize(22, 22));
    setToolTip(QStringLiteral("Operacoes em lote"));
    setAccessibleName(QStringLiteral("Operacoes em lote"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    // Three dots say "menu" already; no arrow under them.
    Style::set(this, Style::Variant::Menu);
    // The menu is owned by the button; InstantPopup opens it on any click of the button.
    auto *menu = new QMenu(this);
    menu->setAccessibleName(accessibleName());
    setMenu(menu);
    // Rebuilt just before every opening, so a change of the signed-in role between openings
    // changes the entries.
    connect(menu, &QMenu::aboutToShow, this, &ProdutosLoteMenu::_buildBatchMenu);
    // Every entry reaches the operations only through executar, using the key stored in the
    // action's data.
    connect(menu, &QMenu::triggered, this, [this](QAction *action) { executar(action->data().toString()); });
}

// The order is estoque_minimo, margem, baixar_modelo, importar_csv, with margem only for the
// "admin" role; any other role gets three entries.
QStringList ProdutosLoteMenu::entradas() const {
    QStringList valores{kEstoqueMinimo};
    if (_auth.papelUsuario() == QLatin1String("admin")) valores << kMargem;
    valores << kBaixarModelo << kImportarCsv;
    return valores;
}

void ProdutosLoteMenu::_buildBatchMenu() {
    QMenu *m = menu();
    // Clearing first keeps entries from piling up over repeated openings.
    m->clear();
    struct Entrada {
        QString texto;
        QString icone;
        QColor cor;
    };
    const QHash<QString, Entrada> entradasPorValor{
        {kEstoqueMinimo,
         {QStringLiteral("Definir estoque minimo em lote"), QStringLiteral("inventory_2"),
          AppTheme::accent()}},
        {kMargem, {QStringLiteral("Alterar margem bruta"), QStringLiteral("percent"), AppTheme::success()}},
        {kBaixarModelo,
         {QStringLiteral("Baixar modelo CSV"), QStringLiteral("download"), AppTheme::primaryColor()}},
        {kImportarCsv,
         {QStringLiteral("Importar produtos (CSV)"), QStringLiteral("upload_file"), AppTheme::accent()}},
    };
    for (const QString &valor : entradas()) {
        // Every key entradas() returns has a row in this table, so each lookup finds its text,
        // icon and colour.
        const Entrada &e = entradasPorValor[valor];
        QAction *action = m->addAction(Icons::icon(e.icone, e.cor, 20), e.texto);
        action->setData(valor);
    }
}

void ProdutosLoteMenu::executar(const QString &valor) {
    // The margin is the administrator's whoever asks for it, not only in the menu's entries.
    if (!entradas().contains(valor)) return;
    // Each operation is a coroutine started here and not awaited, so executar returns while its
    // dialog is still open.
    if (valor == kEstoqueMinimo)
        _showBatchEstoqueMinimoDialog();
    else if (valor == kMargem)
        _showBatchMargemDialog();
    else if (valor == kBaixarModelo)
        _baixarModeloCSV();
    else if (valor == kImportarCsv)
        _importarCSV();
}

QCoro::Task<> ProdutosLoteMenu::_showBatchMargemDialog() {
    // The QPointer reports whether the menu was destroyed while a co_await was suspended, and the
    // provider reference is taken so the request needs nothing from this.
    QPointer<ProdutosLoteMenu> self(this);
    ProdutosProvider &provider = _provider;
    auto *dialog = new LoteValorDialog(LoteValorDialog::Tipo::Margem, this);
    // The dialog is parented to the menu and can be destroyed with it during the wait; its value
    // is read only while the guard still holds it.
    QPointer<LoteValorDialog> guard(dialog);
    const int resposta = co_await awaitDialog(dialog);
    const std::optional<double> margem = guard ? guard->valor() : std::nullopt;
    if (guard) guard->deleteLater();
    // Nothing is sent when the dialog was cancelled, gave no value, or the menu is gone.
    if (resposta != QDialog::Accepted || !margem || !self) co_return;
    // The dialog is closed while the request runs; the result shows on the products screen.
    try {
        const LoteAlterado lote = co_await provider.batchMargem(*margem);
        // After the request resumes, this is used only while stillShown confirms the menu is still
        // there and shown.
        if (!stillShown(self)) co_return;
        // The margin is written with one decimal: an entered 50 shows as "Margem de 50.0% aplicada
        // em …".
        SnackBar::show(this, QStringLiteral("Margem de %1% aplicada em %2 produtos")
                                 .arg(QString::number(*margem, 'f', 1), lote.afetados));
    } catch (const std::exception &e) {
        if (!stillShown(self)) co_return;
        SnackBar::show(this, QStringLiteral("Erro: ") + failureText(e));
    }
}

QCoro::Task<> ProdutosLoteMenu::_showBatchEstoqueMinimoDialog() {
    QPointer<ProdutosLoteMenu> self(this);
    ProdutosProvider &provider = _provider;
    auto *dialog = new LoteValorDialog(LoteValorDialog::Tipo::EstoqueMinimo, this);
    QPointer<LoteValorDialog> guard(dialog);
    const int resposta = co_await awaitDialog(dialog);
    const std::optional<double> minimo = guard ? guard->valor() : std::nullopt;
    if (guard) guard->deleteLater();
    if (resposta != QDialog::Accepted || !minimo || !self) co_return;
    // Safe to convert: ler() has already limited the value to the range of int, so 5.0 becomes 5.
    const int quantidade = int(*minimo);
    try {
        const LoteAlterado lote = co_await provider.batchEstoqueMinimo(quantidade);
        if (!stillShown(self)) co_return;
        SnackBar::show(this, QStringLiteral("Estoque minimo definido para %1 em %2 produtos")
                                 .arg(QString::number(quantidade), lote.afetados));
    } catch (const std::exception &e) {
        if (!stillShown(self)) co_return;
        SnackBar::show(this, QStringLiteral("Erro: ") + failureText(e));
    }
}

QCoro::Task<> ProdutosLoteMenu::_baixarModeloCSV() {
    QPointer<ProdutosLoteMenu> self(this);
    ProdutosProvider &provider = _provider;
    try {
        // The save dialog suggests ProdutoCsv::nomeDoModelo as the file name; a cancel gives none
        // and ends here quietly.
        const std::optional<QString> caminho =
            co_await FileDialogs::salvar(this, QStringLiteral("Salvar Modelo CSV"),
                                         QStringLiteral("CSV (*.csv)"), ProdutoCsv::nomeDoModelo);
        if (!caminho || !self) co_return;
        // The provider writes the template and returns the path it saved to, which is what the
        // snack bar shows.
        const QString salvo = co_await provider.gerarModeloCSV(*caminho);
        if (!stillShown(self)) co_return;
        SnackBar::show(this, QStringLiteral("Modelo CSV salvo em: ") + salvo);
    } catch (const std::exception &e) {
        if (!stillShown(self)) co_return;
        SnackBar::show(this, QStringLiteral("Erro ao salvar modelo: ") + failureText(e));
    }
}

QCoro::Task<> ProdutosLoteMenu::_importarCSV() {
    QPointer<ProdutosLoteMenu> self(this);
    const std::optional<QString> caminho = co_await FileDialogs::abrir(
        this, QStringLiteral("Selecionar arquivo CSV"), QStringLiteral("CSV (*.csv)"));
    // The import itself lives in _importarArquivo, so a path chosen elsewhere can be imported
    // without this dialog.
    if (!caminho || !stillShown(self)) co_return;
    co_await _importarArquivo(*caminho);
}

// The path is taken by value so that the coroutine frame keeps its own copy across suspensions.
QCoro::Task<> ProdutosLoteMenu::_importarArquivo(QString caminho) {
    QPointer<ProdutosLoteMenu> self(this);
    ProdutosProvider &provider = _provider;
    try {
        QFile arquivo(caminho);
        // A file that cannot be opened goes to the catch below with the file's own error text.
        if (!arquivo.open(QIODevice::ReadOnly)) throw std::runtime_error(arquivo.errorString().toStdString());
        const ProdutoCsv::Leitura leitura = ProdutoCsv::ler(arquivo.readAll());
        // An empty file and a file without products each get their own message and open no dialog.
        if (leitura.situacao == ProdutoCsv::Situacao::SemDados) {
            SnackBar::show(this, QStringLiteral("Arquivo CSV vazio ou sem dados"));
            co_return;
        }
        if (leitura.situacao == ProdutoCsv::Situacao::NenhumProduto) {
            SnackBar::show(this, QStringLiteral("Nenhum produto encontrado no arquivo"));
            co_return;
        }

        // The rows sent are exactly the rows the preview counted and showed; the preview sends them, and
        // a failure of the request shows from there.
        auto *previa = new ImportPreviewDialog(provider, leitura.produtos, this);
        // Closed unconfirmed over a lost answer: the list shows what the server imported, if anything.
        connect(previa, &RequestDialog::closedUnconfirmed, this,
                [&provider] { provider.carregarProdutos(); });
        QPointer<ImportPreviewDialog> guard(previa);
        const int resposta = co_await awaitDialog(previa);
        const std::optional<ImportacaoProdutos> importacao = guard ? guard->resultado() : std::nullopt;
        if (guard) guard->deleteLater();
        // The summary opens only when the preview was accepted and produced a result.
        if (resposta != QDialog::Accepted || !importacao || !stillShown(self)) co_return;
        auto *resultado = new ImportResultDialog(importacao->importados, importacao->erros, this);
        // The summary deletes itself on close and is opened without waiting, so the coroutine ends
        // here.
        resultado->setAttribute(Qt::WA_DeleteOnClose);
        resultado->open();
    } catch (const std::exception &e) {
        if (!stillShown(self)) co_return;
        SnackBar::show(this, QStringLiteral("Erro ao importar: ") + failureText(e));
    }
}

} // namespace produtos_screen
