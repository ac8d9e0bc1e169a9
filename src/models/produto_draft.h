#pragma once

#include "models/produto.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A product as the form sends it, to create one or to change one: no id (the path names the product), no
// margin (the server works it out) and no picture (it goes up on its own once the product exists).
struct ProdutoDraft {
    QString descricao;
    QString codigoBarras;
    QString codigoInterno;
    QString detalhes;
    std::optional<qint64> categoriaId;
    QString ncmCode;
    QString tributacao;
    std::optional<qint64> fornecedorId;
    QString unidade = QStringLiteral("un");
    QString tamanho;
    double precoCusto = 0.0;
    double precoVenda = 0.0;
    double precoAtacado = 0.0;   // 0: no wholesale price
    qint64 qtdMinimaAtacado = 0; // 0: no wholesale minimum
    double estoqueAtual = 0.0;
    double estoqueMinimo = 0.0;
    bool isCombo = false;
    // A combo's components (product and quantity); sent for a combo only.
    QList<ComboItemInfo> comboItens;

    // The body: texts trimmed and null when blank, no category or supplier as null; a combo sends a stock
    // of 0 (its stock is what its components allow) and its components.
    QJsonObject toJson() const;
};
