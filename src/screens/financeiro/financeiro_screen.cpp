#include "screens/financeiro/financeiro_screen.h"

#include "providers/financeiro_provider.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/field_actions.h"
#include "widgets/filter_chip.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The chips' values: none, a status or a due window.
const QString kTodas;
const QString kStatus = QStringLiteral("status:");
const QString kVencimento = QStringLiteral("vencimento:");
// Below this width a card of four cannot show an amount in the thousands whole.
constexpr int kLarguraDeQuatroCartoes = 1000;

} // namespace

FinanceiroScreen::FinanceiroScreen(FinanceiroProvider &provider, Config config, QWidget *parent)
    : QWidget(parent)
    , _provider(provider)
    , _config(std::move(config)) {
    setObjectName(_config.nome);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(_buildTopBar());
    layout->addWidget(_buildStatCards());
    layout->addWidget(_buildChips());

    _corpo = new ListBody(this);
    auto *tentar = ThemeKit::actionButton(QStringLiteral("refresh"), QStringLiteral("Tentar novamente"),
                                          Style::Variant::Outlined);
    // The list only: its start clears the error text, whichever load set it.
    connect(tentar, &QPushButton::clicked, this, [this] { _provider.carregar(); });
    _corpo->setErro(_config.tituloErro, tentar);
    _corpo->setVazia(_config.iconeVazio, &AppTheme::textMuted, _config.textoVazio);
    layout->addWidget(_corpo, 1);
    connect(&_provider, &FinanceiroProvider::changed, this, &FinanceiroScreen::_refresh);
}

void FinanceiroScreen::setTabela(QTableView *tabela) {
    _tabela = tabela;
    // Named as the screen, for a screen reader.
    _tabela->setAccessibleName(_config.titulo);
    _corpo->setLista(tabela);
    _refresh();
    // The list and the totals together, under the filters the provider still holds, once the screen shows.
    QTimer::singleShot(0, this, [this] {
        _provider.carregar();
        _provider.carregarTotais();
    });
}

QWidget *FinanceiroScreen::_buildTopBar() {
    auto *barra = new QWidget(this);
    auto *row = new QHBoxLayout(barra);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(ThemeKit::label(_config.titulo, Style::TextStyle::HeadlineSmall, barra));

    _busca = new QLineEdit(barra);
    _busca->setObjectName(QStringLiteral("busca"));
    _busca->setPlaceholderText(_config.dicaBusca);
    _busca->setAccessibleName(_config.dicaBusca);
    FieldActions::add(_busca, Icons::icon(QStringLiteral("search"), AppTheme::textSecondary(), 18),
                      QLineEdit::LeadingPosition, QStringLiteral("Buscar"));
    _busca->setFixedWidth(280);
    FieldActions::enableClearButton(_busca);
    row->addWidget(_busca);
    row->addStretch(1);
    // Enter searches; typing alone does not, except that emptying the box lists everything again at once.
    connect(_busca, &QLineEdit::returnPressed, this, [this] { _onSearch(_busca->text()); });
    connect(_busca, &QLineEdit::textChanged, this, [this](const QString &texto) {
        if (texto.isEmpty()) _onSearch(texto);
    });

    if (!_config.botaoNovo.isEmpty()) {
        auto *novoBotao =
            ThemeKit::actionButton(QStringLiteral("add"), _config.botaoNovo, Style::Variant::Filled, barra);
        row->addWidget(novoBotao);
        connect(novoBotao, &QPushButton::clicked, this, [this] { novo(); });
    }
    return barra;
}

QWidget *FinanceiroScreen::_buildStatCards() {
    auto *cartoes = new QWidget(this);
    _grade = new QGridLayout(cartoes);
    _grade->setContentsMargins(0, 0, 0, 0);
    _grade->setSpacing(16);
    for (const Cartao &c : _config.cartoes) {
        auto *card = new StatCard(c.rotulo, c.icone, c.cor, cartoes);
        card->setSubtitulo(c.subtitulo(FinanceiroTotais{}));
        _cartoes.append(card);
    }
    _arrumarCartoes(4);
    return cartoes;
}

void FinanceiroScreen::_arrumarCartoes(int colunas) {
    if (_colunasDeCartoes == colunas) return;
    _colunasDeCartoes = colunas;
    for (StatCard *card : _cartoes)
        _grade->removeWidget(card);
    for (qsizetype i = 0; i < _cartoes.size(); ++i)
        _grade->addWidget(_cartoes[i], int(i) / colunas, int(i) % colunas);
    for (int c = 0; c < 4; ++c)
        _grade->setColumnStretch(c, c < colunas ? 1 : 0);
}

void FinanceiroScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The amounts stay whole: on a narrow window the four cards stand two by two.
    _arrumarCartoes(width() < kLarguraDeQuatroCartoes ? 2 : 4);
}

QWidget *FinanceiroScreen::_buildChips() {
    auto *linha = new QWidget(this);
    // On a narrow window the chips wrap onto a second line rather than widen the screen.
    auto *row = new FlowLayout(linha, 8);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel *rotulo = ThemeKit::label(QStringLiteral("Filtrar:"), Style::TextStyle::BodyMedium,
                                     Style::Tone::Secondary, linha);
    rotulo->setMinimumHeight(32);
    row->addWidget(rotulo);
    _chips = new FilterChipGroup(this);
    const std::function<QColor()> accent = &AppTheme::accent;
    _chips->addChip(QStringLiteral("Todas"), kTodas, row, linha, accent);
    _chips->addChip(QStringLiteral("Pendentes"), kStatus + QStringLiteral("pendente"), row, linha, accent);
    _chips->addChip(QStringLiteral("Vencendo Hoje"), kVencimento + QStringLiteral("hoje"), row, linha,
                    &AppTheme::warning);
    _chips->addChip(QStringLiteral("Em Atraso"), kVencimento + QStringLiteral("atrasado"), row, linha,
                    &AppTheme::danger);
    _chips->addChip(QStringLiteral("Proximos 7 dias"), kVencimento + QStringLiteral("semana"), row, linha,
                    accent);
    _chips->addChip(_config.chipQuitadas, kStatus + _config.statusQuitado, row, linha, &AppTheme::success);
    _chips->addChip(QStringLiteral("Canceladas"), kStatus + QStringLiteral("cancelado"), row, linha, accent);
    connect(_chips, &FilterChipGroup::chosen, this, [this](const QString &valor) {
        if (valor.startsWith(kStatus))
            _setStatusFiltro(valor.mid(kStatus.size()));
        else if (valor.startsWith(kVencimento))
            _setFiltroVencimento(valor.mid(kVencimento.size()));
        else
            _limparFiltros();
    });
    return linha;
}

FinanceiroScreen::Area FinanceiroScreen::area() const {
    return Area(_corpo->pagina());
}

void FinanceiroScreen::setRelogio(Clock relogio) {
    _relogio = std::move(relogio);
    _refresh();
}

void FinanceiroScreen::_refresh() {
    const FinanceiroTotais totais = _provider.totais().value_or(FinanceiroTotais{});
    for (qsizetype i = 0; i < _cartoes.size(); ++i) {
        _cartoes[i]->setValor(_config.cartoes[i].valor(totais));
        _cartoes[i]->setSubtitulo(_config.cartoes[i].subtitulo(totais));
    }
    if (_provider.statusFiltro() && !_provider.statusFiltro()->isEmpty())
        _chips->select(kStatus + *_provider.statusFiltro());
    else if (_provider.filtroVencimento() && !_provider.filtroVencimento()->isEmpty())
        _chips->select(kVencimento + *_provider.filtroVencimento());
    else
        _chips->select(kTodas);
    if (!_tabela) return;
    mostrarLinhas();
    _corpo->mostrar(_provider.isLoading(), _provider.error(), _provider.rowCount() == 0);
}

void FinanceiroScreen::_onSearch(const QString &texto) {
    _provider.setBusca(texto.isEmpty() ? std::nullopt : std::optional<QString>(texto));
    _provider.carregar();
}

void FinanceiroScreen::_setStatusFiltro(const QString &status) {
    _provider.setStatusFiltro(status);
    _provider.carregar();
}

void FinanceiroScreen::_setFiltroVencimento(const QString &filtro) {
    _provider.setFiltroVencimento(filtro);
    _provider.carregar();
}

void FinanceiroScreen::_limparFiltros() {
    // Emptying the box would search on its own: the filters go first, then one load.
    {
        const QSignalBlocker calado(_busca);
        _busca->clear();
    }
    _provider.limparFiltros();
    _provider.carregar();
}
