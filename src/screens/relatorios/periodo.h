#pragma once

#include "models/venda.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The periods of the reports: a preset ("1", "7", "30", "90", "all") or a custom range of days, and what
// each section makes of one. Pure functions of the period and "now", so that each rule is tested on a day
// of the test's choosing.
namespace relatorios {

struct Periodo {
    QString valor = QStringLiteral("30"); // "1", "7", "30", "90", "all" or "custom"
    std::optional<QDateTime> inicio;      // the custom range, both set or neither
    std::optional<QDateTime> fim;

    // A custom range with both ends.
    bool personalizado() const { return valor == QLatin1String("custom") && inicio && fim; }
    // A preset, which forgets any custom range.
    static Periodo preset(const QString &valor) { return {valor, std::nullopt, std::nullopt}; }
    static Periodo intervalo(const QDate &inicio, const QDate &fim);

    bool operator==(const Periodo &) const = default;
};

// A preset as offered: its value and its button's label.
struct Preset {
    QString valor;
    QString rotulo;
};

// The sales section's presets: "Hoje", "7 dias", "30 dias", "Todos".
QList<Preset> presetsDeVendas();
// "7 dias", "30 dias", "90 dias" and, when asked, "Todos".
QList<Preset> presetsEmDias(bool comTodos);

// "dd/MM/yyyy - dd/MM/yyyy" of a custom range.
QString textoDoIntervalo(const Periodo &periodo);
// The period as the documents print it: the range, "Hoje", "Ultimos N dias" or "Todos".
QString periodoLabel(const Periodo &periodo);
// The custom button's text: the range when one is chosen, else "Personalizado".
QString textoDoPersonalizado(const Periodo &periodo);

// The days a period asks the server for: a custom range's days; none for "all" when `todosSemDatas`;
// otherwise the day N x 24 hours before now up to today, N the value read as a whole number or
// `diasSeNaoNumero` when it is not one.
std::optional<std::pair<QDate, QDate>> diasDoPeriodo(const Periodo &periodo, const QDateTime &agora,
                                                     int diasSeNaoNumero, bool todosSemDatas);

// "2024-05-31".
QString dataIso(const QDate &dia);

// The sales of a list that fall in the sales period, in their order: none without a creation time, every one
// whose time is no date, the others by the period (a custom range from its first day's midnight to its last
// day's 23:59:59; "1" today's calendar day; "7" and "30" at most that many whole days ago; any other value
// all of them).
QList<Venda> filtrarVendasPorPeriodo(const QList<Venda> &vendas, const Periodo &periodo,
                                     const QDateTime &agora);

} // namespace relatorios
