/*
 * Finds the calendar's inner widgets by the object names Qt gives them and sets accessible names
 * on those it finds; the day grid's name is built from the month and year buttons' texts and
 * rebuilt each time the shown page changes.
 */
#include "widgets/calendar_names.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QMenu>
#include <QString>
#include <QToolButton>

namespace CalendarNames {

void apply(QCalendarWidget *calendar, const QString &name) {
    calendar->setAccessibleName(name);
    const auto part = [calendar](const char *objectName) {
        return calendar->findChild<QWidget *>(QLatin1String(objectName));
    };
    // Each part is named only when found; a missing one is skipped.
    if (QWidget *anterior = part("qt_calendar_prevmonth"))
        anterior->setAccessibleName(QStringLiteral("Mes anterior"));
    if (QWidget *proximo = part("qt_calendar_nextmonth"))
        proximo->setAccessibleName(QStringLiteral("Proximo mes"));
    if (QWidget *ano = part("qt_calendar_yearedit")) ano->setAccessibleName(QStringLiteral("Ano"));
    auto *mes = qobject_cast<QToolButton *>(part("qt_calendar_monthbutton"));
    if (mes && mes->menu()) mes->menu()->setAccessibleName(QStringLiteral("Mes"));
    auto *anoMostrado = qobject_cast<QToolButton *>(part("qt_calendar_yearbutton"));
    auto *dias = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    // Without the grid or either button there is nothing to build the grid's name from, so it
    // keeps none.
    if (!dias || !mes || !anoMostrado) return;
    // The navigation bar shows the page before the calendar tells of it.
    const auto nomearDias = [dias, mes, anoMostrado] {
        dias->setAccessibleName(mes->text() + QLatin1Char(' ') + anoMostrado->text());
    };
    nomearDias();
    // The grid is the connection's context, so the connection goes when the grid is destroyed.
    QObject::connect(calendar, &QCalendarWidget::currentPageChanged, dias, nomearDias);
}

} // namespace CalendarNames
