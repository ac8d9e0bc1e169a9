/*
 * Decides whether records found on the server may be a write whose answer was lost. acertarHora
 * fills in the first try's time bounds once the server's clock is known. The desde overloads and
 * passouDoInicio check rows' times against those bounds. vendaCandidata and devolucaoCandidata
 * filter rows by fields, and mesmaVenda, mesmosItens and mesmaDevolucao compare contents as sorted
 * lists or per-product sums, so order does not matter. semHoraConfiavel, achados and resultadoPara
 * turn the survivors into a count and a verdict.
 */
#include "services/envio_incerto.h"

#include "helpers/json_readers.h"
#include "services/relogio_servidor.h"

#include <QJsonArray>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

const QString kItens = QStringLiteral("itens");
const QString kPagamentos = QStringLiteral("pagamentos");

// A key that is absent and one set to null both count as "not given".
bool presente(const QJsonValue &value) {
    return !value.isUndefined() && !value.isNull();
}

// Recorded at or after the first try; a time that does not read never passes.
bool registradaDesde(const QJsonObject &registro, const QString &chave, const MarcoDoServidor &inicio) {
    // An unreadable time fails here only when some bound is known; desde lets it through when none
    // is.
    return envio_incerto::desde(json::textOf(registro.value(chave)), inicio);
}

// Both sides name the same record under `chave`, or the server's side leaves it out.
bool mesmoSeDito(const QJsonObject &registro, const QJsonObject &corpo, const QString &chave) {
    const QJsonValue lado = registro.value(chave);
    if (!presente(lado)) return true;
    // Both sides go through parseInt, so 5 and "5" are the same record.
    return json::parseInt(lado) == json::parseInt(corpo.value(chave));
}

bool mesmoTextoSeDito(const QJsonObject &registro, const QJsonObject &corpo, const QString &chave) {
    const QJsonValue lado = registro.value(chave);
    if (!presente(lado)) return true;
    return json::textOf(lado).trimmed() == json::textOf(corpo.value(chave)).trimmed();
}

qint64 milesimos(const QJsonValue &value) {
    return envio_incerto::milesimos(json::parseDouble(value));
}

QJsonArray listaDe(const QJsonObject &registro, const QString &chave) {
    return registro.value(chave).toArray();
}

using Item = std::tuple<qint64, qint64, qint64, qint64>; // product, service, thousandths, unit price's cents

// Whether a document's items name their services (a quote's service lines carry "servico_id").
bool nomeiaServicos(const QJsonArray &itens) {
    // A single item with a non-null "servico_id" is enough for the whole list to be treated as
    // naming services.
    return std::any_of(itens.begin(), itens.end(), [](const QJsonValue &value) {
        return presente(value.toObject().value(QStringLiteral("servico_id")));
    });
}

// A list that leaves the services unnamed compares its service lines by quantity and price alone.
QList<Item> itensDe(const QJsonArray &itens, bool comServicos) {
    QList<Item> out;
    for (const QJsonValue &value : itens) {
        const QJsonObject item = value.toObject();
        // Without service names the service column is 0 on both sides, so service lines match on
        // product 0, quantity and price alone.
        out.append({json::readInt(item, QStringLiteral("produto_id")),
                    comServicos ? json::readInt(item, QStringLiteral("servico_id")) : 0,
                    milesimos(item.value(QStringLiteral("quantidade"))),
                    Cents::of(json::readDouble(item, QStringLiteral("preco_unitario"))).value()});
    }
    // Sorting makes the comparison ignore order while keeping duplicates: two identical lines must
    // appear twice on both sides.
    std::sort(out.begin(), out.end());
    return out;
}

using Pagamento = std::pair<QString, qint64>; // method, cents

QList<Pagamento> pagamentosDe(const QJsonArray &pagamentos) {
    QList<Pagamento> out;
    for (const QJsonValue &value : pagamentos) {
        const QJsonObject p = value.toObject();
        out.append({json::readText(p, QStringLiteral("forma_pagamento")),
                    Cents::of(json::readDouble(p, QStringLiteral("valor"))).value()});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Each product's quantity, summed over the entries that name it.
QMap<qint64, qint64> porProduto(const QJsonArray &itens) {
    QMap<qint64, qint64> out;
    for (const QJsonValue &value : itens) {
        const QJsonObject item = value.toObject();
        const qint64 produto = json::readInt(item, QStringLiteral("produto_id"));
        const qint64 quantidade = milesimos(item.value(QStringLiteral("quantidade")));
        // operator[] starts a new product at 0. For product 7 listed with 1 and 0.5 the sum is
        // 1500. On overflow the sum becomes the same minimum sentinel that milesimos gives for
        // out-of-range quantities.
        qint64 &soma = out[produto];
        if (__builtin_add_overflow(soma, quantidade, &soma)) soma = std::numeric_limits<qint64>::min();
    }
    return out;
}

// Whether records found at those times (as the server wrote them) are known to come after the first try:
// the listing before it was read, or each time is held to a bound on its own clock.
bool horasConfiaveis(const EnvioIncerto &envio, const QStringList &horas) {
    if (envio.listadosAntes) return true;
    const MarcoDoServidor inicio = envio.inicio();
    // With no bound on either clock nothing is trusted. Otherwise each readable time needs a bound
    // on its own clock, and an unreadable time passes because the condition before && already
    // required some bound.
    return inicio.algum() && std::all_of(horas.begin(), horas.end(), [&inicio](const QString &quando) {
               const std::optional<HoraDoServidor> hora = HoraDoServidor::ler(quando);
               return hora ? inicio.para(*hora).has_value() : inicio.algum();
           });
}

} // namespace

void EnvioIncerto::acertarHora(const RelogioDoServidor &relogio) {
    // Without the till's time of the first try there is nothing to shift.
    if (!tentadoEm.isValid()) return;
    // Milliseconds are dropped to match the server's whole-second times. For example 10:00:05.750
    // with a difference of +2000 ms gives 10:00:07.750, less 3 s gives 10:00:04.750, which becomes
    // 10:00:04.
    const auto noSegundo = [](const QDateTime &limite) { return limite.addMSecs(-limite.time().msec()); };
    // Each bound is set only once, from the first clock reading available, and is never moved
    // afterwards.
    if (const std::optional<qint64> diferenca = relogio.diferencaMs(); !desde && diferenca)
        desde = noSegundo(tentadoEm.addMSecs(*diferenca).addSecs(-margemSegundos));
    if (const std::optional<qint64> parede = relogio.paredeMs(); !desdeNaParede && parede)
        desdeNaParede = noSegundo(tentadoEm.toUTC().addMSecs(*parede).addSecs(-margemSegundos));
}

namespace envio_incerto {

std::optional<QString> idRespondido(const QJsonObject &answer) {
    const QJsonValue data = answer.value(QStringLiteral("data"));
    // A "data" that is missing or not an object yields no id.
    if (!data.isObject()) return std::nullopt;
    const std::optional<qint64> id = json::readOptionalInt(data.toObject(), QStringLiteral("id"));
    if (!id) return std::nullopt;
    return QString::number(*id);
}

QString horaRespondida(const QJsonObject &answer, const QString &chave) {
    const QJsonValue registro = answer.value(QStringLiteral("data"));
    if (!registro.isObject()) return {};
    const QJsonValue hora = registro.toObject().value(chave);
    return hora.isString() ? hora.toString() : QString();
}

ResultadoVerificacao resultadoPara(qsizetype encontrados) {
    // A negative count is treated like zero.
    if (encontrados <= 0) return ResultadoVerificacao::NaoRegistrado;
    return encontrados == 1 ? ResultadoVerificacao::Registrado : ResultadoVerificacao::Ambiguo;
}

bool desde(const QString &quando, const MarcoDoServidor &inicio) {
    const std::optional<HoraDoServidor> hora = HoraDoServidor::ler(quando);
    // When the time cannot be read, it passes only if neither clock has a bound.
    if (!hora) return !inicio.algum();
    const std::optional<QDateTime> &limite = inicio.para(*hora);
    // No bound for this time's clock means it is not held to one. A time equal to the bound
    // passes.
    return !limite || hora->valor >= *limite;
}

bool desde(const QString &quando, const std::optional<QDateTime> &inicio) {
    return desde(quando, MarcoDoServidor{inicio, std::nullopt});
}

qsizetype semHoraConfiavel(qsizetype encontrados, const EnvioIncerto &envio, const QStringList &horas) {
    // An untrusted count is raised to at least 2, so resultadoPara reports Ambiguo rather than
    // Registrado. A single untrusted hit, for example, becomes 2.
    if (encontrados == 0 || horasConfiaveis(envio, horas)) return encontrados;
    return std::max<qsizetype>(encontrados, 2);
}

Achados achados(const EnvioIncerto &envio, QList<RegistroParecido> quais) {
    QStringList horas;
    for (const RegistroParecido &parecido : std::as_const(quais))
        horas.append(parecido.hora);
    Achados out(semHoraConfiavel(quais.size(), envio, horas));
    // Records are named only when more than one remains. The flag tells whether their times could
    // be vouched for.
    if (out.quantos > 1) out.parecidos = Parecidos{std::move(quais), horasConfiaveis(envio, horas)};
    return out;
}

qsizetype semHoraConfiavel(qsizetype encontrados, const EnvioIncerto &envio) {
    // This is the Date-clock variant: a known `desde` or a listing read beforehand is enough
    // trust.
    if (envio.desde || envio.listadosAntes || encontrados == 0) return encontrados;
    return std::max<qsizetype>(encontrados, 2);
}

bool vendaCandidata(const QJsonObject &registrada, const EnvioIncerto &envio) {
    if (!registradaDesde(registrada, QStringLiteral("criado_em"), envio.inicio())) return false;
    const QString tipo = json::readText(envio.corpo, QStringLiteral("tipo"));
    // A row without "tipo" is read as "Venda".
    if (json::readText(registrada, QStringLiteral("tipo"), QStringLiteral("Venda")) != tipo) return false;
    return mesmoSeDito(registrada, envio.corpo, QStringLiteral("caixa_id")) &&
           mesmoSeDito(registrada, envio.corpo, QStringLiteral("cliente_id"));
}

bool temConteudo(const QJsonObject &registrada, const QJsonObject &corpo) {
    // Payments are required only when the body sent them, as a sale does.
    if (!registrada.value(kItens).isArray()) return false;
    return !corpo.contains(kPagamentos) || registrada.value(kPagamentos).isArray();
}

bool mesmosItens(const QJsonObject &registro, const QJsonObject &corpo) {
    const QJsonArray registrados = listaDe(registro, kItens);
    // The record's items decide whether services are compared, and that choice is applied to both
    // sides.
    const bool servicos = nomeiaServicos(registrados);
    return itensDe(registrados, servicos) == itensDe(listaDe(corpo, kItens), servicos);
}

qint64 milesimos(double quantidade) {
    // Beyond any stock: one value for all of them, never equal to a real quantity.
    if (!std::isfinite(quantidade) || std::abs(quantidade) >= 9.0e15)
        return std::numeric_limits<qint64>::min();
    return std::llround(quantidade * 1000.0);
}

bool mesmoTexto(const QJsonObject &registro, const QJsonObject &corpo, const QString &chave) {
    if (json::isAbsent(registro.value(chave))) return true;
    return json::readText(registro, chave).trimmed() == json::readText(corpo, chave).trimmed();
}

bool passouDoInicio(const QStringList &horas, const MarcoDoServidor &inicio) {
    // With no rows yet, it cannot say the list has passed the first try.
    if (horas.isEmpty()) return false;
    std::optional<HoraDoServidor> anterior;
    for (const QString &quando : horas) {
        const std::optional<HoraDoServidor> hora = HoraDoServidor::ler(quando);
        // Times on two clocks cannot be put in one order.
        if (!hora || (anterior && anterior->comZona != hora->comZona)) return false;
        // Rows must be newest first; equal times are allowed, but a later row that is newer breaks
        // the order.
        if (anterior && hora->valor > anterior->valor) return false;
        anterior = hora;
    }
    // `anterior` is now the last row's time, and it must be strictly older than the bound on its
    // clock.
    const std::optional<QDateTime> &limite = inicio.para(*anterior);
    return limite && anterior->valor < *limite;
}

bool mesmaVenda(const QJsonObject &registrada, const QJsonObject &corpo) {
    if (!mesmosItens(registrada, corpo)) return false;
    // A body without payments, such as a quote, is matched on its items alone.
    if (!corpo.contains(kPagamentos)) return true;
    return pagamentosDe(listaDe(registrada, kPagamentos)) == pagamentosDe(listaDe(corpo, kPagamentos));
}

bool devolucaoCandidata(const QJsonObject &registrada, const EnvioIncerto &envio) {
    if (!registradaDesde(registrada, QStringLiteral("data_devolucao"), envio.inicio())) return false;
    if (json::readInt(registrada, QStringLiteral("venda_id")) !=
        json::readInt(envio.corpo, QStringLiteral("venda_id")))
        return false;
    return mesmoTextoSeDito(registrada, envio.corpo, QStringLiteral("tipo")) &&
           mesmoTextoSeDito(registrada, envio.corpo, QStringLiteral("forma_restituicao")) &&
           mesmoTextoSeDito(registrada, envio.corpo, QStringLiteral("motivo"));
}

bool mesmaDevolucao(const QJsonObject &registrada, const QJsonObject &documento) {
    // Sums per product let one body line of 2 units of product 5 match a return split into two
    // entries of 1.
    return porProduto(listaDe(registrada, kItens)) == porProduto(listaDe(documento, kItens));
}

} // namespace envio_incerto
