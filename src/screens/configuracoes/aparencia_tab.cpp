/*
 * Builds the Appearance settings tab: theme-mode cards, a colour palette, a logo preview with
 * select and remove buttons, and a watermark switch with an opacity slider. Each control calls a
 * ThemeProvider setter with the ConfiguracoesProvider and passes the returned task to _salvando.
 * _salvando awaits that task and reports a failure in a snack bar. A click never changes the view
 * directly. _refresh, connected to ThemeProvider::changed, redraws every control from the
 * provider, so the selected mode, the marked colour and the slider position always follow the
 * provider's state.
 */
#include "screens/configuracoes/aparencia_tab.h"

#include "helpers/failure_text.h"
#include "providers/configuracoes_provider.h"
#include "providers/theme_provider.h"
#include "screens/configuracoes/settings_kit.h"
#include "services/image_decode.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/file_dialogs.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/snack_bar.h"
#include "widgets/theme_kit.h"
#include "widgets/wheel_guard.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Side in pixels of the logo preview, used for the label, the square thumbnail and the rounded
// pixmap alike.
constexpr int kPrevia = 96;
// A logo larger than this is not read for the preview (it shows as a broken picture).
constexpr qint64 kMaiorLogo = 20 * 1024 * 1024;

// Converts an opacity in 0..1 into a whole percent, rounding to the nearest integer; for example,
// 0.3 gives 30.
int porcento(double opacidade) {
    return int(std::lround(opacidade * 100));
}

// Produces a 40-pixel icon, which matches the 40 that ThemeOptionCard::paintEvent uses to centre
// it.
QPixmap simbolo(const QString &nome, const QColor &cor) {
    return Icons::icon(nome, cor, 40).pixmap(40, 40);
}

} // namespace

// The card is checkable so its selected state is exposed as "checked", and its size is fixed to
// its own size hint.
ThemeOptionCard::ThemeOptionCard(const QString &label, const QString &symbol, bool selected,
                                 std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
    , _symbol(symbol)
    , _selected(selected) {
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setChecked(selected);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this, onTap = std::move(onTap)] {
        // The card is a choice, not a switch: its state follows the theme, not the click.
        setChecked(_selected);
        onTap();
    });
}

// Called by the tab's refresh; update() repaints because the look depends on _selected.
void ThemeOptionCard::setSelected(bool selected) {
    _selected = selected;
    setChecked(selected);
    update();
}

// A selected card is filled with the primary colour at 15% alpha and has a 2-pixel primary border.
// Any other card has a surfaceAlt fill and a 1-pixel border, which becomes a 2-pixel accent border
// when the card has focus.
void ThemeOptionCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primaria = AppTheme::primaryColor();
    QColor fundo = _selected ? primaria : AppTheme::surfaceAlt();
    if (_selected) fundo.setAlphaF(0.15);
    const int borda = _selected ? 2 : 1;
    QPen caneta(_selected ? primaria : AppTheme::border(), borda);
    if (hasFocus() && !_selected) caneta = QPen(AppTheme::accent(), 2);
    p.setPen(caneta);
    p.setBrush(fundo);
    // The rectangle is inset by half the pen width so the whole stroke stays inside the widget; a
    // 2-pixel border gives a 1-pixel inset on each side.
    p.drawRoundedRect(QRectF(rect()).adjusted(borda / 2.0, borda / 2.0, -borda / 2.0, -borda / 2.0), 12, 12);

    const QColor cor = _selected ? primaria : AppTheme::textMuted();
    const QPixmap icone = simbolo(_symbol, cor);
    // The icon is centred across the width at y 16, and the label sits in the 24-pixel band
    // starting at y 60.
    p.drawPixmap((width() - 40) / 2, 16, icone);
    p.setPen(_selected ? primaria : AppTheme::textPrimary());
    QFont fonte = font();
    fonte.setWeight(_selected ? QFont::DemiBold : QFont::Normal);
    p.setFont(fonte);
    p.drawText(QRect(0, 60, width(), 24), Qt::AlignCenter, text());
}

// Unlike the theme card, the swatch is not checkable; the current colour is shown through _marked,
// which the tab sets.
ColorSwatch::ColorSwatch(const QString &name, QRgb color, QWidget *parent)
    : QAbstractButton(parent)
    , _color(color) {
    setToolTip(name);
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ColorSwatch::setMarked(bool marked) {
    _marked = marked;
    // The description tells assistive tools which swatch is the current colour, and it is cleared
    // on all the others.
    setAccessibleDescription(marked ? QStringLiteral("Cor atual") : QString());
    update();
}

void ColorSwatch::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The swatch is drawn 2 pixels inside its bounds. A marked swatch adds a white inner ring and
    // a check mark, and focus adds a dashed outline along the widget edge.
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(_color));
    p.drawRoundedRect(area, 10, 10);
    if (_marked) {
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(area.adjusted(1.5, 1.5, -1.5, -1.5), 9, 9);
        p.drawPixmap(10, 10, Icons::icon(QStringLiteral("check"), Qt::white, 24).pixmap(24, 24));
    }
    if (hasFocus()) {
        p.setPen(QPen(AppTheme::textPrimary(), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
    }
}

// The list is built once, on the first call; its order is the order of the swatches in the
// palette.
const QList<AparenciaTab::Cor> &AparenciaTab::cores() {
    static const QList<Cor> lista{
        {QStringLiteral("Azul"), 0xFF1565C0},     {QStringLiteral("Verde"), 0xFF2E7D32},
        {QStringLiteral("Vermelho"), 0xFFC62828}, {QStringLiteral("Roxo"), 0xFF6A1B9A},
        {QStringLiteral("Laranja"), 0xFFE65100},  {QStringLiteral("Teal"), 0xFF00838F},
        {QStringLiteral("Indigo"), 0xFF283593},   {QStringLiteral("Rosa"), 0xFFAD1457},
    };
    return lista;
}

AparenciaTab::AparenciaTab(ThemeProvider &theme, ConfiguracoesProvider &configuracoes, QWidget *parent)
    : QWidget(parent)
    , _theme(theme)
    , _configuracoes(configuracoes) {
    setObjectName(QStringLiteral("aparenciaTab"));
    QVBoxLayout *coluna = SettingsKit::scrollingColumn(this, QStringLiteral("Aparencia"));

    // Mode.
    QVBoxLayout *modo = SettingsKit::addCard(coluna);
    SettingsKit::addHeading(modo, QStringLiteral("Modo do Tema"),
                            QStringLiteral("Alterne entre tema escuro e claro para a retaguarda"));
    auto *cartoes = new QHBoxLayout;
    cartoes->setSpacing(12);
    // Each card toggles the theme only when the mode differs from its own. A click on the already
    // selected card saves nothing.
    _escuro =
        new ThemeOptionCard(QStringLiteral("Escuro"), QStringLiteral("dark_mode"), _theme.isDark(), [this] {
            if (!_theme.isDark()) _salvando(_theme.toggleTheme(_configuracoes));
        });
    _claro =
        new ThemeOptionCard(QStringLiteral("Claro"), QStringLiteral("light_mode"), !_theme.isDark(), [this] {
            if (_theme.isDark()) _salvando(_theme.toggleTheme(_configuracoes));
        });
    cartoes->addWidget(_escuro);
    cartoes->addWidget(_claro);
    cartoes->addStretch(1);
    modo->addLayout(cartoes);

    // Primary colour.
    QVBoxLayout *cor = SettingsKit::addCard(coluna);
    SettingsKit::addHeading(cor, QStringLiteral("Cor Primaria"),
                            QStringLiteral("Escolha a cor principal dos botoes e destaques"));
    auto *paleta = new QWidget;
    auto *fluxo = new FlowLayout(paleta, 10);
    fluxo->setContentsMargins(0, 0, 0, 0);
    // Each swatch saves its own colour. Which swatch is marked is decided later, in _refresh, from
    // the provider's answer.
    for (const Cor &c : cores()) {
        auto *amostra = new ColorSwatch(c.nome, c.valor, paleta);
        fluxo->addWidget(amostra);
        _amostras << amostra;
        connect(amostra, &QAbstractButton::clicked, this, [this, valor = c.valor] {
            _salvando(_theme.setPrimaryColor(QColor::fromRgba(valor), _configuracoes));
        });
    }
    cor->addWidget(paleta);

    // Logo.
    QVBoxLayout *logo = SettingsKit::addCard(coluna);
    SettingsKit::addHeading(logo, QStringLiteral("Logo da Loja"),
                            QStringLiteral("Aparece como marca d'agua no fundo do PDV"));
    auto *linhaLogo = new QHBoxLayout;
    linhaLogo->setSpacing(16);
    _previa = new QLabel;
    _previa->setObjectName(QStringLiteral("previaLogo"));
    _previa->setFixedSize(kPrevia, kPrevia);
    _previa->setAlignment(Qt::AlignCenter);
    Style::set(_previa, Style::Surface::Sunken);
    linhaLogo->addWidget(_previa);
    auto *botoes = new QVBoxLayout;
    _selecionar = ThemeKit::actionButton(QStringLiteral("upload"), QStringLiteral("Selecionar Logo"),
                                         Style::Variant::Outlined);
    connect(_selecionar, &QPushButton::clicked, this, [this] { _selecionarLogo(); });
    botoes->addWidget(_selecionar, 0, Qt::AlignLeft);
    _remover =
        ThemeKit::actionButton(QStringLiteral("delete"), QStringLiteral("Remover"), Style::Variant::Text);
    Style::set(_remover, Style::Tone::Danger);
    _remover->setIcon(Icons::icon(QStringLiteral("delete"), AppTheme::danger(), 18));
    // Removing sends an empty path, which clears the stored logo.
    connect(_remover, &QPushButton::clicked, this,
            [this] { _salvando(_theme.setLogoPath(std::nullopt, _configuracoes)); });
    botoes->addWidget(_remover, 0, Qt::AlignLeft);
    botoes->addStretch(1);
    linhaLogo->addLayout(botoes);
    linhaLogo->addStretch(1);
    logo->addLayout(linhaLogo);

    // Watermark.
    QVBoxLayout *marca = SettingsKit::addCard(coluna);
    SettingsKit::addHeading(marca, QStringLiteral("Marca d'agua no PDV"));
    _marca = new QCheckBox(QStringLiteral("Exibir marca d'agua"));
    // The handler listens to clicked, which is emitted only on a user click. _refresh's setChecked
    // therefore does not save the value back.
    connect(_marca, &QCheckBox::clicked, this,
            [this](bool ligado) { _salvando(_theme.setShowWatermark(ligado, _configuracoes)); });
    marca->addWidget(_marca);
    _opacidadeBloco = new QWidget;
    auto *blocoColuna = new QVBoxLayout(_opacidadeBloco);
    blocoColuna->setContentsMargins(0, 0, 0, 0);
    _textoOpacidade = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, _opacidadeBloco);
    blocoColuna->addWidget(_textoOpacidade);
    _opacidade = new QSlider(Qt::Horizontal, _opacidadeBloco);
    _opacidade->setObjectName(QStringLiteral("opacidade"));
    // The slider works in whole percents between the provider's minimum and maximum opacity.
    _opacidade->setRange(porcento(ThemeProvider::minWatermarkOpacity),
                         porcento(ThemeProvider::maxWatermarkOpacity));
    _opacidade->setSingleStep(1);
    _opacidade->setPageStep(1);
    _opacidade->setAccessibleName(QStringLiteral("Opacidade"));
    blocoColuna->addWidget(_opacidade);
    marca->addWidget(_opacidadeBloco);
    // Every value the slider reports is applied and saved, each step of a drag included.
    connect(_opacidade, &QSlider::valueChanged, this, [this](int valor) {
        _opacidade->setToolTip(QStringLiteral("%1%").arg(valor));
        _salvando(_theme.setWatermarkOpacity(valor / 100.0, _configuracoes));
    });
    coluna->addStretch(1);
    WheelGuard::protegerFilhos(this);

    // The tab redraws whenever the theme changes, and the first call sets its initial state.
    connect(&_theme, &ThemeProvider::changed, this, &AparenciaTab::_refresh);
    _refresh();
}

void AparenciaTab::_refresh() {
    _escuro->setSelected(_theme.isDark());
    _claro->setSelected(!_theme.isDark());
    const QRgb atual = _theme.primaryColor().rgba();
    // A swatch is marked only when its RGBA value matches the current primary colour exactly, so a
    // colour outside the palette marks none.
    for (ColorSwatch *amostra : _amostras)
        amostra->setMarked(amostra->color() == atual);
    // The mode changes here, with the page in view: its painted icons take the new colours.
    _selecionar->setIcon(
        Icons::icon(QStringLiteral("upload"), AppTheme::onVariant(Style::Variant::Outlined), 18));
    // The remove button is shown only while a logo path is set.
    _remover->setVisible(_theme.logoPath().has_value());
    _mostrarLogo();
    _marca->setChecked(_theme.showWatermark());
    _opacidadeBloco->setVisible(_theme.showWatermark());
    const int valor = porcento(_theme.watermarkOpacity());
    _textoOpacidade->setText(QStringLiteral("Opacidade: %1%").arg(valor));
    // The new value is set with the slider's signals blocked, so valueChanged does not fire and
    // save the same opacity again. The value is not set at all when it already matches.
    if (_opacidade->value() != valor) {
        const QSignalBlocker quieto(_opacidade);
        _opacidade->setValue(valor);
    }
    _opacidade->setAccessibleDescription(QStringLiteral("%1%").arg(valor));
    update();
}

void AparenciaTab::_mostrarLogo() {
    const std::optional<QString> &caminho = _theme.logoPath();
    // The preview is rebuilt only when the path changed, or when no logo is shown, so the
    // placeholder icon picks up the current mode's colour. A broken preview stays broken until the
    // path changes.
    if (caminho == _logoMostrado && _estadoPrevia != Previa::Nenhuma) return;
    _logoMostrado = caminho;
    if (!caminho) {
        _estadoPrevia = Previa::Nenhuma;
        _previa->setPixmap(simbolo(QStringLiteral("image"), AppTheme::textMuted()));
        _previa->setAccessibleName(QStringLiteral("Sem logo"));
        return;
    }
    // The picture is recognised by its content, not by the file's name.
    std::optional<QImage> imagem;
    QFile arquivo(*caminho);
    // A file over kMaiorLogo, or one that cannot be opened, leaves imagem empty and falls through
    // to the broken-image symbol.
    if (arquivo.size() <= kMaiorLogo && arquivo.open(QIODevice::ReadOnly))
        imagem = imagens::miniaturaQuadrada(arquivo.readAll(), kPrevia);
    if (!imagem) {
        _estadoPrevia = Previa::Quebrada;
        _previa->setPixmap(simbolo(QStringLiteral("broken_image"), AppTheme::textMuted()));
        _previa->setAccessibleName(QStringLiteral("Logo indisponivel"));
        return;
    }
    _estadoPrevia = Previa::Logo;
    // The thumbnail is painted through a rounded clip path onto a transparent pixmap, so the
    // preview has rounded corners.
    QPixmap arredondada(kPrevia, kPrevia);
    arredondada.fill(Qt::transparent);
    QPainter p(&arredondada);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath cantos;
    cantos.addRoundedRect(0, 0, kPrevia, kPrevia, 10, 10);
    p.setClipPath(cantos);
    p.drawImage(0, 0, *imagem);
    p.end();
    _previa->setPixmap(arredondada);
    _previa->setAccessibleName(QStringLiteral("Logo da loja"));
}

QCoro::Task<> AparenciaTab::_selecionarLogo() {
    QPointer self(this);
    const std::optional<QString> caminho =
        co_await FileDialogs::abrir(this, QStringLiteral("Selecionar Logo"),
                                    QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    // A cancelled dialog, or a tab deleted while it was open, stops here and nothing is saved.
    if (!caminho || !self) co_return;
    // Named first: g++ 12 destroys an optional built inside a co_await expression twice.
    std::optional<QString> logo = *caminho;
    QCoro::Task<> salvar = _theme.setLogoPath(std::move(logo), _configuracoes);
    co_await _salvando(std::move(salvar));
}

// Awaits any save task. An exception derived from std::exception becomes a snack bar, but only
// while the tab still exists.
QCoro::Task<> AparenciaTab::_salvando(QCoro::Task<> save) {
    QPointer self(this);
    try {
        co_await std::move(save);
    } catch (const std::exception &e) {
        if (self) SnackBar::show(this, QStringLiteral("Erro ao salvar: ") + failureText(e));
    }
}
