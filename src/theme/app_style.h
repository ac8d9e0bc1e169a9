#pragma once

#include <QProxyStyle>

// The application's style: Fusion, with a check box's box and tick painted in the look's colours. A style
// sheet can draw the tick only from a picture file, and reading any picture the sheet names makes Qt load
// every image plugin installed; so the sheet sizes the box and this style paints it.
class AppStyle : public QProxyStyle {
public:
    AppStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
