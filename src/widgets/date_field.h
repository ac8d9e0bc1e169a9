#pragma once

#include "helpers/clock.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>

#include <optional>

#include "widgets/date_picker_dialog.h"

// A day in a form: shown as "dd/MM/yyyy" with a calendar icon; a click, the icon, Space, Enter, F4 or
// Alt+Down open the date picker within the field's range, and a picked day becomes the field's moment (at
// 00:00). Cancelling keeps the moment. "Now" comes from the clock, so the last day that can be picked
// ("today", "tomorrow") is the clock's when the picker opens.
//   auto *vencimento = new DateField(relogio().addDays(30), {.ultimo = QDate(2030, 1, 1), .relogio =
//   relogio}); auto *pagamento = new DateField(relogio(), {.relogio = relogio});      // up to today auto
//   *compra = new DateField(relogio(), {.diasAposHoje = 1, .relogio = relogio}); // up to tomorrow
class DateField : public QLineEdit {
    Q_OBJECT
public:
    struct Opcoes {
        QDate primeiro = QDate(2020, 1, 1);
        // A fixed last day; none: the clock's today plus `diasAposHoje`.
        std::optional<QDate> ultimo;
        int diasAposHoje = 0;
        Clock relogio = systemClock();
    };

    DateField(QDateTime momento, Opcoes opcoes, QWidget *parent = nullptr);

    // The moment it was given, or the picked day at 00:00.
    QDateTime momento() const { return _momento; }
    QDate data() const { return _momento.date(); }
    void setMomento(const QDateTime &momento);

    QDate primeiroDia() const { return _opcoes.primeiro; }
    // The last day that can be picked now.
    QDate ultimoDia() const;

    // Opens the picker on the field's day (the nearest day of the range when it lies outside) and waits for
    // its answer. Ignored while a picker is open.
    QCoro::Task<> selecionarData();
    // The picker while it is open, else null.
    DatePickerDialog *seletor() const { return _seletor; }

signals:
    // A day was picked.
    void momentoAlterado(const QDateTime &momento);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QDateTime _momento;
    Opcoes _opcoes;
    QPointer<DatePickerDialog> _seletor;
};
