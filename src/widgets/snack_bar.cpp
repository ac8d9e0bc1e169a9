/*
 * Shows a short message bar as a direct child of the window a given widget belongs to, keeping one
 * bar per host by reusing that child. show() resolves the host through hostFor, finds or creates
 * the bar, and hands text, kind, duration and icon to _present, which restyles, measures, places,
 * shows and raises it, then starts the single-shot timer whose timeout hides it. The timeout and a
 * click only hide the bar, so a later show() finds and reuses the same child. An event filter on
 * the host re-centres the bar on each resize.
 */
#include "widgets/snack_bar.h"

#include "theme/app_theme.h"
#include "widgets/icons.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QTimer>

namespace {

constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;

} // namespace

QWidget *SnackBar::hostFor(QWidget *anyWidgetInWindow) {
    if (!anyWidgetInWindow) return nullptr;
    QWidget *host = anyWidgetInWindow->window();
    // A dialog's message belongs to the window that opened it.
    while (qobject_cast<QDialog *>(host) && host->parentWidget())
        host = host->parentWidget()->window();
    // For a dialog opened from a dialog opened from the main window, the loop climbs twice and
    // returns the main window; a dialog without a parent widget stays its own host.
    return host;
}

SnackBar *SnackBar::current(QWidget *anyWidgetInWindow) {
    QWidget *host = hostFor(anyWidgetInWindow);
    if (!host) return nullptr;
    // Only a direct child of the host is looked for, and a hidden one counts as none, so once its
    // timer has run out this returns null.
    auto *bar = host->findChild<SnackBar *>(QString(), Qt::FindDirectChildrenOnly);
    return bar && !bar->isHidden() ? bar : nullptr;
}

SnackBar *SnackBar::show(QWidget *anyWidgetInWindow, const QString &text, Kind kind, int durationMs,
                         const QString &icon) {
    QWidget *host = hostFor(anyWidgetInWindow);
    if (!host) return nullptr;
    auto *bar = host->findChild<SnackBar *>(QString(), Qt::FindDirectChildrenOnly);
    // The first message in a window creates the bar; later ones reuse it, so a new message
    // replaces the text, tone and timer of the one shown.
    if (!bar) bar = new SnackBar(host);
    bar->_present(text, kind, durationMs, icon);
    return bar;
}

SnackBar::SnackBar(QWidget *host)
    : QFrame(host)
    , _icon(new QLabel(this))
    , _label(new QLabel(this))
    , _timer(new QTimer(this)) {
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    Style::set(this, Style::Surface::Snack);
    // Wrapping lets a long text make the bar taller once _place has capped its width.
    _label->setWordWrap(true);
    _label->setTextInteractionFlags(Qt::NoTextInteraction);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    _icon->hide();
    layout->addWidget(_icon, 0, Qt::AlignVCenter);
    layout->addWidget(_label, 1);
    _timer->setSingleShot(true);
    // start(durationMs) in _present replaces this interval, and that replaced value is what
    // durationMs() reports.
    _timer->setInterval(defaultDurationMs);
    connect(_timer, &QTimer::timeout, this, &QWidget::hide);
    // The host's resizes reach eventFilter, which places the bar again.
    host->installEventFilter(this);
    setAccessibleName(QStringLiteral("Mensagem"));
}

QString SnackBar::text() const {
    return _label->text();
}

int SnackBar::durationMs() const {
    return _timer->interval();
}

void SnackBar::_present(const QString &text, Kind kind, int durationMs, const QString &icon) {
    _kind = kind;
    _iconName = icon;
    _label->setText(text);
    // The fill and the text's colour come from the style sheet, by the tone; the icon is painted in the same.
    QColor foreground = AppTheme::textPrimary();
    switch (kind) {
    case Kind::Success:
        Style::set(this, Style::Tone::Success);
        foreground = AppTheme::onPrimary();
        break;
    case Kind::Failure:
        Style::set(this, Style::Tone::Danger);
        foreground = AppTheme::onPrimary();
        break;
    case Kind::Warning:
        Style::set(this, Style::Tone::Warning);
        foreground = AppTheme::onWarning();
        break;
    case Kind::Default:
        Style::clearTone(this);
        break;
    }
    _label->setAccessibleName(text);
    // The icon takes the tone's text colour: a Warning bar draws it in onWarning, a Default one in
    // textPrimary, 20 pixels high.
    if (!icon.isEmpty()) _icon->setPixmap(Icons::pixmap(icon, foreground, 20));
    _icon->setVisible(!icon.isEmpty());
    // The text's size comes from the style sheet: measure it with the sheet applied.
    ensurePolished();
    _place();
    QFrame::show();
    raise();
    // Restarting gives a replacing message its full duration rather than what was left of the
    // previous one.
    _timer->start(durationMs);
}

void SnackBar::_place() {
    QWidget *host = parentWidget();
    if (!host) return;
    // A host 900 wide gives 868 available; a text 300 wide plus margins 16 and 16 plus 8 wants
    // 340, raised to 344, so the bar is 344 wide. A host 100 wide still gives 120, wider than the
    // host.
    const int available = std::max(120, host->width() - 2 * kMargin);
    const QMargins margins = layout()->contentsMargins();
    const int wanted =
        _label->fontMetrics().horizontalAdvance(_label->text()) + margins.left() + margins.right() + 8;
    const int width = std::min({available, kMaxWidth, std::max(344, wanted)});
    // When the layout gives no height for that width (zero or less), the size hint's height is
    // used.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // Centred horizontally and kMargin above the host's bottom edge, in the host's coordinates
    // since it is the parent.
    setGeometry((host->width() - width) / 2, host->height() - height - kMargin, width, height);
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event) {
    // Only the parent's resizes place the bar again; the event is always passed on, never
    // consumed.
    if (watched == parentWidget() && event->type() == QEvent::Resize) _place();
    return QFrame::eventFilter(watched, event);
}

void SnackBar::mousePressEvent(QMouseEvent *event) {
    // A click dismisses the message.
    QFrame::mousePressEvent(event);
    hide();
}
