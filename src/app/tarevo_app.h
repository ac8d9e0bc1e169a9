#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

#include "helpers/load_sequence.h"

class AppContext;
class QTimer;
class QVBoxLayout;

// The root of the window. It finds the server (starting its services on the server's machine), and shows
// a spinner, the server-address screen, the server-offline screen or, once the server answers, the
// sign-in screen or the signed-in frame.
class TarevoApp : public QWidget {
    Q_OBJECT
public:
    // The server's machine and the waits; tests lay out their own program folder and shorten the waits.
    struct Options {
        QString programDir; // empty: the folder of the running executable
        QString localServerUrl = QStringLiteral("http://127.0.0.1:8080");
        std::chrono::milliseconds probeTimeout{5000};
        std::chrono::milliseconds retryInterval{5000};
        std::chrono::milliseconds retryProbeTimeout{3000};
        std::chrono::milliseconds servicePause{2000};
        std::function<QStringList()> localIps; // empty: this machine's addresses
        // Handed to the server-address screen.
        std::chrono::milliseconds serverConfigProbeTimeout{5000};
    };

    static inline const QString serverConfig = QStringLiteral("server_config");
    static inline const QString serverOffline = QStringLiteral("server_offline");
    static inline const QString ready = QStringLiteral("ready");

    explicit TarevoApp(AppContext &context, QWidget *parent = nullptr);
    TarevoApp(AppContext &context, Options options, QWidget *parent = nullptr);
    ~TarevoApp() override;

    // None while the spinner shows, else "server_config", "server_offline" or "ready".
    const std::optional<QString> &setupState() const { return _setupState; }
    bool isServerMachine() const { return _isServerMachine; }
    bool isRetrying() const { return _retryTimer != nullptr; }
    // The screen that fills the window for the current state.
    QWidget *home() const { return _home; }

    QCoro::Task<> _checkSetup();
    QCoro::Task<bool> _isServerInstallation();
    QCoro::Task<> _tryStartBackendService();
    void _startAutoRetry();
    QCoro::Task<QStringList> _getLocalIps();

signals:
    void setupStateChanged();

private:
    void _setState(std::optional<QString> state);
    void _stopAutoRetry();
    QWidget *_buildHome();
    QWidget *_buildSpinnerScreen();
    QWidget *_buildServerOfflineScreen();
    QCoro::Task<> _fillLocalIpCard(QPointer<QWidget> card);
    QCoro::Task<> _retryTick(QPointer<QTimer> timer);

    AppContext &_context;
    Options _options;
    std::optional<QString> _setupState;
    bool _isServerMachine = false;
    QTimer *_retryTimer = nullptr;
    LoadSequence _checks;
    QVBoxLayout *_layout;
    QWidget *_home = nullptr;
};
