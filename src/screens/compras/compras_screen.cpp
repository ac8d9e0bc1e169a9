#include "screens/compras/compras_screen.h"

#include "context/app_context.h"
#include "helpers/cents.h"
#include "helpers/formatting.h"
#include "helpers/json_readers.h"
#include "helpers/utf8_file.h"
#include "providers/compras_provider.h"
#include "screens/compras/compra_form_dialog.h"
#include "services/api_exception.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/await_dialog.h"
#include "widgets/confirm_dialog.h"
#include "widgets/file_dialogs.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_body.h"
#include "widgets/list_screen_kit.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"
#include "widgets/wait_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum Coluna {
    ColunaData,
    ColunaFornecedor,
    ColunaFormaPgto,
    ColunaValorBruto,
    ColunaValorFinal,
    ColunaChave,
    ColunaAcoes
};
enum Acao { Detalhes, Excluir };

constexpr Qt::Alignment kNumero = Qt::AlignRight | Qt::AlignVCenter;

QString nomeDoFornecedor(const Compra &c) {
    return c.fornecedorNome.value_or(QStringLiteral("ID: %1").arg(c.fornecedorId));
}

} // namespace

QString ComprasScreen::rotuloFormaPagamento(const std::optional<QString> &codigo) {
    if (!codigo) return QStringLiteral("-");
    static const QHash<QString, QString> rotulos{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("cartao"), QStringLiteral("Cartao")},
        {QStringLiteral("pix"), QStringLiteral("PIX")},
        {QStringLiteral("boleto"), QStringLiteral("Boleto")},
        {QStringLiteral("transferencia"), QStringLiteral("Transferencia")}};
    return rotulos.value(*codigo, *codigo);
}

QString ComprasScreen::dataDaLista(const QString &data) {
    const std::optional<QDateTime> lida = json::parseIso8601(data);
    return lida ? formatDateTime(*lida) : data;
}

QString ComprasScreen::chaveDaLista(const std::optional<QString> &chave) {
    if (!chave) return QStringLiteral("-");
    return chave->size() > 10 ? chave->left(10) + QStringLiteral("...") : *chave;
}

ComprasScreen::ComprasScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _context(context)
    , _provider(context.provider<ComprasProvider>()) {
    setObjectName(QStringLiteral("comprasScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addWidget(_buildTopBar());
    layout->addWidget(_buildStatCards());
    layout->addWidget(_buildBody(), 1);

    connect(&_provider, &ComprasProvider::changed, this, &ComprasScreen::_refresh);
    _refresh();
    QTimer::singleShot(0, this, [this] { _provider.carregarCompras(); });
}

QWidget *ComprasScreen::_buildTopBar() {
    auto *barra = new QWidget(this);
    auto *row = new QHBoxLayout(barra);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(ThemeKit::label(QStringLiteral("Compras"), Style::TextStyle::HeadlineSmall, barra));
    row->addStretch(1);
    auto *importar = ThemeKit::actionButton(QStringLiteral("upload_file"), QStringLiteral("Importar XML"),
                                            Style::Variant::Outlined, barra);
    auto *nova = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Nova Compra"),
                                        Style::Variant::Filled, barra);
    row->addWidget(importar);
    row->addWidget(nova);
    connect(importar, &QPushButton::clicked, this, [this] { _importarXml(); });
    connect(nova, &QPushButton::clicked, this, [this] { _abrirFormulario(); });
    return barra;
}

QWidget *ComprasScreen::_buildStatCards() {
    _total =
        new StatCard(QStringLiteral("Total Compras"), QStringLiteral("shopping_cart"), &AppTheme::accent);
    _valor = new StatCard(QStringLiteral("Valor Total"), QStringLiteral("attach_money"), &AppTheme::success);
    return ListScreenKit::cardRow(this, {_total, _valor});
}

QWidget *ComprasScreen::_buildBody() {
    _corpo = new ListBody(this);
    auto *tentar = ThemeKit::actionButton(QStringLiteral("refresh"), QStringLiteral("Tentar novamente"),
                                          Style::Variant::Outlined);
    connect(tentar, &QPushButton::clicked, this, [this] { _provider.carregarCompras(); });
    _corpo->setErro(QStringLiteral("Erro ao carregar compras"), tentar);
    _corpo->setVazia(QStringLiteral("shopping_cart"), &AppTheme::textMuted,
                     QStringLiteral("Nenhuma compra registrada"));

    _modelo = new RecordTableModel<Compra>(
        {
            {.header = QStringLiteral("Data"),
             .text = [](const Compra &c) { return dataDaLista(c.dataCompra); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Fornecedor"),
             .text = nomeDoFornecedor,
             .font = [](const Compra &) { return ListTable::semiBoldFont(); },
             .toolTip = nomeDoFornecedor,
             .width = ColumnWidth::stretch(120, 200)},
            {.header = QStringLiteral("Forma Pgto"),
             .text = [](const Compra &c) { return rotuloFormaPagamento(c.formaPagamento); },
             .width = ColumnWidth::givesWay(56, 140)},
            {.header = QStringLiteral("Valor Bruto"),
             .text = [](const Compra &c) { return formatMoney(c.valorBruto); },
             .alignment = kNumero,
             .foreground = [](const Compra &) { return AppTheme::textSecondary(); },
             .width = ColumnWidth::value(64)},
            {.header = QStringLiteral("Valor Final"),
             .text = [](const Compra &c) { return formatMoney(c.valorFinal); },
             .alignment = kNumero,
             .foreground = [](const Compra &) { return AppTheme::success(); },
             .font = [](const Compra &) { return ListTable::semiBoldFont(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Chave NF-e"),
             .text = [](const Compra &c) { return chaveDaLista(c.chaveNfe); },
             .foreground = [](const Compra &) { return AppTheme::textSecondary(); },
             .font = [](const Compra &) { return ListTable::smallFont(12); },
             .toolTip = [](const Compra &c) { return c.chaveNfe.value_or(QString()); },
             .width = ColumnWidth::givesWay(56, 130)},
            {.header = QStringLiteral("Acoes"),
             .text = [](const Compra &) { return QString(); },
             .width = ColumnWidth::fit()},
        },
        this);
    _modelo->setRowKey(&Compra::id);

    _tabela = new QTableView(_corpo);
    _tabela->setObjectName(QStringLiteral("comprasTable"));
    _tabela->setModel(_modelo);
    auto *acoes = new IconActionsDelegate(
        {{QStringLiteral("visibility"), QStringLiteral("Detalhes"), &AppTheme::accent},
         {QStringLiteral("delete"), QStringLiteral("Excluir"), &AppTheme::danger}},
        _tabela);
    _tabela->setItemDelegateForColumn(ColunaAcoes, acoes);
    acoes->nomearNasLinhas(_modelo);
    ListTable::prepare(_tabela, 44);
    _tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _corpo->setLista(_tabela);

    connect(acoes, &IconActionsDelegate::acionada, this, [this](int row, int acao) {
        if (row < 0 || row >= _modelo->rowCount()) return;
        const Compra compra = _modelo->record(row);
        if (acao == Detalhes)
            _abrirFormulario(compra);
        else
            _confirmarExclusao(compra);
    });
    return _corpo;
}

ComprasScreen::Area ComprasScreen::area() const {
    return Area(_corpo->pagina());
}

void ComprasScreen::_refresh() {
    const QList<Compra> &compras = _provider.compras();
    _total->setValor(QString::number(_provider.total()));
    // The rows loaded only (the first 50), not every purchase the count includes.
    _valor->setValor(formatMoney(Cents::sum(compras, &Compra::valorFinal).amount()));
    _modelo->setRows(compras);
    _corpo->mostrar(_provider.isLoading(), _provider.error(), compras.isEmpty());
}

QCoro::Task<> ComprasScreen::_abrirFormulario(std::optional<Compra> compra,
                                              std::optional<ImportacaoNfe> importacao) {
    QPointer<CompraFormDialog> dialog(
        new CompraFormDialog(_context, std::move(compra), std::move(importacao), this));
    co_await awaitDialog(dialog);
    // A save has reloaded the list inside the provider already.
    if (dialog) dialog->deleteLater();
}

QCoro::Task<> ComprasScreen::_confirmarExclusao(Compra compra) {
    QPointer<ComprasScreen> self(this);
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Confirmar Exclusao"),
        QStringLiteral("Deseja realmente excluir esta compra?\nO estoque sera revertido automaticamente."),
        QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo};
    ComprasProvider &provider = _provider;
    auto excluir = [&provider, id = compra.id] { return provider.excluirCompra(id); };
    try {
        co_await ConfirmDialog::confirmarEExecutar(this, std::move(pergunta), std::move(excluir));
    } catch (const std::exception &e) {
        const QString falha = failureText(e);
        if (self) SnackBar::show(this, QStringLiteral("Erro ao excluir: ") + falha);
    }
}

QCoro::Task<> ComprasScreen::_importarXml() {
    QPointer<ComprasScreen> self(this);
    const std::optional<QString> caminho = co_await FileDialogs::abrir(
        this, QStringLiteral("Selecionar XML da NF-e"), QStringLiteral("XML da NF-e (*.xml)"));
    if (!caminho || !self) co_return;

    QPointer<WaitDialog> espera(new WaitDialog(this));
    espera->open();
    ComprasProvider &provider = _provider;
    std::optional<ImportacaoNfe> resposta;
    std::optional<QString> falha;
    try {
        // Read strictly: a file that is not valid UTF-8 is refused here and nothing is sent.
        const QString xml = Utf8::lerArquivo(*caminho);
        resposta = co_await provider.importarXml(xml);
    } catch (const std::exception &e) {
        falha = failureText(e);
    }
    if (espera) espera->finish();
    if (!self) co_return;
    if (falha) {
        SnackBar::show(this, QStringLiteral("Erro ao importar XML: ") + *falha);
        co_return;
    }
    co_await _abrirFormulario(std::nullopt, std::move(resposta));
}
