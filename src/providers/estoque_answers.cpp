// The stock area's answers, each kind of row read here once through the shared lenient readers: the stock
// position and the below-minimum list (one record), and the movement history.

#include "helpers/json_readers.h"
#include "models/estoque.h"

namespace {

// When the shared reader gives none, the field becomes an empty QString, so descriptions and
// creation times are never none.
QString textoOuVazio(const QJsonObject &json, const char *key) {
    return json::readOptionalText(json, QLatin1String(key)).value_or(QString());
}

// The text is none only when json::isAbsent says the key is missing. The parsed number and whether
// the value came as a JSON number are kept beside it, so a number sent as text can be told from
// one sent as a number.
NumeroEnviado numeroEnviado(const QJsonObject &json, const char *key) {
    const QJsonValue value = json.value(QLatin1String(key));
    const bool ausente = json::isAbsent(value);
    return {ausente ? std::nullopt : std::optional(json::textOf(value)), json::parseDouble(value),
            value.isDouble()};
}

} // namespace

PosicaoEstoque PosicaoEstoque::fromJson(const QJsonObject &json) {
    return {textoOuVazio(json, "descricao"), numeroEnviado(json, "estoque_atual"),
            numeroEnviado(json, "estoque_minimo"), numeroEnviado(json, "preco_venda")};
}

// The movement fields are read from the same object. The stock before and after stay none when the
// reader finds no value.
MovimentoRegistrado MovimentoRegistrado::fromJson(const QJsonObject &json) {
    return {MovimentoEstoque::fromJson(json),
            json::readOptionalDouble(json, QStringLiteral("estoque_anterior")),
            json::readOptionalDouble(json, QStringLiteral("estoque_posterior"))};
}

MovimentoEstoque MovimentoEstoque::fromJson(const QJsonObject &json) {
    MovimentoEstoque m;
    m.criadoEm = textoOuVazio(json, "criado_em");
    m.produtoDescricao = json::readOptionalText(json, QStringLiteral("produto_descricao"));
    // Only the exact string "entrada" marks an entry. A missing, non-string or other value reads
    // as an exit, since QJsonValue::toString gives an empty string for anything that is not a
    // string.
    m.entrada = json.value(QStringLiteral("tipo")).toString() == QLatin1String("entrada");
    m.ocorrencia = textoOuVazio(json, "ocorrencia");
    // The quantity is kept as text; the provider's movement search parses it when it compares.
    m.quantidade = json::readOptionalText(json, QStringLiteral("quantidade"));
    m.usuarioNome = json::readOptionalText(json, QStringLiteral("usuario_nome"));
    m.observacoes = json::readOptionalText(json, QStringLiteral("observacoes"));
    return m;
}
