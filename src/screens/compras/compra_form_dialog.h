#pragma once

#include "models/compra.h"
#include "models/fornecedor.h"
#include "models/produto.h"
#include "screens/compras/compra_itens.h"
#include "widgets/form_dialog.h"

#include <QDateTime>

#include <optional>

class AppContext;
class ComprasProvider;
class DateField;
class FornecedoresProvider;
class ProdutosProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class Spinner;
template <typename T> class RecordTableModel;

// One line of the purchase form, bound to its own item: a key in "Qtd" or "Preco Unit." changes that item,
// its line total and (through changed()) the form's gross value, and nothing else is rebuilt. The product
// choice shares one list model with every other line.
class CompraItemRow : public QWidget {
    Q_OBJECT
public:
    CompraItemRow(compra_itens::ItemCompra item, RecordTableModel<Produto> *produtos,
                  const QHash<qint64, int> &linhaDoProduto, QWidget *parent = nullptr);

    const compra_itens::ItemCompra &item() const { return _item; }
    QComboBox *produto() const { return _produto; }
    QLabel *rotuloProduto() const { return _rotulo; }
    QLineEdit *quantidade() const { return _quantidade; }
    QLineEdit *preco() const { return _preco; }
    QLabel *total() const { return _total; }
    QToolButton *remover() const { return _remover; }

signals:
    void changed();
    void removeRequested(CompraItemRow *row);

private:
    void _escolherProduto(int index);
    void _mostrarRotulo();
    void _mostrarTotal();

    compra_itens::ItemCompra _item;
    QLabel *_rotulo;
    RecordTableModel<Produto> *_produtos;
    QComboBox *_produto;
    QLineEdit *_quantidade;
    QLineEdit *_preco;
    QLabel *_total;
    QToolButton *_remover;
};

// The purchase form: a new purchase, an existing one (fetched whole, saved with PUT) or one filled from
// the server's reading of an NF-e. It loads the suppliers and the first 500 products together, keeps the
// ids it was given even when the loaded lists do not hold them (the choice then shows nothing), and saves
// through ComprasProvider; Accepted once saved (the list has reloaded by then).
class CompraFormDialog : public FormDialog {
    Q_OBJECT
public:
    static constexpr int produtosCarregados = 500;

    CompraFormDialog(AppContext &context, std::optional<Compra> compra,
                     std::optional<ImportacaoNfe> importacao, QWidget *parent = nullptr);

    // The choices have loaded and the purchase or the import has filled the form.
    bool isReady() const { return _pronto; }
    bool isLoading() const { return _loading; }
    bool importado() const { return _importado; }
    int naoEncontrados() const { return _naoEncontrados; }
    int criados() const { return _criados; }
    std::optional<qint64> fornecedorId() const { return _fornecedorId; }
    std::optional<QString> formaPagamento() const { return _formaPagamento; }
    QDateTime dataCompra() const;
    QList<compra_itens::ItemCompra> itens() const;
    QList<CompraItemRow *> linhas() const { return _linhas; }
    // The gross value of the lines as they stand.
    Cents valorBruto() const;

    QComboBox *fornecedorCombo() const { return _fornecedorCombo; }
    QComboBox *formaPagamentoCombo() const { return _formaPagamentoCombo; }
    DateField *dataCompraField() const { return _dataCompraField; }
    QLineEdit *chaveNfe() const { return _chaveNfeCtrl; }
    QLineEdit *valorFinal() const { return _valorFinalCtrl; }
    QPlainTextEdit *observacoes() const { return _observacoesCtrl; }
    QLabel *valorBrutoLabel() const { return _valorBrutoLabel; }
    QPushButton *adicionarItemButton() const { return _botaoAdicionar; }
    QLabel *avisoCriados() const { return _avisoCriados; }
    QLabel *avisoNaoEncontrados() const { return _avisoNaoEncontrados; }

    // What the form would send now.
    CompraDraft draft() const;

    void _adicionarItem();
    void _removerItem(int posicao);

signals:
    void ready();

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;

private:
    QCoro::Task<> _carregarDados();
    void _preencherComXml(const ImportacaoNfe &resposta);
    void _preencherComCompra(const Compra &compra);
    void _mostrarFornecedores();
    void _mostrarFornecedor();
    void _mostrarFormaPagamento();
    void _mostrarCabecalho();
    void _mostrarTotais();
    void _setLoading(bool loading);
    void _substituirItens(const QList<compra_itens::ItemCompra> &itens);
    CompraItemRow *_adicionarLinha(const compra_itens::ItemCompra &item);
    void _buildCampos(QVBoxLayout *into);
    void _buildItens(QVBoxLayout *into);

    ComprasProvider &_comprasProvider;
    FornecedoresProvider &_fornecedoresProvider;
    ProdutosProvider &_produtosProvider;
    std::optional<Compra> _compra;
    std::optional<ImportacaoNfe> _importacao;

    std::optional<qint64> _fornecedorId;
    std::optional<QString> _formaPagamento;
    QList<Fornecedor> _fornecedores;
    QList<Produto> _produtos;
    QHash<qint64, int> _linhaDoProduto;
    bool _loading = false;
    bool _importado = false;
    bool _pronto = false;
    int _naoEncontrados = 0;
    int _criados = 0;

    RecordTableModel<Produto> *_modeloProdutos;
    QWidget *_conteudo = nullptr;
    Spinner *_spinner = nullptr;
    QLabel *_avisoCriados = nullptr;
    QLabel *_avisoNaoEncontrados = nullptr;
    QComboBox *_fornecedorCombo = nullptr;
    DateField *_dataCompraField = nullptr;
    QComboBox *_formaPagamentoCombo = nullptr;
    QLineEdit *_chaveNfeCtrl = nullptr;
    QLabel *_contadorChave = nullptr;
    QPushButton *_botaoAdicionar = nullptr;
    QVBoxLayout *_linhasLayout = nullptr;
    QLabel *_semItens = nullptr;
    QList<CompraItemRow *> _linhas;
    QLabel *_valorBrutoLabel = nullptr;
    QLineEdit *_valorFinalCtrl = nullptr;
    QPlainTextEdit *_observacoesCtrl = nullptr;
};
