/*
 * Holds the address the client sends to and builds every endpoint as a path beginning with /api.
 * Paths come from three private helpers: one for a fixed path, one for a path with a numeric id
 * and optional suffix, and one for a path with a single percent-encoded text segment. address()
 * joins a path with the held address when a request is sent. load() and setServerUrl move the
 * address between the instance and the local settings.
 */
#pragma once

#include <QCoroTask>
#include <QString>

// The server's address and the path of every operation the client calls.
//
// The address is held by an instance, which the client owns. The endpoint getters are static and answer the
// operation's path on the server ("/api/vendas"); the client completes a path with the address it holds
// when it sends, so a new address applies to the next request and nothing is kept beside the client.
class ApiConfig {
public:
    // Also the fallback when no address is saved, and the starting value of _serverUrl.
    static constexpr const char *defaultServerUrl = "http://127.0.0.1:8080";
    // The settings key whose mere presence makes isServerConfigured() answer true.
    static constexpr const char *settingsKey = "server_url";

    // At the default address.
    ApiConfig() = default;
    // Takes the address as given: unlike setServerUrl, it neither trims a trailing slash nor saves
    // anything.
    explicit ApiConfig(QString serverUrl)
        : _serverUrl(std::move(serverUrl)) {}

    // The address saved in the local settings ("server_url"), the default when none is saved.
    static QString savedServerUrl();

    // The saved address becomes the address.
    QCoro::Task<> load();
    // Trims one trailing '/' and saves the address to the settings as well as holding it.
    QCoro::Task<> setServerUrl(QString url);
    // Static: it asks the settings, not an instance, so it gives the same answer whatever address
    // an instance holds.
    static QCoro::Task<bool> isServerConfigured();

    const QString &serverUrl() const { return _serverUrl; }
    QString baseUrl() const { return _serverUrl + QStringLiteral("/api"); }
    // The whole address of a path on the server (what the getters below answer); anything else as it is.
    QString address(const QString &target) const {
        return target.startsWith(QLatin1Char('/')) ? _serverUrl + target : target;
    }

    // A file the server hosts (a product picture), by the relative path the server reported: outside "/api".
    static QString uploadUrl(const QString &relativePath) { return QLatin1Char('/') + relativePath; }

    // Each getter returns a path only and reads no held address, which is why they are static and
    // need no instance.
    static QString login() { return api("/auth/login"); }
    static QString logout() { return api("/auth/logout"); }
    static QString primeiroAcesso() { return api("/auth/primeiro-acesso"); }
    static QString validarAdmin() { return api("/auth/validar-admin"); }
    static QString backupGerar() { return api("/backup/gerar"); }
    static QString backupRestaurar() { return api("/backup/restaurar"); }

    static QString caixas() { return api("/caixas"); }
    static QString caixaMovimentos() { return api("/caixas/movimentos"); }
    static QString caixaLancamento() { return api("/caixas/lancamento"); }
    static QString caixaLancamentoBatch() { return api("/caixas/lancamento/batch"); }
    static QString caixaTransferencia() { return api("/caixas/transferencia"); }
    // Id endpoints put the id after the collection and then the suffix: caixaAbrir(7) gives
    // /api/caixas/7/abrir.
    static QString caixaAbrir(qint64 id) { return byId("/caixas", id, "/abrir"); }
    static QString caixaFechar(qint64 id) { return byId("/caixas", id, "/fechar"); }
    static QString caixaResumo(qint64 id) { return byId("/caixas", id, "/resumo"); }
    static QString caixaFechamento(qint64 id) { return byId("/caixas", id, "/fechamento"); }
    static QString caixaFechamentos(qint64 id) { return byId("/caixas", id, "/fechamentos"); }

    static QString categorias() { return api("/categorias"); }
    static QString categoriaById(qint64 id) { return byId("/categorias", id); }

    static QString clientes() { return api("/clientes"); }
    static QString clienteById(qint64 id) { return byId("/clientes", id); }
    static QString clienteInativar(qint64 id) { return byId("/clientes", id, "/inativar"); }

    static QString compras() { return api("/compras"); }
    static QString compraById(qint64 id) { return byId("/compras", id); }
    static QString comprasImportarXml() { return api("/compras/importar-xml"); }

    static QString configuracoes() { return api("/configuracoes"); }
    static QString usuarios() { return api("/configuracoes/usuarios"); }
    static QString usuarioById(qint64 id) { return byId("/configuracoes/usuarios", id); }
    // Text keys go through bySegment, so a key containing '/' or '?' stays a single segment rather
    // than changing the route.
    static QString configuracaoByChave(const QString &chave) {
        return bySegment("/configuracoes/chave", chave);
    }

    static QString consignacoes() { return api("/consignacoes"); }
    static QString consignacaoById(qint64 id) { return byId("/consignacoes", id); }
    static QString consignacaoCancelar(qint64 id) { return byId("/consignacoes", id, "/cancelar"); }
    static QString consignacaoAcerto(qint64 id) { return byId("/consignacoes", id, "/acerto"); }
    static QString consignacoesGarantia() { return api("/consignacoes/garantia"); }
    static QString consignacoesRelatorioVendedora() { return api("/consignacoes/relatorio-vendedora"); }

    static QString contasPagar() { return api("/contas-pagar"); }
    static QString contasPagarTotais() { return api("/contas-pagar/totais"); }
    static QString contaPagarById(qint64 id) { return byId("/contas-pagar", id); }
    static QString contaPagarCancelar(qint64 id) { return byId("/contas-pagar", id, "/cancelar"); }
    static QString contaPagarBaixa(qint64 id) { return byId("/contas-pagar", id, "/baixa"); }

    static QString contasReceber() { return api("/contas-receber"); }
    static QString contasReceberTotais() { return api("/contas-receber/totais"); }
    static QString contaReceberById(qint64 id) { return byId("/contas-receber", id); }
    static QString contaReceberCancelar(qint64 id) { return byId("/contas-receber", id, "/cancelar"); }
    static QString contaReceberBaixa(qint64 id) { return byId("/contas-receber", id, "/baixa"); }

    static QString crediario() { return api("/crediario"); }
    static QString crediarioTotais() { return api("/crediario/totais"); }
    static QString crediarioPagar(qint64 id) { return byId("/crediario", id, "/pagar"); }
    // Here the id sits in the middle of the path: crediarioLimiteCliente(3) gives
    // /api/crediario/cliente/3/limite.
    static QString crediarioLimiteCliente(qint64 id) { return byId("/crediario/cliente", id, "/limite"); }

    static QString devolucoes() { return api("/devolucoes"); }
    static QString devolucaoById(qint64 id) { return byId("/devolucoes", id); }
    static QString devolucaoBuscarVenda(const QString &numero) {
        return bySegment("/devolucoes/venda", numero);
    }
    // Defined out of line for its number formatting. The value goes into the query as ?valor=, not
    // into the path.
    static QString devolucaoBuscarVendasPorValor(double valor);

    static QString emitente() { return api("/emitente"); }

    static QString estoquePosicao() { return api("/estoque/posicao"); }
    static QString estoqueAbaixoMinimo() { return api("/estoque/abaixo-minimo"); }
    static QString estoqueHistorico() { return api("/estoque/historico"); }
    static QString estoqueMovimentos() { return api("/estoque/movimentos"); }

    static QString fornecedores() { return api("/fornecedores"); }
    static QString fornecedorById(qint64 id) { return byId("/fornecedores", id); }
    static QString fornecedorInativar(qint64 id) { return byId("/fornecedores", id, "/inativar"); }

    static QString gavetaAbrir() { return api("/gaveta/abrir"); }

    static QString ordensServico() { return api("/ordens-servico"); }
    static QString ordemServicoById(qint64 id) { return byId("/ordens-servico", id); }
    static QString osFinalizar(qint64 id) { return byId("/ordens-servico", id, "/finalizar"); }
    static QString osCancelar(qint64 id) { return byId("/ordens-servico", id, "/cancelar"); }
    static QString osAdicionarItemProduto(qint64 id) { return byId("/ordens-servico", id, "/itens-produto"); }
    // Two ids: the suffix ends with '/' so that the item id lands after it, and
    // osRemoverItemProduto(5, 9) gives /api/ordens-servico/5/itens-produto/9.
    static QString osRemoverItemProduto(qint64 id, qint64 itemId) {
        return byId("/ordens-servico", id, "/itens-produto/") + QString::number(itemId);
    }
    static QString osAdicionarItemServico(qint64 id) { return byId("/ordens-servico", id, "/itens-servico"); }
    static QString osRemoverItemServico(qint64 id, qint64 itemId) {
        return byId("/ordens-servico", id, "/itens-servico/") + QString::number(itemId);
    }

    static QString produtos() { return api("/produtos"); }
    static QString produtoById(qint64 id) { return byId("/produtos", id); }
    static QString produtoInativar(qint64 id) { return byId("/produtos", id, "/inativar"); }
    static QString produtoImagem(qint64 id) { return byId("/produtos", id, "/imagem"); }
    static QString produtoComboItens(qint64 id) { return byId("/produtos", id, "/combo-itens"); }
    // Codes are text and so are percent-encoded: a code with a space, such as "AB 1", gives
    // /api/produtos/barcode/AB%201.
    static QString produtoByBarcode(const QString &code) { return bySegment("/produtos/barcode", code); }
    static QString produtoByInterno(const QString &code) { return bySegment("/produtos/interno", code); }
    static QString produtosImportar() { return api("/produtos/importar"); }
    static QString produtosBatchMargem() { return api("/produtos/batch/margem"); }
    static QString produtosBatchEstoqueMinimo() { return api("/produtos/batch/estoque-minimo"); }
    static QString produtosRankingGeral() { return api("/produtos/ranking/geral"); }
    static QString produtosRankingPorData() { return api("/produtos/ranking/por-data"); }

    static QString servicos() { return api("/servicos"); }
    static QString servicoById(qint64 id) { return byId("/servicos", id); }
    static QString servicoInativar(qint64 id) { return byId("/servicos", id, "/inativar"); }

    static QString vendas() { return api("/vendas"); }
    static QString vendaById(qint64 id) { return byId("/vendas", id); }
    static QString vendaCancelar(qint64 id) { return byId("/vendas", id, "/cancelar"); }
    static QString vendaConverter(qint64 id) { return byId("/vendas", id, "/converter"); }
    static QString vendasResumoDiario() { return api("/vendas/resumo-diario"); }
    static QString vendasPorFormaPagamento() { return api("/vendas/por-forma-pagamento"); }
    static QString vendasReceitaPorCategoria() { return api("/vendas/receita-por-categoria"); }
    static QString comissoes() { return api("/vendas/comissoes"); }
    static QString comissoesResumo() { return api("/vendas/comissoes/resumo"); }

    // One text argument as a single percent-encoded path segment: nothing in it can change the path.
    static QString encodeSegment(const QString &text);

private:
    // Prefixes /api to a literal path, read as Latin-1 text.
    static QString api(const char *path) { return QStringLiteral("/api") + QLatin1String(path); }
    // The id is written in decimal, and the suffix defaults to empty, so byId("/clientes", 4)
    // gives /api/clientes/4.
    static QString byId(const char *path, qint64 id, const char *suffix = "") {
        return api(path) + QLatin1Char('/') + QString::number(id) + QLatin1String(suffix);
    }
    // The whole text becomes one segment after the path, whatever characters it holds.
    static QString bySegment(const char *path, const QString &text) {
        return api(path) + QLatin1Char('/') + encodeSegment(text);
    }

    // Holds the default address until load() or setServerUrl replaces it.
    QString _serverUrl = QString::fromLatin1(defaultServerUrl);
};
