#include "screens/estoque/estoque_formato.h"

#include "helpers/json_readers.h"

#include <QRegularExpression>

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
    return rotulos.value(codigo, codigo);
}

QString dataHora(const QString &texto) {
    if (texto.isEmpty() || !json::parseIso8601(texto)) return texto;
    // The fields as written: the zone, if any, is not applied.
    static const QRegularExpression campos(
        QStringLiteral("^([0-9]{4})-?([0-9]{2})-?([0-9]{2})(?:[T ]([0-9]{2})(?::?([0-9]{2}))?)?"));
    const QRegularExpressionMatch m = campos.match(texto);
    const QString hora = m.captured(4).isEmpty() ? QStringLiteral("00") : m.captured(4);
    const QString minuto = m.captured(5).isEmpty() ? QStringLiteral("00") : m.captured(5);
    return QStringLiteral("%1/%2/%3 %4:%5").arg(m.captured(3), m.captured(2), m.captured(1), hora, minuto);
}

} // namespace EstoqueFormato
