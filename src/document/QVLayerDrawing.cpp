// Drawing and hit testing over one layer: which objects take part, in which order, how faded,
// and the depth order of section drawing. The objects draw and hit-test themselves; the layer's
// drawing index names the few near a rectangle or a point.

#include "document/QVLayer.h"
#include "shapes/QVSectionDepth.h"

#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVSpatialIndex.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"
#include "shapes/QVShapeView.h"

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

// Where the object may draw or answer a hit test, the screen-sized squares around its handles
// and control points aside: the drawing extent, the handles and the path's control points (a
// curve's and a reshaped path's are grabbed outside what they draw), and a group's members' own
// areas. Points and flat boxes count, which unionRect would drop.
struct HitSpan {
    double x0 = qInf(), y0 = qInf(), x1 = -qInf(), y1 = -qInf();
    void add(const QPointF &p)
    {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
        x0 = std::min(x0, p.x());
        y0 = std::min(y0, p.y());
        x1 = std::max(x1, p.x());
        y1 = std::max(y1, p.y());
    }
    void add(const QRectF &r)
    {
        if (r.isNull() || !(r.width() >= 0 && r.height() >= 0))
            return;
        add(r.topLeft());
        add(r.bottomRight());
    }
};

void addHitExtent(const QVShape &object, HitSpan &span, int depth)
{
    span.add(object.drawExtent());
    if (const std::optional<BezierPath> &path = object.path(); path && !path->isEmpty())
        span.add(path->controlPointBounds());
    for (int handle = object.numberOfHandles(); handle >= 1; --handle)
        span.add(object.handlePoint(handle));
    if (const auto *group = dynamic_cast<const QVGroupRole *>(&object); group && depth < 64)
        for (const QVShapeRef &member : group->groupObjects())
            addHitExtent(*member, span, depth + 1);
}

QRectF hitExtentOf(const QVShape &object)
{
    const QRectF drawn = object.drawExtent();
    // Kept apart by the grid and met by every query.
    if (!std::isfinite(drawn.x()) || !std::isfinite(drawn.y()) || !std::isfinite(drawn.width()) ||
        !std::isfinite(drawn.height()))
        return drawn;
    HitSpan span;
    addHitExtent(object, span, 0);
    if (!(span.x0 <= span.x1 && span.y0 <= span.y1))
        return drawn;
    // A flat or single-point area still meets the rects around it.
    return QRectF(span.x0, span.y0, std::max(span.x1 - span.x0, 1e-9), std::max(span.y1 - span.y0, 1e-9));
}

// How far from the point a hit may be found outside the object's hit extent: handles and
// control point squares reach three screen pixels, at the zoom of the view asked or of the
// layer's own.
double hitReach(const QVShapeView *target, const QVShapeView *own)
{
    const auto reachOf = [](const QVShapeView *view) {
        const double zoom = view ? view->zoom() : 1;
        return zoom > 0 && std::isfinite(zoom) ? 3 / zoom : 3;
    };
    // A point of slack for rounding.
    return std::max(reachOf(target), reachOf(own)) + 1;
}

// The list places of the objects the grid finds meeting the rect, ascending; false when the grid
// leaves the walk to the caller.
} // namespace

// The drawing index

struct QVLayer::DrawIndex {
    QVSpatialIndex grid;
    // Objects whose extent is to be taken again before the next answer.
    QSet<const QVShape *> stale;
    // Each object's place in the list, for drawing what the grid finds in list order.
    QHash<const QVShape *, qint64> places;
    bool placesStale = true;
};

void QVLayer::drawIndexListChanged(const QVShape *object) const
{
    if (!_drawIndex)
        return;
    if (!object) {
        _drawIndex.reset();
        return;
    }
    _drawIndex->placesStale = true;
    if (_members.contains(object)) {
        _drawIndex->stale.insert(object);
    } else {
        _drawIndex->stale.remove(object);
        _drawIndex->grid.remove(object);
    }
}

void QVLayer::drawingAreaChanged(const QVShape *object) const
{
    if (!_drawIndex || !object)
        return;
    // Up to the object of the list that draws it: from a label to its owner, from a member to
    // its group.
    const QVShape *top = object;
    for (int depth = 0; depth < 4096; ++depth) {
        if (const QVShape *owner = top->drawnBy()) {
            top = owner;
            continue;
        }
        const QVShapeContainer *container = top->container();
        if (!container || container == this)
            break;
        const auto *group = dynamic_cast<const QVShape *>(container);
        if (!group)
            break;
        top = group;
    }
    if (_members.contains(top))
        _drawIndex->stale.insert(top);
}

bool QVLayer::refreshDrawIndex() const
{
    // An object listed twice draws twice; the walk keeps that.
    if (_members.size() != _objects.size())
        return false;
    if (!_drawIndex) {
        _drawIndex = std::make_shared<DrawIndex>();
        _drawIndex->stale.reserve(_objects.size());
        for (const QVShapeRef &object : _objects)
            _drawIndex->stale.insert(object.get());
    }
    DrawIndex &index = *_drawIndex;
    // Taking an extent may build an outline put off until now, which reports a change again.
    for (int pass = 0; pass < 3 && !index.stale.isEmpty(); ++pass) {
        const QSet<const QVShape *> stale = std::exchange(index.stale, {});
        for (const QVShape *object : stale)
            if (_members.contains(object))
                index.grid.insert(object, hitExtentOf(*object));
    }
    if (!index.stale.isEmpty())
        return false;
    if (index.placesStale) {
        index.places = indexesOfObjects();
        index.placesStale = false;
    }
    return true;
}

bool QVLayer::placesMeetingRect(const QRectF &rect, std::vector<qsizetype> &places) const
{
    std::vector<const QVShape *> found;
    if (!refreshDrawIndex() || !_drawIndex->grid.objectsMeetingRect(rect, found))
        return false;
    places.reserve(found.size());
    for (const QVShape *object : found) {
        const qint64 place = _drawIndex->places.value(object, -1);
        if (place >= 0 && place < _objects.size())
            places.push_back(qsizetype(place));
    }
    std::sort(places.begin(), places.end());
    return true;
}

void QVLayer::forEachObjectToDrawInRect(const QRectF &rect, const std::function<void(QVShape &)> &draw) const
{
    QVShapeView *target = view();
    std::vector<qsizetype> places;
    if (!placesMeetingRect(rect, places)) {
        for (const QVShapeRef &object : _objects)
            if (object->shouldDrawInRect(rect, target))
                draw(*object);
        return;
    }
    // Indexes, not pointers: the list stays as it is while the layer draws.
    for (const qsizetype place : places) {
        if (place >= _objects.size())
            continue;
        const QVShapeRef &object = _objects.at(place);
        if (object->shouldDrawInRect(rect, target))
            draw(*object);
    }
}

QVShapeList QVLayer::objectsToDrawInRect(const QRectF &rect) const
{
    QVShapeList drawn;
    forEachObjectToDrawInRect(rect, [&](QVShape &object) { drawn.append(object.shared_from_this()); });
    return drawn;
}

// Plan

void QVLayer::drawAllInRect(QPainter &painter, const QRectF &rect)
{
    if (_show && _dim) {
        drawAllInRect(painter, rect, DimLightness);
        return;
    }
    drawAllAtFullStrengthInRect(painter, rect);
}

void QVLayer::drawAllAtFullStrengthInRect(QPainter &painter, const QRectF &rect)
{
    if (!_show)
        return;
    drawBeamPrepInRect(painter, rect);
    forEachObjectToDrawInRect(rect, [&](QVShape &object) { object.draw(painter); });
}

void QVLayer::drawAllInRect(QPainter &painter, const QRectF &rect, float lightness)
{
    if (!_show)
        return;
    drawBeamPrepInRect(painter, rect);
    forEachObjectToDrawInRect(rect, [&](QVShape &object) { object.drawLighter(painter, lightness); });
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
    // Only the objects whose hit extent comes within reach of the point can answer; the index
    // names them, or else every object is asked. A copy either way: an object's answer may not
    // change the list, but a hit test must never crash.
    QVShapeList objects;
    const double reach = hitReach(target, view());
    std::vector<qsizetype> places;
    const QRectF near(point.x() - reach, point.y() - reach, 2 * reach, 2 * reach);
    if (placesMeetingRect(near, places)) {
        objects.reserve(qsizetype(places.size()));
        for (const qsizetype place : places)
            objects.append(_objects.at(place));
    } else {
        objects = _objects;
    }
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
