/*
 * Builds the finance lists' requests and settles writes whose answers never came.
 * FinanceiroProvider forms the list query from its search, status and due-date filters and reloads
 * rows, then totals. For an uncertain settlement, it reads the row back, narrowed by search and
 * then unfiltered, and classes it as done as asked, as before, or otherwise. ContasLista adds
 * creating, updating, cancelling and deleting accounts. A create is tracked in _criacoes and
 * looked for among matching rows not held before the try. Cancel and delete go through
 * _cancelamentos, keyed by their URL, and are checked by reading the row back.
 */
#include "providers/financeiro_provider.h"

#include "helpers/cents.h"
#include "helpers/formatting.h"
#include "models/formas_pagamento.h"
#include "services/api_client.h"
#include "services/lista_do_servidor.h"
#include "services/registro_listado.h"

#include <QPointer>

#include <memory>

FinanceiroProvider::FinanceiroProvider(ApiClient *api, Rotas rotas, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _rotas(std::move(rotas)) {}

// The totals load starts only after the row load has finished.
QCoro::Task<> FinanceiroProvider::recarregar() {
    co_await carregar();
    co_await carregarTotais();
}

// The status and due-date filters exclude each other: setting one clears the other, so a query
// never carries both. No load is started here.
void FinanceiroProvider::setStatusFiltro(std::optional<QString> status) {
    _statusFiltro = std::move(status);
    _filtroVencimento.reset();
}

void FinanceiroProvider::setFiltroVencimento(std::optional<QString> filtro) {
    _filtroVencimento = std::move(filtro);
    _statusFiltro.reset();
}

void FinanceiroProvider::limparFiltros() {
    _busca.reset();
    _statusFiltro.reset();
    _filtroVencimento.reset();
}

// The query always asks for the first 50 rows. A filter that is none or empty is left out; for
// example, busca "luz" with no other filter gives limit=50, offset=0, busca=luz.
QueryParams FinanceiroProvider::consulta() const {
    QueryParams query{{QStringLiteral("limit"), QStringLiteral("50")},
                      {QStringLiteral("offset"), QStringLiteral("0")}};
    const auto seHouver = [&query](const QString &chave, const std::optional<QString> &valor) {
        if (valor && !valor->isEmpty()) query.append({chave, *valor});
    };
    seHouver(QStringLiteral("busca"), _busca);
    seHouver(QStringLiteral("status"), _statusFiltro);
    seHouver(QStringLiteral("filtro_vencimento"), _filtroVencimento);
    return query;
}

// The settlement body puts the form and the ISO day under the keys this route's records use.
QJsonObject FinanceiroProvider::corpoQuitacao(const QString &forma, const QDate &data) const {
    return {{_rotas.chaveForma, forma}, {_rotas.chaveData, data.toString(Qt::ISODate)}};
}

// At most 500 people are asked for. Any exception becomes an empty list, so the caller never sees
// the failure.
QCoro::Task<QList<PessoaEscolha>> FinanceiroProvider::consultarPessoas(QString url) {
    const QueryParams limite{{QStringLiteral("limit"), QStringLiteral("500")}};
    try {
        const QJsonObject answer = co_await _api->getWithoutSignOut(std::move(url), limite, _limiteConsulta);
        co_return PessoaEscolha::listaDe(answer);
    } catch (const std::exception &) {
        // The choice then offers "Nenhum" alone; the form says nothing.
        co_return QList<PessoaEscolha>();
    }
}

namespace {

// A page of the reading of one row, as large as the list's.
constexpr int kPaginaDaQuitacao = 50;

} // namespace

// Classes a settlement whose answer never came by the row the server lists for that id. The
// outcomes are: not found; pending (as before); cancelled; another status; settled with a
// different form or day; or settled as sent.
QCoro::Task<SituacaoDoRegistro> FinanceiroProvider::situacaoDaQuitacao(qint64 id, QString busca,
                                                                       QJsonObject corpo) {
    ListaDoServidor lista{_rotas.lista(), ListaDoServidor::Paginas::LimiteDeslocamento, kPaginaDaQuitacao,
                          _rotas.oQue};
    std::optional<QJsonObject> linha;
    // Narrowed by the search first, then the whole list. (No braced list to loop over: g++ 12 keeps such a
    // temporary badly across a co_await.)
    for (int vez = busca.isEmpty() ? 1 : 0; vez < 2 && !linha; ++vez) {
        // Pass 0 filters by busca; pass 1 reads the whole list. An empty busca starts at pass 1,
        // and a row found in pass 0 skips pass 1.
        lista.filtros.clear();
        if (vez == 0) lista.filtros.append({QStringLiteral("busca"), busca});
        const QList<QJsonObject> linhas = co_await lista_do_servidor::ler(_api, lista);
        // When several rows carry the id, the last one read is kept.
        for (const QJsonObject &l : linhas)
            if (json::readInt(l, QStringLiteral("id")) == id) linha = l;
    }
    const QString &registro = _rotas.registro;
    if (!linha)
        co_return SituacaoDoRegistro::outra(registro + QStringLiteral(" nao foi encontrada no servidor."));
    const QString status = json::readText(*linha, QStringLiteral("status"));
    if (status == QLatin1String("pendente")) co_return SituacaoDoRegistro::comoAntes();
    if (status == QLatin1String("cancelado"))
        co_return SituacaoDoRegistro::outra(registro + QStringLiteral(" consta como cancelada."));
    // Any status other than the route's settled value is reported by its raw text.
    if (status != _rotas.quitado)
        co_return SituacaoDoRegistro::outra(
            QStringLiteral("%1 consta com a situacao \"%2\".").arg(registro, status));
    const auto jaConsta = [&](const QString &lido, const QString &enviado) {
        return SituacaoDoRegistro::outra(QStringLiteral("%1 ja consta como %2 em %3, nao em %4.")
                                             .arg(registro, _rotas.quitada, lido, enviado));
    };
    const QString forma = json::readText(*linha, _rotas.chaveForma);
    const QString enviada = json::readText(corpo, _rotas.chaveForma);
    // A row with no form is not held against the body; only a different, non-empty form is
    // reported, by label where one is known.
    if (!forma.isEmpty() && forma != enviada)
        co_return jaConsta(FormasPagamento::rotuloOuCodigo(FormasPagamento::dasContas(), forma),
                           FormasPagamento::rotuloOuCodigo(FormasPagamento::dasContas(), enviada));
    // A day that does not read is not compared. Only a readable day that differs from the one sent
    // is reported.
    const std::optional<QDate> dia = mudanca_pendente::diaEscrito(json::readText(*linha, _rotas.chaveData));
    const QDate diaEnviado = QDate::fromString(json::readText(corpo, _rotas.chaveData), Qt::ISODate);
    if (dia && *dia != diaEnviado) co_return jaConsta(formatDate(*dia), formatDate(diaEnviado));
    co_return SituacaoDoRegistro::comoPedido(*linha);
}

// Form, date and settled-status keys come from Conta::chaves for the nature. The past participle
// shown to the user is "paga" for payables and "recebida" otherwise.
ContasLista::ContasLista(ApiClient *api, Conta::Natureza natureza, RotasConta rotas, QObject *parent)
    : FinanceiroLista(
          api,
          {.oQue = QStringLiteral("contas"),
           .lista = rotas.lista,
           .totais = rotas.totais,
           .quitar = rotas.quitar,
           .chaveForma = Conta::chaves(natureza).formaQuitacao,
           .chaveData = Conta::chaves(natureza).dataQuitacao,
           .quitado = Conta::chaves(natureza).quitada,
           .registro = QStringLiteral("A conta"),
           .quitada =
               natureza == Conta::Natureza::Pagar ? QStringLiteral("paga") : QStringLiteral("recebida")},
          [natureza](const QJsonObject &row) { return Conta::fromJson(row, natureza); }, parent)
    , _natureza(natureza)
    , _conta(rotas) {}

namespace {

// A page of the search, as large as the list's.
constexpr int kPagina = 50;

// Accounts are named by their id alone, since rows carry no creation time.
QString nomeDaConta(const QJsonObject &linha) {
    return QString::number(json::readInt(linha, QStringLiteral("id")));
}

// The same for a whole number (a key left out of the body is none).
bool mesmoId(const QJsonObject &linha, const QJsonObject &corpo, const QString &chave) {
    // A key the row lacks does not rule the row out. Otherwise both sides must read to the same
    // optional integer, so none on both sides matches.
    if (json::isAbsent(linha.value(chave))) return true;
    return json::readOptionalInt(linha, chave) == json::readOptionalInt(corpo, chave);
}

// Whether a row of the server's list may be the account sent in `corpo`.
bool mesmaConta(const QJsonObject &linha, const QJsonObject &corpo, const Conta::Chaves &chaves) {
    // The row's description is compared trimmed against the body's as it was sent.
    if (json::readText(linha, QStringLiteral("descricao")).trimmed() !=
        json::readText(corpo, QStringLiteral("descricao")))
        return false;
    // Amounts are compared as Cents::of values rather than as raw doubles.
    if (Cents::of(json::readDouble(linha, QStringLiteral("valor"))) !=
        Cents::of(json::readDouble(corpo, QStringLiteral("valor"))))
        return false;
    const std::optional<QDateTime> vencimento =
        json::readOptionalDateTime(linha, QStringLiteral("data_vencimento"));
    const QDate enviado =
        QDate::fromString(json::readText(corpo, QStringLiteral("data_vencimento")), Qt::ISODate);
    // A row whose due date does not read never matches. Only the calendar day is compared, so any
    // time of day on the row is ignored.
    if (!vencimento || vencimento->date() != enviado) return false;
    return envio_incerto::mesmoTexto(linha, corpo, QStringLiteral("tipo")) &&
           envio_incerto::mesmoTexto(linha, corpo, QStringLiteral("informacoes")) &&
           mesmoId(linha, corpo, chaves.pessoaId) && mesmoId(linha, corpo, chaves.numero);
}

// The create's answer, its record's id kept for the look-ups to come.
QCoro::Task<QJsonObject> guardandoId(QCoro::Task<QJsonObject> pedido,
                                     std::shared_ptr<std::optional<QString>> id) {
    // The id is stored only once the post has answered; if it throws, *id keeps its earlier value.
    QJsonObject answer = co_await std::move(pedido);
    *id = envio_incerto::idRespondido(answer);
    co_return answer;
}

} // namespace

QCoro::Task<> ContasLista::criarConta(ContaDraft conta) {
    // Ids of the rows held now are taken before the post, so the later search skips accounts that
    // already existed.
    const QJsonObject corpo = conta.toJson(_natureza);
    // The rows carry no creation time: an alike account held before the try is told apart by its id.
    QStringList conhecidas;
    for (const Conta &c : contas())
        conhecidas.append(QString::number(c.id));
    _criacoes.iniciar(_api->relogio(), corpo, conhecidas);
    QPointer<QObject> self(this);
    auto respondido = std::make_shared<std::optional<QString>>();
    // A failed post marks the try failed, unless the object was destroyed meanwhile, and rethrows
    // to the caller. A successful one settles it with the answered id, which may be none.
    try {
        co_await escrever(guardandoId(_api->post(_rotas.lista(), corpo), respondido));
    } catch (const std::exception &e) {
        if (self) _criacoes.falhou(e);
        throw;
    }
    if (self) _criacoes.registrado(*respondido);
}

// Searches by the sent description and keeps rows that match every field. The answer is how many
// of those were not held before the try, the count that envio_incerto::verificar works from.
QCoro::Task<qsizetype> ContasLista::_procurarCriacao(EnvioIncerto envio) {
    const Conta::Chaves &chaves = Conta::chaves(_natureza);
    ListaDoServidor lista{_rotas.lista(), ListaDoServidor::Paginas::LimiteDeslocamento, kPagina, _rotas.oQue};
    lista.filtros = {{QStringLiteral("busca"), json::readText(envio.corpo, QStringLiteral("descricao"))}};
    const QList<QJsonObject> linhas = co_await lista_do_servidor::ler(_api, std::move(lista));
    QList<QJsonObject> candidatas;
    for (const QJsonObject &linha : linhas)
        if (mesmaConta(linha, envio.corpo, chaves)) candidatas.append(linha);
    co_return envio_incerto::novos(candidatas, envio.conhecidos, nomeDaConta).size();
}

QCoro::Task<ResultadoVerificacao> ContasLista::verificarCriacao() {
    QPointer<QObject> self(this);
    // A failed search reaches the caller, as the writes' failures do; the account stays pending.
    const ResultadoVerificacao resultado = co_await envio_incerto::verificar(
        this, _criacoes, [this](EnvioIncerto envio) { return _procurarCriacao(std::move(envio)); },
        [](const std::exception &) { throw; });
    // Only a found account reloads rows and totals. The QPointer keeps a provider destroyed during
    // the search from being touched.
    if (self && resultado == ResultadoVerificacao::Registrado) co_await recarregar();
    co_return resultado;
}

QCoro::Task<> ContasLista::atualizarConta(qint64 id, ContaDraft conta) {
    const QJsonObject corpo = conta.toJson(_natureza);
    co_await escrever(_api->put(_conta.porId(id), corpo));
}

// The cancel URL keys the pending change, and its check reads the row and decides by its status.
QCoro::Task<> ContasLista::cancelarConta(qint64 id) {
    const QString url = _conta.cancelar(id);
    ApiClient *api = _api;
    QCoro::Task<QJsonObject> pedido = _cancelamentos.mudar(
        url, QJsonObject(), [api, url] { return api->post(url, QJsonObject()); },
        [this, id](QJsonObject) { return _situacaoDoCancelamento(id); });
    co_await escrever(std::move(pedido));
}

// The delete is keyed as "DELETE " plus the URL, so it never shares a pending entry with a change
// posted to the same URL.
QCoro::Task<> ContasLista::excluirConta(qint64 id) {
    const QString url = _conta.porId(id);
    ApiClient *api = _api;
    QCoro::Task<QJsonObject> pedido = _cancelamentos.mudar(
        QStringLiteral("DELETE ") + url, QJsonObject(), [api, url] { return api->del(url); },
        [this, id](QJsonObject) { return _situacaoDaExclusao(id); });
    co_await escrever(std::move(pedido));
}

// This key must match the one cancelarConta passes to mudar.
bool ContasLista::cancelamentoIncerto(qint64 id) const {
    return _cancelamentos.incerta(_conta.cancelar(id));
}

// This key must match excluirConta's "DELETE "-prefixed one.
bool ContasLista::exclusaoIncerta(qint64 id) const {
    return _cancelamentos.incerta(QStringLiteral("DELETE ") + _conta.porId(id));
}

// The held description for that id narrows the read through the busca filter; it is none when the
// row is not held.
QCoro::Task<std::optional<QJsonObject>> ContasLista::_contaListada(qint64 id) {
    std::optional<QString> descricao;
    for (const Conta &c : contas())
        if (c.id == id) descricao = c.descricao;
    ListaDoServidor lista{_rotas.lista(), ListaDoServidor::Paginas::LimiteDeslocamento, kPagina, _rotas.oQue};
    return registro_listado::ler(_api, std::move(lista), id, std::move(descricao), QStringLiteral("busca"));
}

QCoro::Task<SituacaoDoRegistro> ContasLista::_situacaoDoCancelamento(qint64 id) {
    const std::optional<QJsonObject> linha = co_await _contaListada(id);
    if (!linha) co_return SituacaoDoRegistro::outra(QStringLiteral("A conta nao consta mais no servidor."));
    const QString status = json::readText(*linha, QStringLiteral("status"));
    // "cancelado" means the cancel took, and "pendente" means it did not. A missing row or any
    // other status is reported as something else.
    if (status == QLatin1String("cancelado")) co_return SituacaoDoRegistro::comoPedido(*linha);
    if (status == QLatin1String("pendente")) co_return SituacaoDoRegistro::comoAntes();
    co_return SituacaoDoRegistro::outra(QStringLiteral("A conta consta como %1.").arg(status));
}

QCoro::Task<SituacaoDoRegistro> ContasLista::_situacaoDaExclusao(qint64 id) {
    const std::optional<QJsonObject> linha = co_await _contaListada(id);
    // For a delete, a row still listed means it did not take; no row means it did.
    co_return linha ? SituacaoDoRegistro::comoAntes() : SituacaoDoRegistro::comoPedido();
}
