#pragma once

#include <QFrame>

class QHBoxLayout;

// One row of a list to choose from (a customer, a seller, a quote, a product): a click, Enter or the space
// bar chooses it; the arrow keys move between the rows of its list. Its content is laid out by the caller
// in layout().
class ChoiceRow : public QFrame {
    Q_OBJECT
public:
    explicit ChoiceRow(const QString &accessibleName, QWidget *parent = nullptr);

    QHBoxLayout *rowLayout() const { return _layout; }
    // Shown chosen: a light tint of the primary colour.
    void setMarked(bool marked);

signals:
    void activated();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHBoxLayout *_layout;
    bool _marked = false;
};
