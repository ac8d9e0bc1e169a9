/*
 * Builds the two dialogs of a product import. ImportPreviewDialog fills RequestDialog's hooks: the
 * constructor shows up to linhasNaPrevia rows and marks every row to be sent; send() posts the
 * rows listed in Estado::aEnviar; after a lost answer, lookUp() asks the provider which of those
 * rows reached the server, and then either finishes, sends everything again, or asks the user and
 * narrows aEnviar to the rows that are missing. Estado sits behind a shared_ptr that each
 * coroutine copies before its wait, so its writes have somewhere to go even if the dialog is
 * destroyed. ImportResultDialog shows the count of products created and the lines the server
 * refused.
 */
#include "screens/produtos/importacao_dialogs.h"

#include "helpers/failure_text.h"
#include "providers/produtos_provider.h"
#include "services/importacao_incerta.h"
#include "services/produto_csv.h"
#include "theme/app_theme.h"
#include "widgets/busy_button.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icons.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/request_dialog.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace produtos_screen {

namespace {

// posicao is 1-based, the number shown in the "#" column.
struct LinhaDaPrevia {
    int posicao;
    QJsonObject produto;
};

QString valor(const LinhaDaPrevia &l, const char *key) {
    return ProdutoCsv::textoDaPrevia(l.produto.value(QLatin1String(key)));
}

QPushButton *botaoPrimario(const QString &texto, QWidget *parent) {
    auto *b = new QPushButton(texto, parent);
    Style::set(b, Style::Variant::Filled);
    ThemeKit::dialogButton(b);
    return b;
}

// A box on a light tint of a colour, holding a line of text.
QWidget *caixaTingida(const QString &texto, const QColor &cor, QWidget *parent) {
    auto *caixa = new QWidget(parent);
    caixa->setObjectName(QStringLiteral("caixaTingida"));
    auto *layout = new QVBoxLayout(caixa);
    layout->setContentsMargins(12, 10, 12, 10);
    QLabel *label = ThemeKit::label(texto, Style::TextStyle::BodyMedium, caixa);
    label->setWordWrap(true);
    ThemeKit::tint(label, cor);
    layout->addWidget(label);
    // The label and the box take the same colour, so the text reads on its tint.
    ThemeKit::tintBox(caixa, cor, 8, 0.10, 0.4);
    return caixa;
}

} // namespace

struct ImportPreviewDialog::Estado {
    // Every row of the file, in its order.
    QList<QJsonObject> linhas;
    // The positions of the rows the next try sends: every row, or those a look-up did not find.
    QList<qsizetype> aEnviar;
    // Rows found on the server after a lost answer, never sent again.
    qint64 encontradas = 0;
    // Set by a successful send, or by a look-up that ends the import; left empty when the import
    // ends in a failure.
    std::optional<ImportacaoProdutos> resultado;
};

ImportPreviewDialog::ImportPreviewDialog(ProdutosProvider &provider, const QList<QJsonObject> &linhas,
                                         QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider)
    , _estado(std::make_shared<Estado>()) {
    // The first try sends every row: for 3 rows aEnviar is [0, 1, 2].
    _estado->linhas = linhas;
    for (qsizetype i = 0; i < linhas.size(); ++i)
        _estado->aEnviar.append(i);
    setWindowTitle(QStringLiteral("Importar Produtos"));
    setLostAnswerRecord({QStringLiteral("a importacao"), QStringLiteral("Importacao"), true});
    // The result of an import under way is not thrown away by Esc.
    setClosing(Closing::NotWhileBusy);
    setFixedWidth(600 + 48);
    const qsizetype n = linhas.size();
    // For 12 rows, p is 5: five rows in the table and "... e mais 7" below it.
    const qsizetype p = std::min<qsizetype>(n, linhasNaPrevia);
    QVBoxLayout *layout = DialogKit::column(this);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("preview"), &AppTheme::primaryColor,
                                         QStringLiteral("Importar Produtos"), this));
    layout->addWidget(ThemeKit::label(QStringLiteral("%1 produto(s) encontrado(s) no arquivo.").arg(n),
                                      Style::TextStyle::BodyLarge, this));
    layout->addWidget(ThemeKit::label(QStringLiteral("Preview das primeiras %1 linhas:").arg(p),
                                      Style::TextStyle::BodyMedium, Style::Tone::Secondary, this));

    auto *modelo = new RecordTableModel<LinhaDaPrevia>(
        {
            {.header = QStringLiteral("#"),
             .text = [](const LinhaDaPrevia &l) { return QString::number(l.posicao); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Descricao"),
             .text = [](const LinhaDaPrevia &l) { return valor(l, "descricao"); },
             .width = ColumnWidth::stretch(160, 260)},
            {.header = QStringLiteral("Preco Venda"),
             .text = [](const LinhaDaPrevia &l) { return valor(l, "preco_venda"); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Cod. Barras"),
             .text = [](const LinhaDaPrevia &l) { return valor(l, "codigo_barras"); },
             .width = ColumnWidth::value(64)},
        },
        this);
    QList<LinhaDaPrevia> primeiras;
    for (qsizetype i = 0; i < p; ++i)
        primeiras.append({int(i + 1), linhas.at(i)});
    modelo->setRows(primeiras);
    _modelo = modelo;

    auto *tabela = new QTableView(this);
    ListTable::installHeader(tabela);
    tabela->setModel(modelo);
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->setSelectionMode(QAbstractItemView::NoSelection);
    tabela->setFocusPolicy(Qt::NoFocus);
    tabela->setWordWrap(false);
    tabela->verticalHeader()->hide();
    tabela->verticalHeader()->setDefaultSectionSize(32);
    tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Header plus 32 per row plus 4, capped at 250: a header 30 pixels high with 5 rows gives 30 +
    // 160 + 4 = 194.
    tabela->setFixedHeight(std::min(250, tabela->horizontalHeader()->sizeHint().height() + int(p) * 32 + 4));
    layout->addWidget(tabela);
    if (n > linhasNaPrevia)
        layout->addWidget(ThemeKit::label(QStringLiteral("... e mais %1 produto(s)").arg(n - linhasNaPrevia),
                                          Style::TextStyle::BodyMedium, Style::Tone::Secondary, this));
    layout->addSpacing(8);
    layout->addLayout(buttonRow(
        {.confirm = QStringLiteral("Importar %1 produto(s)").arg(n), .icon = QStringLiteral("upload")}));
}

QPushButton *ImportPreviewDialog::botaoImportar() const {
    return confirmButton();
}

std::optional<ImportacaoProdutos> ImportPreviewDialog::resultado() const {
    return _estado->resultado;
}

// respostaNao is 2, so it cannot be confused with Rejected (0) or Accepted (1).
void ImportPreviewDialog::cancelled() {
    // While the import is unknown, closing asks first (reject()).
    if (isAnswerLost())
        reject();
    else
        done(respostaNao);
}

QCoro::Task<RequestDialog::Outcome> ImportPreviewDialog::send() {
    ProdutosProvider &provider = _provider;
    // Copied before the wait: the dialog may be destroyed during it, but the provider reference
    // and the shared Estado are still valid afterwards.
    const std::shared_ptr<Estado> estado = _estado;
    QList<QJsonObject> linhas;
    // Only the positions in aEnviar, in that order; after a partial look-up that means only the
    // missing rows.
    for (const qsizetype i : std::as_const(estado->aEnviar))
        linhas.append(estado->linhas.at(i));
    std::optional<QString> falha;
    try {
        const std::optional<ImportacaoProdutos> importacao = co_await provider.importarCSV(linhas);
        // A 2xx without the counts still means the server took every row.
        ImportacaoProdutos resultado = importacao.value_or(ImportacaoProdutos{linhas.size(), {}});
        // Adds rows that earlier look-ups found, so the count covers the whole file and not just
        // this try.
        resultado.importados += estado->encontradas;
        // The rows refused among those sent again are named by their lines in the user's file.
        for (ErroDeImportacao &erro : resultado.erros)
            erro.linha = importacao_incerta::linhaNoArquivo(erro.linha, estado->aEnviar);
        estado->resultado = std::move(resultado);
    } catch (const std::exception &e) {
        falha = failureText(e);
    }
    // Three endings: success; a failure the provider marks as uncertain, which keeps the dialog
    // open so the next press runs lookUp(); or any other failure, which closes with a message and
    // no result.
    if (!falha) co_return Outcome::success();
    if (provider.importacaoIncerta()) co_return Outcome::unknown(*falha);
    // Refused, or never sent: the import ends as it always has, the dialog closed and the failure shown in
    // the window behind it.
    co_return Outcome::success(QStringLiteral("Erro ao importar: ") + *falha);
}

QCoro::Task<RequestDialog::LookUp> ImportPreviewDialog::lookUp() {
    QPointer<ImportPreviewDialog> self(this);
    ProdutosProvider &provider = _provider;
    const std::shared_ptr<Estado> estado = _estado;
    // The indices in the answer are positions among the rows of the last try, not in the file.
    const ApuracaoDaImportacao apurada = co_await provider.verificarImportacao();
    if (apurada.nenhuma()) co_return LookUp{ResultadoVerificacao::NaoRegistrado};
    // Positions in the rows that try sent, as positions in the file.
    QList<qsizetype> encontradas;
    QList<qsizetype> faltantes;
    for (const qsizetype i : apurada.encontradas)
        encontradas.append(estado->aEnviar.value(i));
    for (const qsizetype i : apurada.faltantes)
        faltantes.append(estado->aEnviar.value(i));
    // All found: the result counts every row found so far and has no errors.
    if (apurada.todas()) {
        estado->encontradas += encontradas.size();
        estado->resultado = ImportacaoProdutos{estado->encontradas, {}};
        co_return LookUp{ResultadoVerificacao::Registrado, Outcome::success()};
    }
    // The question below needs this dialog as its parent, so a destroyed dialog ends the look-up
    // as failed.
    if (!self) co_return LookUp{ResultadoVerificacao::Falhou};
    ConfirmDialog::Pergunta pergunta{QStringLiteral("Importacao registrada em parte"),
                                     textoEmParte(estado->linhas, encontradas, faltantes),
                                     QStringLiteral("Enviar os que faltam"), ConfirmDialog::Tom::Aviso,
                                     QStringLiteral("Nao enviar")};
    const std::optional<bool> enviar = co_await ConfirmDialog::perguntar(this, std::move(pergunta));
    if (!self) co_return LookUp{ResultadoVerificacao::Falhou};
    // Dismissed: nothing decided, it stays as it was.
    if (!enviar) co_return LookUp{.result = ResultadoVerificacao::Ambiguo, .answered = true};
    // Either answer keeps the rows that were found as imported and adds them to the count.
    provider.assumirEncontradas();
    estado->encontradas += encontradas.size();
    if (!*enviar) {
        // "Nao enviar": the import ends counting only the rows found on the server.
        estado->resultado = ImportacaoProdutos{estado->encontradas, {}};
        co_return LookUp{ResultadoVerificacao::Registrado, Outcome::success()};
    }
    // "Enviar os que faltam": the next try sends only the missing rows, as after a look-up that
    // found none.
    estado->aEnviar = faltantes;
    co_return LookUp{ResultadoVerificacao::NaoRegistrado};
}

QString ImportPreviewDialog::textoEmParte(const QList<QJsonObject> &linhas,
                                          const QList<qsizetype> &encontradas,
                                          const QList<qsizetype> &faltantes) {
    // As the result names a refused row, by its line in the user's file, and by its description (its barcode
    // when it has none).
    const auto nomes = [&linhas](const QList<qsizetype> &posicoes) {
        QStringList out;
        // At most linhasNaPrevia names per group: 8 rows found give five names and "... e mais 3
        // produto(s)".
        for (qsizetype k = 0; k < std::min<qsizetype>(posicoes.size(), linhasNaPrevia); ++k) {
            const QJsonObject produto = linhas.value(posicoes.at(k));
            QString nome = ProdutoCsv::textoDaPrevia(produto.value(QStringLiteral("descricao"))).trimmed();
            if (nome.isEmpty())
                nome = ProdutoCsv::textoDaPrevia(produto.value(QStringLiteral("codigo_barras"))).trimmed();
            const QString linha =
                QStringLiteral("Linha %1").arg(importacao_incerta::linhaDaPosicao(posicoes.at(k)));
            out << (nome.isEmpty() ? linha : linha + QStringLiteral(": ") + nome);
        }
        if (posicoes.size() > linhasNaPrevia)
            out << QStringLiteral("... e mais %1 produto(s)").arg(posicoes.size() - linhasNaPrevia);
        return out;
    };
    // The question reads, in order: the summary, the rows found, the rows missing, and then the
    // question itself, one per line.
    QStringList texto{QStringLiteral("Parte dos produtos enviados ja esta no servidor.")};
    texto << QStringLiteral("Encontrado(s) no servidor (%1):").arg(encontradas.size()) << nomes(encontradas);
    texto << QStringLiteral("Nao encontrado(s) (%1):").arg(faltantes.size()) << nomes(faltantes);
    texto << QStringLiteral("Enviar somente os nao encontrados?");
    return texto.join(u'\n');
}

ImportResultDialog::ImportResultDialog(qint64 importados, const QList<ErroDeImportacao> &erros,
                                       QWidget *parent)
    : QDialog(parent) {
    setModal(true);
    setWindowTitle(QStringLiteral("Resultado da Importacao"));
    setFixedWidth(500 + 48);
    QVBoxLayout *layout = DialogKit::column(this);
    // The title is green with a check when nothing was refused, and amber with an info icon
    // otherwise.
    if (erros.isEmpty())
        layout->addWidget(ThemeKit::titleRow(QStringLiteral("check_circle"), &AppTheme::success,
                                             QStringLiteral("Resultado da Importacao"), this));
    else
        layout->addWidget(ThemeKit::titleRow(QStringLiteral("info"), &AppTheme::warning,
                                             QStringLiteral("Resultado da Importacao"), this));
    layout->addWidget(caixaTingida(QStringLiteral("%1 produto(s) importado(s) com sucesso.").arg(importados),
                                   AppTheme::success(), this));
    if (!erros.isEmpty()) {
        auto *caixa = caixaTingida(QStringLiteral("%1 erro(s) encontrado(s):").arg(erros.size()),
                                   AppTheme::danger(), this);
        auto *lista = new QWidget(caixa);
        auto *linhas = new QVBoxLayout(lista);
        linhas->setContentsMargins(0, 0, 0, 0);
        linhas->setSpacing(4);
        for (const ErroDeImportacao &e : erros) {
            QLabel *l = ThemeKit::label(QStringLiteral("Linha %1: %2").arg(e.linha, e.erro),
                                        Style::TextStyle::BodySmall, lista);
            l->setWordWrap(true);
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            linhas->addWidget(l);
        }
        linhas->addStretch(1);
        auto *rolagem = new QScrollArea(caixa);
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidgetResizable(true);
        rolagem->setWidget(lista);
        rolagem->setMaximumHeight(200);
        // Short error lists take their natural height; longer ones stop at 200 pixels and scroll
        // inside the box.
        rolagem->setMinimumHeight(std::min(200, lista->sizeHint().height()));
        caixa->layout()->addWidget(rolagem);
        layout->addWidget(caixa);
        // The lines refused do not hold back the others.
        if (importados > 0)
            layout->addWidget(
                ThemeKit::label(QStringLiteral("Os demais produtos foram importados normalmente."),
                                Style::TextStyle::BodyMedium, Style::Tone::Secondary, this));
    }
    layout->addSpacing(8);
    auto *fechar = botaoPrimario(QStringLiteral("Fechar"), this);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(fechar);
    layout->addLayout(botoes);
    // Fechar is the only button, and it closes the dialog Accepted.
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace produtos_screen
