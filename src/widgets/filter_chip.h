#pragma once

#include <QAbstractButton>
#include <QString>

// A choice among a few filters (periods, kinds, views): a rounded chip, outlined in the border colour with
// secondary text, or, when selected, tinted with the accent and outlined in it. Checkable; a group of
// exclusive chips is a QButtonGroup. The colours are read while it paints, so they follow the theme.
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
