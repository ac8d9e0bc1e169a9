/*
 * Builds a back-office list screen from a Config and keeps it in step with one provider. The
 * constructor lays out the title row (inside a band or within the content margin), the stat cards,
 * the search or chip row, and then either one ListBody or a tab widget with one body per tab. It
 * connects the provider's notification to atualizar. A subclass then hands over its list through
 * montarTabela, montarLista or montarListaNaAba; each of these refreshes at once and starts the
 * first load on a zero timer. The static executar, inativar and excluir run a confirmed write
 * through ConfirmDialog and show a SnackBar, but only if the screen still exists once the await
 * ends.
 */
#include "widgets/list_screen.h"

#include "helpers/failure_text.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/chip_delegate.h"
#include "widgets/field_actions.h"
#include "widgets/filter_chip.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/request_dialog.h"
#include "widgets/search_row.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The outer margin of the screen; _quebrarTitulo also uses it as the least gap between the two
// halves of the title.
constexpr int kMargem = 24;
constexpr int kEntreLinhas = 20;
constexpr int kLarguraDaBusca = 280;
// The narrowest a title row's search box gets on a narrow window.
constexpr int kBuscaEstreita = 140;

// A page of the body that is one centred line (the bare failure, nothing found).
QLabel *linhaCentrada(const QString &texto, Style::Tone tom, QWidget *parent) {
    QLabel *l = ThemeKit::label(texto, Style::TextStyle::BodyLarge, tom, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

} // namespace

ListScreen::ListScreen(Config config, QWidget *parent)
    : QWidget(parent)
    , _config(std::move(config)) {
    setObjectName(_config.nome);
    auto *tela = new QVBoxLayout(this);
    tela->setContentsMargins(0, 0, 0, 0);
    tela->setSpacing(0);

    // A band runs across the screen with its rule; the rest keeps the margin.
    if (_config.faixa) {
        auto *faixa = new QFrame(this);
        Style::set(faixa, Style::Surface::RuleBelow);
        auto *linha = new QVBoxLayout(faixa);
        linha->setContentsMargins(kMargem, kMargem, kMargem, kEntreLinhas);
        linha->addWidget(_linhaDoTitulo(faixa));
        tela->addWidget(faixa);
    }
    auto *conteudo = _conteudo = new QVBoxLayout;
    // Under a band the top margin is kEntreLinhas (20), because the band already carries kMargem
    // (24) above the title; without a band the top margin is 24.
    conteudo->setContentsMargins(kMargem, _config.faixa ? kEntreLinhas : kMargem, kMargem, kMargem);
    conteudo->setSpacing(kEntreLinhas);
    tela->addLayout(conteudo, 1);
    if (!_config.faixa) conteudo->addWidget(_linhaDoTitulo(this));
    if (!_config.cartoes.isEmpty()) conteudo->addWidget(_linhaDeCartoes());
    // A search box on its own row builds the chips into that row, so the else branch keeps the
    // chips from being built twice; each call to _criarChips makes a new FilterChipGroup.
    if (_config.busca.linhaPropria)
        conteudo->addWidget(_linhaDeBusca());
    else if (!_config.chips.lista.isEmpty())
        conteudo->addWidget(_linhaDeChips());
    // On a screen of tabs _corpo stays null; area() and atualizar use that null to tell the two
    // kinds of screen apart.
    if (_config.abas.isEmpty()) {
        _montarCorpo();
        conteudo->addWidget(_corpo, 1);
    } else {
        conteudo->addWidget(_abasComCorpos(), 1);
    }
    // ligar receives this as the context of the connection, so each provider notification re-reads
    // the whole screen.
    _config.fonte.ligar(this, [this] { atualizar(); });
}

QWidget *ListScreen::_linhaDoTitulo(QWidget *parent) {
    auto *linha = new QWidget(parent);
    // A QBoxLayout rather than a QHBoxLayout, so that _quebrarTitulo can switch its direction
    // between side by side and stacked.
    _titulo = new QBoxLayout(QBoxLayout::LeftToRight, linha);
    _titulo->setContentsMargins(0, 0, 0, 0);
    _titulo->setSpacing(16);
    _esquerda = new QWidget(linha);
    auto *barra = _esquerda;
    auto *row = new QHBoxLayout(barra);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    QLabel *titulo = ThemeKit::label(_config.titulo, Style::TextStyle::HeadlineSmall, barra);
    if (_config.icone.isEmpty() && _config.subtitulo.isEmpty()) {
        row->addWidget(titulo);
    } else {
        // The icon stands closer to the title it leads, the subtitle just under the title.
        auto *cabecalho = new QHBoxLayout;
        cabecalho->setSpacing(12);
        if (!_config.icone.isEmpty())
            cabecalho->addWidget(new IconLabel(_config.icone, 32, &AppTheme::accent, barra));
        auto *titulos = new QVBoxLayout;
        titulos->setSpacing(2);
        titulos->addWidget(titulo);
        if (!_config.subtitulo.isEmpty())
            titulos->addWidget(ThemeKit::label(_config.subtitulo, Style::TextStyle::BodyMedium,
                                               Style::Tone::Secondary, barra));
        cabecalho->addLayout(titulos);
        row->addLayout(cabecalho);
    }
    if (!_config.busca.dica.isEmpty() && !_config.busca.linhaPropria) {
        QLineEdit *busca = _campoBusca(barra);
        // Its width while the row has room; on a narrow window it gives way before it is clipped.
        busca->setMaximumWidth(_config.busca.largura > 0 ? _config.busca.largura : kLarguraDaBusca);
        busca->setMinimumWidth(std::min(busca->maximumWidth(), kBuscaEstreita));
        busca->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The stretch of 1000 against the trailing stretch of 1 lets the box take almost all spare
        // room, up to its maximum width.
        row->addWidget(busca, 1000);
    }
    // This stretch must stay the last item: porNoTitulo inserts at count() - 1, which keeps added
    // widgets to the left of it.
    row->addStretch(1);
    _titulo->addWidget(_esquerda, 1);
    _direita = new QWidget(linha);
    barra = _direita;
    auto *botoes = new QHBoxLayout(barra);
    botoes->setContentsMargins(0, 0, 0, 0);
    botoes->setSpacing(12);
    _botoes = botoes;
    // On a line of their own, the buttons keep to the right.
    if (_config.botoesAbaixoSeEstreito) {
        botoes->addStretch(1);
        // _antesDosBotoes is the index where porAntesDosBotoes inserts next; the leading stretch
        // at index 0 pushes that index to 1, so added widgets land after the stretch.
        _antesDosBotoes = 1;
    }
    // A copy, so adding the "new" button leaves _config.botoes unchanged.
    QList<Botao> todos = _config.botoes;
    if (!_config.novo.texto.isEmpty())
        todos.append(
            {.icone = QStringLiteral("add"), .texto = _config.novo.texto, .acao = _config.novo.acao});
    // Text buttons move ahead of icon-only ones and each group keeps its order; for example [icon
    // A, text B, new] becomes [B, new, A].
    std::stable_partition(todos.begin(), todos.end(), [](const Botao &b) { return !b.soIcone; });
    for (const Botao &b : todos) {
        QAbstractButton *botao =
            b.soIcone ? static_cast<QAbstractButton *>(ThemeKit::iconButton(b.icone, b.texto, barra))
                      : ThemeKit::actionButton(b.icone, b.texto, b.variante, barra);
        // The action is captured by value, so each button owns its own callback independent of the
        // copied list.
        connect(botao, &QAbstractButton::clicked, this, [acao = b.acao] { acao(); });
        botoes->addWidget(botao);
    }
    _titulo->addWidget(_direita);
    return linha;
}

void ListScreen::porNoTitulo(QWidget *widget) {
    // The layout is the QHBoxLayout set on _esquerda in _linhaDoTitulo; the constructor always
    // builds it, so this is valid on any screen.
    auto *row = static_cast<QHBoxLayout *>(_esquerda->layout());
    // Before the stretch that keeps the row to the left.
    row->insertWidget(row->count() - 1, widget);
}

void ListScreen::porAntesDosBotoes(QWidget *widget) {
    // Post-increment keeps successive widgets in call order, and all of them stay before the
    // buttons.
    _botoes->insertWidget(_antesDosBotoes++, widget);
}

void ListScreen::_quebrarTitulo() {
    if (!_config.botoesAbaixoSeEstreito) return;
    // Both halves whole, with a margin's room between them.
    const int precisa = _esquerda->sizeHint().width() + _direita->sizeHint().width() + kMargem;
    const int tem = width() - 2 * kMargem;
    _titulo->setDirection(tem >= precisa ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QLineEdit *ListScreen::_campoBusca(QWidget *parent) {
    const Busca &config = _config.busca;
    _busca = new QLineEdit(parent);
    _busca->setObjectName(QStringLiteral("busca"));
    _busca->setPlaceholderText(config.dica);
    QString nome = config.dica;
    // nome is a copy because QString::remove changes the string in place; a hint of "Buscar
    // cliente..." gives the name "Buscar cliente".
    _busca->setAccessibleName(config.nome.isEmpty() ? nome.remove(QStringLiteral("...")) : config.nome);
    FieldActions::add(_busca, Icons::icon(QStringLiteral("search"), AppTheme::textSecondary(), 18),
                      QLineEdit::LeadingPosition, QStringLiteral("Buscar"));
    FieldActions::enableClearButton(_busca);
    // In per-keystroke mode every change searches. Otherwise Enter searches, and an emptied box
    // searches at once, including when the clear button empties it.
    if (config.aCadaTecla) {
        connect(_busca, &QLineEdit::textChanged, this, &ListScreen::_buscar);
    } else {
        connect(_busca, &QLineEdit::returnPressed, this, [this] { _buscar(_busca->text()); });
        connect(_busca, &QLineEdit::textChanged, this, [this](const QString &texto) {
            if (texto.isEmpty()) _buscar(texto);
        });
    }
    return _busca;
}

void ListScreen::_buscar(const QString &texto) {
    // As typed, not trimmed; an empty box drops the search.
    if (_config.busca.definir)
        _config.busca.definir(texto.isEmpty() ? std::nullopt : std::optional<QString>(texto));
    // The load runs even when definir is unset, for loads that read the box themselves.
    _config.fonte.carregar();
}

void ListScreen::limparBusca() {
    if (!_busca) return;
    // Blocking signals stops textChanged from reaching _buscar, so clearing starts no load; the
    // blocker restores the signals when it goes out of scope.
    const QSignalBlocker calado(_busca);
    _busca->clear();
}

QWidget *ListScreen::_linhaDeCartoes() {
    // _cartoes[i] pairs with _config.cartoes[i] by position, and atualizar relies on that pairing.
    for (const Cartao &c : _config.cartoes)
        _cartoes.append(new StatCard(c.rotulo, c.icone, c.cor));
    return StatCard::linha(this, _cartoes);
}

void ListScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    _quebrarTitulo();
}

QWidget *ListScreen::_linhaDeBusca() {
    QLineEdit *busca = _campoBusca(this);
    busca->setFixedHeight(40);
    // Without chips, the box alone is the whole row.
    if (_config.chips.lista.isEmpty()) return busca;
    auto *chips = new QWidget(this);
    auto *fila = new QHBoxLayout(chips);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    _criarChips(fila, chips);
    return new SearchRow(busca, chips, _config.busca.largura > 0 ? _config.busca.largura : kLarguraDaBusca,
                         this);
}

QWidget *ListScreen::_linhaDeChips() {
    auto *linha = new QWidget(this);
    // On a narrow window the chips wrap onto a second line rather than widen the screen.
    auto *row = new FlowLayout(linha, 8);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel *rotulo =
        ThemeKit::label(_config.chips.rotulo, Style::TextStyle::BodyMedium, Style::Tone::Secondary, linha);
    rotulo->setMinimumHeight(32);
    row->addWidget(rotulo);
    _criarChips(row, linha);
    return linha;
}

void ListScreen::_criarChips(QLayout *linha, QWidget *dono) {
    // The group is created here and nowhere else, so _chips stays null on a screen without chips
    // and atualizar skips it.
    _chips = new FilterChipGroup(this);
    for (const Chip &c : _config.chips.lista)
        _chips->addChip(c.rotulo, c.valor, linha, dono, c.cor);
    connect(_chips, &FilterChipGroup::chosen, this, [this](const QString &valor) {
        _config.chips.escolher(valor);
        // The selection is re-read from the provider after the choice, so the chip shown selected
        // follows what escolher actually kept. With chipsDe, a position that is out of range or
        // not a number is ignored and the previous chip comes back.
        _chips->select(_config.chips.atual());
    });
}

void ListScreen::_montarCorpo() {
    _corpo = new ListBody(this);
    // Without a title, one label is both the widget of the failure page and the target of its
    // text, which is shown after the "Erro: " prefix.
    if (_config.tituloErro.isEmpty()) {
        QLabel *erro = linhaCentrada(QString(), Style::Tone::Danger, _corpo);
        erro->setObjectName(QStringLiteral("erroTexto"));
        _corpo->setErro(erro, erro, QStringLiteral("Erro: "));
    } else {
        // The list only: its start clears the error text, whichever load set it.
        _corpo->setErro(_config.tituloErro, [carregar = _config.fonte.carregar] { carregar(); });
    }
    if (_config.iconeVazio.isEmpty())
        _corpo->setVazia(linhaCentrada(_config.textoVazio, Style::Tone::Muted, _corpo));
    else
        _corpo->setVazia(_config.iconeVazio, &AppTheme::textMuted, _config.textoVazio);
}

QWidget *ListScreen::_abasComCorpos() {
    _abas = new QTabWidget(this);
    _abas->setDocumentMode(true);
    _abas->setAccessibleName(QStringLiteral("Abas de %1").arg(_config.titulo.toLower()));
    // Each entry in _listasDasAbas has the same index as its tab, which corpoDaAba,
    // montarListaNaAba and area depend on.
    for (const Aba &aba : _config.abas) {
        auto *pagina = new QWidget(_abas);
        auto *coluna = new QVBoxLayout(pagina);
        coluna->setContentsMargins(0, 0, 0, 0);
        coluna->setSpacing(8);
        auto *corpo = new ListBody(pagina);
        // Only the tab on screen offers it: the list it loads is that tab's.
        corpo->setErro(_config.tituloErro, [carregar = _config.fonte.carregar] { carregar(); });
        corpo->setVazia(aba.iconeVazio, aba.corVazio ? aba.corVazio : &AppTheme::textMuted, aba.textoVazio);
        coluna->addWidget(corpo, 1);
        _listasDasAbas.append({.corpo = corpo});
        _abas->addTab(pagina, aba.rotulo);
    }
    // Switching tabs reloads, because carregar loads the list of the tab now on screen.
    connect(_abas, &QTabWidget::currentChanged, this, [this] { _config.fonte.carregar(); });
    return _abas;
}

void ListScreen::porAcimaDaAba(int aba, QWidget *widget) {
    // Valid only on a screen of tabs with an existing index. The 8-pixel top margin separates the
    // inserted widget from the tab bar.
    auto *coluna = static_cast<QVBoxLayout *>(_abas->widget(aba)->layout());
    coluna->setContentsMargins(0, 8, 0, 0);
    coluna->insertWidget(0, widget);
}

ListBody *ListScreen::corpoDaAba(int aba) const {
    // QList::value returns a default ListaDaAba for an index out of range, so the result is then
    // nullptr.
    return _listasDasAbas.value(aba).corpo;
}

void ListScreen::montarListaNaAba(int aba, QWidget *lista, std::function<void()> mostrar,
                                  std::function<bool()> vazia) {
    ListaDaAba &l = _listasDasAbas[aba];
    // A screen reader calls the tab's list by the tab's title, as the screen shows it.
    if (qobject_cast<QAbstractItemView *>(lista) && lista->accessibleName().isEmpty())
        lista->setAccessibleName(_abas->tabText(aba));
    l.corpo->setLista(lista);
    l.mostrar = std::move(mostrar);
    l.vazia = std::move(vazia);
    // The first load waits until every tab has its mostrar, which stops a partly built screen from
    // loading.
    for (const ListaDaAba &outra : _listasDasAbas)
        if (!outra.mostrar) return;
    _mostrarPrimeiraVez();
}

void ListScreen::montarLista(QAbstractItemModel *modelo, QWidget *lista, std::function<void()> mostrar) {
    // Setting _modelo is what makes atualizar drive the single body.
    _modelo = modelo;
    if (qobject_cast<QAbstractItemView *>(lista) && lista->accessibleName().isEmpty())
        lista->setAccessibleName(_config.titulo);
    _corpo->setLista(lista);
    _mostrarLinhas = std::move(mostrar);
    _mostrarPrimeiraVez();
}

IconActionsDelegate *ListScreen::_criarTabela(QAbstractItemModel *modelo, const Aparencia &aparencia,
                                              QList<IconActionsDelegate::Acao> acoes) {
    _modelo = modelo;
    QFrame *cartao = nullptr;
    if (aparencia.emCartao) {
        cartao = new QFrame(_corpo);
        Style::setCard(cartao);
        (new QVBoxLayout(cartao))->setContentsMargins(1, 1, 1, 1);
    }
    // The table goes inside the card when one is used, and directly under the body otherwise.
    _tabela = new QTableView(cartao ? static_cast<QWidget *>(cartao) : _corpo);
    _tabela->setAccessibleName(_config.titulo);
    _tabela->setObjectName(aparencia.nome);
    // The card draws the outline.
    if (aparencia.emCartao) Style::set(_tabela, Style::Surface::Bare);
    _tabela->setModel(modelo);
    // colunaSelo defaults to -1, and the >= 0 test skips it along with any negative entry among
    // the extra columns.
    for (const int coluna : QList<int>{aparencia.colunaSelo} + aparencia.outrasColunasSelo)
        if (coluna >= 0) _tabela->setItemDelegateForColumn(coluna, new ChipDelegate(_tabela));
    _acoes = new IconActionsDelegate(std::move(acoes), _tabela);
    _acoes->setArranjo(aparencia.arranjo);
    // montarTabela appends the actions column last, so columnCount() - 1 is that column.
    _tabela->setItemDelegateForColumn(modelo->columnCount() - 1, _acoes);
    if (aparencia.celulasDoEstilo) {
        ListTable::prepareRows(_tabela, aparencia.alturaLinha);
        _tabela->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        ListTable::prepare(_tabela, aparencia.alturaLinha);
    }
    _tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (aparencia.barraHorizontal) _tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (cartao) cartao->layout()->addWidget(_tabela);
    // The body shows the card as its list when there is one, so the outline frames the table.
    _corpo->setLista(cartao ? static_cast<QWidget *>(cartao) : _tabela);
    return _acoes;
}

void ListScreen::_mostrarPrimeiraVez() {
    // The refresh runs first, so the body reflects the provider's current state before any load
    // starts.
    atualizar();
    // Under the search and filters the provider still holds, once the screen shows.
    QTimer::singleShot(0, this, [this] {
        if (_config.fonte.primeiraCarga)
            _config.fonte.primeiraCarga();
        else
            _config.fonte.carregar();
    });
}

// Rows are read first, then cards and chips, then each body. A tab's emptiness comes from its
// vazia; the single body's comes from rowCount() == 0, and only once a model exists.
void ListScreen::atualizar() {
    if (_mostrarLinhas) _mostrarLinhas();
    for (qsizetype i = 0; i < _cartoes.size(); ++i) {
        const Cartao &c = _config.cartoes[i];
        _cartoes[i]->setValor(c.valor());
        if (c.subtitulo) _cartoes[i]->setSubtitulo(c.subtitulo());
    }
    if (_chips) _chips->select(_config.chips.atual());
    for (const ListaDaAba &l : _listasDasAbas) {
        // Tabs that have no list yet are skipped; their mostrar is empty.
        if (!l.mostrar) continue;
        l.mostrar();
        l.corpo->mostrar(_config.fonte.carregando(), _config.fonte.erro(), l.vazia());
    }
    if (!_modelo) return;
    _corpo->mostrar(_config.fonte.carregando(), _config.fonte.erro(), _modelo->rowCount() == 0);
}

void ListScreen::adicionarLinha(QWidget *linha) {
    // Inserts the row directly above the single body.
    _conteudo->insertWidget(_conteudo->indexOf(_corpo), linha);
}

ListScreen::Area ListScreen::area() const {
    // On a screen of tabs the area is that of the tab on screen.
    if (!_corpo) return Area(corpoDaAba(_abas->currentIndex())->pagina());
    return Area(_corpo->pagina());
}

void ListScreen::_recarregarAposEscrita() {
    // The provider's own reload after a write is preferred; carregar, which reloads only the list,
    // is the fallback.
    if (_config.fonte.recarregar)
        _config.fonte.recarregar();
    else
        _config.fonte.carregar();
}

QCoro::Task<int> ListScreen::abrir(QDialog *dialog) {
    // Only a RequestDialog gets the reload-on-unconfirmed connection; any other dialog is simply
    // run.
    if (auto *pedido = qobject_cast<RequestDialog *>(dialog))
        connect(pedido, &RequestDialog::closedUnconfirmed, this, &ListScreen::_recarregarAposEscrita);
    co_return co_await runDialog(dialog);
}

void ListScreen::recarregarSemConfirmar(QWidget *tela, ConfirmDialog::SemResposta &semResposta) {
    auto *lista = qobject_cast<ListScreen *>(tela);
    // Nothing is changed when tela is not a ListScreen, or when the caller has already set its own
    // handler.
    if (!lista || semResposta.fechadaSemConfirmar) return;
    // The QPointer makes the handler do nothing if the screen is destroyed before the question
    // closes.
    semResposta.fechadaSemConfirmar = [lista = QPointer<ListScreen>(lista)] {
        if (lista) lista->_recarregarAposEscrita();
    };
}

QCoro::Task<> ListScreen::abrirERecarregar(QDialog *dialog) {
    QPointer<ListScreen> self(this);
    const int resposta = co_await abrir(dialog);
    // The screen may be deleted while the dialog is open, so the QPointer is checked before
    // _config is touched.
    if (!self || resposta != QDialog::Accepted) co_return;
    // What the dialog wrote has reloaded the list already; the screen asks once more, as it always has.
    _config.fonte.carregar();
}

namespace {

// The question and its operation, kept open over a lost answer when the write says how it is named.
template <typename Operacao>
QCoro::Task<ConfirmDialog::RespostaDe<Operacao>>
confirmarSabendoSemResposta(QWidget *tela, ConfirmDialog::Pergunta pergunta, Operacao operacao,
                            std::optional<ConfirmDialog::SemResposta> semResposta) {
    // With semResposta, the list screen's reload is installed first and then handed over together
    // with the question.
    if (semResposta) {
        ListScreen::recarregarSemConfirmar(tela, *semResposta);
        co_return co_await ConfirmDialog::confirmarEExecutar(tela, std::move(pergunta), std::move(operacao),
                                                             std::move(*semResposta));
    }
    co_return co_await ConfirmDialog::confirmarEExecutar(tela, std::move(pergunta), std::move(operacao));
}

} // namespace

QCoro::Task<> ListScreen::executar(QWidget *tela, ConfirmDialog::Pergunta pergunta,
                                   std::function<QCoro::Task<>()> operacao, Avisos avisos) {
    QPointer<QWidget> self(tela);
    bool feito = false;
    std::optional<QString> falha;
    try {
        feito = co_await confirmarSabendoSemResposta(tela, std::move(pergunta), std::move(operacao),
                                                     std::move(avisos.semResposta));
    } catch (const std::exception &e) {
        falha = failureText(e);
    }
    // A tela destroyed during the await gets no snack bar.
    if (!self) co_return;
    if (falha)
        SnackBar::show(tela, avisos.prefixoFalha + *falha, avisos.tipoFalha);
    else if (feito && !avisos.feito.isEmpty())
        SnackBar::show(tela, avisos.feito, avisos.tipoFeito);
}

QCoro::Task<> ListScreen::executar(QWidget *tela, ConfirmDialog::Pergunta pergunta,
                                   std::function<QCoro::Task<bool>()> operacao, QString feito, QString falhou,
                                   std::optional<ConfirmDialog::SemResposta> semResposta) {
    QPointer<QWidget> self(tela);
    const std::optional<bool> ok = co_await confirmarSabendoSemResposta(
        tela, std::move(pergunta), std::move(operacao), std::move(semResposta));
    // nullopt means the question was declined; true and false choose between the green and red
    // notices.
    if (!self || !ok) co_return;
    if (*ok)
        SnackBar::show(tela, feito, SnackBar::Kind::Success);
    else
        SnackBar::show(tela, falhou, SnackBar::Kind::Failure);
}

QCoro::Task<> ListScreen::inativar(QWidget *tela, ConfirmDialog::Pergunta pergunta,
                                   std::function<QCoro::Task<>()> operacao, QString feito) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    Avisos avisos{.feito = std::move(feito),
                  .tipoFeito = SnackBar::Kind::Success,
                  .prefixoFalha = QStringLiteral("Erro ao inativar: "),
                  .tipoFalha = SnackBar::Kind::Failure};
    // The braced Avisos is built beforehand as a named variable, then moved into executar.
    co_await executar(tela, std::move(pergunta), std::move(operacao), std::move(avisos));
}

QCoro::Task<> ListScreen::excluir(QWidget *tela, ConfirmDialog::Pergunta pergunta,
                                  std::function<QCoro::Task<Exclusao>()> operacao, QString semMensagem,
                                  QString inativado, std::optional<ConfirmDialog::SemResposta> semResposta) {
    QPointer<QWidget> self(tela);
    std::optional<Exclusao> resposta;
    std::optional<QString> falha;
    try {
        resposta = co_await confirmarSabendoSemResposta(tela, std::move(pergunta), std::move(operacao),
                                                        std::move(semResposta));
    } catch (const std::exception &e) {
        falha = failureText(e);
    }
    if (!self) co_return;
    // A failure ends the routine after its notice, so no success notice follows.
    if (falha) {
        SnackBar::show(tela, QStringLiteral("Erro ao excluir: ") + *falha, SnackBar::Kind::Failure);
        co_return;
    }
    // nullopt after no exception means the user declined.
    if (!resposta) co_return;
    // A record that was only deactivated is reported as a warning; a full deletion is reported as
    // a success.
    SnackBar::show(tela, resposta->texto(semMensagem, inativado),
                   resposta->inativado ? SnackBar::Kind::Warning : SnackBar::Kind::Success);
}
