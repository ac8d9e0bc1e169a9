/*
 * Keeps the loaded first page of service orders and sends every service-order request through one
 * ApiClient, turning each failure into the text held in _error followed by changed(). Plain reads
 * go through _enviar(Task), which hands back no answer on failure. Creations, finishes and added
 * items go through _enviar(url, body, envio, conhecidos) or _postar, which start and settle an
 * EnvioPendente (_criacoes, _finalizacoes, _itens), while cancellations and item removals go
 * through _mudancas, keyed by path. A write that lost its answer is settled later by a verificar*
 * that reads the server through the matching _procurar* and counts matching records. _lida, filled
 * by obterOrdem and grown by each added item, holds the item ids an added item is told apart from.
 */
#include "providers/ordens_servico_provider.h"

#include "config/api_config.h"
#include "helpers/cents.h"
#include "helpers/envelope.h"
#include "helpers/format_exception.h"
#include "helpers/json_readers.h"
#include "helpers/list_total.h"
#include "providers/running_load.h"
#include "services/api_client.h"
#include "services/cadastro_incerto.h"
#include "services/lista_do_servidor.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>

#include <algorithm>

OrdensServicoProvider::OrdensServicoProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

QCoro::Task<> OrdensServicoProvider::carregarOrdens() {
    // The ticket is taken first: a load started later makes this one stale, and a stale load
    // neither replaces _ordens and _total nor sets _error when its answer arrives.
    const auto ticket = _loads.start();
    {
        // Held only for the inner scope, on _loadsRunning, which isLoading() reads; the final
        // changed() comes after that scope has ended.
        RunningLoad running(_loadsRunning);
        // The old error is cleared and announced before the request, so the screen drops it while
        // the load runs.
        _error.reset();
        emit changed();
        // Only the first page of up to pageSize (100) orders is asked for; search and status are
        // appended only when set and non-empty, so an empty search sends no "busca" key at all.
        QueryParams query{{QStringLiteral("per_page"), QString::number(pageSize)},
                          {QStringLiteral("page"), QStringLiteral("1")}};
        if (_busca && !_busca->isEmpty()) query.append({QStringLiteral("busca"), *_busca});
        if (_status && !_status->isEmpty()) query.append({QStringLiteral("status"), *_status});
        try {
            const QJsonObject answer = co_await _api->get(ApiConfig::ordensServico(), query);
            if (_loads.isCurrent(ticket)) {
                QList<OrdemServico> ordens =
                    envelope::records<OrdemServico>(answer, QStringLiteral("ordens de servico"));
                const int carregadas = int(ordens.size());
                _ordens = std::move(ordens);
                // Without a pagination total the number loaded stands in: 37 orders and no
                // "pagination" give total() 37, while a "total" of 250 gives 250 though at most
                // 100 are held.
                _total = int(paginationTotal(answer).value_or(carregadas));
            }
        } catch (const std::exception &e) {
            // A stale load's failure is dropped, so an older request cannot show an error over a
            // newer result.
            if (_loads.isCurrent(ticket)) _error = failureText(e);
        }
    }
    // Emitted on success, failure and stale answer alike, so listeners see the load end in every
    // case.
    emit changed();
}

// Wraps any request so a std::exception never reaches the caller: the failure text is kept and
// announced, and the caller gets std::nullopt instead of an answer.
QCoro::Task<std::optional<QJsonObject>> OrdensServicoProvider::_enviar(QCoro::Task<QJsonObject> request) {
    try {
        co_return co_await std::move(request);
    } catch (const std::exception &e) {
        _error = failureText(e);
        emit changed();
    }
    co_return std::nullopt;
}

// No answer means refused or failed, an OsEscrita with aceita false; any answer counts as
// accepted, with the object envelope::objectIfAny finds in it, if any.
OsEscrita OrdensServicoProvider::_escrita(const std::optional<QJsonObject> &answer) {
    if (!answer) return {};
    return OsEscrita{true, envelope::objectIfAny(*answer)};
}

QCoro::Task<std::optional<QJsonObject>>
OrdensServicoProvider::_enviar(QString url, QJsonObject body, EnvioPendente &envio, QStringList conhecidos) {
    // envio records the server clock, the body and the ids already known before anything is
    // posted, so a lost answer can later be looked for among records outside conhecidos.
    envio.iniciar(_api->relogio(), body, std::move(conhecidos));
    return _postar(std::move(url), std::move(body), envio);
}

QCoro::Task<std::optional<QJsonObject>> OrdensServicoProvider::_postar(QString url, QJsonObject body,
                                                                       EnvioPendente &envio) {
    // The provider may be destroyed while the post awaits; self is then null, and neither envio (a
    // member) nor _error is touched afterwards.
    QPointer self(this);
    try {
        std::optional<QJsonObject> corpo(std::move(body));
        QJsonObject answer = co_await _api->post(url, std::move(corpo));
        // An answered post settles envio as recorded, with the id read from the answer.
        if (self) envio.registrado(envio_incerto::idRespondido(answer));
        co_return answer;
    } catch (const std::exception &e) {
        if (!self) co_return std::nullopt;
        // envio.falhou is given the exception; whether the write then stays pending is what
        // callers read back through pendente().
        envio.falhou(e);
        _error = failureText(e);
        emit changed();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<OrdemServicoDetalhe>> OrdensServicoProvider::obterOrdem(qint64 id) {
    // The read goes through _enviar, so a failure leaves its text in error() and yields no detail.
    const std::optional<QJsonObject> answer = co_await _enviar(_api->get(ApiConfig::ordemServicoById(id)));
    if (!answer) co_return std::nullopt;
    const std::optional<QJsonObject> ordem = envelope::objectIfAny(*answer);
    if (!ordem) co_return std::nullopt;
    OrdemServicoDetalhe detalhe = OrdemServicoDetalhe::fromJson(*ordem);
    // Only a successful read replaces _lida; _adicionarItem takes its items as the ones already
    // present when the same order gets a new item.
    _lidaId = id;
    _lida = detalhe;
    co_return detalhe;
}

QCoro::Task<OsEscrita> OrdensServicoProvider::criarOrdem(OrdemServicoDraft ordem) {
    // The ids of the orders loaded now are the ones _procurarCriacao skips, so none of them is
    // ever taken for the new order.
    QStringList conhecidas;
    for (const OrdemServico &o : std::as_const(_ordens))
        conhecidas.append(QString::number(o.id));
    const QJsonObject corpo = ordem.toJson();
    // Started here, not through _enviar(url, ...), because listarAntes must run against the
    // started _criacoes before the post; _postar then posts without starting it again.
    _criacoes.iniciar(_api->relogio(), corpo, conhecidas);
    QPointer self(this);
    // Until the server's clocks are known, its orders listed now are what a look-up tells this one from
    // older alike ones by.
    const auto listar = [this](EnvioIncerto) {
        return lista_do_servidor::listarAntes(_api, _listaDeOrdens());
    };
    co_await envio_incerto::listarAntes(this, _criacoes, listar);
    // When the provider went away during the listing, nothing is posted and the caller gets a
    // refusal.
    if (!self) co_return OsEscrita{};
    OsEscrita escrita = _escrita(co_await _postar(ApiConfig::ordensServico(), corpo, _criacoes));
    if (!self) co_return escrita;
    // incerta is true only when _criacoes stayed pending after the post, i.e. its answer was lost;
    // verificarCriacao settles it later.
    escrita.incerta = _criacoes.pendente().has_value();
    if (escrita.data) {
        // The new order tells the server's clocks: when it was stamped, and how the start sent was read.
        RelogioDoServidor &relogio = _api->relogio();
        // The server's "criado_em" is paired with the local moment the answer arrived; the
        // "data_inicio" sent is paired with the one echoed back, both as text.
        relogio.observarRegistro(json::readText(*escrita.data, QStringLiteral("criado_em")),
                                 QDateTime::currentDateTime());
        relogio.observarEco(json::readText(corpo, QStringLiteral("data_inicio")),
                            json::readText(*escrita.data, QStringLiteral("data_inicio")));
    }
    // Only an accepted creation reloads the list; a refused or unanswered one leaves it as it was
    // loaded.
    if (escrita) co_await carregarOrdens();
    co_return escrita;
}

QCoro::Task<bool> OrdensServicoProvider::cancelarOrdem(qint64 id) {
    const QString url = ApiConfig::osCancelar(id);
    ApiClient *api = _api;
    // _mudancas keys the cancellation by its path; the second lambda reads the order's situation,
    // which settles a repeat of a cancellation whose answer was lost before it posts again.
    QCoro::Task<QJsonObject> pedido = _mudancas.mudar(
        url, QJsonObject(), [api, url] { return api->post(url); },
        [this, id](QJsonObject) { return _situacaoDoCancelamento(id); });
    // Kept in a local: g++ 12 corrupts the frame for a co_await inside an if condition that co_returns.
    const bool aceito = bool(co_await _enviar(std::move(pedido)));
    // With no answer the list is not reloaded and the caller gets false.
    if (!aceito) co_return false;
    co_await carregarOrdens();
    co_return true;
}

bool OrdensServicoProvider::cancelamentoIncerto(qint64 id) const {
    // Looked up by the same path cancelarOrdem registers, so both build it through
    // ApiConfig::osCancelar.
    return _mudancas.incerta(ApiConfig::osCancelar(id));
}

// Maps the order as read now: "cancelada" means the lost cancellation took effect, "finalizada" is
// another outcome with its own message, and any other status means nothing changed. A failed read
// throws out of _detalhe.
QCoro::Task<SituacaoDoRegistro> OrdensServicoProvider::_situacaoDoCancelamento(qint64 id) {
    const OrdemServicoDetalhe ordem = co_await _detalhe(id);
    if (ordem.status == QLatin1String("cancelada")) co_return SituacaoDoRegistro::comoPedido();
    if (ordem.status == QLatin1String("finalizada"))
        co_return SituacaoDoRegistro::outra(QStringLiteral("A OS consta como finalizada."));
    co_return SituacaoDoRegistro::comoAntes();
}

QCoro::Task<SituacaoDoRegistro> OrdensServicoProvider::_situacaoDaRemocao(qint64 id, qint64 itemId,
                                                                          bool servico) {
    const OrdemServicoDetalhe ordem = co_await _detalhe(id);
    // The removal took effect once the item id no longer shows among the order's items of its
    // kind: removing service item 7 from an order whose services are 3 and 9 counts as done.
    const QList<OrdemServicoItem> &itens = servico ? ordem.itensServico : ordem.itensProduto;
    const bool presente = std::any_of(itens.begin(), itens.end(),
                                      [itemId](const OrdemServicoItem &i) { return i.id == itemId; });
    co_return presente ? SituacaoDoRegistro::comoAntes() : SituacaoDoRegistro::comoPedido();
}

QCoro::Task<OsEscrita> OrdensServicoProvider::_removerItem(qint64 id, qint64 itemId, QString url,
                                                           bool servico) {
    ApiClient *api = _api;
    QCoro::Task<QJsonObject> pedido = _mudancas.mudar(
        url, QJsonObject(), [api, url] { return api->del(url); },
        [this, id, itemId, servico](QJsonObject) { return _situacaoDaRemocao(id, itemId, servico); });
    QPointer self(this);
    OsEscrita escrita = _escrita(co_await _enviar(std::move(pedido)));
    // incerta tells whether _mudancas still holds this path as unanswered after the attempt; it is
    // left false when the provider is gone.
    if (self) escrita.incerta = _mudancas.incerta(url);
    co_return escrita;
}

QCoro::Task<bool> OrdensServicoProvider::_finalizadaComo(qint64 id, QString forma) {
    const OrdemServicoDetalhe ordem = co_await _detalhe(id);
    // Matches when the status is "finalizada" and the order shows no method or the same one,
    // blanks trimmed: " dinheiro" sent and "dinheiro" stored match.
    co_return ordem.status == QLatin1String("finalizada") &&
        (!ordem.formaPagamento || ordem.formaPagamento->trimmed() == forma.trimmed());
}

QCoro::Task<Desfecho> OrdensServicoProvider::finalizarOrdem(qint64 id, FinalizacaoOsDraft finalizacao) {
    // Another order's finish: what was pending of one never passes for the other's.
    if (id != _finalizacaoDe) _finalizacoes.esquecer();
    _finalizacaoDe = id;
    // The listed status of this order before the try goes in as conhecidos; _procurarFinalizacao
    // reports that nothing tells when it was already "finalizada".
    QStringList antes;
    for (const OrdemServico &o : std::as_const(_ordens))
        if (o.id == id) antes.append(o.status);
    const QJsonObject corpo = finalizacao.toJson();
    // Read before the send, since a send that loses its answer sets _finalizacaoPerdida to this
    // id.
    const bool aposPerda = _finalizacaoPerdida == id;
    QPointer self(this);
    const bool aceito = bool(co_await _enviar(ApiConfig::osFinalizar(id), corpo, _finalizacoes, antes));
    if (!self) co_return Desfecho::Falhou;
    // A lost answer: the finish stays pending in _finalizacoes, and this id is marked so the next
    // refusal of its finish is checked against the order.
    if (!aceito && _finalizacoes.pendente()) {
        _finalizacaoPerdida = id;
        co_return Desfecho::Incerto;
    }
    if (!aceito && aposPerda) {
        // Refused after a lost answer: the refusal may be the order saying it is finished already, by the try
        // whose answer was lost.
        bool finalizada = false;
        try {
            finalizada =
                co_await _finalizadaComo(id, json::readText(corpo, QStringLiteral("forma_pagamento")));
        } catch (const std::exception &) {
            // Unread: the refusal stands.
        }
        if (!self) co_return Desfecho::Falhou;
        // Not shown finished with the method sent (or unreadable): the refusal stands as a
        // failure.
        if (!finalizada) co_return Desfecho::Falhou;
    } else if (!aceito) {
        co_return Desfecho::Falhou;
    }
    // A success, direct or proven by the read, clears the lost-answer mark before the list
    // reloads.
    _finalizacaoPerdida = 0;
    co_await carregarOrdens();
    co_return Desfecho::Registrado;
}

QCoro::Task<OsEscrita> OrdensServicoProvider::_adicionarItem(qint64 id, QString url, OsItemDraft item,
                                                             OsItemDraft::Tipo tipo) {
    const bool servico = tipo == OsItemDraft::Tipo::Servico;
    // Switching orders forgets what was pending, so items of one order are never compared with a
    // pending item of another.
    if (id != _itemDe) _itens.esquecer();
    _itemDe = id;
    QStringList antes;
    // Known item ids come from _lida only when it holds this order; otherwise the list is empty,
    // and every item of the kind counts as new to verificarItem.
    if (_lida && _lidaId == id)
        for (const OrdemServicoItem &item : servico ? _lida->itensServico : _lida->itensProduto)
            antes.append(QString::number(item.id));
    QPointer self(this);
    OsEscrita escrita = _escrita(co_await _enviar(std::move(url), item.toJson(tipo), _itens, antes));
    if (!self) co_return escrita;
    // incerta is true only when the post lost its answer and _itens stayed pending.
    escrita.incerta = _itens.pendente().has_value();
    // The new item is known from now on: a later one alike is told apart from it.
    if (escrita.data && _lida && _lidaId == id) {
        const OrdemServicoItem novo = OrdemServicoItem::fromJson(*escrita.data, servico);
        (servico ? _lida->itensServico : _lida->itensProduto).append(novo);
    }
    co_return escrita;
}

QCoro::Task<OsEscrita> OrdensServicoProvider::adicionarItemProduto(qint64 id, OsItemDraft item) {
    return _adicionarItem(id, ApiConfig::osAdicionarItemProduto(id), item, OsItemDraft::Tipo::Produto);
}

QCoro::Task<OsEscrita> OrdensServicoProvider::removerItemProduto(qint64 id, qint64 itemId) {
    return _removerItem(id, itemId, ApiConfig::osRemoverItemProduto(id, itemId), false);
}

QCoro::Task<OsEscrita> OrdensServicoProvider::adicionarItemServico(qint64 id, OsItemDraft item) {
    return _adicionarItem(id, ApiConfig::osAdicionarItemServico(id), item, OsItemDraft::Tipo::Servico);
}

QCoro::Task<OsEscrita> OrdensServicoProvider::removerItemServico(qint64 id, qint64 itemId) {
    return _removerItem(id, itemId, ApiConfig::osRemoverItemServico(id, itemId), true);
}

// ------------------------------------------------------------------ writes whose answer never came

QCoro::Task<OrdemServicoDetalhe> OrdensServicoProvider::_detalhe(qint64 id) {
    // Unlike obterOrdem, nothing is caught here: a failed request or a missing order object throws
    // to the search or check that called it.
    const QJsonObject answer = co_await _api->get(ApiConfig::ordemServicoById(id));
    const std::optional<QJsonObject> ordem =
        envelope::objectOrNull(answer, QStringLiteral("ordem de servico"));
    if (!ordem) throw FormatException(QStringLiteral("Ordem de servico ausente na resposta"));
    co_return OrdemServicoDetalhe::fromJson(*ordem);
}

ListaDoServidor OrdensServicoProvider::_listaDeOrdens() {
    // The orders are read page by page, pageSize rows a page, with "data_inicio" as the key that
    // gives each row's time.
    ListaDoServidor lista{ApiConfig::ordensServico(), ListaDoServidor::Paginas::PaginaPorPagina, pageSize,
                          QStringLiteral("ordens de servico")};
    lista.chaveDoTempo = QStringLiteral("data_inicio");
    return lista;
}

QCoro::Task<Achados> OrdensServicoProvider::_procurarCriacao(EnvioIncerto envio) {
    // The start sent is the moment of the first try on the till's wall clock, and the server keeps it: as
    // sent when it answers it without a zone, read in its own zone when with one. The one sent starts in that
    // second, whatever the server's clock says.
    const std::optional<HoraDoServidor> enviado =
        HoraDoServidor::ler(json::readText(envio.corpo, QStringLiteral("data_inicio")));
    // A start sent that cannot be read leaves nothing to compare against: 2 reports more than one
    // match, which settles nothing.
    if (!enviado) co_return 2;
    // Milliseconds are dropped: a start sent at 10:15:30.640 becomes 10:15:30.000, the second a
    // row is compared in.
    const QDateTime segundo = enviado->valor.addMSecs(-enviado->valor.time().msec());
    const std::optional<qint64> fuso = _api->relogio().fusoSegundos();
    MarcoDoServidor inicio{std::nullopt, segundo};
    // With the server's zone offset known, the moment is also given as an instant: an offset of
    // -10800 s moves 10:15:30 to 13:15:30.
    if (fuso) inicio.instante = segundo.addSecs(-*fuso);
    const QList<QJsonObject> listadas = co_await lista_do_servidor::ler(_api, _listaDeOrdens(), inicio);
    // Rows already listed before the try are dropped, told apart by id.
    const QList<QJsonObject> linhas =
        envio_incerto::listadosDepois(listadas, envio.listadosAntes, cadastro_incerto::idDe);
    // The other fields sent, where a row shows them (its start is compared as a moment, not as text).
    const ChaveDoCadastro enviados{.mutaveis = {QStringLiteral("data_inicio")}};
    QList<RegistroParecido> encontradas;
    // A start with a zone read in a zone not known yet: any zone could have made it.
    bool semFuso = false;
    for (const QJsonObject &row : linhas) {
        // Orders on screen before the try are never matches.
        if (envio.conhecidos.contains(QString::number(json::readInt(row, QStringLiteral("id"))))) continue;
        const std::optional<HoraDoServidor> comeco =
            HoraDoServidor::ler(json::textOf(row.value(QStringLiteral("data_inicio"))));
        if (!comeco) continue;
        // antes is the sent second minus the row's second: a row at 13:15:30 with a zone, against
        // 10:15:30 sent, gives -10800, which matches an offset of -10800.
        const qint64 antes = comeco->valor.addMSecs(-comeco->valor.time().msec()).secsTo(segundo);
        bool mesmo = false;
        // Without a zone the row holds the start as sent, so it must be the same second; with a
        // zone it must differ by the known offset or, with the offset unknown, by any one
        // fusoPossivel accepts.
        if (!comeco->comZona)
            mesmo = antes == 0;
        else if (fuso)
            mesmo = antes == *fuso;
        else
            mesmo = RelogioDoServidor::fusoPossivel(antes);
        if (!mesmo || !cadastro_incerto::mesmoCadastro(row, envio.corpo, enviados)) continue;
        const QString numero = json::readText(row, QStringLiteral("numero"));
        const QString id = cadastro_incerto::idDe(row);
        // A match is labelled by its number, or by its id when the number is empty.
        encontradas.append({numero.isEmpty() ? id : numero,
                            json::textOf(row.value(QStringLiteral("data_inicio"))), id, row});
        if (comeco->comZona && !fuso) semFuso = true;
    }
    // Where the listing before the try was read, an order found came after it, whatever zone read its start.
    const bool confiavel = !semFuso || envio.listadosAntes;
    // An unreliable search reports at least 2, so zero or one match is never taken as settled: one
    // match under an unknown zone with no earlier listing gives 2, and that match is offered among
    // parecidos.
    Achados achados(confiavel ? encontradas.size() : std::max<qsizetype>(encontradas.size(), 2));
    if (achados.quantos > 1) achados.parecidos = Parecidos{std::move(encontradas), confiavel};
    co_return achados;
}

QCoro::Task<Achados> OrdensServicoProvider::_procurarFinalizacao(EnvioIncerto envio) {
    // Reads the order whose finish is pending, _finalizacaoDe, not an id taken from envio.
    const OrdemServicoDetalhe ordem = co_await _detalhe(_finalizacaoDe);
    // Not finished: the finish was not recorded, 0 found.
    if (ordem.status != QLatin1String("finalizada")) co_return 0;
    // Finished before the try already, or by another hand with another method: nothing tells.
    if (envio.conhecidos.contains(QStringLiteral("finalizada"))) co_return 2;
    // Both methods are compared trimmed; an order with no method counts as matching.
    const QString forma = json::readText(envio.corpo, QStringLiteral("forma_pagamento")).trimmed();
    if (ordem.formaPagamento && ordem.formaPagamento->trimmed() != forma) co_return 2;
    co_return 1;
}

QCoro::Task<Achados> OrdensServicoProvider::_procurarItem(EnvioIncerto envio) {
    const QJsonObject &corpo = envio.corpo;
    // The kind is told by which key the body carries: "servico_id" means a service item, any other
    // body a product item.
    const bool servico = corpo.contains(QStringLiteral("servico_id"));
    const qint64 referencia =
        json::readInt(corpo, servico ? QStringLiteral("servico_id") : QStringLiteral("produto_id"));
    // Quantity and price are compared through envio_incerto::milesimos and Cents, not as raw
    // doubles, so a stored value that differs only in its float representation still matches.
    const qint64 quantidade = envio_incerto::milesimos(json::readDouble(corpo, QStringLiteral("quantidade")));
    const Cents preco = Cents::of(json::readDouble(corpo, QStringLiteral("preco_unitario")));
    const OrdemServicoDetalhe ordem = co_await _detalhe(_itemDe);
    // Only items whose id was not known when the item was sent are candidates.
    const QList<OrdemServicoItem> novos =
        envio_incerto::novos(servico ? ordem.itensServico : ordem.itensProduto, envio.conhecidos,
                             [](const OrdemServicoItem &item) { return QString::number(item.id); });
    // The count of new items with the same reference, quantity and price is the result: 0 not
    // recorded, 1 found, more undecided.
    co_return qsizetype(std::count_if(novos.begin(), novos.end(), [&](const OrdemServicoItem &item) {
        return item.referenciaId == referencia && envio_incerto::milesimos(item.quantidade) == quantidade &&
               Cents::of(item.precoUnitario) == preco;
    }));
}

QCoro::Task<ResultadoVerificacao>
OrdensServicoProvider::_verificar(EnvioPendente &envio,
                                  QCoro::Task<Achados> (OrdensServicoProvider::*procurar)(EnvioIncerto)) {
    // Binds a member search to this provider for envio_incerto::verificar; a failure of the search
    // is kept in error() and announced.
    return envio_incerto::verificar(
        this, envio, [this, procurar](EnvioIncerto e) { return (this->*procurar)(std::move(e)); },
        [this](const std::exception &e) {
            _error = failureText(e);
            emit changed();
        });
}

QCoro::Task<ResultadoVerificacao> OrdensServicoProvider::verificarCriacao() {
    QPointer self(this);
    const ResultadoVerificacao resultado =
        co_await _verificar(_criacoes, &OrdensServicoProvider::_procurarCriacao);
    // Found recorded, the list reloads as after an accepted creation; not when the provider is
    // gone.
    if (self && resultado == ResultadoVerificacao::Registrado) co_await carregarOrdens();
    co_return resultado;
}

QCoro::Task<bool> OrdensServicoProvider::escolherCriacaoParecida(QString chave) {
    // A key not among the similar orders changes nothing and answers false.
    if (!_criacoes.escolhido(chave)) co_return false;
    co_await carregarOrdens();
    co_return true;
}

QCoro::Task<ResultadoVerificacao> OrdensServicoProvider::verificarFinalizacao() {
    QPointer self(this);
    const ResultadoVerificacao resultado =
        co_await _verificar(_finalizacoes, &OrdensServicoProvider::_procurarFinalizacao);
    if (self && resultado == ResultadoVerificacao::Registrado) co_await carregarOrdens();
    co_return resultado;
}

QCoro::Task<ResultadoVerificacao> OrdensServicoProvider::verificarItem() {
    // No reload: item changes leave the list as it is.
    return _verificar(_itens, &OrdensServicoProvider::_procurarItem);
}
