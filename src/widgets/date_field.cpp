/*
 * A read-only line edit that shows its moment's day and opens a DatePickerDialog on a left click,
 * the trailing calendar action or an opening key. selecionarData bounds the picker by primeiroDia
 * and ultimoDia and waits for its answer without a nested event loop. A picked day replaces the
 * moment at 00:00 and emits momentoAlterado. _seletor holds the open picker, so any request made
 * while it is open is ignored.
 */
#include "widgets/date_field.h"

#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/field_actions.h"
#include "widgets/icons.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>

DateField::DateField(QDateTime momento, Opcoes opcoes, QWidget *parent)
    : QLineEdit(parent)
    , _opcoes(std::move(opcoes)) {
    // Read-only, so typing never changes the text; the day changes only through the picker.
    setReadOnly(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumWidth(150);
    QAction *calendario =
        FieldActions::add(this, Icons::icon(QStringLiteral("calendar_today"), AppTheme::textSecondary(), 18),
                          QLineEdit::TrailingPosition, QStringLiteral("Escolher data"));
    calendario->setToolTip(calendario->text());
    connect(calendario, &QAction::triggered, this, [this] { selecionarData(); });
    setMomento(momento);
}

void DateField::setMomento(const QDateTime &momento) {
    _momento = momento;
    setText(momento.date().toString(QStringLiteral("dd/MM/yyyy")));
}

QDate DateField::ultimoDia() const {
    if (_opcoes.ultimo) return *_opcoes.ultimo;
    // With no fixed last day the clock is read on each call, so with diasAposHoje 1 and the clock
    // on 10/03 the last day is 11/03.
    return _opcoes.relogio().date().addDays(_opcoes.diasAposHoje);
}

QCoro::Task<> DateField::selecionarData() {
    if (_seletor || !isEnabled()) co_return;
    QPointer<DateField> self(this);
    const QDate primeiro = _opcoes.primeiro;
    // std::max keeps ultimo from falling before primeiro, which std::clamp on the next line
    // requires.
    const QDate ultimo = std::max(primeiro, ultimoDia());
    // A field day of 15/06/2019 with the range 01/01/2020 to today opens on 01/01/2020; an invalid
    // day opens on the last day.
    const QDate inicial = std::clamp(data().isValid() ? data() : ultimo, primeiro, ultimo);
    auto *seletor = new DatePickerDialog(inicial, primeiro, ultimo, this);
    _seletor = seletor;
    QPointer<DatePickerDialog> guarda(seletor);
    const int resposta = co_await awaitDialog(seletor);
    // guarda turns null if the picker was deleted while open, for instance together with this
    // field, so the day is read only through it.
    const QDate dia = guarda ? guarda->selectedDate() : QDate();
    if (guarda) guarda->deleteLater();
    // The field itself may be gone once the await returns; nothing of it is touched before this
    // check.
    if (!self) co_return;
    if (resposta != QDialog::Accepted || !dia.isValid()) co_return;
    setMomento(QDateTime(dia, QTime(0, 0)));
    emit momentoAlterado(_momento);
}

void DateField::mousePressEvent(QMouseEvent *event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) selecionarData();
}

void DateField::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const bool abre = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
                      key == Qt::Key_F4 || (key == Qt::Key_Down && event->modifiers() & Qt::AltModifier);
    if (abre) {
        selecionarData();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
