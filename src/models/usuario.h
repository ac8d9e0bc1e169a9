#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// A user of the system as the settings and the reports see it. The password is never part of it.
struct Usuario {
    qint64 id = 0;
    QString login;
    QString nome;
    QString papel = QStringLiteral("operador");
    double maxDesconto = 0.0;

    bool permPdv = false;
    bool permProdutos = false;
    bool permEstoque = false;
    bool permVendas = false;
    bool permCompras = false;
    bool permClientes = false;
    bool permFornecedores = false;
    bool permCategorias = false;
    bool permCaixa = false;
    bool permContasReceber = false;
    bool permContasPagar = false;
    bool permCrediario = false;
    bool permServicos = false;
    bool permOrdensServico = false;
    bool permDevolucoes = false;
    bool permConsignacoes = false;
    bool permRelatorios = false;

    std::optional<double> comissaoPercentual;
    bool ativo = false;
    bool autoLogin = false;

    static Usuario fromJson(const QJsonObject &json);
    // Every field but the id; the flags as booleans and an absent commission as null.
    QJsonObject toJson() const;

    // True for the boolean true, the number 1 and the text "1"; false for anything else.
    static bool _parseBool(const QJsonValue &value);
};
