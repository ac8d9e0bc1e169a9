/*
 * Builds a centred waiting view: a stretch above and below pushes the 40-pixel spinner and its
 * message, 16 pixels apart, to the middle of whatever height the widget gets. The message text
 * also names the widget for assistive technology.
 */
#include "widgets/loading_widget.h"

#include "theme/style_names.h"
#include "widgets/spinner.h"
#include "widgets/theme_kit.h"

#include <QLabel>
#include <QVBoxLayout>

LoadingWidget::LoadingWidget(const QString &message, QWidget *parent)
    : QWidget(parent)
    , _spinner(new Spinner(40, this))
    , _message(ThemeKit::label(message, Style::TextStyle::BodyMedium, Style::Tone::Muted, this)) {
    _spinner->setLineWidth(3);
    _message->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(_spinner, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(_message);
    layout->addStretch(1);
    setAccessibleName(message);
}

QString LoadingWidget::message() const {
    return _message->text();
}
