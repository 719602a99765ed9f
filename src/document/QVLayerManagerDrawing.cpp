// Drawing and hit testing over all layers: layer order, the grid's place, the section depth
// order across layers, and which layers answer the mouse.

#include "document/QVLayerManager.h"

#include "document/QVLayerDocument.h"
#include "document/QVSectionLayer.h"
#include "platform/PainterStateGuard.h"
#include "shapes/QVShape.h"

#include <vector>

// Paints the plan and section views and finds the object under the mouse by passing each request
// through the plan layers in stacking order. Painting goes from the bottom up, so upper layers
// cover lower ones; hit testing goes from the top down and ends at the first hit. A section view
// instead gathers the objects of the layers into one list before drawing, because depth there cuts
// across layers. An owner is optional: without one, the grid and the selection test are skipped.
void QVLayerManager::drawLayersInRect(QPainter &painter, const QRectF &rect)
{
    // The list is walked as it stands: drawing never changes it.
    const QVLayer *current = currentLayer();
    for (const QVLayerRef &layer : _layers) {
        if (layer.get() == current && _owner)
            _owner->drawGridIfNeededInRect(painter, rect);
        layer->drawAllInRect(painter, rect);
    }
}

void QVLayerManager::drawLayersForPreviewInRect(QPainter &painter, const QRectF &rect)
{
    for (const QVLayerRef &layer : _layers)
        layer->drawAllAtFullStrengthInRect(painter, rect);
}

void QVLayerManager::drawLayersInRect(QPainter &painter, const QRectF &rect, float lightness)
{
    for (const QVLayerRef &layer : _layers)
        layer->drawAllInRect(painter, rect, lightness);
}

void QVLayerManager::drawLayersForSection(QPainter &painter, QVSectionLayer *sectionLayer, const QRectF &rect)
{
    if (!sectionLayer)
        return;
    sectionLayer->drawAllInRect(painter, rect);
    std::vector<QVShape *> list;
    for (const QVLayerRef &layer : _layers)
        layer->addShapesToBeDrawnInSectionToArray(list, sectionLayer, rect);
    // Each object finds the painter as the sheet left it, whatever the one before set.
    const auto draw = [&](QVShape *object) {
        const PainterStateGuard saved(painter);
        object->drawInSection(painter, sectionLayer, rect);
    };
    // With a, b, c gathered, the forward order paints c last and so on top; the other order paints
    // c, b, a and leaves a on top.
    if (QVLayer::drawsSectionForward(*sectionLayer)) {
        for (QVShape *object : list)
            draw(object);
    } else {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            draw(*it);
    }
}

QVShape *QVLayerManager::objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view)
{
    // A hit on the selection wins even where an object of a higher layer covers it.
    if (_owner)
        if (QVShape *selected = _owner->selectionObjectUnderMousePoint(point, alternate, view))
            return selected;
    const QVLayerList layers = _layers;
    for (qsizetype i = layers.size() - 1; i >= 0; --i)
        if (isEligible(i))
            if (QVShape *hit = layers.at(i)->objectUnderMousePoint(point, alternate, view))
                return hit;
    return nullptr;
}

QVShape *QVLayerManager::objectUnderMousePoint(const QPointF &point, bool alternate,
                                               QVSectionLayer *sectionLayer)
{
    const QVLayerList layers = _layers;
    // The index is signed, so an empty list starts at -1 and the loop is skipped; three layers are
    // asked as 2, 1, 0.
    for (qsizetype i = layers.size() - 1; i >= 0; --i)
        if (isEligible(i))
            if (QVShape *hit = layers.at(i)->objectUnderMousePoint(point, alternate, sectionLayer))
                return hit;
    return nullptr;
}
