/*
 * DateRange builds a trailing period of whole days and formats one as text. DateRangePicker keeps
 * the chosen ends in _inicio and _fim, which stay invalid until picked. Each calendar click goes
 * through escolherDia, which moves the ends and then calls _mostrar to repaint the highlight and
 * the summary and to enable Confirmar. escolher creates the dialog, awaits it, reads intervalo
 * only when it was accepted, and disposes of it.
 */
#include "widgets/date_range_picker.h"

#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/await_dialog.h"
#include "widgets/calendar_names.h"
#include "widgets/theme_kit.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

DateRange DateRange::ultimosDias(int dias, const Clock &relogio) {
    const QDate hoje = relogio().date();
    // dias is raised to at least 1, so with today 10/03, dias 7 gives 04/03..10/03, while 0 or a
    // negative count gives today alone.
    return {hoje.addDays(-(std::max(dias, 1) - 1)), hoje};
}

QString DateRange::texto() const {
    return inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
           fim.toString(QStringLiteral("dd/MM/yyyy"));
}

DateRangePicker::DateRangePicker(Opcoes opcoes, QWidget *parent)
    : QDialog(parent)
    , _opcoes(std::move(opcoes))
    , _calendario(new QCalendarWidget(this))
    , _resumo(new QLabel(this))
    , _confirmar(new QPushButton(QStringLiteral("Confirmar"), this)) {
    setObjectName(QStringLiteral("dateRangePicker"));
    setModal(true);
    setWindowTitle(QStringLiteral("Selecionar periodo"));
    // An invalid ultimo, the default, becomes the clock's today, read once here.
    if (!_opcoes.ultimo.isValid()) _opcoes.ultimo = _opcoes.relogio().date();

    _calendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    _calendario->setMinimumDate(_opcoes.primeiro);
    _calendario->setMaximumDate(_opcoes.ultimo);
    _calendario->setGridVisible(false);
    _calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    _calendario->setFirstDayOfWeek(Qt::Sunday);
    CalendarNames::apply(_calendario, windowTitle());
    if (_opcoes.inicial && _opcoes.inicial->inicio.isValid() && _opcoes.inicial->fim.isValid()) {
        // The initial range is cut to primeiro..ultimo. 15/12/2019..10/01/2020 with primeiro
        // 01/01/2020 becomes 01/01/2020..10/01/2020, and a range lying wholly outside leaves its
        // end before its start, so nothing is chosen.
        _inicio = std::max(_opcoes.inicial->inicio, _opcoes.primeiro);
        _fim = std::min(_opcoes.inicial->fim, _opcoes.ultimo);
        if (_fim < _inicio) _inicio = _fim = QDate();
    }
    // The calendar opens on the month of the chosen end, or else on today's month, but never past
    // ultimo.
    const QDate visivel = _fim.isValid() ? _fim : std::min(_opcoes.relogio().date(), _opcoes.ultimo);
    _calendario->setCurrentPage(visivel.year(), visivel.month());
    if (_fim.isValid()) _calendario->setSelectedDate(_fim);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    QLabel *titulo =
        ThemeKit::label(QStringLiteral("Selecionar periodo"), Style::TextStyle::TitleLarge, this);
    titulo->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(titulo);
    _resumo->setObjectName(QStringLiteral("periodoEscolhido"));
    Style::set(_resumo, Style::TextStyle::BodyMedium);
    Style::set(_resumo, Style::Tone::Secondary);
    layout->addWidget(_resumo);
    layout->addWidget(_calendario);
    // The style sheet frames the day grid, and the calendar leaves the frame out of its own height: without
    // that room the last week shows only its top half.
    if (auto *dias = _calendario->findChild<QAbstractItemView *>()) {
        dias->ensurePolished();
        _calendario->setMinimumHeight(_calendario->sizeHint().height() + 2 * dias->frameWidth());
    }

    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Style::set(cancelar, Style::Variant::Outlined);
    ThemeKit::dialogButton(cancelar);
    ThemeKit::dialogButton(_confirmar);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cancelar);
    botoes->addWidget(_confirmar);
    layout->addLayout(botoes);

    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(_confirmar, &QPushButton::clicked, this, [this] {
        // Confirmar is enabled only with both ends chosen, and the check is repeated here before
        // accepting.
        if (intervalo()) accept();
    });
    connect(_calendario, &QCalendarWidget::clicked, this, &DateRangePicker::escolherDia);
    _mostrar();
}

std::optional<DateRange> DateRangePicker::intervalo() const {
    if (!_inicio.isValid() || !_fim.isValid()) return std::nullopt;
    return DateRange{_inicio, _fim};
}

void DateRangePicker::escolherDia(const QDate &dia) {
    // escolherDia is public, so days outside the bounds are dropped here as well as by the
    // calendar's limits.
    if (!dia.isValid() || dia < _opcoes.primeiro || dia > _opcoes.ultimo) return;
    // A complete range, or a day before the start, begins a new range.
    if (!_inicio.isValid() || _fim.isValid() || dia < _inicio) {
        _inicio = dia;
        _fim = QDate();
    } else {
        // With the start 05/03, a click on 09/03 makes 05/03..09/03, and a second click on 05/03
        // makes a one-day range.
        _fim = dia;
    }
    _mostrar();
}

void DateRangePicker::_mostrar() {
    _calendario->setDateTextFormat(QDate(), QTextCharFormat()); // clears every day's look
    if (_inicio.isValid()) {
        QTextCharFormat marcado;
        QColor fundo = AppTheme::accent();
        fundo.setAlphaF(0.25f);
        marcado.setBackground(fundo);
        // With only a start chosen, ate equals it and that single day is painted as an end.
        const QDate ate = _fim.isValid() ? _fim : _inicio;
        for (QDate d = _inicio; d <= ate; d = d.addDays(1))
            _calendario->setDateTextFormat(d, marcado);
        // Every day in the range first gets the translucent accent, then both ends are overwritten
        // with the solid accent in bold.
        QTextCharFormat ponta = marcado;
        ponta.setBackground(AppTheme::accent());
        ponta.setForeground(AppTheme::onPrimary());
        ponta.setFontWeight(QFont::Bold);
        _calendario->setDateTextFormat(_inicio, ponta);
        _calendario->setDateTextFormat(ate, ponta);
    }
    const QString formato = QStringLiteral("dd/MM/yyyy");
    if (!_inicio.isValid())
        _resumo->setText(QStringLiteral("Escolha o primeiro dia"));
    else if (!_fim.isValid())
        _resumo->setText(QStringLiteral("De %1: escolha o ultimo dia").arg(_inicio.toString(formato)));
    else
        _resumo->setText(DateRange{_inicio, _fim}.texto());
    // Confirmar stays disabled while either end is missing.
    _confirmar->setEnabled(intervalo().has_value());
}

QCoro::Task<std::optional<DateRange>> DateRangePicker::escolher(QWidget *parent, Opcoes opcoes) {
    QPointer<DateRangePicker> dialog = new DateRangePicker(std::move(opcoes), parent);
    const int resposta = co_await awaitDialog(dialog);
    std::optional<DateRange> escolhido;
    // The dialog may already have been deleted along with its parent; then the answer is none.
    // intervalo is read before deleteLater.
    if (dialog) {
        if (resposta == QDialog::Accepted) escolhido = dialog->intervalo();
        dialog->deleteLater();
    }
    co_return escolhido;
}
