#pragma once

#include <functional>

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

    // The colour of the selected chip (the accent when none); read while it paints.
    void setCor(std::function<QColor()> cor);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Set from the moment a click (mouse, Space, the press action) checks the chip until its clicked();
    // a chip checked otherwise (the toggle action of assistive technology) was not clicked.
    bool clicando() const { return _clicando; }
    void setClicando(bool clicando) { _clicando = clicando; }

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString _icone;
    std::function<QColor()> _cor;
    bool _hover = false;
    bool _clicando = false;
};

// Exclusive chips standing for the values of one filter. A click, or the toggle action of assistive
// technology, passes its chip's value to chosen() (a click on the chosen chip chooses it again); select()
// follows a value set elsewhere and chooses nothing.
class FilterChipGroup : public QButtonGroup {
    Q_OBJECT
public:
    explicit FilterChipGroup(QObject *parent = nullptr);

    // A chip for `valor`, added to `row` (its widgets' parent is `owner`), selected in `cor` (the accent
    // when none).
    FilterChip *addChip(const QString &rotulo, const QString &valor, QLayout *row, QWidget *owner,
                        std::function<QColor()> cor = {});
    // Selects the chip of the value; a value without a chip selects none.
    void select(const QString &valor);

private:
    bool _selecionando = false;

signals:
    void chosen(const QString &valor);
};
