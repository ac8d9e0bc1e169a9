// The search for a customer, supplier, product, service, category or user whose answer never came: rows of
// the server's lists are compared with the body sent. Any row is the record its own fields would have made,
// a row taken for a body carries its key, and keys the body does not send never count.

#include <QJsonDocument>
#include <QJsonObject>

#include "fuzz_support.h"
#include "helpers/json_readers.h"
#include "services/cadastro_incerto.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8192) return -1;
    const QJsonObject linha = QJsonDocument::fromJson(fuzzBytes(data, size)).object();
    const ChaveDoCadastro cliente{.campos = {QStringLiteral("cpf_cnpj"), QStringLiteral("nome")}};
    const ChaveDoCadastro usuario{.campos = {QStringLiteral("login")}, .caixa = Qt::CaseInsensitive};
    const ChaveDoCadastro produto{.campos = {QStringLiteral("codigo_barras"), QStringLiteral("descricao")},
                                  .mutaveis = {QStringLiteral("estoque_atual")}};

    for (const ChaveDoCadastro &chave : {cliente, usuario, produto})
        FUZZ_EXPECT(cadastro_incerto::mesmoCadastro(linha, linha, chave));

    const QJsonObject joana{{QStringLiteral("nome"), QStringLiteral("Joana Prado")},
                            {QStringLiteral("cpf_cnpj"), QStringLiteral("321.654.987-00")},
                            {QStringLiteral("telefone"), QJsonValue()},
                            {QStringLiteral("limite_credito"), 150.0},
                            {QStringLiteral("is_vendedora"), 0},
                            {QStringLiteral("ativo"), true}};
    const bool ela = cadastro_incerto::mesmoCadastro(linha, joana, cliente);
    if (ela) {
        FUZZ_EXPECT(json::textOf(linha.value(QStringLiteral("nome"))).trimmed() == u"Joana Prado");
        FUZZ_EXPECT(json::textOf(linha.value(QStringLiteral("cpf_cnpj"))).trimmed() == u"321.654.987-00");
        const QJsonValue limite = linha.value(QStringLiteral("limite_credito"));
        FUZZ_EXPECT(limite.isUndefined() || std::llround(json::parseDouble(limite) * 1000.0) == 150000);
    }
    QJsonObject outra = linha;
    outra.insert(QStringLiteral("id"), 7);
    outra.insert(QStringLiteral("criado_em"), QStringLiteral("2024-05-10"));
    FUZZ_EXPECT(cadastro_incerto::mesmoCadastro(outra, joana, cliente) == ela);

    const QJsonObject carla{{QStringLiteral("login"), QStringLiteral("carla")},
                            {QStringLiteral("senha"), QStringLiteral("abc")}};
    if (cadastro_incerto::mesmoCadastro(linha, carla, usuario))
        FUZZ_EXPECT(json::textOf(linha.value(QStringLiteral("login"))).trimmed().toLower() == u"carla");
    cadastro_incerto::idDe(linha);
    return 0;
}
