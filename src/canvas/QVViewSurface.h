// What the plan canvas needs of the widget that shows it: the visible part of the page, scrolling,
// the frame size and repainting, all in document points. The widget side (canvas/ui) implements
// it; tests use a small fake.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QVViewSurface
{
public:
    virtual ~QVViewSurface() = default;

    // The part of the page on screen, in document points (y up unless the world is flipped).
    virtual QRectF visibleRect() const = 0;
    // Scrolls so that the visible rectangle's origin (its smallest x and y) is the point.
    virtual void scrollToPoint(const QPointF &point) = 0;
    // The scrollable extent in device pixels: the document size times the zoom.
    virtual void setFrameSize(const QSizeF &size) = 0;
    // Device pixels per document point from now on; the visible rectangle keeps its origin.
    virtual void setScale(double zoom) = 0;
    virtual void setNeedsDisplayInRect(const QRectF &rect) = 0;
    virtual void setNeedsDisplay() = 0;
    virtual void setRulersVisible(bool visible) {}
    // The view's cursor changed (QVView::cursorForCurrentTool).
    virtual void resetCursorRects() {}
    // The window showing the canvas, as the selection remembers windows; none headless.
    virtual const void *windowIdentity() const { return nullptr; }
};

// The marker lines of one ruler, in the ruler's own coordinates: device pixels along the ruler
// from the visible rectangle's origin. −1 hides a line.
class QVRulerMarkerLines
{
public:
    virtual ~QVRulerMarkerLines() = default;

    virtual double minLinePosition() const = 0;
    virtual double midLinePosition() const = 0;
    virtual double maxLinePosition() const = 0;
    virtual void setMinLinePosition(double position) = 0;
    virtual void setMidLinePosition(double position) = 0;
    virtual void setMaxLinePosition(double position) = 0;
};
