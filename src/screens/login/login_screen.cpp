/*
 * Builds the sign-in page: a fixed-width column centred in a scroll area, holding the brand, an
 * optional first-access hint, a card with the user and password fields and the Entrar button.
 * AuthProvider drives the display, since its changed signal calls _refresh, which shows the
 * provider's error and the local busy state. At construction a first-use query goes to
 * AuthService; when it answers true, the hint is built into a slot of the column that was
 * remembered earlier. _handleLogin starts the provider's login, redraws, waits and redraws again.
 * Theme changes repaint the few icons drawn in their own colours.
 */
#include "screens/login/login_screen.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "context/app_context.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "services/auth_service.h"
#include "theme/app_theme.h"
#include "widgets/brand_row.h"
#include "widgets/busy_button.h"
#include "widgets/field_actions.h"
#include "widgets/icons.h"
#include "widgets/theme_kit.h"

namespace {

// Adds one captioned panel to row and returns its value label.
QLabel *credentialPanel(const QString &caption, const QString &value, QWidget *parent, QHBoxLayout *row) {
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("credentialPanel"));
    Style::set(panel, Style::Surface::Field);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    auto *captionLabel = ThemeKit::label(caption, Style::TextStyle::BodySmall, panel);
    captionLabel->setObjectName(QStringLiteral("credentialCaption"));
    auto *valueLabel = ThemeKit::label(value, Style::TextStyle::TitleSmall, panel);
    valueLabel->setObjectName(QStringLiteral("credentialValue"));
    // Selectable so the shown credential can be copied with the mouse.
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(captionLabel);
    layout->addWidget(valueLabel);
    // Stretch 1 on each panel makes the two panels share the row's width evenly.
    row->addWidget(panel, 1);
    return valueLabel;
}

} // namespace

LoginScreen::LoginScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _context(context) {
    setObjectName(QStringLiteral("loginScreen"));
    // A plain QWidget paints a style-sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    Style::set(this, Style::Surface::Page);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // As the card it holds is titled.
    scroll->setAccessibleName(QStringLiteral("Login"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable lets the page fill the viewport, so the stretches can centre the column. Only a
    // window shorter than the content scrolls.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);

    // The screen paints the page once; the scroll area and the page show it through (every full-window fill
    // costs the first frame a copy of the whole window).
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("loginPage"));
    scroll->setWidget(page);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(24, 24, 24, 24);
    // This stretch and the one after the column centre it vertically on the page.
    pageLayout->addStretch(1);

    auto *column = new QWidget(page);
    column->setFixedWidth(400);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    pageLayout->addWidget(column, 0, Qt::AlignHCenter);
    pageLayout->addStretch(1);

    // Brand and subtitle.
    columnLayout->addWidget(new BrandRow(column));
    columnLayout->addSpacing(8);
    auto *subtitle = ThemeKit::label(QStringLiteral("Sistema de Ponto de Venda"),
                                     Style::TextStyle::BodyMedium, Style::Tone::Secondary, column);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setAlignment(Qt::AlignCenter);
    columnLayout->addWidget(subtitle);
    columnLayout->addSpacing(28);

    // First-access hint: built here once the server says it is in first use.
    _column = columnLayout;
    // The hint's insertion index is the layout's item count at this point. BrandRow, the 8-pixel
    // spacing, the subtitle and the 28-pixel spacing make 4 items, so the box later goes in at
    // index 4, before the 16-pixel spacing added next.
    _primeiroAcessoAt = columnLayout->count();
    columnLayout->addSpacing(16);

    // The card.
    auto *card = new QFrame(column);
    card->setObjectName(QStringLiteral("loginCard"));
    Style::setCard(card);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(28, 28, 28, 28);
    cardLayout->setSpacing(6);
    auto *cardTitle = ThemeKit::label(QStringLiteral("Login"), Style::TextStyle::HeadlineMedium, card);
    cardTitle->setObjectName(QStringLiteral("cardTitle"));
    cardLayout->addWidget(cardTitle);
    cardLayout->addSpacing(14);

    auto *usuarioLabel =
        ThemeKit::label(QStringLiteral("Usuario"), Style::TextStyle::Caption, Style::Tone::Secondary, card);
    usuarioLabel->setObjectName(QStringLiteral("fieldLabel"));
    _usuario = new QLineEdit(card);
    _usuario->setAccessibleName(QStringLiteral("Usuario"));
    Style::set(_usuario, Style::Variant::Tall);
    // The icon starts empty; _applyTheme, called at the end of the constructor, sets it in the
    // theme's colour.
    _usuarioIcon =
        FieldActions::add(_usuario, QIcon(), QLineEdit::LeadingPosition, QStringLiteral("Usuario"));
    usuarioLabel->setBuddy(_usuario);
    cardLayout->addWidget(usuarioLabel);
    cardLayout->addWidget(_usuario);
    cardLayout->addSpacing(10);

    auto *senhaLabel =
        ThemeKit::label(QStringLiteral("Senha"), Style::TextStyle::Caption, Style::Tone::Secondary, card);
    senhaLabel->setObjectName(QStringLiteral("fieldLabel"));
    _senha = new QLineEdit(card);
    _senha->setAccessibleName(QStringLiteral("Senha"));
    Style::set(_senha, Style::Variant::Tall);
    _senha->setEchoMode(QLineEdit::Password);
    _senhaIcon = FieldActions::add(_senha, QIcon(), QLineEdit::LeadingPosition, QStringLiteral("Senha"));
    senhaLabel->setBuddy(_senha);
    cardLayout->addWidget(senhaLabel);
    cardLayout->addWidget(_senha);

    _error = ThemeKit::label(QString(), Style::TextStyle::Caption, Style::Tone::Danger, card);
    _error->setObjectName(QStringLiteral("loginError"));
    _error->setWordWrap(true);
    _error->hide();
    cardLayout->addSpacing(6);
    cardLayout->addWidget(_error);
    cardLayout->addSpacing(14);

    _entrar = new BusyButton(QStringLiteral("Entrar"), card);
    _entrar->setBusyText(QString()); // the spinner alone while signing in
    _entrar->setObjectName(QStringLiteral("entrar"));
    Style::set(_entrar, Style::Variant::Prominent);
    _entrar->setMinimumHeight(46);
    _entrar->setCursor(Qt::PointingHandCursor);
    cardLayout->addWidget(_entrar);
    columnLayout->addWidget(card);
    columnLayout->addSpacing(18);

    auto *version =
        ThemeKit::label(QStringLiteral("v1.1.1"), Style::TextStyle::BodySmall, Style::Tone::Muted, column);
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignCenter);
    columnLayout->addWidget(version);

    // Tab moves from the user field to the password field and then to the button.
    setTabOrder(_usuario, _senha);
    setTabOrder(_senha, _entrar);

    // The button and Enter in either field all lead to _handleLogin, which ignores calls while a
    // sign-in is running.
    connect(_entrar, &QPushButton::clicked, this, [this]() { _handleLogin(); });
    connect(_usuario, &QLineEdit::returnPressed, this, [this]() { _handleLogin(); });
    connect(_senha, &QLineEdit::returnPressed, this, [this]() { _handleLogin(); });
    // The screen shows while the saved session may still be restored: once the user types, they sign in.
    for (QLineEdit *field : {_usuario, _senha})
        connect(field, &QLineEdit::textEdited, &_context.auth(), &AuthProvider::abandonRestore);
    connect(&_context.auth(), &AuthProvider::changed, this, &LoginScreen::_refresh);
    connect(&_context.theme(), &ThemeProvider::changed, this, &LoginScreen::_applyTheme);

    // _applyTheme and _refresh need the fields, the error label and the button, so they run only
    // after all of them exist. The first-access query runs last, and its answer arrives later.
    _applyTheme();
    _refresh();
    _checkPrimeiroAcesso();
}

void LoginScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Focus goes to the user field only on the first show; later shows leave focus where it is.
    if (!_focused) {
        _focused = true;
        _usuario->setFocus(Qt::OtherFocusReason);
    }
}

// The hint's parent is the column widget that owns the layout, and the box goes in at the index
// saved in the constructor. _applyTheme runs again because it skips the info icon while that icon
// does not exist yet.
void LoginScreen::_buildPrimeiroAcessoBox() {
    QWidget *column = _column->parentWidget();
    _primeiroAcessoBox = new QFrame(column);
    _primeiroAcessoBox->setObjectName(QStringLiteral("primeiroAcessoBox"));
    Style::set(_primeiroAcessoBox, Style::Surface::Info);
    auto *hintLayout = new QVBoxLayout(_primeiroAcessoBox);
    hintLayout->setContentsMargins(16, 14, 16, 14);
    hintLayout->setSpacing(8);
    auto *hintHeader = new QHBoxLayout();
    hintHeader->setSpacing(8);
    _primeiroAcessoIcon = new QLabel(_primeiroAcessoBox);
    auto *hintTitle = ThemeKit::label(QStringLiteral("Primeiro Acesso"), Style::TextStyle::TitleSmall,
                                      Style::Tone::Accent, _primeiroAcessoBox);
    hintTitle->setObjectName(QStringLiteral("primeiroAcessoTitle"));
    hintHeader->addWidget(_primeiroAcessoIcon);
    hintHeader->addWidget(hintTitle, 1);
    hintLayout->addLayout(hintHeader);
    auto *hintText = ThemeKit::label(
        QStringLiteral(
            "Use as credenciais padrao para o primeiro login. Recomendamos alterar a senha apos entrar."),
        Style::TextStyle::Caption, _primeiroAcessoBox);
    hintText->setObjectName(QStringLiteral("primeiroAcessoText"));
    hintText->setWordWrap(true);
    hintLayout->addWidget(hintText);
    auto *panels = new QHBoxLayout();
    panels->setSpacing(10);
    credentialPanel(QStringLiteral("Usuario:"), QStringLiteral("admin"), _primeiroAcessoBox, panels);
    // The default password is the text of the build-time macro, shown as given.
    credentialPanel(QStringLiteral("Senha:"), QStringLiteral(TAREVO_DEFAULT_ADMIN_PASSWORD),
                    _primeiroAcessoBox, panels);
    hintLayout->addLayout(panels);
    _column->insertWidget(_primeiroAcessoAt, _primeiroAcessoBox);
    _applyTheme();
}

// The button's busy state follows the screen's own flag, while the error comes from the provider,
// and no error hides the label.
void LoginScreen::_refresh() {
    const std::optional<QString> error = _context.auth().error();
    _error->setText(error.value_or(QString()));
    _error->setVisible(error.has_value());
    _entrar->setBusy(_busy);
    // The hint is built once, the first time first use is known; later refreshes only show or hide
    // it.
    if (_primeiroAcesso && !_primeiroAcessoBox) _buildPrimeiroAcessoBox();
    if (_primeiroAcessoBox) _primeiroAcessoBox->setVisible(_primeiroAcesso);
}

void LoginScreen::_applyTheme() {
    // The rest follows the application's style sheet; these icons are painted in their colours.
    if (_primeiroAcessoIcon)
        _primeiroAcessoIcon->setPixmap(Icons::pixmap(QStringLiteral("info"), AppTheme::accent(), 20));
    _usuarioIcon->setIcon(Icons::icon(QStringLiteral("person"), AppTheme::textSecondary(), 20));
    _senhaIcon->setIcon(Icons::icon(QStringLiteral("lock"), AppTheme::textSecondary(), 20));
}

QCoro::Task<> LoginScreen::_checkPrimeiroAcesso() {
    QPointer self(this);
    // The screen can be destroyed while the query waits, so the QPointer is checked before any
    // member is touched.
    const bool primeiro = co_await _context.authService().verificarPrimeiroAcesso();
    if (!self) co_return;
    _primeiroAcesso = primeiro;
    _primeiroAcessoChecked = true;
    _refresh();
}

QCoro::Task<> LoginScreen::_handleLogin() {
    // Enter while a sign-in runs does nothing, like the disabled button.
    if (_busy) co_return;
    // Both fields are trimmed, so spaces around the password are not sent. When either field is
    // empty after trimming, the call returns without a message.
    const QString login = _usuario->text().trimmed();
    const QString senha = _senha->text().trimmed();
    if (login.isEmpty() || senha.isEmpty()) co_return;

    QPointer self(this);
    _busy = true;
    // The provider clears the last failure as the attempt starts; the redraw shows that and the busy button.
    auto attempt = _context.auth().login(login, senha);
    _refresh();
    // The button stays busy until the provider's attempt finishes; the second refresh then shows
    // any new error and restores the button.
    co_await attempt;
    if (!self) co_return;
    _busy = false;
    _refresh();
}
