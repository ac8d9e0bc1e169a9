#pragma once

#include <QMetaType>

#include "screens/pdv/payment_rules.h"

// Data-table column types of the payment's tests, declared once: the area's tests may be compiled as one
// file.
Q_DECLARE_METATYPE(pagamento::Pagamentos::Valor)
Q_DECLARE_METATYPE(pagamento::Bloqueio)
