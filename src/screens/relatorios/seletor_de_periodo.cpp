/*
 * Builds the period row and keeps the section's current period in _periodo. A preset chip replaces
 * the period through Periodo::preset. The custom chip replaces it only after the date-range picker
 * coroutine returns a range. After each change, _mostrar brings the chip group's selection and the
 * custom chip's text in line with _periodo before escolhido() is emitted, so listeners always see
 * the row already updated.
 */
#include "screens/relatorios/seletor_de_periodo.h"

#include "theme/style_names.h"
#include "widgets/date_range_picker.h"
#include "widgets/filter_chip.h"
#include "widgets/flow_layout.h"
#include "widgets/theme_kit.h"

#include <QLabel>
#include <QPointer>

using namespace relatorios;

SeletorDePeriodo::SeletorDePeriodo(QList<Preset> presets, Periodo inicial, Clock relogio, QWidget *parent)
    : QWidget(parent)
    , _periodo(std::move(inicial))
    , _relogio(std::move(relogio))
    , _grupo(new FilterChipGroup(this)) {
    auto *fluxo = new FlowLayout(this, 8);
    auto *rotulo =
        ThemeKit::label(QStringLiteral("Periodo:"), Style::TextStyle::LabelLarge, Style::Tone::Muted, this);
    fluxo->addWidget(rotulo);
    for (const Preset &p : presets)
        _grupo->addChip(p.rotulo, p.valor, fluxo, this);
    _personalizado = new FilterChip(QStringLiteral("date_range"), QStringLiteral("Personalizado"), this);
    // The label stands level with the chips (the row places each item at its line's top).
    rotulo->setFixedHeight(_personalizado->sizeHint().height());
    rotulo->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // The custom chip joins the same group as the presets under the value "custom", so the group's
    // single selection spans all chips.
    _personalizado->setProperty("valor", QStringLiteral("custom"));
    _personalizado->setCheckable(true);
    _grupo->addButton(_personalizado);
    fluxo->addWidget(_personalizado);

    connect(_grupo, &FilterChipGroup::chosen, this, [this](const QString &valor) {
        _periodo = Periodo::preset(valor);
        _mostrar();
        emit escolhido(_periodo);
    });
    connect(_personalizado, &FilterChip::clicked, this, [this] {
        // The chip shows the period as it stands until a range is confirmed.
        _mostrar();
        // The lambda is invoked at once with a QPointer copy, so the coroutine frame holds a
        // guarded pointer instead of the click lambda's raw this. The task is not awaited, so the
        // click handler returns while the picker is still open.
        [](QPointer<SeletorDePeriodo> self) -> QCoro::Task<> {
            const auto escolhido = co_await self->escolherIntervalo();
            // The widget may have been destroyed while the picker was open, or the user may have
            // cancelled; in both cases nothing is written and no signal is emitted.
            if (!self || !escolhido) co_return;
            self->_periodo = *escolhido;
            self->_mostrar();
            emit self->escolhido(self->_periodo);
        }(this);
    });
    _mostrar();
}

// The earliest day is fixed and the latest is the clock's today. The proposed range is the current
// custom range, or else 30 × 24 × 60 × 60 = 2,592,000 seconds back from now, i.e. the thirty days
// ending today.
QCoro::Task<std::optional<Periodo>> SeletorDePeriodo::escolherIntervalo() {
    const QDateTime agora = _relogio();
    DateRangePicker::Opcoes opcoes;
    opcoes.primeiro = QDate(2020, 1, 1);
    opcoes.ultimo = agora.date();
    // The optional inicio and fim are dereferenced only on the branch where personalizado() holds.
    opcoes.inicial = _periodo.personalizado()
                         ? DateRange{_periodo.inicio->date(), _periodo.fim->date()}
                         : DateRange{agora.addSecs(-30 * 24 * 60 * 60).date(), agora.date()};
    // The picker gets the same clock as the row, so its "today" matches the last day allowed here.
    opcoes.relogio = _relogio;
    const auto intervalo = co_await DateRangePicker::escolher(this, opcoes);
    if (!intervalo) co_return std::nullopt;
    co_return Periodo::intervalo(intervalo->inicio, intervalo->fim);
}

// Called at construction, after a preset, and before and after the picker, so a cancelled pick
// leaves the chips showing the unchanged period. The accessible name copies the chip text so it
// announces the current range.
void SeletorDePeriodo::_mostrar() {
    _grupo->select(_periodo.valor);
    _personalizado->setText(textoDoPersonalizado(_periodo));
    _personalizado->setAccessibleName(_personalizado->text());
}
