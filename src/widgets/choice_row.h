#pragma once

#include <QAbstractButton>

class QHBoxLayout;

// One row of a list to choose from (a customer, a seller, a quote, a product found): a click, Enter, the
// space bar or the accessibility press action chooses it (activated); the arrow keys move between the rows of
// its list. The caller lays its content out in rowLayout(); PickList builds them from a model.
class ChoiceRow : public QAbstractButton {
    Q_OBJECT
public:
    // How the row stands out: a rounded tint under the pointer and the keyboard focus, or a divider under
    // it with a tint under the pointer (rows packed in a bordered box).
    enum class Aparencia { Destaque, Divisoria };

    explicit ChoiceRow(const QString &accessibleName, QWidget *parent = nullptr,
                       Aparencia aparencia = Aparencia::Destaque);

    QHBoxLayout *rowLayout() const { return _layout; }
    // Shown chosen: a light tint of the primary colour.
    void setMarked(bool marked);

signals:
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _restyle();

    QHBoxLayout *_layout;
    Aparencia _aparencia;
    bool _marked = false;
};
