#pragma once

class QCalendarWidget;
class QString;

// Names for assistive technology the parts of a calendar that Qt leaves without one: the calendar (as the
// dialog around it is titled), its day grid (by the month and year it shows, as its navigation bar shows
// them, following the pages), the arrows to the previous and the next month, the month list, and the field
// where the year is typed. Call it once the calendar is made.
namespace CalendarNames {

void apply(QCalendarWidget *calendar, const QString &name);

} // namespace CalendarNames
