// Drawing and hit testing over one layer: which objects take part, in which order, how faded,
// and the depth order of section drawing. The objects draw and hit-test themselves.

#include "document/QVLayer.h"
#include "shapes/QVSectionDepth.h"

#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <algorithm>
#include <cmath>
#include <vector>

bool QVLayer::drawsSectionForward(const QVShapeSectionLayer &sectionLayer)
{
    return sectionLayer.isFront() == sectionLayer.isReversed();
}

namespace
{
// The objects that have a depth sorted among the places they hold; the others stay where they
// are. Equal depths keep their order.
QVShapeList sortedByDepth(const QVShapeList &objects, QVShapeSectionLayer *sectionLayer)
{
    // Each depth is asked for once, not again at every comparison.
    struct Deep {
        double depth;
        QVShapeRef object;
    };
    QList<qsizetype> slots;
    std::vector<Deep> deep;
    for (qsizetype i = 0; i < objects.size(); ++i)
        if (const std::optional<double> depth = sectionDepthOf(*objects.at(i), sectionLayer)) {
            slots.append(i);
            deep.push_back({*depth, objects.at(i)});
        }
    std::stable_sort(deep.begin(), deep.end(),
                     [](const Deep &a, const Deep &b) { return a.depth < b.depth; });
    QVShapeList sorted = objects;
    for (qsizetype n = 0; n < slots.size(); ++n)
        sorted[slots.at(n)] = deep.at(n).object;
    return sorted;
}
} // namespace

// Plan

void QVLayer::drawAllInRect(QPainter &painter, const QRectF &rect)
{
    if (!_show)
        return;
    if (_dim) {
        drawAllInRect(painter, rect, DimLightness);
        return;
    }
    drawBeamPrepInRect(painter, rect);
    QVShapeView *target = view();
    for (const QVShapeRef &object : _objects)
        if (object->shouldDrawInRect(rect, target))
            object->draw(painter);
}

void QVLayer::drawAllInRect(QPainter &painter, const QRectF &rect, float lightness)
{
    if (!_show)
        return;
    drawBeamPrepInRect(painter, rect);
    QVShapeView *target = view();
    for (const QVShapeRef &object : _objects)
        if (object->shouldDrawInRect(rect, target))
            object->drawLighter(painter, lightness);
}

// Sections

void QVLayer::addShapesToBeDrawnInSectionToArray(std::vector<QVShape *> &list, QVSectionLayer *sectionLayer,
                                                 const QRectF &rect) const
{
    if (!_show)
        return;
    const size_t from = list.size();
    for (const QVShapeRef &object : _objects) {
        if (object->canDrawInSection() &&
            rectsIntersect(object->drawBoundsInSectionLayer(sectionLayer), rect))
            list.push_back(object.get());
    }
    // Equal depths keep layer and list order.
    mergeBySectionDepth(list, from, sectionLayer);
}

void QVLayer::presortForSectionLayerSide(bool side)
{
    QVSectionLayer *sectionLayer = nullptr;
    if (_owner)
        sectionLayer = side ? _owner->sideSectionLayer() : _owner->frontSectionLayer();
    const QVShapeList sorted = sortedByDepth(_objects, sectionLayer);
    if (sorted != _objects)
        restackObjects(sorted);
}

namespace
{
// The objects sorted by depth, walked in the direction the section is seen from.
void walkSection(const QVShapeList &objects, QVSectionLayer *sectionLayer, const QRectF &rect,
                 const std::function<void(QVShape &)> &draw)
{
    const QVShapeList sorted = sortedByDepth(objects, sectionLayer);
    QVShapeView *target = sectionLayer ? sectionLayer->view() : nullptr;
    const bool forward = !sectionLayer || QVLayer::drawsSectionForward(*sectionLayer);
    for (qsizetype n = 0; n < sorted.size(); ++n) {
        const QVShapeRef &object = sorted.at(forward ? n : sorted.size() - 1 - n);
        if (object->shouldDrawInRect(rect, target))
            draw(*object);
    }
}
} // namespace

void QVLayer::drawAllWithSection(QPainter &painter, QVSectionLayer *sectionLayer, const QRectF &rect)
{
    if (!_show)
        return;
    if (_dim) {
        drawAllWithSection(painter, sectionLayer, rect, DimLightness);
        return;
    }
    walkSection(_objects, sectionLayer, rect,
                [&](QVShape &object) { object.drawWithSection(painter, sectionLayer, rect); });
}

void QVLayer::drawAllWithSection(QPainter &painter, QVSectionLayer *sectionLayer, const QRectF &rect,
                                 float lightness)
{
    if (!_show)
        return;
    walkSection(_objects, sectionLayer, rect,
                [&](QVShape &object) { object.drawWithSection(painter, sectionLayer, rect, lightness); });
}

// Hit testing: the topmost object first.

QVShape *QVLayer::objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *target)
{
    if (!_show)
        return nullptr;
    // A copy: an object's answer may not change the list, but a hit test must never crash.
    const QVShapeList objects = _objects;
    for (qsizetype i = objects.size() - 1; i >= 0; --i)
        if (QVShape *hit = objects.at(i)->objectUnderMousePoint(point, alternate, target))
            return hit;
    return nullptr;
}

QVShape *QVLayer::objectUnderMousePoint(const QPointF &point, bool alternate, QVSectionLayer *sectionLayer)
{
    if (!_show)
        return nullptr;
    const QVShapeList objects = _objects;
    QVShapeSectionLayer *section = sectionLayer;
    for (qsizetype i = objects.size() - 1; i >= 0; --i)
        if (QVShape *hit = objects.at(i)->objectUnderMousePoint(point, alternate, section))
            return hit;
    return nullptr;
}
