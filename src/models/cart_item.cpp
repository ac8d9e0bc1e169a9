/*
 * Implements the cart line's unit rules and its derived values. Unit text is lower-cased before it
 * is compared, then checked against a list of fractional units and a sub-unit-to-base mapping.
 * Prices refer to the base unit, so the quantity is divided by the sub-unit's factor before it is
 * priced, totalled or sent.
 */
#include "models/cart_item.h"

#include "models/produto.h"

#include <QStringList>

#include <cmath>

namespace {

// Units shown with their unit name and fixed decimals; any other unit, "un" included, is formatted
// without it.
const QStringList kFracionarias = {QStringLiteral("kg"), QStringLiteral("g"), QStringLiteral("m"),
                                   QStringLiteral("cm"), QStringLiteral("l"), QStringLiteral("ml"),
                                   QStringLiteral("m2"), QStringLiteral("m3")};

// The base unit of a sub-unit, or none.
std::optional<QString> unidadeBase(const QString &un) {
    // Callers pass lower-case text; these three pairs must agree with fatorDe, which gives 1000
    // for g and ml and 100 for cm.
    if (un == QLatin1String("g")) return QStringLiteral("kg");
    if (un == QLatin1String("ml")) return QStringLiteral("l");
    if (un == QLatin1String("cm")) return QStringLiteral("m");
    return std::nullopt;
}

} // namespace

CartItem CartItem::fromProduto(const Produto &produto, double quantidade) {
    CartItem item;
    item.produtoId = produto.id;
    item.descricao = produto.descricao;
    item.codigoBarras = produto.codigoBarras;
    item.precoVenda = produto.precoVenda;
    // A zero wholesale price or minimum is dropped here, so isAtacado never sees it; a negative
    // one is kept and fails isAtacado's check for a value above 0.
    if (produto.precoAtacado && *produto.precoAtacado != 0.0) item.precoAtacado = produto.precoAtacado;
    if (produto.qtdMinimaAtacado && *produto.qtdMinimaAtacado != 0)
        item.qtdMinimaAtacado = produto.qtdMinimaAtacado;
    item.quantidade = quantidade;
    item.unidade = produto.unidade.isEmpty() ? QStringLiteral("un") : produto.unidade;
    return item;
}

// "G" lower-cases to "g" and gives 1000; "kg" and "un" give 1, so dividing by the factor leaves a
// base-unit quantity unchanged.
double CartItem::fatorDe(const QString &unidade) {
    const QString un = unidade.toLower();
    if (un == QLatin1String("g") || un == QLatin1String("ml")) return 1000.0;
    if (un == QLatin1String("cm")) return 100.0;
    return 1.0;
}

bool CartItem::isSubUnidadeDe(const QString &unidade) {
    return unidadeBase(unidade.toLower()).has_value();
}

bool CartItem::isUnidadeFracionaria(const QString &unidade) {
    return kFracionarias.contains(unidade.toLower());
}

bool CartItem::isPesado() const {
    const QString un = _un();
    return un == QLatin1String("kg") || un == QLatin1String("g");
}

// With a minimum of 10, wholesale 8.00 and retail 10.00, a quantity of 9 prices at 10.00 and 10 at
// 8.00; the minimum is compared with quantidade in the line's own unit, not with quantidadeBase.
bool CartItem::isAtacado() const {
    return precoAtacado && *precoAtacado > 0 && qtdMinimaAtacado && *qtdMinimaAtacado > 0 &&
           quantidade >= static_cast<double>(*qtdMinimaAtacado);
}

double CartItem::precoUnitario() const {
    return isAtacado() ? *precoAtacado : precoVenda;
}

double CartItem::subtotal() const {
    return precoUnitario() * quantidadeBase();
}

Cents CartItem::total() const {
    // Gets the base-unit quantity and the price, so 250 g at 20.00 per kg passes 0.25 and 20.00.
    return Cents::ofLine(quantidadeBase(), precoUnitario());
}

double CartItem::quantidadeBase() const {
    // 250 g becomes 250 / 1000 = 0.25 kg and 50 cm becomes 0.5 m; any other unit passes unchanged.
    return isSubUnidade() ? quantidade / fatorConversao() : quantidade;
}

QString CartItem::unidadePreco() const {
    const QString un = _un();
    return unidadeBase(un).value_or(un);
}

int CartItem::casasDecimais() const {
    const QString un = _un();
    // A sub-unit line is shown with no decimals; this check comes before the base-unit cases.
    if (isSubUnidade()) return 0;
    if (un == QLatin1String("kg") || un == QLatin1String("l") || un == QLatin1String("m3")) return 3;
    if (un == QLatin1String("m") || un == QLatin1String("m2")) return 2;
    return 0;
}

QString CartItem::quantidadeFormatada() const {
    // 0.5 kg gives "0.500 kg" and 250 g gives "250 g"; otherwise no unit is shown, 2 gives "2" and
    // 1.25 gives "1.250", and a NaN or infinite quantity never counts as whole.
    if (isFracionario()) return QString::number(quantidade, 'f', casasDecimais()) + QLatin1Char(' ') + _un();
    const bool inteira = std::isfinite(quantidade) && quantidade == std::floor(quantidade);
    return QString::number(quantidade, 'f', inteira ? 0 : 3);
}

double CartItem::converterPesoDaBalanca(double pesoKg) const {
    // A 0.250 kg reading becomes 250 on a gram line; every other unit keeps the kg value.
    return isGramas() ? pesoKg * 1000.0 : pesoKg;
}

QJsonObject CartItem::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("produto_id"), produtoId);
    o.insert(QStringLiteral("quantidade"), quantidadeBase());
    o.insert(QStringLiteral("preco_unitario"), precoUnitario());
    o.insert(QStringLiteral("is_atacado"), isAtacado());
    return o;
}
