#pragma once

#include "helpers/clock.h"
#include "screens/relatorios/periodo.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class FilterChip;
class FilterChipGroup;

// A section's period: "Periodo:", a chip per preset and the custom chip, which shows the chosen range or
// "Personalizado" and opens the date-range picker (from 1 January 2020 to today, proposing the chosen range
// or the last 30 days). A preset chip, the chosen one too, or a confirmed range is reported in escolhido();
// a cancelled picker changes nothing. The chips wrap when the row is narrow.
class SeletorDePeriodo : public QWidget {
    Q_OBJECT
public:
    SeletorDePeriodo(QList<relatorios::Preset> presets, relatorios::Periodo inicial, Clock relogio,
                     QWidget *parent = nullptr);

    const relatorios::Periodo &periodo() const { return _periodo; }
    FilterChip *chipPersonalizado() const { return _personalizado; }

    // Opens the date-range picker for the period as it stands; none when the user cancels.
    QCoro::Task<std::optional<relatorios::Periodo>> escolherIntervalo();

signals:
    // The new period (also an unchanged preset pressed again); the section reloads what depends on it.
    void escolhido(const relatorios::Periodo &periodo);

private:
    void _mostrar();

    relatorios::Periodo _periodo;
    Clock _relogio;
    FilterChipGroup *_grupo;
    FilterChip *_personalizado;
};
