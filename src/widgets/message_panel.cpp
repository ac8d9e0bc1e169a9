/*
 * Builds a vertically centred column of a stretch, a 56-pixel icon, a title and a closing stretch.
 * Each later addition goes just before that closing stretch, so additions appear in the order they
 * were made and the whole block stays centred. Detail lines share the title's centred,
 * word-wrapped treatment, and buttons are centred with a small gap above.
 */
#include "widgets/message_panel.h"

#include "widgets/icon_label.h"
#include "widgets/theme_kit.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Wrapping lets a long text break within the panel's width instead of widening it.
QLabel *centredLine(QLabel *label) {
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

MessagePanel::MessagePanel(const QString &icon, std::function<QColor()> iconColor, const QString &title,
                           QWidget *parent)
    : QWidget(parent)
    , _layout(new QVBoxLayout(this)) {
    _layout->addStretch(1);
    _layout->addWidget(new IconLabel(icon, 56, std::move(iconColor), this), 0, Qt::AlignHCenter);
    QLabel *titleLabel =
        centredLine(ThemeKit::label(title, Style::TextStyle::TitleMedium, Style::Tone::Secondary, this));
    // A panel whose detail says it all has no title line.
    titleLabel->setVisible(!title.isEmpty());
    _layout->addWidget(titleLabel);
    _layout->addStretch(1);
}

QLabel *MessagePanel::addDetail(const QString &text) {
    QLabel *detail =
        centredLine(ThemeKit::label(text, Style::TextStyle::BodyMedium, Style::Tone::Muted, this));
    // count() - 1 is the closing stretch. With icon, title and two stretches (count 4), a first
    // detail lands at index 3, under the title and above the stretch.
    _layout->insertWidget(_layout->count() - 1, detail);
    return detail;
}

QPushButton *MessagePanel::addRetry(std::function<void()> tentar) {
    QPushButton *botao = ThemeKit::actionButton(QStringLiteral("refresh"), QStringLiteral("Tentar novamente"),
                                                Style::Variant::Outlined, this);
    // The callback is moved into the connection, which keeps it for as long as the button is
    // connected.
    connect(botao, &QPushButton::clicked, this, [tentar = std::move(tentar)] { tentar(); });
    addButton(botao);
    return botao;
}

void MessagePanel::addButton(QPushButton *button) {
    button->setParent(this);
    // Spacing first, then the button, both before the closing stretch: the button comes 8 pixels
    // below whatever was added earlier.
    _layout->insertSpacing(_layout->count() - 1, 8);
    _layout->insertWidget(_layout->count() - 1, button, 0, Qt::AlignHCenter);
}
