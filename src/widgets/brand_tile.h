#pragma once

#include <QPixmap>
#include <QString>

// The brand: a rounded tile with the point-of-sale icon on the diagonal gradient of the primary colour's dark
// shade, the primary colour and its accent, beside "<first>PDV" with "PDV" in the accent colour.
namespace Brand {

QPixmap tile(int size, int radius);
// Rich text for a QLabel: `first` ("TAREVO " or "Tarevo ") in the current text colour, then "PDV" in accent.
QString wordmark(const QString &first);

} // namespace Brand
