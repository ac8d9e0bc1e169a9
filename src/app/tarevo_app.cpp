/*
 * Decides which screen fills the window's root widget and moves between screens as the server is
 * found or lost. A check reads the saved settings, looks for a backend executable near the program
 * folder, points an unconfigured server machine at the local address, probes the server's health
 * and then sets one of four states: spinner (none), server_config, server_offline or ready. Each
 * state change builds a fresh home screen, retires the old one later and emits setupStateChanged,
 * which the start-up code uses to open the window. On a server machine a failed probe also tries
 * to start the database and backend services and arms a timer that re-probes until the server
 * answers, then reruns the check.
 */
#include "app/tarevo_app.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/application_theme.h"
#include "config/api_config.h"
#include "context/app_context.h"
#include "helpers/local_ips.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "screens/login/login_screen.h"
#include "screens/setup/server_config_screen.h"
#include "screens/shell/app_shell.h"
#include "services/api_client.h"
#include "services/health_probe.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/brand_row.h"
#include "widgets/centered_column.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/spinner.h"

namespace {

// Builds the screen shown while no state is set: a 40-pixel spinner held in the middle by a
// stretch above and below it.
QWidget *spinnerScreen(QWidget *parent) {
    auto *screen = new QWidget(parent);
    screen->setObjectName(QStringLiteral("spinnerScreen"));
    auto *layout = new QVBoxLayout(screen);
    layout->addStretch();
    layout->addWidget(new Spinner(40, screen), 0, Qt::AlignCenter);
    layout->addStretch();
    return screen;
}

// The "ready" state: follows the session, showing the signed-in frame or the sign-in screen. The sign-in
// screen shows at once, also while the saved session is being restored (a restored one then opens the
// signed-in frame); a restore left for the program to ask for starts once that screen has been drawn. A
// screen is replaced only when the kind changes, so that its own state survives notifications that do not
// change what is shown.
class ReadyView : public QWidget {
public:
    // Watches the session provider for the view's whole life and builds the first screen at once,
    // so the view is never empty once shown.
    ReadyView(AppContext &context, QWidget *parent)
        : QWidget(parent)
        , _context(context)
        , _layout(new QVBoxLayout(this)) {
        setObjectName(QStringLiteral("readyView"));
        _layout->setContentsMargins(0, 0, 0, 0);
        connect(&_context.auth(), &AuthProvider::changed, this, [this]() { _rebuild(); });
        _rebuild();
    }

protected:
    // Acts only on the sign-in screen that was built while the session was loading. Its first
    // paint removes the filter, so the restore is queued once per screen, and the event still
    // passes on to be drawn.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == _current && event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After this frame: the credential store's first use loads libraries and opens connections.
            QTimer::singleShot(0, &_context.auth(), &AuthProvider::restoreSession);
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    enum class Kind { None, Shell, Login };

    // Picks the kind from the session: signed in gives the frame, anything else gives the sign-in
    // screen. A changed notification that leaves the user signed in returns here, keeping the open
    // frame and its state.
    void _rebuild() {
        const AuthProvider &auth = _context.auth();
        const Kind kind = auth.isAuthenticated() ? Kind::Shell : Kind::Login;
        if (kind == _kind) return;
        _kind = kind;
        QWidget *next = nullptr;
        switch (kind) {
        case Kind::Shell:
            next = new AppShell(_context, this);
            break;
        case Kind::Login:
            next = new LoginScreen(_context, this);
            // The paint hook is installed only while the provider reports loading; a sign-in
            // screen built after a sign-out gets none, so no restore starts for it.
            if (auth.isLoading()) next->installEventFilter(this);
            break;
        case Kind::None:
            break;
        }
        if (_current) {
            // Later: the old screen may be the one whose signal brought us here.
            _current->hide();
            _layout->removeWidget(_current);
            _current->deleteLater();
        }
        _current = next;
        _layout->addWidget(_current);
        _current->show();
    }

    AppContext &_context;
    QVBoxLayout *_layout;
    QWidget *_current = nullptr;
    Kind _kind = Kind::None;
};

// Runs the system's service command for one named service and waits without a time limit for it to
// end. Output is merged into one channel and never read, and the exit code is not looked at. If
// the command cannot be started, the task just ends.
QCoro::Task<> runNet(QString service) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Looked up on PATH and run directly, with no shell in between.
    const QStringList arguments{QStringLiteral("start"), service};
    if (!co_await qCoro(process).start(QStringLiteral("net"), arguments)) co_return;
    co_await qCoro(process).waitForFinished(std::chrono::milliseconds(-1));
}

} // namespace

TarevoApp::TarevoApp(AppContext &context, QWidget *parent)
    : TarevoApp(context, Options{}, parent) {}

TarevoApp::TarevoApp(AppContext &context, Options options, QWidget *parent)
    : QWidget(parent)
    , _context(context)
    , _options(std::move(options))
    , _layout(new QVBoxLayout(this)) {
    // Filled before anything reads it, because both the server-machine test and the service start
    // resolve their paths from this folder.
    if (_options.programDir.isEmpty()) _options.programDir = QCoreApplication::applicationDirPath();
    setWindowTitle(QStringLiteral("Tarevo PDV"));
    _layout->setContentsMargins(0, 0, 0, 0);

    // The look follows the theme provider for the whole run.
    applyApplicationTheme(_context.theme());
    connect(&_context.theme(), &ThemeProvider::changed, this,
            [this]() { applyApplicationTheme(_context.theme()); });

    // The check's task is not awaited: the constructor returns while the check waits on the
    // server, and later states arrive through _setState.
    _checkSetup();
}

// Stops any running retry and clears _retryTimer before the object goes.
TarevoApp::~TarevoApp() {
    _stopAutoRetry();
}

// The new screen is added before the old one is removed, so the layout never stands empty. The
// signal goes out after the new screen is shown, so a listener that reads setupState() and home()
// sees both already updated.
void TarevoApp::_setState(std::optional<QString> state) {
    _setupState = std::move(state);
    QWidget *old = _home;
    _home = _buildHome();
    _layout->addWidget(_home);
    if (old) {
        // Later: a button of the old screen may be what called us.
        old->hide();
        _layout->removeWidget(old);
        old->deleteLater();
    }
    _home->show();
    emit setupStateChanged();
}

// Each run takes a new ticket from _checks. After every wait it checks that the object still
// exists and that its ticket is still the newest. The steps are: read whether an address is saved,
// test for a server installation, either set the local address (server machine) or ask for one
// (elsewhere), probe health, then go to ready on 200 or offline otherwise. For example, an
// unconfigured till without the backend executable goes straight to server_config and never
// probes.
QCoro::Task<> TarevoApp::_checkSetup() {
    QPointer self(this);
    const LoadSequence::Ticket ticket = _checks.start();
    // Only the newest check decides; an older one that ends later changes nothing.
    const auto stale = [&self, this, ticket]() { return !self || !_checks.isCurrent(ticket); };

    // The local settings and files answer at once, before anything is drawn.
    const bool configured = co_await ApiConfig::isServerConfigured();
    if (stale()) co_return;
    const bool serverMachine = co_await _isServerInstallation();
    if (stale()) co_return;
    // Stored before any screen is built, because the offline screen's texts and buttons and the
    // auto retry depend on it.
    _isServerMachine = serverMachine;

    if (!configured) {
        if (!_isServerMachine) {
            _setState(serverConfig);
            co_return;
        }
        // A server machine with no saved address is pointed at the local server. setServerUrl also
        // saves the address, so the next start counts it as configured.
        co_await _context.api().config().setServerUrl(_options.localServerUrl);
        if (stale()) co_return;
    }

    // The request leaves before the spinner's screen is built: that screen, the first to take the style
    // sheet, is made while the server answers.
    QCoro::Task<std::optional<int>> probe =
        probeHealth(_context.api().config().serverUrl(), _options.probeTimeout);
    // The spinner state is set while the probe is in flight, so setupStateChanged fires here too.
    // The start-up code's listener ignores it because setupState() is empty then.
    _setState(std::nullopt);
    const std::optional<int> status = co_await std::move(probe);
    if (stale()) co_return;
    // Only status 200 counts as up. No answer (an empty optional) or any other status falls
    // through to the offline path.
    if (status == 200) {
        _setState(ready);
        co_return;
    }
    // Only the server machine tries the services and retries by itself; a client shows the offline
    // screen and waits for a button.
    if (_isServerMachine) {
        // The spinner stays on while the services start.
        co_await _tryStartBackendService();
        if (stale()) co_return;
        // Armed before the offline state is set. The offline screen's Tentar Agora button stops it
        // before checking again.
        _startAutoRetry();
    }
    _setState(serverOffline);
}

// A server machine is one whose program folder sits beside a backend folder holding the backend
// executable. For example, programDir C:/Tarevo/client is tested for
// C:/Tarevo/backend/tarevo_backend.exe. Any exception counts as a client.
QCoro::Task<bool> TarevoApp::_isServerInstallation() {
    try {
        co_return QFileInfo::exists(
            QDir(_options.programDir).filePath(QStringLiteral("../backend/tarevo_backend.exe")));
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<> TarevoApp::_tryStartBackendService() {
    // Copied first: this object may be gone while the commands run.
    const QString root = QFileInfo(_options.programDir).path();
    const std::chrono::milliseconds pause = _options.servicePause;
    try {
        // Without tools/nssm.exe under that root, no service is started and the offline state
        // follows as it does after any failure.
        if (!QFileInfo::exists(QDir(root).filePath(QStringLiteral("tools/nssm.exe")))) co_return;
        co_await runNet(QStringLiteral("TarevoMariaDB"));
        // The pause is a minimum, which a coarse timer (as QCoro::sleepFor's) may cut by 5 %.
        QTimer wait;
        wait.setTimerType(Qt::PreciseTimer);
        wait.setSingleShot(true);
        wait.start(pause);
        co_await wait;
        co_await runNet(QStringLiteral("TarevoBackend"));
    } catch (...) {
        // Starting the services never fails outward; the offline screen follows.
    }
}

// Replaces any running retry: the old timer is stopped and dropped first, so at most one timer
// ticks. Each tick carries a guarded pointer to its own timer, which _retryTick compares with
// _retryTimer after its probe.
void TarevoApp::_startAutoRetry() {
    _stopAutoRetry();
    _retryTimer = new QTimer(this);
    _retryTimer->setInterval(_options.retryInterval);
    QPointer<QTimer> timer(_retryTimer);
    connect(_retryTimer, &QTimer::timeout, this, [this, timer]() { _retryTick(timer); });
    _retryTimer->start();
}

// Stopping and clearing the pointer take effect at once, while deletion waits for the event loop.
// isRetrying() turns false, and any tick whose probe is still running finds its timer no longer
// current.
void TarevoApp::_stopAutoRetry() {
    if (!_retryTimer) return;
    _retryTimer->stop();
    _retryTimer->deleteLater();
    _retryTimer = nullptr;
}

QCoro::Task<> TarevoApp::_retryTick(QPointer<QTimer> timer) {
    QPointer self(this);
    const std::optional<int> status =
        co_await probeHealth(_context.api().config().serverUrl(), _options.retryProbeTimeout);
    // A retry stopped (or replaced) while this probe ran no longer moves anything on.
    if (!self || !timer || timer != _retryTimer) co_return;
    // Any answer but 200 leaves the timer running for the next tick. A 200 stops it and reruns the
    // whole check, which passes through the spinner on its way to ready.
    if (status != 200) co_return;
    _stopAutoRetry();
    _checkSetup();
}

// A function supplied in the options takes the place of this machine's addresses. Any exception
// gives an empty list, which keeps the address card hidden.
QCoro::Task<QStringList> TarevoApp::_getLocalIps() {
    try {
        co_return _options.localIps ? _options.localIps() : localIpv4Addresses();
    } catch (...) {
        co_return QStringList();
    }
}

// Maps the state to a screen: none gives the spinner, server_config the address screen,
// server_offline the offline screen, and anything else, ready included, the session view.
QWidget *TarevoApp::_buildHome() {
    if (!_setupState) return _buildSpinnerScreen();
    if (*_setupState == serverConfig) {
        ServerConfigScreen::Options options;
        options.probeTimeout = _options.serverConfigProbeTimeout;
        options.localIps = _options.localIps;
        // The screen's callback reruns the whole check from the start, with a new ticket, so any
        // older check still waiting changes nothing.
        return new ServerConfigScreen(
            _context.api().config(), [this]() { _checkSetup(); }, std::move(options), this);
    }
    if (*_setupState == serverOffline) return _buildServerOfflineScreen();
    return new ReadyView(_context, this);
}

QWidget *TarevoApp::_buildSpinnerScreen() {
    return spinnerScreen(this);
}

// There are two variants by machine kind. The server machine shows a waiting card with a spinner
// and a Tentar Agora button that stops the auto retry before checking. A client shows the address
// it failed to reach and a Tentar Novamente button that only checks again. Both get the button
// that opens the address screen and the card of local addresses.
QWidget *TarevoApp::_buildServerOfflineScreen() {
    auto *screen = new QWidget(this);
    screen->setObjectName(QStringLiteral("serverOfflineScreen"));
    QVBoxLayout *column =
        makeCenteredColumn(screen, 450,
                           _isServerMachine ? QStringLiteral("Aguardando Servidor Iniciar...")
                                            : QStringLiteral("Servidor Indisponivel"));
    column->addWidget(new BrandRow(screen));

    QVBoxLayout *card = nullptr;
    column->addWidget(makeCard(screen, &card));
    // makeCard hands back the card's inner layout through its out parameter; the widget owning
    // that layout is the parent of every child added below.
    QWidget *cardWidget = card->parentWidget();
    card->setSpacing(14);

    QPushButton *retry = nullptr;
    if (_isServerMachine) {
        card->addWidget(
            new IconLabel(
                QStringLiteral("hourglass_empty"), 56, [] { return AppTheme::accent(); }, cardWidget),
            0, Qt::AlignHCenter);
        auto *title = makeLabel(QStringLiteral("Aguardando Servidor Iniciar..."),
                                Style::TextStyle::HeadlineSmall, cardWidget);
        title->setObjectName(QStringLiteral("offlineTitle"));
        title->setAlignment(Qt::AlignHCenter);
        card->addWidget(title);
        card->addWidget(new Spinner(24, cardWidget), 0, Qt::AlignHCenter);
        auto *text = makeLabel(QStringLiteral("O servico TarevoBackend esta sendo iniciado.\n"
                                              "Esta tela avancara automaticamente quando estiver pronto."),
                               Style::TextStyle::BodyMedium, Style::Tone::Secondary, cardWidget);
        text->setAlignment(Qt::AlignHCenter);
        card->addWidget(text);
        retry = new QPushButton(Icons::icon(QStringLiteral("refresh"), AppTheme::onPrimary(), 18),
                                QStringLiteral("Tentar Agora"), cardWidget);
        connect(retry, &QPushButton::clicked, this, [this]() {
            _stopAutoRetry();
            _checkSetup();
        });
    } else {
        card->addWidget(
            new IconLabel(
                QStringLiteral("cloud_off"), 56, [] { return AppTheme::textSecondary(); }, cardWidget),
            0, Qt::AlignHCenter);
        auto *title =
            makeLabel(QStringLiteral("Servidor Indisponivel"), Style::TextStyle::HeadlineSmall, cardWidget);
        title->setObjectName(QStringLiteral("offlineTitle"));
        title->setAlignment(Qt::AlignHCenter);
        card->addWidget(title);
        auto *intro = makeLabel(QStringLiteral("Nao foi possivel conectar ao servidor em:"),
                                Style::TextStyle::BodyMedium, Style::Tone::Secondary, cardWidget);
        intro->setAlignment(Qt::AlignHCenter);
        card->addWidget(intro);
        auto *address = new QLabel(_context.api().config().serverUrl(), cardWidget);
        address->setObjectName(QStringLiteral("serverAddress"));
        address->setAlignment(Qt::AlignCenter);
        address->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Style::set(address, Style::Surface::Code);
        card->addWidget(address, 0, Qt::AlignHCenter);
        auto *hint = makeLabel(
            QStringLiteral("Verifique se o servidor esta ligado e o servico TarevoBackend esta rodando."),
            Style::TextStyle::BodySmall, cardWidget);
        hint->setAlignment(Qt::AlignHCenter);
        card->addWidget(hint);
        retry = new QPushButton(Icons::icon(QStringLiteral("refresh"), AppTheme::onPrimary(), 18),
                                QStringLiteral("Tentar Novamente"), cardWidget);
        connect(retry, &QPushButton::clicked, this, [this]() { _checkSetup(); });
    }
    retry->setObjectName(QStringLiteral("retryButton"));
    card->addWidget(retry);

    auto *change = new QPushButton(QStringLiteral("Alterar configuracao do servidor"), cardWidget);
    change->setObjectName(QStringLiteral("changeServerButton"));
    Style::set(change, Style::Variant::Text);
    // Stops the retry first, because a later successful tick would rerun the check and pull the
    // screen away from the address form.
    connect(change, &QPushButton::clicked, this, [this]() {
        _stopAutoRetry();
        _setState(serverConfig);
    });
    card->addWidget(change, 0, Qt::AlignHCenter);

    // Filled once this machine's addresses are known; hidden when there are none.
    QVBoxLayout *ipLayout = nullptr;
    QFrame *ipCard = makeCard(screen, &ipLayout);
    ipCard->setObjectName(QStringLiteral("localIpCard"));
    ipCard->hide();
    column->addWidget(ipCard);
    // Started without waiting. The card goes over as a guarded pointer, so if this screen is
    // replaced before the addresses arrive, the fill step stops there.
    _fillLocalIpCard(ipCard);
    return screen;
}

QCoro::Task<> TarevoApp::_fillLocalIpCard(QPointer<QWidget> card) {
    const QStringList ips = co_await _getLocalIps();
    if (!card || ips.isEmpty()) co_return;
    // The cast relies on makeCard having given the card the vertical layout that
    // _buildServerOfflineScreen received through its out parameter.
    auto *layout = static_cast<QVBoxLayout *>(card->layout());
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new IconLabel(
        QStringLiteral("lan"), 20, [] { return AppTheme::accent(); }, card));
    heading->addWidget(
        makeLabel(QStringLiteral("IP desta maquina na rede"), Style::TextStyle::TitleSmall, card), 1);
    layout->addLayout(heading);
    layout->addWidget(makeLabel(QStringLiteral("Para configurar terminais remotos, use este IP:"),
                                Style::TextStyle::BodySmall, card));
    for (const QString &ip : ips) {
        // Always the server's standard port, whatever address this client uses.
        auto *line =
            makeLabel(ip + QStringLiteral(":8080"), Style::TextStyle::TitleMedium, Style::Tone::Accent, card);
        line->setObjectName(QStringLiteral("localIp"));
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(line);
    }
    card->show();
}
