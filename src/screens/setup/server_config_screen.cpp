#include "screens/setup/server_config_screen.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/api_config.h"
#include "helpers/local_ips.h"
#include "services/health_probe.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/brand_row.h"
#include "widgets/centered_column.h"
#include "widgets/field_actions.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/spinner.h"

namespace {

const QString kBlankFields = QStringLiteral("Informe o IP e a porta do servidor.");
const QString kTestUnreachable =
    QStringLiteral("Nao foi possivel conectar ao servidor.\nVerifique o IP e se o servidor esta rodando.");
const QString kSaveUnreachable = QStringLiteral("Nao foi possivel conectar. Verifique e tente novamente.");
const QString kConnected = QStringLiteral("Conexao com o servidor estabelecida!");
const QString kSaveText = QStringLiteral("Conectar e Salvar");

// Appends a caption above a line edit and returns the field. The label text also serves as the
// field's accessible name and names its leading icon.
QLineEdit *makeField(const QString &label, const QString &hint, const QString &icon, const QString &text,
                     QWidget *parent, QVBoxLayout *layout) {
    auto *caption = new QLabel(label, parent);
    Style::set(caption, Style::TextStyle::LabelMedium);
    auto *field = new QLineEdit(text, parent);
    field->setPlaceholderText(hint);
    field->setAccessibleName(label);
    FieldActions::add(field, Icons::icon(icon, AppTheme::textSecondary(), 20), QLineEdit::LeadingPosition,
                      label);
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    return field;
}

} // namespace

// Uses default Options: a 5000 ms probe timeout and no localIps function, so the machine's own
// addresses are read.
ServerConfigScreen::ServerConfigScreen(ApiConfig &config, std::function<void()> onConfigured, QWidget *parent)
    : ServerConfigScreen(config, std::move(onConfigured), Options{}, parent) {}

ServerConfigScreen::ServerConfigScreen(ApiConfig &config, std::function<void()> onConfigured, Options options,
                                       QWidget *parent)
    : QWidget(parent)
    , _config(config)
    , _onConfigured(std::move(onConfigured))
    , _options(std::move(options)) {
    // _build must run first, because _rebuildIpCard appends to _column, which _build creates.
    _build();
    _loadLocalIps();
}

void ServerConfigScreen::_build() {
    _column = makeCenteredColumn(this, 450, QStringLiteral("Configuracao do Servidor"));
    _column->addWidget(new BrandRow(this));
    auto *subtitle = makeLabel(QStringLiteral("Configuracao do Servidor"), Style::TextStyle::TitleMedium,
                               Style::Tone::Secondary, this);
    subtitle->setAlignment(Qt::AlignHCenter);
    _column->addWidget(subtitle);

    QVBoxLayout *card = nullptr;
    _column->addWidget(makeCard(this, &card));
    // makeCard fills card through the out pointer. Its parent widget is the card frame, which then
    // parents the card's labels and fields.
    QWidget *cardWidget = card->parentWidget();
    card->addWidget(
        makeLabel(QStringLiteral("Conexao com o Servidor"), Style::TextStyle::TitleLarge, cardWidget));
    card->addWidget(makeLabel(QStringLiteral("Informe o IP do computador onde o servidor esta instalado."),
                              Style::TextStyle::BodySmall, cardWidget));
    card->addSpacing(4);

    _ipController = makeField(QStringLiteral("IP do Servidor"), QStringLiteral("192.168.1.100"),
                              QStringLiteral("dns"), QStringLiteral("192.168."), cardWidget, card);
    _portController =
        makeField(QStringLiteral("Porta"), QStringLiteral("8080"), QStringLiteral("settings_ethernet"),
                  QStringLiteral("8080"), cardWidget, card);
    _portController->setInputMethodHints(Qt::ImhDigitsOnly);

    _errorLabel = makeLabel(QString(), Style::TextStyle::BodyMedium, Style::Tone::Danger, cardWidget);
    _errorLabel->setObjectName(QStringLiteral("errorMessage"));
    _successLabel = makeLabel(QString(), Style::TextStyle::BodyMedium, Style::Tone::Success, cardWidget);
    _successLabel->setObjectName(QStringLiteral("successMessage"));
    card->addWidget(_errorLabel);
    card->addWidget(_successLabel);

    _testButton = new QPushButton(Icons::icon(QStringLiteral("network_check"), AppTheme::textPrimary(), 18),
                                  QStringLiteral("Testar Conexao"), cardWidget);
    Style::set(_testButton, Style::Variant::Outlined);
    card->addWidget(_testButton);

    _saveButton = new QPushButton(kSaveText, cardWidget);
    _saveButton->setAccessibleName(kSaveText);
    _saveButton->setFixedHeight(48);
    // The spinner sits in a layout inside the save button, centred over it. During a probe,
    // _refresh empties the button's text so only the spinner shows.
    auto *saveLayout = new QHBoxLayout(_saveButton);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    _saveSpinner = new Spinner(20, _saveButton);
    _saveSpinner->setColor(AppTheme::onPrimary());
    _saveSpinner->setLineWidth(2);
    saveLayout->addWidget(_saveSpinner, 0, Qt::AlignCenter);
    card->addWidget(_saveButton);

    _localButton = new QPushButton(QStringLiteral("Este computador e o servidor (usar local)"), cardWidget);
    Style::set(_localButton, Style::Variant::Text);
    card->addWidget(_localButton, 0, Qt::AlignHCenter);

    connect(_testButton, &QPushButton::clicked, this, [this]() { _testarConexao(); });
    connect(_saveButton, &QPushButton::clicked, this, [this]() { _salvar(); });
    connect(_localButton, &QPushButton::clicked, this, [this]() { _usarLocal(); });

    // With no message set yet, the first pass hides both status lines and enables the buttons.
    _refresh();
}

void ServerConfigScreen::_refresh() {
    _errorLabel->setText(_errorMessage.value_or(QString()));
    _errorLabel->setVisible(_errorMessage.has_value());
    _successLabel->setText(_successMessage.value_or(QString()));
    _successLabel->setVisible(_successMessage.has_value());
    // All three buttons are disabled while _isTesting holds, so no test, save or local choice can
    // start while a probe or save is running.
    for (QPushButton *button : {_testButton, _saveButton, _localButton})
        button->setEnabled(!_isTesting);
    _saveButton->setText(_isTesting ? QString() : kSaveText);
    _saveSpinner->setVisible(_isTesting);
}

void ServerConfigScreen::_loadLocalIps() {
    // A localIps function from Options replaces the system lookup. Any exception leaves _localIps
    // as it was (empty at construction), and the card is rebuilt either way.
    try {
        _localIps = _options.localIps ? _options.localIps() : localIpv4Addresses();
    } catch (...) {
        // The list stays as it was.
    }
    _rebuildIpCard();
}

void ServerConfigScreen::_rebuildIpCard() {
    // The old card is hidden at once because deleteLater only removes it once control returns to
    // the event loop. Nulling _ipCard means an empty list leaves no card behind.
    if (_ipCard) {
        _ipCard->hide();
        _ipCard->deleteLater();
        _ipCard = nullptr;
    }
    if (_localIps.isEmpty()) return;
    QVBoxLayout *card = nullptr;
    _ipCard = makeCard(this, &card);
    _ipCard->setObjectName(QStringLiteral("localIpCard"));
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new IconLabel(
        QStringLiteral("info_outline"), 20, [] { return AppTheme::accent(); }, _ipCard));
    heading->addWidget(
        makeLabel(QStringLiteral("IP desta maquina na rede"), Style::TextStyle::TitleSmall, _ipCard), 1);
    card->addLayout(heading);
    card->addWidget(makeLabel(QStringLiteral("Use este IP para configurar os outros terminais (caixas):"),
                              Style::TextStyle::BodySmall, _ipCard));
    for (const QString &ip : _localIps) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new IconLabel(
            QStringLiteral("lan"), 18, [] { return AppTheme::textSecondary(); }, _ipCard));
        auto *address = makeLabel(ip, Style::TextStyle::TitleMedium, Style::Tone::Accent, _ipCard);
        address->setObjectName(QStringLiteral("localIp"));
        address->setWordWrap(false);
        address->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(address, 1);
        // The port shown is always ":8080", whatever the port field holds.
        auto *port =
            makeLabel(QStringLiteral(":8080"), Style::TextStyle::BodyMedium, Style::Tone::Muted, _ipCard);
        port->setWordWrap(false);
        row->addWidget(port);
        card->addLayout(row);
    }
    _column->addWidget(_ipCard);
}

std::optional<QString> ServerConfigScreen::_address() {
    const QString ip = _ipController->text().trimmed();
    const QString port = _portController->text().trimmed();
    // Either field blank sets the blank-fields message and refreshes; the caller then returns
    // without probing. The success line is not touched here.
    if (ip.isEmpty() || port.isEmpty()) {
        _errorMessage = kBlankFields;
        _refresh();
        return std::nullopt;
    }
    return QStringLiteral("http://%1:%2").arg(ip, port);
}

// Both messages are cleared before the probe so only the new result shows. self is checked after
// the await because the screen may be destroyed meanwhile. A 200 reports success; any other status
// is shown in the error text, e.g. 503 gives "Servidor respondeu com erro: 503". No status means
// unreachable.
QCoro::Task<> ServerConfigScreen::_testarConexao() {
    const std::optional<QString> address = _address();
    if (!address) co_return;
    _isTesting = true;
    _errorMessage.reset();
    _successMessage.reset();
    _refresh();

    QPointer self(this);
    const std::optional<int> status = co_await probeHealth(*address, _options.probeTimeout);
    if (!self) co_return;
    if (status == 200)
        _successMessage = kConnected;
    else if (status)
        _errorMessage = QStringLiteral("Servidor respondeu com erro: %1").arg(*status);
    else
        _errorMessage = kTestUnreachable;
    // Nothing is stored by a test.
    _isTesting = false;
    _refresh();
}

// Only the error line is cleared here. The busy state is set before the probe and kept until both
// awaits finish, so the buttons stay disabled throughout.
QCoro::Task<> ServerConfigScreen::_salvar() {
    const std::optional<QString> address = _address();
    if (!address) co_return;
    _isTesting = true;
    _errorMessage.reset();
    _refresh();

    QPointer self(this);
    // Any answer, whatever its status, shows that something listens there.
    const std::optional<int> status = co_await probeHealth(*address, _options.probeTimeout);
    if (!self) co_return;
    // Without any answer nothing is stored: the busy state ends and the save-specific message is
    // shown.
    if (!status) {
        _isTesting = false;
        _errorMessage = kSaveUnreachable;
        _refresh();
        co_return;
    }
    // The store also suspends, so self is checked again after it before any member is used.
    co_await _config.setServerUrl(*address);
    if (!self) co_return;
    _isTesting = false;
    _refresh();
    // The callback usually replaces this screen: nothing of it is touched afterwards.
    const auto onConfigured = _onConfigured;
    if (onConfigured) onConfigured();
}

// Stores ApiConfig::defaultServerUrl with no probe and no busy state, so the buttons stay enabled
// during the store. self guards the callback in case the screen is destroyed during the await.
QCoro::Task<> ServerConfigScreen::_usarLocal() {
    QPointer self(this);
    co_await _config.setServerUrl(QString::fromLatin1(ApiConfig::defaultServerUrl));
    if (!self) co_return;
    const auto onConfigured = _onConfigured;
    if (onConfigured) onConfigured();
}
