/*
 * Holds the checkout's cart, discount, customer and seller, computes its totals in Cents, and
 * sends a sale or quote to the server. Every cart edit is refused while carrinhoEmDuvida() holds,
 * so a cart whose document may already be recorded is not changed. _registrar starts _envio before
 * posting; a lost answer leaves it pending until verificarEnvioIncerto, escolherParecido,
 * reenviarMesmoAssim or desistirDoEnvioIncerto settles it, and the recorded or abandoned outcomes
 * empty the cart through _esvaziar. Product and credit look-ups keep their failure text in _error,
 * while the quote loads let exceptions reach the caller.
 */
#include "providers/pdv_provider.h"

#include "config/api_config.h"
#include "helpers/cents.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "services/api_client.h"
#include "services/envio_incerto_vendas.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <cmath>

// The checkout's debug log ("tarevo.pdv"); QT_LOGGING_RULES can silence it.
Q_LOGGING_CATEGORY(lcPdv, "tarevo.pdv")

namespace {} // namespace

PdvProvider::PdvProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

// ---------------------------------------------------------------- totals

double PdvProvider::subtotal() const {
    // Summed as Cents rather than as doubles, then turned back into an amount.
    return Cents::sum(_itens, &CartItem::total).amount();
}

double PdvProvider::descontoValor() const {
    // A fixed discount is the amount itself; a percentage applies to the lines' subtotal(): 10% of
    // lines of 45.00 and 5.00 gives 5.00.
    if (!_descontoPercentual) return _desconto;
    // Of the lines as they are, so the document carries the very amount the percentage makes.
    double linhas = 0.0;
    for (const CartItem &item : _itens)
        linhas += item.subtotal();
    return linhas * (_desconto / 100.0);
}

double PdvProvider::total() const {
    // Never below zero: a 60.00 discount on a 50.00 cart gives 0.
    return std::max(Cents(), Cents::of(subtotal()) - Cents::of(descontoValor())).amount();
}

qint64 PdvProvider::totalItens() const {
    qint64 soma = 0;
    for (const CartItem &item : _itens)
        soma += item.isFracionario() ? 1 : static_cast<qint64>(std::trunc(item.quantidade));
    return soma;
}

// ---------------------------------------------------------------- cart

bool PdvProvider::adicionarProduto(const Produto &produto, double quantidade) {
    // False means the cart is in doubt and nothing changed; every cart setter below follows the
    // same rule.
    if (carrinhoEmDuvida()) return false;
    int linha = -1;
    for (int i = 0; i < _itens.size(); ++i) {
        // The same product adds to its existing line instead of a new one, so a second scan of 1
        // makes a line of 2.
        if (_itens.at(i).produtoId == produto.id) {
            linha = i;
            break;
        }
    }
    _ultimoProduto = produto;
    if (linha >= 0) {
        _itens[linha].quantidade += quantidade;
        emit lineChanged(linha);
    } else {
        _itens.append(CartItem::fromProduto(produto, quantidade));
        emit lineInserted(int(_itens.size()) - 1);
    }
    emit changed();
    return true;
}

bool PdvProvider::alterarQuantidade(int index, double quantidade) {
    if (carrinhoEmDuvida()) return false;
    // An out-of-range index or a quantity not above 0 (NaN included) is ignored yet still answers
    // true: false is kept for a cart in doubt.
    if (index < 0 || index >= _itens.size() || !(quantidade > 0)) return true;
    _itens[index].quantidade = quantidade;
    emit lineChanged(index);
    emit changed();
    return true;
}

bool PdvProvider::removerItem(int index) {
    if (carrinhoEmDuvida()) return false;
    if (index < 0 || index >= _itens.size()) return true;
    _itens.removeAt(index);
    // An emptied cart forgets the last product added.
    if (_itens.isEmpty()) _ultimoProduto.reset();
    emit lineRemoved(index);
    emit changed();
    return true;
}

bool PdvProvider::limparCarrinho() {
    // A cart in doubt may be recorded already: it is looked for, never thrown away.
    if (carrinhoEmDuvida()) return false;
    _esvaziar();
    return true;
}

// Resets everything the next sale starts from, _error and the pending _envio included; its callers
// reach it only with the cart not in doubt, with the document recorded or chosen, or when the user
// gives it up.
void PdvProvider::_esvaziar() {
    _itens.clear();
    _desconto = 0.0;
    _descontoPercentual = false;
    _ultimoProduto.reset();
    _clienteId.reset();
    _clienteNome.reset();
    _vendedorId.reset();
    _vendedorNome.reset();
    _error.reset();
    _envio.esquecer();
    emit linesReset();
    emit changed();
}

bool PdvProvider::aplicarDesconto(double valor, bool percentual) {
    if (carrinhoEmDuvida()) return false;
    _desconto = valor;
    _descontoPercentual = percentual;
    emit changed();
    return true;
}

bool PdvProvider::setCliente(qint64 id, QString nome) {
    if (carrinhoEmDuvida()) return false;
    _clienteId = id;
    _clienteNome = std::move(nome);
    emit changed();
    return true;
}

bool PdvProvider::limparCliente() {
    if (carrinhoEmDuvida()) return false;
    _clienteId.reset();
    _clienteNome.reset();
    emit changed();
    return true;
}

bool PdvProvider::setVendedor(qint64 id, QString nome) {
    if (carrinhoEmDuvida()) return false;
    _vendedorId = id;
    _vendedorNome = std::move(nome);
    emit changed();
    return true;
}

bool PdvProvider::limparVendedor() {
    if (carrinhoEmDuvida()) return false;
    _vendedorId.reset();
    _vendedorNome.reset();
    emit changed();
    return true;
}

bool PdvProvider::importarOrcamento(std::optional<qint64> clienteId, std::optional<QString> clienteNome,
                                    const QList<VendaItem> &itens, double descontoValor) {
    if (carrinhoEmDuvida()) return false;
    _itens.clear();
    for (const VendaItem &linha : itens) {
        // Quote lines without a product are dropped.
        if (!linha.produtoId) continue;
        CartItem item;
        // A line with no unit counts as "un".
        item.unidade = linha.unidade.value_or(QStringLiteral("un"));
        item.quantidade = linha.quantidade;
        // The quote keeps quantities in the base unit; the line counts in the small unit again.
        if (item.isSubUnidade()) item.quantidade *= item.fatorConversao();
        item.produtoId = *linha.produtoId;
        item.descricao = linha.descricaoOu(linha.descricao);
        // The price the quote recorded, wholesale where its line was wholesale.
        item.precoVenda = linha.precoUnitario;
        item.precoAtacado = linha.precoAtacado;
        item.qtdMinimaAtacado = linha.qtdMinimaAtacado;
        _itens.append(item);
    }
    _desconto = descontoValor;
    _descontoPercentual = false;
    // A quote without a customer keeps the customer already chosen.
    if (clienteId) {
        _clienteId = clienteId;
        _clienteNome = std::move(clienteNome);
    }
    _ultimoProduto.reset();
    _error.reset();
    emit linesReset();
    emit changed();
    return true;
}

// ---------------------------------------------------------------- look-ups

QCoro::Task<QList<Produto>> PdvProvider::buscarProdutos(QString busca) {
    // The log shows only whether a token is set, never its value.
    qCDebug(lcPdv).noquote() << QStringLiteral("[PDV] buscarProdutos(\"%1\") token=%2")
                                    .arg(busca,
                                         _api->token() ? QStringLiteral("SET") : QStringLiteral("NULL"));
    QPointer self(this);
    try {
        const QueryParams query{{QStringLiteral("busca"), busca},
                                {QStringLiteral("ativo"), QStringLiteral("1")}};
        const QJsonObject answer = co_await _api->get(ApiConfig::produtos(), query);
        // The provider went away during the request: an empty result, nothing of it touched.
        if (!self) co_return QList<Produto>{};
        QList<Produto> produtos = envelope::records<Produto>(answer, QStringLiteral("produtos"));
        qCDebug(lcPdv).noquote()
            << QStringLiteral("[PDV] buscarProdutos retornou %1 resultados").arg(produtos.size());
        co_return produtos;
    } catch (const std::exception &e) {
        const QString texto = failureText(e);
        qCDebug(lcPdv).noquote() << QStringLiteral("[PDV] buscarProdutos ERRO: ") + texto;
        // A search outlives the checkout that asked for it when the screen closes while it runs.
        if (!self) co_return QList<Produto>{};
        _error = QStringLiteral("Erro ao buscar produtos: ") + texto;
        emit changed();
    }
    co_return QList<Produto>{};
}

QCoro::Task<std::optional<Produto>> PdvProvider::_buscarPorCodigo(QString url) {
    // Cleared before the look-up, so a not-found shows no old error; a failure sets it, a missing
    // product does not.
    _error.reset();
    QPointer self(this);
    try {
        const QJsonObject answer = co_await _api->get(url);
        // No product in the answer gives std::nullopt, as a failure does; the two differ only in
        // error().
        co_return envelope::recordOrNull<Produto>(answer, QStringLiteral("produto"));
    } catch (const std::exception &e) {
        if (self) _error = failureText(e);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Produto>> PdvProvider::buscarProdutoPorBarcode(QString codigo) {
    co_return co_await _buscarPorCodigo(ApiConfig::produtoByBarcode(codigo));
}

QCoro::Task<std::optional<Produto>> PdvProvider::buscarProdutoPorCodigoInterno(QString codigo) {
    co_return co_await _buscarPorCodigo(ApiConfig::produtoByInterno(codigo));
}

QCoro::Task<> PdvProvider::carregarEmitente() {
    QPointer self(this);
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::emitente());
        const std::optional<QJsonObject> emitente = envelope::objectIfAny(answer);
        if (!self || !emitente) co_return;
        _emitente = Emitente::fromJson(*emitente);
        emit changed();
    } catch (const std::exception &) {
        // The receipt's header keeps the issuer loaded before, if any.
    }
}

QCoro::Task<std::optional<LimiteCrediario>> PdvProvider::verificarLimiteCrediario(qint64 clienteId) {
    QPointer self(this);
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::crediarioLimiteCliente(clienteId));
        // No limit in the answer and a failure both give std::nullopt; only the failure leaves
        // text in error().
        co_return envelope::recordOrNull<LimiteCrediario>(answer, QStringLiteral("limite"));
    } catch (const std::exception &e) {
        if (self) _error = failureText(e);
    }
    co_return std::nullopt;
}

// ---------------------------------------------------------------- documents

QCoro::Task<QList<OrcamentoPendente>> PdvProvider::carregarOrcamentosPendentes() {
    // Only the first 50 quotes with status "orcamento" are asked for.
    const QueryParams query{{QStringLiteral("tipo"), QStringLiteral("Orcamento")},
                            {QStringLiteral("status"), QStringLiteral("orcamento")},
                            {QStringLiteral("limit"), QStringLiteral("50")},
                            {QStringLiteral("offset"), QStringLiteral("0")}};
    const QJsonObject answer = co_await _api->get(ApiConfig::vendas(), query);
    // Nothing is caught here: a failed request reaches the caller.
    co_return envelope::recordsOrEmpty<OrcamentoPendente>(answer, QStringLiteral("orcamentos"));
}

QCoro::Task<std::optional<VendaDocumento>> PdvProvider::carregarOrcamento(qint64 id) {
    const QJsonObject answer = co_await _api->get(ApiConfig::vendaById(id));
    const std::optional<QJsonObject> orcamento = envelope::objectIfAny(answer);
    if (!orcamento) co_return std::nullopt;
    co_return VendaDocumento::fromJson(*orcamento);
}

QCoro::Task<RegistroDocumento> PdvProvider::finalizarVenda(qint64 caixaId, QList<PagamentoDraft> pagamentos,
                                                           std::optional<double> valorRecebido,
                                                           std::optional<int> crediarioParcelas) {
    // Nothing is sent for an empty cart, during a send or a check, or while an earlier send is
    // pending; the default RegistroDocumento reports it was not sent.
    if (!_podeEnviar()) co_return RegistroDocumento{};
    VendaDraft venda = _documento(VendaDraft::tipoVenda);
    venda.caixaId = caixaId;
    // Installments go only with a "crediario" payment; otherwise they are dropped.
    const bool temCrediario =
        std::any_of(pagamentos.cbegin(), pagamentos.cend(),
                    [](const PagamentoDraft &p) { return p.forma == QLatin1String("crediario"); });
    venda.pagamentos = std::move(pagamentos);
    venda.valorRecebido = valorRecebido;
    if (temCrediario) venda.crediarioParcelas = crediarioParcelas;
    co_return co_await _registrar(std::move(venda));
}

QCoro::Task<RegistroDocumento> PdvProvider::salvarOrcamento() {
    if (!_podeEnviar()) co_return RegistroDocumento{};
    co_return co_await _registrar(_documento(VendaDraft::tipoOrcamento));
}

VendaDraft PdvProvider::_documento(const QString &tipo) const {
    VendaDraft documento;
    documento.tipo = tipo;
    // The discount goes as the computed amount, so a percentage is sent as its value.
    documento.descontoValor = descontoValor();
    documento.itens = _itens;
    documento.clienteId = _clienteId;
    documento.vendedorId = _vendedorId;
    return documento;
}

bool PdvProvider::_podeEnviar() const {
    // A document whose answer never came is looked for first: sent again blindly, it could be recorded twice.
    return !_itens.isEmpty() && !_isLoading && !_envio.pendente() && !_verificando;
}

QCoro::Task<RegistroDocumento> PdvProvider::_registrar(VendaDraft documento) {
    const QJsonObject body = documento.toJson();
    // _isLoading keeps _podeEnviar false until this send ends.
    _isLoading = true;
    _error.reset();
    emit changed();
    RegistroDocumento resultado;
    resultado.enviado = true;
    EnvioIncerto tentativa;
    tentativa.corpo = body;
    tentativa.venda = std::move(documento);
    // Started before the listing and the post, so a lost answer leaves this try pending in _envio.
    _envio.iniciar(_api->relogio(), std::move(tentativa));
    QPointer self(this);
    // Until the server's wall clock is known, its sales listed now are what a look-up tells this one from.
    ApiClient *api = _api;
    const auto listar = [api](EnvioIncerto envio) {
        return envio_incerto::listarVendasAntes(api, std::move(envio));
    };
    co_await envio_incerto::listarAntes(this, _envio, listar);
    // The provider went away during the listing: nothing posted, resultado reports sent but not
    // recorded.
    if (!self) co_return resultado;
    QJsonObject answer;
    try {
        answer = co_await _api->post(ApiConfig::vendas(), body);
    } catch (const std::exception &e) {
        if (!self) co_return resultado;
        _error = failureText(e);
        _isLoading = false;
        // incerto only when falhou answers Incerto; the cart stays as it is for the check.
        resultado.incerto = _envio.falhou(e) == Desfecho::Incerto;
        emit changed();
        co_return resultado;
    }
    // Any 2xx answer means the server recorded the document, whatever "data" holds: a sale must never be
    // offered again for payment once it was recorded.
    resultado.registrado = true;
    if (const std::optional<QJsonObject> documento = envelope::objectIfAny(answer))
        resultado.documento = VendaDocumento::fromJson(*documento);
    if (!self) co_return resultado;
    // This sale is known from now on: the next one alike is never taken for it.
    _envio.registradoEm(envio_incerto::idRespondido(answer),
                        envio_incerto::horaRespondida(answer, QStringLiteral("criado_em")));
    _isLoading = false;
    // The cart is emptied only after an answer, so a failure leaves it for a check or a new send.
    _esvaziar();
    co_return resultado;
}

QCoro::Task<Verificacao> PdvProvider::verificarEnvioIncerto() {
    // Nothing pending, or a check already running: the default Verificacao.
    if (!_envio.pendente() || _verificando) co_return Verificacao{};
    _verificando = true;
    _error.reset();
    emit changed();
    QPointer self(this);
    std::optional<QJsonObject> achado;
    // achado receives the row when the search finds exactly one; it lives in this frame, which
    // outlives the awaited check.
    const ResultadoVerificacao resultado = co_await envio_incerto::verificar(
        this, _envio, [this, &achado](EnvioIncerto envio) { return _procurar(std::move(envio), &achado); },
        [this](const std::exception &e) { _error = failureText(e); });
    // The provider went away during the check: nothing of it is touched.
    if (!self) co_return Verificacao{};
    _verificando = false;
    Verificacao verificacao{resultado};
    verificacao.parecidos = _envio.parecidos();
    if (resultado == ResultadoVerificacao::Registrado) {
        // Recorded once: settled as a success would have been.
        if (achado) verificacao.venda = VendaDocumento::fromJson(*achado);
        _esvaziar();
        co_return verificacao;
    }
    emit changed();
    co_return verificacao;
}

void PdvProvider::reenviarMesmoAssim() {
    // Marks the pending send as not recorded, keeping the cart as it is.
    _envio.apurado(ResultadoVerificacao::NaoRegistrado);
    emit changed();
}

Verificacao PdvProvider::escolherParecido(const QString &chave) {
    // Refused while a check runs; a key not among the similar sales gives the default Verificacao.
    if (_verificando) return Verificacao{};
    const std::optional<RegistroParecido> escolhido = _envio.escolhido(chave);
    if (!escolhido) return Verificacao{};
    Verificacao verificacao{ResultadoVerificacao::Registrado};
    // A match without its row gives Registrado with no sale document.
    if (!escolhido->registro.isEmpty()) verificacao.venda = VendaDocumento::fromJson(escolhido->registro);
    _esvaziar();
    return verificacao;
}

void PdvProvider::desistirDoEnvioIncerto() {
    // Only a cart in doubt is given up this way, and never during a check.
    if (!carrinhoEmDuvida() || _verificando) return;
    _esvaziar();
}

QCoro::Task<Achados> PdvProvider::_procurar(EnvioIncerto envio, std::optional<QJsonObject> *achado) {
    // A copy is kept because envio is moved into the search; the copy's time is adjusted with the
    // server clock only after the search returns.
    EnvioIncerto procurado = envio;
    const QList<QJsonObject> achadas = co_await envio_incerto::procurarVendas(_api, std::move(envio));
    procurado.acertarHora(_api->relogio());
    Achados encontradas = envio_incerto::achados(procurado, envio_incerto::parecidasDe(achadas));
    // The single match is handed back, so the check can return the recorded sale.
    if (encontradas.quantos == 1) *achado = achadas.first();
    co_return encontradas;
}

// ---------------------------------------------------------------- drawer and administrator check

QCoro::Task<bool> PdvProvider::abrirGaveta() {
    try {
        const QJsonObject vazio;
        // Any failure means the drawer did not open: false, with nothing kept in _error.
        co_await _api->post(ApiConfig::gavetaAbrir(), vazio);
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}

QCoro::Task<bool> PdvProvider::validarAdmin(QString login, QString senha) {
    QJsonObject body{{QStringLiteral("login"), login}, {QStringLiteral("senha"), senha}};
    try {
        // Any exception gives false, with nothing kept in _error.
        co_await _api->postWithoutSignOut(ApiConfig::validarAdmin(), std::move(body));
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}
