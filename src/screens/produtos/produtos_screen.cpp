#include "screens/produtos/produtos_screen.h"

#include "context/app_context.h"
#include "providers/fornecedores_provider.h"
#include "providers/produtos_provider.h"
#include "screens/produtos/impressao_lista.h"
#include "screens/produtos/produto_form_dialog.h"
#include "screens/produtos/produtos_lote.h"
#include "services/api_exception.h"
#include "services/image_cache.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/confirm_dialog.h"
#include "widgets/field_actions.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/list_screen.h"
#include "widgets/picture_viewer.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/stat_card.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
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
        setAttribute(Qt::WA_StyledBackground);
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
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _acao->trigger();
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Space) {
            _acao->trigger();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    QWidgetAction *_acao;
};

QWidgetAction *entrada(QMenu *menu, const QString &icone, const QColor &cor, const QString &texto,
                       std::optional<QColor> corDoTexto = std::nullopt) {
    auto *acao = new QWidgetAction(menu);
    acao->setText(texto);
    acao->setDefaultWidget(new EntradaDoMenu(acao, icone, cor, texto, corDoTexto, menu));
    QObject::connect(acao, &QAction::triggered, menu, &QMenu::close);
    menu->addAction(acao);
    return acao;
}

} // namespace

ProdutosScreen::ProdutosScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _context(context)
    , _provider(context.provider<ProdutosProvider>())
    , _fornecedores(context.provider<FornecedoresProvider>())
    , _imagens(context.provider<ImageCache>())
    , _modelo(new ProdutosModel({{.header = QStringLiteral("Produto"),
                                  .text = [](const Produto &p) { return p.descricao; },
                                  .accessibleText = &produtos_grid::textoAcessivel}},
                                this)) {
    setObjectName(QStringLiteral("produtosScreen"));
    _modelo->setRowKey(&Produto::id);
    _modelo->setRowDescription([](int) { return produtos_grid::descricaoAcessivel(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(16);
    _barra = new QBoxLayout(QBoxLayout::LeftToRight);
    _buildTopBar(_barra);
    layout->addLayout(_barra);
    auto *cartoes = new QHBoxLayout;
    _buildStatCards(cartoes);
    layout->addLayout(cartoes);
    layout->addWidget(_buildBody(), 1);

    connect(&_provider, &ProdutosProvider::changed, this, &ProdutosScreen::_atualizar);
    _atualizar();
    // Page 1 under the filters the provider still holds, and the categories; neither is waited for.
    _provider.carregarProdutos();
    _provider.carregarCategorias();
}

void ProdutosScreen::_buildTopBar(QBoxLayout *barra) {
    barra->setSpacing(12);
    _filtros = new QWidget(this);
    auto *filtros = new QHBoxLayout(_filtros);
    filtros->setContentsMargins(0, 0, 0, 0);
    filtros->setSpacing(12);
    filtros->addWidget(
        ThemeKit::label(QStringLiteral("Produtos"), Style::TextStyle::HeadlineSmall, _filtros));
    filtros->addSpacing(8);

    _busca = new QLineEdit(_filtros);
    _busca->setObjectName(QStringLiteral("buscaProduto"));
    _busca->setPlaceholderText(QStringLiteral("Buscar produto..."));
    _busca->setAccessibleName(QStringLiteral("Buscar produto"));
    _busca->setFixedWidth(260);
    FieldActions::enableClearButton(_busca);
    FieldActions::add(_busca, Icons::icon(QStringLiteral("search"), AppTheme::textMuted(), 18),
                      QLineEdit::LeadingPosition, QStringLiteral("Buscar"));
    connect(_busca, &QLineEdit::returnPressed, this, [this] { _onSearch(_busca->text()); });
    // Typing loads nothing; only an emptied box does, at once.
    connect(_busca, &QLineEdit::textChanged, this, [this](const QString &texto) {
        if (texto.isEmpty()) _onSearch(texto);
    });
    filtros->addWidget(_busca);

    _categoria = new QComboBox(_filtros);
    _categoria->setObjectName(QStringLiteral("categoriaFiltro"));
    _categoria->setPlaceholderText(QStringLiteral("Categoria"));
    _categoria->setAccessibleName(QStringLiteral("Categoria"));
    _categoria->setMinimumWidth(160);
    _categoria->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(_categoria, &QComboBox::activated, this, [this](int i) {
        const QVariant id = _categoria->itemData(i);
        _onCategoriaChanged(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    });
    filtros->addWidget(_categoria);
    filtros->addStretch(1);
    barra->addWidget(_filtros);
    barra->addStretch(1);

    _direita = new QWidget(this);
    auto *direita = new QHBoxLayout(_direita);
    direita->setContentsMargins(0, 0, 0, 0);
    direita->setSpacing(8);
    direita->addStretch(1);
    _acoes = new QHBoxLayout;
    _acoes->setSpacing(8);
    _acoes->addWidget(_buildPrintButton());
    _acoes->addWidget(_buildBatchMenu());
    direita->addLayout(_acoes);
    QPushButton *novo = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Novo Produto"),
                                               Style::Variant::Filled, _direita);
    novo->setObjectName(QStringLiteral("novoProduto"));
    connect(novo, &QPushButton::clicked, this, [this] { _abrirFormulario(std::nullopt); });
    direita->addWidget(novo);
    barra->addWidget(_direita);
}

QWidget *ProdutosScreen::_buildPrintButton() {
    return new produtos_screen::ProdutosImpressao(
        _provider, _context.auth(), _context.printService(), [this] { return _categoriaSelecionada; },
        _direita);
}

QWidget *ProdutosScreen::_buildBatchMenu() {
    return new produtos_screen::ProdutosLoteMenu(_provider, _context.auth(), _direita);
}

void ProdutosScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // A narrow window puts the buttons on a line of their own under the search.
    const int precisa = _filtros->sizeHint().width() + _direita->sizeHint().width() + 24;
    const int tem = width() - layout()->contentsMargins().left() - layout()->contentsMargins().right();
    _barra->setDirection(tem >= precisa ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void ProdutosScreen::_buildStatCards(QHBoxLayout *linha) {
    linha->setSpacing(16);
    _total = new StatCard(
        QStringLiteral("Total Produtos"), QStringLiteral("inventory_2"), [] { return AppTheme::accent(); },
        this);
    _ativos = new StatCard(
        QStringLiteral("Ativos"), QStringLiteral("check_circle"), [] { return AppTheme::success(); }, this);
    _estoqueBaixo = new StatCard(
        QStringLiteral("Estoque Baixo"), QStringLiteral("warning"), [] { return AppTheme::danger(); }, this);
    for (StatCard *c : {_total, _ativos, _estoqueBaixo})
        linha->addWidget(c, 1);
}

QWidget *ProdutosScreen::_buildBody() {
    _corpo = new ListBody(this);
    _corpo->setObjectName(QStringLiteral("produtosCorpo"));
    _corpo->setErro(QStringLiteral("Erro ao carregar produtos"), [this] { _provider.carregarProdutos(); });
    _corpo->erroTexto()->setObjectName(QStringLiteral("produtosErro"));
    _corpo->setVazia(QStringLiteral("inventory_2"), &AppTheme::textMuted,
                     QStringLiteral("Nenhum produto encontrado"));

    auto *pagina = new QWidget(_corpo);
    auto *v = new QVBoxLayout(pagina);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    _grade = new ProdutosGrid(*_modelo, _imagens, pagina);
    v->addWidget(_grade, 1);
    connect(_grade, &ProdutosGrid::pertoDoFim, this, &ProdutosScreen::_onScroll);
    connect(_grade, &ProdutosGrid::editar, this, [this](int row) { _abrirFormulario(_modelo->record(row)); });
    connect(_grade, &ProdutosGrid::ampliar, this, [this](int row) {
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
    _corpo->setLista(pagina);
    return _corpo;
}

void ProdutosScreen::_atualizarCategorias() {
    const QList<Categoria> &categorias = _provider.categorias();
    bool iguais = _categoria->count() == categorias.size() + 1;
    for (int i = 0; iguais && i < categorias.size(); ++i)
        iguais = _categoria->itemData(i + 1).toLongLong() == categorias[i].id &&
                 _categoria->itemText(i + 1) == categorias[i].nome;
    if (!iguais) {
        const QSignalBlocker bloqueio(_categoria);
        _categoria->clear();
        _categoria->addItem(QStringLiteral("Todas"));
        for (const Categoria &c : categorias)
            _categoria->addItem(c.nome, c.id);
    }
    // No category chosen shows the hint "Categoria".
    const QSignalBlocker bloqueio(_categoria);
    _categoria->setCurrentIndex(_categoriaSelecionada ? _categoria->findData(*_categoriaSelecionada) : -1);
}

void ProdutosScreen::_atualizar() {
    const QList<Produto> &produtos = _provider.produtos();
    int ativos = 0;
    int baixos = 0;
    for (const Produto &p : produtos) {
        ativos += p.ativo ? 1 : 0;
        baixos += p.abaixoDoMinimo() ? 1 : 0;
    }
    _total->setValor(QString::number(_provider.total()));
    _ativos->setValor(QString::number(ativos));
    _estoqueBaixo->setValor(QString::number(baixos));
    _atualizarCategorias();

    // A notification that changed only the flags (a next page starting to load) leaves the rows alone.
    if (produtos.size() != _modelo->rowCount() || produtos.constData() != _modelo->rows().constData())
        _modelo->setRows(produtos);
    _corpo->mostrar(_provider.isLoading(), _provider.error(), produtos.isEmpty());
    const bool maisCarregando = _provider.isLoadingMore();
    _carregandoMais->setVisible(maisCarregando);
    _exibindo->setVisible(!maisCarregando);
    _exibindo->setText(QStringLiteral("Exibindo %1 de %2").arg(produtos.size()).arg(_provider.total()));
    _carregarMais->setVisible(!maisCarregando && produtos.size() < _provider.total());
}

void ProdutosScreen::_onSearch(const QString &texto) {
    _provider.setBusca(texto.isEmpty() ? std::nullopt : std::optional<QString>(texto));
    _provider.carregarProdutos();
}

void ProdutosScreen::_onCategoriaChanged(std::optional<qint64> categoriaId) {
    _categoriaSelecionada = categoriaId;
    _provider.setCategoriaId(categoriaId);
    _provider.carregarProdutos();
}

void ProdutosScreen::_onScroll() {
    _provider.carregarMais();
}

QCoro::Task<> ProdutosScreen::_abrirFormulario(std::optional<Produto> produto) {
    QPointer self(this);
    ProdutosProvider *provider = &_provider;
    QPointer<ProdutoFormDialog> dialog = new ProdutoFormDialog(_context, std::move(produto), this);
    const int resposta = co_await awaitDialog(dialog);
    if (dialog) dialog->deleteLater();
    if (!self || resposta != QDialog::Accepted) co_return;
    provider->carregarProdutos();
}

void ProdutosScreen::_mostrarImagemAmpliada(const QString &path) {
    ImageCache *imagens = &_imagens;
    const QString url = ProdutoCardDelegate::enderecoDaImagem(path);
    PictureViewer::mostrar(this, [imagens, url] { return imagens->imagem(url); });
}

void ProdutosScreen::_mostrarMenu(int row, const QPoint &globalPos) {
    if (row < 0 || row >= _modelo->rowCount()) return;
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
    QPointer self(this);
    ProdutosProvider *provider = &_provider;
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Inativar Produto"),
        QStringLiteral("Deseja inativar \"%1\"? Ele some das telas, mas o historico e preservado.")
            .arg(produto.descricao),
        QStringLiteral("Inativar"), ConfirmDialog::Tom::Aviso};
    auto inativar = [provider, id = produto.id] { return provider->inativarProduto(id); };
    bool inativado = false;
    try {
        // Named first: g++ 12 destroys a temporary of a co_await expression twice.
        inativado =
            co_await ConfirmDialog::confirmarEExecutar(this, std::move(pergunta), std::move(inativar));
    } catch (const std::exception &e) {
        if (stillShown(self))
            SnackBar::show(self, QStringLiteral("Erro ao inativar: ") + failureText(e),
                           SnackBar::Kind::Failure);
        co_return;
    }
    if (inativado && stillShown(self))
        SnackBar::show(self, QStringLiteral("Produto inativado"), SnackBar::Kind::Success);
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
    co_await ListScreen::excluir(
        this, std::move(pergunta), [provider, id = produto.id] { return provider->excluirProduto(id); },
        QStringLiteral("Produto removido"));
}
