/*
 * Builds a new quote from a live search of products and services and records it through
 * VendasProvider. Each chosen search result goes to Orcamento. Its Mudanca answer decides whether
 * a new LinhaWidget is appended or an existing one is redrawn. The widgets in _linhas are kept in
 * the same order as the quote's lines, so one position indexes both. Every change to the lines
 * ends in _depoisDeMudar, which refreshes the count, the total, the empty placeholder and the
 * confirm button. Saving goes through the RequestDialog hooks: send records the draft, and lookUp
 * checks later whether a quote whose answer was lost was in fact created.
 */
#include "screens/vendas/novo_orcamento_dialog.h"

#include "helpers/formatting.h"
#include "providers/vendas_provider.h"
#include "theme/app_theme.h"
#include "widgets/busy_button.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/search_picker.h"
#include "widgets/theme_kit.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace novo_orcamento {

namespace {

// Heights in pixels: 180 for the whole results card, 48 for each row in it.
constexpr int kAlturaResultados = 180;
constexpr int kAlturaResultado = 48;

// An icon-only button for a line. The one name serves as both its tooltip and its accessible name.
QToolButton *botaoIcone(const QString &icone, const QString &nome, const QColor &cor, QWidget *parent) {
    auto *botao = new QToolButton(parent);
    botao->setIcon(Icons::icon(icone, cor, 20));
    botao->setIconSize(QSize(20, 20));
    botao->setAutoRaise(true);
    botao->setToolTip(nome);
    botao->setAccessibleName(nome);
    botao->setFocusPolicy(Qt::NoFocus);
    return botao;
}

QString icone(const OrcamentoItem &item) {
    return item.produto ? QStringLiteral("inventory_2") : QStringLiteral("build");
}

// Products take the primary colour and services the accent. The choice is returned as a function,
// so the colour is read from the theme each time it is called rather than fixed here.
std::function<QColor()> corDoIcone(bool produto) {
    return produto ? std::function<QColor()>(&AppTheme::primaryColor)
                   : std::function<QColor()>(&AppTheme::accent);
}

// A result of the search, which a tap adds to the quote: its icon, description and detail.
void linhaDeResultado(QHBoxLayout *linha, const Encontrado &encontrado) {
    const bool produto = encontrado.produto.has_value();
    // For a product, the detail is its bar code, or its internal code when there is none, or
    // nothing, then " - " and its sale price. For a service it is "Servico - " and its price. A
    // product with no bar code and internal code "A7" reads "A7 - " followed by the formatted
    // price.
    QString detalhe;
    if (produto) {
        const Produto &p = *encontrado.produto;
        detalhe = p.codigoBarras.value_or(p.codigoInterno.value_or(QString())) + QStringLiteral(" - ") +
                  formatMoney(p.precoVenda);
    } else {
        detalhe = QStringLiteral("Servico - ") + formatMoney(encontrado.servico->preco);
    }
    linha->setSpacing(10);
    PickList::preencher(linha, {.icone = produto ? QStringLiteral("inventory_2") : QStringLiteral("build"),
                                .cor = corDoIcone(produto),
                                .titulo = encontrado.descricao(),
                                .detalhe = detalhe,
                                .iconeFinal = QStringLiteral("add_circle_outline"),
                                .corFinal = &AppTheme::accent,
                                .espacoDoDetalhe = 0});
}

} // namespace

LinhaWidget::LinhaWidget(const OrcamentoItem &item, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("linhaOrcamento"));
    // A thin divider under each line.
    setAttribute(Qt::WA_StyledBackground);
    Style::set(this, Style::Surface::RuleBelow);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(8);
    layout->addWidget(new IconLabel(icone(item), 22, corDoIcone(item.produto.has_value()), this));
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    _descricao = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, this);
    // Ignored horizontally, so a long description never widens the line; the text is elided to
    // whatever width the layout gives instead.
    _descricao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _unitario = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Muted, this);
    _unitario->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textos->addWidget(_descricao);
    textos->addWidget(_unitario);
    layout->addLayout(textos, 1);

    QToolButton *menosBotao = botaoIcone(QStringLiteral("remove_circle_outline"), QStringLiteral("Diminuir"),
                                         AppTheme::textSecondary(), this);
    _quantidade = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, this);
    _quantidade->setObjectName(QStringLiteral("quantidade"));
    _quantidade->setAlignment(Qt::AlignCenter);
    _quantidade->setMinimumWidth(28);
    QToolButton *maisBotao = botaoIcone(QStringLiteral("add_circle_outline"), QStringLiteral("Aumentar"),
                                        AppTheme::accent(), this);
    _subtotal = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, this);
    _subtotal->setObjectName(QStringLiteral("subtotal"));
    _subtotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _subtotal->setMinimumWidth(96);
    QToolButton *removerBotao =
        botaoIcone(QStringLiteral("delete_outline"), QStringLiteral("Remover"), AppTheme::danger(), this);
    layout->addWidget(menosBotao);
    layout->addWidget(_quantidade);
    layout->addWidget(maisBotao);
    layout->addWidget(_subtotal);
    layout->addWidget(removerBotao);
    connect(menosBotao, &QToolButton::clicked, this, &LinhaWidget::menos);
    connect(maisBotao, &QToolButton::clicked, this, &LinhaWidget::mais);
    connect(removerBotao, &QToolButton::clicked, this, &LinhaWidget::remover);
    // Fills the labels from the item. The dialog calls mostrar again whenever this line's quantity
    // changes.
    mostrar(item);
}

// Redraws every text of the line from the item. The full description is kept apart from the label
// because the label holds only the elided version, and resizeEvent must cut again from the whole
// text.
void LinhaWidget::mostrar(const OrcamentoItem &item) {
    _descricaoInteira = item.descricao();
    _descricao->setToolTip(_descricaoInteira);
    // Elides to the label's current width, but never below 40 pixels, because before the first
    // layout that width can be tiny.
    _descricao->setText(_descricao->fontMetrics().elidedText(_descricaoInteira, Qt::ElideRight,
                                                             std::max(40, _descricao->width())));
    _unitario->setText(formatMoney(item.precoUnitario()) + QStringLiteral(" x ") +
                       formatQuantidade(item.quantidade));
    _quantidade->setText(formatQuantidade(item.quantidade));
    // The subtotal is the item's Cents value, the same per-line figure that Orcamento::total sums.
    _subtotal->setText(formatMoney(item.subtotal().amount()));
    setAccessibleName(_descricaoInteira);
}

void LinhaWidget::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Cuts the full description again at the label's new width, so widening the dialog brings back
    // text that was elided before.
    _descricao->setText(_descricao->fontMetrics().elidedText(_descricaoInteira, Qt::ElideRight,
                                                             std::max(40, _descricao->width())));
}

} // namespace novo_orcamento

using namespace novo_orcamento;

NovoOrcamentoDialog::NovoOrcamentoDialog(VendasProvider &provider, QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider) {
    setWindowTitle(QStringLiteral("Novo Orcamento"));
    setLostAnswerRecord({QStringLiteral("o orcamento"), QStringLiteral("Orcamento")});
    // Never taller than the screen: its middle scrolls.
    const QScreen *tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // The height is 640, or the available screen height less 40 when that is smaller. On a
    // 600-pixel-high screen area the dialog opens 560 high. The minimum set next is 520.
    resize(640, tela ? std::min(640, tela->availableGeometry().height() - 40) : 640);
    setMinimumSize(560, 520);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(_buildHeader());
    raiz->addWidget(ThemeKit::divider(this));

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(20, 14, 20, 16);
    corpo->setSpacing(10);
    raiz->addLayout(corpo, 1);

    // Each record's text is its description. The search awaits the provider once per term and
    // lists the products found first, then the services, which is the order the result rows show.
    _encontrados = new SearchPickerModel<Encontrado>(
        [](const Encontrado &e) { return e.descricao(); },
        [&provider](QString termo) -> QCoro::Task<QList<Encontrado>> {
            const CatalogoResultados resultados = co_await provider.buscarItensOrcamento(std::move(termo));
            QList<Encontrado> encontrados;
            for (const Produto &produto : resultados.produtos)
                encontrados.append({produto, std::nullopt});
            for (const Servico &servico : resultados.servicos)
                encontrados.append({std::nullopt, servico});
            co_return encontrados;
        },
        // A failed search shows no results and no message; the user can type again.
        {.minimo = 1, .aparar = true, .limparNaFalha = true});
    _busca = new SearchPicker(_encontrados, linhaDeResultado,
                              {.dica = QStringLiteral("Buscar produto ou servico..."),
                               .nome = QStringLiteral("Buscar produto ou servico"),
                               .gatilho = SearchPicker::Gatilho::Mudanca,
                               .carregando = SearchPicker::Carregando::AoLado,
                               .espacamento = corpo->spacing()},
                              this);
    PickList *resultados = _busca->lista();
    resultados->setObjectName(QStringLiteral("resultados"));
    // A card of rows divided by lines.
    resultados->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Style::setCard(resultados);
    resultados->setAparencia(ChoiceRow::Aparencia::Divisoria);
    resultados->setMargensDaLinha(QMargins(10, 4, 10, 4));
    resultados->setAlturaDaLinha(kAlturaResultado);
    resultados->setEspacamento(0);
    resultados->setAltura(kAlturaResultados, PickList::Janela::Manter);
    corpo->addWidget(_busca);
    // i indexes the model's current records. A record with a product adds a product line, and any
    // other record is taken as a service, since each Encontrado built above carries exactly one of
    // the two.
    connect(_busca, &SearchPicker::escolhida, this, [this](int i) {
        const Encontrado encontrado = _encontrados->record(i);
        if (encontrado.produto)
            _adicionarProduto(*encontrado.produto);
        else
            _adicionarServico(*encontrado.servico);
    });

    auto *titulo = new QHBoxLayout;
    titulo->addWidget(
        ThemeKit::label(QStringLiteral("Itens do Orcamento"), Style::TextStyle::TitleSmall, this));
    titulo->addStretch(1);
    // Starts at "0 itens"; _depoisDeMudar keeps it in step with the number of lines.
    _contagem =
        ThemeKit::label(Orcamento::contagem(0), Style::TextStyle::BodySmall, Style::Tone::Muted, this);
    _contagem->setObjectName(QStringLiteral("contagem"));
    titulo->addWidget(_contagem);
    corpo->addLayout(titulo);

    // ListBody is given both the placeholder label and the scroll area of lines; _depoisDeMudar
    // tells it whether the quote is empty.
    _corpoLinhas = new ListBody(this);
    QLabel *vazio = ThemeKit::label(QStringLiteral("Busque e adicione produtos ou servicos acima"),
                                    Style::TextStyle::BodyMedium, Style::Tone::Muted, _corpoLinhas);
    vazio->setAlignment(Qt::AlignCenter);
    _corpoLinhas->setVazia(vazio);
    auto *rolagem = new QScrollArea(_corpoLinhas);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *lista = new QWidget(rolagem);
    _linhasLayout = new QVBoxLayout(lista);
    _linhasLayout->setContentsMargins(0, 0, 0, 0);
    _linhasLayout->setSpacing(0);
    // The stretch stays last, under the lines, keeping them packed at the top; new lines are
    // inserted before it.
    _linhasLayout->addStretch(1);
    rolagem->setWidget(lista);
    _corpoLinhas->setLista(rolagem);
    corpo->addWidget(_corpoLinhas, 1);

    corpo->addWidget(ThemeKit::divider(this));
    auto *rodape = buttonRow({.confirm = QStringLiteral("Salvar Orcamento"),
                              .icon = QStringLiteral("save"),
                              .busyText = QStringLiteral("Salvando...")});
    auto *totalLinha = new QHBoxLayout;
    totalLinha->setSpacing(8);
    totalLinha->addWidget(ThemeKit::label(QStringLiteral("Total:"), Style::TextStyle::TitleMedium, this));
    _total = ThemeKit::label(formatMoney(0), Style::TextStyle::TitleLarge, Style::Tone::Accent, this);
    _total->setObjectName(QStringLiteral("total"));
    totalLinha->addWidget(_total);
    // The total goes first in the confirm row, at index 0, ahead of the buttons buttonRow created.
    rodape->insertLayout(0, totalLinha);
    corpo->addLayout(rodape);

    _busca->setFocus();
    // Runs once with no lines, so the count, the total, the placeholder and the disabled confirm
    // button are right from the start.
    _depoisDeMudar();
}

QWidget *NovoOrcamentoDialog::_buildHeader() {
    auto *cabecalho = new QWidget(this);
    auto *layout = new QVBoxLayout(cabecalho);
    layout->setContentsMargins(20, 12, 12, 12);
    // Its cross closes without a result, also while the quote is being saved.
    layout->addLayout(
        DialogKit::headerRow(this, QStringLiteral("description"), QStringLiteral("Novo Orcamento")));
    return cabecalho;
}

QLineEdit *NovoOrcamentoDialog::campoBusca() const {
    return _busca->campo();
}

QWidget *NovoOrcamentoDialog::resultados() const {
    return _busca->lista();
}

QList<QWidget *> NovoOrcamentoDialog::linhasDeResultado() const {
    return _busca->lista()->linhas();
}

// Splits the current search records by kind, keeping their order within each kind.
QList<Produto> NovoOrcamentoDialog::produtosEncontrados() const {
    QList<Produto> produtos;
    for (const Encontrado &e : _encontrados->rows()->rows())
        if (e.produto) produtos.append(*e.produto);
    return produtos;
}

QList<Servico> NovoOrcamentoDialog::servicosEncontrados() const {
    QList<Servico> servicos;
    for (const Encontrado &e : _encontrados->rows()->rows())
        if (e.servico) servicos.append(*e.servico);
    return servicos;
}

bool NovoOrcamentoDialog::isSearching() const {
    return _encontrados->isLoading();
}

// Orcamento decides whether the product joins an existing line or starts a new one;
// _mostrarMudanca reflects its answer on screen.
void NovoOrcamentoDialog::_adicionarProduto(const Produto &produto) {
    _mostrarMudanca(_orcamento.adicionarProduto(produto));
}

void NovoOrcamentoDialog::_adicionarServico(const Servico &servico) {
    _mostrarMudanca(_orcamento.adicionarServico(servico));
}

// A line added or counted once more; then the search starts afresh.
void NovoOrcamentoDialog::_mostrarMudanca(Orcamento::Mudanca mudanca) {
    // posicao is valid here: Orcamento answers either the index of the line it incremented or the
    // index of the line it just appended.
    const OrcamentoItem &item = _orcamento.itens().at(mudanca.posicao);
    if (mudanca.nova) {
        // A new line gets its three signals wired. Each handler looks up its position again at
        // click time, because removing an earlier line shifts the later ones, and a position
        // captured now would go stale.
        auto *linha = new LinhaWidget(item, _linhasLayout->parentWidget());
        connect(linha, &LinhaWidget::menos, this, [this, linha] {
            const int i = _posicaoDe(linha);
            // One less. At 1 this asks for 0, and _alterarQuantidade then removes the line
            // instead.
            _alterarQuantidade(i, _orcamento.itens().at(i).quantidade - 1);
        });
        connect(linha, &LinhaWidget::mais, this, [this, linha] {
            const int i = _posicaoDe(linha);
            _alterarQuantidade(i, _orcamento.itens().at(i).quantidade + 1);
        });
        connect(linha, &LinhaWidget::remover, this, [this, linha] { _removerItem(_posicaoDe(linha)); });
        // The number of lines before appending is the index just before the trailing stretch. This
        // keeps the layout, _linhas and the quote in the same order.
        _linhasLayout->insertWidget(int(_linhas.size()), linha);
        _linhas.append(linha);
    } else {
        // A repeated product or service only raised a quantity, so the existing widget at that
        // position is redrawn.
        _linhas.at(mudanca.posicao)->mostrar(item);
    }
    _depoisDeMudar();
    // The search is cleared last, after the screen already shows the change.
    _limparBusca();
}

// The widget's index in _linhas, equal to its line's index in the quote; -1 when the widget is no
// longer listed.
int NovoOrcamentoDialog::_posicaoDe(const LinhaWidget *linha) const {
    return int(_linhas.indexOf(const_cast<LinhaWidget *>(linha)));
}

void NovoOrcamentoDialog::_alterarQuantidade(int posicao, double quantidade) {
    // Out-of-range positions, -1 included, change nothing.
    if (posicao < 0 || posicao >= _linhas.size()) return;
    // Zero or less goes through _removerItem, so the widget is dropped together with the quote's
    // line. Letting Orcamento remove the line alone would leave _linhas out of step with the
    // lines.
    if (quantidade <= 0) {
        _removerItem(posicao);
        return;
    }
    _orcamento.alterarQuantidade(posicao, quantidade);
    _linhas.at(posicao)->mostrar(_orcamento.itens().at(posicao));
    _depoisDeMudar();
}

void NovoOrcamentoDialog::_removerItem(int posicao) {
    if (posicao < 0 || posicao >= _linhas.size()) return;
    _orcamento.removerItem(posicao);
    // The widget is taken out of _linhas at once, so later positions shift just as the quote's
    // lines do. It is deleted later because this can run from that same widget's own button
    // signal.
    _linhas.takeAt(posicao)->deleteLater();
    _depoisDeMudar();
}

void NovoOrcamentoDialog::_limparBusca() {
    // Nothing to look for: a search still under way has nothing more to say either.
    _encontrados->limpar();
    {
        // The field's signals are blocked while it is emptied, so the cleared text reaches no
        // listener as an edit.
        const QSignalBlocker semBusca(_busca->campo());
        _busca->campo()->clear();
    }
    // Focus returns to the search so the next item can be typed at once.
    _busca->setFocus();
}

void NovoOrcamentoDialog::_depoisDeMudar() {
    // Count and total are recomputed from the whole quote each time. For two lines, 3 × 10.00 and
    // 2 × 3.35, the total is 36.70 and the count reads "2 itens".
    _contagem->setText(Orcamento::contagem(int(_orcamento.itens().size())));
    _total->setText(formatMoney(_orcamento.total()));
    _corpoLinhas->mostrar(false, std::nullopt, _orcamento.isEmpty());
    // The confirm button depends on the lines as well as on the busy state, so it is re-evaluated
    // after every change with the current busy flag.
    busyChanged(isBusy());
}

void NovoOrcamentoDialog::busyChanged(bool busy) {
    // Enabled only when no request is running and the quote has at least one line.
    confirmButton()->setEnabled(!busy && !_orcamento.isEmpty());
}

std::optional<QString> NovoOrcamentoDialog::refusal() {
    // Without a line the button is disabled; Enter does nothing either.
    if (_orcamento.isEmpty()) return QString();
    return std::nullopt;
}

namespace {

RequestDialog::Outcome criado() {
    return RequestDialog::Outcome::success(QStringLiteral("Orcamento criado com sucesso!"));
}

} // namespace

QCoro::Task<RequestDialog::Outcome> NovoOrcamentoDialog::send() {
    // The provider reference is taken into a local before the co_await, so every step after the
    // suspension reaches it without going through the dialog's members.
    VendasProvider &provider = _provider;
    const VendaEscrita escrita = co_await provider.criarOrcamento(_orcamento.draft());
    if (escrita) co_return criado();
    // When the provider cannot tell whether the quote was recorded, the outcome is unknown,
    // carrying its error text or an empty one. Otherwise it is a failure with the provider's error
    // or a default message.
    if (provider.orcamentoIncerto()) co_return Outcome::unknown(provider.error().value_or(QString()));
    co_return Outcome::failure(provider.error().value_or(QStringLiteral("Erro ao criar orcamento")),
                               SnackBar::Kind::Failure);
}

QCoro::Task<RequestDialog::LookUp> NovoOrcamentoDialog::lookUp() {
    VendasProvider &provider = _provider;
    const ResultadoVerificacao resultado = co_await provider.verificarOrcamento();
    // found is the same success outcome that send gives. The provider's error text, or an empty
    // one, is the third value.
    LookUp achado{resultado, criado(), provider.error().value_or(QString())};
    achado.lookAlikes = provider.orcamentosParecidos();
    // settle copies found and holds the provider itself, so it can run after this coroutine has
    // returned. It passes the chosen record's key to the provider and hands that result to
    // settledAs together with found.
    achado.settle = [&provider, found = achado.found](RegistroParecido escolhido) {
        return settledAs(provider.escolherOrcamentoParecido(escolhido.chave), found);
    };
    co_return achado;
}

void NovoOrcamentoDialog::lockForLostAnswer(bool locked) {
    RequestDialog::lockForLostAnswer(locked);
    // The lines' buttons and the result rows take no focus, so the base leaves them alone: the lines stay
    // as they were sent.
    _busca->setEnabled(!locked);
    for (LinhaWidget *linha : std::as_const(_linhas))
        linha->setEnabled(!locked);
}
