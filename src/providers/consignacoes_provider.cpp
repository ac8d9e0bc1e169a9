/*
 * Keeps a page of consignments, filtered by type and status, in `_lista`, and carries the writes
 * whose answers may be lost. A creation and a settlement are recorded in `_criacoes` and
 * `_acertos` before they are sent, so that a later verificarCriacao or verificarAcerto can search
 * the server for them instead of resending; a cancellation goes through `_cancelamentos`, which
 * reads the record back. The consignment last read whole is kept in `_lida`, and its item
 * quantities are what a settlement's look-up measures from. After any co_await the QPointer `self`
 * is checked before members are touched.
 */
#include "providers/consignacoes_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/format_exception.h"
#include "helpers/list_total.h"
#include "models/emitente.h"
#include "services/api_client.h"
#include "services/cadastro_incerto.h"
#include "services/lista_do_servidor.h"

#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <QSet>

ConsignacoesProvider::ConsignacoesProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _lista(
          api, QStringLiteral("consignacoes"), ListCount::Pagination, [this] { emit changed(); },
          [this] { return carregarConsignacoes(); }) {}

QCoro::Task<> ConsignacoesProvider::carregarConsignacoes() {
    // Page and page size always go; type and status only when set.
    QueryParams query{{QStringLiteral("page"), QString::number(_lista.page())},
                      {QStringLiteral("per_page"), QString::number(porPagina)}};
    if (_tipo) query.append({QStringLiteral("tipo"), *_tipo});
    if (_status) query.append({QStringLiteral("status"), *_status});
    std::optional<QueryParams> params(std::move(query));
    co_await _lista.load(ApiConfig::consignacoes(), std::move(params));
}

void ConsignacoesProvider::setPage(int page) {
    _lista.setPage(page);
    // The load starts at once and is not awaited here.
    carregarConsignacoes();
}

void ConsignacoesProvider::setTipo(std::optional<QString> tipo) {
    _tipo = std::move(tipo);
    // A new filter goes back to page 1, since the page shown may not exist under it.
    setPage(1);
}

void ConsignacoesProvider::setStatus(std::optional<QString> status) {
    _status = std::move(status);
    setPage(1);
}

void ConsignacoesProvider::limparFiltros() {
    _tipo.reset();
    _status.reset();
    setPage(1);
}

QCoro::Task<std::optional<Consignacao>> ConsignacoesProvider::obterConsignacao(qint64 id) {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::consignacaoById(id));
        std::optional<Consignacao> consignacao =
            envelope::recordOrNull<Consignacao>(answer, QStringLiteral("consignacao"));
        // Kept so that a settlement registered next can name the item quantities it starts from.
        if (consignacao) _lida = consignacao;
        co_return consignacao;
    } catch (const std::exception &e) {
        // The failure goes to the list's error and the caller gets no record.
        _lista.fail(e);
    }
    co_return std::nullopt;
}

QCoro::Task<CriacaoConsignacao> ConsignacoesProvider::criarConsignacao(ConsignacaoDraft consignacao) {
    const QJsonObject corpo = consignacao.toJson();
    QStringList conhecidas;
    // The ids of the rows shown now, as text, are what a look-up sets aside as held before the
    // first try.
    for (const Consignacao &c : _lista.rows())
        conhecidas.append(QString::number(c.id));
    _criacoes.iniciar(_api->relogio(), corpo, conhecidas);
    QPointer self(this);
    // Until the server's wall clock is known, its consignments listed now are what a look-up tells this one
    // from older alike ones by.
    const auto listar = [this](EnvioIncerto envio) {
        return lista_do_servidor::listarAntes(_api, _listaDaCriacao(envio));
    };
    co_await envio_incerto::listarAntes(this, _criacoes, listar);
    if (!self) co_return CriacaoConsignacao{};
    QJsonObject answer;
    try {
        std::optional<QJsonObject> body(corpo);
        answer = co_await _api->post(ApiConfig::consignacoes(), std::move(body));
    } catch (const std::exception &e) {
        CriacaoConsignacao falha;
        if (!self) co_return falha;
        // Incerta only when the failure left it unknown whether the server recorded it, so the
        // caller can offer a look-up rather than a resend.
        falha.incerta = _criacoes.falhou(e) == Desfecho::Incerto;
        _lista.fail(e);
        co_return falha;
    }
    // The provider went away after a successful POST: reported as created, with no record.
    if (!self) co_return CriacaoConsignacao{true, std::nullopt};
    // The id and "criado_em" the answer carried narrow a later look-up.
    _criacoes.registradoEm(envio_incerto::idRespondido(answer),
                           envio_incerto::horaRespondida(answer, QStringLiteral("criado_em")));
    // A failed reload leaves its own text; the creation stands.
    co_await carregarConsignacoes();
    CriacaoConsignacao criacao;
    criacao.criada = true;
    try {
        if (const std::optional<QJsonObject> data = envelope::objectIfAny(answer))
            criacao.consignacao = Consignacao::fromJson(*data);
    } catch (const std::exception &) {
        // Recorded all the same: only the record could not be read.
    }
    co_return criacao;
}

QCoro::Task<bool> ConsignacoesProvider::_escrever(QCoro::Task<QJsonObject> request) {
    // The list's helper decides how the failure is kept; this answers whether the write succeeded.
    co_return co_await _lista.writeKeepingFailure(std::move(request));
}

QCoro::Task<bool> ConsignacoesProvider::cancelarConsignacao(qint64 id) {
    const QString url = ApiConfig::consignacaoCancelar(id);
    ApiClient *api = _api;
    // Never without a body: the server expects a JSON object.
    QCoro::Task<QJsonObject> request = _cancelamentos.mudar(
        url, QJsonObject(),
        [api, url] {
            std::optional<QJsonObject> vazio(QJsonObject{});
            return api->post(url, std::move(vazio));
        },
        [this, id](QJsonObject) { return _situacaoDoCancelamento(id); });
    co_return co_await _escrever(std::move(request));
}

bool ConsignacoesProvider::cancelamentoIncerto(qint64 id) const {
    // Keyed by the cancellation's path, as mudar was given it.
    return _cancelamentos.incerta(ApiConfig::consignacaoCancelar(id));
}

QCoro::Task<SituacaoDoRegistro> ConsignacoesProvider::_situacaoDoCancelamento(qint64 id) {
    const QJsonObject answer = co_await _api->get(ApiConfig::consignacaoById(id));
    const std::optional<QJsonObject> lida = envelope::objectOrNull(answer, QStringLiteral("consignacao"));
    // A missing record cannot settle anything, so the reading itself fails.
    if (!lida) throw FormatException(QStringLiteral("Consignacao ausente na resposta do servidor"));
    const QString status = Consignacao::fromJson(*lida).status;
    // "cancelada" means the request took hold; "aberta" or "parcial" mean it did not; any other
    // status is reported with its name.
    if (status == QLatin1String("cancelada")) co_return SituacaoDoRegistro::comoPedido(*lida);
    if (status == QLatin1String("aberta") || status == QLatin1String("parcial"))
        co_return SituacaoDoRegistro::comoAntes();
    co_return SituacaoDoRegistro::outra(QStringLiteral("A consignacao consta como %1.").arg(status));
}

namespace {

// An item's sold and returned quantities, in thousandths.
struct Quantidades {
    // Whole thousandths so that equality is exact: 1.5 is held as 1500.
    qint64 vendida = 0;
    qint64 devolvida = 0;

    bool operator==(const Quantidades &) const = default;
};

// How a settlement's search names an item as the client read it: "id|sold|returned".
QString nomeDoItem(const ConsignacaoItem &item) {
    // Item 7 with 1.5 sold and nothing returned gives "7|1500|0".
    return QStringLiteral("%1|%2|%3")
        .arg(item.id)
        .arg(envio_incerto::milesimos(item.quantidadeVendida))
        .arg(envio_incerto::milesimos(item.quantidadeDevolvida));
}

QHash<qint64, Quantidades> quantidadesDe(const QList<ConsignacaoItem> &itens) {
    QHash<qint64, Quantidades> out;
    for (const ConsignacaoItem &item : itens)
        out.insert(item.id, {envio_incerto::milesimos(item.quantidadeVendida),
                             envio_incerto::milesimos(item.quantidadeDevolvida)});
    return out;
}

QHash<qint64, Quantidades> quantidadesDe(const QStringList &nomes) {
    QHash<qint64, Quantidades> out;
    for (const QString &nome : nomes) {
        // A name that does not split into three parts is skipped.
        const QStringList partes = nome.split(u'|');
        if (partes.size() == 3)
            out.insert(partes.at(0).toLongLong(), {partes.at(1).toLongLong(), partes.at(2).toLongLong()});
    }
    return out;
}

} // namespace

QCoro::Task<Desfecho> ConsignacoesProvider::registrarAcerto(qint64 id, AcertoDraft acerto) {
    const QJsonObject corpo = acerto.toJson();
    // Another consignment's settlement: what was pending of one never passes for the other's.
    if (id != _acertoDe) _acertos.esquecer();
    // Remembered so verificarAcerto reads the same consignment.
    _acertoDe = id;
    QStringList antes;
    // Only when the record read last is this consignment with its items; otherwise nothing is
    // known before and the look-up cannot decide.
    if (_lida && _lida->id == id && _lida->itens)
        for (const ConsignacaoItem &item : *_lida->itens)
            antes.append(nomeDoItem(item));
    _acertos.iniciar(_api->relogio(), corpo, antes);
    QPointer self(this);
    try {
        std::optional<QJsonObject> body(corpo);
        co_await _api->post(ApiConfig::consignacaoAcerto(id), std::move(body));
    } catch (const std::exception &e) {
        if (!self) co_return Desfecho::Falhou;
        // The desfecho tells the caller whether the settlement may have been recorded.
        const Desfecho desfecho = _acertos.falhou(e);
        _lista.fail(e);
        co_return desfecho;
    }
    if (!self) co_return Desfecho::Registrado;
    _acertos.registrado();
    // `_lida` held the quantities before this settlement, so it is dropped.
    _esquecerLida(id);
    co_await carregarConsignacoes();
    co_return Desfecho::Registrado;
}

ListaDoServidor ConsignacoesProvider::_listaDaCriacao(const EnvioIncerto &envio) {
    ListaDoServidor lista{ApiConfig::consignacoes(), ListaDoServidor::Paginas::PaginaPorPagina, porPagina,
                          QStringLiteral("consignacoes")};
    // Only consignments of the type sent; the time key lets the listing stop at those older than
    // the first try.
    lista.filtros = {{QStringLiteral("tipo"), json::readText(envio.corpo, QStringLiteral("tipo"))}};
    lista.chaveDoTempo = QStringLiteral("criado_em");
    return lista;
}

QCoro::Task<Achados> ConsignacoesProvider::_procurarCriacao(EnvioIncerto envio) {
    const QJsonObject &corpo = envio.corpo;
    const QString tipo = json::readText(corpo, QStringLiteral("tipo"));
    // Cleared first so a record found by an earlier search never passes for this one.
    _encontrada.reset();
    const QList<QJsonObject> listadas =
        co_await lista_do_servidor::ler(_api, _listaDaCriacao(envio), envio.inicio());
    const QList<QJsonObject> linhas =
        envio_incerto::listadosDepois(listadas, envio.listadosAntes, cadastro_incerto::idDe);
    // The server's clock, now known, is recorded for the next look-up.
    envio.acertarHora(_api->relogio());
    // Those alike in what the rows show and was sent; the figures the server works out itself (its count of
    // items, its totals) are not compared: the items are, with the details when a row leaves them out.
    QList<QJsonObject> parecidas;
    for (const QJsonObject &row : linhas) {
        if (envio.conhecidos.contains(QString::number(json::readInt(row, QStringLiteral("id"))))) continue;
        // Not held before the first try, and recorded at or after it (a row without a time: not held is
        // all that tells).
        const QJsonValue criadoEm = row.value(QStringLiteral("criado_em"));
        if (!json::isAbsent(criadoEm) && !envio_incerto::desde(json::textOf(criadoEm), envio.inicio()))
            continue;
        // A row without "tipo" is read as "saida".
        if (json::readText(row, QStringLiteral("tipo"), QStringLiteral("saida")) != tipo) continue;
        if (!envio_incerto::mesmoTexto(row, corpo, QStringLiteral("observacoes")) ||
            !envio_incerto::mesmoTexto(row, corpo, QStringLiteral("cliente_id")) ||
            !envio_incerto::mesmoTexto(row, corpo, QStringLiteral("fornecedor_id")))
            continue;
        parecidas.append(row);
    }
    QList<RegistroParecido> achadas;
    for (const QJsonObject &row : parecidas) {
        QJsonObject registro = row;
        // A row without its items is fetched whole; a failure of that fetch ends the search and
        // goes to the list's error.
        if (!row.value(QStringLiteral("itens")).isArray()) {
            const qint64 id = json::readInt(row, QStringLiteral("id"));
            const QJsonObject detalhes = co_await _api->get(ApiConfig::consignacaoById(id));
            registro = envelope::objectIfAny(detalhes).value_or(QJsonObject());
        }
        if (!envio_incerto::mesmosItens(registro, corpo)) continue;
        // The first match is the record handed back when the look-up finds it.
        if (achadas.isEmpty()) _encontrada = Consignacao::fromJson(registro);
        const QJsonValue criadoEm = row.value(QStringLiteral("criado_em"));
        const QString id = cadastro_incerto::idDe(row);
        // Named by the number its lists show, its id where it has none.
        const QString numero = json::readText(row, QStringLiteral("numero"));
        // A row with number 12 and id 40 is named "12"; one without a number is named "40".
        achadas.append({numero.isEmpty() ? id : numero,
                        json::isAbsent(criadoEm) ? QString() : json::textOf(criadoEm), id, registro});
    }
    // The helper decides from the matches whether it was found, not found, or several alike remain
    // to choose from.
    co_return envio_incerto::achados(envio, std::move(achadas));
}

QCoro::Task<VerificacaoConsignacao> ConsignacoesProvider::verificarCriacao() {
    QPointer self(this);
    const ResultadoVerificacao resultado = co_await envio_incerto::verificar(
        this, _criacoes, [this](EnvioIncerto e) { return _procurarCriacao(std::move(e)); },
        [this](const std::exception &e) { _lista.fail(e); });
    VerificacaoConsignacao verificacao{resultado, std::nullopt};
    // Only a found creation carries its record and reloads the list.
    if (!self || resultado != ResultadoVerificacao::Registrado) co_return verificacao;
    verificacao.consignacao = _encontrada;
    co_await carregarConsignacoes();
    co_return verificacao;
}

QCoro::Task<VerificacaoConsignacao> ConsignacoesProvider::escolherCriacaoParecida(QString chave) {
    const std::optional<RegistroParecido> escolhida = _criacoes.escolhido(chave);
    // A key that names no alike record counts as a failed check.
    if (!escolhida) co_return VerificacaoConsignacao{ResultadoVerificacao::Falhou, std::nullopt};
    VerificacaoConsignacao verificacao{ResultadoVerificacao::Registrado,
                                       Consignacao::fromJson(escolhida->registro)};
    co_await carregarConsignacoes();
    co_return verificacao;
}

// Answers as a count: 1 when each item now holds its quantities before plus those sent, 0 when
// each still holds those before, 2 when nothing tells. Item 7 sold 1500 thousandths before and the
// settlement sent 0.5 sold: 2000 now gives 1, 1500 gives 0, 1800 gives 2.
QCoro::Task<qsizetype> ConsignacoesProvider::_procurarAcerto(EnvioIncerto envio) {
    const QJsonObject answer = co_await _api->get(ApiConfig::consignacaoById(_acertoDe));
    const std::optional<Consignacao> agora =
        envelope::recordOrNull<Consignacao>(answer, QStringLiteral("consignacao"));
    if (!agora || !agora->itens) throw FormatException(QStringLiteral("Consignacao sem itens na resposta"));
    // Without the quantities read before, nothing tells what moved.
    const QHash<qint64, Quantidades> antes = quantidadesDe(envio.conhecidos);
    if (antes.isEmpty()) co_return 2;
    QHash<qint64, Quantidades> esperadas = antes;
    for (const QJsonValue &value : envio.corpo.value(QStringLiteral("itens")).toArray()) {
        const QJsonObject lancamento = value.toObject();
        const auto item = esperadas.find(json::readInt(lancamento, QStringLiteral("consignacao_item_id")));
        // A settled item not among those read before leaves nothing to compare.
        if (item == esperadas.end()) co_return 2;
        item->vendida +=
            envio_incerto::milesimos(json::readDouble(lancamento, QStringLiteral("quantidade_vendida")));
        item->devolvida +=
            envio_incerto::milesimos(json::readDouble(lancamento, QStringLiteral("quantidade_devolvida")));
    }
    const QHash<qint64, Quantidades> depois = quantidadesDe(*agora->itens);
    bool comoAntes = true;
    bool comoEnviado = true;
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        const auto agoraItem = depois.find(it.key());
        // An item read before that is gone now leaves nothing to compare.
        if (agoraItem == depois.end()) co_return 2;
        if (*agoraItem != it.value()) comoAntes = false;
        if (*agoraItem != esperadas.value(it.key())) comoEnviado = false;
    }
    // Checked first: a settlement that moved nothing matches both, and counts as found.
    if (comoEnviado) co_return 1;
    co_return comoAntes ? 0 : 2;
}

QCoro::Task<ResultadoVerificacao> ConsignacoesProvider::verificarAcerto() {
    QPointer self(this);
    const ResultadoVerificacao resultado = co_await envio_incerto::verificar(
        this, _acertos, [this](EnvioIncerto e) { return _procurarAcerto(std::move(e)); },
        [this](const std::exception &e) { _lista.fail(e); });
    if (!self || resultado != ResultadoVerificacao::Registrado) co_return resultado;
    // As after a direct success, the quantities read before are stale now.
    _esquecerLida(_acertoDe);
    co_await carregarConsignacoes();
    co_return resultado;
}

void ConsignacoesProvider::_esquecerLida(qint64 id) {
    // Its quantities are those before the settlement now recorded: a later settlement measured from them
    // would take this one's movement for its own.
    if (_lida && _lida->id == id) _lida.reset();
}

QCoro::Task<QList<VendaGarantia>> ConsignacoesProvider::buscarGarantia(QString cliente, QString codigo) {
    QueryParams query;
    if (!codigo.isEmpty()) query.append({QStringLiteral("codigo"), codigo});
    if (!cliente.isEmpty()) query.append({QStringLiteral("cliente"), cliente});
    std::optional<QueryParams> params;
    // Both criteria empty: the request goes without a query.
    if (!query.isEmpty()) params = query;
    const QJsonObject answer = co_await _api->get(ApiConfig::consignacoesGarantia(), std::move(params));
    co_return envelope::recordsOrEmpty<VendaGarantia>(answer, QStringLiteral("garantia"));
}

QCoro::Task<std::optional<RelatorioVendedora>>
ConsignacoesProvider::relatorioVendedora(qint64 vendedoraId, std::optional<QString> dataInicio,
                                         std::optional<QString> dataFim) {
    QueryParams query{{QStringLiteral("vendedora_id"), QString::number(vendedoraId)}};
    if (dataInicio) query.append({QStringLiteral("data_inicio"), *dataInicio});
    if (dataFim) query.append({QStringLiteral("data_fim"), *dataFim});
    std::optional<QueryParams> params(std::move(query));
    const QJsonObject answer =
        co_await _api->get(ApiConfig::consignacoesRelatorioVendedora(), std::move(params));
    co_return envelope::recordOrNull<RelatorioVendedora>(answer, QStringLiteral("relatorio"));
}

QCoro::Task<QList<ParceiroConsignacao>> ConsignacoesProvider::buscarParceiros(QString tipo, QString texto) {
    // "saida" searches customers marked as sellers; any other type searches suppliers.
    const bool vendedora = tipo == QLatin1String("saida");
    QueryParams query{{QStringLiteral("busca"), texto}};
    if (vendedora) query.append({QStringLiteral("is_vendedora"), QStringLiteral("1")});
    const QString url = vendedora ? ApiConfig::clientes() : ApiConfig::fornecedores();
    std::optional<QueryParams> params(std::move(query));
    const QJsonObject answer = co_await _api->get(url, std::move(params));
    co_return envelope::recordsOrEmpty<ParceiroConsignacao>(answer, QStringLiteral("parceiros"));
}

QCoro::Task<QList<Produto>> ConsignacoesProvider::buscarProdutos(QString texto) {
    // Only active products are offered.
    QueryParams query{{QStringLiteral("busca"), texto}, {QStringLiteral("ativo"), QStringLiteral("1")}};
    std::optional<QueryParams> params(std::move(query));
    const QJsonObject answer = co_await _api->get(ApiConfig::produtos(), std::move(params));
    co_return envelope::recordsOrEmpty<Produto>(answer, QStringLiteral("produtos"));
}

QCoro::Task<QList<ClienteFinal>> ConsignacoesProvider::buscarClientesFinais(QString texto) {
    QueryParams query{{QStringLiteral("busca"), texto}};
    std::optional<QueryParams> params(std::move(query));
    const QJsonObject answer = co_await _api->get(ApiConfig::clientes(), std::move(params));
    co_return envelope::recordsOrEmpty<ClienteFinal>(answer, QStringLiteral("clientes"));
}

QCoro::Task<QList<ParceiroConsignacao>> ConsignacoesProvider::carregarVendedoras() {
    QueryParams query{{QStringLiteral("is_vendedora"), QStringLiteral("1")},
                      {QStringLiteral("per_page"), QStringLiteral("200")}};
    std::optional<QueryParams> params(std::move(query));
    const QJsonObject answer = co_await _api->get(ApiConfig::clientes(), std::move(params));
    co_return envelope::recordsOrEmpty<ParceiroConsignacao>(answer, QStringLiteral("vendedoras"));
}

QCoro::Task<std::optional<QString>> ConsignacoesProvider::nomeDaEmpresa() {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::emitente());
        const std::optional<QJsonObject> data = envelope::objectOrNull(answer, QStringLiteral("emitente"));
        if (!data) co_return std::nullopt;
        const Emitente emitente = Emitente::fromJson(*data);
        // The trade name when it is not empty, else the legal name, which may be absent; any
        // failure gives no name.
        if (emitente.nomeFantasia && !emitente.nomeFantasia->isEmpty()) co_return emitente.nomeFantasia;
        co_return emitente.razaoSocial;
    } catch (const std::exception &) {
        // The document is printed without a company name.
    }
    co_return std::nullopt;
}
