// QVPathPosition: creation and copying, the path's geometry with its labels, the property keys,
// the 3-D mapping along one plan axis and both file forms.
#include "positions/QVPathPosition.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UndoManager.h"
#include "shapes/QVPathShape.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeSectionLayer.h"
#include "shapes/QVShapeView.h"
#include "shapes/QVShapeWorld.h"
#include "text/QVInfoTextFields.h"

namespace
{

QVPathPosition &asPathPosition(QVShape &shape)
{
    return static_cast<QVPathPosition &>(shape);
}

// The point an element ends at: a curve's end, a move's or line's point; none for a close.
QPointF elementPoint(const BezierPath &path, qsizetype index)
{
    QPointF points[3];
    switch (path.elementAtIndex(index, points)) {
    case BezierPath::CurveToElement:
        return points[2];
    case BezierPath::ClosePathElement:
        return QPointF(0, 0);
    default:
        return points[0];
    }
}

} // namespace

std::shared_ptr<QVShape> QVPathPosition::newInstance() const
{
    return std::make_shared<QVPathPosition>();
}

// Creation and copying

void QVPathPosition::init()
{
    QVPosition::init();
    _suspendFieldUpdates = false;
}

void QVPathPosition::setInitialValuesForNew(bool isNew)
{
    QVPosition::setInitialValuesForNew(isNew);
    if (isNew)
        setInfo(QStringLiteral("x"), MapAxisKey);
}

void QVPathPosition::setWithShape(const QVShape &shape)
{
    // The shape's own state, not the line's end points.
    QVShape::setWithShape(shape);
    const auto *other = dynamic_cast<const QVPathPosition *>(&shape);
    if (!other)
        return;
    whileUnlocked([&] {
        _path = other->_path;
        createPath();
        setInfoDictionary(other->info());
        setFields(other->_fields->copy());
        setMapPoints(other->mapPoints());
    });
}

void QVPathPosition::setWithBasicShape(const QVShape &shape)
{
    // Without a path yet the shape's rotation is recorded without turning anything and its
    // location moves nothing; the copied path is already turned and placed.
    _path.reset();
    QVShape::setWithShape(shape);
    _path = shape.path();
    createPath();
}

std::shared_ptr<QVShape> QVPathPosition::convertToPosition()
{
    // The command turns a path position back into a plain path shape, without its information.
    QVShapeContainer *owner = container();
    if (!owner || owner->indexOfObject(this) == NotFound)
        return nullptr;
    auto shape = std::make_shared<QVPathShape>();
    shape->initWithDefaults();
    shape->setWithShape(*this);
    return replaceInContainerWith(shape);
}

void QVPathPosition::setSuspendFieldUpdates(bool suspend)
{
    const bool old = _suspendFieldUpdates;
    registerUndo([old](QVShape &shape) { asPathPosition(shape).setSuspendFieldUpdates(old); });
    _suspendFieldUpdates = suspend;
}

// Geometry

QPointF QVPathPosition::location() const
{
    return centerOfRect(bounds());
}

QPointF QVPathPosition::start() const
{
    if (!_path || _path->isEmpty())
        return QPointF(0, 0);
    if (_path->elementCount() == EndPointElementCount)
        return elementPoint(*_path, 0);
    const QRectF box = bounds();
    return QPointF(box.left(), box.top());
}

QPointF QVPathPosition::end() const
{
    if (!_path || _path->isEmpty())
        return QPointF(0, 0);
    if (_path->elementCount() == EndPointElementCount) {
        // A close ends where its subpath began.
        return _path->currentPoint();
    }
    const QRectF box = bounds();
    return QPointF(box.right(), box.bottom());
}

bool QVPathPosition::isNotEmptyObject() const
{
    return _path && !_path->isEmpty();
}

// The labels follow the path unless the caller moves them itself. Undo and redo put each label
// back by its own step, so they are not moved a second time then.
static bool labelsFollow(const QVPathPosition &position)
{
    if (position.suspendFieldUpdates())
        return false;
    const UndoManager *undo = position.undoManager();
    return !(undo && (undo->isUndoing() || undo->isRedoing()));
}

void QVPathPosition::setLocation(const QPointF &location)
{
    const std::optional<QPointF> step = movePathCentreTo(location);
    if (step && labelsFollow(*this))
        _fields->offsetLocationByX(step->x(), step->y());
}

void QVPathPosition::offsetLocationByX(double dx, double dy)
{
    setLocation(location() + QPointF(dx, dy));
}

void QVPathPosition::setRotation(double degrees)
{
    if (_locked)
        return;
    const double old = _rotation;
    if (_path) {
        // The box centre, the pivot, moves as an uneven path turns: turning back about the new
        // centre leaves the path off its place, so undo and redo also put the centre back.
        const QPointF centre = location();
        registerUndo([centre](QVShape &shape) { shape.setLocationWithValue(centre); });
    }
    registerUndo([old](QVShape &shape) { shape.setRotationWithNumber(old); });
    repaintInAllViews();
    const bool flipped = isFlipped();
    const double change = degrees - old;
    if (_path) {
        QVPathShape::turnPath(*_path, change, flipped);
        repaintInAllViews();
    }
    assignRotation(degrees);
    // The labels turn against the path's transform, which is clockwise on the canvas.
    if (labelsFollow(*this))
        _fields->rotateAllAboutPoint(QPointF(centerx(), centery()), -(flipped ? change : 360 - change));
}

void QVPathPosition::scaleElementsFromRect(const QRectF &fromRect, const QRectF &toRect)
{
    registerUndo([fromRect, toRect](QVShape &shape) {
        asPathPosition(shape).scaleElementsFromRect(toRect, fromRect);
    });
    repaintInAllViews();
    if (!_path)
        return;
    if (std::optional<BezierPath> scaled = QVPathShape::scaledPath(*_path, fromRect, toRect))
        _path = std::move(scaled);
    repaintInAllViews();
}

void QVPathPosition::scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    if (_rotation == 0) {
        scaleElementsFromRect(oldRect, newRect);
        _fields->scaleBoundsFromEnclosingRect(oldRect, newRect);
        return;
    }
    const double r = -_rotation;
    QVShapeView *canvas = view();
    const bool flipped = canvas && canvas->isFlipped();
    setSuspendFieldUpdates(true);
    const QRectF oldFrame = rotateNSRect(oldRect, r, flipped);
    const QRectF newFrame = rotateNSRect(newRect, r, flipped);
    const QPointF from = centerOfRect(oldRect);
    rotateAboutPoint(from, r);
    _fields->rotateAllAboutPoint(from, r);
    scaleElementsFromRect(oldFrame, newFrame);
    _fields->scaleBoundsFromEnclosingRect(oldFrame, newFrame);
    const QPointF to = centerOfRect(newRect);
    rotateAboutPoint(to, -r);
    _fields->rotateAllAboutPoint(to, -r);
    setSuspendFieldUpdates(false);
}

void QVPathPosition::scaleObjectFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    scaleBoundsFromEnclosingRect(oldRect, newRect);
}

void QVPathPosition::transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option)
{
    // The path scales about the world's zero point as path shapes do, so that the position stays
    // under its instruments; the position's transform then scales the labels and the map points
    // and moves the path and labels by the deltas (through offsetLocationByX).
    whileUnlocked([&] { scalePathAboutZero(scale); });
    QVPosition::transformCoordinatesByScale(scale, deltaX, deltaY, option);
}

void QVPathPosition::mirrorPath(const std::function<QPointF(const QPointF &)> &mirror)
{
    // Undoable, so that undoing a mirror puts the path back with its labels and map points.
    if (!_path)
        return;
    BezierPath mirrored = *_path;
    QVPathShape::mapPoints(mirrored, mirror);
    setPathUndoably(mirrored);
}

void QVPathPosition::flip(bool flag)
{
    QVPosition::flip(flag);
    // Undoing a flip flips with the flag off: the path's own undo step puts it back.
    const QVShapeWorld *space = world();
    if (flag && space)
        mirrorPath([space](const QPointF &p) { return QPointF(p.x(), space->flipY(p.y())); });
}

void QVPathPosition::mirrorAboutX(double x)
{
    QVPosition::mirrorAboutX(x);
    mirrorPath([x](const QPointF &p) { return QPointF(2 * x - p.x(), p.y()); });
}

void QVPathPosition::mirrorAboutY(double y)
{
    QVPosition::mirrorAboutY(y);
    mirrorPath([y](const QPointF &p) { return QPointF(p.x(), 2 * y - p.y()); });
}

void QVPathPosition::reversePath()
{
    if (!_path)
        return;
    repaintInAllViews();
    _path = QVPathShape::reversedPath(*_path);
    repaintInAllViews();
}

void QVPathPosition::createPath()
{
    if (_path)
        QVPathShape::dashPath(*_path, _lineStyle);
}

void QVPathPosition::changeLineStyle(qint64 style)
{
    setLineStyle(style);
}

bool QVPathPosition::includesRect(const QRectF &rect) const
{
    return QVShape::includesRect(rect);
}

bool QVPathPosition::intersectsRect(const QRectF &rect) const
{
    return _path && rectIntersectsBezierPath(*_path, 1, rect);
}

bool QVPathPosition::isInView() const
{
    return QVShape::isInView();
}

// Properties

QVariant QVPathPosition::getObjectForKey(const QString &key) const
{
    if (key == MapPointsProperty)
        return QVPosition::getObjectForKey(key);
    if (key == LineStyleProperty || QVPathShape::isBoxProperty(key))
        return {};
    if (key == CenterXProperty || key == CenterYProperty) {
        const QVShapeWorld *space = world();
        if (!space)
            return {};
        const QPointF here = location();
        return key == CenterXProperty ? space->stringFromX(here.x()) : space->stringFromY(here.y());
    }
    return QVShape::getObjectForKey(key);
}

bool QVPathPosition::setObject(const QVariant &value, const QString &key)
{
    if (key == MapPointsProperty)
        return QVPosition::setObject(value, key);
    if (key == NotEmptyProperty || QVPathShape::isBoxProperty(key))
        return false;
    if (key == CenterXProperty || key == CenterYProperty)
        return QVPathShape::setCentreProperty(*this, value, key);
    return QVShape::setObject(value, key);
}

void QVPathPosition::addToInspectableProperties(QVShapeSelectionProperties &properties, bool)
{
    QVPathShape::addCentreProperties(*this, properties);
}

// 3-D

QVPoint3d QVPathPosition::mapPoint(const QPointF &point, bool, const QVPoint3d &offset) const
{
    if (!mapPoints())
        return QVPoint3d(point.x() + offset.x(), point.y() + offset.y(),
                         numberForKey(HeightKey) + offset.z());
    const QPointF s = start(), e = end();
    const double dx = e.x() - s.x(), dy = e.y() - s.y();
    // The share of the box's width (or height) from its start, 0 across a box of no extent.
    const auto along = [](double from, double extent, double value) {
        return extent != 0 ? (value - from) / extent : 0.0;
    };
    const double fx = along(s.x(), dx, point.x()), fy = along(s.y(), dy, point.y());
    const auto mapped = [this](const QString &from, const QString &to, double f) {
        const double a = numberForKey(from);
        return a + f * (numberForKey(to) - a);
    };
    const bool byX = infoForKey(MapAxisKey) == QLatin1String("x");
    return QVPoint3d(mapped(MapStartXKey, MapEndXKey, fx) + offset.x(),
                     mapped(MapStartYKey, MapEndYKey, fy) + offset.y(),
                     mapped(MapStartZKey, MapEndZKey, byX ? fx : fy) + offset.z());
}

QPointF QVPathPosition::endPointInSection(QVShapeSectionLayer *sectionLayer) const
{
    if (!mapPoints() || !sectionLayer)
        return QVPosition::endPointInSection(sectionLayer);
    // The end height shows only where the section shows the axis the height changes along.
    const bool byX = infoForKey(MapAxisKey) == QLatin1String("x");
    if (sectionLayer->isFront())
        return sectionLayer->convertPoint(
            QPointF(numberForKey(MapEndXKey), numberForKey(byX ? MapEndZKey : MapStartZKey)));
    return sectionLayer->convertPoint(
        QPointF(numberForKey(MapEndYKey), numberForKey(byX ? MapStartZKey : MapEndZKey)));
}

// File forms

ZQXMLObjectPtr QVPathPosition::xmlObject() const
{
    ZQXMLObjectPtr xml = QVPosition::xmlObject();
    // Without a path the element stays, with an empty <path>, so that the position's information
    // and labels are not lost from the file.
    xml->adoptChild(QVPathShape::pathXMLObject(_path.value_or(BezierPath())));
    return xml;
}

void QVPathPosition::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    _path.reset();
    QVPosition::initWithXMLObject(xml, container);
    const BezierPath path = QVPathShape::pathFromXMLObject(
        xml, QStringLiteral("<%1><%2><%3>").arg(ShapeTag, QVPathShape::PathKey, QVPathShape::ElementTag));
    if (!path.isEmpty() && QVPathShape::testPathForValidCGFloatsInElements(path))
        _path = path;
    createPath();
}

void QVPathPosition::encodeWithCoder(KeyedArchiver &coder) const
{
    QVPosition::encodeWithCoder(coder);
    // Always present: the key is what makes the plain position class read back as this one.
    coder.encodeObject(QVariant::fromValue(_path.value_or(BezierPath())), PathKey);
}

bool QVPathPosition::initWithCoder(KeyedUnarchiver &coder)
{
    _path.reset();
    std::optional<BezierPath> path;
    if (!QVPosition::initWithCoder(coder) || !QVPathShape::decodePath(coder, PathKey, path))
        return false;
    if (path && !QVPathShape::testPathForValidCGFloatsInElements(*path)) {
        coder.failWithError(
            QStringLiteral("The path under \"%1\" holds a number that is not finite.").arg(PathKey));
        return false;
    }
    // An empty path is no path: one is archived for a position without any.
    if (path && !path->isEmpty())
        _path = std::move(path);
    createPath();
    return !coder.failed();
}
