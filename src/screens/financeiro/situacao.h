#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Where a payable, receivable or instalment stands, for its badge and the colour of its due date; the first
// that holds wins: settled ("pago", or "recebido" for a receivable), cancelled, overdue (pending, due before
// today), due today (pending), and anything else pending, any other status text included.
enum class Situacao { Quitada, Cancelada, Atrasada, VenceHoje, Pendente };

// `quitada`: the record's settled test (an account's isQuitada, an instalment's isPago).
template <typename T> Situacao situacaoDe(const T &registro, bool quitada, const QDate &hoje) {
    if (quitada) return Situacao::Quitada;
    if (registro.isCancelado()) return Situacao::Cancelada;
    if (registro.isAtrasado(hoje)) return Situacao::Atrasada;
    if (registro.isVenceHoje(hoje)) return Situacao::VenceHoje;
    return Situacao::Pendente;
}

// The badge's word: `quitada` is "Pago" or "Recebido".
QString rotuloDe(Situacao situacao, const QString &quitada);
// The badge's colour.
QColor corDe(Situacao situacao);
// The due date's colour: red when overdue, amber when due today, invalid (the cell's own) otherwise.
QColor corDoVencimento(Situacao situacao);

// The cells of the finance tables.
namespace Celula {

// The settlement's day ("dd/MM/yyyy"), a line break and the method's code as stored; "-" when not settled.
QString quitacao(const std::optional<QDateTime> &dia, const std::optional<QString> &forma);

} // namespace Celula
