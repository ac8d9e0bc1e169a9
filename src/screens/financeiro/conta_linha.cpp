/*
 * Maps a payable or a receivable onto the one ContaLinha shape. The braced values follow the
 * struct's field order, so reordering the fields there silently swaps values here.
 */
#include "screens/financeiro/conta_linha.h"

ContaLinha ContaLinha::de(const ContaPagar &c) {
    return {c.id,          c.descricao,    c.tipo,           c.status,   c.dataVencimento, c.valor,
            c.informacoes, c.fornecedorId, c.fornecedorNome, c.compraId, c.dataPagamento,  c.formaPagamento,
            c.isPago()};
}

ContaLinha ContaLinha::de(const ContaReceber &c) {
    return {c.id,          c.descricao, c.tipo,        c.status,  c.dataVencimento,  c.valor,
            c.informacoes, c.clienteId, c.clienteNome, c.vendaId, c.dataRecebimento, c.formaRecebimento,
            c.isRecebido()};
}
