/*
 * Turns the stock records' occurrence codes into the short labels that the stock screen shows.
 */
#include "screens/estoque/estoque_formato.h"

#include <QHash>

namespace EstoqueFormato {

QString formatOcorrencia(const QString &codigo) {
    static const QHash<QString, QString> rotulos{
        {QStringLiteral("venda"), QStringLiteral("Venda")},
        {QStringLiteral("compra"), QStringLiteral("Compra")},
        {QStringLiteral("ajuste"), QStringLiteral("Ajuste")},
        {QStringLiteral("devolucao"), QStringLiteral("Devolucao")},
        {QStringLiteral("cadastro"), QStringLiteral("Cadastro")},
        {QStringLiteral("consignacao"), QStringLiteral("Consignacao")},
        {QStringLiteral("cancelamento_venda"), QStringLiteral("Cancel. Venda")},
        {QStringLiteral("exclusao_compra"), QStringLiteral("Excl. Compra")},
        {QStringLiteral("ajuste_compra"), QStringLiteral("Ajuste Compra")},
        {QStringLiteral("movimentacao_manual"), QStringLiteral("Manual")},
    };
    // Ten codes have labels. Any other code comes back unchanged, so a new code is still shown as
    // its raw text.
    return rotulos.value(codigo, codigo);
}

} // namespace EstoqueFormato
