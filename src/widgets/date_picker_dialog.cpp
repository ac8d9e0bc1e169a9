/*
 * A modal calendar limited to first..last that opens on initial. OK or activating a day accepts
 * it, and Cancelar rejects it; the caller reads selectedDate once it is accepted.
 */
#include "widgets/date_picker_dialog.h"

#include "widgets/calendar_names.h"
#include "widgets/theme_kit.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DatePickerDialog::DatePickerDialog(QDate initial, QDate first, QDate last, QWidget *parent)
    : QDialog(parent)
    , _calendar(new QCalendarWidget(this)) {
    setModal(true);
    setWindowTitle(QStringLiteral("Selecionar data"));
    _calendar->setMinimumDate(first);
    _calendar->setMaximumDate(last);
    _calendar->setSelectedDate(initial);
    _calendar->setGridVisible(false);
    _calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    CalendarNames::apply(_calendar, windowTitle());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_calendar);
    auto *buttons = new QHBoxLayout;
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    Style::set(cancelar, Style::Variant::Outlined);
    ThemeKit::dialogButton(cancelar);
    ThemeKit::dialogButton(ok);
    buttons->addStretch(1);
    buttons->addWidget(cancelar);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // activated fires on a double-click or Return/Enter on a day, so a day can be accepted without
    // pressing OK.
    connect(_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

QDate DatePickerDialog::selectedDate() const {
    return _calendar->selectedDate();
}
