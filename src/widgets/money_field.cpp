/*
 * A line edit whose currency prefix is painted, not typed. The left text margin reserves the
 * prefix's width, and paintEvent draws the prefix in that gap after the normal frame and text. The
 * margin is measured again whenever the font or style changes, so the gap keeps matching the
 * prefix.
 */
#include "widgets/money_field.h"

#include "helpers/money.h"
#include "theme/app_theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

MoneyField::MoneyField(QWidget *parent)
    : QLineEdit(parent) {
    setValidator(new CurrencyInputFormatter(this));
    setPlaceholderText(QStringLiteral("0,00"));
    _updateMargins();
}

void MoneyField::_updateMargins() {
    // Prefix width plus 2 pixels, matching the 2-pixel inset paintEvent draws at, so typed text
    // starts just after the prefix.
    setTextMargins(fontMetrics().horizontalAdvance(prefix) + 2, 0, 0, 0);
}

void MoneyField::keyPressEvent(QKeyEvent *event) {
    // Enter and Return are consumed before QLineEdit sees them, so the base class never handles
    // them here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit submitted();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MoneyField::changeEvent(QEvent *event) {
    QLineEdit::changeEvent(event);
    // The base class runs first, so fontMetrics() already reflects the new font when the margin is
    // measured.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) _updateMargins();
}

void MoneyField::paintEvent(QPaintEvent *event) {
    QLineEdit::paintEvent(event);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    QPainter p(this);
    // A disabled field shows its prefix in the muted tone, like its text.
    p.setPen(isEnabled() ? AppTheme::textSecondary() : AppTheme::textMuted());
    p.setFont(font());
    // The text starts after the left text margin, which leaves room for the prefix.
    const QRect box(contents.left() + 2, contents.top(), textMargins().left(), contents.height());
    p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, prefix);
}
