#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QString>

class QLayout;

// A choice among a few filters (periods, kinds, views): a rounded chip, outlined in the border colour with
// secondary text, or, when selected, tinted with the accent and outlined in it. Checkable; a group of
// exclusive chips of one filter is a FilterChipGroup. The colours are read while it paints, so they follow
// the theme.
class FilterChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit FilterChip(const QString &texto, QWidget *parent = nullptr);
    // With an icon of the icon font before the text.
    FilterChip(const QString &icone, const QString &texto, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString _icone;
    bool _hover = false;
};

// Exclusive chips standing for the values of one filter. A click passes its chip's value to chosen();
// select() follows a value set elsewhere.
class FilterChipGroup : public QButtonGroup {
    Q_OBJECT
public:
    explicit FilterChipGroup(QObject *parent = nullptr);

    // A chip for `valor`, added to `row` (its widgets' parent is `owner`).
    FilterChip *addChip(const QString &rotulo, const QString &valor, QLayout *row, QWidget *owner);
    // Selects the chip of the value; a value without a chip selects none.
    void select(const QString &valor);

signals:
    void chosen(const QString &valor);
};
