#pragma once

#include <QComboBox>
#include <QStringList>

#include <optional>

// The choice of a Brazilian state code in the address forms: "Selecione" (no state) and the 27 codes. A
// stored code that is not among them stays as an extra first entry, so an edit that leaves it alone sends it
// back unchanged.
class EstadoCombo : public QComboBox {
    Q_OBJECT
public:
    static const QStringList estados;

    explicit EstadoCombo(QWidget *parent = nullptr);

    std::optional<QString> estado() const;
    void setEstado(const std::optional<QString> &estado);
};
