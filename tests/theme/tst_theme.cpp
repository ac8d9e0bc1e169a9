/*
 * Checks the application's theme from parsing and colour arithmetic up to painted pixels.
 * ThemeProvider reads its look from entries that Stored seeds into a test backend and loads
 * through ConfiguracoesProvider, and its setters write texts back, which lastWrite reads from the
 * backend's request log. AppTheme builds a palette and a style sheet from a ThemeLook, and
 * AppTheme::current() follows whichever palette the application has, so init resets it to the
 * default look before every test function. Styled installs AppStyle with a look's palette and
 * sheet so real widgets can be grabbed and their pixels compared with the look's colours.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include "config/api_config.h"
#include "providers/configuracoes_provider.h"
#include "providers/theme_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_style.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"

namespace tst_theme {

using namespace std::chrono_literals;

// HSL lightness: the mean of the largest and smallest channel, scaled to 0..1, with alpha ignored.
// For 0xFFBBDEFB the channels span 0xBB = 187 to 0xFB = 251, so (251 + 187) / 2 / 255 ≈ 0.859.
double lightnessOf(const QColor &c) {
    const int max = std::max({c.red(), c.green(), c.blue()});
    const int min = std::min({c.red(), c.green(), c.blue()});
    return (max + min) / 2.0 / 255.0;
}

// Each private slot is a QtTest test function; init runs before every one of them, and the two
// case slots run once around the whole run.
class TestTheme : public QObject {
    Q_OBJECT

    // The configuration as a given set of entries on the stand-in backend, loaded into a provider.
    struct Stored {
        // Members are built in declaration order: backend, then client, then the provider, which
        // receives the client's address and so must come after it; destruction runs the other way.
        TestBackend backend;
        ApiClient api;
        ConfiguracoesProvider configuracoes{&api};

        // Replaces the backend's whole "configuracoes" collection with one entry per key of
        // `values`, ids counting from 1, then loads it into the provider and waits. QJsonObject
        // iterates keys in sorted order, so {"tema_modo": "light", "logo_path": "x"} gives id 1 to
        // logo_path and id 2 to tema_modo; an empty object leaves the collection empty.
        explicit Stored(const QJsonObject &values) {
            // Three-second timeouts bound how long one request to the backend can hold a test.
            api.setTimeouts(3s, 3s);
            // waitFor blocks until the URL is set, so the load below already goes to this backend.
            QCoro::waitFor(api.config().setServerUrl(backend.url()));
            QJsonArray entries;
            qint64 id = 1;
            for (auto it = values.begin(); it != values.end(); ++it)
                entries.append(QJsonObject{{"id", id++}, {"chave", it.key()}, {"valor", it.value()}});
            backend->store().replaceAll("configuracoes", entries);
            // awaitTask waits for the load to finish, so the provider holds these entries when the
            // constructor returns.
            awaitTask(configuracoes.carregarConfigs());
        }
        // Body of the latest PUT to that key's path, or an empty object when none was sent; tests
        // compare it with {"valor": text} to see the exact text a setter saved. The cast lets this
        // const method reach the backend's request log.
        QJsonObject lastWrite(const QString &key) const {
            const auto puts =
                const_cast<TestBackend &>(backend)->requestsTo("PUT", "/api/configuracoes/chave/" + key);
            return puts.isEmpty() ? QJsonObject() : puts.last().json();
        }
    };

    // Created once in initTestCase and dropped in cleanupTestCase, so it spans every test function
    // of the case.
    std::unique_ptr<TempSettings> _settings;

    // The application's style, palette and sheet of a look, and a window to show widgets in under them.
    struct Styled {
        // Top-level parent of the widgets under test; they are deleted with it when the Styled
        // goes out of scope.
        QWidget window;
        explicit Styled(const ThemeLook &look) {
            // QApplication takes ownership of the style object handed to setStyle.
            QApplication::setStyle(new AppStyle);
            QApplication::setPalette(AppTheme::palette(look));
            qApp->setStyleSheet(AppTheme::styleSheet(look));
        }
        // Only the sheet is cleared here; the palette is put back by init before the next test
        // function.
        ~Styled() { qApp->setStyleSheet(QString()); }
        // `widget`, a child of the window, as painted.
        QImage painted(QWidget *widget) {
            // Sizes the widget, then the window around it, and shows it. An empty image comes back
            // if the window is never exposed, which makes the pixel checks that follow fail.
            widget->adjustSize();
            window.adjustSize();
            window.show();
            if (!QTest::qWaitForWindowExposed(&window)) return {};
            return widget->grab().toImage();
        }
    };
    // Failure text for the arrow checks: {7, 5, 3, 1} becomes "row widths: 7 5 3 1".
    static QString toText(const QList<int> &widths) {
        QStringList parts;
        for (const int w : widths)
            parts.append(QString::number(w));
        return QStringLiteral("row widths: ") + parts.join(QLatin1Char(' '));
    }

private slots:
    void initTestCase() { _settings = std::make_unique<TempSettings>(); }
    void cleanupTestCase() { _settings.reset(); }
    // Tests change the application palette, and AppTheme::current() follows it, so every test
    // function starts from the default ThemeLook; theAppliedLookIsTheTokensLook relies on this.
    void init() { QApplication::setPalette(AppTheme::palette(ThemeLook{})); }

    // The look the tokens follow once the provider's toolkit look is applied, as the application does.
    static ThemeLook appliedLook(const ThemeProvider &theme) {
        // Installs the provider's palette application-wide as a side effect, then reports the look
        // AppTheme now derives; the comparisons against ThemeLook{dark, color} go through it.
        QApplication::setPalette(theme.theme().palette);
        return AppTheme::current();
    }

    // Six digits, with or without a leading '#', get an opaque alpha, and eight digits carry their
    // own alpha in the top byte. A text of another length is read as a plain number, so "#fff"
    // gives 0x00000FFF with zero alpha, and a ten-digit text keeps its lowest 32 bits.
    void hexToColor_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QRgb>>("expected");
        QTest::newRow("#2E7D32") << "#2E7D32" << std::optional<QRgb>(0xFF2E7D32);
        QTest::newRow("2e7d32") << "2e7d32" << std::optional<QRgb>(0xFF2E7D32);
        QTest::newRow("FF2E7D32") << "FF2E7D32" << std::optional<QRgb>(0xFF2E7D32);
        QTest::newRow("half transparent") << "#802E7D32" << std::optional<QRgb>(0x802E7D32);
        QTest::newRow("three digits") << "#fff" << std::optional<QRgb>(0x00000FFF);
        // A single '#' is dropped wherever it stands, but only one: "15#65c0" reads as 1565c0,
        // while "##1565c0" keeps a '#' and fails.
        QTest::newRow("hash inside") << "15#65c0" << std::optional<QRgb>(0xFF1565C0);
        QTest::newRow("only the first hash goes") << "##1565c0" << std::optional<QRgb>();
        QTest::newRow("long: lowest 32 bits") << "#AB1565C0FF" << std::optional<QRgb>(0x1565C0FF);
        QTest::newRow("not hex") << "azul" << std::optional<QRgb>();
        QTest::newRow("one bad digit") << "#1565cg" << std::optional<QRgb>();
        QTest::newRow("empty") << "" << std::optional<QRgb>();
        // Nothing is trimmed: a leading space makes the text unreadable.
        QTest::newRow("spaces") << " #1565c0" << std::optional<QRgb>();
    }
    void hexToColor() {
        QFETCH(QString, text);
        QFETCH(std::optional<QRgb>, expected);
        // nullopt marks an unreadable text.
        QCOMPARE(AppTheme::_hexToColor(text), expected);
    }

    // Checks that the shades derived from a primary colour keep the rules noted below.
    void derivedShades() {
        // With init's default look, whose primary is 0xFF1565C0, the accent is 0xFF1874DD and the
        // dark shade 0xFF0C386A; the half-transparent case below shows the same RGB with alpha
        // 0x80.
        QCOMPARE(AppTheme::accent().rgba(), 0xFF1874DDu);
        QCOMPARE(AppTheme::primaryDark().rgba(), 0xFF0C386Au);

        // A light primary colour: the accent stops at lightness 0.85.
        const ThemeLook light{true, 0xFFBBDEFB};
        // lightnessOf gives about 0.859 for 0xFFBBDEFB, so the primary itself already lies above
        // the cap that the next line checks; the tolerance of 1/255 allows one step of channel
        // rounding.
        QVERIFY(lightnessOf(light.primaryColor()) > 0.74);
        QVERIFY(qAbs(lightnessOf(light.accent()) - 0.85) <= 1.0 / 255);

        // The alpha is kept.
        const ThemeLook halfTransparent{true, 0x801565C0};
        QCOMPARE(halfTransparent.accent().rgba(), 0x801874DDu);
        QCOMPARE(halfTransparent.primaryDark().rgba(), 0x800C386Au);

        // Greys have no hue: the shades stay grey.
        const ThemeLook grey{true, 0xFF808080};
        // Equal red and blue for a grey input show that no hue crept into the dark shade.
        QCOMPARE(grey.primaryDark().red(), grey.primaryDark().blue());
    }

    // Each row gives the stored entries and the look the provider should end with. When nothing
    // usable is stored, the defaults are dark mode, 0xFF1565C0, no logo, a shown watermark and
    // opacity 0.05.
    void loadsTheStoredLook_data() {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<std::optional<QString>>("logo");
        QTest::addColumn<bool>("watermark");
        QTest::addColumn<double>("opacity");

        const std::optional<QString> none;
        QTest::newRow("nothing stored") << QJsonObject{} << true << QRgb(0xFF1565C0) << none << true << 0.05;
        // Only the exact text "light" selects light mode; "LIGHT", "claro" and a null value all
        // leave it dark.
        QTest::newRow("light") << QJsonObject{{"tema_modo", "light"}} << false << QRgb(0xFF1565C0) << none
                               << true << 0.05;
        QTest::newRow("LIGHT is dark")
            << QJsonObject{{"tema_modo", "LIGHT"}} << true << QRgb(0xFF1565C0) << none << true << 0.05;
        QTest::newRow("claro is dark")
            << QJsonObject{{"tema_modo", "claro"}} << true << QRgb(0xFF1565C0) << none << true << 0.05;
        QTest::newRow("null mode is dark") << QJsonObject{{"tema_modo", QJsonValue::Null}} << true
                                           << QRgb(0xFF1565C0) << none << true << 0.05;
        QTest::newRow("green") << QJsonObject{{"tema_cor_primaria", "#2E7D32"}} << true << QRgb(0xFF2E7D32)
                               << none << true << 0.05;
        QTest::newRow("green, no hash") << QJsonObject{{"tema_cor_primaria", "2e7d32"}} << true
                                        << QRgb(0xFF2E7D32) << none << true << 0.05;
        QTest::newRow("green, with alpha") << QJsonObject{{"tema_cor_primaria", "FF2E7D32"}} << true
                                           << QRgb(0xFF2E7D32) << none << true << 0.05;
        QTest::newRow("half-transparent green") << QJsonObject{{"tema_cor_primaria", "#802E7D32"}} << true
                                                << QRgb(0x802E7D32) << none << true << 0.05;
        // The stored colour goes through the same parsing as hexToColor, so "#fff" becomes the
        // transparent 0x00000FFF.
        QTest::newRow("#fff is transparent")
            << QJsonObject{{"tema_cor_primaria", "#fff"}} << true << QRgb(0x00000FFF) << none << true << 0.05;
        QTest::newRow("logo") << QJsonObject{{"logo_path", "C:/loja/logo.png"}} << true << QRgb(0xFF1565C0)
                              << std::optional<QString>("C:/loja/logo.png") << true << 0.05;
        // An empty logo path counts as no logo.
        QTest::newRow("empty logo is none")
            << QJsonObject{{"logo_path", ""}} << true << QRgb(0xFF1565C0) << none << true << 0.05;
        // Both "0" and "true" hide the watermark.
        QTest::newRow("watermark off") << QJsonObject{{"pdv_mostrar_watermark", "0"}} << true
                                       << QRgb(0xFF1565C0) << none << false << 0.05;
        QTest::newRow("watermark true is off") << QJsonObject{{"pdv_mostrar_watermark", "true"}} << true
                                               << QRgb(0xFF1565C0) << none << false << 0.05;
        QTest::newRow("opacity 0.08") << QJsonObject{{"pdv_watermark_opacidade", "0.08"}} << true
                                      << QRgb(0xFF1565C0) << none << true << 0.08;
        // Opacity is clamped to 0.01..0.15: 0.5 gives 0.15 and 0 gives 0.01. Texts that do not
        // parse as a number with a dot, such as "abc" or "0,1", give the default 0.05.
        QTest::newRow("opacity 0.5") << QJsonObject{{"pdv_watermark_opacidade", "0.5"}} << true
                                     << QRgb(0xFF1565C0) << none << true << 0.15;
        QTest::newRow("opacity 0") << QJsonObject{{"pdv_watermark_opacidade", "0"}} << true
                                   << QRgb(0xFF1565C0) << none << true << 0.01;
        QTest::newRow("opacity abc") << QJsonObject{{"pdv_watermark_opacidade", "abc"}} << true
                                     << QRgb(0xFF1565C0) << none << true << 0.05;
        QTest::newRow("opacity with comma") << QJsonObject{{"pdv_watermark_opacidade", "0,1"}} << true
                                            << QRgb(0xFF1565C0) << none << true << 0.05;
    }
    void loadsTheStoredLook() {
        QFETCH(QJsonObject, stored);
        QFETCH(bool, dark);
        QFETCH(QRgb, color);
        QFETCH(std::optional<QString>, logo);
        QFETCH(bool, watermark);
        QFETCH(double, opacity);
        // Each row gets a fresh backend and provider, so nothing from earlier rows carries over.
        Stored s(stored);
        ThemeProvider theme;
        QSignalSpy changed(&theme, &ThemeProvider::changed);
        theme.carregarConfigs(s.configuracoes);
        // One load emits changed exactly once, even when nothing was stored.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(theme.isDark(), dark);
        QCOMPARE(theme.primaryColor().rgba(), color);
        QCOMPARE(theme.logoPath(), logo);
        QCOMPARE(theme.showWatermark(), watermark);
        QCOMPARE(theme.watermarkOpacity(), opacity);
        // The look the application ends with agrees with the provider's own accessors.
        QCOMPARE(appliedLook(theme), (ThemeLook{dark, color}));
    }

    // A load whose primary colour cannot be read is dropped as a whole: none of its other entries
    // are taken, although they are readable, and no change is signalled.
    void unreadableColourKeepsThePreviousLookWhole() {
        ThemeProvider theme;
        Stored first(
            {{"tema_modo", "light"}, {"tema_cor_primaria", "#2e7d32"}, {"pdv_watermark_opacidade", "0.1"}});
        theme.carregarConfigs(first.configuracoes);

        // Every entry here except the colour would change the look if the load were accepted:
        // mode, logo, watermark and opacity all differ from the first load.
        Stored broken({{"tema_modo", "dark"},
                       {"tema_cor_primaria", "verde"},
                       {"logo_path", "logo.png"},
                       {"pdv_mostrar_watermark", "0"},
                       {"pdv_watermark_opacidade", "0.02"}});
        // The spy starts after the first load, so it counts only what the broken one emits.
        QSignalSpy changed(&theme, &ThemeProvider::changed);
        theme.carregarConfigs(broken.configuracoes);
        QCOMPARE(changed.size(), 0);
        QVERIFY(!theme.isDark());
        QCOMPARE(theme.primaryColor().rgba(), 0xFF2E7D32u);
        // The first load stored no logo, so the provider still has none.
        QCOMPARE(theme.logoPath(), std::nullopt);
        QVERIFY(theme.showWatermark());
        QCOMPARE(theme.watermarkOpacity(), 0.1);
        QCOMPARE(appliedLook(theme), (ThemeLook{false, 0xFF2E7D32}));
    }

    // Each setter changes the provider, emits changed and saves a text under its key. The texts
    // follow fixed formats, and what was saved reads back in a new provider.
    void settersSaveTheirTexts() {
        Stored s({});
        ThemeProvider theme;
        QSignalSpy changed(&theme, &ThemeProvider::changed);

        // failureOf yields nullopt when the save succeeds.
        QCOMPARE(failureOf(theme.setWatermarkOpacity(0.123, s.configuracoes)), std::nullopt);
        QCOMPARE(theme.watermarkOpacity(), 0.123);
        // The value kept in memory is 0.123, but the saved text has two decimals: "0.12".
        QCOMPARE(s.lastWrite("pdv_watermark_opacidade"), (QJsonObject{{"valor", "0.12"}}));
        QCOMPARE(failureOf(theme.setWatermarkOpacity(0.2, s.configuracoes)), std::nullopt);
        // 0.2 is clamped to 0.15, both in memory and in the saved text.
        QCOMPARE(theme.watermarkOpacity(), 0.15);
        QCOMPARE(s.lastWrite("pdv_watermark_opacidade"), (QJsonObject{{"valor", "0.15"}}));
        QCOMPARE(failureOf(theme.setWatermarkOpacity(0.1, s.configuracoes)), std::nullopt);
        // Two decimals are written even here, so 0.1 is saved as "0.10".
        QCOMPARE(s.lastWrite("pdv_watermark_opacidade"), (QJsonObject{{"valor", "0.10"}}));

        QCOMPARE(failureOf(theme.setPrimaryColor(QColor::fromRgba(0x801565C0), s.configuracoes)),
                 std::nullopt);
        // The colour is saved as lowercase "#rrggbb" without its alpha: 0x801565C0 becomes
        // "#1565c0".
        QCOMPARE(s.lastWrite("tema_cor_primaria"), (QJsonObject{{"valor", "#1565c0"}}));
        QCOMPARE(failureOf(theme.setPrimaryColor(QColor::fromRgba(0xFF00000A), s.configuracoes)),
                 std::nullopt);
        // Leading zeros are kept: 0xFF00000A becomes "#00000a".
        QCOMPARE(s.lastWrite("tema_cor_primaria"), (QJsonObject{{"valor", "#00000a"}}));
        QCOMPARE(appliedLook(theme).primary, 0xFF00000Au);

        QCOMPARE(failureOf(theme.setLogoPath(QStringLiteral("C:/logo.png"), s.configuracoes)), std::nullopt);
        QCOMPARE(s.lastWrite("logo_path"), (QJsonObject{{"valor", "C:/logo.png"}}));
        QCOMPARE(failureOf(theme.setLogoPath(std::nullopt, s.configuracoes)), std::nullopt);
        // No logo is saved as an empty text, which loadsTheStoredLook shows reads back as none.
        QCOMPARE(s.lastWrite("logo_path"), (QJsonObject{{"valor", ""}}));
        QCOMPARE(theme.logoPath(), std::nullopt);

        QCOMPARE(failureOf(theme.setShowWatermark(false, s.configuracoes)), std::nullopt);
        QCOMPARE(s.lastWrite("pdv_mostrar_watermark"), (QJsonObject{{"valor", "0"}}));

        QCOMPARE(failureOf(theme.toggleTheme(s.configuracoes)), std::nullopt);
        // The provider starts dark, so toggling saves "light".
        QCOMPARE(s.lastWrite("tema_modo"), (QJsonObject{{"valor", "light"}}));
        QVERIFY(!appliedLook(theme).dark);
        // Nine setter calls above (three opacities, two colours, two logos, one watermark, one
        // toggle) give one changed signal each.
        QCOMPARE(changed.size(), 9);

        // What was saved reads back: the half-transparent colour as opaque.
        QCOMPARE(failureOf(theme.setPrimaryColor(QColor::fromRgba(0x801565C0), s.configuracoes)),
                 std::nullopt);
        // A second provider loads only what the backend now stores: the colour set just above,
        // opacity "0.10", watermark "0" and mode "light".
        ThemeProvider next;
        next.carregarConfigs(s.configuracoes);
        QCOMPARE(next.primaryColor().rgba(), 0xFF1565C0u);
        QVERIFY(!next.isDark());
        // 0.10 is the saved text read back.
        QCOMPARE(next.watermarkOpacity(), 0.10);
        QVERIFY(!next.showWatermark());
    }

    // A setter that fails to save returns the server's error message, but it keeps the change and
    // signals it.
    void failedSaveReachesTheCallerAndTheChangeStays() {
        Stored s({});
        // Only the PUT for tema_modo answers 500 with an error body; other routes answer normally.
        s.backend->overrideRoute("PUT", "/api/configuracoes/chave/tema_modo",
                                 DevOverride::json(500, {{"error", "Sem permissao"}}));
        ThemeProvider theme;
        QSignalSpy changed(&theme, &ThemeProvider::changed);
        // The message is the body's "error" text.
        QCOMPARE(failureOf(theme.toggleTheme(s.configuracoes)), std::optional<QString>("Sem permissao"));
        QCOMPARE(changed.size(), 1);
        QVERIFY(!theme.isDark());
        QVERIFY(!appliedLook(theme).dark);
    }

    // theme() hands out the palette and sheet for a look without installing them; AppTheme's
    // tokens change only once that palette is applied.
    void theAppliedLookIsTheTokensLook() {
        Stored s({{"tema_modo", "light"}, {"tema_cor_primaria", "#2e7d32"}});
        ThemeProvider theme;
        theme.carregarConfigs(s.configuracoes);
        const ToolkitTheme look = theme.theme();
        // 0xFFF5F6FA is the light look's window colour, and the highlight is the stored primary;
        // the sheet carries the primary as AppTheme::cssColor writes it.
        QCOMPARE(look.palette.color(QPalette::Window).rgba(), 0xFFF5F6FAu);
        QCOMPARE(look.palette.color(QPalette::Highlight).rgba(), 0xFF2E7D32u);
        QVERIFY(look.styleSheet.contains(AppTheme::cssColor(QColor::fromRgba(0xFF2E7D32))));

        // Nothing changes before the look is applied; then the tokens follow it.
        QCOMPARE(AppTheme::current(), ThemeLook{});
        // init installed the default look, so current() stays ThemeLook{} until this palette goes
        // in.
        QApplication::setPalette(look.palette);
        QCOMPARE(AppTheme::current(), (ThemeLook{false, 0xFF2E7D32}));
        // Tokens such as surface() now give the light look's values.
        QCOMPARE(AppTheme::surface().rgba(), 0xFFFFFFFFu);

        // A palette that is not one of ours (the toolkit's own) gives the house look.
        QApplication::setPalette(QApplication::style()->standardPalette());
        // A palette AppTheme does not recognise maps back to the default look.
        QCOMPARE(AppTheme::current(), ThemeLook{});
    }

    // The sheet names no picture: reading one, Qt loads every image plugin installed (the arrows and the
    // tick are drawn without files).
    void theSheetNamesNoPicture_data() {
        QTest::addColumn<ThemeLook>("look");
        QTest::newRow("dark") << ThemeLook{};
        QTest::newRow("light, green") << ThemeLook{false, 0xFF2E7D32};
    }
    void theSheetNamesNoPicture() {
        QFETCH(ThemeLook, look);
        const QString sheet = AppTheme::styleSheet(look);
        // On failure, the message shows up to 120 characters of the sheet, starting at the first
        // "url(".
        QVERIFY2(!sheet.contains(QStringLiteral("url(")), qPrintable(sheet.mid(sheet.indexOf("url("), 120)));
    }

    // A check box's box and tick in the look's colours, as the application's style and sheet paint them: an
    // outline, the fill inside it and a point on the tick.
    void aCheckBoxIsPaintedInTheLooksColours_data() {
        // Two looks, checked or not, enabled or not: eight rows, named like "light, checked,
        // disabled".
        QTest::addColumn<ThemeLook>("look");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        for (const auto &[name, look] :
             {std::pair{"dark", ThemeLook{}}, {"light", ThemeLook{false, 0xFF2E7D32}}})
            for (const bool checked : {false, true})
                for (const bool enabled : {true, false})
                    QTest::addRow("%s, %s, %s", name, checked ? "checked" : "unchecked",
                                  enabled ? "enabled" : "disabled")
                        << look << checked << enabled;
    }
    void aCheckBoxIsPaintedInTheLooksColours() {
        QFETCH(ThemeLook, look);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        Styled styled(look);
        // Owned by the Styled window and deleted with it.
        auto *check = new QCheckBox(QStringLiteral("Ativo"), &styled.window);
        check->setChecked(checked);
        check->setEnabled(enabled);
        const QImage whole = styled.painted(check);
        QStyleOptionButton option;
        option.initFrom(check);
        // The indicator's rectangle, as the style lays it out for this check box, is used to cut
        // the box out of the grabbed image.
        const QRect indicator = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
        // The sample points below assume this 18 × 18 box.
        QCOMPARE(indicator.size(), QSize(18, 18));
        const QImage box = whole.copy(indicator);

        // An unchecked box has an outline in the secondary text colour, or the border colour when
        // disabled, around the surfaceAlt fill. A checked box is filled and outlined in the
        // primary colour, or the border colour when disabled.
        QColor outline = enabled ? look.textSecondary() : look.border();
        QColor fill = look.surfaceAlt();
        if (checked) outline = fill = enabled ? look.primaryColor() : look.border();
        // (9, 0) and (0, 9) lie on the middle of the top and left edges, and (4, 4) inside the
        // box.
        QCOMPARE(box.pixelColor(9, 0), outline);
        QCOMPARE(box.pixelColor(0, 9), outline);
        QCOMPARE(box.pixelColor(4, 4), fill);
        // (7, 12) lies on the tick; an unchecked box shows its fill there.
        const QColor tick = enabled ? AppTheme::onPrimary() : look.textMuted();
        QCOMPARE(box.pixelColor(7, 12), checked ? tick : fill);
    }

    // The arrows of dropdowns and spin boxes: a triangle in the secondary text colour, pointing its way.
    void theArrowsPointTheirWay_data() {
        QTest::addColumn<ThemeLook>("look");
        QTest::newRow("dark") << ThemeLook{};
        QTest::newRow("light, green") << ThemeLook{false, 0xFF2E7D32};
    }
    // Counts, row by row, the pixels of the secondary text colour in an arrow's area. A down arrow
    // narrows from a wide first row to a point, and an up arrow widens the other way.
    void theArrowsPointTheirWay() {
        QFETCH(ThemeLook, look);
        // Only exact colour matches count, and rows with none are skipped, so blank margins above
        // or below the triangle do not matter.
        const auto widths = [&](const QImage &image, const QRect &area) {
            QList<int> rows; // pixels of the arrow's colour in each row that has any
            for (int y = area.top(); y <= area.bottom(); ++y) {
                int n = 0;
                for (int x = area.left(); x <= area.right(); ++x)
                    n += image.pixelColor(x, y) == look.textSecondary();
                if (n > 0) rows.append(n);
            }
            return rows;
        };
        Styled styled(look);
        auto *combo = new QComboBox(&styled.window);
        combo->addItem(QStringLiteral("Pix"));
        const QImage comboImage = styled.painted(combo);
        QStyleOptionComboBox comboOption;
        comboOption.initFrom(combo);
        const QList<int> down =
            widths(comboImage, combo->style()->subControlRect(QStyle::CC_ComboBox, &comboOption,
                                                              QStyle::SC_ComboBoxArrow, combo));
        // At least three rows, the first 6 pixels wide or more and the last at most 2: a triangle
        // pointing down.
        QVERIFY2(down.size() >= 3 && down.first() >= 6 && down.last() <= 2, qPrintable(toText(down)));

        auto *spin = new QSpinBox(&styled.window);
        // Placed below the combo box with an 8-pixel gap, so the two children do not overlap in
        // the window.
        spin->move(0, combo->height() + 8);
        const QImage spinImage = styled.painted(spin);
        QStyleOptionSpinBox spinOption;
        spinOption.initFrom(spin);
        // initFrom sets no sub-controls, so both buttons are named here, as a spin box has them.
        spinOption.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        const QList<int> up = widths(spinImage, spin->style()->subControlRect(QStyle::CC_SpinBox, &spinOption,
                                                                              QStyle::SC_SpinBoxUp, spin));
        // The up button's arrow runs the other way: narrow first, wide last.
        QVERIFY2(up.size() >= 3 && up.first() <= 2 && up.last() >= 6, qPrintable(toText(up)));
        const QList<int> under =
            widths(spinImage, spin->style()->subControlRect(QStyle::CC_SpinBox, &spinOption,
                                                            QStyle::SC_SpinBoxDown, spin));
        QVERIFY2(under.size() >= 3 && under.first() >= 6 && under.last() <= 2, qPrintable(toText(under)));
    }

    // Every value a widget can be given has its rule in the generated sheet.
    void everyStyleNameHasARule() {
        // Without an argument, the sheet is built for the look now in effect.
        const QString sheet = AppTheme::styleSheet();
        // Every text style and every tone needs a QLabel rule keyed on its name.
        for (const Style::TextStyle style : Style::allTextStyles)
            QVERIFY2(sheet.contains(QStringLiteral("QLabel[textStyle=\"%1\"]").arg(Style::name(style))),
                     qPrintable(Style::name(style)));
        for (const Style::Tone tone : Style::allTones)
            QVERIFY2(sheet.contains(QStringLiteral("QLabel[tone=\"%1\"]").arg(Style::name(tone))),
                     qPrintable(Style::name(tone)));
        // These four variants must have QPushButton rules; everyVariantAndSurfaceHasARule checks
        // each variant under any selector.
        for (const Style::Variant variant : {Style::Variant::Outlined, Style::Variant::Text,
                                             Style::Variant::Danger, Style::Variant::Success})
            QVERIFY2(sheet.contains(QStringLiteral("QPushButton[variant=\"%1\"]").arg(Style::name(variant))),
                     qPrintable(Style::name(variant)));
        // The card frame and the error state of a line edit are boolean properties, matched as
        // "true".
        QVERIFY(sheet.contains(QStringLiteral("QFrame[card=\"true\"]")));
        QVERIFY(sheet.contains(QStringLiteral("QLineEdit[error=\"true\"]")));
    }

    // The controls of one purpose and the surfaces: each value has its rule.
    void everyVariantAndSurfaceHasARule() {
        const QString sheet = AppTheme::styleSheet();
        // The selector is matched without a widget type, so a rule for any widget class counts.
        for (const Style::Variant variant : Style::allVariants)
            QVERIFY2(sheet.contains(QStringLiteral("[variant=\"%1\"]").arg(Style::name(variant))),
                     qPrintable(Style::name(variant)));
        for (const Style::Surface surface : Style::allSurfaces)
            QVERIFY2(sheet.contains(QStringLiteral("[surface=\"%1\"]").arg(Style::name(surface))),
                     qPrintable(Style::name(surface)));
    }

    // A tone set on a shown message reaches the labels inside it, whose colour the sheet gives by the tone
    // of their parent; back to no tone, the neutral look returns.
    void aToneReachesTheLabelsOfAShownSurface() {
        // The label is checked right after each tone change, with no waiting, so Style::set and
        // clearTone must restyle the shown widgets at once. The sheet is set application-wide and
        // removed at the end.
        qApp->setStyleSheet(AppTheme::styleSheet());
        QFrame snack;
        Style::set(&snack, Style::Surface::Snack);
        auto *text = new QLabel(QStringLiteral("Venda finalizada"), &snack);
        snack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&snack));
        // With no tone, the label has the primary text colour.
        QCOMPARE(text->palette().color(QPalette::WindowText), AppTheme::textPrimary());
        Style::set(&snack, Style::Tone::Success);
        QCOMPARE(text->palette().color(QPalette::WindowText), AppTheme::onPrimary());
        Style::set(&snack, Style::Tone::Warning);
        QCOMPARE(text->palette().color(QPalette::WindowText), AppTheme::onWarning());
        Style::clearTone(&snack);
        QCOMPARE(text->palette().color(QPalette::WindowText), AppTheme::textPrimary());
        qApp->setStyleSheet(QString());
    }

    // A chosen option is outlined thicker: its size follows at once, so a row of options does not keep the
    // height of the unchosen look.
    void aSelectedOptionTakesItsSizeAtOnce() {
        qApp->setStyleSheet(AppTheme::styleSheet());
        QPushButton option(QStringLiteral("R$ Valor"));
        Style::set(&option, Style::Variant::Option);
        option.show();
        QVERIFY(QTest::qWaitForWindowExposed(&option));
        // Read before selecting. Selecting must add exactly 2 pixels, and unselecting must give
        // the plain height back, with no event processing in between.
        const int plain = option.sizeHint().height();
        Style::setSelected(&option, true);
        QCOMPARE(option.sizeHint().height(), plain + 2);
        Style::setSelected(&option, false);
        QCOMPARE(option.sizeHint().height(), plain);
        qApp->setStyleSheet(QString());
    }

    // A dropdown of a few choices opens as a list of all of them below its field, not a short scrolled
    // strip around the current one (what the style does on its own under a style sheet).
    void aDropdownShowsItsChoicesWhole() {
        // Fusion is set so the popup's placement comes from a known style under the sheet.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        qApp->setStyleSheet(AppTheme::styleSheet());
        QComboBox box;
        // Seven choices with the fourth one current, so a popup placed around the current choice
        // would start above the field.
        for (const char *choice : {"Dinheiro", "Pix", "Debito", "Credito", "Crediario", "Cheque", "Vale"})
            box.addItem(QString::fromLatin1(choice));
        box.setCurrentIndex(3);
        // Moved 100 pixels down, so there is room above the box for such a popup, which the check
        // on its top would catch.
        box.move(100, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.showPopup();
        QAbstractItemView *list = box.view();
        // The list may become visible only after further events, so this waits for it.
        QTRY_VERIFY(list->isVisible());
        const int rowHeight = list->sizeHintForRow(0);
        QVERIFY(rowHeight > 0);
        // The viewport must be at least seven row heights tall, so no choice is left to scrolling.
        QVERIFY2(
            list->viewport()->height() >= box.count() * rowHeight,
            qPrintable(
                QStringLiteral("%1 of %2").arg(list->viewport()->height()).arg(box.count() * rowHeight)));
        // In screen coordinates, the popup's top may not lie above the box's top.
        QVERIFY(list->window()->geometry().top() >= box.mapToGlobal(QPoint(0, 0)).y());
        box.hidePopup();
        qApp->setStyleSheet(QString());
    }

    // A property changed on a widget already shown takes effect at once; Filled removes the variant.
    void settingAStyleRestylesAShownWidget() {
        qApp->setStyleSheet(AppTheme::styleSheet());
        QLabel label(QStringLiteral("Saldo"));
        Style::set(&label, Style::Tone::Success);
        label.show();
        QCOMPARE(label.palette().color(QPalette::WindowText), AppTheme::success());
        Style::set(&label, Style::Tone::Danger);
        QCOMPARE(label.palette().color(QPalette::WindowText), AppTheme::danger());

        QPushButton button(QStringLiteral("Cancelar"));
        Style::set(&button, Style::Variant::Outlined);
        // Style::variantProperty holds the variant's name, here "outlined".
        QCOMPARE(button.property(Style::variantProperty).toString(), QStringLiteral("outlined"));
        Style::set(&button, Style::Variant::Filled);
        // Filled leaves no property on the button at all.
        QVERIFY(!button.property(Style::variantProperty).isValid());
        qApp->setStyleSheet(QString());
    }
};

TAREVO_TEST_MAIN(TestTheme)

} // namespace tst_theme

#include "tst_theme.moc"
