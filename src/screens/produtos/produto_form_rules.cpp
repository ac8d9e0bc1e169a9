/*
 * Implements the window-free rules of the product form: reading field texts as numbers, the unit
 * list, the margin text, money formatting, combo totals, validation and the draft. Every number
 * field goes through one of three readers that tell an empty field apart from an unreadable one.
 * validar uses that difference to flag only unreadable fields or empty required ones, while draft
 * turns every empty or unreadable text into 0, so validar must be run and come back empty before
 * draft is called.
 */
#include "screens/produtos/produto_form_rules.h"

#include "helpers/cents.h"
#include "helpers/json_readers.h"
#include "models/produto.h"
#include "models/produto_draft.h"

namespace produto_form {

namespace {

// A field's number, point decimal, blanks around ignored: none when empty, an error when unreadable.
struct Numero {
    // Defaults to true, so a Numero that was never filled counts as an empty field, not as an
    // invalid one.
    bool vazio = true;
    std::optional<double> valor;
    // Invalid only when there was text but no number came out of it; empty text is never invalid
    // here, and the caller decides whether it is required.
    bool invalido() const { return !vazio && !valor; }
};

Numero lerDecimal(const QString &texto) {
    Numero n;
    const QString t = texto.trimmed();
    n.vazio = t.isEmpty();
    if (!n.vazio) n.valor = json::parseDecimalText(t);
    return n;
}

// Stock fields accept commas as the decimal separator.
Numero lerEstoque(QString texto) {
    // The text is taken by value, so the comma replacement changes only this copy: "1,5" is read
    // as "1.5".
    return lerDecimal(texto.replace(QLatin1Char(','), QLatin1Char('.')));
}

Numero lerInteiro(const QString &texto) {
    Numero n;
    const QString t = texto.trimmed();
    n.vazio = t.isEmpty();
    if (!n.vazio) {
        // Integer fields keep their value as a double inside Numero; draft casts it back to
        // qint64.
        if (const auto inteiro = json::parseWholeText(t)) n.valor = double(*inteiro);
    }
    return n;
}

} // namespace

ComboComponente ComboComponente::fromInfo(const ComboItemInfo &info) {
    return {info.produtoId, info.descricao, info.quantidade, info.precoVenda};
}

ComboComponente ComboComponente::fromProduto(const Produto &produto) {
    return {produto.id, produto.descricao, 1.0, produto.precoVenda};
}

const QStringList &unidadesPadrao() {
    // Built once, on the first call, and shared by every later call.
    static const QStringList codigos = {
        QStringLiteral("un"),  QStringLiteral("pc"), QStringLiteral("par"), QStringLiteral("dz"),
        QStringLiteral("kit"), QStringLiteral("cx"), QStringLiteral("pct"), QStringLiteral("fd"),
        QStringLiteral("kg"),  QStringLiteral("g"),  QStringLiteral("l"),   QStringLiteral("ml"),
        QStringLiteral("m"),   QStringLiteral("m2"), QStringLiteral("m3"),  QStringLiteral("cm"),
        QStringLiteral("rl"),  QStringLiteral("gl"), QStringLiteral("jg"),  QStringLiteral("ct"),
        QStringLiteral("sc"),  QStringLiteral("tb"), QStringLiteral("lt")};
    return codigos;
}

QStringList unidades(const QString &unidadeDoProduto) {
    // A code already among the standard ones is not listed twice: "kg" gives the 23 codes
    // unchanged, while an unknown code gives 24 entries with that code first.
    if (unidadesPadrao().contains(unidadeDoProduto)) return unidadesPadrao();
    return QStringList{unidadeDoProduto} + unidadesPadrao();
}

QString calcMargemText(const QString &custo, const QString &venda) {
    // An empty or unreadable text reads as 0, which the check below turns into "--".
    const double c = lerDecimal(custo).valor.value_or(0.0);
    const double v = lerDecimal(venda).valor.value_or(0.0);
    // The margin is over cost: cost 8 and sale 10 give (10 - 8) / 8 * 100 = "25.0%"; a sale below
    // cost gives a negative margin, e.g. cost 10 and sale 8 give "-20.0%".
    if (c > 0 && v > 0) return QString::number((v - c) / c * 100.0, 'f', 1) + QLatin1Char('%');
    return QStringLiteral("--");
}

QString reais(double valor) {
    return QStringLiteral("R$ ") + QString::number(Cents::of(valor).amount(), 'f', 2);
}

double totalDaLinha(const ComboComponente &componente) {
    return Cents::ofLine(componente.quantidade, componente.precoVenda).amount();
}

double somaComponentes(const QList<ComboComponente> &componentes) {
    return Cents::sum(componentes,
                      [](const ComboComponente &c) { return Cents::ofLine(c.quantidade, c.precoVenda); })
        .amount();
}

std::optional<double> quantidadeDigitada(const QString &texto) {
    const std::optional<double> valor = lerEstoque(texto).valor;
    // The negated comparison turns away "0" and any negative quantity, so a component can never be
    // set to zero this way.
    if (!valor || !(*valor > 0)) return std::nullopt;
    return valor;
}

QHash<Campo, QString> validar(const Campos &campos) {
    QHash<Campo, QString> erros;
    // A description of blanks only counts as empty.
    if (campos.descricao.trimmed().isEmpty()) erros.insert(Campo::Descricao, campoObrigatorio);

    // A required empty field gets campoObrigatorio; an optional empty one passes; text that is not
    // a number gets valorInvalido whether or not the field is required.
    const auto preco = [&erros](Campo campo, const QString &texto, bool obrigatorio) {
        const Numero n = lerDecimal(texto);
        if (n.vazio && obrigatorio)
            erros.insert(campo, campoObrigatorio);
        else if (n.invalido())
            erros.insert(campo, valorInvalido);
    };
    // A hidden cost is not checked, because draft takes the stored cost instead of the text.
    if (campos.custoVisivel) preco(Campo::PrecoCusto, campos.precoCusto, campos.custoObrigatorio);
    preco(Campo::PrecoVenda, campos.precoVenda, true);
    preco(Campo::PrecoAtacado, campos.precoAtacado, false);
    if (lerInteiro(campos.qtdMinimaAtacado).invalido()) erros.insert(Campo::QtdMinimaAtacado, valorInvalido);
    // A combo's stock fields are neither checked here nor sent by draft.
    if (!campos.isCombo) {
        if (lerEstoque(campos.estoqueAtual).invalido()) erros.insert(Campo::EstoqueAtual, valorInvalido);
        if (lerEstoque(campos.estoqueMinimo).invalido()) erros.insert(Campo::EstoqueMinimo, valorInvalido);
    }
    return erros;
}

ProdutoDraft draft(const Campos &campos) {
    ProdutoDraft d;
    d.descricao = campos.descricao;
    d.codigoBarras = campos.codigoBarras;
    d.codigoInterno = campos.codigoInterno;
    d.detalhes = campos.detalhes;
    d.categoriaId = campos.categoriaId;
    d.ncmCode = campos.ncm;
    d.tributacao = campos.tributacao;
    d.fornecedorId = campos.fornecedorId;
    d.unidade = campos.unidade;
    d.tamanho = campos.tamanho;
    // Without the cost field, the stored cost is sent, or 0.0 for a new product.
    d.precoCusto = campos.custoVisivel ? lerDecimal(campos.precoCusto).valor.value_or(0.0)
                                       : campos.custoGuardado.value_or(0.0);
    d.precoVenda = lerDecimal(campos.precoVenda).valor.value_or(0.0);
    d.precoAtacado = lerDecimal(campos.precoAtacado).valor.value_or(0.0);
    d.qtdMinimaAtacado = qint64(lerInteiro(campos.qtdMinimaAtacado).valor.value_or(0));
    d.isCombo = campos.isCombo;
    if (campos.isCombo) {
        // Components are copied in their list order, each keeping the sale price it had when it
        // was taken.
        for (const ComboComponente &c : campos.componentes)
            d.comboItens.append({c.produtoId, c.descricao, c.quantidade, c.precoVenda});
    } else {
        d.estoqueAtual = lerEstoque(campos.estoqueAtual).valor.value_or(0.0);
        d.estoqueMinimo = lerEstoque(campos.estoqueMinimo).valor.value_or(0.0);
    }
    return d;
}

} // namespace produto_form
