// A paint device that keeps each text drawn on it: the text and the rectangle it covers (from
// its start to its advance, ascent above the baseline to descent below), in the device's
// coordinates. A widget rendered onto it is checked by the texts it shows and where, not by
// pixels.
#pragma once

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QScreen>
#include <QTransform>
#include <QWidget>

class DrawnTextsEngine : public QPaintEngine
{
public:
    struct Text {
        QString text;
        QRectF rect;
    };
    QList<Text> texts;

    DrawnTextsEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.append({item.text(), m_transform.mapRect(local)});
    }
    void drawPath(const QPainterPath &) override {}
    void drawRects(const QRectF *, int) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    Type type() const override { return User; }

private:
    QTransform m_transform;
};

// At the screen's resolution, so that text is laid out as the widget lays it out on screen.
class DrawnTextsDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QList<DrawnTextsEngine::Text> &texts() const { return m_engine.texts; }

    // The texts a widget draws, in its own coordinates.
    static QList<DrawnTextsEngine::Text> of(QWidget *widget)
    {
        DrawnTextsDevice device;
        widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
        return device.texts();
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const int dpi = screen ? int(screen->logicalDotsPerInch()) : 96;
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 4000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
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
    mutable DrawnTextsEngine m_engine;
};
