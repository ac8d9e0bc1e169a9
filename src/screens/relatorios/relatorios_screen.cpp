/*
 * Builds the reports screen: a header with print and refresh buttons, one chip per section, and a
 * stack holding the four sections in the same order as the chip loop. Each section's number is
 * used directly as its stack page index. Chip choices, refresh and construction all go through
 * _carregarSecaoAtual, which loads only the current section. Printing builds a PDF from data the
 * shown section and the shared providers already hold, passes it to the print service, and swaps
 * the print button for a spinner while that runs. The injected clock is handed to every section.
 */
#include "screens/relatorios/relatorios_screen.h"

#include "context/app_context.h"
#include "helpers/cents.h"
#include "printing/print_service.h"
#include "providers/auth_provider.h"
#include "providers/estoque_provider.h"
#include "providers/relatorios_provider.h"
#include "screens/relatorios/secao_comissoes.h"
#include "screens/relatorios/secao_estoque.h"
#include "screens/relatorios/secao_produtos.h"
#include "screens/relatorios/secao_vendas.h"
#include "services/api_exception.h"
#include "services/report_pdf_service.h"
#include "theme/style_names.h"
#include "widgets/filter_chip.h"
#include "widgets/icon_button.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace relatorios;

RelatoriosScreen::RelatoriosScreen(AppContext &context, QWidget *parent, Clock relogio)
    : QWidget(parent)
    , _auth(context.auth())
    , _relatorios(context.provider<RelatoriosProvider>())
    , _printService(context.printService())
    , _estoqueProvider(context.provider<EstoqueProvider>())
    , _relogio(std::move(relogio)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(0);

    auto *cabecalho = new QHBoxLayout;
    cabecalho->addWidget(
        ThemeKit::label(QStringLiteral("Relatorios"), Style::TextStyle::HeadlineLarge, this));
    cabecalho->addStretch(1);
    _imprimindo = new Spinner(20, this);
    _imprimir = new IconButton(QStringLiteral("print"), QStringLiteral("Imprimir Relatorio"), this);
    QToolButton *atualizar = new IconButton(QStringLiteral("refresh"), QStringLiteral("Atualizar"), this);
    cabecalho->addWidget(_imprimindo);
    cabecalho->addWidget(_imprimir);
    cabecalho->addWidget(atualizar);
    layout->addLayout(cabecalho);
    layout->addSpacing(20);

    auto *linha = new QHBoxLayout;
    linha->setSpacing(8);
    _chips = new FilterChipGroup(this);
    // Each chip carries its section's number as text, and the chosen handler turns it back with
    // toInt.
    for (int secao = Vendas; secao <= Comissoes; ++secao)
        _chips->addChip(rotuloDaSecao(secao), QString::number(secao), linha, this);
    linha->addStretch(1);
    layout->addLayout(linha);
    layout->addSpacing(20);

    _conteudo = new QStackedWidget(this);
    _vendas = new SecaoVendas(context, _relogio, _conteudo);
    _produtos = new SecaoProdutos(
        context, _relogio, [this] { return _isAdmin(); }, _conteudo);
    _estoque = new SecaoEstoque(context, _relogio, _conteudo);
    _comissoes = new SecaoComissoes(context, _relogio, _conteudo);
    for (QWidget *secao : std::initializer_list<QWidget *>{_vendas, _produtos, _estoque, _comissoes})
        _conteudo->addWidget(secao);
    layout->addWidget(_conteudo, 1);

    // Every chip, the chosen one too, (re)loads its section.
    connect(_chips, &FilterChipGroup::chosen, this,
            [this](const QString &valor) { escolherSecao(valor.toInt()); });
    connect(_imprimir, &QToolButton::clicked, this, [this] { _imprimirRelatorio(); });
    connect(atualizar, &QToolButton::clicked, this, &RelatoriosScreen::_carregarSecaoAtual);

    // Marks the starting section's chip, sets the header's print state and loads that section
    // directly.
    _chips->select(QString::number(_secaoAtual));
    _mostrarCabecalho();
    _carregarSecaoAtual();
}

QString RelatoriosScreen::rotuloDaSecao(int secao) {
    switch (secao) {
    case Vendas:
        return QStringLiteral("Vendas");
    case Produtos:
        return QStringLiteral("Produtos");
    case Estoque:
        return QStringLiteral("Estoque");
    case Comissoes:
        return QStringLiteral("Comissoes");
    default:
        // An unknown number has an empty label, so its print job would be named just "Relatorio ".
        return {};
    }
}

bool RelatoriosScreen::_isAdmin() const {
    return _auth.papelUsuario() == QLatin1String("admin");
}

void RelatoriosScreen::escolherSecao(int secao) {
    _secaoAtual = secao;
    _chips->select(QString::number(secao));
    // An out-of-range number is still stored and passed to the chips, but the stack keeps its page
    // and the load switch does nothing.
    if (secao >= Vendas && secao <= Comissoes) _conteudo->setCurrentIndex(secao);
    _carregarSecaoAtual();
}

void RelatoriosScreen::_carregarSecaoAtual() {
    switch (_secaoAtual) {
    case Vendas:
        _vendas->carregar();
        break;
    case Produtos:
        _produtos->carregar();
        break;
    case Estoque:
        _estoque->carregar();
        break;
    case Comissoes:
        // Commissions load both the commission data and the salesperson list.
        _comissoes->carregarComissoes();
        _comissoes->carregarVendedores();
        break;
    default:
        break;
    }
}

void RelatoriosScreen::_mostrarCabecalho() {
    // Exactly one of the spinner and the print button is visible at a time.
    _imprimindo->setVisible(_gerandoPdf);
    _imprimir->setVisible(!_gerandoPdf);
}

QCoro::Task<> RelatoriosScreen::_imprimirRelatorio() {
    // Watches for the screen being destroyed while the coroutine is suspended. After each await, a
    // null self stops it before any member is touched.
    QPointer self(this);
    _gerandoPdf = true;
    _mostrarCabecalho();
    const QString trabalho = QStringLiteral("Relatorio ") + rotuloDaSecao(_secaoAtual);
    PrintService &impressora = _printService;
    QString falha;
    try {
        // std::nullopt (an unknown section) prints nothing and shows no error.
        const std::optional<QByteArray> pdf = co_await _gerarPdfSecaoAtual();
        if (!self) co_return;
        if (pdf) co_await impressora.printPdf(*pdf, trabalho, this);
    } catch (const std::exception &e) {
        // falha stays null on success, so isNull tells "no failure" apart from an exception with
        // empty text.
        falha = failureText(e);
    }
    if (!self) co_return;
    if (!falha.isNull()) SnackBar::show(this, QStringLiteral("Erro ao gerar relatorio: ") + falha);
    // Runs after success or a caught failure, so the print button comes back either way.
    _gerandoPdf = false;
    _mostrarCabecalho();
}

QCoro::Task<std::optional<QByteArray>> RelatoriosScreen::_gerarPdfSecaoAtual() {
    switch (_secaoAtual) {
    case Vendas: {
        VendasReport r;
        r.periodo = periodoLabel(_vendas->periodo());
        // Only the sales the section keeps for its chosen period are printed and totalled.
        r.vendas = _vendas->vendasDoPeriodo();
        r.qtdVendas = r.vendas.size();
        r.valorVendas = Cents::sum(r.vendas, &Venda::total).amount();
        r.totalDescontos = Cents::sum(r.vendas, &Venda::desconto).amount();
        // Worked case: 3 sales totalling 150.00 give an average of 50.00. With no sales the
        // average is 0 rather than a division by zero.
        r.ticketMedio = r.qtdVendas > 0 ? r.valorVendas / double(r.qtdVendas) : 0.0;
        const RelatoriosProvider &relatorios = _relatorios;
        r.vendasPorFormaPagamento = relatorios.vendasPorFormaPagamento();
        r.receitaPorCategoria = relatorios.receitaPorCategoria();
        co_return co_await ReportPdfService::generateVendasReport(std::move(r));
    }
    case Produtos: {
        const int aba = _produtos->aba();
        ProdutosReport r;
        r.isAdmin = _isAdmin();
        r.produtos = _produtos->produtosAtivos();
        // The ranking follows the tab shown: general, by date, or empty for any other tab. Its
        // period label is "Geral" except on the by-date tab.
        r.ranking = aba == SecaoProdutos::RankingGeral     ? _produtos->rankingGeral()
                    : aba == SecaoProdutos::RankingPorData ? _produtos->rankingPorData()
                                                           : QList<RankingProduto>();
        r.periodoRanking = aba == SecaoProdutos::RankingPorData ? periodoLabel(_produtos->periodoRanking())
                                                                : QStringLiteral("Geral");
        r.titulo = SecaoProdutos::tituloDaAba(aba);
        co_return co_await ReportPdfService::generateProdutosReport(std::move(r));
    }
    case Estoque: {
        const EstoqueProvider &estoque = _estoqueProvider;
        // A value sent as no number fails the document here, as in its below-minimum table.
        const TotaisEstoque totais = TotaisEstoque::estritos(estoque.posicao());
        // The table lists the below-minimum items, while the totals cover the whole stock
        // position.
        EstoqueReport r{estoque.abaixoMinimo(), estoque.posicao(), totais.totalItens, totais.valorEstimado};
        co_return co_await ReportPdfService::generateEstoqueReport(std::move(r));
    }
    case Comissoes: {
        const RelatoriosProvider &relatorios = _relatorios;
        // The totals come from the commission summary rows rather than the individual commissions
        // list.
        const TotaisComissoes totais = TotaisComissoes::de(relatorios.resumoComissoes());
        ComissoesReport r{
            relatorios.comissoes(),       relatorios.resumoComissoes(), periodoLabel(_comissoes->periodo()),
            _comissoes->nomeDoVendedor(), totais.totalComissao,         totais.totalVendido,
            totais.quantidadeVendas};
        co_return co_await ReportPdfService::generateComissoesReport(std::move(r));
    }
    default:
        co_return std::nullopt;
    }
}
