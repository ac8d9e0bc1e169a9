#include "widgets/growing_text.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QResizeEvent>
#include <QScreen>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// A run of letters this long or longer may have no room on one line: the line breaker may cut it anywhere.
constexpr qsizetype kLongestWord = 24;

// `text` with a zero-width space between the letters of every run too long for a line, so that the label
// breaks it where its line ends instead of running past its side.
QString breakable(const QString &text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const QString word = text.mid(i, end - i);
        if (word.size() < kLongestWord) {
            out += word;
        } else {
            // Between whole letters (a letter with its accent, an emoji with its parts).
            QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, word);
            qsizetype from = 0;
            for (qsizetype to = letters.toNextBoundary(); to > 0; to = letters.toNextBoundary()) {
                if (from > 0) out += QChar(0x200B);
                out += QStringView(word).mid(from, to - from);
                from = to;
            }
        }
        i = end;
        while (i < text.size() && text.at(i).isSpace())
            out += text.at(i++);
    }
    return out;
}

} // namespace

GrowingText::GrowingText(QLabel *line, const QMargins &margins, QWidget *parent)
    : QScrollArea(parent)
    , _line(line) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No taller than its lines: the room a dialog has beyond them stays where the dialog puts it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    viewport()->setAutoFillBackground(false);
    _line->setWordWrap(true);
    _line->setTextFormat(Qt::PlainText);
    _line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _line->setContentsMargins(margins);
    setWidget(_line);
}

void GrowingText::setText(const QString &text) {
    _text = text;
    const QString shown = breakable(text);
    _line->setText(shown);
    // Assistive technology reads the text as it was given.
    _line->setAccessibleName(shown == text ? QString() : text);
    updateGeometry();
}

void GrowingText::showText(const QString &text) {
    QWidget *dialog = window();
    const int before = wantedHeight(dialog);
    const int height = dialog->height();
    setText(text);
    show();
    fitWindow(height, before);
}

int GrowingText::fullHeight() const {
    return _line->heightForWidth(width());
}

void GrowingText::setLimit(int limit) {
    _limit = limit;
    updateGeometry();
}

QSize GrowingText::sizeHint() const {
    return {_line->sizeHint().width(), fullHeight()};
}

QSize GrowingText::minimumSizeHint() const {
    return {_line->minimumSizeHint().width(), std::min(fullHeight(), _limit)};
}

void GrowingText::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    // Narrower, its lines wrap again and need more height.
    if (event->size().width() != event->oldSize().width()) updateGeometry();
}

int GrowingText::wantedHeight(QWidget *window) {
    QLayout *top = window->layout();
    if (!top) return window->height();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    top->invalidate();
    return top->hasHeightForWidth() ? top->totalHeightForWidth(window->width())
                                    : top->totalSizeHint().height();
}

void GrowingText::fitWindow(int heightBefore, int wantedBefore) {
    QWidget *dialog = window();
    QLayout *top = dialog->layout();
    if (!top) return;
    // This text gives way first, then the others, each down to three lines.
    QList<GrowingText *> texts{this};
    for (GrowingText *other : dialog->findChildren<GrowingText *>())
        if (other != this && other->isVisibleTo(dialog)) texts.append(other);
    for (GrowingText *text : std::as_const(texts))
        text->setLimit(QWIDGETSIZE_MAX);
    const QScreen *screen = dialog->isVisible() ? dialog->screen() : nullptr;
    int room = dialog->maximumHeight();
    if (screen)
        room = std::min(room, screen->availableGeometry().height() -
                                  (dialog->frameGeometry().height() - dialog->height()));
    // Where the screen cannot hold every line beside the rest, the text scrolls.
    for (GrowingText *text : std::as_const(texts)) {
        const int over = top->totalMinimumSize().height() - room;
        if (over <= 0) break;
        text->setLimit(std::max(text->fullHeight() - over, 3 * text->line()->fontMetrics().lineSpacing()));
    }
    // Taller by what the text adds, as far as the screen lets it; never shorter than it was.
    const int grown = std::min(heightBefore + wantedHeight(dialog) - wantedBefore, room);
    const int height = std::max({heightBefore, grown, dialog->minimumHeight()});
    if (height != dialog->height()) dialog->resize(dialog->width(), height);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (screen) {
        // Grown downwards, it comes back onto the screen.
        const QRect area = screen->availableGeometry();
        const QRect frame = dialog->frameGeometry();
        if (frame.bottom() > area.bottom())
            dialog->move(dialog->x(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    }
    for (QWidget *w = parentWidget(); w && w != dialog; w = w->parentWidget())
        if (auto *view = qobject_cast<QScrollArea *>(w)) view->ensureWidgetVisible(this, 0, 0);
}
