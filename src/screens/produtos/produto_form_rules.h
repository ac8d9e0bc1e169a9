#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct ComboItemInfo;
struct Produto;
struct ProdutoDraft;

// What the product form decides without a window: the units it offers, the margin it shows, how its fields
// are checked and the draft its save sends. The dialog keeps only the widgets.
namespace produto_form {

// One component of a combo, as the form edits it.
struct ComboComponente {
    qint64 produtoId = 0;
    QString descricao;
    double quantidade = 1.0;
    double precoVenda = 0.0; // the component's sale price when it was taken

    ComboComponente copyWith(double novaQuantidade) const {
        ComboComponente c = *this;
        c.quantidade = novaQuantidade;
        return c;
    }
    static ComboComponente fromInfo(const ComboItemInfo &info);
    // Taken from the search: quantity 1.
    static ComboComponente fromProduto(const Produto &produto);

    bool operator==(const ComboComponente &) const = default;
};

// The 23 unit codes, in the order offered.
const QStringList &unidadesPadrao();
// The codes offered for a product's unit: a code outside the 23 comes first, followed by the 23.
QStringList unidades(const QString &unidadeDoProduto);

// "50.0%" for cost 10 and sale 15; "--" unless both are numbers above 0. Texts are read trimmed, with a
// point as decimal separator.
QString calcMargemText(const QString &custo, const QString &venda);

// Amounts of the form and its combo section: "R$ 13.50" (a point, two decimals; not the pt_BR money format).
QString reais(double valor);
// Unit sale price times quantity over the list, summed in cents.
double somaComponentes(const QList<ComboComponente> &componentes);
double totalDaLinha(const ComboComponente &componente);
// A quantity typed in a component's field: a number above 0 (a comma counts as the point), else none.
std::optional<double> quantidadeDigitada(const QString &texto);

// The fields the checks look at.
enum class Campo {
    Descricao,
    PrecoCusto,
    PrecoVenda,
    PrecoAtacado,
    QtdMinimaAtacado,
    EstoqueAtual,
    EstoqueMinimo
};

inline const QString campoObrigatorio = QStringLiteral("Campo obrigatorio");
inline const QString valorInvalido = QStringLiteral("Valor invalido");

// Everything the save sends, as the form holds it when "Salvar" is pressed.
struct Campos {
    QString descricao;
    QString codigoBarras;
    QString codigoInterno;
    QString detalhes;
    QString ncm;
    QString tributacao;
    QString tamanho;
    std::optional<qint64> categoriaId;
    std::optional<qint64> fornecedorId;
    QString unidade = QStringLiteral("un");
    QString precoCusto;
    QString precoVenda;
    QString precoAtacado;
    QString qtdMinimaAtacado;
    QString estoqueAtual = QStringLiteral("0");
    QString estoqueMinimo = QStringLiteral("0");
    bool isCombo = false;
    QList<ComboComponente> componentes;

    // Who fills the cost: an administrator types it (`custoVisivel`); for anybody else it stays what is
    // stored (`custoGuardado`: the edited product's exact cost, none for a new product, which sends 0.0).
    bool custoVisivel = true;
    bool custoObrigatorio = true;
    std::optional<double> custoGuardado;
};

// The message under each field that fails: a required field empty or blank, or a number field whose text
// is no number ("1.2.3" is never sent as 0). Empty when the form may be saved.
QHash<Campo, QString> validar(const Campos &campos);

// The product as the save sends it (its body is the draft's toJson()); call only when validar() found
// nothing.
ProdutoDraft draft(const Campos &campos);

} // namespace produto_form
