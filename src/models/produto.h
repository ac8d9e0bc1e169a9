#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One component of a combo product.
struct ComboItemInfo {
    qint64 produtoId = 0;
    QString descricao;
    double quantidade = 0.0;
    double precoVenda = 0.0;

    static ComboItemInfo fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const ComboItemInfo &) const = default;
};

// The one low-stock rule: a minimum above 0 and less than it in stock, fractions as they are (4.5 against a
// minimum of 5 is low). The stock screen's "Baixo", the catalogue's "Estoque Baixo" and its cards' badge.
bool abaixoDoMinimo(double estoqueAtual, double estoqueMinimo);

// A product, possibly a combo of other products.
struct Produto {
    qint64 id = 0;
    QString descricao;
    std::optional<QString> codigoBarras;
    std::optional<QString> codigoInterno;
    std::optional<QString> detalhes;
    std::optional<qint64> categoriaId;
    std::optional<QString> categoriaNome;
    std::optional<QString> ncmCode;
    std::optional<QString> tributacao;
    std::optional<qint64> fornecedorId;
    std::optional<QString> fornecedorNome;
    QString unidade = QStringLiteral("un");
    std::optional<QString> tamanho;
    double precoCusto = 0.0;
    double precoVenda = 0.0;
    std::optional<double> precoAtacado;     // none: no wholesale price
    std::optional<qint64> qtdMinimaAtacado; // none: no wholesale minimum
    double margemLucro = 0.0;
    double estoqueAtual = 0.0;
    double estoqueMinimo = 0.0;
    bool ativo = false;
    bool bloqueado = false;
    bool isCombo = false;
    std::optional<QString> imagemPath; // relative path on the server
    std::optional<QList<ComboItemInfo>> comboItens;
    std::optional<double> estoqueDisponivel;

    // A combo's stock is what its components allow, never its own counter.
    double estoqueEfetivo() const { return isCombo ? estoqueDisponivel.value_or(0.0) : estoqueAtual; }
    bool abaixoDoMinimo() const { return ::abaixoDoMinimo(estoqueAtual, estoqueMinimo); }

    // Throws FormatException when "combo_itens" is not a list of objects.
    static Produto fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // Lists of products are compared row by row when they are shown again.
    bool operator==(const Produto &) const = default;
};
