/*
 * Renders a widget onto a paint device whose engine draws nothing and only records each text item,
 * grouped by the rounded y of its baseline. drawnLines builds a device the widget's size, renders
 * the area into it and reads the lines back. The engine follows the painter's transform, so
 * positions come out in the device's coordinates. The device reports a fixed 96 dpi and a pixel
 * ratio of 1.
 */
#include "drawn_text.h"

#include <QMap>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace drawn_text {

// A paint engine that keeps the text items handed to it, by baseline, and draws nothing.
class TextRecorder : public QPaintEngine {
public:
    TextRecorder()
        : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Only the transform is kept: clip, pen and font changes are ignored, so text beyond the clip
    // is still recorded.
    void updateState(const QPaintEngineState &state) override {
        if (state.state() & QPaintEngine::DirtyTransform) _transform = state.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    // Start, end, ascent top and descent bottom are each mapped through the current transform, and
    // a flip can swap them, hence the min and max. Runs whose mapped baselines round to the same y
    // join one line in paint order: runs at 20.4 and 19.6 both land under key 20.
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override {
        const QPointF start = _transform.map(p);
        const QPointF end = _transform.map(p + QPointF(textItem.width(), 0));
        const qreal top = _transform.map(p - QPointF(0, textItem.ascent())).y();
        const qreal bottom = _transform.map(p + QPointF(0, textItem.descent())).y();
        DrawnLine &line = _lines[qRound(start.y())];
        if (line.text.isEmpty()) {
            line.left = std::min(start.x(), end.x());
            line.right = std::max(start.x(), end.x());
            line.top = std::min(top, bottom);
            line.bottom = std::max(top, bottom);
        } else {
            line.left = std::min({line.left, start.x(), end.x()});
            line.right = std::max({line.right, start.x(), end.x()});
            line.top = std::min({line.top, top, bottom});
            line.bottom = std::max({line.bottom, top, bottom});
        }
        line.text += textItem.text();
    }
    Type type() const override { return QPaintEngine::User; }

    // QMap orders by key, so the lines come out top to bottom.
    QList<DrawnLine> lines() const { return _lines.values(); }

private:
    QTransform _transform;
    QMap<int, DrawnLine> _lines;
};

class TextDevice : public QPaintDevice {
public:
    explicit TextDevice(QSize size)
        : _size(size) {}
    QPaintEngine *paintEngine() const override { return &_engine; }
    QList<DrawnLine> lines() const { return _engine.lines(); }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return _size.width();
        case PdmHeight:
            return _size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize _size;
    mutable TextRecorder _engine;
};

} // namespace drawn_text

QList<DrawnLine> drawnLines(QWidget *widget, const QRect &area) {
    drawn_text::TextDevice device(widget->size());
    // The target offset equals the area's corner, so text keeps the widget's coordinates. Empty
    // flags paint neither the window background nor child widgets.
    widget->render(&device, area.topLeft(), QRegion(area), QWidget::RenderFlags());
    return device.lines();
}
