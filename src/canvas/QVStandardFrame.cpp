#include "canvas/QVStandardFrame.h"

namespace
{
// The canvas's extent with what the window keeps beside it along one axis: its border, the
// scroller (2 more for its edge) and the ruler, when they exist.
double neededExtent(double canvas, double window, double scroll, double scroller, double ruler)
{
    double extra = window - scroll;
    if (scroller >= 0)
        extra += scroller + 2;
    if (ruler >= 0)
        extra += ruler;
    return canvas + extra;
}
} // namespace

QRectF standardFrameForZoom(const QVZoomGeometry &g, const QRectF &proposed)
{
    QRectF frame = proposed;
    const double neededWidth =
        neededExtent(g.canvasBounds.width(), g.windowFrame.width(), g.scrollFrame.width(),
                     g.verticalScrollerWidth, g.verticalRulerWidth);
    if (proposed.width() > neededWidth) {
        frame.setWidth(neededWidth);
        frame.moveLeft(g.windowFrame.x());
    }
    const double neededHeight =
        neededExtent(g.canvasBounds.height(), g.windowFrame.height(), g.scrollFrame.height(),
                     g.horizontalScrollerHeight, g.horizontalRulerHeight);
    if (proposed.height() > neededHeight) {
        // Screen frames run y down: the frame keeps the window's top edge, its y, and ends the
        // needed height below it.
        frame = QRectF(frame.x(), g.windowFrame.y(), frame.width(), neededHeight);
    }
    return frame;
}
