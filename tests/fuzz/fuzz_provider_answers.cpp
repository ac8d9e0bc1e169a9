// The answers read besides records: the cash register's summary, closing preview, past closings and batch
// import answer, the checkout's credit position and pending quotes, the sales found by amount, a service
// order's details, the catalogue's batch and import answers, the count beside a listing's rows, the finance
// totals and the account forms' look-up, and the sign-in screen's first-access hint. Input: any JSON; each
// reader gets the top object, its "data" and every object of a list.

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

#include "fuzz_support.h"
#include "helpers/format_exception.h"
#include "helpers/json_readers.h"
#include "helpers/list_total.h"
#include "models/fechamento_previa.h"
#include "models/formas_pagamento.h"
#include "providers/caixas_answers.h"
#include "providers/devolucoes_answers.h"
#include "providers/financeiro_answers.h"
#include "providers/ordens_servico_answers.h"
#include "providers/pdv_answers.h"
#include "providers/produtos_answers.h"
#include "services/primeiro_acesso.h"
#include "services/relogio_servidor.h"

namespace {

// A key left out and a key sent as JSON null both count as not sent, which is what the readers'
// optional fields are checked against.
bool absent(const QJsonValue &value) {
    return value.isUndefined() || value.isNull();
}

// The element count under key, or 0 when the key is missing or holds anything but an array; the
// closing preview's lists must have this size.
int arraySize(const QJsonObject &json, const char *key) {
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isArray() ? int(value.toArray().size()) : 0;
}

void checkResumo(const QJsonObject &json) {
    // Any object must give finite totals, and the balance derived from them is then held to
    // finiteness, exact cents and a sign that follows whichever total is larger.
    const CaixaResumo resumo = CaixaResumo::fromJson(json);
    FUZZ_EXPECT(std::isfinite(resumo.totalEntradas) && std::isfinite(resumo.totalSaidas));
    const Cents saldo = resumo.saldo();
    FUZZ_EXPECT(std::isfinite(saldo.amount()));
    // Within what a till sees, the balance is exact in cents.
    if (std::abs(resumo.totalEntradas) < 1e12 && std::abs(resumo.totalSaidas) < 1e12)
        FUZZ_EXPECT(saldo.value() ==
                    Cents::of(resumo.totalEntradas).value() - Cents::of(resumo.totalSaidas).value());
    // Entries above withdrawals never show as a negative balance, nor the other way round.
    if (resumo.totalEntradas >= resumo.totalSaidas) FUZZ_EXPECT(saldo >= Cents());
    if (resumo.totalEntradas <= resumo.totalSaidas) FUZZ_EXPECT(saldo <= Cents());
}

// A label is never left with an underscore, and a known code reads the same in any case.
void checkRotulos(const FechamentoPrevia::VendaPorForma &venda) {
    using Redacao = FechamentoPrevia::Redacao;
    const QString dialogo = venda.rotuloForma(Redacao::Dialogo);
    const QString recibo = venda.rotuloForma(Redacao::Recibo);
    FUZZ_EXPECT(!dialogo.contains(u'_') && !recibo.contains(u'_'));
    // A row without a payment method falls back to a fixed label in each wording, capitalised for
    // the dialog and upper case on the receipt.
    if (!venda.formaPagamento) FUZZ_EXPECT(dialogo == u"Outros" && recibo == u"OUTROS");
    // The upper-case copy must give the same labels only when the lowercased code is found among
    // the closing's payment methods.
    if (venda.formaPagamento &&
        FormasPagamento::rotuloEm(FormasPagamento::doFechamento(), venda.formaPagamento->toLower())) {
        FechamentoPrevia::VendaPorForma maiusculas = venda;
        maiusculas.formaPagamento = venda.formaPagamento->toUpper();
        FUZZ_EXPECT(maiusculas.rotuloForma(Redacao::Dialogo) == dialogo);
        FUZZ_EXPECT(maiusculas.rotuloForma(Redacao::Recibo) == recibo);
    }
}

void checkRotulos(const FechamentoPrevia::MovimentoPorCategoria &movimento) {
    using Redacao = FechamentoPrevia::Redacao;
    const QString dialogo = movimento.rotuloCategoria(Redacao::Dialogo);
    const QString recibo = movimento.rotuloCategoria(Redacao::Recibo);
    FUZZ_EXPECT(!dialogo.contains(u'_') && !recibo.contains(u'_'));
    // A movement without a category is labelled Manual in both wordings.
    if (!movimento.categoria) FUZZ_EXPECT(dialogo == u"Manual" && recibo == u"Manual");
    // The two wordings differ only for the categories the receipt abbreviates.
    if (dialogo != recibo) FUZZ_EXPECT(recibo == u"Transf." || recibo == u"Import. CSV");
    // The receipt's type column depends on entrada alone.
    FUZZ_EXPECT(movimento.rotuloTipo(Redacao::Recibo) == (movimento.entrada ? u"ENT" : u"SAI"));
}

void checkPrevia(const QJsonObject &json) {
    const FechamentoPrevia previa = FechamentoPrevia::fromJson(json);
    // The raw arrays are read beside the parsed lists so element i of each can be compared; the
    // size checks below make at(i) line up.
    const QJsonArray vendas = json.value(QStringLiteral("vendas_por_forma_pagamento")).toArray();
    const QJsonArray movimentos = json.value(QStringLiteral("movimentos_por_categoria")).toArray();
    FUZZ_EXPECT(previa.vendasPorFormaPagamento.size() == arraySize(json, "vendas_por_forma_pagamento"));
    FUZZ_EXPECT(previa.movimentosPorCategoria.size() == arraySize(json, "movimentos_por_categoria"));
    for (const double total : {previa.totalEntradas, previa.totalSaidas, previa.saldoEsperado})
        FUZZ_EXPECT(std::isfinite(total));
    for (qsizetype i = 0; i < previa.vendasPorFormaPagamento.size(); ++i) {
        const auto &venda = previa.vendasPorFormaPagamento.at(i);
        // A non-object element reads as an empty object, so its forma_pagamento is absent and the
        // parsed row must hold no method.
        const QJsonObject sent = vendas.at(i).toObject();
        const QJsonValue forma = sent.value(QStringLiteral("forma_pagamento"));
        FUZZ_EXPECT(std::isfinite(venda.total));
        FUZZ_EXPECT(venda.formaPagamento.has_value() == !absent(forma));
        if (forma.isString()) FUZZ_EXPECT(venda.formaPagamento == forma.toString());
        // A missing quantity must be shown as the text 0.
        if (absent(sent.value(QStringLiteral("quantidade")))) FUZZ_EXPECT(venda.quantidade == u"0");
        checkRotulos(venda);
    }
    for (qsizetype i = 0; i < previa.movimentosPorCategoria.size(); ++i) {
        const auto &movimento = previa.movimentosPorCategoria.at(i);
        const QJsonObject sent = movimentos.at(i).toObject();
        const QJsonValue categoria = sent.value(QStringLiteral("categoria"));
        FUZZ_EXPECT(std::isfinite(movimento.total));
        // Only the exact string entrada marks an incoming movement; any other tipo, or none, is an
        // outgoing one.
        FUZZ_EXPECT(movimento.entrada == (sent.value(QStringLiteral("tipo")) == QStringLiteral("entrada")));
        FUZZ_EXPECT(movimento.categoria.has_value() == !absent(categoria));
        if (categoria.isString()) FUZZ_EXPECT(movimento.categoria == categoria.toString());
        if (absent(sent.value(QStringLiteral("quantidade")))) FUZZ_EXPECT(movimento.quantidade == u"0");
        checkRotulos(movimento);
    }
}

void checkRegistrado(const QJsonObject &json) {
    // Every amount of a past closing is finite, and saldo_informado and nome_usuario are set
    // exactly when their keys carry something other than null.
    const FechamentoRegistrado f = FechamentoRegistrado::fromJson(json);
    FUZZ_EXPECT(std::isfinite(f.saldoEsperado));
    FUZZ_EXPECT(!f.saldoInformado || std::isfinite(*f.saldoInformado));
    FUZZ_EXPECT(!f.diferenca || std::isfinite(*f.diferenca));
    FUZZ_EXPECT(f.saldoInformado.has_value() == !absent(json.value(QStringLiteral("saldo_informado"))));
    FUZZ_EXPECT(f.nomeUsuario.has_value() == !absent(json.value(QStringLiteral("nome_usuario"))));
    const QJsonValue criado = json.value(QStringLiteral("criado_em"));
    if (absent(criado)) FUZZ_EXPECT(f.criadoEm.isEmpty());
    if (criado.isString()) FUZZ_EXPECT(f.criadoEm == criado.toString());

    // A past closing taken for the one sent after a lost answer: any row is the closing its own fields would
    // have sent; one taken for a closing sent agrees with it wherever it speaks; one that says nothing of the
    // closing's fields is held against none.
    FUZZ_EXPECT(FechamentoRegistrado::mesmoEnviado(json, json));
    // A closing as the client would send it, with fixed values; the row under test is held against
    // it below.
    const QJsonObject enviado{{QStringLiteral("data_inicio"), QStringLiteral("2026-12-17")},
                              {QStringLiteral("data_fim"), QStringLiteral("2026-12-17T18:00:00")},
                              {QStringLiteral("saldo_informado"), 150.0},
                              {QStringLiteral("observacoes"), QStringLiteral("Sem diferenca")}};
    if (FechamentoRegistrado::mesmoEnviado(json, enviado)) {
        const QJsonValue saldo = json.value(QStringLiteral("saldo_informado"));
        // The informed balance 150.0 must come to 15000 cents whenever the matching row speaks of
        // it.
        FUZZ_EXPECT(absent(saldo) || Cents::of(json::parseDouble(saldo)).value() == 15000);
        for (const char *chave : {"data_inicio", "data_fim"}) {
            const std::optional<HoraDoServidor> hora =
                HoraDoServidor::ler(json::readText(json, QLatin1String(chave)));
            // Only a time read without a zone is held to the day in enviado; a time with a zone,
            // or text that does not read as a time, is not compared.
            FUZZ_EXPECT(!hora || hora->comZona || hora->valor.date() == QDate(2026, 12, 17));
        }
        const QJsonValue observacoes = json.value(QStringLiteral("observacoes"));
        // Observations are compared after trimming, so spaces around them in the row do not break
        // a match.
        FUZZ_EXPECT(absent(observacoes) || json::textOf(observacoes).trimmed() == u"Sem diferenca");
    }
    // With the four compared fields removed the row says nothing of the closing, so it must match
    // any closing sent.
    QJsonObject calada = json;
    for (const char *chave : {"data_inicio", "data_fim", "saldo_informado", "observacoes"})
        calada.remove(QLatin1String(chave));
    FUZZ_EXPECT(FechamentoRegistrado::mesmoEnviado(calada, enviado));
    calada.insert(QStringLiteral("id"), 4);
    // An added id, which is not among the compared fields, must not stop the silent row from
    // matching the original.
    FUZZ_EXPECT(FechamentoRegistrado::mesmoEnviado(calada, json));
}

void checkImportados(const QJsonObject &answer) {
    // The count is read from the object under data, not from the top level, and is kept as text.
    const std::optional<QString> importados = ImportacaoCaixa::fromJson(answer).importados;
    const QJsonValue data = answer.value(QStringLiteral("data"));
    const QJsonValue sent = data.toObject().value(QStringLiteral("importados"));
    FUZZ_EXPECT(importados.has_value() == (data.isObject() && !absent(sent)));
    if (sent.isString() && data.isObject()) FUZZ_EXPECT(importados == sent.toString());
    // A whole number below 1e15 is exact in a double and fits qint64, so 12.0 must come back as
    // the text 12.
    if (importados && sent.isDouble() && std::trunc(sent.toDouble()) == sent.toDouble() &&
        std::abs(sent.toDouble()) < 1e15)
        FUZZ_EXPECT_MSG(importados == QString::number(qint64(sent.toDouble())), *importados);
}

// Counts only the object elements of the array, which is the number of items a service order must
// keep; numbers, strings and nulls in the list are skipped.
int objectsIn(const QJsonObject &json, const char *key) {
    int n = 0;
    for (const QJsonValue &element : json.value(QLatin1String(key)).toArray())
        n += element.isObject() ? 1 : 0;
    return n;
}

void checkCheckout(const QJsonObject &json) {
    // The same object is read as a credit position, a pending quote and a found sale, since the
    // input does not say which the server meant.
    const LimiteCrediario limite = LimiteCrediario::fromJson(json);
    for (const double valor : {limite.limiteCredito, limite.saldoDevedor, limite.limiteDisponivel})
        FUZZ_EXPECT(std::isfinite(valor));
    // A blocked account must refuse any amount, even 0 and a negative one.
    if (limite.bloqueado) FUZZ_EXPECT(!limite.permite(0) && !limite.permite(-1));
    // Without a limit, nothing blocked is refused.
    if (!limite.bloqueado && limite.limiteCredito <= 0) FUZZ_EXPECT(limite.permite(1e9));

    const OrcamentoPendente orcamento = OrcamentoPendente::fromJson(json);
    // comId follows only the presence of the key, so an id sent as null still counts, and the id
    // itself stays empty when the key is missing.
    FUZZ_EXPECT(orcamento.comId == json.contains(QStringLiteral("id")));
    if (!orcamento.comId) FUZZ_EXPECT(!orcamento.id);
    FUZZ_EXPECT(std::isfinite(orcamento.total));
    if (orcamento.criadoEm) FUZZ_EXPECT(orcamento.criadoEm->isValid());
    if (json.value(QStringLiteral("total_itens")).isDouble()) {
        const double itens = json.value(QStringLiteral("total_itens")).toDouble();
        // A fractional item count such as 2.5 must not be rounded but read as 0.
        if (std::trunc(itens) != itens) FUZZ_EXPECT(orcamento.totalItens == 0);
    }

    const VendaEncontrada venda = VendaEncontrada::fromJson(json);
    FUZZ_EXPECT(std::isfinite(venda.valorTotal));
    FUZZ_EXPECT(venda.clienteNome.has_value() == !absent(json.value(QStringLiteral("cliente_nome"))));
}

void checkOrdemServico(const QJsonObject &json) {
    const OrdemServicoDetalhe ordem = OrdemServicoDetalhe::fromJson(json);
    FUZZ_EXPECT(ordem.itensServico.size() == objectsIn(json, "itens_servico"));
    FUZZ_EXPECT(ordem.itensProduto.size() == objectsIn(json, "itens_produto"));
    // An order without a status must read as aberta.
    if (absent(json.value(QStringLiteral("status")))) FUZZ_EXPECT(ordem.status == u"aberta");
    FUZZ_EXPECT(ordem.formaPagamento.has_value() == !absent(json.value(QStringLiteral("forma_pagamento"))));
    for (const double valor : {ordem.subtotal, ordem.desconto, ordem.total})
        FUZZ_EXPECT(std::isfinite(valor));
    // Both item lists are walked through pointers, so one loop checks every item's figures.
    for (const QList<OrdemServicoItem> *itens : {&ordem.itensServico, &ordem.itensProduto})
        for (const OrdemServicoItem &item : *itens)
            FUZZ_EXPECT(std::isfinite(item.quantidade) && std::isfinite(item.precoUnitario) &&
                        std::isfinite(item.total));
}

void checkProdutos(const QJsonObject &json) {
    const QJsonValue affected = json.value(QStringLiteral("affected"));
    const LoteAlterado lote = LoteAlterado::fromJson(json);
    // afetados may be empty only when the server sent a string, which is kept as sent; a missing
    // count reads as 0.
    FUZZ_EXPECT(!lote.afetados.isEmpty() || affected.isString());
    if (absent(affected)) FUZZ_EXPECT(lote.afetados == u"0");
    if (affected.isString()) FUZZ_EXPECT(lote.afetados == affected.toString());

    const ImportacaoProdutos importacao = ImportacaoProdutos::fromJson(json);
    const QJsonValue erros = json.value(QStringLiteral("erros"));
    // Every element of erros is kept, whatever its type, and anything but an array gives none.
    FUZZ_EXPECT(importacao.erros.size() == (erros.isArray() ? erros.toArray().size() : 0));
}

void checkTotal(const QJsonObject &answer) {
    const QJsonValue pagination = answer.value(QStringLiteral("pagination"));
    const QJsonValue total = pagination.toObject().value(QStringLiteral("total"));
    try {
        // paginationTotal may throw FormatException, but only for a total that is present inside a
        // pagination object.
        const std::optional<qint64> count = paginationTotal(answer);
        FUZZ_EXPECT(count.has_value() == (pagination.isObject() && !absent(total)));
        if (!count) return;
        // The count is the whole number sent, as a JSON number or as its text.
        if (total.isDouble()) {
            FUZZ_EXPECT(std::trunc(total.toDouble()) == total.toDouble());
            // Below 9e15, which is under 2^53, the double holds the integer exactly, so the cast
            // can be compared: 40.0 must give 40.
            if (std::abs(total.toDouble()) < 9e15) FUZZ_EXPECT(*count == qint64(total.toDouble()));
        } else {
            FUZZ_EXPECT(total.isString());
            bool ok = false;
            // Text is read after trimming, so a total sent as the text 42 with spaces around it
            // gives 42, and the whole text must parse.
            FUZZ_EXPECT(total.toString().trimmed().toLongLong(&ok) == *count && ok);
        }
    } catch (const FormatException &e) {
        FUZZ_EXPECT(pagination.isObject() && !absent(total) && !e.message().isEmpty());
    }
}

// The finance totals: every figure finite, whatever was sent; a key not sent is 0.
void checkTotais(const QJsonObject &json) {
    const FinanceiroTotais t = FinanceiroTotais::fromJson(json);
    for (const double v : {t.totalPendente, t.totalPago, t.totalRecebido, t.totalAtrasado})
        FUZZ_EXPECT(std::isfinite(v));
    // The grand total built from the four figures must stay finite too.
    FUZZ_EXPECT(std::isfinite(t.totalGeral().amount()));
    const QJsonValue hoje = json.value(QStringLiteral("qtd_vencendo_hoje"));
    if (absent(hoje)) FUZZ_EXPECT(t.qtdVencendoHoje == 0);
    if (absent(json.value(QStringLiteral("total_pendente")))) FUZZ_EXPECT(t.totalPendente == 0);
}

// The account forms' look-up: at most one choice per element of "data" (or of its "items"), each with a
// whole id that was sent as such.
void checkEscolhas(const QJsonObject &answer) {
    const QList<PessoaEscolha> escolhas = PessoaEscolha::listaDe(answer);
    const QJsonValue data = answer.value(QStringLiteral("data"));
    // The choices come from data itself when it is a list, otherwise from data.items; any other
    // data gives an empty array.
    const QJsonArray elementos =
        data.isArray() ? data.toArray() : data.toObject().value(QStringLiteral("items")).toArray();
    FUZZ_EXPECT(escolhas.size() <= elementos.size());
    if (!data.isArray() && !data.isObject()) FUZZ_EXPECT(escolhas.isEmpty());
    for (const PessoaEscolha &e : escolhas) {
        bool achou = false;
        for (const QJsonValue &v : elementos) {
            const QJsonValue id = v.toObject().value(QStringLiteral("id"));
            bool ok = false;
            // A choice's id must match some element's id sent as a JSON number or as whole-number
            // text, so the text 7 with spaces around it matches id 7.
            if ((id.isDouble() && id.toDouble() == double(e.id)) ||
                (id.isString() && id.toString().trimmed().toLongLong(&ok) == e.id && ok))
                achou = true;
        }
        FUZZ_EXPECT_MSG(achou, QString::number(e.id));
    }
}

// The sign-in screen's hint reads the same from the body written back in another layout, and shows only
// for a JSON true.
void checkPrimeiroAcesso(const QByteArray &body, const QJsonDocument &document) {
    // The raw body is read even when it is not valid JSON, so the hint reader meets every input.
    const bool primeiro = primeiroAcessoDe(body);
    // A null document, from a body that did not parse, leaves no other layout to compare with.
    if (document.isNull()) return;
    FUZZ_EXPECT(primeiroAcessoDe(QJsonDocument(document).toJson(QJsonDocument::Indented)) == primeiro);
    // The compact form has no spaces, so a true value for the key shows as exactly this text.
    if (primeiro)
        FUZZ_EXPECT(
            QJsonDocument(document).toJson(QJsonDocument::Compact).contains("\"primeiro_acesso\":true"));
}

// Every reader gets every object, since the input does not say which answer it is; each check
// expects only what must hold for any shape.
void checkObject(const QJsonObject &json) {
    checkResumo(json);
    checkPrevia(json);
    checkRegistrado(json);
    checkImportados(json);
    checkCheckout(json);
    checkOrdemServico(json);
    checkProdutos(json);
    checkTotal(json);
    checkTotais(json);
    checkEscolhas(json);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Returning -1 keeps inputs over 64 KiB out of the corpus.
    if (size > 65536) return -1;
    QJsonParseError error;
    const QByteArray body = fuzzBytes(data, size);
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // On a parse error a null document is passed, so only the raw-body read of the hint runs.
    checkPrimeiroAcesso(body, error.error == QJsonParseError::NoError ? document : QJsonDocument());
    if (error.error != QJsonParseError::NoError) return 0;

    // For an object document this is empty until it is replaced by an array found under data.
    QJsonArray list = document.array();
    if (document.isObject()) {
        const QJsonObject answer = document.object();
        checkObject(answer);
        const QJsonValue inner = answer.value(QStringLiteral("data"));
        if (inner.isObject()) checkObject(inner.toObject());
        if (inner.isArray()) list = inner.toArray();
    }
    // Only object elements are read; other values in the list are skipped.
    for (const QJsonValue &element : list)
        if (element.isObject()) checkObject(element.toObject());
    return 0;
}
