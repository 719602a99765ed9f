// A paint device that keeps what is painted on it: each stroked or filled path with its pen, and
// each rectangle, in the painter's coordinates. Drawing code is checked by the paths it hands the
// painter rather than by pixels.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>

class RecordingPaintEngine : public QPaintEngine
{
public:
    struct Stroke {
        QPainterPath path;
        QPen pen;
    };
    QList<Stroke> paths;
    QList<QRectF> rects;

    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
    }
    void drawPath(const QPainterPath &path) override { paths.append({path, m_pen}); }
    void drawRects(const QRectF *r, int count) override
    {
        for (int i = 0; i < count; ++i)
            rects.append(r[i]);
    }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &, const QTextItem &) override {}
    Type type() const override { return User; }

private:
    QPen m_pen;
};

class RecordingPaintDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingPaintEngine &recorded() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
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
