#include "providers/pdv_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "services/api_client.h"

#include <QLoggingCategory>
#include <QPointer>

#include <cmath>

// The checkout's debug log ("tarevo.pdv"); QT_LOGGING_RULES can silence it.
Q_LOGGING_CATEGORY(lcPdv, "tarevo.pdv")

namespace {

bool ausente(const QJsonValue &value) {
    return value.isUndefined() || value.isNull();
}

// The wholesale minimum of a stored quote's item: a whole number, or 1 when its text is none.
qint64 minimoDoOrcamento(const QJsonValue &value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::floor(number)) return static_cast<qint64>(number);
        return 1;
    }
    return json::parseWholeText(json::textOf(value).trimmed()).value_or(1);
}

} // namespace

PdvProvider::PdvProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

// ---------------------------------------------------------------- totals

double PdvProvider::subtotal() const {
    double soma = 0.0;
    for (const CartItem &item : _itens)
        soma += item.subtotal();
    return soma;
}

double PdvProvider::descontoValor() const {
    return _descontoPercentual ? subtotal() * (_desconto / 100.0) : _desconto;
}

double PdvProvider::total() const {
    const double valor = subtotal() - descontoValor();
    return valor < 0 ? 0.0 : valor;
}

qint64 PdvProvider::totalItens() const {
    qint64 soma = 0;
    for (const CartItem &item : _itens)
        soma += item.isFracionario() ? 1 : static_cast<qint64>(std::trunc(item.quantidade));
    return soma;
}

// ---------------------------------------------------------------- cart

void PdvProvider::adicionarProduto(const Produto &produto, double quantidade) {
    int linha = -1;
    for (int i = 0; i < _itens.size(); ++i) {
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
}

void PdvProvider::alterarQuantidade(int index, double quantidade) {
    if (index < 0 || index >= _itens.size() || !(quantidade > 0)) return;
    _itens[index].quantidade = quantidade;
    emit lineChanged(index);
    emit changed();
}

void PdvProvider::removerItem(int index) {
    if (index < 0 || index >= _itens.size()) return;
    _itens.removeAt(index);
    if (_itens.isEmpty()) _ultimoProduto.reset();
    emit lineRemoved(index);
    emit changed();
}

void PdvProvider::limparCarrinho() {
    _itens.clear();
    _desconto = 0.0;
    _descontoPercentual = false;
    _ultimoProduto.reset();
    _clienteId.reset();
    _clienteNome.reset();
    _vendedorId.reset();
    _vendedorNome.reset();
    _erro.reset();
    emit linesReset();
    emit changed();
}

void PdvProvider::aplicarDesconto(double valor, bool percentual) {
    _desconto = valor;
    _descontoPercentual = percentual;
    emit changed();
}

void PdvProvider::setCliente(qint64 id, QString nome) {
    _clienteId = id;
    _clienteNome = std::move(nome);
    emit changed();
}

void PdvProvider::limparCliente() {
    _clienteId.reset();
    _clienteNome.reset();
    emit changed();
}

void PdvProvider::setVendedor(qint64 id, QString nome) {
    _vendedorId = id;
    _vendedorNome = std::move(nome);
    emit changed();
}

void PdvProvider::limparVendedor() {
    _vendedorId.reset();
    _vendedorNome.reset();
    emit changed();
}

void PdvProvider::importarOrcamento(std::optional<qint64> clienteId, std::optional<QString> clienteNome,
                                    const QJsonArray &itens, double descontoValor) {
    _itens.clear();
    for (const QJsonValue &value : itens) {
        const QJsonObject o = value.toObject();
        if (ausente(o.value(QStringLiteral("produto_id")))) continue;
        CartItem item;
        item.unidade = json::readText(o, QStringLiteral("unidade"), QStringLiteral("un"));
        item.quantidade = json::readDouble(o, QStringLiteral("quantidade"));
        // The quote keeps quantities in the base unit; the line counts in the small unit again.
        if (item.isSubUnidade()) item.quantidade *= item.fatorConversao();
        item.produtoId = json::readInt(o, QStringLiteral("produto_id"));
        item.descricao = json::readOptionalText(o, QStringLiteral("produto_descricao"))
                             .value_or(json::readText(o, QStringLiteral("descricao")));
        // The price the quote recorded, wholesale where its line was wholesale.
        item.precoVenda = json::readDouble(o, QStringLiteral("preco_unitario"));
        const QJsonValue atacado = o.value(QStringLiteral("preco_atacado"));
        if (!ausente(atacado)) item.precoAtacado = json::parseDouble(atacado);
        const QJsonValue minimo = o.value(QStringLiteral("qtd_minima_atacado"));
        if (!ausente(minimo)) item.qtdMinimaAtacado = minimoDoOrcamento(minimo);
        _itens.append(item);
    }
    _desconto = descontoValor;
    _descontoPercentual = false;
    if (clienteId) {
        _clienteId = clienteId;
        _clienteNome = std::move(clienteNome);
    }
    _ultimoProduto.reset();
    _erro.reset();
    emit linesReset();
    emit changed();
}

// ---------------------------------------------------------------- look-ups

QCoro::Task<QList<Produto>> PdvProvider::buscarProdutos(QString busca) {
    qCDebug(lcPdv).noquote() << QStringLiteral("[PDV] buscarProdutos(\"%1\") token=%2")
                                    .arg(busca,
                                         _api->token() ? QStringLiteral("SET") : QStringLiteral("NULL"));
    QPointer self(this);
    try {
        const QueryParams query{{QStringLiteral("busca"), busca},
                                {QStringLiteral("ativo"), QStringLiteral("1")}};
        const QJsonObject answer = co_await _api->get(ApiConfig::produtos(), query);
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
        _erro = QStringLiteral("Erro ao buscar produtos: ") + texto;
        emit changed();
    }
    co_return QList<Produto>{};
}

QCoro::Task<std::optional<Produto>> PdvProvider::_buscarPorCodigo(QString url) {
    _erro.reset();
    QPointer self(this);
    try {
        const QJsonObject answer = co_await _api->get(url);
        co_return envelope::recordOrNull<Produto>(answer, QStringLiteral("produto"));
    } catch (const std::exception &e) {
        if (self) _erro = failureText(e);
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
        std::optional<QJsonObject> emitente = envelope::objectIfAny(answer);
        if (!self || !emitente) co_return;
        _emitente = std::move(emitente);
        emit changed();
    } catch (const std::exception &) {
        // The receipt's header keeps the issuer loaded before, if any.
    }
}

QCoro::Task<std::optional<QJsonObject>> PdvProvider::verificarLimiteCrediario(qint64 clienteId) {
    QPointer self(this);
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::crediarioLimiteCliente(clienteId));
        co_return envelope::objectOrNull(answer, QStringLiteral("limite"));
    } catch (const std::exception &e) {
        if (self) _erro = failureText(e);
    }
    co_return std::nullopt;
}

// ---------------------------------------------------------------- documents

QCoro::Task<QList<QJsonObject>> PdvProvider::carregarOrcamentosPendentes() {
    const QueryParams query{{QStringLiteral("tipo"), QStringLiteral("Orcamento")},
                            {QStringLiteral("status"), QStringLiteral("orcamento")},
                            {QStringLiteral("limit"), QStringLiteral("50")},
                            {QStringLiteral("offset"), QStringLiteral("0")}};
    const QJsonObject answer = co_await _api->get(ApiConfig::vendas(), query);
    co_return envelope::objectsOrEmpty(answer, QStringLiteral("orcamentos"));
}

QCoro::Task<std::optional<QJsonObject>> PdvProvider::carregarOrcamento(qint64 id) {
    const QJsonObject answer = co_await _api->get(ApiConfig::vendaById(id));
    co_return envelope::objectIfAny(answer);
}

QJsonArray PdvProvider::_itensJson() const {
    QJsonArray itens;
    for (const CartItem &item : _itens)
        itens.append(item.toJson());
    return itens;
}

QCoro::Task<RegistroDocumento> PdvProvider::finalizarVenda(qint64 caixaId, QList<QJsonObject> pagamentos,
                                                           std::optional<double> valorRecebido,
                                                           std::optional<int> crediarioParcelas) {
    if (_itens.isEmpty() || _carregando) co_return RegistroDocumento{};
    QJsonArray listaPagamentos;
    bool temCrediario = false;
    for (const QJsonObject &p : pagamentos) {
        listaPagamentos.append(p);
        if (p.value(QStringLiteral("forma_pagamento")).toString() == QLatin1String("crediario"))
            temCrediario = true;
    }
    QJsonObject body;
    body.insert(QStringLiteral("tipo"), QStringLiteral("Venda"));
    body.insert(QStringLiteral("caixa_id"), caixaId);
    body.insert(QStringLiteral("desconto_valor"), descontoValor());
    body.insert(QStringLiteral("pagamentos"), listaPagamentos);
    body.insert(QStringLiteral("itens"), _itensJson());
    if (valorRecebido) body.insert(QStringLiteral("valor_recebido"), *valorRecebido);
    if (_clienteId) body.insert(QStringLiteral("cliente_id"), *_clienteId);
    if (_vendedorId) body.insert(QStringLiteral("vendedor_id"), *_vendedorId);
    if (temCrediario && crediarioParcelas)
        body.insert(QStringLiteral("crediario_parcelas"), *crediarioParcelas);
    co_return co_await _registrar(std::move(body));
}

QCoro::Task<RegistroDocumento> PdvProvider::salvarOrcamento() {
    if (_itens.isEmpty() || _carregando) co_return RegistroDocumento{};
    QJsonObject body;
    body.insert(QStringLiteral("tipo"), QStringLiteral("Orcamento"));
    body.insert(QStringLiteral("desconto_valor"), descontoValor());
    body.insert(QStringLiteral("itens"), _itensJson());
    if (_clienteId) body.insert(QStringLiteral("cliente_id"), *_clienteId);
    if (_vendedorId) body.insert(QStringLiteral("vendedor_id"), *_vendedorId);
    co_return co_await _registrar(std::move(body));
}

QCoro::Task<RegistroDocumento> PdvProvider::_registrar(QJsonObject body) {
    _carregando = true;
    _erro.reset();
    emit changed();
    RegistroDocumento resultado;
    resultado.enviado = true;
    QJsonObject answer;
    QPointer self(this);
    try {
        answer = co_await _api->post(ApiConfig::vendas(), body);
    } catch (const std::exception &e) {
        if (!self) co_return resultado;
        _erro = failureText(e);
        _carregando = false;
        emit changed();
        co_return resultado;
    }
    // Any 2xx answer means the server recorded the document, whatever "data" holds: a sale must never be
    // offered again for payment once it was recorded.
    resultado.registrado = true;
    resultado.documento = envelope::objectIfAny(answer);
    if (!self) co_return resultado;
    _carregando = false;
    limparCarrinho();
    co_return resultado;
}

// ---------------------------------------------------------------- drawer and administrator check

QCoro::Task<bool> PdvProvider::abrirGaveta() {
    try {
        const QJsonObject vazio;
        co_await _api->post(ApiConfig::gavetaAbrir(), vazio);
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}

QCoro::Task<bool> PdvProvider::validarAdmin(QString login, QString senha) {
    QJsonObject body{{QStringLiteral("login"), login}, {QStringLiteral("senha"), senha}};
    try {
        co_await _api->postWithoutSignOut(ApiConfig::validarAdmin(), std::move(body));
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}
