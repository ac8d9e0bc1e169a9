#pragma once

#include "models/produto.h"
#include "screens/produtos/produtos_grid.h"
#include "widgets/list_screen.h"

#include <QCoroTask>

#include <optional>

class AppContext;
class ImageCache;
class ProdutosProvider;
class QComboBox;
class QLabel;
class QPushButton;
class Spinner;

// The product catalogue (menu entry 2): a grid of product cards under a search box and a category filter,
// three counters, paging as the user scrolls, and per product: edit, deactivate, delete, and the picture
// enlarged. The listing and its filters live in the shared ProdutosProvider; the screen shows whatever it
// holds and follows each of its changes.
class ProdutosScreen : public ListScreen {
    Q_OBJECT
public:
    explicit ProdutosScreen(AppContext &context, QWidget *parent = nullptr);

    ProdutosGrid *grade() const { return _grade; }

private:
    ProdutosScreen(AppContext &context, ProdutosProvider &provider, QWidget *parent);
    static Config _configuracao(ProdutosProvider &provider, ProdutosScreen *tela);

    // The category filter (none: "Todas"), then page 1.
    void _onCategoriaChanged(std::optional<qint64> categoriaId);
    // The product form (none: a new product); a save reloads the listing once more.
    QCoro::Task<> _abrirFormulario(std::optional<Produto> produto);
    void _mostrarImagemAmpliada(const QString &path);
    QCoro::Task<> _confirmarInativacao(Produto produto);
    QCoro::Task<> _confirmarExclusao(Produto produto);
    // The card's menu: "Editar", "Inativar", "Excluir".
    void _mostrarMenu(int row, const QPoint &globalPos);

    QComboBox *_buildCategoria();
    QWidget *_buildGrade();
    // The rows, the footer and the categories, on every change of the provider.
    void _mostrar();
    void _atualizarCategorias();

    AppContext &_context;
    ProdutosProvider &_provider;
    ImageCache &_imagens;
    ProdutosModel *_modelo;

    QComboBox *_categoria;
    ProdutosGrid *_grade;
    QLabel *_exibindo;
    QPushButton *_carregarMais;
    Spinner *_carregandoMais;
    // The category shown in the dropdown (none: "Todas"); kept apart from the provider's filter.
    std::optional<qint64> _categoriaSelecionada;
};
