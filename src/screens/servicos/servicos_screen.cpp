#include "screens/servicos/servicos_screen.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
#include "providers/servicos_provider.h"
#include "screens/servicos/servico_form_dialog.h"
#include "services/api_exception.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/await_dialog.h"
#include "widgets/chip_delegate.h"
#include "widgets/confirm_dialog.h"
#include "widgets/filter_chip.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/list_screen_kit.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum Coluna { Id, Descricao, Preco, Comissao, Status, Acoes };
enum Acao { Editar, Inativar, Excluir };

const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

QLabel *centrado(const QString &texto, Style::Tone tom, QWidget *parent) {
    QLabel *l = ThemeKit::label(texto, Style::TextStyle::BodyLarge, tom, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

} // namespace

ServicosScreen::ServicosScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _provider(context.provider<ServicosProvider>()) {
    setObjectName(QStringLiteral("servicosScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 24);
    layout->setSpacing(20);
    layout->addWidget(_buildHeader());
    layout->addWidget(_buildStatCards());
    layout->addWidget(_buildSearchRow());
    layout->addWidget(_buildBody(), 1);

    connect(&_provider, &ServicosProvider::changed, this, &ServicosScreen::_refresh);
    _refresh();
    // The first load keeps the provider's search and filter (the service-order picker may have left
    // "active only" set), while the screen shows "Todos" and an empty box.
    QTimer::singleShot(0, this, [this] { _provider.carregarServicos(); });
}

QWidget *ServicosScreen::_buildHeader() {
    auto *faixa = new QFrame(this);
    faixa->setObjectName(QStringLiteral("servicosHeader"));
    Style::set(faixa, Style::Surface::RuleBelow);
    auto *row = new QHBoxLayout(faixa);
    row->setContentsMargins(24, 24, 24, 20);
    row->setSpacing(12);
    row->addWidget(new IconLabel(QStringLiteral("build"), 32, &AppTheme::accent, faixa));
    auto *titulos = new QVBoxLayout;
    titulos->setSpacing(2);
    titulos->addWidget(ThemeKit::label(QStringLiteral("Servicos"), Style::TextStyle::HeadlineSmall, faixa));
    titulos->addWidget(ThemeKit::label(QStringLiteral("Cadastro e gerenciamento de servicos"),
                                       Style::TextStyle::BodyMedium, Style::Tone::Secondary, faixa));
    row->addLayout(titulos);
    row->addStretch(1);
    auto *novo = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Novo Servico"),
                                        Style::Variant::Filled, faixa);
    row->addWidget(novo);
    connect(novo, &QPushButton::clicked, this, [this] { _abrirFormulario(); });
    return faixa;
}

QWidget *ServicosScreen::_buildStatCards() {
    auto *cartoes = new QWidget(this);
    auto *row = new QHBoxLayout(cartoes);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(16);
    _total = new StatCard(QStringLiteral("Total"), QStringLiteral("build"), &AppTheme::accent, cartoes);
    _ativos =
        new StatCard(QStringLiteral("Ativos"), QStringLiteral("check_circle"), &AppTheme::success, cartoes);
    _inativos =
        new StatCard(QStringLiteral("Inativos"), QStringLiteral("cancel"), &AppTheme::textMuted, cartoes);
    for (StatCard *card : {_total, _ativos, _inativos})
        row->addWidget(card, 1);
    return cartoes;
}

QWidget *ServicosScreen::_buildSearchRow() {
    auto *linha = new QWidget(this);
    auto *row = new QHBoxLayout(linha);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(8);
    _busca = new QLineEdit(linha);
    _busca->setObjectName(QStringLiteral("buscaServicos"));
    _busca->setPlaceholderText(QStringLiteral("Buscar servico..."));
    _busca->setAccessibleName(QStringLiteral("Buscar servico"));
    _busca->addAction(Icons::icon(QStringLiteral("search"), AppTheme::textSecondary(), 18),
                      QLineEdit::LeadingPosition);
    _busca->setFixedHeight(40);
    row->addWidget(_busca, 1);
    row->addSpacing(8);

    _chips = new FilterChipGroup(this);
    const std::pair<const char *, const char *> chips[] = {
        {"Todos", "todos"}, {"Ativos", "ativos"}, {"Inativos", "inativos"}};
    for (const auto &[rotulo, valor] : chips)
        _chips->addChip(QString::fromLatin1(rotulo), QString::fromLatin1(valor), row, linha);
    _chips->select(_filtroSelecionado);
    connect(_chips, &FilterChipGroup::chosen, this, &ServicosScreen::_setFiltroAtivo);

    // Every change searches at once.
    connect(_busca, &QLineEdit::textChanged, this, &ServicosScreen::_onSearch);
    return linha;
}

QWidget *ServicosScreen::_buildBody() {
    _corpo = new ListBody(this);
    QLabel *erro = centrado(QString(), Style::Tone::Danger, _corpo);
    erro->setObjectName(QStringLiteral("erroTexto"));
    _corpo->setErro(erro, erro, QStringLiteral("Erro: "));
    _corpo->setVazia(centrado(QStringLiteral("Nenhum servico encontrado"), Style::Tone::Muted, _corpo));

    _modelo = new RecordTableModel<Servico>(
        {
            {.header = QStringLiteral("ID"),
             .text = [](const Servico &s) { return QString::number(s.id); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Descricao"),
             .text = [](const Servico &s) { return s.descricao; },
             .width = ColumnWidth::stretch(120, 200)},
            {.header = QStringLiteral("Preco"),
             .text = [](const Servico &s) { return formatMoney(s.preco); },
             .alignment = kDireita,
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Comissao"),
             .text = [](const Servico &s) { return formatMoney(s.comissaoFixa); },
             .alignment = kDireita,
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Status"),
             .text =
                 [](const Servico &s) {
                     return s.ativo ? QStringLiteral("Ativo") : QStringLiteral("Inativo");
                 },
             .foreground =
                 [](const Servico &s) { return s.ativo ? AppTheme::success() : AppTheme::textMuted(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Acoes"),
             .text = [](const Servico &) { return QString(); },
             .width = ColumnWidth::fit()},
        },
        this);
    _modelo->setRowKey(&Servico::id);

    auto *caixa = new QFrame(_corpo);
    Style::setCard(caixa);
    auto *caixaLayout = new QVBoxLayout(caixa);
    caixaLayout->setContentsMargins(1, 1, 1, 1);
    _tabela = new QTableView(caixa);
    _tabela->setObjectName(QStringLiteral("servicosTable"));
    // The card draws the outline.
    Style::set(_tabela, Style::Surface::Bare);
    _tabela->setModel(_modelo);
    _tabela->setItemDelegateForColumn(Status, new ChipDelegate(_tabela));
    auto *acoes =
        new IconActionsDelegate({{QStringLiteral("edit"), QStringLiteral("Editar"), &AppTheme::accent},
                                 {QStringLiteral("block"), QStringLiteral("Inativar"), &AppTheme::warning},
                                 {QStringLiteral("delete"), QStringLiteral("Excluir"), &AppTheme::danger}},
                                _tabela);
    // Only an active service can be deactivated.
    acoes->setVisivel([this](int row, int acao) {
        return acao != Inativar || (row >= 0 && row < _modelo->rowCount() && _modelo->record(row).ativo);
    });
    _tabela->setItemDelegateForColumn(Acoes, acoes);
    ListTable::prepare(_tabela, 48);
    _tabela->horizontalHeader()->setFixedHeight(44);
    _tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    caixaLayout->addWidget(_tabela);
    _corpo->setLista(caixa);

    acoes->nomearNasLinhas(_modelo);
    connect(acoes, &IconActionsDelegate::acionada, this, [this](int row, int acao) {
        if (row < 0 || row >= _modelo->rowCount()) return;
        const Servico servico = _modelo->record(row);
        if (acao == Editar)
            _abrirFormulario(servico);
        else if (acao == Inativar)
            _confirmarInativacao(servico);
        else
            _confirmarExclusao(servico);
    });

    auto *margens = new QWidget(this);
    auto *margensLayout = new QVBoxLayout(margens);
    margensLayout->setContentsMargins(24, 0, 24, 0);
    margensLayout->addWidget(_corpo);
    return margens;
}

ServicosScreen::Area ServicosScreen::area() const {
    return Area(_corpo->pagina());
}

void ServicosScreen::_refresh() {
    const QList<Servico> &servicos = _provider.servicos();
    qsizetype ativos = 0;
    for (const Servico &s : servicos)
        ativos += s.ativo ? 1 : 0;
    _total->setValor(QString::number(_provider.total()));
    _ativos->setValor(QString::number(ativos));
    _inativos->setValor(QString::number(servicos.size() - ativos));
    _modelo->setRows(servicos);

    _corpo->mostrar(_provider.isLoading(), _provider.error(), servicos.isEmpty());
}

void ServicosScreen::_onSearch(const QString &texto) {
    _provider.setBusca(texto.isEmpty() ? std::nullopt : std::optional<QString>(texto));
    _provider.carregarServicos();
}

void ServicosScreen::_setFiltroAtivo(const QString &valor) {
    _filtroSelecionado = valor;
    _chips->select(valor);
    if (valor == QLatin1String("ativos"))
        _provider.setAtivo(QStringLiteral("1"));
    else if (valor == QLatin1String("inativos"))
        _provider.setAtivo(QStringLiteral("0"));
    else
        _provider.setAtivo(std::nullopt);
    _provider.carregarServicos();
}

QCoro::Task<> ServicosScreen::_abrirFormulario(std::optional<Servico> servico) {
    QPointer<ServicosScreen> self(this);
    QPointer<ServicoFormDialog> dialog(new ServicoFormDialog(_provider, std::move(servico), this));
    const int resposta = co_await awaitDialog(dialog);
    if (dialog) dialog->deleteLater();
    if (!self || resposta != QDialog::Accepted) co_return;
    _provider.carregarServicos();
}

QCoro::Task<> ServicosScreen::_confirmarInativacao(Servico servico) {
    QPointer<ServicosScreen> self(this);
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Inativar Servico"),
        QStringLiteral("Deseja inativar o servico \"%1\"?").arg(servico.descricao),
        QStringLiteral("Inativar"), ConfirmDialog::Tom::Aviso};
    ServicosProvider &provider = _provider;
    auto inativar = [&provider, id = servico.id] { return provider.inativarServico(id); };
    const std::optional<bool> ok =
        co_await ConfirmDialog::confirmarEExecutar(this, std::move(pergunta), std::move(inativar));
    if (!self || !ok) co_return;
    if (*ok)
        SnackBar::show(this, QStringLiteral("Servico inativado"), SnackBar::Kind::Success);
    else
        SnackBar::show(this, QStringLiteral("Erro ao inativar servico"), SnackBar::Kind::Failure);
}

QCoro::Task<> ServicosScreen::_confirmarExclusao(Servico servico) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Excluir Servico"),
        QStringLiteral(
            "Deseja excluir o servico \"%1\"?\n\nSe o servico ja tiver vendas ou ordens de servico, "
            "ele sera apenas inativado, para preservar o historico.")
            .arg(servico.descricao),
        QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo};
    ServicosProvider &provider = _provider;
    co_await ListScreenKit::excluir(
        this, std::move(pergunta), [&provider, id = servico.id] { return provider.excluirServico(id); },
        QStringLiteral("Servico removido"));
}
