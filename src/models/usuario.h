#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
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

    // One of the seventeen module rights, in the one order the table, the form and the body use.
    struct Permissao {
        QString chave;  // the server's key
        QString rotulo; // the form's check box
        QString codigo; // the short code of the users' table
        QString nome;   // the full name of the table's tooltip
        bool Usuario::*campo;
        bool novoUsuario; // ticked for a new user
    };
    static const QList<Permissao> &permissoes();

    static Usuario fromJson(const QJsonObject &json);
    // Every field but the id; the flags as booleans and an absent commission as null.
    QJsonObject toJson() const;

    // True for the boolean true, the number 1 and the text "1"; false for anything else.
    static bool _parseBool(const QJsonValue &value);
};
