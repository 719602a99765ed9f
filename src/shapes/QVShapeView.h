// What a shape needs of the plan canvas or a section view. The thumbnailer and tests use inert
// or recording stand-ins.
#pragma once

#include <QPointF>
#include <QRectF>

class QVShape;
class QVShapeSectionLayer;

class QVShapeView
{
public:
    virtual ~QVShapeView() = default;

    // The world's flip flag; false for a view without a document.
    virtual bool isFlipped() const = 0;
    // The view settings' zoom factor.
    virtual double zoom() const = 0;
    virtual void setNeedsDisplayInRect(const QRectF &rect) = 0;
    // The grid point when the view snaps to the grid, else the point itself.
    virtual QPointF snapPoint(const QPointF &point) const = 0;
    // The grid point whatever the snap setting.
    virtual QPointF snappedPoint(const QPointF &point) const = 0;
    // The section layer shown, in a section view; none in the plan canvas.
    virtual QVShapeSectionLayer *sectionLayer() const { return nullptr; }
    // The object whose text is being edited in place (a group while one of its members is);
    // none when editing ends.
    virtual void setEditingField(QVShape *field) {}
};
