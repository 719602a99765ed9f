// What the document asks of the controller of its section tab or window. One controller serves
// the front and the side section alike: it shows whichever section layer is current.
#pragma once

class QVSectionLayer;
class QVShapeView;

class QVSectionController
{
public:
    virtual ~QVSectionController() = default;

    virtual QVShapeView *sectionView() const = 0;
    virtual QVSectionLayer *sectionLayer() const = 0;
    virtual void setSectionLayer(QVSectionLayer *layer) = 0;
    // Rebuilds the section from the plan.
    virtual void reloadSection() = 0;
    // Marks the whole section view for redrawing.
    virtual void setSectionNeedsDisplay() = 0;
    // Stores the window frame and scroll position in the section layer's view state.
    virtual void updateWindowFrameAndScroll() = 0;
    // A zoom command while the section view is the current view.
    virtual void setZoom(double zoom) {}
};
