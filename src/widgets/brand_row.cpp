#include "widgets/brand_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "theme/app_theme.h"
#include "widgets/icons.h"

BrandTile::BrandTile(int size, QWidget *parent)
    : QWidget(parent) {
    setFixedSize(size, size);
}

void BrandTile::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Diagonal from the top left to the bottom right through the dark shade, the primary colour and the
    // accent.
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0.0, AppTheme::primaryDark());
    gradient.setColorAt(0.5, AppTheme::primaryColor());
    gradient.setColorAt(1.0, AppTheme::accent());
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(path, gradient);
    const int iconSize = width() * 28 / 48;
    const int offset = (width() - iconSize) / 2;
    painter.drawPixmap(offset, offset,
                       Icons::pixmap(QStringLiteral("point_of_sale"), AppTheme::onPrimary(), iconSize));
}

BrandRow::BrandRow(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addStretch();
    layout->addWidget(new BrandTile(48, this));
    auto *words = new QLabel(this);
    words->setObjectName(QStringLiteral("brandWords"));
    words->setTextFormat(Qt::RichText);
    // The accent span is written from the current theme; the start-up screens are built anew for each state.
    words->setText(QStringLiteral("<span style=\"font-size:%2px; font-weight:800;\">TAREVO "
                                  "<span style=\"color:%1;\">PDV</span></span>")
                       .arg(AppTheme::accent().name())
                       .arg(AppTheme::pixelSize(Style::TextStyle::DisplayMedium)));
    words->setAccessibleName(QStringLiteral("TAREVO PDV"));
    layout->addWidget(words);
    layout->addStretch();
}
