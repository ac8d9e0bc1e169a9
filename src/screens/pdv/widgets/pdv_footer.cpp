/*
 * Builds the checkout's bottom band as one horizontal row: an operator icon and name on the left,
 * a clock centred between two equal stretches, and the brand mark on the right. On each tick of a
 * one-second timer, the clock text is read from the injected `agora` function. The operator name
 * is re-read from the auth provider each time it signals a change. paintEvent draws the background
 * and a top border line.
 */
#include "screens/pdv/widgets/pdv_footer.h"

#include "providers/auth_provider.h"
#include "screens/pdv/widgets/pdv_style.h"
#include "theme/app_theme.h"
#include "widgets/icon_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

PdvFooter::PdvFooter(AuthProvider &auth, QWidget *parent, std::function<QDateTime()> agora)
    : QWidget(parent)
    , _auth(auth)
    , _agora(std::move(agora))
    , _timer(new QTimer(this)) {
    setObjectName(QStringLiteral("pdvFooter"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(8);

    row->addWidget(new IconLabel(QStringLiteral("person"), 18, &AppTheme::success, this));
    _operador = new QLabel(this);
    _operador->setObjectName(QStringLiteral("pdvOperador"));
    row->addWidget(_operador);
    row->addStretch(1);

    _relogio = new QLabel(this);
    _relogio->setObjectName(QStringLiteral("pdvRelogio"));
    _relogio->setFont(pdvMonoFont(AppTheme::pixelSize(Style::TextStyle::TitleMedium)));
    row->addWidget(_relogio);
    row->addStretch(1);

    auto *marca = new QLabel(this);
    marca->setObjectName(QStringLiteral("pdvMarca"));
    marca->setTextFormat(Qt::RichText);
    marca->setText(QStringLiteral("<span style=\"color:%1; font-weight:600;\">Tarevo</span>"
                                  "<span style=\"color:%2; font-weight:700;\">PDV</span>")
                       .arg(AppTheme::textMuted().name(), AppTheme::accent().name()));
    marca->setAccessibleName(QStringLiteral("Tarevo PDV"));
    row->addWidget(marca);

    _timer->setObjectName(QStringLiteral("pdvRelogioTimer"));
    _timer->setInterval(1000);
    connect(_timer, &QTimer::timeout, this, &PdvFooter::_tick);
    // Filled once before the timer starts, so the clock is not blank during the first second.
    _tick();
    _timer->start();

    connect(&_auth, &AuthProvider::changed, this, &PdvFooter::_atualizarOperador);
    // Called once here, so the name shows before the provider's first change signal.
    _atualizarOperador();
}

QString PdvFooter::relogioTexto() const {
    return _relogio->text();
}

QString PdvFooter::operadorTexto() const {
    return _operador->text();
}

void PdvFooter::_tick() {
    _relogio->setText(_agora().toString(QStringLiteral("HH:mm:ss")));
}

void PdvFooter::_atualizarOperador() {
    _operador->setText(QStringLiteral("Operador: ") + _auth.nomeUsuario());
}

void PdvFooter::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), AppTheme::surface());
    // A 2-pixel strip in the primary colour along the top edge sets the band apart from the screen
    // above it.
    p.fillRect(QRect(0, 0, width(), 2), AppTheme::primaryColor());
}
