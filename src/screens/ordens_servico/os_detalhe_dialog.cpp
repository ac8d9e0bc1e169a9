/*
 * Shows one service order fetched by id and lets its service and product items be added or removed
 * while its status allows. The constructor builds a paged body with an error page and starts
 * _carregarDetalhes. Each answer that is still the newest replaces _ordem, and _buildContent
 * rebuilds the header, info cards, both item lists (through _addItens) and the totals, then hands
 * the result to the paged body. Add buttons open the item picker through adicionarItem with a
 * search over the matching provider, and remove buttons call the order provider. Either path
 * reloads the order afterwards, as long as the dialog still exists; an add reloads only when an
 * item was sent.
 */
#include "screens/ordens_servico/os_detalhe_dialog.h"

#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "models/produto.h"
#include "models/servico.h"
#include "providers/ordens_servico_provider.h"
#include "providers/produtos_provider.h"
#include "providers/servicos_provider.h"
#include "screens/ordens_servico/item_picker_dialog.h"
#include "screens/ordens_servico/os_status.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/pill_badge.h"
#include "widgets/request_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A one-line text cut with an ellipsis when its room is short; the whole text in the tooltip.
class TextoCortado : public QLabel {
public:
    TextoCortado(const QString &texto, QWidget *parent)
        : QLabel(parent)
        , _texto(texto) {
        setToolTip(texto);
        setAccessibleName(texto);
        // The Ignored horizontal policy lets the layout give this label less than its text needs.
        // A long name is then cut with an ellipsis instead of widening the card or row it sits in.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // With no size from QLabel's own text, the fixed minimum height keeps one line of text
        // visible when the layout squeezes the row.
        setMinimumHeight(fontMetrics().height());
    }
    QString texto() const { return _texto; }

protected:
    // Paints _texto itself, because the QLabel text is never set and QLabel's own painting would
    // show nothing. The ellipsis is worked out again on every paint from the current contents
    // width, so a resize recuts the text.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        p.setFont(font());
        p.drawText(contentsRect(), int(alignment()) | Qt::AlignVCenter,
                   fontMetrics().elidedText(_texto, Qt::ElideRight, contentsRect().width()));
    }
    // Asks for the full text width, so a layout with room shows it uncut; the Ignored policy still
    // allows it to be given less.
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(_texto), fontMetrics().height()};
    }

private:
    QString _texto;
};

// A small muted label above its value.
QWidget *infoCard(const QString &rotulo, const QString &valor, QWidget *parent) {
    auto *card = new QFrame(parent);
    Style::setCard(card);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(ThemeKit::label(rotulo, Style::TextStyle::LabelMedium, Style::Tone::Muted, card));
    auto *texto = new TextoCortado(valor, card);
    // The name is built from the caption, for example "info_Cliente", so each card's value can be
    // found by its caption.
    texto->setObjectName(QStringLiteral("info_") + rotulo);
    Style::set(texto, Style::TextStyle::BodyLarge);
    layout->addWidget(texto);
    return card;
}

// A totals line: label at the left, amount at the right.
QWidget *totalRow(const QString &rotulo, const QString &valor, bool total, bool vermelho, QWidget *parent) {
    auto *linha = new QWidget(parent);
    auto *layout = new QHBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel *r = total ? ThemeKit::label(rotulo, Style::TextStyle::TitleMedium, linha)
                      : ThemeKit::label(rotulo, Style::TextStyle::BodyMedium, Style::Tone::Muted, linha);
    QLabel *v = total ? ThemeKit::label(valor, Style::TextStyle::TitleLarge, Style::Tone::Accent, linha)
                      : ThemeKit::label(valor, Style::TextStyle::BodyMedium, linha);
    // The name follows the caption, for example "total_Subtotal" or "total_TOTAL".
    v->setObjectName(QStringLiteral("total_") + rotulo);
    // Only the grand total row is bold, and its label and amount both get the bold font.
    if (total) {
        QFont negrito = r->font();
        negrito.setBold(true);
        r->setFont(negrito);
        v->setFont(negrito);
    }
    // Marks the amount in the danger tone; the discount row is the only caller that asks for this.
    if (vermelho) Style::set(v, Style::Tone::Danger);
    layout->addWidget(r);
    layout->addStretch(1);
    layout->addWidget(v);
    return linha;
}

} // namespace

OsDetalheDialog::OsDetalheDialog(qint64 ordemId, OrdensServicoProvider &ordens, ServicosProvider &servicos,
                                 ProdutosProvider &produtos, QWidget *parent)
    : QDialog(parent)
    , _ordemId(ordemId)
    , _ordens(ordens)
    , _servicos(servicos)
    , _produtos(produtos) {
    setObjectName(QStringLiteral("osDetalheDialog"));
    setWindowTitle(QStringLiteral("Ordem de Servico"));
    setModal(true);
    setMinimumWidth(640);
    resize(720, 640);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The paged body holds the loading, error and content pages. The error page is set once here,
    // and later loads only switch between the pages.
    _paginas = new ListBody(this);
    auto *erro = ThemeKit::label(QStringLiteral("Erro ao carregar OS"), Style::TextStyle::TitleMedium,
                                 Style::Tone::Danger, _paginas);
    erro->setAlignment(Qt::AlignCenter);
    // The page says it all: no failure text goes under it.
    _paginas->setErro(erro, nullptr);
    layout->addWidget(_paginas);

    // Started without awaiting: the dialog opens at once and stays in the Carregando state until
    // the first answer arrives.
    _carregarDetalhes();
}

// Carregando only holds before the first answer, because _carregando is never set back to true.
// After that, a reload that returns no order moves the dialog to Erro.
OsDetalheDialog::Estado OsDetalheDialog::estado() const {
    if (_carregando) return Estado::Carregando;
    return _ordem ? Estado::Ordem : Estado::Erro;
}

QCoro::Task<> OsDetalheDialog::_carregarDetalhes() {
    // Guards against the dialog being deleted while the request is in flight. Touching members
    // after that would use freed memory.
    QPointer<OsDetalheDialog> self(this);
    // Each call takes a new ticket. If a reload starts while this one waits, isCurrent turns false
    // for this ticket, and the older answer is dropped even if it arrives last.
    const LoadSequence::Ticket carga = _cargas.start();
    std::optional<OrdemServicoDetalhe> ordem = co_await _ordens.obterOrdem(_ordemId);
    if (!self || !_cargas.isCurrent(carga)) co_return;
    // Later loads keep the order on screen until the new one arrives.
    _ordem = std::move(ordem);
    _carregando = false;
    // Content is only built for a real order. An empty answer leaves the last built content in
    // place and just switches to the error page.
    if (_ordem) _buildContent();
    _paginas->mostrar(_ordem ? ListBody::Pagina::Tabela : ListBody::Pagina::Erro);
}

void OsDetalheDialog::_buildContent() {
    const OrdemServicoDetalhe &o = *_ordem;
    // Only the statuses "aberta" and "em_andamento" pass. For any other status the add and remove
    // buttons are not created at all, so a finished or cancelled order is read-only.
    const bool podeMudar = osPodeMudar(o.status);

    auto *conteudo = new QWidget(_paginas);
    conteudo->setObjectName(QStringLiteral("osConteudo"));
    QVBoxLayout *layout = DialogKit::column(conteudo, 14);

    // Header: number, status, close.
    auto *cabecalho = new QHBoxLayout;
    cabecalho->setSpacing(12);
    QLabel *titulo =
        ThemeKit::label(QStringLiteral("OS #") + o.numero, Style::TextStyle::HeadlineSmall, conteudo);
    titulo->setObjectName(QStringLiteral("osTitulo"));
    cabecalho->addWidget(titulo);
    const OsStatusVisual visual = osStatusVisual(o.status);
    auto *badge = new PillBadge(visual.rotulo, visual.cor, conteudo);
    badge->setObjectName(QStringLiteral("osStatus"));
    cabecalho->addWidget(badge);
    cabecalho->addStretch(1);
    auto *fechar = new QToolButton(conteudo);
    fechar->setIcon(Icons::icon(QStringLiteral("close"), AppTheme::textSecondary(), 22));
    fechar->setAutoRaise(true);
    fechar->setToolTip(QStringLiteral("Fechar"));
    fechar->setAccessibleName(QStringLiteral("Fechar"));
    cabecalho->addWidget(fechar);
    layout->addLayout(cabecalho);
    // Closing by this button answers Accepted. Any other way of dismissing the dialog gives no
    // such answer.
    connect(fechar, &QToolButton::clicked, this, &QDialog::accept);

    // Everything under the header scrolls.
    auto *rolagem = new QScrollArea(conteudo);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    // There is no horizontal scrolling, so the cut texts shrink to the viewport width instead of
    // pushing the content sideways.
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *corpo = new QWidget(rolagem);
    auto *corpoLayout = new QVBoxLayout(corpo);
    corpoLayout->setContentsMargins(0, 0, 8, 0);
    corpoLayout->setSpacing(14);

    auto *cartoes = new QHBoxLayout;
    cartoes->setSpacing(12);
    // The three cards get equal stretch and share the row's width evenly. A missing customer or
    // provider name shows as a dash.
    cartoes->addWidget(infoCard(QStringLiteral("Cliente"), textOrDashIfAbsent(o.clienteNome), corpo), 1);
    cartoes->addWidget(infoCard(QStringLiteral("Prestador"), textOrDashIfAbsent(o.prestadorNome), corpo), 1);
    cartoes->addWidget(infoCard(QStringLiteral("Data Inicio"),
                                formatServerDateTimeOrText(o.dataInicio, QStringLiteral("-")), corpo),
                       1);
    corpoLayout->addLayout(cartoes);

    // The second row of cards exists only when at least one optional field is present. With only a
    // reference, for example, that single card spans the whole row.
    QList<QWidget *> extras;
    if (!o.pedido.isEmpty()) extras << infoCard(QStringLiteral("Pedido"), o.pedido, corpo);
    if (o.formaPagamento) extras << infoCard(QStringLiteral("Forma Pagamento"), *o.formaPagamento, corpo);
    if (o.dataTermino)
        extras << infoCard(QStringLiteral("Data Termino"),
                           formatServerDateTimeOrText(*o.dataTermino, QStringLiteral("-")), corpo);
    if (!extras.isEmpty()) {
        auto *linha = new QHBoxLayout;
        linha->setSpacing(12);
        for (QWidget *w : extras)
            linha->addWidget(w, 1);
        corpoLayout->addLayout(linha);
    }

    // The details caption and text appear only when there is text. The text wraps and can be
    // selected to copy.
    if (const QString &detalhes = o.detalhes; !detalhes.isEmpty()) {
        corpoLayout->addWidget(ThemeKit::label(QStringLiteral("Detalhes:"), Style::TextStyle::LabelLarge,
                                               Style::Tone::Muted, corpo));
        QLabel *texto = ThemeKit::label(detalhes, Style::TextStyle::BodyMedium, corpo);
        texto->setObjectName(QStringLiteral("osDetalhes"));
        texto->setWordWrap(true);
        texto->setTextInteractionFlags(Qt::TextSelectableByMouse);
        corpoLayout->addWidget(texto);
    }

    // Services are listed first, then products. Both lists get the same podeMudar, so both get add
    // and remove buttons or neither does.
    _addItens(corpoLayout, true, podeMudar);
    _addItens(corpoLayout, false, podeMudar);

    // Totals.
    auto *totais = new QFrame(corpo);
    Style::setCard(totais);
    auto *totaisLayout = new QVBoxLayout(totais);
    totaisLayout->setContentsMargins(16, 12, 16, 12);
    totaisLayout->setSpacing(8);
    // Every amount here is the server's own: subtotal, discount and total are shown as they came,
    // and nothing is recomputed. The discount row appears only for a discount above zero, shown as
    // "- " plus the amount in red.
    const double desconto = o.desconto;
    totaisLayout->addWidget(
        totalRow(QStringLiteral("Subtotal"), formatMoney(o.subtotal), false, false, totais));
    if (desconto > 0)
        totaisLayout->addWidget(totalRow(QStringLiteral("Desconto"),
                                         QStringLiteral("- ") + formatMoney(desconto), false, true, totais));
    totaisLayout->addWidget(ThemeKit::divider(totais));
    totaisLayout->addWidget(totalRow(QStringLiteral("TOTAL"), formatMoney(o.total), true, false, totais));
    corpoLayout->addWidget(totais);
    corpoLayout->addStretch(1);

    // The body is placed in the scroll area only after it is filled. Because the widget is
    // resizable, it follows the viewport width.
    rolagem->setWidget(corpo);
    layout->addWidget(rolagem, 1);

    // The page it replaces goes later: its own buttons may have asked for this one.
    _paginas->setLista(conteudo);
}

// Adds one section to the given layout: a title row (with an add button when podeMudar), then
// either a muted empty notice or one row per item. Widgets are parented to the layout's own
// widget. It reads _ordem directly, so it must only run once an order is loaded, as _buildContent
// ensures.
void OsDetalheDialog::_addItens(QVBoxLayout *layout, bool servicos, bool podeMudar) {
    QWidget *pai = layout->parentWidget();
    auto *cabecalho = new QHBoxLayout;
    cabecalho->addWidget(ThemeKit::label(servicos ? QStringLiteral("Servicos") : QStringLiteral("Produtos"),
                                         Style::TextStyle::TitleMedium, pai));
    cabecalho->addStretch(1);
    if (podeMudar) {
        auto *adicionar = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Adicionar"),
                                                 Style::Variant::Text, pai);
        adicionar->setObjectName(servicos ? QStringLiteral("adicionarServico")
                                          : QStringLiteral("adicionarProduto"));
        adicionar->setAccessibleName(servicos ? QStringLiteral("Adicionar servico")
                                              : QStringLiteral("Adicionar produto"));
        cabecalho->addWidget(adicionar);
        // The lambda captures only the section flag, so a single slot routes the click to the
        // service or product add.
        connect(adicionar, &QPushButton::clicked, this, [this, servicos] {
            if (servicos)
                _adicionarServico();
            else
                _adicionarProduto();
        });
    }
    layout->addLayout(cabecalho);

    // This is a reference into _ordem, which stays unchanged while the rows are built.
    const QList<OrdemServicoItem> &itens = servicos ? _ordem->itensServico : _ordem->itensProduto;
    if (itens.isEmpty()) {
        layout->addWidget(ThemeKit::label(servicos ? QStringLiteral("Nenhum servico adicionado")
                                                   : QStringLiteral("Nenhum produto adicionado"),
                                          Style::TextStyle::BodyMedium, Style::Tone::Muted, pai));
        return;
    }
    for (const OrdemServicoItem &item : itens) {
        // An item with no description falls back to its kind and reference id; an id of 42 in the
        // products section shows "Produto #42".
        const QString descricao =
            item.descricao.value_or((servicos ? QStringLiteral("Servico #") : QStringLiteral("Produto #")) +
                                    QString::number(item.referenciaId));

        auto *linha = new QFrame(pai);
        linha->setObjectName(QStringLiteral("itemLinha"));
        auto *l = new QHBoxLayout(linha);
        l->setContentsMargins(12, 6, 6, 6);
        l->setSpacing(12);
        auto *nome = new TextoCortado(descricao, linha);
        nome->setObjectName(QStringLiteral("itemDescricao"));
        l->addWidget(nome, 1);
        // Fractions stay: 2.5 kg of meat is not 3.
        QLabel *conta = ThemeKit::label(formatQuantidade(item.quantidade) + QStringLiteral(" x ") +
                                            formatMoney(item.precoUnitario) + QStringLiteral(" = ") +
                                            formatMoney(item.total),
                                        Style::TextStyle::BodyMedium, Style::Tone::Muted, linha);
        conta->setObjectName(QStringLiteral("itemConta"));
        l->addWidget(conta);
        if (podeMudar) {
            auto *remover = new QToolButton(linha);
            remover->setIcon(Icons::icon(QStringLiteral("close"), AppTheme::danger(), 18));
            remover->setAutoRaise(true);
            remover->setToolTip(QStringLiteral("Remover"));
            remover->setAccessibleName(QStringLiteral("Remover ") + descricao);
            l->addWidget(remover);
            // The lambda keeps the id by value rather than a reference to the item. The next load
            // replaces _ordem and its item lists.
            const qint64 itemId = item.id;
            connect(remover, &QToolButton::clicked, this, [this, servicos, itemId] {
                if (servicos)
                    _removerItemServico(itemId);
                else
                    _removerItemProduto(itemId);
            });
        }
        layout->addWidget(linha);
    }
}

namespace {

// Offers what the search finds, starting with what it finds for nothing typed (when that is nothing, says so
// instead), and adds the item chosen to the order. Answers whether an item was sent: the order may have
// changed, whatever came of it. False when nothing was sent, or when the details went away meanwhile.
QCoro::Task<bool> adicionarItem(QWidget *detalhes, QString titulo, QString rotulo, QString dica,
                                ItemPickerDialog::Busca busca, QString nenhum, OrdensServicoProvider *ordens,
                                qint64 ordemId, OsItemDraft::Tipo tipo) {
    // adicionarItem runs for the details dialog, which can be deleted while any of its awaits is
    // pending. Every later step checks this pointer first.
    QPointer<QWidget> self(detalhes);
    QList<ItemPickerDialog::Opcao> primeiras;
    bool respondeu = false;
    try {
        // The first search uses empty text to fill the picker before anything is typed. If it
        // throws, respondeu stays false and the picker still opens with an empty list.
        primeiras = co_await busca(QString());
        respondeu = true;
    } catch (const std::exception &) {
        // The picker opens all the same: typing searches again.
    }
    if (!stillShown(self)) co_return false;
    // Only a search that answered with nothing stops here with a warning. A failed search still
    // opens the picker, so the user can retry by typing.
    if (respondeu && primeiras.isEmpty()) {
        SnackBar::show(detalhes, nenhum, SnackBar::Kind::Warning);
        co_return false;
    }
    // The picker is held weakly, because it is a child of the details dialog and can be deleted
    // while this coroutine waits on it.
    QPointer<ItemPickerDialog> picker(new ItemPickerDialog(titulo, rotulo, dica, busca, std::move(primeiras),
                                                           *ordens, ordemId, tipo, detalhes));
    co_await awaitDialog(picker);
    if (!stillShown(self) || !picker) co_return false;
    // The sent flag is read before deleteLater is called. The picker is then removed on a later
    // pass of the event loop, not right away.
    const bool enviou = picker->enviou();
    picker->deleteLater();
    co_return enviou;
}

} // namespace

// Maps each active service the provider finds into a picker option of id, description and price.
// After the picker closes, it reloads the order only if an item was sent and the dialog still
// exists.
QCoro::Task<> OsDetalheDialog::_adicionarServico() {
    QPointer<OsDetalheDialog> self(this);
    ServicosProvider &servicos = _servicos;
    // Active services found by the picker's own search: the services screen's search and filter stay.
    ItemPickerDialog::Busca busca =
        [&servicos](QString texto) -> QCoro::Task<QList<ItemPickerDialog::Opcao>> {
        const QList<Servico> achados = co_await servicos.buscarAtivos(std::move(texto));
        QList<ItemPickerDialog::Opcao> opcoes;
        for (const Servico &s : achados)
            opcoes.append({s.id, s.descricao, s.preco});
        co_return opcoes;
    };
    const bool enviou = co_await adicionarItem(
        this, QStringLiteral("Adicionar Servico"), QStringLiteral("Servico *"),
        QStringLiteral("Buscar servico..."), std::move(busca),
        QStringLiteral("Nenhum servico ativo cadastrado"), &_ordens, _ordemId, OsItemDraft::Tipo::Servico);
    if (!self || !enviou) co_return;
    co_await _carregarDetalhes();
}

// Works like the service add, but it also drops any product that is not active or that is blocked
// from the provider's answer. Each remaining product becomes an option priced at its sale price.
QCoro::Task<> OsDetalheDialog::_adicionarProduto() {
    QPointer<OsDetalheDialog> self(this);
    ProdutosProvider &produtos = _produtos;
    // Active, unblocked products found by the picker's own search, the whole catalogue: the products
    // screen's search and category stay.
    ItemPickerDialog::Busca busca =
        [&produtos](QString texto) -> QCoro::Task<QList<ItemPickerDialog::Opcao>> {
        const QList<Produto> achados = co_await produtos.buscarAtivos(std::move(texto));
        QList<ItemPickerDialog::Opcao> opcoes;
        for (const Produto &p : achados)
            if (p.ativo && !p.bloqueado) opcoes.append({p.id, p.descricao, p.precoVenda});
        co_return opcoes;
    };
    const bool enviou = co_await adicionarItem(
        this, QStringLiteral("Adicionar Produto"), QStringLiteral("Produto *"),
        QStringLiteral("Buscar por descricao ou codigo..."), std::move(busca),
        QStringLiteral("Nenhum produto ativo cadastrado"), &_ordens, _ordemId, OsItemDraft::Tipo::Produto);
    if (!self || !enviou) co_return;
    co_await _carregarDetalhes();
}

// Reloads after the removal call returns, whatever its answer, and skips the reload only when the
// dialog was deleted meanwhile. The same holds for the product removal below.
QCoro::Task<> OsDetalheDialog::_removerItemServico(qint64 itemId) {
    QPointer<OsDetalheDialog> self(this);
    co_await _ordens.removerItemServico(_ordemId, itemId);
    if (!self) co_return;
    co_await _carregarDetalhes();
}

QCoro::Task<> OsDetalheDialog::_removerItemProduto(qint64 itemId) {
    QPointer<OsDetalheDialog> self(this);
    co_await _ordens.removerItemProduto(_ordemId, itemId);
    if (!self) co_return;
    co_await _carregarDetalhes();
}
