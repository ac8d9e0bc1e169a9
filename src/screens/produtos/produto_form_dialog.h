#pragma once

#include "models/fornecedor.h"
#include "models/produto.h"
#include "models/produto_draft.h"
#include "screens/produtos/produto_form_rules.h"
#include "widgets/form_dialog.h"

#include <QHash>

#include <optional>

class AppContext;
class ComboComponentes;
class FornecedoresProvider;
class ImagemProdutoArea;
class ProdutosProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

// The product form: creates a product, or edits the one it is given. It holds the descriptive fields, the
// category (with a quick creation), unit, size and supplier, the combo components, the prices with the
// margin (an administrator's only), the wholesale price, the stock, the tax fields, notes and the picture.
// "Salvar" checks the fields, stores the product, then uploads a newly chosen picture, and closes answering
// Accepted; Enter in a field never saves. A product created whose picture then failed to upload keeps its
// new id: "Salvar" again updates it and retries the upload.
class ProdutoFormDialog : public RecordFormDialog<Produto, ProdutoDraft> {
    Q_OBJECT
public:
    ProdutoFormDialog(AppContext &context, std::optional<Produto> produto, QWidget *parent = nullptr);

    // The id the save writes to: the edited product's, or the one created by an earlier attempt.
    std::optional<qint64> idDoProduto() const;

    // What the form holds now, as typed; the draft reads the numbers from it.
    produto_form::Campos campos() const;
    ProdutoDraft draft() const override;
    QString _calcMargemText() const;
    // The message under a field, empty when it is fine.
    QString erro(produto_form::Campo campo) const;

    QCoro::Task<> _loadFornecedores();
    QCoro::Task<> _loadComboItens(qint64 produtoId);
    QCoro::Task<> _showNovaCategoriaDialog();

    ComboComponentes *combo() const { return _combo; }
    ImagemProdutoArea *imagem() const { return _imagem; }
    QComboBox *categoria() const { return _categoria; }
    QComboBox *unidade() const { return _unidade; }
    QComboBox *fornecedor() const { return _fornecedor; }
    QLineEdit *campo(produto_form::Campo campo) const;
    QLineEdit *campoTexto(const QString &nome) const;
    QLabel *margem() const { return _margem; }

protected:
    // The rules live in produto_form::validar.
    QList<FieldError> fieldErrors() const override;
    QCoro::Task<Outcome> send() override;
    // Found, the picture chosen goes up to the product found.
    QCoro::Task<LookUp> lookUp() override;
    void busyChanged(bool busy) override;

private:
    // Uploads the picture to the product saved; it touches no dialog.
    static QCoro::Task<Outcome> _enviarImagem(ProdutosProvider *provider, std::optional<qint64> id,
                                              QByteArray jpeg);
    void _buildFormFields(QVBoxLayout *coluna);
    QWidget *_buildCategoriaField();
    void _preencherCategorias();
    void _preencherFornecedores();
    void _atualizarMargem();
    void _ajustarAltura();

    AppContext &_context;
    ProdutosProvider &_provider;
    FornecedoresProvider &_fornecedoresProvider;
    std::optional<qint64> _idCriado;
    bool _admin;
    bool _custoObrigatorio;

    std::optional<qint64> _categoriaId;
    std::optional<qint64> _fornecedorId;
    QList<Fornecedor> _fornecedores;

    QHash<produto_form::Campo, QLineEdit *> _campos;
    QHash<QString, QLineEdit *> _textos;
    QPlainTextEdit *_detalhes;
    QComboBox *_categoria;
    QComboBox *_unidade;
    QComboBox *_fornecedor;
    QWidget *_estoques;
    QLabel *_margem = nullptr;
    ComboComponentes *_combo;
    ImagemProdutoArea *_imagem;
};

// "Nova Categoria": the quick creation of a category from the product form, straight through the client.
// It answers Accepted once the category exists and the product screens' list holds it; novaCategoriaId()
// is then its id (none when the server did not tell it and no category of that name was found).
class NovaCategoriaDialog : public RequestDialog {
    Q_OBJECT
public:
    NovaCategoriaDialog(ProdutosProvider &provider, QWidget *parent = nullptr);

    std::optional<qint64> novaCategoriaId() const { return _novaId; }
    QLineEdit *nome() const { return _nome; }

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;

private:
    ProdutosProvider &_provider;
    QLineEdit *_nome;
    std::optional<qint64> _novaId;
};
