#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;

// The date picker: a calendar from `first` to `last` with "Cancelar" and "OK"; answers Accepted with
// selectedDate() on OK.
class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    DatePickerDialog(QDate initial, QDate first, QDate last, QWidget *parent = nullptr);

    QDate selectedDate() const;
    QCalendarWidget *calendar() const { return _calendar; }

private:
    QCalendarWidget *_calendar;
};
