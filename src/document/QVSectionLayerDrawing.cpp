// The section sheet's own objects: drawn under the plan layers' objects, hit after them.

#include "document/QVSectionLayer.h"

#include "document/QVLayerDocument.h"
#include "document/QVLayerManager.h"
#include "shapes/QVShape.h"

namespace
{
// The plan layer an object of the sheet belongs to, when it is a layer of this system.
const QVLayer *planLayerOf(const QVShape &object)
{
    return dynamic_cast<const QVLayer *>(object.planLayer());
}

bool planLayerShown(const QVShape &object)
{
    const QVLayer *plan = planLayerOf(object);
    return !plan || plan->show();
}
} // namespace

QVShapeView *QVSectionLayer::view() const
{
    QVLayerDocument *doc = qvdocument();
    return doc ? doc->sectionViewForSide(isFront() ? 0 : 1) : nullptr;
}

QVShapeList QVSectionLayer::selectableObjects() const
{
    QVShapeList list;
    for (const QVShapeRef &object : objects())
        if (planLayerShown(*object))
            list.append(object);
    return list;
}

void QVSectionLayer::drawAllInRect(QPainter &painter, const QRectF &rect)
{
    if (!show())
        return;
    if (dim()) {
        drawAllInRect(painter, rect, DimLightness);
        return;
    }
    QVShapeView *target = view();
    for (const QVShapeRef &object : objects()) {
        if (!planLayerShown(*object) || !object->shouldDrawInRect(rect, target))
            continue;
        const QVLayer *plan = planLayerOf(*object);
        if (plan && plan->dim())
            object->drawLighter(painter, DimLightness);
        else
            object->draw(painter);
    }
}

void QVSectionLayer::drawAllInRect(QPainter &painter, const QRectF &rect, float lightness)
{
    if (!show())
        return;
    QVShapeView *target = view();
    for (const QVShapeRef &object : objects())
        if (planLayerShown(*object) && object->shouldDrawInRect(rect, target))
            object->drawLighter(painter, lightness);
}

QVShape *QVSectionLayer::objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *target)
{
    if (QVLayerManager *manager = owner())
        if (QVShape *hit = manager->objectUnderMousePoint(point, alternate, this))
            return hit;
    // A hidden sheet's own objects are not drawn, so they cannot be clicked either.
    if (!show())
        return nullptr;
    const QVShapeList own = objects();
    for (qsizetype i = own.size() - 1; i >= 0; --i)
        if (planLayerShown(*own.at(i)))
            if (QVShape *hit = own.at(i)->objectUnderMousePoint(point, alternate, target))
                return hit;
    return nullptr;
}
