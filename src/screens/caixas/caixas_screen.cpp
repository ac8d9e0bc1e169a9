/*
 * Builds the registers screen and keeps it in step with CaixasProvider. Each provider change runs
 * _refresh(), which rebuilds the selector, status badge, balance, buttons and movement area from
 * the provider's current state. User actions only call the provider or open dialogs, and the
 * screen redraws when the provider signals. Write dialogs open through _mostrar(), which reloads
 * when a dialog closes with its answer unconfirmed. The opening and closing dialogs also reload on
 * Accepted. The first load is queued on the event loop from the constructor.
 */
#include "screens/caixas/caixas_screen.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "providers/caixas_provider.h"
#include "providers/configuracoes_provider.h"
#include "screens/caixas/caixa_dialogs.h"
#include "screens/caixas/caixa_rules.h"
#include "screens/caixas/fechamento_dialog.h"
#include "screens/caixas/importar_csv_dialog.h"
#include "screens/caixas/resumo_dialogs.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/chip_delegate.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/list_table.h"
#include "widgets/message_panel.h"
#include "widgets/request_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

CaixasScreen::CaixasScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _provider(context.provider<CaixasProvider>())
    , _configuracoes(context.provider<ConfiguracoesProvider>())
    , _printService(context.printService()) {
    setObjectName(QStringLiteral("caixasScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);

    // Title row.
    auto *titulo = new QHBoxLayout;
    titulo->setSpacing(16);
    titulo->addWidget(ThemeKit::label(QStringLiteral("Caixa"), Style::TextStyle::DisplaySmall, this));
    _selector = new QComboBox(this);
    _selector->setObjectName(QStringLiteral("caixaSelector"));
    _selector->setPlaceholderText(QStringLiteral("Selecionar caixa"));
    _selector->setAccessibleName(QStringLiteral("Selecionar caixa"));
    _selector->setMinimumWidth(220);
    titulo->addWidget(_selector);

    _status = new QWidget(this);
    _status->setObjectName(QStringLiteral("statusBadge"));
    auto *statusLayout = new QHBoxLayout(_status);
    statusLayout->setContentsMargins(10, 4, 12, 4);
    statusLayout->setSpacing(6);
    _statusIcone = new QLabel(_status);
    _statusTexto = ThemeKit::label(QString(), Style::TextStyle::LabelLarge, _status);
    statusLayout->addWidget(_statusIcone);
    statusLayout->addWidget(_statusTexto);
    titulo->addWidget(_status);

    _saldoBox = new QWidget(this);
    _saldoBox->setObjectName(QStringLiteral("saldoBox"));
    auto *saldoLayout = new QHBoxLayout(_saldoBox);
    saldoLayout->setContentsMargins(12, 6, 12, 6);
    saldoLayout->setSpacing(4);
    saldoLayout->addWidget(ThemeKit::label(QStringLiteral("Saldo: "), Style::TextStyle::BodyLarge,
                                           Style::Tone::Secondary, _saldoBox));
    _saldo = ThemeKit::label(QString(), Style::TextStyle::TitleLarge, Style::Tone::Success, _saldoBox);
    _saldo->setObjectName(QStringLiteral("saldoValor"));
    saldoLayout->addWidget(_saldo);
    ThemeKit::tintBox(_saldoBox, AppTheme::success(), 8, 0.10, 0.4);
    titulo->addWidget(_saldoBox);
    titulo->addStretch(1);
    layout->addLayout(titulo);

    // Button row, wrapping onto further lines.
    auto *botoes = new QWidget(this);
    auto *flow = new FlowLayout(botoes, 10);
    _abrir = ThemeKit::actionButton(QStringLiteral("lock_open"), QStringLiteral("Abrir Caixa"),
                                    Style::Variant::Success, botoes);
    _importar = ThemeKit::actionButton(QStringLiteral("upload_file"), QStringLiteral("Importar CSV"),
                                       Style::Variant::Outlined, botoes);
    _transferir = ThemeKit::actionButton(QStringLiteral("swap_horiz"), QStringLiteral("Transferir"),
                                         Style::Variant::Outlined, botoes);
    _lancamento = ThemeKit::actionButton(QStringLiteral("add_card"), QStringLiteral("Lancamento"),
                                         Style::Variant::Outlined, botoes);
    _resumo = ThemeKit::actionButton(QStringLiteral("summarize"), QStringLiteral("Resumo"),
                                     Style::Variant::Outlined, botoes);
    _fechamento = ThemeKit::actionButton(QStringLiteral("lock"), QStringLiteral("Fechamento"),
                                         Style::Variant::Filled, botoes);
    _historico = ThemeKit::actionButton(QStringLiteral("history"), QStringLiteral("Historico"),
                                        Style::Variant::Outlined, botoes);
    for (QPushButton *b : {_abrir, _importar, _transferir, _lancamento, _resumo, _fechamento, _historico})
        flow->addWidget(b);
    layout->addWidget(botoes);

    // Movement area.
    _area = new QStackedWidget(this);
    // Pages are added in the order loading, error, no register, no movements, table.
    // _buildMovimentosTable() uses Area's value as the page index, so this order must match
    // Area's.
    auto *carregando = new QWidget(_area);
    auto *carregandoLayout = new QVBoxLayout(carregando);
    carregandoLayout->addWidget(new Spinner(40, carregando), 0, Qt::AlignCenter);
    _area->addWidget(carregando);
    auto *erro = new MessagePanel(QStringLiteral("error_outline"), &AppTheme::danger,
                                  QStringLiteral("Erro ao carregar movimentos"), _area);
    _erroTexto = erro->addDetail();
    _erroTexto->setObjectName(QStringLiteral("erroTexto"));
    erro->addRetry([this] { _provider.carregarMovimentos(); });
    _area->addWidget(erro);
    _area->addWidget(new MessagePanel(QStringLiteral("account_balance_wallet"), &AppTheme::textMuted,
                                      QStringLiteral("Selecione um caixa para ver os movimentos"), _area));
    _area->addWidget(new MessagePanel(QStringLiteral("receipt_long"), &AppTheme::textMuted,
                                      QStringLiteral("Nenhum movimento encontrado"), _area));
    // Entries, compared case-insensitively, take the success color and any other type takes the
    // danger color. Both Tipo and Valor use it.
    const auto cor = [](const CaixaMovimento &m) {
        return m.tipo.toLower() == QLatin1String("entrada") ? AppTheme::success() : AppTheme::danger();
    };
    // Valor shows the absolute amount and leaves the rest to color: a movement of -30 shows as the
    // formatted 30, colored by its type.
    _modelo = new RecordTableModel<CaixaMovimento>(
        {
            {.header = QStringLiteral("Data"),
             .text = [](const CaixaMovimento &m) { return formatServerDateTimeOrText(m.criadoEm); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Tipo"),
             .text = [](const CaixaMovimento &m) { return m.tipo; },
             .foreground = cor,
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Descricao"),
             .text = [](const CaixaMovimento &m) { return textOrDashIfAbsent(m.descricao); },
             .toolTip = [](const CaixaMovimento &m) { return textOrDashIfAbsent(m.descricao); },
             .width = ColumnWidth::stretch(120)},
            {.header = QStringLiteral("Valor"),
             .text = [](const CaixaMovimento &m) { return formatMoney(std::abs(m.valor)); },
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .foreground = cor,
             .font = [](const CaixaMovimento &) { return boldFont(); },
             .width = ColumnWidth::fit()},
        },
        this);
    _tabela = new QTableView(_area);
    ListTable::installHeader(_tabela);
    _tabela->setObjectName(QStringLiteral("movimentosTable"));
    // Under the screen's title, the one list it shows.
    _tabela->setAccessibleName(QStringLiteral("Caixa"));
    _tabela->setModel(_modelo);
    // Column 1 is Tipo, drawn as a chip.
    _tabela->setItemDelegateForColumn(1, new ChipDelegate(_tabela));
    _tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tabela->setSelectionMode(QAbstractItemView::NoSelection);
    _tabela->setFocusPolicy(Qt::NoFocus);
    _tabela->verticalHeader()->hide();
    _tabela->setShowGrid(false);
    _tabela->verticalHeader()->setDefaultSectionSize(40);
    _area->addWidget(_tabela);
    layout->addWidget(_area, 1);

    // activated fires only on the user's choice, not on the programmatic index changes made while
    // the selector is rebuilt.
    connect(_selector, &QComboBox::activated, this, &CaixasScreen::_onCaixaChanged);
    connect(_abrir, &QPushButton::clicked, this, [this] { _abrirCaixaDialog(); });
    connect(_importar, &QPushButton::clicked, this, [this] { _abrirImportarCsv(); });
    connect(_transferir, &QPushButton::clicked, this, [this] { _abrirTransferencia(); });
    connect(_lancamento, &QPushButton::clicked, this, [this] { _abrirLancamento(); });
    connect(_resumo, &QPushButton::clicked, this, [this] { _abrirResumo(); });
    connect(_fechamento, &QPushButton::clicked, this, [this] { _abrirFechamento(); });
    connect(_historico, &QPushButton::clicked, this, [this] { _abrirHistorico(); });
    // Every provider change redraws the whole screen, selector included.
    connect(&_provider, &CaixasProvider::changed, this, &CaixasScreen::_refresh);

    // Draws the empty state at once, before any data arrives.
    _refresh();
    // After the first frame, as the frame shows the screen.
    QTimer::singleShot(0, this, [this] { _iniciar(); });
}

QCoro::Task<> CaixasScreen::_iniciar() {
    // The screen may be destroyed while loading. self then turns null and the continuation stops
    // before touching members.
    QPointer<CaixasScreen> self(this);
    co_await _provider.carregarCaixas();
    if (!self) co_return;
    // Movements load only if a register is selected once the list has loaded.
    if (const auto &caixa = _provider.caixaSelecionada()) co_await _provider.carregarMovimentos(caixa->id);
}

void CaixasScreen::_onCaixaChanged(int index) {
    // The id is matched against the provider's list, and an id not found there changes nothing.
    const qint64 id = _selector->itemData(index).toLongLong();
    for (const Caixa &c : _provider.caixas()) {
        if (c.id == id) {
            _provider.selecionarCaixa(c);
            _provider.carregarMovimentos(c.id);
            return;
        }
    }
}

// ------------------------------------------------------------------ view

void CaixasScreen::_refresh() {
    _buildCaixaSelector();
    const auto &caixa = _provider.caixaSelecionada();
    const bool selecionado = caixa.has_value();
    // Not open covers both having no selection and a selected register whose isAberto() is false.
    const bool aberto = selecionado && caixa->isAberto();

    _status->setVisible(selecionado);
    _saldoBox->setVisible(selecionado);
    if (selecionado) {
        const QColor cor = aberto ? AppTheme::success() : AppTheme::danger();
        _statusIcone->setPixmap(
            Icons::pixmap(aberto ? QStringLiteral("lock_open") : QStringLiteral("lock"), cor, 16));
        _statusTexto->setText(aberto ? QStringLiteral("Aberto") : QStringLiteral("Fechado"));
        Style::set(_statusTexto, aberto ? Style::Tone::Success : Style::Tone::Danger);
        ThemeKit::tintBox(_status, cor, 12, 0.15, 0.5);
        _saldo->setText(formatMoney(caixa->saldoAtual));
    }

    // Abrir shows only for a selected, closed register and Fechamento only for an open one, so at
    // most one of them is visible. Import, transfer and entry need an open register; summary and
    // history need only a selection.
    _abrir->setVisible(selecionado && !aberto);
    _fechamento->setVisible(aberto);
    for (QPushButton *b : {_importar, _transferir, _lancamento})
        b->setEnabled(aberto);
    _resumo->setEnabled(selecionado);
    _historico->setEnabled(selecionado);
    // Showing or hiding buttons changes how the flow layout wraps, so the row is asked to
    // recompute its size.
    if (QWidget *linha = _abrir->parentWidget()) linha->updateGeometry();

    _buildMovimentosTable();
}

void CaixasScreen::_buildCaixaSelector() {
    // Signals are blocked while the selector is refilled. Index -1 leaves the placeholder when
    // nothing is selected or the selected id is missing from the list.
    const QSignalBlocker blocker(_selector);
    _selector->clear();
    for (const Caixa &c : _provider.caixas())
        _selector->addItem(c.nome, c.id);
    const auto &caixa = _provider.caixaSelecionada();
    _selector->setCurrentIndex(caixa ? _selector->findData(caixa->id) : -1);
}

CaixasScreen::Area CaixasScreen::area() const {
    // Checks run in priority order. A load in progress hides an error, an error hides the rest,
    // and "no movements" appears only once a register is selected. For example, loading while an
    // error is set still gives Carregando.
    if (_provider.isLoading()) return Area::Carregando;
    if (_provider.error()) return Area::Erro;
    if (!_provider.caixaSelecionada()) return Area::SemCaixa;
    if (_provider.movimentos().isEmpty()) return Area::SemMovimentos;
    return Area::Tabela;
}

void CaixasScreen::_buildMovimentosTable() {
    const Area atual = area();
    _area->setCurrentIndex(static_cast<int>(atual));
    // The detail text is set only when the error page shows, from the provider's current error.
    if (atual == Area::Erro) _erroTexto->setText(*_provider.error());
    // While a load runs the rows stay (under the spinner), so a reload after a write reaches the table as
    // the rows that changed and the table keeps its scroll position.
    const bool semLinhas = atual == Area::Erro || atual == Area::SemCaixa;
    _modelo->setRows(semLinhas ? QList<CaixaMovimento>() : _provider.movimentos());
}

// ------------------------------------------------------------------ openers

QCoro::Task<int> CaixasScreen::_mostrar(RequestDialog *dialog) {
    // Connected for every dialog shown through here, so any write dialog closed without a
    // confirmed answer triggers a reload.
    connect(dialog, &RequestDialog::closedUnconfirmed, this, &CaixasScreen::_recarregar);
    co_return co_await runDialog(dialog);
}

// With no selection it reloads the register list instead of one register.
void CaixasScreen::_recarregar() {
    // As the provider reloads after a write of that register.
    if (const auto &atual = _provider.caixaSelecionada())
        _provider.recarregar(atual->id);
    else
        _provider.carregarCaixas();
}

QCoro::Task<> CaixasScreen::_abrirCaixaDialog() {
    // A copy of the selection, so the id and name stay fixed across the await.
    const auto caixa = _provider.caixaSelecionada();
    if (!caixa) co_return;
    QPointer<CaixasScreen> self(this);
    const int resposta =
        co_await _mostrar(new caixas_screen::AbrirCaixaTelaDialog(_provider, caixa->id, caixa->nome, this));
    // Stops if the screen was destroyed meanwhile or the dialog did not answer Accepted.
    if (!self || resposta != QDialog::Accepted) co_return;
    _recarregar();
}

QCoro::Task<> CaixasScreen::_abrirImportarCsv() {
    const auto caixa = _provider.caixaSelecionada();
    if (!caixa) co_return;
    co_await _mostrar(new caixas_screen::ImportarCsvDialog(_provider, caixa->id, this));
}

QCoro::Task<> CaixasScreen::_abrirTransferencia() {
    const auto caixa = _provider.caixaSelecionada();
    // A transfer needs a selected register and at least one other to receive it. Otherwise a snack
    // bar explains and no dialog opens.
    if (!caixa || _provider.caixas().size() < 2) {
        SnackBar::show(this, QStringLiteral("Necessario pelo menos 2 caixas para transferir"));
        co_return;
    }
    co_await _mostrar(new caixas_screen::TransferenciaDialog(_provider, caixa->id, this));
}

QCoro::Task<> CaixasScreen::_abrirLancamento() {
    const auto caixa = _provider.caixaSelecionada();
    if (!caixa) co_return;
    co_await _mostrar(new caixas_screen::LancamentoDialog(_provider, caixa->id, this));
}

QCoro::Task<> CaixasScreen::_abrirResumo() {
    const auto caixa = _provider.caixaSelecionada();
    if (!caixa) co_return;
    QPointer<CaixasScreen> self(this);
    // The summary loads before its dialog opens, and the screen is checked again after the await.
    // This dialog bypasses _mostrar(), so it gets no unconfirmed-close reload.
    co_await _provider.carregarResumo(caixa->id);
    if (!self) co_return;
    co_await runDialog(new caixas_screen::ResumoDialog(_provider, this));
}

QCoro::Task<> CaixasScreen::_abrirFechamento() {
    const auto caixa = _provider.caixaSelecionada();
    if (!caixa) co_return;
    QPointer<CaixasScreen> self(this);
    const int resposta = co_await _mostrar(
        new caixas_screen::FechamentoDialog(_provider, _configuracoes, _printService, caixa->id, this));
    if (!self || resposta != QDialog::Accepted) co_return;
    _recarregar();
}

QCoro::Task<> CaixasScreen::_abrirHistorico() {
    const auto caixa = _provider.caixaSelecionada();
    if (!caixa) co_return;
    // History, like the summary, opens through runDialog() directly.
    co_await runDialog(new caixas_screen::HistoricoFechamentosDialog(_provider, caixa->id, this));
}
