#include "models/estoque.h"

#include "helpers/json_readers.h"
#include "models/produto.h"

#include <algorithm>
#include <cmath>

namespace {

// A JSON number, finite; anything else 0 (the low rule does not guess at text).
double soNumero(const QJsonObject &json, const char *key) {
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isDouble() && std::isfinite(value.toDouble()) ? value.toDouble() : 0.0;
}

// The lenient reader, never infinite: a JSON number beyond the double range would poison every sum.
double numero(const QJsonObject &json, const char *key) {
    const double value = json::readDouble(json, QLatin1String(key));
    return std::isfinite(value) ? value : 0.0;
}

QString textoOuVazio(const QJsonObject &json, const char *key) {
    return json::readOptionalText(json, QLatin1String(key)).value_or(QString());
}

} // namespace

bool PosicaoEstoque::baixo() const {
    return abaixoDoMinimo(estoqueAtual, estoqueMinimo);
}

PosicaoEstoque PosicaoEstoque::fromJson(const QJsonObject &json) {
    PosicaoEstoque p;
    p.descricao = textoOuVazio(json, "descricao");
    p.estoqueAtualTexto = json::readOptionalText(json, QStringLiteral("estoque_atual"));
    p.estoqueMinimoTexto = json::readOptionalText(json, QStringLiteral("estoque_minimo"));
    p.estoqueAtual = soNumero(json, "estoque_atual");
    p.estoqueMinimo = soNumero(json, "estoque_minimo");
    return p;
}

EstoqueAbaixoMinimo EstoqueAbaixoMinimo::fromJson(const QJsonObject &json) {
    return {textoOuVazio(json, "descricao"), numero(json, "estoque_atual"), numero(json, "estoque_minimo")};
}

qint64 EstoqueAbaixoMinimo::faltam() const {
    const double falta = std::trunc(estoqueMinimo - estoqueAtual);
    return qint64(std::clamp(falta, -9e15, 9e15));
}

MovimentoEstoque MovimentoEstoque::fromJson(const QJsonObject &json) {
    MovimentoEstoque m;
    m.criadoEm = textoOuVazio(json, "criado_em");
    m.produtoDescricao = json::readOptionalText(json, QStringLiteral("produto_descricao"));
    m.entrada = json.value(QStringLiteral("tipo")).toString() == QLatin1String("entrada");
    m.ocorrencia = textoOuVazio(json, "ocorrencia");
    m.quantidade = json::readOptionalText(json, QStringLiteral("quantidade"));
    m.usuarioNome = json::readOptionalText(json, QStringLiteral("usuario_nome"));
    m.observacoes = json::readOptionalText(json, QStringLiteral("observacoes"));
    return m;
}
