#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QTimer;

// The one message bar at the bottom of a window. Each window has at most one: a new message replaces the
// one shown. A message from inside a dialog shows in the window behind it (the dialog's opener), so it
// stays after the dialog closes.
class SnackBar : public QFrame {
    Q_OBJECT
public:
    // Default is the neutral look (surface, border, primary text); the others are filled with the
    // success green, the danger red or the warning amber.
    enum class Kind { Default, Success, Failure, Warning };

    static constexpr int defaultDurationMs = 4000;

    // `icon` names an icon (widgets/icons.h) drawn before the text; none when empty.
    static SnackBar *show(QWidget *anyWidgetInWindow, const QString &text, Kind kind = Kind::Default,
                          int durationMs = defaultDurationMs, const QString &icon = QString());
    // The bar shown now in that widget's window, or null.
    static SnackBar *current(QWidget *anyWidgetInWindow);
    // The window a message from that widget shows in.
    static QWidget *hostFor(QWidget *anyWidgetInWindow);

    QString text() const;
    Kind kind() const { return _kind; }
    int durationMs() const;
    const QString &iconName() const { return _iconName; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    explicit SnackBar(QWidget *host);
    void _present(const QString &text, Kind kind, int durationMs, const QString &icon);
    void _place();

    QLabel *_icon;
    QLabel *_label;
    QTimer *_timer;
    QString _iconName;
    Kind _kind = Kind::Default;
};
