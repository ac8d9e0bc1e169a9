/*
 * Drives the checkout return flow without widgets: searches load one sale through the returns
 * provider, the ticked lines with the type, refund and reason become the document sent, and
 * sending, looking for a lost answer and choosing among look-alikes turn the provider's answers
 * into DialogSession outcomes. Each search starts with _resetarParaBusca and takes a ticket from
 * _buscas; after every await an answer is used only if the session is still shown and its ticket
 * is still the newest. The editing setters and both searches first ask the provider whether a
 * return is in doubt and do nothing if so.
 */
#include "screens/pdv/troca_devolucao_session.h"

#include "helpers/formatting.h"
#include "helpers/money.h"
#include "providers/devolucoes_provider.h"
#include "screens/pdv/troca_devolucao_textos.h"

// The reason starts at the first one offered, so a fresh session already has a reason and recusa
// can only refuse an empty "Outro" text.
TrocaDevolucaoSession::TrocaDevolucaoSession(DevolucoesProvider &provider, QObject *parent)
    : DialogSession(parent)
    , _provider(provider)
    , _motivo(devolucao::motivos.first()) {}

bool TrocaDevolucaoSession::_emDuvida() const {
    return _provider.devolucaoIncerta();
}

// ------------------------------------------------------------------ searching

void TrocaDevolucaoSession::_setModo(bool porValor) {
    _porValor = porValor;
    // The loaded sale stays; only the previous mode's list and error go, and encontradasMudaram is
    // emitted before changed as the header promises.
    _encontradas.reset();
    _erro.reset();
    emit encontradasMudaram();
    emit changed();
}

void TrocaDevolucaoSession::_resetarParaBusca() {
    // Cleared only when the current ticket's answer arrives; an answer dropped as stale leaves it
    // to the newer search.
    _loading = true;
    _erro.reset();
    // Dropping the sale also drops its ticked lines, hence itensTrocados.
    _devolucao.setVenda(std::nullopt);
    _encontradas.reset();
    emit itensTrocados();
    emit encontradasMudaram();
    emit changed();
}

QCoro::Task<> TrocaDevolucaoSession::_buscarVenda(QString numero) {
    const QString aparado = numero.trimmed();
    // A blank number does not even clear the previous result.
    if (aparado.isEmpty()) co_return;
    co_await _carregarVenda(aparado);
}

QCoro::Task<bool> TrocaDevolucaoSession::_carregarVenda(QString numero) {
    // A search would drop the sale of the return in doubt.
    if (_emDuvida()) co_return false;
    _resetarParaBusca();
    // The ticket is taken before the await, and the provider is held in a local, so nothing of
    // this is touched until stillShown confirms the session survived.
    const auto ticket = _buscas.start();
    QPointer<TrocaDevolucaoSession> self(this);
    DevolucoesProvider &provider = _provider;
    const std::optional<VendaDocumento> venda = co_await provider.buscarVenda(numero);
    // Example: search 123, then 456 before 123 answers; 123's answer finds its ticket no longer
    // current and returns false without touching the state.
    if (!stillShown(self) || !_buscas.isCurrent(ticket)) co_return false;
    _loading = false;
    if (!venda) {
        _erro = _provider.error().value_or(QStringLiteral("Venda nao encontrada"));
        emit changed();
        co_return false;
    }
    _devolucao.setVenda(venda);
    emit itensTrocados();
    emit changed();
    co_return true;
}

QCoro::Task<> TrocaDevolucaoSession::_buscarPorValor(QString texto) {
    if (_emDuvida()) co_return;
    const std::optional<double> valor = parseBrDouble(texto.trimmed());
    // An unreadable text, zero or a negative amount only sets the error; a loaded sale stays and
    // nothing is sent.
    if (!valor || *valor <= 0) {
        _erro = QStringLiteral("Informe um valor valido");
        emit changed();
        co_return;
    }
    _resetarParaBusca();
    const auto ticket = _buscas.start();
    QPointer<TrocaDevolucaoSession> self(this);
    DevolucoesProvider &provider = _provider;
    const std::optional<QList<VendaEncontrada>> vendas = co_await provider.buscarVendasPorValor(*valor);
    if (!stillShown(self) || !_buscas.isCurrent(ticket)) co_return;
    _loading = false;
    // A failed request and an empty list end with the same message naming the amount.
    if (!vendas || vendas->isEmpty()) {
        _erro = QStringLiteral("Nenhuma venda encontrada com valor ") + formatMoney(*valor);
        emit changed();
        co_return;
    }
    // A single match is loaded straight away; _carregarVenda resets again and takes its own
    // ticket, superseding this one.
    if (vendas->size() == 1) {
        co_await _carregarVenda(vendas->first().numero);
        co_return;
    }
    _encontradas = *vendas;
    emit encontradasMudaram();
    emit changed();
}

// ------------------------------------------------------------------ the return

void TrocaDevolucaoSession::alternar(int linha) {
    // While in doubt every edit is ignored silently, so the view must read the state back instead
    // of assuming its change took.
    if (!_emDuvida()) _devolucao.alternar(linha);
}

void TrocaDevolucaoSession::limitarQuantidade(int linha, const QString &texto) {
    // Letters read as 0; the limit to what the line still has is applied inside the return being
    // built.
    if (!_emDuvida()) _devolucao.limitarQuantidade(linha, parseBrDoubleOrZero(texto));
}

void TrocaDevolucaoSession::setTipo(QString tipo) {
    if (!_emDuvida()) _tipo = std::move(tipo);
}

void TrocaDevolucaoSession::setForma(QString forma) {
    if (!_emDuvida()) _forma = std::move(forma);
}

void TrocaDevolucaoSession::setMotivo(QString motivo) {
    if (!_emDuvida()) _motivo = std::move(motivo);
}

void TrocaDevolucaoSession::setOutroMotivo(QString texto) {
    if (!_emDuvida()) _outroMotivo = std::move(texto);
}

QString TrocaDevolucaoSession::_motivoEscolhido() const {
    // Only the exact "Outro" entry uses the free text: "  riscado " sends "riscado", and a text of
    // spaces sends an empty reason, which recusa refuses.
    return _motivo == devolucao::motivoOutro ? _outroMotivo.trimmed() : _motivo;
}

DevolucaoDocumento TrocaDevolucaoSession::documento() const {
    return _devolucao.documento(_tipo, _motivoEscolhido(), _forma);
}

// ------------------------------------------------------------------ confirming

std::optional<QString> TrocaDevolucaoSession::recusa() {
    // An empty string, not nullopt, means refused; nothing loaded or nothing ticked refuses
    // without touching the red box.
    if (!_devolucao.venda() || _devolucao.selecionados() < 1) return QString();
    if (_motivoEscolhido().isEmpty()) {
        _erro = QStringLiteral("Informe o motivo da devolucao");
        emit changed();
        return QString(); // refused; the red box says why
    }
    return std::nullopt;
}

QString TrocaDevolucaoSession::_mensagemDe(const std::optional<Devolucao> &devolucao) {
    // Recorded also without a "data" answer: then the text goes without the number it lacks.
    QString texto = QStringLiteral("Devolucao processada");
    // Without an answer the plain text stays; an answer lacking idTexto with valorTotal 25.9 gives
    // "Devolucao processada — R$ 25,90".
    if (devolucao) {
        if (!devolucao->idTexto.isEmpty())
            texto = QStringLiteral("Devolucao #%1 processada").arg(devolucao->idTexto);
        texto += QStringLiteral(" — ") + formatMoney(devolucao->valorTotal);
    }
    return texto;
}

QCoro::Task<DialogSession::Envio> TrocaDevolucaoSession::_confirmar() {
    // The red box is cleared first so an earlier refusal's text does not sit over the new attempt.
    _erro.reset();
    emit changed();
    QPointer<TrocaDevolucaoSession> self(this);
    DevolucoesProvider &provider = _provider;
    // The document and sale are copied into locals before the await, so the request carries what
    // was shown at confirmation.
    const DevolucaoDocumento documento = this->documento();
    const std::optional<VendaDocumento> venda = _devolucao.venda();
    const DevolucaoResultado resultado = co_await provider.criarDevolucao(documento, venda);
    // Success is reported even when the view went away; only the message needs the session.
    if (resultado) {
        if (stillShown(self)) self->_mensagemSucesso = _mensagemDe(resultado.devolucao);
        co_return Envio{Desfecho::Registrado, {}};
    }
    // An uncertain answer neither reloads nor touches the ticked lines, so what was sent stays as
    // it was for the later search.
    if (resultado.incerta) co_return Envio{Desfecho::Incerto, provider.error().value_or(QString())};
    const QString erro = provider.error().value_or(QStringLiteral("Erro ao processar devolucao"));
    // The sale is loaded again so that what may still come back is current; the text stays above it.
    if (stillShown(self)) self->_recarregarAposFalha(erro);
    co_return Envio{Desfecho::Falhou, erro};
}

QCoro::Task<DialogSession::Busca> TrocaDevolucaoSession::_verificar() {
    _erro.reset();
    emit changed();
    QPointer<TrocaDevolucaoSession> self(this);
    DevolucoesProvider &provider = _provider;
    const Verificacao v = co_await provider.verificarDevolucao();
    // Only a found return sets the message; the look-alikes travel in the Busca for the dialog to
    // offer.
    if (v.resultado == ResultadoVerificacao::Registrado && stillShown(self))
        self->_mensagemSucesso = _mensagemDe(v.devolucao);
    co_return Busca{v.resultado, provider.error().value_or(QString()), v.parecidos};
}

QCoro::Task<DialogSession::Busca> TrocaDevolucaoSession::_escolher(RegistroParecido escolhida) {
    QPointer<TrocaDevolucaoSession> self(this);
    DevolucoesProvider &provider = _provider;
    // The chosen look-alike reaches the provider only through its key; this Busca carries no
    // look-alikes.
    const Verificacao v = co_await provider.escolherParecida(std::move(escolhida.chave));
    if (v.resultado == ResultadoVerificacao::Registrado && stillShown(self))
        self->_mensagemSucesso = _mensagemDe(v.devolucao);
    co_return Busca{v.resultado, provider.error().value_or(QString())};
}

void TrocaDevolucaoSession::desistir() {
    // Both decisions are only passed to the provider, which holds the return in doubt.
    _provider.desistirDaDevolucaoIncerta();
}

void TrocaDevolucaoSession::reenviarMesmoAssim() {
    _provider.reenviarMesmoAssim();
}

std::optional<QString> TrocaDevolucaoSession::_restaurarDevolucaoIncerta() {
    const std::optional<DevolucaoEnviada> enviada = _provider.devolucaoEnviada();
    if (!enviada) return std::nullopt;
    const DevolucaoDocumento &documento = enviada->documento;
    _tipo = documento.tipo;
    _forma = documento.formaRestituicao;
    // A reason outside the offered list, or literally "Outro", comes back as "Outro" with the sent
    // text in the free field: "riscado" restores as Outro plus "riscado".
    if (devolucao::motivos.contains(documento.motivo) && documento.motivo != devolucao::motivoOutro) {
        _motivo = documento.motivo;
    } else {
        _motivo = devolucao::motivoOutro;
        _outroMotivo = documento.motivo;
    }
    // Its lines ticked again in the sale's order, each with the quantity sent.
    _devolucao.setVenda(enviada->venda);
    const QList<ItemDevolucao> &linhas = _devolucao.itens();
    int linha = 0;
    // One forward pass matches each sent item to the next line with its produtoId, so two sent
    // items of one product tick two different lines; an item with no later match ends the restore
    // and leaves the rest unticked.
    for (const DevolucaoDocumentoItem &item : documento.itens) {
        while (linha < linhas.size() && linhas.at(linha).produtoId != item.produtoId)
            ++linha;
        if (linha >= linhas.size()) break;
        _devolucao.alternar(linha);
        _devolucao.limitarQuantidade(linha, item.quantidade);
        ++linha;
    }
    return enviada->falha;
}

void TrocaDevolucaoSession::mostrarErro(QString texto) {
    _erro = std::move(texto);
    emit changed();
}

QCoro::Task<> TrocaDevolucaoSession::_recarregarAposFalha(QString erro) {
    // Without a loaded sale number there is nothing to reload, so the failure is shown as it is.
    const QString numero = _devolucao.venda() ? _devolucao.venda()->numero : QString();
    if (numero.isEmpty()) {
        mostrarErro(erro);
        co_return;
    }
    // Only a failure of the reload itself replaces the text (a later search drops both).
    if (!co_await _carregarVenda(numero)) co_return;
    mostrarErro(erro);
}
