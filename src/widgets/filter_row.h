#pragma once

#include <QString>
#include <QWidget>

class FlowLayout;

// The filters above a list: side by side, 8 apart, and on a window too narrow for them all they wrap onto a
// further line rather than widen the screen or scroll sideways. A field keeps its label beside it.
//   auto *filtros = new FilterRow(this);
//   filtros->add(QStringLiteral("Tipo"), tipoCombo);
//   filtros->add(periodoButton);
class FilterRow : public QWidget {
    Q_OBJECT
public:
    explicit FilterRow(QWidget *parent = nullptr);

    void add(QWidget *control);
    // The field after its label, which names it for assistive technology; the two never part at a wrap.
    void add(const QString &label, QWidget *field);

private:
    FlowLayout *_fluxo;
};
