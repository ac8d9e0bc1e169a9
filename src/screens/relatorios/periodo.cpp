#include "screens/relatorios/periodo.h"

#include "helpers/json_readers.h"

namespace relatorios {

namespace {

const QString kDia = QStringLiteral("dd/MM/yyyy");
constexpr qint64 kSegundosPorDia = 24 * 60 * 60;

} // namespace

Periodo Periodo::intervalo(const QDate &inicio, const QDate &fim) {
    // Both ends are midnight. diasDoPeriodo keeps only their dates, and the sales filter widens
    // the last day to 23:59:59.
    return {QStringLiteral("custom"), QDateTime(inicio, QTime(0, 0)), QDateTime(fim, QTime(0, 0))};
}

QList<Preset> presetsDeVendas() {
    return {{QStringLiteral("1"), QStringLiteral("Hoje")},
            {QStringLiteral("7"), QStringLiteral("7 dias")},
            {QStringLiteral("30"), QStringLiteral("30 dias")},
            {QStringLiteral("all"), QStringLiteral("Todos")}};
}

QList<Preset> presetsEmDias(bool comTodos) {
    QList<Preset> presets{{QStringLiteral("7"), QStringLiteral("7 dias")},
                          {QStringLiteral("30"), QStringLiteral("30 dias")},
                          {QStringLiteral("90"), QStringLiteral("90 dias")}};
    if (comTodos) presets.append({QStringLiteral("all"), QStringLiteral("Todos")});
    return presets;
}

QString textoDoIntervalo(const Periodo &periodo) {
    // Without both ends there is nothing to dereference, so the text is empty.
    if (!periodo.personalizado()) return {};
    return periodo.inicio->toString(kDia) + QStringLiteral(" - ") + periodo.fim->toString(kDia);
}

QString periodoLabel(const Periodo &periodo) {
    if (periodo.personalizado()) return textoDoIntervalo(periodo);
    if (periodo.valor == QLatin1String("1")) return QStringLiteral("Hoje");
    for (const char *dias : {"7", "30", "90"})
        if (periodo.valor == QLatin1String(dias))
            return QStringLiteral("Ultimos %1 dias").arg(QLatin1String(dias));
    // Any value not matched above ends here: "all", an unknown text, or "custom" missing an end.
    return QStringLiteral("Todos");
}

QString textoDoPersonalizado(const Periodo &periodo) {
    return periodo.personalizado() ? textoDoIntervalo(periodo) : QStringLiteral("Personalizado");
}

std::optional<std::pair<QDate, QDate>> diasDoPeriodo(const Periodo &periodo, const QDateTime &agora,
                                                     int diasSeNaoNumero, bool todosSemDatas) {
    if (periodo.personalizado()) return std::pair{periodo.inicio->date(), periodo.fim->date()};
    if (todosSemDatas && periodo.valor == QLatin1String("all")) return std::nullopt;
    bool numero = false;
    const int lido = periodo.valor.toInt(&numero);
    const int dias = numero ? lido : diasSeNaoNumero;
    // Subtracts whole 24-hour spans of seconds from agora rather than calendar days, then keeps
    // only the dates.
    return std::pair{agora.addSecs(-dias * kSegundosPorDia).date(), agora.date()};
}

QString dataIso(const QDate &dia) {
    return dia.toString(QStringLiteral("yyyy-MM-dd"));
}

QList<Venda> filtrarVendasPorPeriodo(const QList<Venda> &vendas, const Periodo &periodo,
                                     const QDateTime &agora) {
    QList<Venda> out;
    for (const Venda &venda : vendas) {
        // A missing creation time drops the sale. A time that fails to parse keeps it, below.
        if (venda.criadoEm.isEmpty()) continue;
        const auto quando = json::parseIso8601(venda.criadoEm);
        if (!quando) {
            out.append(venda);
            continue;
        }
        bool fica = true;
        // A "custom" value missing an end leaves fica true, so every dated sale stays.
        if (periodo.valor == QLatin1String("custom")) {
            if (periodo.personalizado())
                fica = *quando >= QDateTime(periodo.inicio->date(), QTime(0, 0)) &&
                       *quando <= QDateTime(periodo.fim->date(), QTime(23, 59, 59));
        } else if (periodo.valor == QLatin1String("1")) {
            // The day as the text names it (a zoned time's UTC day).
            fica = quando->date() == agora.date();
        } else if (periodo.valor == QLatin1String("7") || periodo.valor == QLatin1String("30")) {
            // Whole days, cut towards zero: a sale after now counts.
            const qint64 dias = quando->secsTo(agora) / kSegundosPorDia;
            // Worked case: a sale 7 days 23 hours ago gives 687600 / 86400 = 7 and is kept for
            // "7"; one 8 days ago is dropped.
            fica = dias <= periodo.valor.toInt();
        }
        // Values such as "90" or "all" reach this point with fica still true.
        if (fica) out.append(venda);
    }
    return out;
}

} // namespace relatorios
