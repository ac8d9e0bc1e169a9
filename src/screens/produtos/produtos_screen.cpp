/*
 * Builds the product catalogue screen on top of ListScreen: a configuration with search, the "Novo
 * Produto" button, the summary cards and the data source, a category filter in the title row, the
 * print and batch buttons, and a page holding the card grid above a footer. _mostrar is the
 * refresh callback handed to montarLista; it syncs the category list, replaces the model's rows
 * only when the provider's list changed, and updates the footer. The grid's signals lead to the
 * form, the picture viewer and a per-card menu whose entries are custom widgets that start the
 * inactivation and deletion confirmations.
 */
#include "screens/produtos/produtos_screen.h"

#include "context/app_context.h"
#include "providers/produtos_provider.h"
#include "screens/produtos/impressao_lista.h"
#include "screens/produtos/produto_form_dialog.h"
#include "screens/produtos/produtos_lote.h"
#include "services/image_cache.h"
#include "theme/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icons.h"
#include "widgets/picture_viewer.h"
#include "widgets/spinner.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// An entry of a card's menu: an icon in its colour and the text (the deletion's in red as well). Clicked,
// or Enter while it has the keyboard, it runs its action and closes the menu.
class EntradaDoMenu : public QWidget {
public:
    EntradaDoMenu(QWidgetAction *acao, const QString &icone, const QColor &corDoIcone, const QString &texto,
                  std::optional<QColor> corDoTexto, QWidget *parent)
        : QWidget(parent)
        , _acao(acao) {
        setObjectName(QStringLiteral("entradaMenu"));
        // Without this attribute a plain QWidget subclass does not paint the background its style
        // sheet gives it.
        setAttribute(Qt::WA_StyledBackground);
        // Strong focus lets the keyboard reach the entry, so keyPressEvent below receives Enter
        // and Space.
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(texto);
        Style::set(this, Style::Surface::MenuEntry);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 7, 24, 7);
        layout->setSpacing(10);
        auto *icon = new QLabel(this);
        icon->setPixmap(Icons::pixmap(icone, corDoIcone, 18));
        layout->addWidget(icon);
        auto *label = new QLabel(texto, this);
        if (corDoTexto) ThemeKit::tint(label, *corDoTexto);
        layout->addWidget(label, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        // Fires only if the button is released inside the entry, so a press dragged off the entry
        // does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _acao->trigger();
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Space) {
            _acao->trigger();
            return;
        }
        // Other keys go to the default handling.
        QWidget::keyPressEvent(event);
    }

private:
    QWidgetAction *_acao;
};

// The action and its widget are both parented to the menu and are destroyed with it.
QWidgetAction *entrada(QMenu *menu, const QString &icone, const QColor &cor, const QString &texto,
                       std::optional<QColor> corDoTexto = std::nullopt) {
    auto *acao = new QWidgetAction(menu);
    // The action also carries the text, not only its widget.
    acao->setText(texto);
    acao->setDefaultWidget(new EntradaDoMenu(acao, icone, cor, texto, corDoTexto, menu));
    // Connected before the caller connects its own slot, so the menu's close runs first; the
    // callers' slots capture a copy of the product and do not rely on the menu.
    QObject::connect(acao, &QAction::triggered, menu, &QMenu::close);
    menu->addAction(acao);
    return acao;
}

} // namespace

ProdutosScreen::ProdutosScreen(AppContext &context, QWidget *parent)
    : ProdutosScreen(context, context.provider<ProdutosProvider>(), parent) {}

ProdutosScreen::ProdutosScreen(AppContext &context, ProdutosProvider &provider, QWidget *parent)
    : ListScreen(_configuracao(provider, this), parent)
    , _context(context)
    , _provider(provider)
    , _imagens(context.provider<ImageCache>())
    , _modelo(new ProdutosModel({{.header = QStringLiteral("Produto"),
                                  .text = [](const Produto &p) { return p.descricao; },
                                  .accessibleText = &produtos_grid::textoAcessivel}},
                                this)) {
    // Rows are keyed by the product id.
    _modelo->setRowKey(&Produto::id);
    // Every row gets the same description of the card's menu and keys.
    _modelo->setRowDescription([](int) { return produtos_grid::descricaoAcessivel(); });
    porNoTitulo(_buildCategoria());
    porAntesDosBotoes(new produtos_screen::ProdutosImpressao(
        _provider, _context.auth(), _context.printService(), [this] { return _categoriaSelecionada; }, this));
    porAntesDosBotoes(new produtos_screen::ProdutosLoteMenu(_provider, _context.auth(), this));
    // _mostrar is the callback that keeps the grid and footer in step with the provider.
    montarLista(_modelo, _buildGrade(), [this] { _mostrar(); });
}

ListScreen::Config ProdutosScreen::_configuracao(ProdutosProvider &provider, ProdutosScreen *tela) {
    // Builds a card counter for a test; the count runs over the products the provider holds at the
    // moment, while "Total Produtos" shows provider.total().
    const auto contar = [&provider](bool (*teste)(const Produto &)) {
        return [&provider, teste] { return contagem(provider.produtos(), teste); };
    };
    Config config{
        .nome = QStringLiteral("produtosScreen"),
        .titulo = QStringLiteral("Produtos"),
        .busca = {.dica = QStringLiteral("Buscar produto..."),
                  .definir =
                      [&provider](std::optional<QString> busca) { provider.setBusca(std::move(busca)); }},
        .novo = {QStringLiteral("Novo Produto"), [tela] { tela->_abrirFormulario(std::nullopt); }},
        .cartoes = {{QStringLiteral("Total Produtos"), QStringLiteral("inventory_2"), &AppTheme::accent,
                     [&provider] { return QString::number(provider.total()); }},
                    {QStringLiteral("Ativos"), QStringLiteral("check_circle"), &AppTheme::success,
                     contar([](const Produto &p) { return p.ativo; })},
                    {QStringLiteral("Estoque Baixo"), QStringLiteral("warning"), &AppTheme::danger,
                     contar([](const Produto &p) { return p.abaixoDoMinimo(); })}},
        .fonte = fonteDe(provider, [&provider] { provider.carregarProdutos(); }),
        .tituloErro = QStringLiteral("Erro ao carregar produtos"),
        .iconeVazio = QStringLiteral("inventory_2"),
        .textoVazio = QStringLiteral("Nenhum produto encontrado"),
        .botoesAbaixoSeEstreito = true};
    // Page 1 under the filters the provider still holds, and the categories; neither is waited for.
    config.fonte.primeiraCarga = [&provider] {
        provider.carregarProdutos();
        provider.carregarCategorias();
    };
    return config;
}

QComboBox *ProdutosScreen::_buildCategoria() {
    _categoria = new QComboBox(this);
    _categoria->setObjectName(QStringLiteral("categoriaFiltro"));
    _categoria->setPlaceholderText(QStringLiteral("Categoria"));
    _categoria->setAccessibleName(QStringLiteral("Categoria"));
    _categoria->setMinimumWidth(160);
    // A long category name is cut in the box (whole in the list it opens) rather than pushing the title row
    // past the window's edge.
    _categoria->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _categoria->setMinimumContentsLength(18);
    // activated fires only on a user's choice, so the programmatic index changes in
    // _atualizarCategorias start no reload. Item 0, "Todas", has no data, so choosing it gives
    // none and clears the filter.
    connect(_categoria, &QComboBox::activated, this, [this](int i) {
        const QVariant id = _categoria->itemData(i);
        _onCategoriaChanged(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    });
    return _categoria;
}

QWidget *ProdutosScreen::_buildGrade() {
    auto *pagina = new QWidget(this);
    auto *v = new QVBoxLayout(pagina);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    _grade = new ProdutosGrid(*_modelo, _imagens, pagina);
    v->addWidget(_grade, 1);
    // The next page, when the grid is scrolled within 300 pixels of its end.
    connect(_grade, &ProdutosGrid::pertoDoFim, this, [this] { _provider.carregarMais(); });
    connect(_grade, &ProdutosGrid::editar, this, [this](int row) { _abrirFormulario(_modelo->record(row)); });
    connect(_grade, &ProdutosGrid::ampliar, this, [this](int row) {
        // Only a product with an image path opens the viewer.
        if (const auto &path = _modelo->record(row).imagemPath) _mostrarImagemAmpliada(*path);
    });
    connect(_grade, &ProdutosGrid::menu, this, &ProdutosScreen::_mostrarMenu);

    auto *rodape = new QHBoxLayout;
    rodape->setSpacing(12);
    rodape->addStretch(1);
    _carregandoMais = new Spinner(20, pagina);
    _carregandoMais->setColor(AppTheme::accent());
    _exibindo = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Muted, pagina);
    _exibindo->setObjectName(QStringLiteral("produtosExibindo"));
    _carregarMais = ThemeKit::actionButton(QStringLiteral("expand_more"), QStringLiteral("Carregar mais"),
                                           Style::Variant::Text, pagina);
    connect(_carregarMais, &QPushButton::clicked, this, [this] { _provider.carregarMais(); });
    rodape->addWidget(_carregandoMais);
    rodape->addWidget(_exibindo);
    rodape->addWidget(_carregarMais);
    rodape->addStretch(1);
    v->addLayout(rodape);
    return pagina;
}

void ProdutosScreen::_atualizarCategorias() {
    const QList<Categoria> &categorias = _provider.categorias();
    // The combo already matches when it has one item more than the categories ("Todas") and each
    // following item has the same id and name; with 3 categories that means 4 items.
    bool iguais = _categoria->count() == categorias.size() + 1;
    for (int i = 0; iguais && i < categorias.size(); ++i)
        iguais = _categoria->itemData(i + 1).toLongLong() == categorias[i].id &&
                 _categoria->itemText(i + 1) == categorias[i].nome;
    // Rebuilt only on a difference, so an unchanged list keeps the open combo as it is; the
    // blocker keeps the clear and refill from emitting signals.
    if (!iguais) {
        const QSignalBlocker bloqueio(_categoria);
        _categoria->clear();
        _categoria->addItem(QStringLiteral("Todas"));
        for (const Categoria &c : categorias)
            _categoria->addItem(c.nome, c.id);
    }
    // No category chosen shows the hint "Categoria".
    const QSignalBlocker bloqueio(_categoria);
    // findData gives -1 for an id no longer listed, and no selection (or "Todas") also gives -1,
    // so the hint "Categoria" shows instead of "Todas".
    _categoria->setCurrentIndex(_categoriaSelecionada ? _categoria->findData(*_categoriaSelecionada) : -1);
}

void ProdutosScreen::_mostrar() {
    const QList<Produto> &produtos = _provider.produtos();
    _atualizarCategorias();
    // A notification that changed only the flags (a next page starting to load) leaves the rows alone.
    if (produtos.size() != _modelo->rowCount() || produtos.constData() != _modelo->rows().constData())
        _modelo->setRows(produtos);
    const bool maisCarregando = _provider.isLoadingMore();
    // The spinner and the count swap places while a next page loads.
    _carregandoMais->setVisible(maisCarregando);
    _exibindo->setVisible(!maisCarregando);
    // With 20 loaded of 57 this reads "Exibindo 20 de 57", and "Carregar mais" stays visible until
    // all 57 are loaded.
    _exibindo->setText(QStringLiteral("Exibindo %1 de %2").arg(produtos.size()).arg(_provider.total()));
    _carregarMais->setVisible(!maisCarregando && produtos.size() < _provider.total());
}

void ProdutosScreen::_onCategoriaChanged(std::optional<qint64> categoriaId) {
    // The choice is kept here too, for setting the combo back after each refresh and for the print
    // button's getter.
    _categoriaSelecionada = categoriaId;
    _provider.setCategoriaId(categoriaId);
    _provider.carregarProdutos();
}

QCoro::Task<> ProdutosScreen::_abrirFormulario(std::optional<Produto> produto) {
    // No product opens the form for a new one.
    co_await abrirERecarregar(new ProdutoFormDialog(_context, std::move(produto), this));
}

void ProdutosScreen::_mostrarImagemAmpliada(const QString &path) {
    ImageCache *imagens = &_imagens;
    // The same address the card delegate uses for the picture.
    const QString url = ProdutoCardDelegate::enderecoDaImagem(path);
    // The viewer receives a loader that asks the cache for the picture through the captured
    // pointer and address.
    PictureViewer::mostrar(this, [imagens, url] { return imagens->imagem(url); });
}

void ProdutosScreen::_mostrarMenu(int row, const QPoint &globalPos) {
    // Rows come from the grid's signal and are checked against the model's current size before
    // use.
    if (row < 0 || row >= _modelo->rowCount()) return;
    // Copied, so the entries' slots keep the product even if the model's rows change while the
    // menu is open.
    const Produto produto = _modelo->record(row);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("acoesProduto"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(entrada(menu, QStringLiteral("edit"), AppTheme::accent(), QStringLiteral("Editar")),
            &QAction::triggered, this, [this, produto] { _abrirFormulario(produto); });
    connect(entrada(menu, QStringLiteral("block"), AppTheme::warning(), QStringLiteral("Inativar")),
            &QAction::triggered, this, [this, produto] { _confirmarInativacao(produto); });
    connect(entrada(menu, QStringLiteral("delete"), AppTheme::danger(), QStringLiteral("Excluir"),
                    AppTheme::danger()),
            &QAction::triggered, this, [this, produto] { _confirmarExclusao(produto); });
    menu->popup(globalPos);
}

QCoro::Task<> ProdutosScreen::_confirmarInativacao(Produto produto) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Inativar Produto"),
        QStringLiteral("Deseja inativar \"%1\"? Ele some das telas, mas o historico e preservado.")
            .arg(produto.descricao),
        QStringLiteral("Inativar"), ConfirmDialog::Tom::Aviso};
    // The request captures the provider and the id, not the screen.
    ProdutosProvider *provider = &_provider;
    co_await inativar(
        this, std::move(pergunta), [provider, id = produto.id] { return provider->inativarProduto(id); },
        QStringLiteral("Produto inativado"));
}

QCoro::Task<> ProdutosScreen::_confirmarExclusao(Produto produto) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Excluir Produto"),
        QStringLiteral("Deseja excluir \"%1\"?\n\nSe o produto ja tiver vendas ou movimentacoes, ele sera "
                       "apenas inativado, para preservar o historico.")
            .arg(produto.descricao),
        QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo};
    ProdutosProvider *provider = &_provider;
    // Gives the deletion's confirmation a check through exclusaoIncerta for the product's id, used
    // when the deletion gets no answer.
    ConfirmDialog::SemResposta semResposta =
        ConfirmDialog::semResposta(QStringLiteral("a exclusao do produto"), true,
                                   [provider, id = produto.id] { return provider->exclusaoIncerta(id); });
    // Two success texts: "Produto removido", or "Produto inativado" when the product was only
    // inactivated, as the question warns.
    co_await excluir(
        this, std::move(pergunta), [provider, id = produto.id] { return provider->excluirProduto(id); },
        QStringLiteral("Produto removido"), QStringLiteral("Produto inativado"), std::move(semResposta));
}
