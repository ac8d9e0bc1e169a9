#include "app/startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>

#include "app/font_config_preload.h"
#include "app/tarevo_app.h"
#include "context/app_context.h"
#include "providers/auth_provider.h"
#include "widgets/accessible_interfaces.h"

using namespace std::chrono_literals;

namespace {
const QSize windowMinimumSize(1024, 600);
const QSize windowPreferredSize(1280, 720);

// Before any widget, so that assistive technology never meets Qt's own interface of a scroll area or a table.
struct AccessibleInterfacesFirst {
    AccessibleInterfacesFirst() { AccessibleInterfaces::install(); }
};
} // namespace

struct Startup::Parts {
    AccessibleInterfacesFirst accessibility;
    FontConfigPreload fonts; // first: it runs beside everything below
    QTranslator qtTranslator;
    QWidget window;
    std::unique_ptr<AppContext> context;
};

Startup::Startup()
    : _parts(std::make_unique<Parts>()) {
    nameApplication();

    // Numbers and dates in pt_BR, and the toolkit's own texts in Portuguese.
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    if (_parts->qtTranslator.load(brazil, QStringLiteral("qtbase"), QStringLiteral("_"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&_parts->qtTranslator);

    QWidget &window = _parts->window;
    window.setWindowTitle(QStringLiteral("Tarevo PDV"));
    window.setMinimumSize(windowMinimumSize);
    window.resize(initialSize(window.screen()->availableGeometry().size()));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);

    // The client with the saved server address, the session objects and every shared provider. The saved
    // session is restored once the sign-in screen has been drawn.
    _parts->context = std::make_unique<AppContext>(SessionRestore::WhenAsked);
    auto *app = new TarevoApp(*_parts->context, &window);
    layout->addWidget(app);
    openWithFirstScreen(window, *app);
}

QSize Startup::initialSize(const QSize &available) {
    return windowPreferredSize.boundedTo(available).expandedTo(windowMinimumSize);
}

void Startup::nameApplication() {
    // The local settings' home.
    QCoreApplication::setOrganizationName(QStringLiteral("Tarevo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarevo PDV"));
}

void Startup::openWithFirstScreen(QWidget &window, TarevoApp &app, std::chrono::milliseconds delay) {
    const auto open = [&window]() {
        if (window.isVisible()) return;
        window.show();
        window.raise();
        window.activateWindow();
    };
    QObject::connect(&app, &TarevoApp::setupStateChanged, &window, [&app, open]() {
        if (app.setupState()) open();
    });
    QTimer::singleShot(app.setupState() ? 0ms : delay, &window, open);
}

Startup::~Startup() {
    // The screens refer to the context, which goes after them.
    qDeleteAll(_parts->window.findChildren<TarevoApp *>(Qt::FindDirectChildrenOnly));
}

QWidget &Startup::window() {
    return _parts->window;
}
