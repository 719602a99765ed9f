// What a section layer needs of the view that shows its sheet: the frame to size and the rulers
// to show. The section view implements it; the layer works without one.
#pragma once

#include <QSizeF>

class QVSectionSheetView
{
public:
    virtual ~QVSectionSheetView() = default;
    // The scrollable extent: the sheet's drawing size times its zoom.
    virtual void setFrameSize(const QSizeF &size) = 0;
    // Stores the flag in the sheet's view settings and shows or hides the rulers.
    virtual void setShowingRulers(bool show) = 0;
};
