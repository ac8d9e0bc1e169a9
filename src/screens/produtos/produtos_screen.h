#pragma once

#include "models/produto.h"
#include "screens/produtos/produtos_grid.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppContext;
class FornecedoresProvider;
class ImageCache;
class ProdutosProvider;
class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class ListBody;
class Spinner;
class StatCard;

// The product catalogue (menu entry 2): a grid of product cards under a search box and a category filter,
// three counters, paging as the user scrolls, and per product: edit, deactivate, delete, and the picture
// enlarged. The listing and its filters live in the shared ProdutosProvider; the screen shows whatever it
// holds and follows each of its changes.
class ProdutosScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProdutosScreen(AppContext &context, QWidget *parent = nullptr);

    ProdutosGrid *grade() const { return _grade; }
    // Where the print button and the batch menu stand, between the free space and "Novo Produto".
    QHBoxLayout *acoesDoTopo() const { return _acoes; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The search: the text exactly as typed (none when empty), then page 1.
    void _onSearch(const QString &texto);
    // The category filter (none: "Todas"), then page 1.
    void _onCategoriaChanged(std::optional<qint64> categoriaId);
    // The next page, when the grid is scrolled within 300 pixels of its end.
    void _onScroll();
    // The product form (none: a new product); a save reloads the listing once more.
    QCoro::Task<> _abrirFormulario(std::optional<Produto> produto);
    void _mostrarImagemAmpliada(const QString &path);
    QCoro::Task<> _confirmarInativacao(Produto produto);
    QCoro::Task<> _confirmarExclusao(Produto produto);
    // The card's menu: "Editar", "Inativar", "Excluir".
    void _mostrarMenu(int row, const QPoint &globalPos);

    void _buildTopBar(QBoxLayout *barra);
    // The printed list's button and the menu of batch operations.
    QWidget *_buildPrintButton();
    QWidget *_buildBatchMenu();
    void _buildStatCards(QHBoxLayout *linha);
    QWidget *_buildBody();
    void _atualizar();
    void _atualizarCategorias();

    AppContext &_context;
    ProdutosProvider &_provider;
    FornecedoresProvider &_fornecedores;
    ImageCache &_imagens;
    ProdutosModel *_modelo;

    QBoxLayout *_barra;
    QWidget *_filtros;
    QWidget *_direita;
    QLineEdit *_busca;
    QComboBox *_categoria;
    QHBoxLayout *_acoes;
    StatCard *_total;
    StatCard *_ativos;
    StatCard *_estoqueBaixo;
    ListBody *_corpo;
    ProdutosGrid *_grade;
    QLabel *_exibindo;
    QPushButton *_carregarMais;
    Spinner *_carregandoMais;
    // The category shown in the dropdown (none: "Todas"); kept apart from the provider's filter.
    std::optional<qint64> _categoriaSelecionada;
};
