// What a shape needs of its document.
#pragma once

#include <QRectF>

class QVShape;
class QVShapeView;

class QVShapeDocument
{
public:
    virtual ~QVShapeDocument() = default;

    // The plan canvas's bounds; the zero rect when the document has no canvas.
    virtual QRectF documentBounds() const = 0;
    // The section view of the open front (0) or side (1) section window, or none.
    virtual QVShapeView *sectionViewForSide(int side) const = 0;
    // Moves the whole selection in that view (the selection manager does the work).
    virtual void offsetSelectionByX(double dx, double dy, QVShapeView *view) = 0;
    // Whether the selection manager has the object selected.
    virtual bool objectIsSelected(const QVShape *object) const { return false; }
};
