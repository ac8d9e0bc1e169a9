#pragma once

#include <QMargins>
#include <QScrollArea>
#include <QString>

class QLabel;
class QResizeEvent;

// Wrapped lines of text in a dialog (a question, the message of a lost answer): every line whole where the
// dialog has room for them, the dialog growing to hold them; scrolling only where the screen has no room. A
// run of letters too long for a line (a name typed without spaces) is broken where the line ends.
class GrowingText : public QScrollArea {
    Q_OBJECT
public:
    // Shows `line`, a label that wraps its words, with `margins` around its text.
    GrowingText(QLabel *line, const QMargins &margins, QWidget *parent);

    QLabel *line() const { return _line; }
    QString text() const { return _text; }
    // The text, before the dialog is shown.
    void setText(const QString &text);
    // The text, shown, and the dialog fitted around what it adds.
    void showText(const QString &text);

    // After the text changed: the dialog, as tall as it was (`heightBefore`) and as its layout wanted before
    // (`wantedBefore`), grows by what the text adds, within the screen (where the screen is too low this text
    // scrolls, then the dialog's other growing texts), stays on the screen, and a view the text scrolls in
    // shows it. Given the dialog's present height twice, it becomes as tall as its layout wants, within the
    // screen, and no shorter.
    void fitWindow(int heightBefore, int wantedBefore);
    // The height the layout of `window` would like now.
    static int wantedHeight(QWidget *window);

    // Every line at the width it has (before it was first laid out, at the width it was given).
    int fullHeight() const;
    // The height below which it scrolls; none by default.
    void setLimit(int limit);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *_line;
    QString _text;
    int _limit = QWIDGETSIZE_MAX;
};
