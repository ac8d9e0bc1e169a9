/*
 * Reads a weight from a scale, or from a simulator fed by a text field, and keeps it in _peso once
 * the cashier confirms a positive reading. The connection starts on the first show, not in the
 * constructor. Readings arrive through a ScaleReadingStream subscription; each is stored in _last
 * and drawn by _refresh, which picks the spinner, error or weight page and enables "Usar Peso".
 * _release stops the reading and closes the service once, whether reached through done or the
 * destructor, and _connectScale checks _released after its await.
 */
#include "screens/pdv/scale_dialog.h"

#include "helpers/money.h"
#include "theme/app_theme.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/request_dialog.h"
#include "widgets/spinner.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Starting text of the simulated-weight field; it is the same value as the 1.5 set in
// _startSimulator, so the field and the simulator agree at start.
const QString kSimulatedStart = QStringLiteral("1.500");

QString weightText(double weight) {
    // Always three decimals with a '.' separator, e.g. 1.5 gives "1.500" and 0 gives "0.000".
    return QString::number(weight, 'f', 3);
}

} // namespace

ScaleDialog::ScaleDialog(bool useSimulator, ScaleService &service, QWidget *parent)
    : QDialog(parent)
    , _service(service)
    , _useSimulator(useSimulator) {
    const QString titulo = useSimulator ? QStringLiteral("Balanca (Simulador)") : QStringLiteral("Balanca");
    setWindowTitle(titulo);
    setModal(true);
    setFixedWidth(350);
    QVBoxLayout *layout = DialogKit::column(this, 14);

    // The title row of a narrow dialog: the title one step smaller than usual, so that the badge fits.
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new IconLabel(QStringLiteral("scale"), 24, &AppTheme::primaryColor, this));
    auto *title = ThemeKit::label(titulo, Style::TextStyle::TitleMedium, this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    header->addWidget(title, 1);
    _badge = new QLabel(this);
    _badge->setAlignment(Qt::AlignCenter);
    _badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The badge stays hidden until the first reading arrives, because _refresh shows it only once
    // _last is set.
    _badge->hide();
    header->addWidget(_badge);
    layout->addLayout(header);

    _display = new QFrame(this);
    _display->setObjectName(QStringLiteral("scaleDisplay"));
    _display->setMinimumHeight(130);
    auto *displayLayout = new QVBoxLayout(_display);
    displayLayout->setContentsMargins(12, 12, 12, 12);
    // The page order matters: _refresh switches by index, with 0 for the spinner, 1 for the error
    // text and 2 for the weight.
    _content = new QStackedWidget(_display);
    auto *spinnerPage = new QWidget(_content);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new Spinner(32, spinnerPage), 0, Qt::AlignCenter);
    _errorText = new QLabel(_content);
    _errorText->setAlignment(Qt::AlignCenter);
    _errorText->setWordWrap(true);
    Style::set(_errorText, Style::TextStyle::Caption);
    Style::set(_errorText, Style::Tone::Danger);
    auto *weightPage = new QWidget(_content);
    auto *weightLayout = new QVBoxLayout(weightPage);
    weightLayout->setSpacing(0);
    _weight = new QLabel(weightText(0.0), weightPage);
    _weight->setObjectName(QStringLiteral("scaleWeight"));
    _weight->setAlignment(Qt::AlignCenter);
    QFont mono(QStringLiteral("Consolas"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(AppTheme::scaleReadingPixels);
    mono.setWeight(QFont::ExtraBold);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    _weight->setFont(mono);
    auto *unidade = ThemeKit::label(QStringLiteral("kg"), Style::TextStyle::TitleMedium,
                                    Style::Tone::Secondary, weightPage);
    unidade->setAlignment(Qt::AlignCenter);
    weightLayout->addWidget(_weight);
    weightLayout->addWidget(unidade);
    _content->addWidget(spinnerPage);
    _content->addWidget(_errorText);
    _content->addWidget(weightPage);
    displayLayout->addWidget(_content);
    layout->addWidget(_display);

    if (_useSimulator) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *icone = new QLabel(this);
        icone->setPixmap(Icons::pixmap(QStringLiteral("science"), AppTheme::warning(), 20));
        _simulatedWeight = new QLineEdit(kSimulatedStart, this);
        _simulatedWeight->setValidator(
            new CurrencyInputFormatter(CurrencyInputFormatter::kCasasQuantidade, _simulatedWeight));
        _simulatedWeight->setAlignment(Qt::AlignRight);
        auto *rotulo = ThemeKit::fieldLabel(QStringLiteral("Peso simulado:"), _simulatedWeight, this);
        row->addWidget(icone);
        row->addWidget(rotulo);
        row->addWidget(_simulatedWeight, 1);
        row->addWidget(ThemeKit::label(QStringLiteral("kg"), Style::TextStyle::BodyMedium,
                                       Style::Tone::Secondary, this));
        layout->addLayout(row);
        // Each edit pushes the new value into the simulator at once.
        connect(_simulatedWeight, &QLineEdit::textChanged, this, [this]() { _updateSimWeight(); });
    }

    auto *dica = ThemeKit::label(QStringLiteral("Coloque o produto na balanca e aguarde estabilizar."),
                                 Style::TextStyle::BodySmall, Style::Tone::Muted, this);
    dica->setAlignment(Qt::AlignCenter);
    dica->setWordWrap(true);
    layout->addWidget(dica);

    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Style::set(cancelar, Style::Variant::Text);
    ThemeKit::dialogButton(cancelar);
    _usar = ThemeKit::actionButton(QStringLiteral("check"), QStringLiteral("Usar Peso"),
                                   Style::Variant::Success, this);
    ThemeKit::dialogButton(_usar);
    auto *acoes = new QHBoxLayout;
    acoes->addStretch(1);
    acoes->addWidget(cancelar);
    acoes->addWidget(_usar);
    layout->addLayout(acoes);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(_usar, &QPushButton::clicked, this, &ScaleDialog::_confirm);

    // This first pass, before any reading exists, shows the weight page at "0.000" with "Usar
    // Peso" disabled.
    _refresh();
}

ScaleDialog::~ScaleDialog() {
    // Released here as well as in done, for a dialog destroyed without being closed; the _released
    // flag turns the second call into a no-op.
    _release();
}

void ScaleDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // showEvent runs on every show; this guard starts the connection or the simulator only the
    // first time.
    if (_started) return;
    _started = true;
    if (_useSimulator) {
        _startSimulator();
        if (_simulatedWeight) _simulatedWeight->setFocus();
    } else {
        // The coroutine is started without being awaited, so showEvent returns while the port is
        // still opening.
        _connectScale();
    }
}

QCoro::Task<> ScaleDialog::_connectScale() {
    _connecting = true;
    _error.reset();
    _refresh();
    // The dialog may be closed or deleted while open() is pending. The QPointer together with the
    // stillShown and _released checks lets the rest run only on a live, shown, unreleased dialog,
    // so no stream is subscribed after _release has stopped the service.
    QPointer<ScaleDialog> self(this);
    const bool aberta = co_await _service.open();
    if (!stillShown(self) || _released) co_return;
    _connecting = false;
    if (aberta) {
        _subscribe(_service.startContinuousReading());
    } else {
        _error = QStringLiteral("Nao foi possivel conectar na porta ") + _service.portName() +
                 QStringLiteral(".\nVerifique se a balanca esta conectada e a porta esta correta.");
    }
    _refresh();
}

void ScaleDialog::_startSimulator() {
    _service.enableSimulator();
    // The simulator starts at 1.5 kg, the same value the field shows.
    _service.setSimulatedWeight(1.5);
    _subscribe(_service.startContinuousReading());
}

void ScaleDialog::_subscribe(ScaleReadingStream *stream) {
    _stream = stream;
    // The connection is kept so that _release can cut it. A reading that arrives while the dialog
    // is hidden is dropped and leaves _last unchanged.
    _subscription = connect(stream, &ScaleReadingStream::reading, this, [this](const ScaleReading &reading) {
        if (!isVisible()) return;
        _last = reading;
        _refresh();
    });
}

void ScaleDialog::_updateSimWeight() {
    QString texto = _simulatedWeight->text();
    // A comma decimal separator is accepted: "2,350" becomes "2.350" and sets 2.35 kg. Text that
    // still fails to parse leaves the simulator weight unchanged.
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double peso = texto.toDouble(&ok);
    if (ok) _service.setSimulatedWeight(peso);
}

void ScaleDialog::_confirm() {
    // Nothing is taken without a reading or with a weight of zero or less; stability is enforced
    // only through the button's enabled state.
    if (!_last || _last->weight <= 0) return;
    _peso = _last->weight;
    accept();
}

void ScaleDialog::_refresh() {
    const bool estavel = _last && _last->stable;
    if (_last) {
        // The badge and the display border follow stability: "ESTAVEL" in the success colour with
        // a success border when stable, and "INSTAVEL" in the warning colour with the plain border
        // otherwise.
        const QColor cor = estavel ? AppTheme::success() : AppTheme::warning();
        _badge->setText(estavel ? QStringLiteral("ESTAVEL") : QStringLiteral("INSTAVEL"));
        ThemeKit::tintChip(_badge, cor, Style::TextStyle::LabelSmall, 700);
        _badge->show();
    }
    ThemeKit::outlineBox(_display, AppTheme::surfaceAlt(), estavel ? AppTheme::success() : AppTheme::border(),
                         2, 12);
    // Connecting takes precedence over an error, and an error over the weight, so a failed
    // connection keeps the error page up.
    if (_connecting) {
        _content->setCurrentIndex(0);
    } else if (_error) {
        _errorText->setText(*_error);
        _content->setCurrentIndex(1);
    } else {
        _weight->setText(weightText(_last ? _last->weight : 0.0));
        _content->setCurrentIndex(2);
    }
    // Only a stable, positive weight can be taken.
    _usar->setEnabled(_last && _last->weight > 0 && _last->stable);
}

void ScaleDialog::done(int result) {
    // Released before the base done, so reading stops as soon as the dialog is accepted or
    // rejected.
    _release();
    QDialog::done(result);
}

void ScaleDialog::_release() {
    // This guard makes the stream disconnect and the service stop and close only once.
    if (_released) return;
    _released = true;
    disconnect(_subscription);
    _service.stopContinuousReading();
    _service.close();
}
