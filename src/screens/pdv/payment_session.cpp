/*
 * Holds the payment state of one sale and runs the steps that record it. The total and the
 * in-doubt flag are read from PdvProvider on each use rather than kept as copies. Most cashier
 * actions first ask _emDuvida and refuse while a sent sale is unsettled, so what was sent stays as
 * it was. Recording takes one of three paths: _confirmar sends, _verificar searches, and _escolher
 * takes a lookalike record. Each path reads _preparo before any wait and ends in _concluir, which
 * opens the drawer after a cash sale and stores the completion data. Coroutines keep a QPointer to
 * the session and return early once stillShown says it is gone.
 */
#include "screens/pdv/payment_session.h"

#include "helpers/json_readers.h"
#include "helpers/money.h"
#include "providers/auth_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/pdv_provider.h"

using namespace pagamento;

PaymentSession::PaymentSession(PdvProvider &provider, AuthProvider &auth,
                               ConfiguracoesProvider &configuracoes, qint64 caixaId, QObject *parent)
    : DialogSession(parent)
    , _provider(provider)
    , _auth(auth)
    , _configuracoes(configuracoes)
    , _caixaId(caixaId) {
    // A provider change can move the total. An empty cash received is therefore refilled before
    // the session emits its own changed(), so views listening to the session already see the
    // filled value.
    connect(&_provider, &PdvProvider::changed, this, [this] {
        _preencherRecebido();
        emit changed();
    });
}

// ---- derived values --------------------------------------------------------------------------------

double PaymentSession::_total() const {
    return _provider.total();
}

double PaymentSession::troco() const {
    // parseBrDouble gives none for an unreadable text. That optional goes to Pagamentos::troco as
    // it is, and its amount() is reported.
    return _pagamentos.troco(parseBrDouble(_valorRecebido)).amount();
}

bool PaymentSession::pedeValorRecebido() const {
    return _pagamentos.completo(_total()) && _pagamentos.temDinheiro();
}

bool PaymentSession::_crediarioValido() const {
    // All three must hold: a customer, a credit position that has already come back (it is none
    // while being asked for, and none after a failure), and that position allowing the current
    // total.
    return _clienteSelecionado && _limiteInfo && _limiteInfo->permite(_total());
}

// ---- what the cashier does -------------------------------------------------------------------------------

bool PaymentSession::_emDuvida() const {
    // What was sent is what the search compares: the entries stay as they were until it is settled.
    return _provider.carrinhoEmDuvida();
}

std::optional<QString> PaymentSession::_selecionarMetodo(const QString &codigo) {
    // Once a store-credit entry exists, no other method can be picked. Store credit itself only
    // starts an empty payment, because _confirmarCrediario adds it for the whole total.
    if (_emDuvida() || _pagamentos.temCrediario()) return std::nullopt;
    if (codigo == kCrediario && !_pagamentos.isEmpty()) return std::nullopt;
    _formaSelecionada = codigo;
    // The amount field is prefilled with what is still missing; for example, a total of 100 with
    // 30 already entered gives the text of 70.
    return textoDecimal(_pagamentos.faltante(_total()));
}

Pagamentos::Valor PaymentSession::_adicionarPagamento(const QString &texto) {
    if (!_formaSelecionada || _emDuvida()) return Pagamentos::Valor::Ignorado;
    const std::optional<double> valor = parseBrDouble(texto);
    // avaliar judges the parsed value against the total. Any result other than Aceito is handed
    // back unchanged so the dialog can say why, and the chosen method stays for another try.
    const Pagamentos::Valor avaliado = _pagamentos.avaliar(valor, _total());
    if (avaliado != Pagamentos::Valor::Aceito) return avaliado;
    _pagamentos.adicionar({*_formaSelecionada, *valor});
    _formaSelecionada.reset();
    // Adding may complete a payment that includes cash, which is the moment an empty cash received
    // gets filled.
    _preencherRecebido();
    return avaliado;
}

void PaymentSession::_removerPagamento(int index) {
    if (_emDuvida()) return;
    _pagamentos.remover(index);
    if (_pagamentos.isEmpty()) _formaSelecionada.reset();
    _preencherRecebido();
}

void PaymentSession::setValorRecebido(QString texto) {
    if (_emDuvida()) return;
    _valorRecebido = std::move(texto);
    _preencherRecebido();
}

void PaymentSession::_preencherRecebido() {
    // Only an empty field is filled, so an amount the cashier typed is never overwritten.
    if (_valorRecebido.isEmpty() && pedeValorRecebido())
        _valorRecebido = textoDecimal(_pagamentos.dinheiro());
}

void PaymentSession::_addValorRapido(int valor) {
    if (_emDuvida()) return;
    const double recebido = parseBrDoubleOrZero(_valorRecebido);
    // The sum is done in cents: received 12.50 plus a quick amount of 20 gives 1250 + 2000 = 3250
    // cents, written back as the text of 32.50. An unreadable field counts as zero.
    _valorRecebido = textoDecimal(Cents::of(recebido) + Cents::fromCents(qint64(valor) * 100));
}

QCoro::Task<> PaymentSession::_selecionarCliente(Cliente cliente) {
    if (_emDuvida()) co_return;
    co_await _escolherCliente(std::move(cliente), true);
}

QCoro::Task<> PaymentSession::_escolherCliente(Cliente cliente, bool daVenda) {
    const qint64 id = cliente.id;
    const QString nome = cliente.nome;
    // The customer is set and the old position dropped before the wait, so _crediarioValido is
    // false and isVerificandoLimite is true until the answer arrives. A daVenda of false skips
    // setCliente.
    _clienteSelecionado = std::move(cliente);
    _limiteInfo.reset();
    _verificandoLimite = true;
    if (daVenda) _provider.setCliente(id, nome);

    // Both are taken before the await, because the session may be destroyed meanwhile; the
    // provider reference stays usable to finish the call.
    QPointer<PaymentSession> self(this);
    PdvProvider &provider = _provider;
    const std::optional<LimiteCrediario> limite = co_await provider.verificarLimiteCrediario(id);
    if (!stillShown(self)) co_return;
    // The answer counts only for the customer still chosen.
    if (!_clienteSelecionado || _clienteSelecionado->id != id) co_return;
    // A failed check stores none, which still ends the checking state and emits limiteVerificado.
    _limiteInfo = limite;
    _verificandoLimite = false;
    emit limiteVerificado();
}

void PaymentSession::_limparCliente() {
    // When the provider refuses to drop the customer, the session keeps its own as well, so the
    // two stay in step.
    if (!_provider.limparCliente()) return;
    _clienteSelecionado.reset();
    _limiteInfo.reset();
    _verificandoLimite = false;
}

bool PaymentSession::_confirmarCrediario() {
    if (_emDuvida() || !_clienteSelecionado || _pagamentos.temCrediario() || !_crediarioValido())
        return false;
    // The entry always takes the current total. The chosen method is dropped because no further
    // method can be picked after store credit.
    _pagamentos.adicionar({kCrediario, _total()});
    _formaSelecionada.reset();
    return true;
}

std::optional<QString> PaymentSession::_restaurarEnvioIncerto() {
    const std::optional<EnvioIncerto> &envio = _provider.envioIncerto();
    // Nothing is restored unless a sale was sent and its draft is held.
    if (!envio || !envio->venda) return std::nullopt;
    const VendaDraft &venda = *envio->venda;
    // Entries are added as they were sent, without avaliar, so the restored payment matches the
    // draft.
    for (const Entrada &entrada : venda.pagamentos)
        _pagamentos.adicionar(entrada);
    // The received cash is written back through cents into the field's text. The refill below
    // applies only when the draft had none.
    if (venda.valorRecebido) _valorRecebido = textoDecimal(Cents::of(*venda.valorRecebido));
    if (venda.crediarioParcelas) _parcelas = *venda.crediarioParcelas;
    _preencherRecebido();
    const QString falha = envio->falha;
    // Store credit shows its instalments beside its customer, whose position is asked again: should the
    // sale turn out not recorded, it is confirmed again as it was.
    if (_pagamentos.temCrediario() && venda.clienteId && _provider.clienteId() == venda.clienteId) {
        Cliente cliente;
        cliente.id = *venda.clienteId;
        // A customer without a known name gets an empty name.
        cliente.nome = _provider.clienteNome().value_or(QString());
        // Already the sale's customer: only its position is asked again.
        _escolherCliente(std::move(cliente), false);
    }
    return falha;
}

// ---- confirmation ----------------------------------------------------------------------------------------

Confirmacao PaymentSession::_confirmacao() const {
    // Every check reads the live state. The result carries the blocking reason, plus the received
    // value and instalments that _confirmar sends.
    return _pagamentos.confirmar(_total(), parseBrDouble(_valorRecebido), _clienteSelecionado.has_value(),
                                 _limiteInfo, _parcelas);
}

Bloqueio PaymentSession::recusa() const {
    return _confirmacao().bloqueio;
}

PaymentSession::Preparo PaymentSession::_preparo() const {
    Preparo preparo;
    preparo.concluida.operador = _auth.nomeUsuario();
    preparo.concluida.emitente = _provider.emitente();
    preparo.impressao =
        _configuracoes.getConfig(QStringLiteral("impressao_cupom"), QStringLiteral("perguntar"));
    const QString largura = _configuracoes.getConfig(QStringLiteral("largura_cupom"), QStringLiteral("80"));
    // largura_cupom is read as text; when it is not a whole number it falls back to 80 mm.
    preparo.concluida.larguraMm = int(json::parseWholeText(largura).value_or(80));
    // This is kept here because _concluir runs after the send and needs to know whether to open
    // the drawer.
    preparo.dinheiro = _pagamentos.temDinheiro();
    return preparo;
}

QCoro::Task<bool> PaymentSession::_concluir(Preparo preparo, std::optional<VendaDocumento> venda) {
    QPointer<PaymentSession> self(this);
    PdvProvider &provider = _provider;
    // Recorded: from here on the confirmation never sends again.
    if (preparo.dinheiro) {
        // The drawer is awaited before anything is stored. If the view goes away during that wait,
        // nothing is stored and false is returned, even though the sale is recorded.
        co_await provider.abrirGaveta();
        if (!stillShown(self)) co_return false;
    }
    preparo.concluida.venda = std::move(venda);
    // The change comes from the current entries and cash received, which the doubt lock has kept
    // as they were sent.
    preparo.concluida.troco = troco();
    _concluida = preparo.concluida;
    _impressaoCupom = preparo.impressao;
    co_return true;
}

QCoro::Task<DialogSession::Envio> PaymentSession::_confirmar() {
    // Read before anything is sent.
    const Preparo preparo = _preparo();
    // The confirmation supplies the received value and instalments that are sent, so they match
    // what its checks approved.
    const Confirmacao c = _confirmacao();
    PdvProvider &provider = _provider;
    QPointer<PaymentSession> self(this);
    const RegistroDocumento registro =
        co_await provider.finalizarVenda(_caixaId, _pagamentos.entradas(), c.valorRecebido, c.parcelas);
    // When the view is gone, an empty Envio is returned.
    if (!stillShown(self)) co_return Envio{};
    // No answer came: the result is Incerto with the provider's error text, and the sale is left
    // for _verificar to look for.
    if (registro.incerto) co_return Envio{Desfecho::Incerto, provider.error().value_or(QString())};
    if (!registro.registrado) {
        const QString erro = provider.error().value_or(QString());
        // The server's message is shown only when the request was sent and an error text exists;
        // otherwise the fixed message is used.
        co_return Envio{Desfecho::Falhou, registro.enviado && !erro.isEmpty()
                                              ? erro
                                              : QStringLiteral("Erro ao finalizar venda")};
    }
    if (!co_await _concluir(preparo, registro.documento)) co_return Envio{};
    co_return Envio{Desfecho::Registrado, {}};
}

QCoro::Task<DialogSession::Busca> PaymentSession::_verificar() {
    // The sale may be recorded already: it is looked for, never sent again blindly.
    const Preparo preparo = _preparo();
    PdvProvider &provider = _provider;
    QPointer<PaymentSession> self(this);
    const Verificacao v = co_await provider.verificarEnvioIncerto();
    // Every result other than Registrado, or a view that has gone, returns to the dialog together
    // with the lookalike records, so the cashier can choose among them.
    if (!stillShown(self) || v.resultado != ResultadoVerificacao::Registrado)
        co_return Busca{v.resultado, provider.error().value_or(QString()), v.parecidos};
    if (!co_await _concluir(preparo, v.venda)) co_return Busca{};
    co_return Busca{ResultadoVerificacao::Registrado, {}};
}

QCoro::Task<DialogSession::Busca> PaymentSession::_escolher(RegistroParecido escolhida) {
    const Preparo preparo = _preparo();
    // escolherParecido answers without waiting; only _concluir below can suspend.
    const Verificacao v = _provider.escolherParecido(escolhida.chave);
    if (v.resultado != ResultadoVerificacao::Registrado)
        co_return Busca{v.resultado, _provider.error().value_or(QString())};
    if (!co_await _concluir(preparo, v.venda)) co_return Busca{};
    co_return Busca{ResultadoVerificacao::Registrado, {}};
}

void PaymentSession::reenviarMesmoAssim() {
    _provider.reenviarMesmoAssim();
}
