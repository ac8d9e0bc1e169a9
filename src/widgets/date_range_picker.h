#pragma once

#include "helpers/clock.h"

#include <QCoroTask>
#include <QDate>
#include <QDialog>

#include <optional>

class QCalendarWidget;
class QLabel;
class QPushButton;

// A period of whole days, both ends included.
struct DateRange {
    QDate inicio;
    QDate fim;

    bool operator==(const DateRange &) const = default;
    // The `dias` days that end today (today included), by the clock.
    static DateRange ultimosDias(int dias, const Clock &relogio);
    // "dd/MM/yyyy - dd/MM/yyyy".
    QString texto() const;
};

// The date-range picker of the back office: one calendar in pt_BR; the first click picks the start, the
// second the end (a day before the start starts again from it), and the chosen days are highlighted.
// "Confirmar" answers the range; "Cancelar", Escape or closing answer nothing.
//   DateRangePicker::Opcoes opcoes{QDate(2020, 1, 1), relogio().date().addDays(1), periodo, relogio};
//   const auto escolhido = co_await DateRangePicker::escolher(this, opcoes);
//   if (!self || !escolhido) co_return;
class DateRangePicker : public QDialog {
    Q_OBJECT
public:
    struct Opcoes {
        QDate primeiro = QDate(2020, 1, 1);
        QDate ultimo;                     // none: the clock's today
        std::optional<DateRange> inicial; // none: nothing chosen, the calendar on the clock's month
        Clock relogio = systemClock();
    };

    explicit DateRangePicker(Opcoes opcoes, QWidget *parent = nullptr);

    static QCoro::Task<std::optional<DateRange>> escolher(QWidget *parent, Opcoes opcoes);

    // The range chosen so far: none until both ends are picked.
    std::optional<DateRange> intervalo() const;
    // Picks a day as a click on the calendar does.
    void escolherDia(const QDate &dia);

    QCalendarWidget *calendario() const { return _calendario; }
    QPushButton *botaoConfirmar() const { return _confirmar; }

private:
    void _mostrar();

    Opcoes _opcoes;
    QDate _inicio;
    QDate _fim;
    QCalendarWidget *_calendario;
    QLabel *_resumo;
    QPushButton *_confirmar;
};
