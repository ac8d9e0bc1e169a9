/*
 * The dashboard: five stat cards, a chart block for admins and three quick-access tiles that
 * navigate through `onNavigate` with a menu index. `_loadData` starts every provider load at once,
 * awaits them all, then copies the totals into fields. `_mostrar` writes those fields into the
 * cards and shows or hides the admin-only parts. `_mostrarGraficos` draws the charts both from
 * `_mostrar` and whenever the reports provider signals a change, so the charts can refresh without
 * a dashboard reload.
 */
#include "screens/dashboard/dashboard_screen.h"

#include "context/app_context.h"
#include "helpers/cents.h"
#include "helpers/formatting.h"
#include "providers/auth_provider.h"
#include "providers/caixas_provider.h"
#include "providers/estoque_provider.h"
#include "providers/menu_entries.h"
#include "providers/produtos_provider.h"
#include "providers/relatorios_provider.h"
#include "providers/vendas_provider.h"
#include "screens/relatorios/graficos_de_vendas.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/charts/chart_card.h"
#include "widgets/charts/payment_pie_chart.h"
#include "widgets/charts/sales_line_chart.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/loading_widget.h"
#include "widgets/spinner.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <optional>

namespace {

// The date format of the range sent for the chart data.
const QString kHoje = QStringLiteral("yyyy-MM-dd");

// A quick action: a tile with an icon in its colour over its label; filled lightly with the colour and
// outlined in it while the pointer is over it or it has the keyboard's focus (200 ms to change). A click,
// Enter or Space, or the accessibility action runs it.
class AcessoRapido : public QAbstractButton {
public:
    // A fixed 140 by 96 tile. Its animation runs from 0 to 1 and gives the highlight's progress,
    // and each step repaints the tile.
    AcessoRapido(const QString &icone, const QString &rotulo, std::function<QColor()> cor, QWidget *parent)
        : QAbstractButton(parent)
        , _icone(icone)
        , _cor(std::move(cor)) {
        setText(rotulo);
        setAccessibleName(rotulo);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(140, 96);
        _animacao.setDuration(200);
        _animacao.setStartValue(0.0);
        _animacao.setEndValue(1.0);
        connect(&_animacao, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

protected:
    // Hovering always starts the highlight.
    void enterEvent(QEnterEvent *event) override {
        _destacar(true);
        QAbstractButton::enterEvent(event);
    }
    // On leaving, the highlight stays if the tile still has focus.
    void leaveEvent(QEvent *event) override {
        _destacar(hasFocus());
        QAbstractButton::leaveEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override {
        _destacar(true);
        QAbstractButton::focusInEvent(event);
    }
    // On losing focus, the highlight stays if the pointer is still over the tile.
    void focusOutEvent(QFocusEvent *event) override {
        _destacar(underMouse());
        QAbstractButton::focusOutEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override {
        // Return and Enter click the tile. Other keys, Space among them, go to QAbstractButton's
        // own handling.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor cor = _cor();
        // `t` is the highlight's progress. `misturar` blends every channel, alpha too, so at t =
        // 0.5 the border is halfway between the theme border and the tile's colour.
        const double t = _animacao.currentValue().toDouble();
        const auto misturar = [t](QColor a, QColor b) {
            return QColor::fromRgbF(
                a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
        };
        // The colour at 10 % over the card's background.
        const QColor fundo = AppTheme::surface();
        // 90 % surface and 10 % colour: on a white surface, pure red gives (1, 0.9, 0.9).
        const QColor destacado =
            QColor::fromRgbF(fundo.redF() * 0.9 + cor.redF() * 0.1, fundo.greenF() * 0.9 + cor.greenF() * 0.1,
                             fundo.blueF() * 0.9 + cor.blueF() * 0.1);
        p.setPen(QPen(misturar(AppTheme::border(), cor), 1));
        p.setBrush(misturar(fundo, destacado));
        // The half-pixel inset puts the 1-pixel pen on pixel centres so the outline is not clipped
        // at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

        const QPixmap icone = Icons::pixmap(_icone, cor, 32);
        const int alturaDoRotulo = QFontMetrics(_fonte()).height();
        // The 32-pixel icon, an 8-pixel gap and the label are centred as one block: at height 96
        // with a 16-pixel label, topo is (96 - 32 - 8 - 16) / 2 = 20, and the label starts at 60.
        const int topo = (height() - 32 - 8 - alturaDoRotulo) / 2;
        p.drawPixmap((width() - 32) / 2, topo, icone);
        p.setFont(_fonte());
        p.setPen(AppTheme::textPrimary());
        // The label keeps 4 pixels from each side and is elided by nothing; a long label is simply
        // clipped.
        p.drawText(QRect(4, topo + 40, width() - 8, alturaDoRotulo), Qt::AlignCenter, text());
    }

private:
    static QFont _fonte() {
        QFont f;
        f.setPixelSize(13);
        f.setWeight(QFont::Medium);
        return f;
    }
    void _destacar(bool sim) {
        const QAbstractAnimation::Direction direcao =
            sim ? QAbstractAnimation::Forward : QAbstractAnimation::Backward;
        // A repeat of the running direction changes nothing; otherwise the direction is switched.
        // A running animation is not restarted, so it reverses from its current value instead of
        // jumping to an end.
        if (_animacao.direction() == direcao && _animacao.state() == QAbstractAnimation::Running) return;
        _animacao.setDirection(direcao);
        if (_animacao.state() != QAbstractAnimation::Running) _animacao.start();
    }

    QString _icone;
    std::function<QColor()> _cor;
    QVariantAnimation _animacao;
};

} // namespace

// The providers are taken from the context here and kept as references for the screen's lifetime.
DashboardScreen::DashboardScreen(AppContext &context, std::function<void(int)> onNavigate, QWidget *parent,
                                 Clock relogio)
    : QWidget(parent)
    , _auth(context.auth())
    , _produtos(context.provider<ProdutosProvider>())
    , _vendas(context.provider<VendasProvider>())
    , _caixas(context.provider<CaixasProvider>())
    , _estoque(context.provider<EstoqueProvider>())
    , _relatorios(context.provider<RelatoriosProvider>())
    , _onNavigate(std::move(onNavigate))
    , _relogio(std::move(relogio)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _paginas = new QStackedWidget(this);
    _carregando = new LoadingWidget(QStringLiteral("Carregando dados..."), _paginas);
    _paginas->addWidget(_carregando);
    _paginas->addWidget(_buildConteudo());
    layout->addWidget(_paginas);

    // Any change in the reports provider redraws the charts, including loads not started by this
    // screen.
    connect(&_relatorios, &RelatoriosProvider::changed, this, &DashboardScreen::_mostrarGraficos);
    // Shows the cards with their initial values, then `_loadData` switches to the loading page.
    _mostrar();
    _loadData();
}

QWidget *DashboardScreen::_buildConteudo() {
    auto *rolagem = new QScrollArea(_paginas);
    rolagem->setAccessibleName(QStringLiteral("Dashboard"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *pagina = new QWidget(rolagem);
    auto *coluna = new QVBoxLayout(pagina);
    coluna->setContentsMargins(24, 24, 24, 24);
    coluna->setSpacing(0);

    auto *cabecalho = new QHBoxLayout;
    cabecalho->addWidget(
        ThemeKit::label(QStringLiteral("Dashboard"), Style::TextStyle::DisplaySmall, pagina));
    cabecalho->addStretch(1);
    QToolButton *atualizar =
        ThemeKit::iconButton(QStringLiteral("refresh"), QStringLiteral("Atualizar"), pagina);
    // Refresh reruns the whole load, including the chart data for admins.
    connect(atualizar, &QToolButton::clicked, this, [this] { _loadData(); });
    cabecalho->addWidget(atualizar);
    coluna->addLayout(cabecalho);
    coluna->addSpacing(24);

    auto *cards = new QWidget(pagina);
    auto *fluxo = new FlowLayout(cards, 16);
    const auto card = [&](const char *titulo, const char *icone, std::function<QColor()> cor) {
        auto *c = new StatCard(QString::fromUtf8(titulo), QLatin1String(icone), std::move(cor), cards,
                               StatCard::Aspecto::Empilhado);
        fluxo->addWidget(c);
        return c;
    };
    _cardProdutos = card("Total de Produtos", "inventory", {});
    _cardEstoqueBaixo = card("Estoque Baixo", "warning", {});
    _cardVendas = card("Total de Vendas", "receipt", {});
    _cardSaldo = card("Saldo em Caixa", "account_balance_wallet", &AppTheme::success);
    _cardFaturamento = card("Faturamento Hoje", "trending_up", &AppTheme::primaryColor);
    coluna->addWidget(cards);

    _blocoGraficos = new QWidget(pagina);
    auto *bloco = new QVBoxLayout(_blocoGraficos);
    bloco->setContentsMargins(0, 24, 0, 0);
    _graficos = new QStackedWidget(_blocoGraficos);
    auto *esperando = new QWidget(_graficos);
    auto *esperandoLayout = new QVBoxLayout(esperando);
    esperandoLayout->setContentsMargins(0, 16, 0, 16);
    _graficosCarregando = new Spinner(24, esperando);
    esperandoLayout->addWidget(_graficosCarregando, 0, Qt::AlignCenter);
    auto *linhaDeGraficos = new QWidget(_graficos);
    auto *dupla = new QHBoxLayout(linhaDeGraficos);
    dupla->setContentsMargins(0, 0, 0, 0);
    dupla->setSpacing(16);
    _linha = new SalesLineChart;
    _pizza = new PaymentPieChart;
    dupla->addWidget(new ChartCard(QStringLiteral("Vendas - Ultimos 7 dias"), _linha, 180, linhaDeGraficos),
                     3, Qt::AlignTop);
    dupla->addWidget(new ChartCard(QStringLiteral("Formas de Pagamento"), _pizza, 180, linhaDeGraficos), 2,
                     Qt::AlignTop);
    _graficos->addWidget(esperando);
    _graficos->addWidget(linhaDeGraficos);
    bloco->addWidget(_graficos);
    coluna->addWidget(_blocoGraficos);

    coluna->addSpacing(24);
    coluna->addWidget(ThemeKit::label(QStringLiteral("Acesso Rapido"), Style::TextStyle::TitleLarge, pagina));
    coluna->addSpacing(16);
    auto *acoes = new QWidget(pagina);
    auto *fluxoDeAcoes = new FlowLayout(acoes, 12);
    const auto acao = [&](const char *icone, const char *rotulo, std::function<QColor()> cor, int indice) {
        auto *a = new AcessoRapido(QLatin1String(icone), QString::fromUtf8(rotulo), std::move(cor), acoes);
        // The menu index is captured by value; nothing happens if no navigation callback was
        // given.
        connect(a, &QAbstractButton::clicked, this, [this, indice] {
            if (_onNavigate) _onNavigate(indice);
        });
        fluxoDeAcoes->addWidget(a);
    };
    acao("point_of_sale", "Abrir PDV", &AppTheme::primaryColor, MenuIndex::pdv);
    acao("add_box", "Novo Produto", &AppTheme::accent, MenuIndex::produtos);
    acao("warehouse", "Ver Estoque", &AppTheme::warning, MenuIndex::estoque);
    coluna->addWidget(acoes);
    coluna->addStretch(1);

    rolagem->setWidget(pagina);
    return rolagem;
}

bool DashboardScreen::_isAdmin() const {
    return _auth.papelUsuario() == QLatin1String("admin");
}

QCoro::Task<> DashboardScreen::_loadData() {
    // The screen may be destroyed while the loads run; the QPointer is checked before any member
    // is used again.
    QPointer self(this);
    _isLoading = true;
    _mostrar();

    const bool admin = _isAdmin();
    const QDateTime agora = _relogio();
    // Seven days back in seconds, then both ends are cut to dates: on the 17th the chart range is
    // the 10th to the 17th.
    const QDateTime semanaPassada = agora.addSecs(-7 * 24 * 60 * 60);
    RelatoriosProvider &relatorios = _relatorios;
    // Every load is under way before any is awaited; the providers keep their own failures.
    QCoro::Task<> produtos = _produtos.carregarProdutos();
    QCoro::Task<> vendas = _vendas.carregarVendas();
    QCoro::Task<> caixas = _caixas.carregarCaixas();
    QCoro::Task<> estoque = _estoque.carregarAbaixoMinimo();
    std::optional<QCoro::Task<>> graficos;
    // Chart data is fetched only for admins, the only ones who see the chart block.
    if (admin)
        graficos.emplace(relatorios.carregarDadosGraficos(semanaPassada.date().toString(kHoje),
                                                          agora.date().toString(kHoje)));
    co_await std::move(produtos);
    co_await std::move(vendas);
    co_await std::move(caixas);
    co_await std::move(estoque);
    if (graficos) co_await std::move(*graficos);
    // A destroyed screen returns before touching its fields.
    if (!self) co_return;

    // Today's revenue: the first daily row of today, however its date is written.
    double faturamentoHoje = 0;
    // For example, a row for today with a total of 350.0 sets `faturamentoHoje` to 350, while no
    // row for today leaves it at 0.
    if (admin) {
        const QDate hoje = agora.date();
        for (const ResumoDiario &dia : relatorios.resumoDiario()) {
            if (dia.dia != hoje) continue;
            if (!dia.totalVendas) {
                // A total that is no number: the figures stay as they were.
                _isLoading = false;
                _mostrar();
                co_return;
            }
            faturamentoHoje = *dia.totalVendas;
            break;
        }
    }
    // These read whatever each provider holds after its load, even after a failure it kept to
    // itself.
    _totalProdutos = int(_produtos.total());
    _estoqueBaixo = int(_estoque.abaixoMinimo().size());
    _contagemVendas = _vendas.total();
    // The cash balances are summed through Cents and converted back with `amount()`.
    _saldoCaixa = Cents::sum(_caixas.caixas(), &Caixa::saldoAtual).amount();
    _faturamentoHoje = faturamentoHoje;
    _isLoading = false;
    _mostrar();
}

void DashboardScreen::_mostrar() {
    // Page 0 is the loading widget and page 1 the content.
    _paginas->setCurrentIndex(_isLoading ? 0 : 1);
    _cardProdutos->setValor(QString::number(_totalProdutos));
    _cardEstoqueBaixo->setValor(QString::number(_estoqueBaixo));
    // The danger colour is set only when at least one item is below its minimum; a null function
    // takes the colour away again.
    _cardEstoqueBaixo->setCor(_estoqueBaixo >= 1 ? std::function<QColor()>(&AppTheme::danger) : nullptr);
    _cardVendas->setValor(QString::number(_contagemVendas));
    _cardSaldo->setValor(formatMoney(_saldoCaixa));
    _cardFaturamento->setValor(formatMoney(_faturamentoHoje));
    const bool admin = _isAdmin();
    // The cash and revenue values are still written for non-admins but stay hidden, as does the
    // whole chart block.
    _cardSaldo->setVisible(admin);
    _cardFaturamento->setVisible(admin);
    _blocoGraficos->setVisible(admin);
    _mostrarGraficos();
}

void DashboardScreen::_mostrarGraficos() {
    // For non-admins the chart block is hidden, so nothing is drawn.
    if (!_isAdmin()) return;
    _graficos->setCurrentIndex(_relatorios.isLoadingGraficos() ? 0 : 1);
    // Hidden behind the spinner while a load runs: drawn once its rows have come.
    if (_relatorios.isLoadingGraficos()) return;
    // Rows from the provider are turned into the line chart's daily points and the pie's payment
    // slices.
    _linha->setDados(graficos::pontosDiarios(_relatorios.resumoDiario()));
    _pizza->setDados(graficos::fatiasDePagamento(_relatorios.vendasPorFormaPagamento()));
}
