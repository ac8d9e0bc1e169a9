#include "widgets/search_row.h"

#include <QEvent>
#include <QLineEdit>
#include <QResizeEvent>

#include <algorithm>

namespace {

// Between the box and the controls beside it, and between the box and the controls under it.
constexpr int kBeside = 16;
constexpr int kUnder = 12;

// What a widget asks for, within the least and the most it may have.
QSize wanted(const QWidget *widget) {
    return widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
}

} // namespace

SearchRow::SearchRow(QLineEdit *box, QWidget *after, int boxWidth, QWidget *parent)
    : QWidget(parent)
    , _box(box)
    , _after(after)
    , _boxWidth(boxWidth) {
    // In this order, so that Tab goes from the box to the controls, wherever they stand.
    _box->setParent(this);
    _after->setParent(this);
    // As tall as its arrangement at the width it has (heightForWidth), which a fixed height would cap.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool SearchRow::besideAt(int width) const {
    return width >= _boxWidth + kBeside + wanted(_after).width();
}

QSize SearchRow::sizeHint() const {
    return {_boxWidth + kBeside + wanted(_after).width(), heightForWidth(QWIDGETSIZE_MAX)};
}

QSize SearchRow::minimumSizeHint() const {
    // The narrower arrangement's width: the controls under the box.
    return {std::max(_box->minimumSizeHint().width(), wanted(_after).width()),
            heightForWidth(QWIDGETSIZE_MAX)};
}

int SearchRow::heightForWidth(int width) const {
    const int box = wanted(_box).height();
    const int after = wanted(_after).height();
    return besideAt(width) ? std::max(box, after) : box + kUnder + after;
}

bool SearchRow::event(QEvent *event) {
    // A control asks for another size (a chip chosen, a new look's fonts).
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        layOut();
    }
    return QWidget::event(event);
}

void SearchRow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layOut();
}

void SearchRow::layOut() {
    const QSize box = wanted(_box);
    const QSize after = wanted(_after);
    if (besideAt(width())) {
        const int row = std::max(box.height(), after.height());
        const int boxWidth = width() - kBeside - after.width();
        _box->setGeometry(0, (row - box.height()) / 2, boxWidth, box.height());
        _after->setGeometry(boxWidth + kBeside, (row - after.height()) / 2, after.width(), after.height());
    } else {
        _box->setGeometry(0, 0, width(), box.height());
        _after->setGeometry(0, box.height() + kUnder, std::min(after.width(), width()), after.height());
    }
}
