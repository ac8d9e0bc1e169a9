/*
 * Implements the dialog that creates a consignment: choose a type (saída or entrada), search for
 * and pick one partner of that kind, add products as lines with editable quantity and price, and
 * add notes. Each LinhaConsignacaoWidget reports edits through alterada and removals through
 * remover. The dialog keeps _itens and _linhas index-aligned, so item i always belongs to line i,
 * and it recomputes the total after every change. refusal checks the form before confirming, and
 * send turns it into a ConsignacaoDraft for criarConsignacao. When that result is uncertain,
 * lookUp and _escolhida ask the provider to verify it, or let the user settle on one of the
 * similar creations it lists.
 */
#include "screens/consignacoes/nova_consignacao_dialog.h"

#include "helpers/formatting.h"
#include "helpers/money.h"
#include "providers/consignacoes_provider.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/field_actions.h"
#include "widgets/filter_chip.h"
#include "widgets/icons.h"
#include "widgets/search_picker.h"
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

// The height is shared by the partner and product result lists.
constexpr int kAlturaResultados = 150;
// The partner and product searches use the same rules.
constexpr SearchRules kRegras{.minimo = 2};

} // namespace

// The unit price starts as the product's sale price, and the user can change it on the line
// afterwards.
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
    // The Ignored horizontal policy lets a long description shrink down to 60 px instead of
    // widening the dialog; the tooltip keeps the full text.
    descricao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(descricao, 1);
    // Code and size chips appear only when those optional fields hold text.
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
    // The price is shown with two decimals, for example 49.9 becomes "49.90".
    _preco = new QLineEdit(QString::number(item.precoUnitario, 'f', 2), this);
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
    // The first subtotal is set before the connections exist, so it emits nothing.
    setSubtotal(item.subtotal());

    // Neither field filters what is typed: a comma or a point, and anything unreadable counts as 0.
    auto avisar = [this] {
        // Each keystroke in either field sends both values, so the dialog always gets a full pair;
        // an empty or unreadable field sends 0.
        emit alterada(parseBrDoubleOrZero(_quantidade->text()), parseBrDoubleOrZero(_preco->text()));
    };
    connect(_quantidade, &QLineEdit::textChanged, this, avisar);
    connect(_preco, &QLineEdit::textChanged, this, avisar);
    // The line does not remove itself; it only emits remover, and the dialog deletes it.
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
    setLostAnswerRecord({QStringLiteral("a consignação"), QStringLiteral("Consignação"), true});
    // The height limit is 85% of the screen's available height, or 640 with no screen. On a 900 px
    // screen: limit 765, start height min(680, 765) = 680, maximum 765. On a 400 px screen: limit
    // 340, start height 340, maximum raised to 420.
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
    // Index 0 puts the total to the left of the buttons.
    rodape->insertWidget(0, _total);
    layout->addLayout(rodape);

    // Runs the type setup once for the starting _tipo, to set the chip, the label and the
    // placeholder. _atualizarTotal then shows zero items and the empty-list message.
    _setTipo(_tipo);
    _atualizarTotal();
    _buscaParceiro->setFocus();
}

QLineEdit *NovaConsignacaoDialog::buscaParceiro() const {
    return _buscaParceiro->campo();
}

QLineEdit *NovaConsignacaoDialog::buscaProduto() const {
    return _buscaProduto->campo();
}

PickList *NovaConsignacaoDialog::resultadosParceiro() const {
    return _buscaParceiro->lista();
}

PickList *NovaConsignacaoDialog::resultadosProduto() const {
    return _buscaProduto->lista();
}

QWidget *NovaConsignacaoDialog::_secaoParceiro() {
    auto *secao = new QWidget(this);
    auto *coluna = new QVBoxLayout(secao);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(6);
    _rotuloParceiro = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, secao);
    coluna->addWidget(_rotuloParceiro);

    // The search lambda reads _tipo through this when each search starts, so changing the type
    // changes the searches that follow.
    ConsignacoesProvider &provider = _provider;
    // The kind of partner is read when each search starts.
    _parceiros = new SearchPickerModel<ParceiroConsignacao>(
        [](const ParceiroConsignacao &p) { return p.nome; },
        [this, &provider](QString texto) { return provider.buscarParceiros(_tipo, std::move(texto)); },
        kRegras);
    _buscaParceiro = new SearchPicker(
        _parceiros,
        [](QHBoxLayout *linha, const ParceiroConsignacao &p) {
            PickList::preencher(linha, {.icone = QStringLiteral("person"),
                                        .cor = &AppTheme::textSecondary,
                                        .titulo = p.nome,
                                        .tamanhoIcone = 18});
        },
        {}, secao);
    // The clear action stays hidden until a partner is picked, and is hidden again by
    // _limparParceiro.
    _limparParceiroAcao = FieldActions::add(_buscaParceiro->campo(),
                                            Icons::icon(QStringLiteral("close"), AppTheme::textMuted(), 18),
                                            QLineEdit::TrailingPosition, QStringLiteral("Limpar"));
    _limparParceiroAcao->setVisible(false);
    connect(_limparParceiroAcao, &QAction::triggered, this, &NovaConsignacaoDialog::_limparParceiro);
    _rotuloParceiro->setBuddy(_buscaParceiro->campo());
    _buscaParceiro->lista()->setObjectName(QStringLiteral("resultadosParceiro"));
    _buscaParceiro->lista()->setAltura(kAlturaResultados, PickList::Janela::Manter);
    coluna->addWidget(_buscaParceiro);
    // escolhida gives an index into _parceiros, which is read before any clearing.
    connect(_buscaParceiro, &SearchPicker::escolhida, this,
            [this](int i) { _selecionarParceiro(_parceiros->record(i)); });
    return secao;
}

QWidget *NovaConsignacaoDialog::_secaoProdutos() {
    auto *secao = new QWidget(this);
    auto *coluna = new QVBoxLayout(secao);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(6);
    auto *rotulo = ThemeKit::label(QStringLiteral("Produtos"), Style::TextStyle::TitleSmall, secao);
    coluna->addWidget(rotulo);

    ConsignacoesProvider &provider = _provider;
    _produtos = new SearchPickerModel<Produto>(
        [](const Produto &p) { return p.descricao; },
        [&provider](QString texto) { return provider.buscarProdutos(std::move(texto)); }, kRegras);
    _buscaProduto = new SearchPicker(
        _produtos,
        [](QHBoxLayout *linha, const Produto &p) {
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
        {.dica = QStringLiteral("Buscar produto por nome ou código..."),
         .nome = QStringLiteral("Buscar produto por nome ou código")},
        secao);
    rotulo->setBuddy(_buscaProduto->campo());
    _buscaProduto->lista()->setObjectName(QStringLiteral("resultadosProduto"));
    _buscaProduto->lista()->setAltura(kAlturaResultados, PickList::Janela::Manter);
    coluna->addWidget(_buscaProduto);
    connect(_buscaProduto, &SearchPicker::escolhida, this,
            [this](int i) { _adicionarProduto(_produtos->record(i)); });

    // Page 0 is the "no products" message and page 1 is the scrolling list; _atualizarTotal
    // switches between them by whether any item exists.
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
    // The trailing stretch keeps the lines at the top; new lines are inserted before it.
    _linhasLayout->addStretch(1);
    rolagem->setWidget(lista);
    _areaLinhas->addWidget(rolagem);
    _areaLinhas->setMinimumHeight(90);
    coluna->addWidget(_areaLinhas, 1);
    return secao;
}

void NovaConsignacaoDialog::_setTipo(const QString &tipo) {
    // _tipo changes before the searches run, so later partner searches use the new kind.
    _tipo = tipo;
    _tipos->select(tipo);
    const bool saida = tipo == QLatin1String("saida");
    _rotuloParceiro->setText(saida ? QStringLiteral("Vendedora") : QStringLiteral("Fornecedor"));
    QLineEdit *campo = _buscaParceiro->campo();
    campo->setPlaceholderText(saida ? QStringLiteral("Buscar vendedora...")
                                    : QStringLiteral("Buscar fornecedor..."));
    campo->setAccessibleName(saida ? QStringLiteral("Buscar vendedora")
                                   : QStringLiteral("Buscar fornecedor"));
    // Another kind of partner: the one chosen, the text and the results go; the lines stay.
    _limparParceiro();
    _parceiros->limpar();
}

void NovaConsignacaoDialog::_limparParceiro() {
    _parceiro.reset();
    _buscaParceiro->campo()->clear();
    _limparParceiroAcao->setVisible(false);
}

// Picking clears the results and writes the name into the field, so the field shows who is chosen,
// and the clear action lets the user undo it.
void NovaConsignacaoDialog::_selecionarParceiro(const ParceiroConsignacao &parceiro) {
    _parceiro = parceiro;
    _parceiros->limpar();
    _buscaParceiro->campo()->setText(parceiro.nome);
    _limparParceiroAcao->setVisible(true);
}

void NovaConsignacaoDialog::_adicionarProduto(const Produto &produto) {
    // A product already on a line adds nothing, and its search stays.
    for (const ItemConsignacao &item : std::as_const(_itens))
        if (item.produtoId == produto.id) return;
    const ItemConsignacao item = ItemConsignacao::deProduto(produto);
    _itens.append(item);
    auto *linha = new LinhaConsignacaoWidget(item, _linhasLayout->parentWidget());
    // Inserting at the current line count keeps the stretch last; with 2 lines, the new one goes
    // at index 2.
    _linhasLayout->insertWidget(int(_linhas.size()), linha);
    _linhas.append(linha);
    connect(linha, &LinhaConsignacaoWidget::alterada, this, [this, linha](double quantidade, double preco) {
        // The index is looked up on each edit because removals shift positions. A line no longer
        // in _linhas gives -1 and is ignored.
        const int i = int(_linhas.indexOf(linha));
        if (i < 0) return;
        _itens[i].quantidade = quantidade;
        _itens[i].precoUnitario = preco;
        // The subtotal is recomputed from the stored item, so the line and the total use the same
        // numbers.
        linha->setSubtotal(_itens.at(i).subtotal());
        _atualizarTotal();
    });
    connect(linha, &LinhaConsignacaoWidget::remover, this,
            [this, linha] { _removerItem(int(_linhas.indexOf(linha))); });
    // The product results and text are cleared only after a successful add; a duplicate returns
    // early and keeps them.
    _produtos->limpar();
    _buscaProduto->campo()->clear();
    _atualizarTotal();
}

void NovaConsignacaoDialog::_removerItem(int index) {
    // Both lists drop the same index, which keeps items and lines aligned.
    if (index < 0 || index >= _linhas.size()) return;
    _itens.removeAt(index);
    QWidget *linha = _linhas.takeAt(index);
    // The line is hidden at once, but deleted later, because removal runs inside its own button's
    // clicked signal.
    linha->hide();
    linha->deleteLater();
    _atualizarTotal();
}

Cents NovaConsignacaoDialog::_valorTotal() const {
    Cents total;
    // Subtotals are summed in Cents, not as doubles.
    for (const ItemConsignacao &item : _itens)
        total += item.subtotal();
    return total;
}

void NovaConsignacaoDialog::_atualizarTotal() {
    _total->setText(
        QStringLiteral("Total: %1 (%2 itens)").arg(formatMoney(_valorTotal().amount())).arg(_itens.size()));
    _areaLinhas->setCurrentIndex(_itens.isEmpty() ? 0 : 1);
}

// The first failing check wins: partner, then at least one item, then each quantity above zero.
// !(q > 0) also rejects NaN.
std::optional<QString> NovaConsignacaoDialog::refusal() {
    if (!_parceiro)
        return _tipo == QLatin1String("saida") ? QStringLiteral("Selecione um cliente")
                                               : QStringLiteral("Selecione um fornecedor");
    if (_itens.isEmpty()) return QStringLiteral("Adicione pelo menos um produto");
    for (const ItemConsignacao &item : std::as_const(_itens))
        if (!(item.quantidade > 0)) return QStringLiteral("Quantidade deve ser maior que zero");
    return std::nullopt;
}

// _parceiro is dereferenced without a check; refusal is the step that rejects a missing partner.
QCoro::Task<RequestDialog::Outcome> NovaConsignacaoDialog::send() {
    ConsignacaoDraft draft;
    draft.tipo = _tipo;
    draft.parceiroId = _parceiro->id;
    draft.observacoes = _observacoes->toPlainText();
    for (const ItemConsignacao &item : std::as_const(_itens))
        draft.itens.append({item.produtoId, item.quantidade, item.precoUnitario});
    // The provider is reached through a local reference that is used after the await.
    ConsignacoesProvider &provider = _provider;
    const CriacaoConsignacao criacao = co_await provider.criarConsignacao(std::move(draft));
    // The request ends in one of three ways: created gives success with the number, uncertain
    // gives unknown, and anything else gives failure. The last two carry the provider's error
    // text, or an empty string.
    if (criacao.criada) co_return _criada(criacao.consignacao);
    if (criacao.incerta) co_return Outcome::unknown(provider.error().value_or(QString()));
    co_return Outcome::failure(provider.error().value_or(QString()));
}

QCoro::Task<RequestDialog::LookUp> NovaConsignacaoDialog::lookUp() {
    ConsignacoesProvider &provider = _provider;
    const VerificacaoConsignacao achada = co_await provider.verificarCriacao();
    // The LookUp carries the verification result, the success outcome to use if the consignment
    // was registered, and the provider's error. settle lets the user pick one of the look-alikes
    // by its key.
    LookUp achado{achada.resultado, _criada(achada.consignacao), provider.error().value_or(QString())};
    achado.lookAlikes = provider.criacoesParecidas();
    achado.settle = [&provider](RegistroParecido escolhida) {
        return _escolhida(provider, std::move(escolhida.chave));
    };
    co_return achado;
}

// Takes the provider as a parameter rather than through the dialog, matching the settle lambda,
// which captures only the provider. The choice counts as success only when the verification says
// Registrado.
QCoro::Task<RequestDialog::Outcome> NovaConsignacaoDialog::_escolhida(ConsignacoesProvider &provider,
                                                                      QString chave) {
    const VerificacaoConsignacao escolhida = co_await provider.escolherCriacaoParecida(std::move(chave));
    co_return co_await settledAs(escolhida.resultado == ResultadoVerificacao::Registrado,
                                 _criada(escolhida.consignacao));
}

// Includes the consignment number when the record came back; otherwise the message is generic.
RequestDialog::Outcome NovaConsignacaoDialog::_criada(const std::optional<Consignacao> &consignacao) {
    return Outcome::success(consignacao ? QStringLiteral("Consignação %1 criada").arg(consignacao->numero)
                                        : QStringLiteral("Consignação criada"));
}
