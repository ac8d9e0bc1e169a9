#include "screens/caixas/caixas_screen.h"

#include "app/app_context.h"
#include "helpers/formatting.h"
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
#include "widgets/icon_label.h"
#include "widgets/icons.h"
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
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shows a dialog of the screen, waits for its answer and disposes of it.
template <typename D> QCoro::Task<int> mostrar(D *dialog) {
    QPointer<D> d(dialog);
    const int resposta = co_await awaitDialog(d);
    if (d) d->deleteLater();
    co_return resposta;
}

QWidget *mensagem(const QString &icone, const QColor &cor, const QStringList &linhas, QWidget *parent,
                  QLabel **segunda = nullptr, QPushButton *botao = nullptr) {
    auto *w = new QWidget(parent);
    auto *layout = new QVBoxLayout(w);
    layout->addStretch(1);
    layout->addWidget(new IconLabel(
                          icone, 56, [cor] { return cor; }, w),
                      0, Qt::AlignHCenter);
    for (int i = 0; i < linhas.size(); ++i) {
        QLabel *l = i == 0
                        ? ThemeKit::label(linhas[i], Style::TextStyle::TitleMedium, Style::Tone::Secondary, w)
                        : ThemeKit::label(linhas[i], Style::TextStyle::BodyMedium, Style::Tone::Muted, w);
        l->setAlignment(Qt::AlignHCenter);
        l->setWordWrap(true);
        layout->addWidget(l);
        if (i == 1 && segunda) *segunda = l;
    }
    if (botao) {
        botao->setParent(w);
        layout->addSpacing(8);
        layout->addWidget(botao, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
    return w;
}

} // namespace

CaixasScreen::CaixasScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _provider(context.provider<CaixasProvider>())
    , _configuracoes(context.provider<ConfiguracoesProvider>()) {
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
    auto *carregando = new QWidget(_area);
    auto *carregandoLayout = new QVBoxLayout(carregando);
    carregandoLayout->addWidget(new Spinner(40, carregando), 0, Qt::AlignCenter);
    _area->addWidget(carregando);
    auto *tentar = new QPushButton(QStringLiteral("Tentar novamente"));
    Style::set(tentar, Style::Variant::Outlined);
    tentar->setAccessibleName(tentar->text());
    _area->addWidget(mensagem(QStringLiteral("error_outline"), AppTheme::danger(),
                              {QStringLiteral("Erro ao carregar movimentos"), QString()}, _area, &_erroTexto,
                              tentar));
    _erroTexto->setObjectName(QStringLiteral("erroTexto"));
    _area->addWidget(mensagem(QStringLiteral("account_balance_wallet"), AppTheme::textMuted(),
                              {QStringLiteral("Selecione um caixa para ver os movimentos")}, _area));
    _area->addWidget(mensagem(QStringLiteral("receipt_long"), AppTheme::textMuted(),
                              {QStringLiteral("Nenhum movimento encontrado")}, _area));
    _modelo = new QStandardItemModel(0, 4, this);
    _modelo->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Tipo"),
                                        QStringLiteral("Descricao"), QStringLiteral("Valor")});
    _modelo->horizontalHeaderItem(3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _tabela = new QTableView(_area);
    _tabela->setObjectName(QStringLiteral("movimentosTable"));
    _tabela->setModel(_modelo);
    _tabela->setItemDelegateForColumn(1, new ChipDelegate(_tabela));
    _tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tabela->setSelectionMode(QAbstractItemView::NoSelection);
    _tabela->setFocusPolicy(Qt::NoFocus);
    _tabela->verticalHeader()->hide();
    _tabela->setShowGrid(false);
    _tabela->setColumnWidth(0, 150);
    _tabela->setColumnWidth(1, 120);
    _tabela->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    _tabela->setColumnWidth(3, 160);
    _tabela->verticalHeader()->setDefaultSectionSize(40);
    _area->addWidget(_tabela);
    layout->addWidget(_area, 1);

    connect(_selector, &QComboBox::activated, this, &CaixasScreen::_onCaixaChanged);
    connect(_abrir, &QPushButton::clicked, this, [this] { _abrirCaixaDialog(); });
    connect(_importar, &QPushButton::clicked, this, [this] { _abrirImportarCsv(); });
    connect(_transferir, &QPushButton::clicked, this, [this] { _abrirTransferencia(); });
    connect(_lancamento, &QPushButton::clicked, this, [this] { _abrirLancamento(); });
    connect(_resumo, &QPushButton::clicked, this, [this] { _abrirResumo(); });
    connect(_fechamento, &QPushButton::clicked, this, [this] { _abrirFechamento(); });
    connect(_historico, &QPushButton::clicked, this, [this] { _abrirHistorico(); });
    connect(tentar, &QPushButton::clicked, this, [this] { _provider.carregarMovimentos(); });
    connect(&_provider, &CaixasProvider::changed, this, &CaixasScreen::_refresh);

    _refresh();
    // After the first frame, as the frame shows the screen.
    QTimer::singleShot(0, this, [this] { _iniciar(); });
}

QCoro::Task<> CaixasScreen::_iniciar() {
    QPointer<CaixasScreen> self(this);
    co_await _provider.carregarCaixas();
    if (!self) co_return;
    if (const auto &caixa = _provider.caixaSelecionada()) co_await _provider.carregarMovimentos(caixa->id);
}

void CaixasScreen::_onCaixaChanged(int index) {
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

    _abrir->setVisible(selecionado && !aberto);
    _fechamento->setVisible(aberto);
    for (QPushButton *b : {_importar, _transferir, _lancamento})
        b->setEnabled(aberto);
    _resumo->setEnabled(selecionado);
    _historico->setEnabled(selecionado);
    if (QWidget *linha = _abrir->parentWidget()) linha->updateGeometry();

    _buildMovimentosTable();
}

void CaixasScreen::_buildCaixaSelector() {
    const QSignalBlocker blocker(_selector);
    _selector->clear();
    for (const Caixa &c : _provider.caixas())
        _selector->addItem(c.nome, c.id);
    const auto &caixa = _provider.caixaSelecionada();
    _selector->setCurrentIndex(caixa ? _selector->findData(caixa->id) : -1);
}

CaixasScreen::Area CaixasScreen::area() const {
    if (_provider.isLoading()) return Area::Carregando;
    if (_provider.error()) return Area::Erro;
    if (!_provider.caixaSelecionada()) return Area::SemCaixa;
    if (_provider.movimentos().isEmpty()) return Area::SemMovimentos;
    return Area::Tabela;
}

void CaixasScreen::_buildMovimentosTable() {
    const Area atual = area();
    _area->setCurrentIndex(static_cast<int>(atual));
    if (atual == Area::Erro) _erroTexto->setText(*_provider.error());
    _modelo->removeRows(0, _modelo->rowCount());
    if (atual != Area::Tabela) return;
    for (const CaixaMovimento &m : _provider.movimentos()) {
        const bool entrada = m.tipo.toLower() == QLatin1String("entrada");
        const QColor cor = entrada ? AppTheme::success() : AppTheme::danger();
        auto *data = new QStandardItem(caixas_screen::dataMovimento(m.criadoEm));
        auto *tipo = new QStandardItem(m.tipo);
        tipo->setForeground(cor);
        auto *descricao = new QStandardItem(m.descricao.value_or(QStringLiteral("-")));
        descricao->setToolTip(descricao->text());
        auto *valor = new QStandardItem(formatMoney(std::abs(m.valor)));
        valor->setForeground(cor);
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont negrito = valor->font();
        negrito.setBold(true);
        valor->setFont(negrito);
        _modelo->appendRow({data, tipo, descricao, valor});
    }
}

// ------------------------------------------------------------------ openers

QCoro::Task<> CaixasScreen::_abrirCaixaDialog() {
    const auto caixa = _provider.caixaSelecionada();
    if (!caixa) co_return;
    QPointer<CaixasScreen> self(this);
    const int resposta =
        co_await mostrar(new caixas_screen::AbrirCaixaDialog(_provider, caixa->id, caixa->nome, this));
    if (!self || resposta != QDialog::Accepted) co_return;
    _provider.carregarCaixas();
    if (const auto &atual = _provider.caixaSelecionada()) _provider.carregarMovimentos(atual->id);
}

QCoro::Task<> CaixasScreen::_abrirImportarCsv() {
    const auto caixa = _provider.caixaSelecionada();
    if (!caixa) co_return;
    co_await mostrar(new caixas_screen::ImportarCsvDialog(_provider, caixa->id, this));
}

QCoro::Task<> CaixasScreen::_abrirTransferencia() {
    const auto caixa = _provider.caixaSelecionada();
    if (!caixa || _provider.caixas().size() < 2) {
        SnackBar::show(this, QStringLiteral("Necessario pelo menos 2 caixas para transferir"));
        co_return;
    }
    co_await mostrar(new caixas_screen::TransferenciaDialog(_provider, caixa->id, this));
}

QCoro::Task<> CaixasScreen::_abrirLancamento() {
    const auto caixa = _provider.caixaSelecionada();
    if (!caixa) co_return;
    co_await mostrar(new caixas_screen::LancamentoDialog(_provider, caixa->id, this));
}

QCoro::Task<> CaixasScreen::_abrirResumo() {
    const auto caixa = _provider.caixaSelecionada();
    if (!caixa) co_return;
    QPointer<CaixasScreen> self(this);
    co_await _provider.carregarResumo(caixa->id);
    if (!self) co_return;
    co_await mostrar(new caixas_screen::ResumoDialog(_provider, this));
}

QCoro::Task<> CaixasScreen::_abrirFechamento() {
    const auto caixa = _provider.caixaSelecionada();
    if (!caixa) co_return;
    QPointer<CaixasScreen> self(this);
    const int resposta =
        co_await mostrar(new caixas_screen::FechamentoDialog(_provider, _configuracoes, caixa->id, this));
    if (!self || resposta != QDialog::Accepted) co_return;
    _provider.carregarCaixas();
    if (const auto &atual = _provider.caixaSelecionada()) _provider.carregarMovimentos(atual->id);
}

QCoro::Task<> CaixasScreen::_abrirHistorico() {
    const auto caixa = _provider.caixaSelecionada();
    if (!caixa) co_return;
    co_await mostrar(new caixas_screen::HistoricoFechamentosDialog(_provider, caixa->id, this));
}
