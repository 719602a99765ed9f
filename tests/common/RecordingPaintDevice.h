// A paint device that keeps what is painted on it: each stroked or filled path with its pen and
// each rectangle, in the painter's coordinates, and each text with the rectangle it covers (from
// its start to its advance, ascent above the baseline to descent below), in the device's
// coordinates. Drawing code is checked by what it hands the painter rather than by pixels.
#pragma once

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QScreen>
#include <QTransform>
#ifdef QT_WIDGETS_LIB
#include <QWidget>
#endif

class RecordingPaintEngine : public QPaintEngine
{
public:
    struct Stroke {
        QPainterPath path;
        QPen pen;
    };
    struct Text {
        QString text;
        QRectF rect;
    };
    QList<Stroke> paths;
    QList<QRectF> rects;
    QList<Text> texts;

    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawPath(const QPainterPath &path) override { paths.append({path, m_pen}); }
    void drawRects(const QRectF *r, int count) override
    {
        for (int i = 0; i < count; ++i)
            rects.append(r[i]);
    }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.append({item.text(), m_transform.mapRect(local)});
    }
    Type type() const override { return User; }

private:
    QPen m_pen;
    QTransform m_transform;
};

// At 72 dpi by default: one unit a point.
class RecordingPaintDevice : public QPaintDevice
{
public:
    explicit RecordingPaintDevice(int dpi = 72, int side = 2000) : m_dpi(dpi), m_side(side) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingPaintEngine &recorded() const { return m_engine; }

#ifdef QT_WIDGETS_LIB
    // The texts a widget draws, in its own coordinates, laid out at the screen's resolution as
    // the widget lays them out on screen.
    static QList<RecordingPaintEngine::Text> textsOf(QWidget *widget)
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        RecordingPaintDevice device(screen ? int(screen->logicalDotsPerInch()) : 96, 4000);
        widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
        return device.recorded().texts;
    }
#endif

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return m_side;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 1000;
        }
    }

private:
    int m_dpi;
    int m_side;
    mutable RecordingPaintEngine m_engine;
};

// The x of each vertical segment and the y of each horizontal one of a path of lines.
inline void linesOfPath(const QPainterPath &path, QList<double> &xs, QList<double> &ys)
{
    for (int i = 0; i + 1 < path.elementCount(); ++i) {
        const QPainterPath::Element a = path.elementAt(i), b = path.elementAt(i + 1);
        if (!a.isMoveTo() || !b.isLineTo())
            continue;
        if (a.x == b.x)
            xs.append(a.x);
        else if (a.y == b.y)
            ys.append(a.y);
    }
}
