#pragma once

#include <QWidget>

class QLineEdit;

// A search box in a row of its own, filling it, with other controls (a screen's filter chips) after it while
// the box keeps `boxWidth` beside them; in a narrower window they go under the box rather than squeeze it
// down to a letter of its hint.
class SearchRow : public QWidget {
public:
    SearchRow(QLineEdit *box, QWidget *after, int boxWidth, QWidget *parent);

    // Whether the controls stand beside the box at this width.
    bool besideAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    QLineEdit *_box;
    QWidget *_after;
    int _boxWidth;
};
