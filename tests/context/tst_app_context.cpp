/*
 * Checks that AppContext creates each provider lazily, only once, on first request, and that the
 * icon font draws a real glyph instead of text.
 */
#include <QTest>

#include "context/app_context.h"
#include "providers/caixas_provider.h"
#include "providers/vendas_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "widgets/icons.h"

namespace tst_app_context {

class TestAppContext : public QObject {
    Q_OBJECT
private slots:
    // The first provider<T>() call creates the provider and later calls return the same object;
    // hasProvider is false until then.
    void providersAreCreatedOnceOnFirstRequest() {
        TempSettings settings;
        AppContext context;
        QVERIFY(!context.hasProvider<CaixasProvider>());
        CaixasProvider &first = context.provider<CaixasProvider>();
        QCOMPARE(&context.provider<CaixasProvider>(), &first);
        QVERIFY(context.hasProvider<CaixasProvider>());
        QCOMPARE(context.provider<VendasProvider>().total(), 0);
        QVERIFY(!context.provider<VendasProvider>().isLoading());
    }

    // Counts the pixels with any alpha in a 32-pixel icon; more than 40 means a glyph was drawn.
    void iconFontDrawsGlyphs() {
        // A name the font knows draws one compact glyph; the text itself would be much wider than the box.
        const QImage image = Icons::pixmap(QStringLiteral("refresh"), Qt::black, 32).toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 0;
        QVERIFY2(inked > 40, "the icon font did not render the glyph");
    }
};

TAREVO_TEST_MAIN(TestAppContext)

} // namespace tst_app_context

#include "tst_app_context.moc"
