/*
 * Serves the cash-register routes registered at the end of the file: the list, manual and batch
 * movements, transfers between registers, opening, the summary since opening, the closing preview,
 * closing and the stored closings. Each handler reads and writes through the server's DevStore.
 * registrarMovimentoCaixa changes saldo_atual and records the movement in one step, while opening
 * sets the balance itself and records its own movement. Amounts are rounded to whole cents with
 * Cents when recorded and again when summed. Manual, batch and transfer movements need an open
 * register, and closing marks the register "fechado" again, so abrir and fechar alternate.
 */
#include "dev_server.h"
#include "helpers/cents.h"
#include "routes.h"

#include <QDateTime>
#include <QMap>

#include <algorithm>
#include <cmath>

// Cash registers. Each register keeps its balance ("saldo_atual") and status; every change of its cash
// is a movement in "caixa_movimentos" ({caixa_id, tipo, valor, descricao, categoria, criado_em}), so the
// summary and the closing are computed from the movements. Sales ("vendas") only feed the closing's
// table of payment methods; the cash they bring in reaches the register through registrarMovimentoCaixa.
namespace routes_caixas {

const QString kCaixas = QStringLiteral("caixas");
const QString kMovimentos = QStringLiteral("caixa_movimentos");
const QString kFechamentos = QStringLiteral("caixa_fechamentos");
const QString kVendas = QStringLiteral("vendas");
const QString kEntrada = QStringLiteral("entrada");
const QString kSaida = QStringLiteral("saida");

// Local ISO 8601 date-time, with or without milliseconds; invalid when it does not parse.
QDateTime lerData(const QString &text) {
    QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isValid()) value = QDateTime::fromString(text, Qt::ISODate);
    return value;
}

// Only a JSON number with a whole, positive value passes; the string "3", 2.5, 0 and -1 are all
// refused.
std::optional<qint64> lerId(const QJsonValue &value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || number <= 0) return std::nullopt;
    return static_cast<qint64>(number);
}

// Any finite number passes, negative ones included, and each caller checks the sign it needs. NaN
// and infinity are refused.
std::optional<double> lerValor(const QJsonValue &value) {
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
    return value.toDouble();
}

// An amount to the cent, as the checkout rounds it.
double centavos(double value) {
    return Cents::of(value).amount();
}

DevResponse naoEncontrado() {
    return DevResponse::error(404, QStringLiteral("Caixa nao encontrado"));
}

bool aberto(const QJsonObject &caixa) {
    return caixa.value(QStringLiteral("status")).toString() == QLatin1String("aberto");
}

// Records a movement without touching the register's balance, so callers change saldo_atual
// themselves.
QJsonObject novoMovimento(DevStore &store, qint64 caixaId, const QString &tipo, double valor,
                          const QString &descricao, const QString &categoria, const QString &quando) {
    return store.create(kMovimentos, QJsonObject{{QStringLiteral("caixa_id"), caixaId},
                                                 {QStringLiteral("tipo"), tipo},
                                                 {QStringLiteral("valor"), centavos(valor)},
                                                 {QStringLiteral("descricao"), descricao},
                                                 {QStringLiteral("categoria"), categoria},
                                                 {QStringLiteral("criado_em"), quando}});
}

QList<QJsonObject> movimentosDo(DevStore &store, qint64 caixaId) {
    return store.find(kMovimentos, [caixaId](const QJsonObject &m) {
        return m.value(QStringLiteral("caixa_id")).toInteger() == caixaId;
    });
}

// Both bounds are inclusive. A text that does not parse never falls within the period.
bool noPeriodo(const QString &quando, const QDateTime &inicio, const QDateTime &fim) {
    const QDateTime momento = lerData(quando);
    return momento.isValid() && momento >= inicio && momento <= fim;
}

// Takes the first non-empty value of the three keys. A sale with none gets an empty date, so it is
// left out of every period.
QString dataDaVenda(const QJsonObject &venda) {
    for (const char *key : {"criado_em", "data_venda", "data"})
        if (const QString text = venda.value(QLatin1String(key)).toString(); !text.isEmpty()) return text;
    return {};
}

// What the register should hold for a period: sales by payment method, movements by type and category,
// the totals of the movements and the balance they leave.
QJsonObject previa(DevStore &store, qint64 caixaId, const QDateTime &inicio, const QDateTime &fim) {
    // A count and a cent total for each group.
    struct Soma {
        qint64 quantidade = 0;
        Cents total;
    };

    // QMap keeps its keys sorted, so ordemFormas records the first-seen order, which the answer
    // follows.
    QMap<QString, Soma> porForma;
    QStringList ordemFormas;
    // Visits every sale and filters it here by register, type, status and date.
    for (const QJsonObject &venda : store.find(kVendas, [](const QJsonObject &) { return true; })) {
        if (venda.value(QStringLiteral("caixa_id")).toInteger() != caixaId) continue;
        const QString tipo = venda.value(QStringLiteral("tipo")).toString();
        const QString status = venda.value(QStringLiteral("status")).toString();
        // Quotes (by tipo in any case, or by status) and cancelled sales are left out of the
        // payment totals.
        if (tipo.compare(QLatin1String("orcamento"), Qt::CaseInsensitive) == 0 ||
            status == QLatin1String("cancelada") || status == QLatin1String("orcamento"))
            continue;
        if (!noPeriodo(dataDaVenda(venda), inicio, fim)) continue;
        const QJsonArray pagamentos = venda.value(QStringLiteral("pagamentos")).toArray();
        QList<std::pair<QString, double>> partes;
        // Each payment part counts once under its own method, so a sale split between cash and PIX
        // adds one to both counts.
        for (const QJsonValue &p : pagamentos)
            partes.append(
                {p[QStringLiteral("forma_pagamento")].toString(), p[QStringLiteral("valor")].toDouble()});
        // A sale without parts counts as one payment of its total, under its forma_pagamento, or
        // "dinheiro" when that is missing. A sale with a total of 80 and neither field gives
        // dinheiro, 1, 80.
        if (partes.isEmpty())
            partes.append(
                {venda.value(QStringLiteral("forma_pagamento")).toString(QStringLiteral("dinheiro")),
                 venda.value(QStringLiteral("total")).toDouble()});
        for (const auto &[forma, valor] : partes) {
            if (!porForma.contains(forma)) ordemFormas.append(forma);
            porForma[forma].quantidade += 1;
            porForma[forma].total += Cents::of(valor);
        }
    }
    QJsonArray vendas;
    for (const QString &forma : ordemFormas)
        vendas.append(QJsonObject{{QStringLiteral("forma_pagamento"), forma},
                                  {QStringLiteral("quantidade"), porForma[forma].quantidade},
                                  {QStringLiteral("total"), porForma[forma].total.amount()}});

    QMap<std::pair<QString, QString>, Soma> porCategoria;
    QList<std::pair<QString, QString>> ordemCategorias;
    Cents entradas;
    Cents saidas;
    for (const QJsonObject &m : movimentosDo(store, caixaId)) {
        if (!noPeriodo(m.value(QStringLiteral("criado_em")).toString(), inicio, fim)) continue;
        const QString tipo = m.value(QStringLiteral("tipo")).toString();
        const Cents valor = Cents::of(m.value(QStringLiteral("valor")).toDouble());
        (tipo == kEntrada ? entradas : saidas) += valor;
        // Grouped by the pair of type and category, so an "entrada" and a "saida" of category
        // "transferencia" stay apart.
        const std::pair<QString, QString> chave{tipo, m.value(QStringLiteral("categoria")).toString()};
        if (!porCategoria.contains(chave)) ordemCategorias.append(chave);
        porCategoria[chave].quantidade += 1;
        porCategoria[chave].total += valor;
    }
    QJsonArray movimentos;
    for (const auto &chave : ordemCategorias)
        movimentos.append(QJsonObject{{QStringLiteral("tipo"), chave.first},
                                      {QStringLiteral("categoria"), chave.second},
                                      {QStringLiteral("quantidade"), porCategoria[chave].quantidade},
                                      {QStringLiteral("total"), porCategoria[chave].total.amount()}});

    // The expected balance comes from the period's movements alone: an opening of 100 and a
    // withdrawal of 30 give 70, whatever saldo_atual holds.
    return QJsonObject{{QStringLiteral("vendas_por_forma_pagamento"), vendas},
                       {QStringLiteral("movimentos_por_categoria"), movimentos},
                       {QStringLiteral("total_entradas"), entradas.amount()},
                       {QStringLiteral("total_saidas"), saidas.amount()},
                       {QStringLiteral("saldo_esperado"), (entradas - saidas).amount()}};
}

// The period of a closing request; an error response when it is missing or does not parse.
std::optional<DevResponse> lerPeriodo(const QString &inicioText, const QString &fimText, QDateTime *inicio,
                                      QDateTime *fim) {
    *inicio = lerData(inicioText);
    *fim = lerData(fimText);
    // Only parsing is checked. A start after the end passes and then matches no sale or movement.
    if (!inicio->isValid() || !fim->isValid())
        return DevResponse::error(400, QStringLiteral("Periodo invalido"));
    return std::nullopt;
}

// Every register in one list, without paging.
DevResponse listar(DevServer &s, const DevRequest &) {
    const QJsonArray caixas = s.store().all(kCaixas);
    return DevResponse::list(caixas, caixas.size());
}

DevResponse movimentos(DevServer &s, const DevRequest &r) {
    QList<QJsonObject> lista;
    // A caixa_id that is not an integer answers 400. A well-formed but unknown one gives an empty
    // list.
    if (r.urlQuery().hasQueryItem(QStringLiteral("caixa_id"))) {
        bool ok = false;
        const qint64 id = r.queryValue(QStringLiteral("caixa_id")).toLongLong(&ok);
        if (!ok) return DevResponse::error(400, QStringLiteral("caixa_id invalido"));
        lista = movimentosDo(s.store(), id);
    } else {
        lista = s.store().find(kMovimentos, [](const QJsonObject &) { return true; });
    }
    // Newest first.
    std::reverse(lista.begin(), lista.end());
    QJsonArray rows;
    for (const QJsonObject &m : lista)
        rows.append(m);
    return DevResponse::list(rows, rows.size());
}

DevResponse abrir(DevServer &s, const DevRequest &r) {
    const auto caixa = s.store().get(kCaixas, r.argId());
    if (!caixa) return naoEncontrado();
    if (aberto(*caixa)) return DevResponse::error(400, QStringLiteral("Caixa ja esta aberto"));
    const auto valor = lerValor(r.json().value(QStringLiteral("valor_inicial")));
    if (!valor || *valor < 0) return DevResponse::error(400, QStringLiteral("Valor inicial invalido"));
    // The update has a value here because the register was just found. The balance is replaced by
    // the opening amount, not added to it, and aberto_em marks where resumo starts counting.
    const QJsonObject atualizado =
        *s.store().update(kCaixas, r.argId(),
                          QJsonObject{{QStringLiteral("status"), QStringLiteral("aberto")},
                                      {QStringLiteral("saldo_atual"), centavos(*valor)},
                                      {QStringLiteral("aberto_em"), s.agoraTexto()}});
    // An opening of 0 is allowed but records no movement.
    if (*valor > 0)
        novoMovimento(s.store(), r.argId(), kEntrada, *valor, QStringLiteral("Abertura de caixa"),
                      QStringLiteral("abertura"), s.agoraTexto());
    return DevResponse::data(atualizado);
}

DevResponse lancamento(DevServer &s, const DevRequest &r) {
    const QJsonObject body = r.json();
    const auto id = lerId(body.value(QStringLiteral("caixa_id")));
    const auto valor = lerValor(body.value(QStringLiteral("valor")));
    const QString tipo = body.value(QStringLiteral("tipo")).toString();
    // Checked in this order: a bad id is 400 and an unknown register 404; then the type, the
    // amount and the status each give 400.
    if (!id) return DevResponse::error(400, QStringLiteral("caixa_id invalido"));
    const auto caixa = s.store().get(kCaixas, *id);
    if (!caixa) return naoEncontrado();
    if (tipo != kEntrada && tipo != kSaida)
        return DevResponse::error(400, QStringLiteral("Tipo deve ser entrada ou saida"));
    if (!valor || *valor <= 0)
        return DevResponse::error(400, QStringLiteral("Valor deve ser maior que zero"));
    if (!aberto(*caixa)) return DevResponse::error(400, QStringLiteral("Caixa esta fechado"));
    const QJsonObject movimento = registrarMovimentoCaixa(
        s, *id, tipo, *valor, body.value(QStringLiteral("descricao")).toString(), QStringLiteral("manual"));
    return DevResponse::data(movimento, 201);
}

DevResponse lancamentoBatch(DevServer &s, const DevRequest &r) {
    const QJsonObject body = r.json();
    const auto id = lerId(body.value(QStringLiteral("caixa_id")));
    if (!id) return DevResponse::error(400, QStringLiteral("caixa_id invalido"));
    const auto caixa = s.store().get(kCaixas, *id);
    if (!caixa) return naoEncontrado();
    if (!aberto(*caixa)) return DevResponse::error(400, QStringLiteral("Caixa esta fechado"));
    const QJsonArray itens = body.value(QStringLiteral("itens")).toArray();
    if (itens.isEmpty()) return DevResponse::error(400, QStringLiteral("Nenhum item para importar"));
    // All or nothing: every item is checked before any is recorded.
    for (qsizetype i = 0; i < itens.size(); ++i) {
        // The error message counts items from 1, so a bad item at index 0 is reported as "Item 1".
        const QJsonObject item = itens[i].toObject();
        const QString tipo = item.value(QStringLiteral("tipo")).toString();
        const auto valor = lerValor(item.value(QStringLiteral("valor")));
        if (!itens[i].isObject() || (tipo != kEntrada && tipo != kSaida) || !valor || *valor <= 0)
            return DevResponse::error(400, QStringLiteral("Item %1 invalido").arg(i + 1));
    }
    for (const QJsonValue &value : itens) {
        const QJsonObject item = value.toObject();
        // Each item goes through registrarMovimentoCaixa, so the balance moves once per item, in
        // the order given.
        registrarMovimentoCaixa(s, *id, item.value(QStringLiteral("tipo")).toString(),
                                item.value(QStringLiteral("valor")).toDouble(),
                                item.value(QStringLiteral("descricao")).toString(),
                                QStringLiteral("importacao_csv"));
    }
    return DevResponse::data(QJsonObject{{QStringLiteral("importados"), itens.size()}}, 201);
}

DevResponse transferencia(DevServer &s, const DevRequest &r) {
    const QJsonObject body = r.json();
    const auto origemId = lerId(body.value(QStringLiteral("caixa_origem_id")));
    const auto destinoId = lerId(body.value(QStringLiteral("caixa_destino_id")));
    const auto valor = lerValor(body.value(QStringLiteral("valor")));
    if (!origemId || !destinoId)
        return DevResponse::error(400, QStringLiteral("Caixas de origem e destino sao obrigatorios"));
    // Ids are compared before any lookup, so the same id given twice is refused even for an
    // unknown register.
    if (*origemId == *destinoId)
        return DevResponse::error(400, QStringLiteral("Origem e destino devem ser caixas diferentes"));
    const auto origem = s.store().get(kCaixas, *origemId);
    const auto destino = s.store().get(kCaixas, *destinoId);
    if (!origem || !destino) return naoEncontrado();
    if (!valor || *valor <= 0)
        return DevResponse::error(400, QStringLiteral("Valor deve ser maior que zero"));
    if (!aberto(*origem)) return DevResponse::error(400, QStringLiteral("Caixa de origem esta fechado"));
    if (!aberto(*destino)) return DevResponse::error(400, QStringLiteral("Caixa de destino esta fechado"));
    const QString descricao = body.value(QStringLiteral("descricao")).toString();
    const QString nomeOrigem = origem->value(QStringLiteral("nome")).toString();
    const QString nomeDestino = destino->value(QStringLiteral("nome")).toString();
    // Records two movements of category "transferencia": the exit from the origin first, then the
    // entry into the destination. Unless a description is given, each one's default description
    // names the other register.
    registrarMovimentoCaixa(s, *origemId, kSaida, *valor,
                            descricao.isEmpty() ? QStringLiteral("Transferencia para ") + nomeDestino
                                                : descricao,
                            QStringLiteral("transferencia"));
    registrarMovimentoCaixa(s, *destinoId, kEntrada, *valor,
                            descricao.isEmpty() ? QStringLiteral("Transferencia de ") + nomeOrigem
                                                : descricao,
                            QStringLiteral("transferencia"));
    // The amount answered is the rounded one that the movements record.
    return DevResponse::data(QJsonObject{{QStringLiteral("caixa_origem_id"), *origemId},
                                         {QStringLiteral("caixa_destino_id"), *destinoId},
                                         {QStringLiteral("valor"), centavos(*valor)}},
                             201);
}

// The entries and withdrawals since the register was last opened.
DevResponse resumo(DevServer &s, const DevRequest &r) {
    const auto caixa = s.store().get(kCaixas, r.argId());
    if (!caixa) return naoEncontrado();
    // A register that was never opened has no valid aberto_em, and then all of its movements are
    // counted.
    const QDateTime desde = lerData(caixa->value(QStringLiteral("aberto_em")).toString());
    Cents entradas;
    Cents saidas;
    qint64 quantidade = 0;
    for (const QJsonObject &m : movimentosDo(s.store(), r.argId())) {
        if (desde.isValid() && lerData(m.value(QStringLiteral("criado_em")).toString()) < desde) continue;
        (m.value(QStringLiteral("tipo")).toString() == kEntrada ? entradas : saidas) +=
            Cents::of(m.value(QStringLiteral("valor")).toDouble());
        ++quantidade;
    }
    // saldo_atual is the stored balance, not a figure recomputed from the movements counted here.
    return DevResponse::data(
        QJsonObject{{QStringLiteral("total_entradas"), entradas.amount()},
                    {QStringLiteral("total_saidas"), saidas.amount()},
                    {QStringLiteral("quantidade_movimentos"), quantidade},
                    {QStringLiteral("saldo_atual"), caixa->value(QStringLiteral("saldo_atual"))}});
}

DevResponse fechamentoPrevia(DevServer &s, const DevRequest &r) {
    if (!s.store().get(kCaixas, r.argId())) return naoEncontrado();
    QDateTime inicio, fim;
    // Here the period comes from the query string, while fechar reads it from the JSON body. An
    // unknown register answers 404 before the period is read.
    if (auto erro = lerPeriodo(r.queryValue(QStringLiteral("data_inicio")),
                               r.queryValue(QStringLiteral("data_fim")), &inicio, &fim))
        return *erro;
    return DevResponse::data(previa(s.store(), r.argId(), inicio, fim));
}

DevResponse fechar(DevServer &s, const DevRequest &r) {
    const auto caixa = s.store().get(kCaixas, r.argId());
    if (!caixa) return naoEncontrado();
    if (!aberto(*caixa)) return DevResponse::error(400, QStringLiteral("Caixa ja esta fechado"));
    const QJsonObject body = r.json();
    QDateTime inicio, fim;
    if (auto erro = lerPeriodo(body.value(QStringLiteral("data_inicio")).toString(),
                               body.value(QStringLiteral("data_fim")).toString(), &inicio, &fim))
        return *erro;
    std::optional<double> informado;
    // saldo_informado is optional: when it is absent or null, both it and diferenca are stored as
    // null, while any other non-number answers 400.
    if (const QJsonValue v = body.value(QStringLiteral("saldo_informado")); !v.isUndefined() && !v.isNull()) {
        informado = lerValor(v);
        if (!informado) return DevResponse::error(400, QStringLiteral("Saldo informado invalido"));
    }
    const QJsonObject resumoPeriodo = previa(s.store(), r.argId(), inicio, fim);
    const double esperado = resumoPeriodo.value(QStringLiteral("saldo_esperado")).toDouble();
    QJsonObject fechamento = resumoPeriodo;
    fechamento.insert(QStringLiteral("caixa_id"), r.argId());
    fechamento.insert(QStringLiteral("data_inicio"), body.value(QStringLiteral("data_inicio")));
    fechamento.insert(QStringLiteral("data_fim"), body.value(QStringLiteral("data_fim")));
    fechamento.insert(QStringLiteral("saldo_informado"), informado ? QJsonValue(*informado) : QJsonValue());
    // Counted minus expected, in cents: 95.50 counted against 100 expected gives -4.5.
    fechamento.insert(QStringLiteral("diferenca"),
                      informado ? QJsonValue((Cents::of(*informado) - Cents::of(esperado)).amount())
                                : QJsonValue());
    fechamento.insert(QStringLiteral("observacoes"), body.value(QStringLiteral("observacoes")).toString());
    fechamento.insert(QStringLiteral("criado_em"), s.agoraTexto());
    // The stored closing, with its id, is what the route answers. Its criado_em also becomes the
    // register's fechado_em.
    fechamento = s.store().create(kFechamentos, fechamento);
    // Closing changes only status and fechado_em. saldo_atual stays as it is until the next
    // opening replaces it.
    s.store().update(
        kCaixas, r.argId(),
        QJsonObject{{QStringLiteral("status"), QStringLiteral("fechado")},
                    {QStringLiteral("fechado_em"), fechamento.value(QStringLiteral("criado_em"))}});
    return DevResponse::data(fechamento, 201);
}

DevResponse fechamentos(DevServer &s, const DevRequest &r) {
    if (!s.store().get(kCaixas, r.argId())) return naoEncontrado();
    QList<QJsonObject> lista = s.store().find(kFechamentos, [id = r.argId()](const QJsonObject &f) {
        return f.value(QStringLiteral("caixa_id")).toInteger() == id;
    });
    // Reversed so that the newest closing comes first.
    std::reverse(lista.begin(), lista.end());
    QJsonArray rows;
    for (const QJsonObject &f : lista)
        rows.append(f);
    return DevResponse::list(rows, rows.size());
}

} // namespace routes_caixas

QJsonObject registrarMovimentoCaixa(DevServer &server, qint64 caixaId, const QString &tipo, double valor,
                                    const QString &descricao, const QString &categoria) {
    using namespace routes_caixas;
    DevStore &store = server.store();
    const auto caixa = store.get(kCaixas, caixaId);
    // An unknown register changes nothing and answers an empty object.
    if (!caixa) return {};
    // The balance in whole cents, each movement rounded once as it is recorded.
    const Cents saldo = Cents::of(caixa->value(QStringLiteral("saldo_atual")).toDouble());
    const Cents movimento = Cents::of(valor);
    // Any tipo other than "entrada" subtracts. Neither the type nor whether the register is open
    // is checked here; the route handlers check them first. A balance of 50 becomes 70 after an
    // entrada of 20, and 30 after a saida of 20.
    store.update(kCaixas, caixaId,
                 QJsonObject{{QStringLiteral("saldo_atual"),
                              (tipo == kEntrada ? saldo + movimento : saldo - movimento).amount()}});
    // The movement gets the raw valor, which novoMovimento rounds in the same way.
    return novoMovimento(store, caixaId, tipo, valor, descricao, categoria, server.agoraTexto());
}

// For the paths with ":id", the handlers read the register id through argId.
void registerCaixaRoutes(DevServer &server) {
    using namespace routes_caixas;
    const QString get = QStringLiteral("GET");
    const QString post = QStringLiteral("POST");
    server.route(get, QStringLiteral("/api/caixas"), listar);
    server.route(get, QStringLiteral("/api/caixas/movimentos"), movimentos);
    server.route(post, QStringLiteral("/api/caixas/lancamento"), lancamento);
    server.route(post, QStringLiteral("/api/caixas/lancamento/batch"), lancamentoBatch);
    server.route(post, QStringLiteral("/api/caixas/transferencia"), transferencia);
    server.route(post, QStringLiteral("/api/caixas/:id/abrir"), abrir);
    server.route(post, QStringLiteral("/api/caixas/:id/fechar"), fechar);
    server.route(get, QStringLiteral("/api/caixas/:id/resumo"), resumo);
    server.route(get, QStringLiteral("/api/caixas/:id/fechamento"), fechamentoPrevia);
    server.route(get, QStringLiteral("/api/caixas/:id/fechamentos"), fechamentos);
}
