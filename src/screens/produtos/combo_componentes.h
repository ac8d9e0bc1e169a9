#pragma once

#include "models/produto.h"
#include "screens/produtos/produto_form_rules.h"

#include <QCoroTask>
#include <QDialog>
#include <QFrame>

#include <optional>

class ProdutosProvider;
class QLabel;
class QVBoxLayout;
class SearchPicker;
template <typename T> class SearchPickerModel;

// "Buscar Produto": the search that adds one component to a combo. From the second character typed it asks
// the server for up to 20 products and offers those that can be components: active, no combo, not in the
// combo already and not the edited product itself. Choosing one (a click, Enter, the space bar) answers it
// and closes the dialog.
class BuscaComponenteDialog : public QDialog {
    Q_OBJECT
public:
    BuscaComponenteDialog(ProdutosProvider &provider, QList<qint64> excluidos, QWidget *parent = nullptr);

    // The product chosen; none until then.
    const std::optional<Produto> &escolhido() const { return _escolhido; }

private:
    SearchPickerModel<Produto> *_resultados;
    SearchPicker *_picker;
    std::optional<Produto> _escolhido;
};

// The combo part of the product form: the switch, the box of components with their quantities, line totals
// and the sum, and the search that adds one. The list survives the switch going off and on.
class ComboComponentes : public QFrame {
    Q_OBJECT
public:
    // `produtoId`: the edited product, never offered as its own component (none for a new product).
    ComboComponentes(ProdutosProvider &provider, std::optional<qint64> produtoId, QWidget *parent = nullptr);

    bool isCombo() const { return _isCombo; }
    void setCombo(bool combo);
    const QList<produto_form::ComboComponente> &componentes() const { return _componentes; }
    void setComponentes(QList<produto_form::ComboComponente> componentes);
    // The server's list of an existing combo arrived: it comes first, and components the user added
    // meanwhile are kept after it.
    void receberDoServidor(const QList<produto_form::ComboComponente> &doServidor);
    void adicionar(const produto_form::ComboComponente &componente);
    void remover(int posicao);
    // What a quantity field does with its text: a number above 0 replaces the quantity, anything else
    // leaves it.
    void quantidadeDigitada(int posicao, const QString &texto);

    QWidget *interruptor() const;
    QLabel *soma() const { return _soma; }
    QWidget *caixa() const { return _caixa; }

signals:
    void comboAlterado(bool combo);

private:
    // Opens "Buscar Produto" and adds the product chosen there.
    QCoro::Task<> _adicionarComponente();
    void _reconstruirLinhas();
    void _atualizarTotais();

    ProdutosProvider &_provider;
    std::optional<qint64> _produtoId;
    bool _isCombo = false;
    QList<produto_form::ComboComponente> _componentes;
    QWidget *_interruptor;
    QLabel *_soma;
    QWidget *_caixa;
    QVBoxLayout *_linhas;
    QList<QLabel *> _totais;
};
