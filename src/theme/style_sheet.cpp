#include "theme/app_theme.h"

#include "theme/style_names.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QStringList>
#include <QTemporaryDir>

// The application style sheet, generated from the tokens: one rule per widget kind and one per value of
// each dynamic property (theme/style_names.h).

namespace {

// A small arrow drawn once per colour into a folder that lives as long as the program: style sheets take
// images only from files.
QString arrowImage(const QColor &color, bool up) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("arrow-%1-%2.png")
                                             .arg(up ? QLatin1String("up") : QLatin1String("down"))
                                             .arg(color.rgba(), 8, 16, QLatin1Char('0')));
    if (!QFile::exists(path)) {
        QImage image(20, 12, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        const QPolygonF down{QPointF(1, 1), QPointF(19, 1), QPointF(10, 11)};
        const QPolygonF upward{QPointF(1, 11), QPointF(19, 11), QPointF(10, 1)};
        painter.drawPolygon(up ? upward : down);
        painter.end();
        image.save(path);
    }
    return path;
}

// "Type[property=\"value\"]" and an optional pseudo-state, from the names widgets set.
QString withProperty(const char *type, const char *property, QLatin1String value, const char *state = "") {
    return QStringLiteral("%1[%2=\"%3\"]%4")
        .arg(QLatin1String(type), QLatin1String(property), value, QLatin1String(state));
}

QString button(Style::Variant variant, const char *state = "") {
    return withProperty("QPushButton", Style::variantProperty, Style::name(variant), state);
}

} // namespace

QString AppTheme::styleSheet() {
    const QString primary = cssColor(primaryColor());
    const QString accentC = cssColor(accent());
    const QString darkC = cssColor(primaryDark());
    const QString bg = cssColor(background());
    const QString surf = cssColor(surface());
    const QString alt = cssColor(surfaceAlt());
    const QString line = cssColor(border());
    const QString text = cssColor(textPrimary());
    const QString secondary = cssColor(textSecondary());
    const QString muted = cssColor(textMuted());
    const QString dangerC = cssColor(danger());
    const QString successC = cssColor(success());
    const QString warningC = cssColor(warning());
    QColor hover = primaryColor();
    hover.setAlpha(30);
    const QString highlight = cssColor(hover);

    QString css;
    const auto rule = [&css](const QString &selector, const QString &body) {
        css += selector + QStringLiteral(" { ") + body + QStringLiteral(" }\n");
    };

    rule(QStringLiteral("QWidget"), QStringLiteral("color: %1;").arg(text));
    rule(QStringLiteral("QDialog, QMessageBox"), QStringLiteral("background: %1;").arg(surf));

    // Cards and dividers.
    rule(withProperty("QFrame", Style::cardProperty, QLatin1String("true")),
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 6px;").arg(surf, line));
    rule(withProperty("QFrame", Style::cardProperty, QLatin1String("true"), " QLabel"),
         QStringLiteral("background: transparent; border: none;"));
    rule(QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"]"),
         QStringLiteral("color: %1; background: %1; border: none; max-height: 1px;").arg(line));

    // Buttons: filled in the primary colour by default.
    rule(QStringLiteral("QPushButton"),
         QStringLiteral("background: %1; color: white; border: none; border-radius: 6px; padding: 8px 16px;"
                        " font-size: 14px; font-weight: 600; min-height: 20px;")
             .arg(primary));
    rule(QStringLiteral("QPushButton:hover"), QStringLiteral("background: %1;").arg(accentC));
    rule(QStringLiteral("QPushButton:pressed"), QStringLiteral("background: %1;").arg(darkC));
    rule(QStringLiteral("QPushButton:disabled"),
         QStringLiteral("background: %1; color: %2;").arg(line, muted));
    rule(button(Style::Variant::Outlined),
         QStringLiteral("background: transparent; color: %1; border: 1px solid %2;").arg(text, line));
    rule(button(Style::Variant::Outlined, ":hover"), QStringLiteral("background: %1;").arg(alt));
    rule(button(Style::Variant::Outlined, ":disabled"),
         QStringLiteral("background: transparent; color: %1;").arg(muted));
    rule(button(Style::Variant::Text),
         QStringLiteral("background: transparent; color: %1; border: none; font-weight: 500;").arg(accentC));
    rule(button(Style::Variant::Text, ":hover"), QStringLiteral("background: %1;").arg(highlight));
    rule(button(Style::Variant::Text, ":disabled"),
         QStringLiteral("background: transparent; color: %1;").arg(muted));
    rule(button(Style::Variant::Danger), QStringLiteral("background: %1; color: white;").arg(dangerC));
    rule(button(Style::Variant::Danger, ":disabled"),
         QStringLiteral("background: %1; color: %2;").arg(line, muted));
    rule(button(Style::Variant::Success), QStringLiteral("background: %1; color: white;").arg(successC));
    rule(button(Style::Variant::Success, ":hover"),
         QStringLiteral("background: %1;").arg(cssColor(success().lighter(110))));
    rule(button(Style::Variant::Success, ":disabled"),
         QStringLiteral("background: %1; color: %2;").arg(line, muted));
    rule(QStringLiteral("QToolButton"),
         QStringLiteral("color: %1; background: transparent; border: none; border-radius: 6px; padding: 4px;")
             .arg(secondary));
    rule(QStringLiteral("QToolButton:hover"), QStringLiteral("background: %1;").arg(alt));

    // Text inputs: filled, outlined, the primary colour with focus and danger on an error.
    const QString inputs = QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, "
                                          "QComboBox, QDateEdit, QDateTimeEdit");
    rule(inputs, QStringLiteral(
                     "background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: 7px 10px;"
                     " selection-background-color: %4; selection-color: white; font-size: 14px;")
                     .arg(alt, text, line, primary));
    const auto each = [&inputs](const QString &suffix) {
        QStringList parts = inputs.split(QStringLiteral(", "));
        for (QString &p : parts)
            p += suffix;
        return parts.join(QStringLiteral(", "));
    };
    rule(each(QStringLiteral(":focus")),
         QStringLiteral("border: 2px solid %1; padding: 6px 9px;").arg(primary));
    rule(each(withProperty("", Style::errorProperty, QLatin1String("true"))),
         QStringLiteral("border: 1px solid %1;").arg(dangerC));
    rule(each(withProperty("", Style::errorProperty, QLatin1String("true"), ":focus")),
         QStringLiteral("border: 2px solid %1;").arg(dangerC));
    rule(each(QStringLiteral(":disabled")), QStringLiteral("color: %1;").arg(muted));
    // A style sheet on these inputs hides the style's own arrows: small images in the secondary text colour.
    rule(QStringLiteral("QComboBox::drop-down, QDateEdit::drop-down, QDateTimeEdit::drop-down"),
         QStringLiteral(
             "border: none; width: 24px; subcontrol-origin: padding; subcontrol-position: center right;"));
    rule(QStringLiteral("QComboBox::down-arrow, QDateEdit::down-arrow, QDateTimeEdit::down-arrow, "
                        "QSpinBox::down-arrow, QDoubleSpinBox::down-arrow"),
         QStringLiteral("image: url(%1); width: 10px; height: 6px;").arg(arrowImage(textSecondary(), false)));
    rule(QStringLiteral("QSpinBox::up-arrow, QDoubleSpinBox::up-arrow"),
         QStringLiteral("image: url(%1); width: 10px; height: 6px;").arg(arrowImage(textSecondary(), true)));
    rule(QStringLiteral("QSpinBox::up-button, QSpinBox::down-button, QDoubleSpinBox::up-button, "
                        "QDoubleSpinBox::down-button"),
         QStringLiteral("border: none; background: transparent; width: 20px;"));
    // Without this the style opens a short strip centred on the current choice, scrolling even with room.
    rule(QStringLiteral("QComboBox"), QStringLiteral("combobox-popup: 0;"));
    rule(QStringLiteral("QComboBox QAbstractItemView"),
         QStringLiteral(
             "background: %1; border: 1px solid %2; selection-background-color: %3; selection-color: %4;")
             .arg(surf, line, highlight, text));

    // Text tones and the text scale.
    const auto toneColour = [&](Style::Tone tone) {
        switch (tone) {
        case Style::Tone::Secondary:
            return secondary;
        case Style::Tone::Muted:
            return muted;
        case Style::Tone::Accent:
            return accentC;
        case Style::Tone::Primary:
            return primary;
        case Style::Tone::Danger:
            return dangerC;
        case Style::Tone::Success:
            return successC;
        case Style::Tone::Warning:
            return warningC;
        }
        return text;
    };
    const struct {
        Style::TextStyle style;
        int size;
        int weight;
        bool secondaryText;
    } scale[] = {
        {Style::TextStyle::DisplayLarge, 32, 700, false},   {Style::TextStyle::DisplayMedium, 28, 700, false},
        {Style::TextStyle::DisplaySmall, 24, 700, false},   {Style::TextStyle::HeadlineLarge, 22, 700, false},
        {Style::TextStyle::HeadlineMedium, 20, 700, false}, {Style::TextStyle::HeadlineSmall, 18, 600, false},
        {Style::TextStyle::TitleLarge, 18, 600, false},     {Style::TextStyle::TitleMedium, 16, 600, false},
        {Style::TextStyle::TitleSmall, 14, 600, false},     {Style::TextStyle::BodyLarge, 16, 400, false},
        {Style::TextStyle::BodyMedium, 14, 400, false},     {Style::TextStyle::BodySmall, 12, 400, true},
        {Style::TextStyle::LabelLarge, 14, 600, false},     {Style::TextStyle::LabelMedium, 12, 500, true},
        {Style::TextStyle::LabelSmall, 11, 500, true},
    };
    for (const auto &s : scale) {
        QString body = QStringLiteral("font-size: %1px; font-weight: %2;").arg(s.size).arg(s.weight);
        if (s.secondaryText) body += QStringLiteral(" color: %1;").arg(secondary);
        rule(withProperty("QLabel", Style::textStyleProperty, Style::name(s.style)), body);
    }
    // After the scale: a label's tone wins over the secondary colour of the small text styles.
    for (const Style::Tone tone : Style::allTones)
        rule(withProperty("QLabel", Style::toneProperty, Style::name(tone)),
             QStringLiteral("color: %1;").arg(toneColour(tone)));

    // Tables, lists and tabs.
    rule(QStringLiteral("QTableView, QTreeView, QListView"),
         QStringLiteral(
             "background: %1; alternate-background-color: %1; color: %2; border: 1px solid %3;"
             " gridline-color: %3; selection-background-color: %4; selection-color: %2; font-size: 14px;")
             .arg(surf, text, line, highlight));
    rule(QStringLiteral("QHeaderView::section"),
         QStringLiteral("background: %1; color: %2; font-size: 12px; font-weight: 600; border: none;"
                        " border-bottom: 1px solid %3; padding: 8px;")
             .arg(bg, secondary, line));
    rule(QStringLiteral("QTableCornerButton::section"),
         QStringLiteral("background: %1; border: none;").arg(bg));
    rule(QStringLiteral("QTabWidget::pane"), QStringLiteral("border: none;"));
    rule(QStringLiteral("QTabBar::tab"),
         QStringLiteral("background: transparent; color: %1; padding: 8px 16px; border: none;"
                        " border-bottom: 2px solid transparent;")
             .arg(secondary));
    rule(QStringLiteral("QTabBar::tab:selected"),
         QStringLiteral("color: %1; border-bottom: 2px solid %1;").arg(primary));

    // Menus, tooltips, progress and scroll bars.
    rule(QStringLiteral("QMenu"),
         QStringLiteral("background: %1; border: 1px solid %2; padding: 4px;").arg(surf, line));
    rule(QStringLiteral("QMenu::item"), QStringLiteral("padding: 6px 16px; border-radius: 4px;"));
    rule(QStringLiteral("QMenu::item:selected"), QStringLiteral("background: %1;").arg(highlight));
    rule(QStringLiteral("QToolTip"),
         QStringLiteral("background: %1; color: %2; border: 1px solid %3; font-size: 12px; padding: 4px;")
             .arg(surf, text, line));
    rule(QStringLiteral("QProgressBar"),
         QStringLiteral(
             "background: %1; border: none; border-radius: 2px; max-height: 4px; color: transparent;")
             .arg(line));
    rule(QStringLiteral("QProgressBar::chunk"),
         QStringLiteral("background: %1; border-radius: 2px;").arg(primary));
    rule(QStringLiteral("QScrollArea"), QStringLiteral("background: transparent; border: none;"));
    rule(QStringLiteral("QScrollArea > QWidget > QWidget"), QStringLiteral("background: transparent;"));
    rule(QStringLiteral("QScrollBar:vertical"),
         QStringLiteral("background: transparent; width: 6px; margin: 0;"));
    rule(QStringLiteral("QScrollBar:horizontal"),
         QStringLiteral("background: transparent; height: 6px; margin: 0;"));
    rule(QStringLiteral("QScrollBar::handle"),
         QStringLiteral("background: %1; border-radius: 3px; min-height: 24px; min-width: 24px;").arg(line));
    rule(QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line"),
         QStringLiteral("width: 0; height: 0;"));
    rule(QStringLiteral("QScrollBar::add-page, QScrollBar::sub-page"),
         QStringLiteral("background: transparent;"));

    // Date pickers: a primary header with white text.
    rule(QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar"),
         QStringLiteral("background: %1;").arg(primary));
    rule(QStringLiteral("QCalendarWidget QToolButton"),
         QStringLiteral("color: white; background: transparent;"));
    rule(QStringLiteral("QCalendarWidget QAbstractItemView"),
         QStringLiteral("background: %1; color: %2; selection-background-color: %3; selection-color: white;")
             .arg(surf, text, primary));
    rule(QStringLiteral("QCalendarWidget QAbstractItemView:disabled"),
         QStringLiteral("color: %1;").arg(muted));

    return css;
}
