// The frame a window takes for the zoom button: fitted to its canvas with the scrollers and
// shown rulers, never beyond the default frame the platform offers. The plan window and a
// torn-off section window use the same rule.
#pragma once

#include <QRectF>

struct QVZoomGeometry {
    QRectF windowFrame;
    QRectF scrollFrame;
    QRectF canvasBounds;
    // Widths of the vertical scroller and ruler, heights of the horizontal ones; a negative
    // value for one that does not exist or is hidden.
    double verticalScrollerWidth = -1;
    double horizontalScrollerHeight = -1;
    double verticalRulerWidth = -1;
    double horizontalRulerHeight = -1;
};

QRectF standardFrameForZoom(const QVZoomGeometry &geometry, const QRectF &proposed);
