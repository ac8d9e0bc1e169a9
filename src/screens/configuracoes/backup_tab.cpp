/*
 * Builds the backup tab as three cards: a header with the provider's outcome boxes, one card that
 * generates a backup and a red-framed card that restores one. Both buttons start coroutines that
 * first ask for an administrator's authorization using the provider's check. The restore then also
 * asks for a confirmation. Each then hands the provider a set of question callbacks built over
 * this tab. The provider's `changed` signal drives `_refresh`, which copies the success message,
 * the error and the loading flag into the boxes and both buttons.
 */
#include "screens/configuracoes/backup_tab.h"

#include "providers/backup_provider.h"
#include "screens/configuracoes/settings_kit.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/admin_auth_dialog.h"
#include "widgets/busy_button.h"
#include "widgets/confirm_dialog.h"
#include "widgets/file_dialogs.h"
#include "widgets/icons.h"
#include "widgets/request_dialog.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by the save and open dialogs, so both offer the same `.sql` files.
const QString kFiltro = QStringLiteral("Backup (*.sql)");

// The label's pixmap is square at `tamanho` pixels, so 28 gives a 28×28 icon tinted in `cor`.
QLabel *icone(const QString &nome, const QColor &cor, int tamanho, QWidget *parent) {
    auto *rotulo = new QLabel(parent);
    rotulo->setPixmap(Icons::icon(nome, cor, tamanho).pixmap(tamanho, tamanho));
    return rotulo;
}

// The user's answers to a transfer's questions, asked over `tab` while it is shown (over the window's top
// level once it has gone).
BackupProvider::Perguntas perguntasDe(QWidget *tab) {
    // The callbacks may be called by the provider after the tab is deleted. They capture a guarded
    // pointer, which is then null rather than dangling.
    QPointer<QWidget> sobre(tab);
    return {
        .salvarComo =
            [sobre](QString nome) {
                return FileDialogs::salvar(sobre, QStringLiteral("Salvar Backup"), kFiltro, nome);
            },
        .abrir =
            [sobre]() { return FileDialogs::abrir(sobre, QStringLiteral("Selecionar Backup"), kFiltro); },
        .substituir = [sobre](QString caminho) -> QCoro::Task<bool> {
            // Asked before overwriting an existing file. The path fills `%1`, and the warning tone
            // marks it as less grave than the restore's question.
            ConfirmDialog::Pergunta pergunta{
                QStringLiteral("Substituir Arquivo"),
                QStringLiteral("O arquivo \"%1\" ja existe. Deseja substitui-lo pelo novo backup?")
                    .arg(caminho),
                QStringLiteral("Substituir"), ConfirmDialog::Tom::Aviso};
            const std::optional<bool> sim = co_await ConfirmDialog::perguntar(sobre, std::move(pergunta));
            // Only an explicit yes overwrites. A `false` answer and an empty optional both refuse.
            co_return sim == true;
        },
    };
}

} // namespace

// Connects the buttons and the provider's signal only after every widget exists, because
// `_refresh` touches all of them.
BackupTab::BackupTab(BackupProvider &provider, QWidget *parent)
    : QWidget(parent)
    , _provider(provider) {
    setObjectName(QStringLiteral("backupTab"));
    QVBoxLayout *coluna = SettingsKit::scrollingColumn(this, QStringLiteral("Backup"));
    // `conteudo` is the scrolling column's widget. The labels built here take it as parent so they
    // live inside the scrolled area.
    auto *conteudo = coluna->parentWidget();

    QVBoxLayout *topo = SettingsKit::addCard(coluna);
    // The header card is drawn flat and without margins, so it reads as a heading rather than a
    // boxed card.
    Style::setCard(topo->parentWidget(), false);
    topo->setContentsMargins(0, 0, 0, 0);
    auto *cabecalho = new QHBoxLayout;
    cabecalho->addWidget(icone(QStringLiteral("backup"), AppTheme::primaryColor(), 28, conteudo));
    cabecalho->addWidget(
        ThemeKit::label(QStringLiteral("Backup do Sistema"), Style::TextStyle::HeadlineSmall, conteudo));
    cabecalho->addStretch(1);
    topo->addLayout(cabecalho);
    QLabel *explicacao =
        ThemeKit::label(QStringLiteral("Gere um arquivo de backup para salvar os dados do sistema ou "
                                       "restaure a partir de um backup existente."),
                        Style::TextStyle::BodyMedium, Style::Tone::Secondary, conteudo);
    explicacao->setWordWrap(true);
    topo->addWidget(explicacao);

    // `_caixaDeMensagem` assigns `_sucessoTexto` and `_erroTexto` through its reference argument,
    // so they are set by the time `_refresh` runs.
    _sucesso = _caixaDeMensagem(QStringLiteral("check_circle"), AppTheme::success(), _sucessoTexto);
    _erro = _caixaDeMensagem(QStringLiteral("error"), AppTheme::danger(), _erroTexto);
    topo->addWidget(_sucesso);
    topo->addWidget(_erro);

    QVBoxLayout *backup = SettingsKit::addCard(coluna);
    auto *tituloBackup = new QHBoxLayout;
    tituloBackup->addWidget(icone(QStringLiteral("download"), AppTheme::primaryColor(), 24, conteudo));
    tituloBackup->addWidget(
        ThemeKit::label(QStringLiteral("Gerar Backup"), Style::TextStyle::TitleMedium, conteudo));
    tituloBackup->addStretch(1);
    backup->addLayout(tituloBackup);
    QLabel *sobreBackup =
        ThemeKit::label(QStringLiteral("Gera um arquivo .sql com todos os dados do banco de dados. "
                                       "Você poderá escolher onde salvar o arquivo."),
                        Style::TextStyle::BodyMedium, Style::Tone::Secondary, conteudo);
    sobreBackup->setWordWrap(true);
    backup->addWidget(sobreBackup);
    _gerar = new BusyButton(QStringLiteral("Gerar Backup"), conteudo);
    _gerar->setIcon(Icons::icon(QStringLiteral("download"), AppTheme::onPrimary(), 18));
    _gerar->setBusyText(QStringLiteral("Gerando..."));
    _gerar->setSpinnerColor(AppTheme::onPrimary());
    _gerar->setFixedSize(200, 42);
    ThemeKit::dialogButton(_gerar);
    backup->addWidget(_gerar, 0, Qt::AlignLeft);

    QVBoxLayout *restaurar = SettingsKit::addCard(coluna);
    // Framed in red rather than drawn as a card: what it does cannot be undone.
    QWidget *cartaoRestaurar = restaurar->parentWidget();
    cartaoRestaurar->setObjectName(QStringLiteral("cartaoRestaurar"));
    Style::setCard(cartaoRestaurar, false);
    // Only the border is tinted here (fill 0.0, border 0.3). The inner warning box below is the
    // opposite, with a light fill and no border.
    ThemeKit::tintBox(cartaoRestaurar, AppTheme::danger(), 12, 0.0, 0.3);
    auto *tituloRestaurar = new QHBoxLayout;
    tituloRestaurar->addWidget(icone(QStringLiteral("restore"), AppTheme::danger(), 24, conteudo));
    tituloRestaurar->addWidget(
        ThemeKit::label(QStringLiteral("Restaurar Backup"), Style::TextStyle::TitleMedium, conteudo));
    tituloRestaurar->addStretch(1);
    restaurar->addLayout(tituloRestaurar);
    auto *aviso = new QFrame(conteudo);
    aviso->setObjectName(QStringLiteral("avisoRestauracao"));
    ThemeKit::tintBox(aviso, AppTheme::danger(), 8, 0.08, 0.0);
    auto *avisoLinha = new QHBoxLayout(aviso);
    avisoLinha->setContentsMargins(12, 10, 12, 10);
    avisoLinha->addWidget(icone(QStringLiteral("warning"), AppTheme::danger(), 20, aviso));
    QLabel *avisoTexto =
        ThemeKit::label(QStringLiteral("A restauração substituirá TODOS os dados atuais. Faça um "
                                       "backup antes de restaurar."),
                        Style::TextStyle::BodyMedium, Style::Tone::Danger, aviso);
    avisoTexto->setWordWrap(true);
    avisoLinha->addWidget(avisoTexto, 1);
    restaurar->addWidget(aviso);
    QLabel *sobreRestaurar = ThemeKit::label(
        QStringLiteral("Selecione um arquivo .sql gerado anteriormente para restaurar os dados do sistema."),
        Style::TextStyle::BodyMedium, Style::Tone::Secondary, conteudo);
    sobreRestaurar->setWordWrap(true);
    restaurar->addWidget(sobreRestaurar);
    _restaurar = new BusyButton(QStringLiteral("Restaurar Backup"), conteudo);
    Style::set(_restaurar, Style::Variant::Danger);
    _restaurar->setIcon(Icons::icon(QStringLiteral("upload_file"), AppTheme::onPrimary(), 18));
    _restaurar->setBusyText(QStringLiteral("Restaurando..."));
    _restaurar->setSpinnerColor(AppTheme::onPrimary());
    _restaurar->setFixedSize(220, 42);
    ThemeKit::dialogButton(_restaurar);
    restaurar->addWidget(_restaurar, 0, Qt::AlignLeft);
    coluna->addStretch(1);

    // The returned tasks are not kept: each coroutine runs on its own. Its guard on `this` stops
    // it if the tab goes away.
    connect(_gerar, &QPushButton::clicked, this, [this] { _gerarBackup(); });
    connect(_restaurar, &QPushButton::clicked, this, [this] { _restaurarBackup(); });
    connect(&_provider, &BackupProvider::changed, this, &BackupTab::_refresh);
    // Called once at once, so a message or a load already held by the provider shows as soon as
    // the tab is built.
    _refresh();
}

// The frame's object name follows the icon name: "error" gives `caixaErro`, and any other name
// gives `caixaSucesso`.
QFrame *BackupTab::_caixaDeMensagem(const QString &nome, const QColor &cor, QLabel *&texto) {
    auto *caixa = new QFrame(this);
    caixa->setObjectName(nome == QLatin1String("error") ? QStringLiteral("caixaErro")
                                                        : QStringLiteral("caixaSucesso"));
    ThemeKit::tintBox(caixa, cor, 8, 0.10, 0.30);
    auto *linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(12, 10, 8, 10);
    linha->addWidget(icone(nome, cor, 20, caixa));
    texto = new QLabel(caixa);
    texto->setWordWrap(true);
    texto->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ThemeKit::tint(texto, cor);
    linha->addWidget(texto, 1);
    QToolButton *fechar = DialogKit::closeButton(caixa);
    // Closing does not hide the box directly. It asks the provider to clear its messages, and
    // visibility follows whatever `_refresh` reads next.
    connect(fechar, &QToolButton::clicked, this, [this] { _provider.limparMensagens(); });
    linha->addWidget(fechar, 0, Qt::AlignTop);
    return caixa;
}

// Each box is visible exactly when its message is present, and shows empty text otherwise. Both
// buttons share one busy flag, so while either operation runs, both show busy.
void BackupTab::_refresh() {
    _sucesso->setVisible(_provider.successMessage().has_value());
    _sucessoTexto->setText(_provider.successMessage().value_or(QString()));
    _erro->setVisible(_provider.error().has_value());
    _erroTexto->setText(_provider.error().value_or(QString()));
    const bool ocupado = _provider.isLoading();
    _gerar->setBusy(ocupado);
    _restaurar->setBusy(ocupado);
}

QCoro::Task<bool> BackupTab::_pedirAutorizacaoAdmin() {
    // Named first: g++ 12 destroys a temporary of a co_await expression twice.
    AdminAuthDialog::Verificacao verificar = _provider.verificacaoAdmin();
    AdminAuthDialog::Opcoes opcoes = AdminAuthDialog::paraBackup();
    // Returns the dialog's verdict, checked against the provider's verification.
    co_return co_await AdminAuthDialog::autorizar(std::move(verificar), this, std::move(opcoes));
}

QCoro::Task<> BackupTab::_gerarBackup() {
    // Guarded because the authorization dialog can outlive the tab. The provider is bound to a
    // local reference so the final call does not go through `this`.
    QPointer self(this);
    BackupProvider &provider = _provider;
    const bool autorizado = co_await _pedirAutorizacaoAdmin();
    // Stops on a refusal or when the tab was deleted while the dialog was open.
    if (!autorizado || !self) co_return;
    // Named first: g++ 12 destroys an aggregate inside a co_await expression twice.
    BackupProvider::Perguntas perguntas = perguntasDe(this);
    // From here on, the provider drives the file dialogs through the callbacks. The outcome
    // reaches the screen only through `changed`.
    co_await provider.fazerBackup(std::move(perguntas));
}

QCoro::Task<> BackupTab::_restaurarBackup() {
    QPointer self(this);
    BackupProvider &provider = _provider;
    const bool autorizado = co_await _pedirAutorizacaoAdmin();
    // A refused authorization ends the restore before the confirmation is asked.
    if (!autorizado || !self) co_return;
    // Danger tone with a "Cancelar" button and the warning icon, because the restore replaces
    // every record.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Restaurar Backup"),
        QStringLiteral(
            "ATENÇÃO: Restaurar um backup substituirá TODOS os dados atuais do sistema. Essa ação não "
            "pode ser desfeita.\n\nTem certeza que deseja continuar?"),
        QStringLiteral("Sim, Restaurar"),
        ConfirmDialog::Tom::Perigo,
        QStringLiteral("Cancelar"),
        QStringLiteral("warning")};
    const std::optional<bool> sim = co_await ConfirmDialog::perguntar(this, std::move(pergunta));
    // Only an explicit yes continues. The tab is checked again because the confirmation also
    // awaited.
    if (sim != true || !self) co_return;
    BackupProvider::Perguntas perguntas = perguntasDe(this);
    co_await provider.restaurarBackup(std::move(perguntas));
}
