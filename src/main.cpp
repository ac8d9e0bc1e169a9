#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWidget>

#include "app/tarevo_app.h"
#include "context/app_context.h"

int main(int argc, char *argv[]) {
    // The toolkit and the local settings' home.
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarevo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarevo PDV"));

    // Numbers and dates in pt_BR, and the toolkit's own texts in Portuguese.
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    QTranslator qtTranslator;
    if (qtTranslator.load(brazil, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);

    // The window, shown as soon as the event loop runs; nothing below waits for it.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tarevo PDV"));
    window.setMinimumSize(1024, 600);
    window.resize(1280, 720);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QTimer::singleShot(0, &window, [&window]() {
        window.show();
        window.raise();
        window.activateWindow();
    });

    // The client with the saved server address, the session objects (whose restore starts now) and every
    // shared provider.
    AppContext context;

    auto *root = new TarevoApp(context, &window);
    layout->addWidget(root);
    const int exitCode = app.exec();
    // The screens refer to the context, which goes first at the end of this scope.
    delete root;
    return exitCode;
}
