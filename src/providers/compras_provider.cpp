/*
 * Purchases are loaded as page 1 with 50 per page through `_lista`. A new purchase goes through
 * _postarNova, which records the try in `_novas` with its body, the client's clock and the ids
 * then listed. After a lost answer, verificarCompra counts the likely matches through
 * _procurarCompra, first by the list's fields, then by each record's notes and items. A deletion
 * goes through `_exclusoes`, keyed by its path; a lost answer is settled by getting the purchase
 * by id, where "not found" means deleted. The NF-e reading is turned into an ImportacaoNfe.
 */
#include "providers/compras_provider.h"

#include "config/api_config.h"
#include "helpers/cents.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "services/api_client.h"
#include "services/api_exception.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <tuple>

ComprasProvider::ComprasProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _lista(
          api, QStringLiteral("compras"), ListCount::Total, [this] { emit changed(); },
          [this] { return carregarCompras(); }) {}

QCoro::Task<> ComprasProvider::carregarCompras() {
    QueryParams query{{QStringLiteral("page"), QStringLiteral("1")},
                      {QStringLiteral("per_page"), QStringLiteral("50")}};
    co_await _lista.load(ApiConfig::compras(), query);
}

QCoro::Task<Compra> ComprasProvider::obterCompra(qint64 id) {
    const QJsonObject answer = co_await _api->get(ApiConfig::compraById(id));
    const std::optional<Compra> compra = envelope::recordOrNull<Compra>(answer, QStringLiteral("compra"));
    // A missing "compra" is a failure thrown to the caller, never an empty record.
    if (!compra) throw FormatException(QStringLiteral("Compra nao encontrada na resposta do servidor"));
    co_return *compra;
}

QCoro::Task<> ComprasProvider::criarCompra(CompraDraft compra) {
    co_await _lista.write(_postarNova(compra.toJson()));
}

QCoro::Task<QJsonObject> ComprasProvider::_postarNova(QJsonObject body) {
    QStringList conhecidas;
    for (const Compra &c : _lista.rows())
        conhecidas.append(QString::number(c.id));
    // Recorded before the post, so even a post that never returns leaves the body, the starting
    // clock and the ids already held for the search.
    _novas.iniciar(_api->relogio(), body, std::move(conhecidas));
    // The provider may be destroyed while the post is awaited; `_novas` is touched only while it
    // lives. The answer or the failure reaches the caller either way.
    QPointer self(this);
    try {
        QJsonObject answer = co_await _api->post(ApiConfig::compras(), body);
        // Settles the try with the id the server answered.
        if (self) _novas.registrado(envio_incerto::idRespondido(answer));
        co_return answer;
    } catch (const std::exception &e) {
        // `_novas` gets the failure to judge, and the exception still reaches the caller through
        // `_lista.write`.
        if (self) _novas.falhou(e);
        throw;
    }
}

QCoro::Task<> ComprasProvider::atualizarCompra(qint64 id, CompraDraft compra) {
    co_await _lista.write(_api->put(ApiConfig::compraById(id), compra.toJson()));
}

QCoro::Task<> ComprasProvider::excluirCompra(qint64 id) {
    const QString url = ApiConfig::compraById(id);
    ApiClient *api = _api;
    QCoro::Task<QJsonObject> pedido = _exclusoes.mudar(
        url, QJsonObject(), [api, url] { return api->del(url); },
        [this, id](QJsonObject) { return _situacaoDaExclusao(id); });
    co_await _lista.write(std::move(pedido));
}

bool ComprasProvider::exclusaoIncerta(qint64 id) const {
    return _exclusoes.incerta(ApiConfig::compraById(id));
}

QCoro::Task<SituacaoDoRegistro> ComprasProvider::_situacaoDaExclusao(qint64 id) {
    try {
        // Any answer at all means the purchase is still there, so it is as before.
        co_await _api->get(ApiConfig::compraById(id));
    } catch (const std::exception &e) {
        // The server answered that it has no such purchase: deleted.
        if (answeredNotFound(e)) co_return SituacaoDoRegistro::comoPedido();
        // Any other failure reaches the caller and leaves the deletion unknown.
        throw;
    }
    co_return SituacaoDoRegistro::comoAntes();
}

QCoro::Task<ImportacaoNfe> ComprasProvider::importarXml(QString xml) {
    const QJsonObject body{{QStringLiteral("xml_content"), xml}};
    const QJsonObject answer = co_await _api->post(ApiConfig::comprasImportarXml(), body);
    // A missing "importacao" reads as an empty object. Every field then comes back empty, 0 or
    // none, and the reading stops nowhere (Parada::Nenhuma).
    co_return ImportacaoNfe::fromJson(
        envelope::objectOrNull(answer, QStringLiteral("importacao")).value_or(QJsonObject()));
}

// ------------------------------------------------------------------ a new purchase whose answer never came

namespace {

// Quantities to the gram; a quantity beyond any stock reads as one value that matches no real one.
qint64 milesimos(double quantidade) {
    // Past 9e15, multiplying by 1000 would come close to the qint64 limit of about 9.22e18. Such
    // quantities, and NaN or infinity, all map to the lowest qint64. A quantity of 2.5 gives 2500.
    if (!std::isfinite(quantidade) || std::abs(quantidade) >= 9.0e15)
        return std::numeric_limits<qint64>::min();
    return std::llround(quantidade * 1000.0);
}

// A purchase of the list that may be the one sent, by what the list gives of it.
bool candidata(const Compra &c, const QJsonObject &corpo) {
    // A cheap first sieve on what the list rows carry: supplier, total, NF-e key and payment form.
    // Only the purchases that pass cost a look-up.
    if (c.fornecedorId != json::readInt(corpo, QStringLiteral("fornecedor_id"))) return false;
    // Compared as Cents rather than as doubles, so floating noise in the total does not split a
    // match.
    if (Cents::of(c.valorFinal) != Cents::of(json::readDouble(corpo, QStringLiteral("valor_final"))))
        return false;
    if (c.chaveNfe.value_or(QString()).trimmed() != json::readText(corpo, QStringLiteral("chave_nfe")))
        return false;
    return c.formaPagamento.value_or(QString()) == json::readText(corpo, QStringLiteral("forma_pagamento"));
}

using Linha = std::tuple<qint64, qint64, qint64>; // product, thousandths, cents of the unit price

QList<Linha> linhasDe(const QList<CompraItem> &itens) {
    QList<Linha> out;
    for (const CompraItem &item : itens)
        out.append({item.produtoId, milesimos(item.quantidade), Cents::of(item.precoUnitario).value()});
    // Sorted, so the two item lists compare equal whatever their order. Items of products 9 then 2
    // come out as 2 then 9 on both sides.
    std::sort(out.begin(), out.end());
    return out;
}

// The whole purchase against the body: its notes, and its items in any order. A purchase always has items,
// so an answer without them leaves them unsaid rather than different.
bool mesmoConteudo(const Compra &c, const QJsonObject &corpo) {
    if (c.observacoes.value_or(QString()).trimmed() != json::readText(corpo, QStringLiteral("observacoes")))
        return false;
    if (c.itens.isEmpty()) return true;
    QList<CompraItem> enviados;
    for (const QJsonValue &value : corpo.value(QStringLiteral("itens")).toArray())
        enviados.append(CompraItem::fromJson(value.toObject()));
    return linhasDe(c.itens) == linhasDe(enviados);
}

} // namespace

QCoro::Task<qsizetype> ComprasProvider::_procurarCompra(EnvioIncerto envio) {
    const QJsonObject corpo = envio.corpo;
    ApiClient *api = _api;
    // The page the list shows: the purchases held before the try came from it.
    const QueryParams query{{QStringLiteral("page"), QStringLiteral("1")},
                            {QStringLiteral("per_page"), QStringLiteral("50")}};
    // The same page the list loads, so the ids held before the try describe the same set of rows.
    const QJsonObject answer = co_await api->get(ApiConfig::compras(), query);
    QList<Compra> candidatas;
    // Rows whose id was held before the try are set aside; only the new ones can be the purchase
    // sent.
    const QList<Compra> novas =
        envio_incerto::novos(json::readRecords<Compra>(envelope::data(answer), QStringLiteral("compras")),
                             envio.conhecidos, [](const Compra &c) { return QString::number(c.id); });
    for (const Compra &c : novas)
        if (candidata(c, corpo)) candidatas.append(c);
    qsizetype achadas = 0;
    for (const Compra &c : std::as_const(candidatas)) {
        // The candidates are fetched one after another, each by its id, to read its notes and
        // items.
        const QJsonObject inteira = co_await api->get(ApiConfig::compraById(c.id));
        const std::optional<Compra> compra =
            envelope::recordOrNull<Compra>(inteira, QStringLiteral("compra"));
        // A purchase the list gives and its look-up leaves empty is not held against the one sent.
        if (!compra || mesmoConteudo(*compra, corpo)) ++achadas;
    }
    // A count rather than a yes or no, so verificar can tell none, one and several apart.
    co_return achadas;
}

QCoro::Task<ResultadoVerificacao> ComprasProvider::verificarCompra() {
    QPointer self(this);
    std::exception_ptr falha;
    const auto procurar = [this](EnvioIncerto envio) { return _procurarCompra(std::move(envio)); };
    // The search's failure is caught here and thrown again after verificar returns, so it reaches
    // the caller rather than only being noted.
    const auto falhou = [&falha](const std::exception &) { falha = std::current_exception(); };
    const ResultadoVerificacao resultado = co_await envio_incerto::verificar(this, _novas, procurar, falhou);
    if (falha) std::rethrow_exception(falha);
    // Reloads only when the purchase was found and the provider still lives.
    if (self && resultado == ResultadoVerificacao::Registrado) co_await carregarCompras();
    co_return resultado;
}
