#include "screens/consignacoes/nova_consignacao_dialog.h"

#include "helpers/formatting.h"
#include "helpers/money.h"
#include "providers/consignacoes_provider.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/field_actions.h"
#include "widgets/filter_chip.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/pick_list.h"
#include "widgets/record_table_model.h"
#include "widgets/theme_kit.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kAlturaResultados = 150;
constexpr int kMinimoBusca = 2;

// The price as the line's field starts: two decimals and a point.
QString precoDoCampo(double preco) {
    return QString::number(preco, 'f', 2);
}

QLineEdit *campoDeBusca(const QString &dica, const QString &nome, QWidget *parent) {
    auto *campo = new QLineEdit(parent);
    campo->setPlaceholderText(dica);
    campo->setAccessibleName(nome);
    FieldActions::add(campo, Icons::icon(QStringLiteral("search"), AppTheme::textMuted(), 18),
                      QLineEdit::LeadingPosition, QStringLiteral("Buscar"));
    return campo;
}

} // namespace

ItemConsignacao ItemConsignacao::deProduto(const Produto &produto) {
    ItemConsignacao item;
    item.produtoId = produto.id;
    item.descricao = produto.descricao;
    item.tamanho = produto.tamanho;
    item.codigoInterno = produto.codigoInterno;
    item.precoUnitario = produto.precoVenda;
    return item;
}

LinhaConsignacaoWidget::LinhaConsignacaoWidget(const ItemConsignacao &item, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("linhaConsignacao"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto *descricao = ThemeKit::label(item.descricao, Style::TextStyle::BodyMedium, this);
    descricao->setToolTip(item.descricao);
    descricao->setMinimumWidth(60);
    descricao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(descricao, 1);
    if (item.codigoInterno && !item.codigoInterno->isEmpty()) {
        QLabel *codigo = ThemeKit::chip(*item.codigoInterno, AppTheme::textSecondary(), this);
        codigo->setFont(QFont(QStringLiteral("monospace")));
        row->addWidget(codigo);
    }
    if (item.tamanho && !item.tamanho->isEmpty())
        row->addWidget(ThemeKit::chip(*item.tamanho, AppTheme::primaryColor(), this));

    _quantidade = new QLineEdit(QStringLiteral("1"), this);
    _quantidade->setFixedWidth(80);
    _quantidade->setAlignment(Qt::AlignCenter);
    _quantidade->setPlaceholderText(QStringLiteral("Qtd"));
    _quantidade->setAccessibleName(QStringLiteral("Qtd de %1").arg(item.descricao));
    _preco = new QLineEdit(precoDoCampo(item.precoUnitario), this);
    _preco->setFixedWidth(100);
    _preco->setAlignment(Qt::AlignCenter);
    _preco->setPlaceholderText(QStringLiteral("Preço"));
    _preco->setAccessibleName(QStringLiteral("Preço de %1").arg(item.descricao));
    _subtotal = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, this);
    _subtotal->setFixedWidth(90);
    _subtotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *excluir = new QToolButton(this);
    excluir->setIcon(Icons::icon(QStringLiteral("delete"), AppTheme::danger(), 20));
    excluir->setToolTip(QStringLiteral("Remover"));
    excluir->setAccessibleName(QStringLiteral("Remover %1").arg(item.descricao));
    excluir->setAutoRaise(true);
    row->addWidget(_quantidade);
    row->addWidget(_preco);
    row->addWidget(_subtotal);
    row->addWidget(excluir);
    setSubtotal(item.subtotal());

    // Neither field filters what is typed: a comma or a point, and anything unreadable counts as 0.
    auto avisar = [this] {
        emit alterada(parseBrDoubleOrZero(_quantidade->text()), parseBrDoubleOrZero(_preco->text()));
    };
    connect(_quantidade, &QLineEdit::textChanged, this, avisar);
    connect(_preco, &QLineEdit::textChanged, this, avisar);
    connect(excluir, &QToolButton::clicked, this, &LinhaConsignacaoWidget::remover);
}

void LinhaConsignacaoWidget::setSubtotal(Cents subtotal) {
    _subtotal->setText(formatMoney(subtotal.amount()));
}

NovaConsignacaoDialog::NovaConsignacaoDialog(ConsignacoesProvider &provider, QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider) {
    setObjectName(QStringLiteral("novaConsignacaoDialog"));
    setWindowTitle(QStringLiteral("Nova Consignação"));
    const QScreen *tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int alturaMaxima = tela ? tela->availableGeometry().height() * 85 / 100 : 640;
    resize(700, std::min(680, alturaMaxima));
    setMaximumHeight(std::max(alturaMaxima, 420));

    QVBoxLayout *layout = DialogKit::column(this);
    layout->addLayout(
        DialogKit::headerRow(this, QStringLiteral("swap_vert"), QStringLiteral("Nova Consignação")));

    auto *tipos = new QHBoxLayout;
    tipos->setSpacing(8);
    tipos->addWidget(ThemeKit::label(QStringLiteral("Tipo: "), Style::TextStyle::BodyMedium, this));
    _tipos = new FilterChipGroup(this);
    _tipos->addChip(QStringLiteral("Saída (Vendedora)"), QStringLiteral("saida"), tipos, this);
    _tipos->addChip(QStringLiteral("Entrada (Fornecedor)"), QStringLiteral("entrada"), tipos, this);
    tipos->addStretch(1);
    layout->addLayout(tipos);
    connect(_tipos, &FilterChipGroup::chosen, this, &NovaConsignacaoDialog::_setTipo);

    layout->addWidget(_secaoParceiro());
    layout->addWidget(_secaoProdutos(), 1);

    _observacoes = new QPlainTextEdit(this);
    _observacoes->setTabChangesFocus(true);
    _observacoes->setPlaceholderText(QStringLiteral("Observações (opcional)"));
    _observacoes->setAccessibleName(QStringLiteral("Observações (opcional)"));
    _observacoes->setFixedHeight(_observacoes->fontMetrics().lineSpacing() * 2 + 18);
    layout->addWidget(_observacoes);

    QHBoxLayout *rodape = buttonRow({.confirm = QStringLiteral("Criar Consignação"), .busyText = QString()});
    _total = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, this);
    _total->setObjectName(QStringLiteral("total"));
    rodape->insertWidget(0, _total);
    layout->addLayout(rodape);

    _setTipo(_tipo);
    _atualizarTotal();
    _buscaParceiro->setFocus();
}

QWidget *NovaConsignacaoDialog::_secaoParceiro() {
    auto *secao = new QWidget(this);
    auto *coluna = new QVBoxLayout(secao);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(6);
    _rotuloParceiro = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, secao);
    coluna->addWidget(_rotuloParceiro);
    _buscaParceiro = campoDeBusca(QString(), QString(), secao);
    _limparParceiroAcao =
        FieldActions::add(_buscaParceiro, Icons::icon(QStringLiteral("close"), AppTheme::textMuted(), 18),
                          QLineEdit::TrailingPosition, QStringLiteral("Limpar"));
    _limparParceiroAcao->setVisible(false);
    connect(_limparParceiroAcao, &QAction::triggered, this, &NovaConsignacaoDialog::_limparParceiro);
    _rotuloParceiro->setBuddy(_buscaParceiro);
    coluna->addWidget(_buscaParceiro);

    _parceiros = new RecordTableModel<ParceiroConsignacao>(
        {{.header = QStringLiteral("Nome"), .text = [](const ParceiroConsignacao &p) { return p.nome; }}},
        this);
    _listaParceiros = new PickList(
        _parceiros,
        [this](QHBoxLayout *linha, int i) {
            PickList::preencher(linha, {.icone = QStringLiteral("person"),
                                        .cor = &AppTheme::textSecondary,
                                        .titulo = _parceiros->record(i).nome,
                                        .tamanhoIcone = 18});
        },
        secao);
    _listaParceiros->setObjectName(QStringLiteral("resultadosParceiro"));
    _listaParceiros->setAltura(kAlturaResultados, PickList::Janela::Manter);
    _listaParceiros->hide();
    coluna->addWidget(_listaParceiros);
    connect(_listaParceiros, &PickList::escolhida, this,
            [this](int i) { _selecionarParceiro(_parceiros->record(i)); });
    connect(_buscaParceiro, &QLineEdit::textEdited, this, [this](const QString &t) { _buscarParceiro(t); });
    return secao;
}

QWidget *NovaConsignacaoDialog::_secaoProdutos() {
    auto *secao = new QWidget(this);
    auto *coluna = new QVBoxLayout(secao);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(6);
    auto *rotulo = ThemeKit::label(QStringLiteral("Produtos"), Style::TextStyle::TitleSmall, secao);
    coluna->addWidget(rotulo);
    _buscaProduto = campoDeBusca(QStringLiteral("Buscar produto por nome ou código..."),
                                 QStringLiteral("Buscar produto por nome ou código"), secao);
    rotulo->setBuddy(_buscaProduto);
    coluna->addWidget(_buscaProduto);

    _produtos = new RecordTableModel<Produto>(
        {{.header = QStringLiteral("Produto"), .text = [](const Produto &p) { return p.descricao; }}}, this);
    _listaProdutos = new PickList(
        _produtos,
        [this](QHBoxLayout *linha, int i) {
            const Produto &p = _produtos->record(i);
            auto *texto = new QVBoxLayout;
            texto->setSpacing(0);
            auto *titulo = new QHBoxLayout;
            titulo->setSpacing(6);
            titulo->addWidget(
                ThemeKit::label(p.descricao, Style::TextStyle::BodyMedium, linha->parentWidget()));
            if (p.tamanho && !p.tamanho->isEmpty())
                titulo->addWidget(
                    ThemeKit::chip(*p.tamanho, AppTheme::primaryColor(), linha->parentWidget()));
            titulo->addStretch(1);
            texto->addLayout(titulo);
            texto->addWidget(ThemeKit::label(formatMoney(p.precoVenda), Style::TextStyle::BodySmall,
                                             Style::Tone::Muted, linha->parentWidget()));
            linha->addLayout(texto, 1);
        },
        secao);
    _listaProdutos->setObjectName(QStringLiteral("resultadosProduto"));
    _listaProdutos->setAltura(kAlturaResultados, PickList::Janela::Manter);
    _listaProdutos->hide();
    coluna->addWidget(_listaProdutos);
    connect(_listaProdutos, &PickList::escolhida, this,
            [this](int i) { _adicionarProduto(_produtos->record(i)); });
    connect(_buscaProduto, &QLineEdit::textEdited, this, [this](const QString &t) { _buscarProduto(t); });

    _areaLinhas = new QStackedWidget(secao);
    QLabel *vazio = ThemeKit::label(QStringLiteral("Nenhum produto adicionado"), Style::TextStyle::BodyMedium,
                                    Style::Tone::Muted, _areaLinhas);
    vazio->setAlignment(Qt::AlignCenter);
    _areaLinhas->addWidget(vazio);
    auto *rolagem = new QScrollArea(_areaLinhas);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *lista = new QWidget(rolagem);
    _linhasLayout = new QVBoxLayout(lista);
    _linhasLayout->setContentsMargins(0, 0, 0, 0);
    _linhasLayout->setSpacing(0);
    _linhasLayout->addStretch(1);
    rolagem->setWidget(lista);
    _areaLinhas->addWidget(rolagem);
    _areaLinhas->setMinimumHeight(90);
    coluna->addWidget(_areaLinhas, 1);
    return secao;
}

void NovaConsignacaoDialog::_setTipo(const QString &tipo) {
    _tipo = tipo;
    _tipos->select(tipo);
    const bool saida = tipo == QLatin1String("saida");
    _rotuloParceiro->setText(saida ? QStringLiteral("Vendedora") : QStringLiteral("Fornecedor"));
    _buscaParceiro->setPlaceholderText(saida ? QStringLiteral("Buscar vendedora...")
                                             : QStringLiteral("Buscar fornecedor..."));
    _buscaParceiro->setAccessibleName(saida ? QStringLiteral("Buscar vendedora")
                                            : QStringLiteral("Buscar fornecedor"));
    // Another kind of partner: the one chosen, the text and the results go; the lines stay.
    _buscasParceiro.invalidate();
    _limparParceiro();
    _mostrarParceiros({});
}

void NovaConsignacaoDialog::_limparParceiro() {
    _parceiro.reset();
    _buscaParceiro->clear();
    _limparParceiroAcao->setVisible(false);
}

QCoro::Task<> NovaConsignacaoDialog::_buscarParceiro(QString texto) {
    if (texto.size() < kMinimoBusca) {
        // An answer still on the way belongs to a text no longer typed.
        _buscasParceiro.invalidate();
        _mostrarParceiros({});
        co_return;
    }
    const LoadSequence::Ticket ticket = _buscasParceiro.start();
    QPointer<NovaConsignacaoDialog> self(this);
    ConsignacoesProvider &provider = _provider;
    const QString tipo = _tipo;
    QList<ParceiroConsignacao> achados;
    try {
        achados = co_await provider.buscarParceiros(tipo, texto);
    } catch (const std::exception &) {
        // A failed search keeps the results there are, silently.
        co_return;
    }
    if (!self || !_buscasParceiro.isCurrent(ticket)) co_return;
    _mostrarParceiros(std::move(achados));
}

void NovaConsignacaoDialog::_mostrarParceiros(QList<ParceiroConsignacao> achados) {
    _parceiros->setRows(std::move(achados));
    _listaParceiros->ajustar();
    _listaParceiros->setVisible(!_parceiros->rows().isEmpty());
}

void NovaConsignacaoDialog::_selecionarParceiro(const ParceiroConsignacao &parceiro) {
    _parceiro = parceiro;
    _buscasParceiro.invalidate();
    _buscaParceiro->setText(parceiro.nome);
    _limparParceiroAcao->setVisible(true);
    _mostrarParceiros({});
}

QCoro::Task<> NovaConsignacaoDialog::_buscarProduto(QString texto) {
    if (texto.size() < kMinimoBusca) {
        _buscasProduto.invalidate();
        _mostrarProdutos({});
        co_return;
    }
    const LoadSequence::Ticket ticket = _buscasProduto.start();
    QPointer<NovaConsignacaoDialog> self(this);
    ConsignacoesProvider &provider = _provider;
    QList<Produto> achados;
    try {
        achados = co_await provider.buscarProdutos(texto);
    } catch (const std::exception &) {
        co_return;
    }
    if (!self || !_buscasProduto.isCurrent(ticket)) co_return;
    _mostrarProdutos(std::move(achados));
}

void NovaConsignacaoDialog::_mostrarProdutos(QList<Produto> achados) {
    _produtos->setRows(std::move(achados));
    _listaProdutos->ajustar();
    _listaProdutos->setVisible(!_produtos->rows().isEmpty());
}

void NovaConsignacaoDialog::_adicionarProduto(const Produto &produto) {
    // A product already on a line adds nothing, and its search stays.
    for (const ItemConsignacao &item : std::as_const(_itens))
        if (item.produtoId == produto.id) return;
    const ItemConsignacao item = ItemConsignacao::deProduto(produto);
    _itens.append(item);
    auto *linha = new LinhaConsignacaoWidget(item, _linhasLayout->parentWidget());
    _linhasLayout->insertWidget(int(_linhas.size()), linha);
    _linhas.append(linha);
    connect(linha, &LinhaConsignacaoWidget::alterada, this, [this, linha](double quantidade, double preco) {
        const int i = int(_linhas.indexOf(linha));
        if (i < 0) return;
        _itens[i].quantidade = quantidade;
        _itens[i].precoUnitario = preco;
        linha->setSubtotal(_itens.at(i).subtotal());
        _atualizarTotal();
    });
    connect(linha, &LinhaConsignacaoWidget::remover, this,
            [this, linha] { _removerItem(int(_linhas.indexOf(linha))); });
    _buscasProduto.invalidate();
    _buscaProduto->clear();
    _mostrarProdutos({});
    _atualizarTotal();
}

void NovaConsignacaoDialog::_removerItem(int index) {
    if (index < 0 || index >= _linhas.size()) return;
    _itens.removeAt(index);
    QWidget *linha = _linhas.takeAt(index);
    linha->hide();
    linha->deleteLater();
    _atualizarTotal();
}

Cents NovaConsignacaoDialog::_valorTotal() const {
    Cents total;
    for (const ItemConsignacao &item : _itens)
        total += item.subtotal();
    return total;
}

void NovaConsignacaoDialog::_atualizarTotal() {
    _total->setText(
        QStringLiteral("Total: %1 (%2 itens)").arg(formatMoney(_valorTotal().amount())).arg(_itens.size()));
    _areaLinhas->setCurrentIndex(_itens.isEmpty() ? 0 : 1);
}

std::optional<QString> NovaConsignacaoDialog::refusal() {
    if (!_parceiro)
        return _tipo == QLatin1String("saida") ? QStringLiteral("Selecione um cliente")
                                               : QStringLiteral("Selecione um fornecedor");
    if (_itens.isEmpty()) return QStringLiteral("Adicione pelo menos um produto");
    for (const ItemConsignacao &item : std::as_const(_itens))
        if (!(item.quantidade > 0)) return QStringLiteral("Quantidade deve ser maior que zero");
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> NovaConsignacaoDialog::send() {
    ConsignacaoDraft draft;
    draft.tipo = _tipo;
    draft.parceiroId = _parceiro->id;
    draft.observacoes = _observacoes->toPlainText();
    for (const ItemConsignacao &item : std::as_const(_itens))
        draft.itens.append({item.produtoId, item.quantidade, item.precoUnitario});
    ConsignacoesProvider &provider = _provider;
    const CriacaoConsignacao criacao = co_await provider.criarConsignacao(std::move(draft));
    if (criacao.criada)
        co_return Outcome::success(
            criacao.consignacao ? QStringLiteral("Consignação %1 criada").arg(criacao.consignacao->numero)
                                : QStringLiteral("Consignação criada"));
    co_return Outcome::failure(provider.error().value_or(QString()));
}
