/*
 * Lays filter controls out in a FlowLayout with 8-pixel spacing. A labelled field is wrapped with
 * its label in one widget, so the flow moves the pair as a single item.
 */
#include "widgets/filter_row.h"

#include "widgets/flow_layout.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>

FilterRow::FilterRow(QWidget *parent)
    : QWidget(parent)
    , _fluxo(new FlowLayout(this, 8)) {}

void FilterRow::add(QWidget *control) {
    control->setParent(this);
    _fluxo->addWidget(control);
}

void FilterRow::add(const QString &label, QWidget *field) {
    auto *par = new QWidget(this);
    auto *row = new QHBoxLayout(par);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(ThemeKit::fieldLabel(label, field, par));
    row->addWidget(field);
    _fluxo->addWidget(par);
}
