// Recording stand-ins for the layer, group, document and views a shape lives in.
#pragma once

#include "foundation/ZQXMLObject.h"
#include "platform/Geometry.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeLayer.h"
#include "shapes/QVShapeSectionLayer.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeView.h"
#include "shapes/QVShapeWorld.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Stands for a front-facing, unreversed side whose coordinates equal those of the plan, so point
// conversion changes nothing.
class FakeSectionLayer : public QVShapeSectionLayer
{
public:
    bool isFront() const override { return true; }
    bool isReversed() const override { return false; }
    QPointF convertPoint(const QPointF &point) const override { return point; }
};

class FakeView : public QVShapeView
{
public:
    // Set through FakeLayer::setFlipped, which changes the world as well; the two should agree.
    bool flipped = false;
    double zoomFactor = 1;
    double grid = 0; // snapping lattice; 0 snaps nothing
    QVShapeSectionLayer *section = nullptr;
    // Redraw requests in the order they came, so a test can tell the old area from the new one.
    QList<QRectF> marked;

    bool isFlipped() const override { return flipped; }
    double zoom() const override { return zoomFactor; }
    void setNeedsDisplayInRect(const QRectF &rect) override { marked.append(rect); }
    QPointF snapPoint(const QPointF &point) const override { return snappedPoint(point); }
    // Rounds each coordinate to the nearest multiple of the grid: with 10, 12 becomes 10 and 17
    // becomes 20. Halves go away from zero, so -5 becomes -10. A grid of 0 or less returns the
    // point as it is, which also avoids dividing by zero.
    QPointF snappedPoint(const QPointF &point) const override
    {
        if (grid <= 0)
            return point;
        return QPointF(std::round(point.x() / grid) * grid, std::round(point.y() / grid) * grid);
    }
    QVShapeSectionLayer *sectionLayer() const override { return section; }
};

class FakeDocument : public QVShapeDocument
{
public:
    // Has the same extent as FakeWorld::size, which flipY uses; change both together, or mirrored
    // shapes will land off the sheet.
    QRectF bounds{0, 0, 1000, 800};
    // Borrowed views, both null by default, so a test sees marks from the plan view alone unless
    // it sets them.
    QVShapeView *sections[2] = {nullptr, nullptr};
    QList<QPointF> selectionOffsets;
    QHash<QString, QString> humanKeys;
    QVShapeSelection *selection = nullptr;
    QList<const QVShape *> scriptShapes;
    bool reshapeMode = false;
    bool fullQuality = false;

    QRectF documentBounds() const override { return bounds; }
    QVShapeView *sectionViewForSide(int side) const override
    {
        // Any side other than 0 and 1 gives null instead of reading past the array.
        return side == 0 || side == 1 ? sections[side] : nullptr;
    }
    // Just records the offset: no shape moves, and the view is ignored.
    void offsetSelectionByX(double dx, double dy, QVShapeView *) override
    {
        selectionOffsets.append({dx, dy});
    }
    // A key without an entry comes back unchanged, so there is always a name to show.
    QString humanKeyForGraphicKey(const QString &key) const override { return humanKeys.value(key, key); }
    QVShapeSelection *selectionManager() const override { return selection; }
    QList<const QVShape *> shapes() const override { return scriptShapes; }
    bool reshapePathMode() const override { return reshapeMode; }
    bool fullPDFQuality() const override { return fullQuality; }
};

// A list of shapes that sets their container link on insertion, as layers and groups do.
class FakeObjectList
{
public:
    // Shares ownership of the shapes, and the position is the stacking order. The owner calls
    // setContainer itself after it has inserted a shape.
    std::vector<std::shared_ptr<QVShape>> objects;

    // Compares addresses, so an equal copy is not found; a missing shape gives NotFound, which
    // callers must check before using the result as a position.
    qint64 indexIn(const QVShape *object) const
    {
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].get() == object)
                return static_cast<qint64>(i);
        return NotFound;
    }
};

// A world measured in inches from a movable origin, enough for the shapes' own property texts
// (the document's world space, with every unit, has tests of its own). "cm" lengths convert, and
// the scale units change only the 3-D model factor; centimetres are 28.35 points, as there.
class FakeWorld : public QVShapeWorld
{
public:
    static inline const QString kInches = QStringLiteral("Inches");
    static inline const QString kScaleFeet = QStringLiteral("Scale Feet");
    static inline const QString kScaleMeters = QStringLiteral("Scale Meters");

    // The height is what flipY mirrors in.
    QSizeF size{1000, 800};
    QPointF originPoint{0, 0};
    QString units = kInches;
    bool flipped = false;

    void setOrigin(QPointF point) { originPoint = point; }
    void setRulerUnits(const QString &rulerUnits) { units = rulerUnits; }

    QPointF origin() const override { return originPoint; }
    // Mirrors y in the height of 800: 195 becomes 605, and a second call brings it back. It does
    // so whether or not the world is flipped.
    double flipY(double y) const override { return size.height() - y; }
    // The one answer that depends on units; the ruler texts below stay in inches whatever is set.
    double qvglScaleConversionFactor() const override { return units == kScaleMeters ? 17.28 : 18.0; }
    QString rulerStringFromFloat(double points) const override
    {
        // Seven significant digits without trailing zeros: 108 points gives 1.5 followed by the
        // inch mark.
        return QString::number(points / 72, 'g', 7) + u'"';
    }
    // Positions are measured from the origin, so it is subtracted here and added back in
    // xFromString; lengths use the ruler functions directly.
    QString stringFromX(double x) const override { return rulerStringFromFloat(x - originPoint.x()); }
    QString stringFromY(double y) const override { return rulerStringFromFloat(y - originPoint.y()); }
    // The number is read first and then scaled by its unit. "cm" anywhere in the text means 28.35
    // points each, and everything else counts as inches: "3" gives 216.
    double floatWithUnitsObject(const QVariant &object) const override
    {
        const double number = floatWithAnnotatedObject(object, false);
        return object.toString().contains(QLatin1String("cm")) ? number * 28.35 : number * 72;
    }
    // For a position, not a length: with the origin at 72, "1" means 144.
    double xFromString(const QVariant &object) const override
    {
        return originPoint.x() + floatWithUnitsObject(object);
    }
    double yFromString(const QVariant &object) const override
    {
        return originPoint.y() + floatWithUnitsObject(object);
    }
};

// Brings the view, document, undo manager and world together, so one object answers everything a
// shape asks through its container link.
class FakeLayer : public QVShapeLayer
{
public:
    FakeView view0;
    FakeDocument document0;
    UndoManager undo;
    std::unique_ptr<FakeWorld> space = std::make_unique<FakeWorld>();
    FakeObjectList list;
    // The layer's place among the layers; raise it to put this layer's shapes above those of
    // another.
    qint64 index = 0;
    bool dimmed = false;

    // Without grouping by event, steps need no event loop to close them, and each setter call can
    // be undone by itself.
    FakeLayer() { undo.setGroupsByEvent(false); }
    // Changes the world and the view together, since shapes may ask either for the orientation.
    // Call it before turning a shape.
    void setFlipped(bool flip)
    {
        space->flipped = flip;
        view0.flipped = flip;
    }

    QVShapeContainer *container() const override { return nullptr; }
    // The interface is const but hands out changeable objects, hence the casts here and in the
    // accessors below.
    QVShapeLayer *layer() const override { return const_cast<FakeLayer *>(this); }
    void addObject(const std::shared_ptr<QVShape> &object) override
    {
        insertObject(object, static_cast<qint64>(list.objects.size()));
    }
    // Puts the shape into the list and links it to this layer; addObject comes through here too,
    // with the end of the list as its index.
    void insertObject(const std::shared_ptr<QVShape> &object, qint64 at) override
    {
        // A shape already in the list keeps its place, so it is never held twice.
        if (list.indexIn(object.get()) != NotFound)
            return;
        // An index outside the list is moved to the nearer end: -1 becomes 0, and 9 in a list of
        // two becomes 2.
        at = std::clamp<qint64>(at, 0, static_cast<qint64>(list.objects.size()));
        list.objects.insert(list.objects.begin() + at, object);
        // Done last, so that the layer already holds the shape when the link is set.
        object->setContainer(this);
    }
    // The shape leaves the list but keeps its container link; removing one that is not there does
    // nothing.
    void removeObject(const std::shared_ptr<QVShape> &object) override
    {
        const qint64 at = list.indexIn(object.get());
        if (at != NotFound)
            list.objects.erase(list.objects.begin() + at);
    }
    bool containsObject(const QVShape *object) const override { return list.indexIn(object) != NotFound; }
    qint64 indexOfObject(const QVShape *object) const override { return list.indexIn(object); }
    std::shared_ptr<QVShape> nextObjectAfter(const QVShape *, qint64, bool) override { return nullptr; }

    QVShapeDocument *document() const override { return const_cast<FakeDocument *>(&document0); }
    QVShapeWorld *world() const override { return space.get(); }
    UndoManager *undoManager() const override { return const_cast<UndoManager *>(&undo); }
    QVShapeView *view() const override { return const_cast<FakeView *>(&view0); }
    bool isFlipped() const override { return space->flipped; }
    bool dim() const override { return dimmed; }
    QString name() const override { return QStringLiteral("Layer"); }
    qint64 indexInLayerManager() const override { return index; }
};

// A shape that holds shapes, as groups do.
class FakeGroup : public QVShape, public QVShapeContainer
{
public:
    FakeObjectList list;

    // Both bases declare container() and layer(), so these overrides serve both with the shape's
    // own answers. That lets a member of the group reach the layer through the group.
    QVShapeContainer *container() const override { return QVShape::container(); }
    QVShapeLayer *layer() const override { return QVShape::layer(); }
    void addObject(const std::shared_ptr<QVShape> &object) override
    {
        // Appends without looking for duplicates, unlike the layer.
        list.objects.push_back(object);
        object->setContainer(this);
    }
    // The index is ignored and the shape goes to the end, so tests should not rely on a position
    // inside a group.
    void insertObject(const std::shared_ptr<QVShape> &object, qint64) override { addObject(object); }
    // Does nothing: members stay in the group for as long as it lives.
    void removeObject(const std::shared_ptr<QVShape> &) override {}
    bool containsObject(const QVShape *object) const override { return list.indexIn(object) != NotFound; }
    qint64 indexOfObject(const QVShape *object) const override { return list.indexIn(object); }
    std::shared_ptr<QVShape> nextObjectAfter(const QVShape *, qint64, bool) override { return nullptr; }
};

// Calls init() before the setters so that the defaults are in place. The new shape has no
// container yet, so the setters just assign and no undo step is recorded. topLeft() is the corner
// with the smallest x and y, whichever way the world is flipped.
template <class T> std::shared_ptr<T> makeAt(const QRectF &rect)
{
    auto shape = std::make_shared<T>();
    shape->init();
    shape->setLocation(rect.topLeft());
    shape->setSize(rect.size());
    return shape;
}

inline std::shared_ptr<QVShape> makeRect(const QRectF &rect)
{
    return makeAt<QVShape>(rect);
}

// "tag=text" of each child of an element, in order.
inline QStringList childTexts(const ZQXMLObject &element)
{
    // A child without data reads as "tag=", the same as one with empty text, so the result does
    // not tell the two apart.
    QStringList texts;
    for (const ZQXMLObjectPtr &child : element.children())
        texts << child->ident() + QLatin1Char('=') + child->data().value_or(QString());
    return texts;
}
