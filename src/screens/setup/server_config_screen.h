#pragma once

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class ApiConfig;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Spinner;

// The full-window screen on which a terminal is told where its server runs. Saving stores the address in
// `config` (the client's) and runs `onConfigured`; the screen itself never closes.
class ServerConfigScreen : public QWidget {
    Q_OBJECT
public:
    // Test seams; the program keeps the defaults.
    struct Options {
        std::chrono::milliseconds probeTimeout{5000};
        std::function<QStringList()> localIps; // empty: this machine's addresses
    };

    ServerConfigScreen(ApiConfig &config, std::function<void()> onConfigured, QWidget *parent = nullptr);
    ServerConfigScreen(ApiConfig &config, std::function<void()> onConfigured, Options options,
                       QWidget *parent = nullptr);

    bool isTesting() const { return _isTesting; }
    const std::optional<QString> &errorMessage() const { return _errorMessage; }
    const std::optional<QString> &successMessage() const { return _successMessage; }
    const QStringList &localIps() const { return _localIps; }
    QLineEdit *ipField() const { return _ipController; }
    QLineEdit *portField() const { return _portController; }

    void _loadLocalIps();
    QCoro::Task<> _testarConexao();
    QCoro::Task<> _salvar();
    QCoro::Task<> _usarLocal();

private:
    void _build();
    void _refresh();
    void _rebuildIpCard();
    // "http://" + IP + ":" + port, both trimmed; none when either is blank (the failure line is then set).
    std::optional<QString> _address();

    ApiConfig &_config;
    std::function<void()> _onConfigured;
    Options _options;

    QLineEdit *_ipController = nullptr;
    QLineEdit *_portController = nullptr;
    bool _isTesting = false;
    std::optional<QString> _errorMessage;
    std::optional<QString> _successMessage;
    QStringList _localIps;

    QLabel *_errorLabel = nullptr;
    QLabel *_successLabel = nullptr;
    QPushButton *_testButton = nullptr;
    QPushButton *_saveButton = nullptr;
    QPushButton *_localButton = nullptr;
    Spinner *_saveSpinner = nullptr;
    QVBoxLayout *_column = nullptr;
    QWidget *_ipCard = nullptr;
};
