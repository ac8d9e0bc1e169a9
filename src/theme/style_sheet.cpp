/*
 * Builds the application's Qt style sheet as one string from the current look's colours and the
 * theme's sizes and text metrics. AppTheme::styleSheet turns each colour into a CSS value once,
 * then appends rules through a local lambda in a fixed order: general widget kinds first, then the
 * text scale and tones, then the variants and surfaces, then the tinted snack messages. The
 * helpers in the anonymous namespace build selectors from the names in theme/style_names.h, so a
 * selector and the Style::set call that matches it share one spelling. Order matters: among rules
 * of equal specificity Qt applies the later one, and several rules here depend on that.
 */
#include "theme/app_theme.h"

#include "theme/style_names.h"

#include <QStringList>

// The application style sheet, generated from the tokens: one rule per widget kind and one per value of
// each dynamic property (theme/style_names.h).

namespace {

// A small arrow without a picture (naming one makes Qt load every image plugin installed): a 5-pixel border
// cut into a triangle 8 pixels wide by side borders in the field's own colour, the size of the arrows that
// were drawn before.
QString arrow(bool up, const QString &colour, const QString &field) {
    // Width and height 0 leave only the borders: the two 4-pixel side borders make the triangle 8
    // pixels wide, and the 5-pixel border on one edge is the arrow. With up false it is
    // border-top, giving a downward point; with up true it is border-bottom. The side borders take
    // the field's colour so they vanish into it.
    return QStringLiteral("width: 0px; height: 0px; border-left: 4px solid %2; border-right: 4px solid %2;"
                          " border-%3: 5px solid %1;")
        .arg(colour, field, up ? QLatin1String("bottom") : QLatin1String("top"));
}

// "Type[property=\"value\"]" and an optional pseudo-state, from the names widgets set.
QString withProperty(const char *type, const char *property, QLatin1String value, const char *state = "") {
    // For example, withProperty("QLabel", "tone", value, ":hover") gives
    // QLabel[tone="value"]:hover. An empty type gives a bare [tone="value"], which the each lambda
    // below appends to other selectors. The state is copied verbatim, so it may also be a
    // descendant (" QLabel"), a subcontrol ("::section") or a second attribute.
    return QStringLiteral("%1[%2=\"%3\"]%4")
        .arg(QLatin1String(type), QLatin1String(property), value, QLatin1String(state));
}

// Selector for a push button with the given variant; Variant::Filled has an empty name, so it has
// no rule of its own and uses the plain QPushButton rules.
QString button(Style::Variant variant, const char *state = "") {
    return withProperty("QPushButton", Style::variantProperty, Style::name(variant), state);
}

// The same for tool buttons, which the Tile, Icon, Menu, OnPrimary and Overlay variants target.
QString toolButton(Style::Variant variant, const char *state = "") {
    return withProperty("QToolButton", Style::variantProperty, Style::name(variant), state);
}

// Selector for any widget type whose surface property has the given value; "*" matches every
// widget kind.
QString onSurface(const char *type, Style::Surface value, const char *state = "") {
    return withProperty(type, Style::surfaceProperty, Style::name(value), state);
}

// A label's surface, also inside a card, whose rule for its labels would otherwise take the box away.
QString labelSurface(Style::Surface value, const char *state = "") {
    // QFrame[card="true"] QLabel has one type selector more than QLabel[surface="x"], so the
    // card's transparent, borderless labels would win. The second selector matches that
    // specificity and, coming later in the sheet, wins.
    return onSurface("QLabel", value, state) + QStringLiteral(", ") +
           onSurface("QFrame[card=\"true\"] QLabel", value, state);
}

} // namespace

// The result depends only on the look and the theme's fixed colours, so the same look always gives
// the same sheet.
QString AppTheme::styleSheet(const ThemeLook &look) {
    const QString primary = cssColor(look.primaryColor());
    const QString accentC = cssColor(look.accent());
    const QString darkC = cssColor(look.primaryDark());
    const QString bg = cssColor(look.background());
    const QString surf = cssColor(look.surface());
    const QString alt = cssColor(look.surfaceAlt());
    const QString line = cssColor(look.border());
    const QString text = cssColor(look.textPrimary());
    const QString secondary = cssColor(look.textSecondary());
    const QString muted = cssColor(look.textMuted());
    const QString dangerC = cssColor(danger());
    const QString successC = cssColor(success());
    const QString warningC = cssColor(warning());
    const QString onPrimaryC = cssColor(onPrimary());
    // Alpha 30 of 255 is about 12% opacity: a faint primary tint reused for text-button hover,
    // combo and table selection, and menu entries.
    QColor hover = look.primaryColor();
    hover.setAlpha(30);
    const QString highlight = cssColor(hover);

    // The sheet is built by appending in call order; nothing is reordered later, so rules written
    // later win over earlier ones of equal specificity.
    QString css;
    // Each call appends one line, "selector { body }". The selector may be a comma-separated list.
    const auto rule = [&css](const QString &selector, const QString &body) {
        css += selector + QStringLiteral(" { ") + body + QStringLiteral(" }\n");
    };

    // The base text colour for all widgets; every later color rule of higher specificity or later
    // position overrides it.
    rule(QStringLiteral("QWidget"), QStringLiteral("color: %1;").arg(text));
    rule(QStringLiteral("QDialog, QMessageBox"), QStringLiteral("background: %1;").arg(surf));

    // Cards and dividers.
    rule(withProperty("QFrame", Style::cardProperty, QLatin1String("true")),
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 6px;").arg(surf, line));
    // Labels inside a card would otherwise inherit the card's fill and outline through the QFrame
    // type, since QLabel is a QFrame.
    rule(withProperty("QFrame", Style::cardProperty, QLatin1String("true"), " QLabel"),
         QStringLiteral("background: transparent; border: none;"));
    // frameShape 4 and 5 are Qt's HLine and VLine. Drawing them as a 1-pixel fill in the border
    // colour turns them into plain rules.
    rule(QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"]"),
         QStringLiteral("color: %1; background: %1; border: none; max-height: 1px;").arg(line));

    // Buttons: filled in the primary colour by default.
    rule(QStringLiteral("QPushButton"),
         QStringLiteral("background: %1; color: white; border: none; border-radius: 6px; padding: 8px 16px;"
                        " font-size: 14px; font-weight: 600; min-height: 20px;")
             .arg(primary));
    // QPushButton:hover has the same specificity as QPushButton[variant="x"]. Because this rule
    // comes first, a variant without its own :hover rule, such as Danger, keeps its fill on hover.
    rule(QStringLiteral("QPushButton:hover"), QStringLiteral("background: %1;").arg(accentC));
    rule(QStringLiteral("QPushButton:pressed"), QStringLiteral("background: %1;").arg(darkC));
    // For the same reason, each filled variant below repeats a :disabled rule; otherwise its own
    // later background would win over this one.
    rule(QStringLiteral("QPushButton:disabled"),
         QStringLiteral("background: %1; color: %2;").arg(line, muted));
    // Outlined and Text restate the background as transparent to cancel the default primary fill.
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
    // Danger has no hover rule, so its fill stays the same under the pointer.
    rule(button(Style::Variant::Danger), QStringLiteral("background: %1; color: white;").arg(dangerC));
    rule(button(Style::Variant::Danger, ":disabled"),
         QStringLiteral("background: %1; color: %2;").arg(line, muted));
    rule(button(Style::Variant::Success), QStringLiteral("background: %1; color: white;").arg(successC));
    // lighter(110) brightens the success colour by 10% for hover.
    rule(button(Style::Variant::Success, ":hover"),
         QStringLiteral("background: %1;").arg(cssColor(success().lighter(110))));
    rule(button(Style::Variant::Success, ":disabled"),
         QStringLiteral("background: %1; color: %2;").arg(line, muted));
    // Tool buttons default to transparent in the secondary text colour; the variants later add
    // fills and outlines.
    rule(QStringLiteral("QToolButton"),
         QStringLiteral("color: %1; background: transparent; border: none; border-radius: 6px; padding: 4px;")
             .arg(secondary));
    rule(QStringLiteral("QToolButton:hover"), QStringLiteral("background: %1;").arg(alt));

    // Text inputs: filled, outlined, the primary colour with focus and danger on an error.
    const QString inputs = QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, "
                                          "QComboBox, QDateEdit, QDateTimeEdit");
    // The inputs are filled with the alternate surface colour, and selected text is white on the
    // primary colour.
    rule(inputs, QStringLiteral(
                     "background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: 7px 10px;"
                     " selection-background-color: %4; selection-color: white; font-size: 14px;")
                     .arg(alt, text, line, primary));
    // Adds a suffix to each type in the inputs list, e.g. ":focus" gives "QLineEdit:focus,
    // QTextEdit:focus, …". It splits on ", ", so inputs must keep exactly that separator.
    const auto each = [&inputs](const QString &suffix) {
        QStringList parts = inputs.split(QStringLiteral(", "));
        for (QString &p : parts)
            p += suffix;
        return parts.join(QStringLiteral(", "));
    };
    // The border grows from 1 to 2 pixels, so the padding shrinks by 1. This keeps the content
    // still: 1 + 7 = 2 + 6 vertically and 1 + 10 = 2 + 9 horizontally.
    rule(each(QStringLiteral(":focus")),
         QStringLiteral("border: 2px solid %1; padding: 6px 9px;").arg(primary));
    // With an empty type, withProperty yields [error="true"], which each turns into
    // QLineEdit[error="true"] and so on; Style::setError sets this property.
    rule(each(withProperty("", Style::errorProperty, QLatin1String("true"))),
         QStringLiteral("border: 1px solid %1;").arg(dangerC));
    // Written after the plain focus rule and more specific than it, so an input in error keeps the
    // danger colour while focused.
    rule(each(withProperty("", Style::errorProperty, QLatin1String("true"), ":focus")),
         QStringLiteral("border: 2px solid %1;").arg(dangerC));
    rule(each(QStringLiteral(":disabled")), QStringLiteral("color: %1;").arg(muted));
    // A style sheet on these inputs hides the style's own arrows: drawn by the sheet in the secondary text
    // colour.
    rule(QStringLiteral("QComboBox::drop-down, QDateEdit::drop-down, QDateTimeEdit::drop-down"),
         QStringLiteral(
             "border: none; width: 24px; subcontrol-origin: padding; subcontrol-position: center right;"));
    // Spin boxes get the same down arrow as the combo and date fields, drawn by arrow() in the
    // secondary colour on the input's fill.
    rule(QStringLiteral("QComboBox::down-arrow, QDateEdit::down-arrow, QDateTimeEdit::down-arrow, "
                        "QSpinBox::down-arrow, QDoubleSpinBox::down-arrow"),
         arrow(false, secondary, alt));
    // The up arrow flips the coloured border to the bottom edge, so the triangle points up.
    rule(QStringLiteral("QSpinBox::up-arrow, QDoubleSpinBox::up-arrow"), arrow(true, secondary, alt));
    // The step buttons lose their frame and fill, so only the drawn arrows show on the input's
    // background.
    rule(QStringLiteral("QSpinBox::up-button, QSpinBox::down-button, QDoubleSpinBox::up-button, "
                        "QDoubleSpinBox::down-button"),
         QStringLiteral("border: none; background: transparent; width: 20px;"));
    // Without this the style opens a short strip centred on the current choice, scrolling even with room.
    rule(QStringLiteral("QComboBox"), QStringLiteral("combobox-popup: 0;"));
    // The popup list of a combo box uses the surface colour; its selected row takes the faint
    // primary tint with normal text.
    rule(QStringLiteral("QComboBox QAbstractItemView"),
         QStringLiteral(
             "background: %1; border: 1px solid %2; selection-background-color: %3; selection-color: %4;")
             .arg(surf, line, highlight, text));

    // Check boxes and sliders drawn in the look's colours: the style's own, on a dark surface, hardly tell a
    // ticked box from an empty one and hide a slider's track. The sheet only sizes a check box's box (16
    // pixels inside a 1-pixel outline): the application's style paints it and its tick (theme/app_style.h).
    rule(QStringLiteral("QCheckBox"), QStringLiteral("spacing: 8px;"));
    // 18 pixels is the 16-pixel box plus a 1-pixel outline on each side.
    rule(QStringLiteral("QCheckBox::indicator"), QStringLiteral("width: 18px; height: 18px;"));
    // The groove is a 4-pixel track in the border colour; the sub-page, the part before the
    // handle, is filled in the primary colour.
    rule(QStringLiteral("QSlider::groove:horizontal"),
         QStringLiteral("height: 4px; background: %1; border-radius: 2px;").arg(line));
    rule(QStringLiteral("QSlider::sub-page:horizontal"),
         QStringLiteral("background: %1; border-radius: 2px;").arg(primary));
    // The handle is 14 pixels plus a 2-pixel border on each side, 18 in all. A radius of 9 makes
    // it round, and margin -7px lets it stick (18 - 4) / 2 = 7 pixels past the 4-pixel groove on
    // each side.
    rule(QStringLiteral("QSlider::handle:horizontal"),
         QStringLiteral("background: %1; border: 2px solid %2; width: 14px; height: 14px; margin: -7px 0;"
                        " border-radius: 9px;")
             .arg(primary, surf));
    // Focus swaps the handle's border to the text colour, as the only keyboard-focus cue on a
    // slider.
    rule(QStringLiteral("QSlider::handle:horizontal:focus"),
         QStringLiteral("border: 2px solid %1;").arg(text));

    // Text tones and the text scale.
    const auto toneColour = [&](Style::Tone tone) {
        // The switch returns for every Tone enumerator.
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
        case Style::Tone::OnPrimary:
            return onPrimaryC;
        }
        // This fallback is reached only by a value outside the enumerators, which then gets the
        // plain text colour.
        return text;
    };
    // Each text style becomes one rule on QLabel[textStyle="…"] with its size and weight from
    // textMetrics.
    for (const Style::TextStyle style : Style::allTextStyles) {
        const TextMetrics metrics = textMetrics(style);
        QString body =
            QStringLiteral("font-size: %1px; font-weight: %2;").arg(metrics.pixelSize).arg(metrics.weight);
        // Only styles whose metrics mark them as secondary get a colour here; the others keep the
        // QWidget text colour.
        if (metrics.secondary) body += QStringLiteral(" color: %1;").arg(secondary);
        if (style == Style::TextStyle::Overline) body += QStringLiteral(" letter-spacing: 1.2px;");
        // Overline alone also gets letter spacing, set just above.
        rule(withProperty("QLabel", Style::textStyleProperty, Style::name(style)), body);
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
    // The headings' font is the header's own, not the section's: the sheet's section label drops the
    // elision, and the list header (widgets/list_header) elides in the header's font itself.
    rule(QStringLiteral("QHeaderView"), QStringLiteral("font-size: %1px; font-weight: %2;")
                                            .arg(pixelSize(Style::TextStyle::ColumnHeader))
                                            .arg(textMetrics(Style::TextStyle::ColumnHeader).weight));
    // Header sections sit on the page background with a single rule below, instead of the surface
    // colour of the view.
    rule(QStringLiteral("QHeaderView::section"),
         QStringLiteral("background: %1; color: %2; border: none; border-bottom: 1px solid %3; padding: 8px;")
             .arg(bg, secondary, line));
    // The corner button at the top left of a table gets the same background, so it matches the
    // header row.
    rule(QStringLiteral("QTableCornerButton::section"),
         QStringLiteral("background: %1; border: none;").arg(bg));
    // Tabs have no pane frame. A tab is marked only by a 2-pixel underline, transparent until
    // selected.
    rule(QStringLiteral("QTabWidget::pane"), QStringLiteral("border: none;"));
    rule(QStringLiteral("QTabBar::tab"),
         QStringLiteral("background: transparent; color: %1; padding: 8px 16px; border: none;"
                        " border-bottom: 2px solid transparent;")
             .arg(secondary));
    // The selected tab turns its text and its underline to the primary colour.
    rule(QStringLiteral("QTabBar::tab:selected"),
         QStringLiteral("color: %1; border-bottom: 2px solid %1;").arg(primary));

    // Menus, tooltips, progress and scroll bars.
    rule(QStringLiteral("QMenu"),
         QStringLiteral("background: %1; border: 1px solid %2; padding: 4px;").arg(surf, line));
    // Menu items are padded and rounded; the highlighted one uses the faint primary tint.
    rule(QStringLiteral("QMenu::item"), QStringLiteral("padding: 6px 16px; border-radius: 4px;"));
    rule(QStringLiteral("QMenu::item:selected"), QStringLiteral("background: %1;").arg(highlight));
    // Tooltips use the surface colour with a thin outline and 12-pixel text.
    rule(QStringLiteral("QToolTip"),
         QStringLiteral("background: %1; color: %2; border: 1px solid %3; font-size: 12px; padding: 4px;")
             .arg(surf, text, line));
    // A thin 4-pixel bar. Transparent text hides the percentage the style would otherwise draw.
    rule(QStringLiteral("QProgressBar"),
         QStringLiteral(
             "background: %1; border: none; border-radius: 2px; max-height: 4px; color: transparent;")
             .arg(line));
    // The chunk, the filled part, is drawn in the primary colour with the same rounding as the
    // bar.
    rule(QStringLiteral("QProgressBar::chunk"),
         QStringLiteral("background: %1; border-radius: 2px;").arg(primary));
    // Scroll areas and their inner widgets are made transparent, so the surface behind shows
    // through.
    rule(QStringLiteral("QScrollArea"), QStringLiteral("background: transparent; border: none;"));
    // The first QWidget child is the viewport and the second is the scrolled content widget; both
    // are made transparent.
    rule(QStringLiteral("QScrollArea > QWidget > QWidget"), QStringLiteral("background: transparent;"));
    // Scroll bars are 6-pixel tracks with a rounded handle in the border colour. The handle is at
    // least 24 pixels long, so it stays grabbable on long content.
    rule(QStringLiteral("QScrollBar:vertical"),
         QStringLiteral("background: transparent; width: 6px; margin: 0;"));
    rule(QStringLiteral("QScrollBar:horizontal"),
         QStringLiteral("background: transparent; height: 6px; margin: 0;"));
    rule(QStringLiteral("QScrollBar::handle"),
         QStringLiteral("background: %1; border-radius: 3px; min-height: 24px; min-width: 24px;").arg(line));
    // Zero-sized add-line and sub-line remove the step arrows at the ends.
    rule(QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line"),
         QStringLiteral("width: 0; height: 0;"));
    rule(QStringLiteral("QScrollBar::add-page, QScrollBar::sub-page"),
         QStringLiteral("background: transparent;"));

    // Date pickers: a primary header with white text.
    rule(QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar"),
         QStringLiteral("background: %1;").arg(primary));
    // The month and year buttons sit on the primary navigation bar, hence white text.
    rule(QStringLiteral("QCalendarWidget QToolButton"),
         QStringLiteral("color: white; background: transparent;"));
    // The day grid marks the chosen date with a solid primary fill and white text.
    rule(QStringLiteral("QCalendarWidget QAbstractItemView"),
         QStringLiteral("background: %1; color: %2; selection-background-color: %3; selection-color: white;")
             .arg(surf, text, primary));
    // Days outside the allowed range are shown in the muted colour.
    rule(QStringLiteral("QCalendarWidget QAbstractItemView:disabled"),
         QStringLiteral("color: %1;").arg(muted));

    // Controls of one purpose, after the general rules so that they win at the same specificity.
    rule(button(Style::Variant::Warning),
         QStringLiteral("background: %1; color: %2; border: none;").arg(warningC, onPrimaryC));
    // darker(110) darkens the amber by 10% for hover, where Success is lightened instead.
    rule(button(Style::Variant::Warning, ":hover"),
         QStringLiteral("background: %1;").arg(cssColor(warning().darker(110))));
    // Prominent restates the filled look in full, since it must win over the Outlined-like rules
    // of other variants. Its disabled rule keeps the fill, only fainter, so a busy call to action
    // stays recognisable.
    rule(button(Style::Variant::Prominent),
         QStringLiteral("background: %1; color: %2; border: none; border-radius: 6px; font-size: 14px;"
                        " font-weight: 600;")
             .arg(primary, onPrimaryC));
    rule(button(Style::Variant::Prominent, ":hover"), QStringLiteral("background: %1;").arg(accentC));
    rule(button(Style::Variant::Prominent, ":disabled"),
         QStringLiteral("background: %1;").arg(cssColor(look.primaryColor(), 0.6)));
    rule(button(Style::Variant::Option),
         QStringLiteral("background: transparent; color: %1; border: 1px solid %2;").arg(secondary, line));
    // The state slot carries a second attribute, giving QPushButton[variant="…"][selected="true"].
    // The literal "selected" must match Style::selectedProperty, which Style::setSelected sets.
    rule(button(Style::Variant::Option, "[selected=\"true\"]"),
         QStringLiteral("background: %1; color: %2; border: 2px solid %3;")
             .arg(cssColor(look.primaryColor(), 0.15), text, primary));
    // A radius of 16 pixels on a button about this tall rounds its ends into a pill.
    rule(button(Style::Variant::Chip),
         QStringLiteral("border: 1px solid %1; background: transparent; color: %2; border-radius: 16px;"
                        " padding: 5px 14px;")
             .arg(line, secondary));
    // Chips use Qt's checked state rather than the selected property, so toggling them needs no
    // extra call.
    rule(button(Style::Variant::Chip, ":checked"),
         QStringLiteral("border: 1px solid %1; background: %2; color: %3;")
             .arg(primary, cssColor(look.primaryColor(), 0.15), accentC));
    // Rows are flat and unpadded, so their content lays itself out; only the rule below and the
    // hover tint mark them.
    rule(
        button(Style::Variant::Row),
        QStringLiteral("text-align: left; background: transparent; border: none; border-bottom: 1px solid %1;"
                       " border-radius: 0; padding: 0;")
            .arg(line));
    rule(button(Style::Variant::Row, ":hover"),
         QStringLiteral("background: %1;").arg(cssColor(look.primaryColor(), 0.08)));
    // Drawn like the text inputs above, with the same fill, outline and radius, but left-aligned
    // as a button.
    rule(
        button(Style::Variant::Field),
        QStringLiteral("text-align: left; padding: 8px 12px; background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 6px;")
            .arg(alt, text, line));
    rule(button(Style::Variant::Field, ":disabled"), QStringLiteral("color: %1;").arg(muted));
    // Tiles are outlined cards. Checked, hover and focus thicken the border to 2 pixels in the
    // primary colour.
    rule(
        toolButton(Style::Variant::Tile),
        QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px; color: %3; font-size: 14px;"
                       " font-weight: 600; padding: 6px;")
            .arg(alt, line, secondary));
    rule(toolButton(Style::Variant::Tile, ":checked"),
         QStringLiteral("background: %1; border: 2px solid %2; color: %3;")
             .arg(cssColor(look.primaryColor(), 0.15), primary, text));
    // Hover and focus share one rule. Coming after :checked at equal specificity, they also draw
    // over a checked tile's border.
    rule(toolButton(Style::Variant::Tile, ":hover") + QStringLiteral(", ") +
             toolButton(Style::Variant::Tile, ":focus"),
         QStringLiteral("border: 2px solid %1;").arg(primary));
    // Every colour of a disabled tile is taken at 0.4, so the tile fades as a whole rather than
    // greying out.
    rule(toolButton(Style::Variant::Tile, ":disabled"),
         QStringLiteral("background: %1; color: %2; border: 1px solid %3;")
             .arg(cssColor(look.surfaceAlt(), 0.4), cssColor(look.textSecondary(), 0.4),
                  cssColor(look.border(), 0.4)));
    // Only the padding and radius change; the icon tool button keeps the base transparent fill and
    // hover.
    rule(toolButton(Style::Variant::Icon), QStringLiteral("border: none; border-radius: 6px; padding: 6px;"));
    rule(toolButton(Style::Variant::OnPrimary),
         QStringLiteral("border: none; border-radius: 8px; background: transparent;"));
    // Alpha 40 of 255: a faint wash of the on-primary colour that shows on the primary background.
    QColor onPrimaryHover = onPrimary();
    onPrimaryHover.setAlpha(40);
    rule(toolButton(Style::Variant::OnPrimary, ":hover"),
         QStringLiteral("background: %1;").arg(cssColor(onPrimaryHover)));
    // A radius of half of overlayButtonSize makes a button of that size round. The integer
    // division drops half a pixel for an odd size.
    rule(toolButton(Style::Variant::Overlay),
         QStringLiteral("background: %1; border: none; border-radius: %2px;")
             .arg(cssColor(scrim(), 0.5))
             .arg(overlayButtonSize / 2));
    rule(toolButton(Style::Variant::Overlay, ":hover"),
         QStringLiteral("background: %1;").arg(cssColor(scrim(), 0.75)));
    // The menu indicator is hidden by giving it no image and no width, so the icon alone shows the
    // button opens a menu.
    rule(toolButton(Style::Variant::Menu, "::menu-indicator"), QStringLiteral("image: none; width: 0px;"));
    // A Large line edit takes the DisplaySmall pixel size, keeping the input rules' padding and
    // outline.
    rule(withProperty("QLineEdit", Style::variantProperty, Style::name(Style::Variant::Large)),
         QStringLiteral("font-size: %1px;").arg(pixelSize(Style::TextStyle::DisplaySmall)));
    // Tall restates the input look with 2 more pixels of vertical padding than the shared input
    // rule.
    rule(withProperty("QLineEdit", Style::variantProperty, Style::name(Style::Variant::Tall)),
         QStringLiteral(
             "background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: 9px 8px;"
             " font-size: 14px; lineedit-password-character: 8226;")
             .arg(alt, text, line));
    // As with the other inputs, the padding drops by the extra border pixel: 1 + 9 = 2 + 8 and 1 +
    // 8 = 2 + 7.
    rule(withProperty("QLineEdit", Style::variantProperty, Style::name(Style::Variant::Tall), ":focus"),
         QStringLiteral("border: 2px solid %1; padding: 8px 7px;").arg(primary));
    // The List variant insets its headings by listCellInset on both sides.
    rule(withProperty("QHeaderView", Style::variantProperty, Style::name(Style::Variant::List), "::section"),
         QStringLiteral("padding-left: %1px; padding-right: %1px;").arg(listCellInset));

    // Surfaces.
    rule(onSurface("*", Style::Surface::Page), QStringLiteral("background: %1; border: none;").arg(bg));
    // These two rules are more specific than the general QHeaderView rules, so tables on a page
    // get bold headings with a primary underline.
    rule(onSurface("QTableView", Style::Surface::Page, " QHeaderView"), QStringLiteral("font-weight: 700;"));
    rule(onSurface("QTableView", Style::Surface::Page, " QHeaderView::section"),
         QStringLiteral("background: %1; color: %2; border: none; border-bottom: 2px solid %3;"
                        " padding: 8px 10px;")
             .arg(bg, secondary, primary));
    rule(onSurface("*", Style::Surface::Sidebar),
         QStringLiteral("background: %1; border: none; border-right: 1px solid %2;").arg(surf, line));
    // Inside a sidebar, vertical scroll bars get a small top and bottom margin and no border.
    rule(onSurface("*", Style::Surface::Sidebar, " QScrollBar:vertical"),
         QStringLiteral("margin: 2px 0; border: none;"));
    rule(onSurface("*", Style::Surface::SidePanel),
         QStringLiteral("background: %1; border: none; border-left: 1px solid %2;").arg(alt, line));
    rule(onSurface("*", Style::Surface::RuleBelow),
         QStringLiteral("border: none; border-bottom: 1px solid %1;").arg(line));
    rule(onSurface("*", Style::Surface::RuleAbove),
         QStringLiteral("border: none; border-top: 1px solid %1;").arg(line));
    // Field and FieldOutline match the inputs' outline and 6-pixel radius; only Field also takes
    // their fill.
    rule(onSurface("*", Style::Surface::Field),
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 6px;").arg(alt, line));
    rule(onSurface("*", Style::Surface::FieldOutline),
         QStringLiteral("border: 1px solid %1; border-radius: 6px;").arg(line));
    rule(onSurface("*", Style::Surface::Outline),
         QStringLiteral("border: 1px solid %1; border-radius: 8px;").arg(line));
    // Sunken labels need the card-proof selector; any other widget kind uses the plain "*" one.
    rule(labelSurface(Style::Surface::Sunken) + QStringLiteral(", ") + onSurface("*", Style::Surface::Sunken),
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px;").arg(alt, line));
    rule(onSurface("*", Style::Surface::Figure),
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 10px;").arg(surf, line));
    // The Info box uses the accent colour twice, a faint fill and a stronger outline.
    rule(onSurface("*", Style::Surface::Info),
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px;")
             .arg(cssColor(look.accent(), 0.10), cssColor(look.accent(), 0.30)));
    // A 0.12 alpha gives a light danger fill; the outline keeps the full danger colour.
    QColor dangerFill = danger();
    dangerFill.setAlphaF(0.12f);
    rule(onSurface("*", Style::Surface::DangerTint),
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px;")
             .arg(cssColor(dangerFill), dangerC));
    // Only list views take the Popup surface, outlined in the primary colour to stand out over a
    // screen.
    rule(onSurface("QListView", Style::Surface::Popup),
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px;").arg(surf, primary));
    QColor codeFill = look.accent();
    codeFill.setAlpha(30);
    // Code text and its outline take the accent colour over a fill of the accent at alpha 30 of
    // 255.
    rule(labelSurface(Style::Surface::Code),
         QStringLiteral(
             "color: %1; background: %2; border: 1px solid %1; border-radius: 6px; padding: 6px 12px;"
             " font-family: monospace;")
             .arg(accentC, cssColor(codeFill)));
    rule(labelSurface(Style::Surface::Notice),
         QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 24px 32px;")
             .arg(surf, secondary));
    // A radius of half of successMarkSize rounds the label when it is successMarkSize square.
    rule(labelSurface(Style::Surface::SuccessDisc),
         QStringLiteral("background: %1; border-radius: %2px;").arg(successC).arg(successMarkSize / 2));
    // Avatars are round the same way, at half of avatarSize.
    rule(labelSurface(Style::Surface::Avatar),
         QStringLiteral("background: %1; color: %2; border-radius: %3px; font-size: %4px; font-weight: 700;")
             .arg(successC, onPrimaryC)
             .arg(avatarSize / 2)
             .arg(avatarPixels));
    // Bare clears only the border, leaving other rules' backgrounds as they are.
    rule(onSurface("*", Style::Surface::Bare), QStringLiteral("border: none;"));
    rule(onSurface("*", Style::Surface::MenuEntry), QStringLiteral("border-radius: 4px;"));
    // Hover and keyboard focus share a faint tint of the primary text colour, so arrow keys show
    // the current entry.
    rule(onSurface("*", Style::Surface::MenuEntry, ":hover") + QStringLiteral(", ") +
             onSurface("*", Style::Surface::MenuEntry, ":focus"),
         QStringLiteral("background: %1;").arg(cssColor(look.textPrimary(), 0.08)));
    rule(onSurface("*", Style::Surface::Choice),
         QStringLiteral("background: transparent; border-radius: 6px;"));
    // Selected, hover and focus all have equal specificity. Because they come later, the hover and
    // focus backgrounds show instead of the selected tint while the pointer or focus is on the
    // row.
    rule(onSurface("*", Style::Surface::Choice, "[selected=\"true\"]"),
         QStringLiteral("background: %1;").arg(cssColor(look.primaryColor(), 0.12)));
    rule(onSurface("*", Style::Surface::Choice, ":hover"), QStringLiteral("background: %1;").arg(alt));
    rule(onSurface("*", Style::Surface::Choice, ":focus"),
         QStringLiteral("background: %1; border: 1px solid %2;").arg(alt, primary));
    // Labels inside a choice row are made transparent so the row's tint shows behind them.
    rule(onSurface("*", Style::Surface::Choice, " QLabel"), QStringLiteral("background: transparent;"));
    // A row to choose from in a list of them divided by rules (the quote's customer search).
    rule(onSurface("QAbstractButton", Style::Surface::Divided),
         QStringLiteral(
             "background: transparent; border: none; border-bottom: 1px solid %1; border-radius: 0;")
             .arg(line));
    // Hover and focus share the faint primary tint of the Row button variant.
    rule(onSurface("QAbstractButton", Style::Surface::Divided, ":hover") + QStringLiteral(", ") +
             onSurface("QAbstractButton", Style::Surface::Divided, ":focus"),
         QStringLiteral("background: %1;").arg(cssColor(look.primaryColor(), 0.08)));
    // As with choice rows, labels inside take no background, so the hover tint shows through.
    rule(onSurface("QAbstractButton", Style::Surface::Divided, " QLabel"),
         QStringLiteral("background: transparent;"));
    // In a list view, Divided draws a rule below each item rather than around the view.
    rule(onSurface("QListView", Style::Surface::Divided, "::item"),
         QStringLiteral("padding: 6px 8px; border-bottom: 1px solid %1;").arg(line));

    // Messages at the bottom of the window: neutral, or filled in their tone.
    rule(onSurface("QFrame", Style::Surface::Snack),
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 6px;").arg(surf, line));
    // The neutral snack draws its text in the plain colour at 14 pixels. The tone rules below
    // replace it.
    rule(onSurface("QFrame", Style::Surface::Snack, " QLabel"),
         QStringLiteral("color: %1; font-size: 14px; background: transparent;").arg(text));
    // One entry per tone that fills a snack: its fill colour and the text colour drawn on it.
    // Other tones keep the neutral snack look.
    const struct {
        Style::Tone tone;
        QString fill;
        QString ink;
    } snacks[] = {{Style::Tone::Success, successC, onPrimaryC},
                  {Style::Tone::Danger, dangerC, onPrimaryC},
                  {Style::Tone::Warning, warningC, cssColor(onWarning())}};
    for (const auto &snack : snacks) {
        // The literal "tone" must match Style::toneProperty. The tone selector is passed as the
        // state, giving QFrame[surface="…"][tone="…"].
        const QString tone = QStringLiteral("[tone=\"%1\"]").arg(Style::name(snack.tone));
        // The temporary Latin-1 bytes live until the end of this full statement, so their pointer
        // stays valid while withProperty reads it.
        rule(onSurface("QFrame", Style::Surface::Snack, tone.toLatin1().constData()),
             QStringLiteral("background: %1; border: 1px solid %1;").arg(snack.fill));
        // The labels' colour is set on the descendant selector, as the neutral rule above sets it
        // on labels and not on the frame.
        rule(onSurface("QFrame", Style::Surface::Snack,
                       (tone + QStringLiteral(" QLabel")).toLatin1().constData()),
             QStringLiteral("color: %1;").arg(snack.ink));
    }

    // The rules appear in the order they were appended, which later rules overriding earlier ones
    // relies on.
    return css;
}
