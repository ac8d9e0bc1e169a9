/*
 * A combo box for a state code. Entry 0 is "Selecione" with no data, and after it comes one entry
 * per code in estados, each carrying its code as data. estado() reads the current entry's data,
 * and setEstado() selects an entry by its data.
 */
#include "widgets/estado_combo.h"

const QStringList EstadoCombo::estados = {
    QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
    QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
    QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
    QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"),
    QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
    QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
    QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO")};

EstadoCombo::EstadoCombo(QWidget *parent)
    : QComboBox(parent) {
    addItem(QStringLiteral("Selecione"), QVariant());
    for (const QString &uf : estados)
        addItem(uf, uf);
}

std::optional<QString> EstadoCombo::estado() const {
    const QVariant valor = currentData();
    // Only the "Selecione" entry holds an invalid QVariant, so it alone reads as nullopt. Every
    // other entry returns its code.
    return valor.isValid() ? std::optional(valor.toString()) : std::nullopt;
}

void EstadoCombo::setEstado(const std::optional<QString> &estado) {
    if (!estado) {
        setCurrentIndex(0);
        return;
    }
    int i = findData(*estado);
    if (i < 0) {
        // An unlisted code such as "XX" becomes entry 0, with itself as data, so estado() returns
        // it unchanged. A second setEstado("XX") finds it through findData and adds nothing.
        insertItem(0, *estado, *estado);
        i = 0;
    }
    setCurrentIndex(i);
}
