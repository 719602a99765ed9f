/*
 * Keeps a free-form shape whose geometry lives in the optional _path, and edits that path point by
 * point. The instance methods add locking, undo and repainting around static helpers that work on
 * a bare BezierPath, so that other shapes can use the same helpers. XML and the keyed archive are
 * two separate ways in and out, and both clear _path before the base class reads its part. In the
 * document's reshape mode the handles become the path's own points, numbered from 1 in element
 * order. A few QVShape methods that move, replace or scale a path are defined here too.
 */
#include "shapes/QVPathShape.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UndoManager.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeView.h"
#include "shapes/QVShapeWorld.h"

#include <QTransform>

#include <cmath>
#include <optional>

namespace
{

// The cast is unchecked, so it suits only undo steps that a path shape has registered for itself.
QVPathShape &asPath(QVShape &shape)
{
    return static_cast<QVPathShape &>(shape);
}

// Validity tests, point mapping and handle numbers all rest on this count. An element type that
// carries points but is not listed here would go untested, unmoved and without handles.
int pointCount(BezierPath::ElementType type)
{
    switch (type) {
    case BezierPath::MoveToElement:
    case BezierPath::LineToElement:
        return 1;
    case BezierPath::CurveToElement:
        return 3;
    default:
        return 0;
    }
}

bool isFinitePoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

double coordinate(const ZQXMLObject &element, const QString &tag)
{
    const ZQXMLObjectPtr node = element.childForQuery(QVPathShape::ElementTag, tag);
    return node ? node->cgfloatData() : 0.0;
}

void addPoint(ZQXMLObject &element, const QString &xTag, const QString &yTag, const QPointF &p)
{
    element.addChildWithIdent(xTag, double(p.x()));
    element.addChildWithIdent(yTag, double(p.y()));
}

} // namespace

std::shared_ptr<QVShape> QVPathShape::newInstance() const
{
    return std::make_shared<QVPathShape>();
}

// Validity

bool QVPathShape::testPathForValidCGFloatsInElements(const BezierPath &path)
{
    // Infinities are refused as well as NaN: no box, move or scale can be computed from them.
    for (const BezierPath::Element &element : path.elements()) {
        const int count = pointCount(element.type);
        for (int i = 0; i < count; ++i) {
            if (!isFinitePoint(element.points[size_t(i)]))
                return false;
        }
    }
    return true;
}

// A shape without a path passes this test but fails isNotEmptyObject, which demands that a path
// exists.
bool QVPathShape::testForValidCGFloatsInElements() const
{
    return !_path || testPathForValidCGFloatsInElements(*_path);
}

bool QVPathShape::isNotEmptyObject() const
{
    return _path && testPathForValidCGFloatsInElements(*_path);
}

// XML

ZQXMLObjectPtr QVPathShape::pathXMLObject(const BezierPath &path)
{
    ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent(PathKey);
    QPointF subpathStart(0, 0);
    for (const BezierPath::Element &element : path.elements()) {
        ZQXMLObjectPtr e = xml->addChildWithIdent(ElementTag);
        switch (element.type) {
        case BezierPath::MoveToElement:
            // A close element carries no point of its own, so the start is remembered here for the
            // line written in its place.
            subpathStart = element.points[0];
            e->addChildWithIdent(KindTag, MoveKind);
            addPoint(*e, XTag, YTag, element.points[0]);
            break;
        case BezierPath::LineToElement:
            e->addChildWithIdent(KindTag, LineKind);
            addPoint(*e, XTag, YTag, element.points[0]);
            break;
        case BezierPath::CurveToElement:
            e->addChildWithIdent(KindTag, CurveKind);
            // The end point of a curve is stored last, at index 2, after its two control points,
            // yet it is written first under the same tags as the point of a move or line.
            addPoint(*e, XTag, YTag, element.points[2]);
            addPoint(*e, FirstControlXTag, FirstControlYTag, element.points[0]);
            addPoint(*e, SecondControlXTag, SecondControlYTag, element.points[1]);
            break;
        case BezierPath::ClosePathElement:
            // Readers that know no close draw the same outline from the line; ours close again.
            e->addChildWithIdent(KindTag, LineKind);
            addPoint(*e, XTag, YTag, subpathStart);
            // A closed triangle thus becomes five elements: mv, ln, ln, a ln back to the start,
            // and cl.
            xml->addChildWithIdent(ElementTag)->addChildWithIdent(KindTag, CloseKind);
            break;
        }
    }
    return xml;
}

BezierPath QVPathShape::pathFromXMLObject(const ZQXMLObject &xml, const QString &query)
{
    BezierPath path;
    QPointF subpathStart(0, 0);
    // A line back to the subpath's start waits: when a close follows, it was the close's
    // stand-in and the close alone comes back.
    std::optional<QPointF> pendingReturn;
    const auto flush = [&] {
        if (pendingReturn)
            path.lineToPoint(*pendingReturn);
        pendingReturn.reset();
    };
    for (const ZQXMLObjectPtr &e : xml.allForQuery(query)) {
        const ZQXMLObjectPtr t = e->oneForQuery(QStringLiteral("<%1><%2>").arg(ElementTag, KindTag));
        const QString kind = t ? t->data().value_or(QString()) : QString();
        const QPointF p(coordinate(*e, XTag), coordinate(*e, YTag));
        if (kind == MoveKind || (path.isEmpty() && (kind == LineKind || kind == CurveKind))) {
            // A path has no current point before its first move: a line or curve there starts it.
            flush();
            path.moveToPoint(p);
            subpathStart = p;
        } else if (kind == LineKind) {
            // A drawn line back to the start survives a round trip: the file then holds two such
            // lines before the close, the second one flushes the first into the path, and the
            // close drops just the second.
            flush();
            if (p == subpathStart)
                pendingReturn = p;
            else
                path.lineToPoint(p);
        } else if (kind == CurveKind) {
            flush();
            path.curveToPoint(p, QPointF(coordinate(*e, FirstControlXTag), coordinate(*e, FirstControlYTag)),
                              QPointF(coordinate(*e, SecondControlXTag), coordinate(*e, SecondControlYTag)));
        } else if (kind == CloseKind) {
            pendingReturn.reset();
            path.closePath();
        }
    }
    // A return line at the very end with no close after it was really drawn, so it must still be
    // added.
    flush();
    return path;
}

ZQXMLObjectPtr QVPathShape::xmlObject() const
{
    if (!_path || _path->isEmpty()) {
        // Nothing to draw and nothing to read back; say so instead of dropping it unseen.
        ZQStatusReporter::reportStatus(QStringLiteral("path shape without elements not saved"));
        return nullptr;
    }
    ZQXMLObjectPtr xml = QVShape::xmlObject();
    xml->adoptChild(pathXMLObject(*_path));
    return xml;
}

void QVPathShape::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    // Without a path yet, the base's location is ignored, the size kept and the rotation recorded.
    _path.reset();
    QVShape::initWithXMLObject(xml, container);
    _path = pathFromXMLObject(xml, QStringLiteral("<%1><%2><%3>").arg(ShapeTag, PathKey, ElementTag));
    // Dashed at once, so that the stored style shows without waiting for the next change.
    createPath();
}

void QVPathShape::encodeWithCoder(KeyedArchiver &coder) const
{
    QVShape::encodeWithCoder(coder);
    coder.encodeObject(_path ? QVariant::fromValue(*_path) : QVariant(), PathKey);
}

// decodePath leaves its target alone when the key is absent, so the reset is what makes an archive
// without a path give a shape without one.
bool QVPathShape::initWithCoder(KeyedUnarchiver &coder)
{
    _path.reset();
    if (!QVShape::initWithCoder(coder) || !decodePath(coder, PathKey, _path))
        return false;
    return !coder.failed();
}

bool QVPathShape::decodePath(KeyedUnarchiver &coder, const QString &key, std::optional<BezierPath> &path)
{
    const QVariant value = coder.decodeObjectForKey(key);
    if (!value.isValid())
        return true;
    // The exact type is tested first because QVariant::value would quietly turn a value it cannot
    // convert into an empty path.
    if (value.metaType() != QMetaType::fromType<BezierPath>()) {
        coder.failWithError(QStringLiteral("The value under \"%1\" is not a path.").arg(key));
        return false;
    }
    path = value.value<BezierPath>();
    return true;
}

void QVPathShape::setWithShape(const QVShape &shape)
{
    QVShape::setWithShape(shape);
    // A copy of its own: the original's path must not move with this one.
    _path = shape.path();
}

// Geometry

QPointF QVPathShape::location() const
{
    return centerOfRect(bounds());
}

void QVPathShape::setLocation(const QPointF &location)
{
    movePathCentreTo(location);
}

// Answers the step actually taken, or nothing when there is no path or the shape is locked against
// moving. A centre going from (10, 20) to (15, 18) shifts each point by (5, -2).
std::optional<QPointF> QVShape::movePathCentreTo(const QPointF &centre)
{
    if (!_path || lockedAgainstMove())
        return std::nullopt;
    const QPointF old = centerOfRect(bounds());
    registerUndo([old](QVShape &shape) { shape.setLocationWithValue(old); });
    // Painted before and after the change, since both the area left behind and the newly covered
    // one are out of date.
    repaintInAllViews();
    const QPointF step = centre - old;
    _path->transformUsingAffineTransform(QTransform::fromTranslate(step.x(), step.y()));
    repaintInAllViews();
    return step;
}

void QVPathShape::setRotation(double degrees)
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
    // Registered after the centre, so that undo, which runs the latest step first, turns the path
    // back and then corrects its place.
    registerUndo([old](QVShape &shape) { shape.setRotationWithNumber(old); });
    repaintInAllViews();
    if (_path) {
        // The points already hold the old rotation, so the path turns by the difference: going
        // from 30 to 45 degrees turns it by 15.
        turnPath(*_path, degrees - old, isFlipped());
        repaintInAllViews();
    }
    assignRotation(degrees);
}

void QVPathShape::turnPath(BezierPath &path, double change, bool flipped)
{
    const QPointF c = centerOfRect(path.bounds());
    // The transform turns counter-clockwise with y up; a rotation turns clockwise on the canvas.
    QTransform turn;
    turn.rotate(flipped ? change : 360 - change);
    // Qt applies the left factor first: the centre goes to the origin, the turn happens there, and
    // the centre goes back. A change of 90 unflipped becomes a counter-clockwise 270, which is a
    // quarter turn clockwise.
    path.transformUsingAffineTransform(QTransform::fromTranslate(-c.x(), -c.y()) * turn *
                                       QTransform::fromTranslate(c.x(), c.y()));
}

// Points are rewritten in place, so the number and kinds of elements and the stroke settings stay
// as they were. The result is not tested for finite values; callers that need this test it
// themselves.
void QVPathShape::mapPoints(BezierPath &path, const std::function<QPointF(const QPointF &)> &map)
{
    for (qsizetype i = 0; i < path.elementCount(); ++i) {
        QPointF points[3];
        const int count = pointCount(path.elementAtIndex(i, points));
        if (count == 0)
            continue;
        for (int k = 0; k < count; ++k)
            points[k] = map(points[k]);
        path.setAssociatedPoints(points, i);
    }
}

void QVPathShape::scaleElementsFromRect(const QRectF &fromRect, const QRectF &toRect)
{
    // The inverse is the same scaling with the rectangles swapped. Undoing runs this method again,
    // which registers the redo in turn.
    registerUndo(
        [fromRect, toRect](QVShape &shape) { asPath(shape).scaleElementsFromRect(toRect, fromRect); });
    repaintInAllViews();
    if (!_path)
        return;
    if (std::optional<BezierPath> scaled = scaledPath(*_path, fromRect, toRect))
        _path = std::move(scaled);
    repaintInAllViews();
}

std::optional<BezierPath> QVPathShape::scaledPath(const BezierPath &path, const QRectF &fromRect,
                                                  const QRectF &toRect)
{
    // Mapping a copy makes the scaling all or nothing: a single bad point rejects the result and
    // the caller's path is untouched.
    BezierPath scaled = path;
    mapPoints(scaled, [&](const QPointF &p) { return scalePoint(p, fromRect, toRect); });
    if (!testPathForValidCGFloatsInElements(scaled))
        return std::nullopt;
    return scaled;
}

// Scaling a turned path straight along the canvas axes would skew it. The path is therefore turned
// upright about the old centre, scaled between the two rectangles turned back by the same angle,
// and turned again about the new centre.
void QVPathShape::scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    if (_rotation == 0) {
        scaleElementsFromRect(oldRect, newRect);
        return;
    }
    QVShapeView *canvas = view();
    const bool flipped = canvas && canvas->isFlipped();
    const QRectF oldFrame = rotateNSRect(oldRect, -_rotation, flipped);
    const QRectF newFrame = rotateNSRect(newRect, -_rotation, flipped);
    // The angle is saved, and both frames are computed, before the first turn, so that no later
    // step depends on _rotation as that turn leaves it.
    const double turned = _rotation;
    rotateAboutPoint(centerOfRect(oldRect), -turned);
    scaleElementsFromRect(oldFrame, newFrame);
    rotateAboutPoint(centerOfRect(newRect), turned);
}

void QVPathShape::scaleObjectFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    scaleBoundsFromEnclosingRect(oldRect, newRect);
}

// Replaces the whole path, and clears it when given none. The undo step holds a full copy of the
// old path and calls this method again, so redo is registered the same way.
void QVShape::setPathUndoably(const std::optional<BezierPath> &path)
{
    const std::optional<BezierPath> old = _path;
    registerUndo([old](QVShape &shape) { shape.setPathUndoably(old); });
    repaintInAllViews();
    _path = path;
    repaintInAllViews();
}

void QVShape::scalePathAboutZero(double scale)
{
    // A scale of 1 or a missing path leaves no undo step behind, and neither does a result with a
    // point that is not finite.
    if (scale == 1 || !_path)
        return;
    BezierPath scaled = *_path;
    QVPathShape::mapPoints(scaled, [scale](const QPointF &p) { return p * scale; });
    if (QVPathShape::testPathForValidCGFloatsInElements(scaled))
        setPathUndoably(scaled);
}

void QVPathShape::transformCoordinatesByScale(double scale, double deltaX, double deltaY, int)
{
    // Points scale like a line's, so paths keep their place among the other objects.
    const bool wasLocked = _locked;
    // The lock is lifted for both steps and restored at the end, so an early return between these
    // lines would leave a locked shape unlocked.
    _locked = false;
    // Scaling comes first, so the deltas are not scaled themselves: x = 10 with scale 2 and deltaX
    // 5 ends at 25, not at 30.
    scalePathAboutZero(scale);
    offsetLocationByX(deltaX, deltaY);
    _locked = wasLocked;
}

void QVPathShape::flip(bool flag)
{
    QVShapeWorld *space = world();
    if (!flag || !space || !_path)
        return;
    const QPointF centre = location();
    // The outline is shifted, not mirrored: x is kept and the centre's y goes to its flipped
    // value. Going through setLocation brings in its undo step and its lock test.
    setLocation(QPointF(centre.x(), space->flipY(centre.y())));
}

void QVPathShape::mirrorAboutX(double x)
{
    // The mirror is the vertical line at x: about 10, a point at 3 lands on 17 and its y is kept.
    // Mirroring again brings it back.
    if (_path)
        mapPoints(*_path, [x](const QPointF &p) { return QPointF(2 * x - p.x(), p.y()); });
}

void QVPathShape::mirrorAboutY(double y)
{
    if (_path)
        mapPoints(*_path, [y](const QPointF &p) { return QPointF(p.x(), 2 * y - p.y()); });
}

void QVPathShape::reversePath()
{
    if (!_path)
        return;
    repaintInAllViews();
    _path = reversedPath(*_path);
    // Reversing swaps no points out of place but renumbers the handles; repaintAll also refreshes
    // the control point squares in reshape mode.
    repaintAll();
}

BezierPath QVPathShape::reversedPath(const BezierPath &path)
{
    // The reversed copy keeps the elements; the stroke settings stay this path's.
    BezierPath replaced = path;
    replaced.removeAllPoints();
    replaced.appendBezierPath(path.bezierPathByReversingPath());
    return replaced;
}

void QVPathShape::createPath()
{
    if (_path)
        dashPath(*_path, _lineStyle);
}

void QVPathShape::dashPath(BezierPath &path, qint64 style)
{
    switch (style) {
    case 1:
        path.setLineDash({9, 9}, 0);
        break;
    case 11:
        path.setLineDash({4, 5}, 0);
        break;
    case 12:
        path.setLineDash({1, 5}, 0);
        break;
    default:
        // The same path lives on through style changes, so every other style must clear the
        // earlier dash. QVLineStyles::setBezierPath would leave it, and would also dash styles 10
        // and 13, which are solid here.
        path.setLineDash({}, 0);
        break;
    }
}

// Properties

bool QVPathShape::isBoxProperty(const QString &key)
{
    return key == WidthProperty || key == HeightProperty || key == FieldStyleProperty ||
           key == LeftProperty || key == RightProperty || key == TopProperty || key == BottomProperty;
}

QVariant QVPathShape::getObjectForKey(const QString &key) const
{
    if (key == LineStyleProperty || isBoxProperty(key))
        return {};
    return QVShape::getObjectForKey(key);
}

bool QVPathShape::setObject(const QVariant &value, const QString &key)
{
    if (isBoxProperty(key) || key == NotEmptyProperty)
        return false;
    // Centre keys are settled here and do not reach the base class, even when setCentreProperty
    // answers false for want of a world.
    if (key == CenterXProperty || key == CenterYProperty)
        return setCentreProperty(*this, value, key);
    if (key == RotateKey) {
        const double degrees = value.toDouble();
        // An unchanged angle counts as handled but skips setRotation, which would register an undo
        // step for nothing.
        if (degrees != _rotation)
            setRotation(degrees);
        return true;
    }
    return QVShape::setObject(value, key);
}

// The world is needed to turn the text into a coordinate. An unreadable length still answers true,
// because the key itself was recognised.
bool QVPathShape::setCentreProperty(QVShape &shape, const QVariant &value, const QString &key)
{
    const QVShapeWorld *space = shape.world();
    if (!space || (key != CenterXProperty && key != CenterYProperty))
        return false;
    // A length the reader does not understand changes nothing.
    if (!QVShapeWorld::isReadableLength(value))
        return true;
    // The current centre supplies the coordinate that the key does not name, so setting one axis
    // leaves the other in place.
    const QPointF here = shape.location();
    if (key == CenterXProperty)
        shape.setLocation(QPointF(space->xFromString(value), here.y()));
    else
        shape.setLocation(QPointF(here.x(), space->yFromString(value)));
    return true;
}

void QVPathShape::addCentreProperties(const QVShape &shape, QVShapeSelectionProperties &properties)
{
    const QVShapeWorld *space = shape.world();
    if (!space)
        return;
    const QPointF here = shape.location();
    properties.addSelectionProperty(space->stringFromX(here.x()), CenterXProperty);
    properties.addSelectionProperty(space->stringFromY(here.y()), CenterYProperty);
}

void QVPathShape::addToInspectableProperties(QVShapeSelectionProperties &properties, bool)
{
    addCentreProperties(*this, properties);
}

// Reshape-path mode

bool QVPathShape::inReshapePathMode() const
{
    return inReshapePathMode(*this);
}

// The static form also serves shapes that are not path shapes. A shape without a document is not
// in the mode.
bool QVPathShape::inReshapePathMode(const QVShape &shape)
{
    const QVShapeDocument *document = shape.qvdocument();
    return document && document->reshapePathMode();
}

namespace
{

// The element holding the handle number and the handle's index among that element's points.
bool findHandle(const BezierPath &path, int handle, qsizetype &element, int &pointIndex)
{
    if (handle < 1)
        return false;
    // number counts the points of the elements already passed. For a move, a curve and a line, the
    // handles are 1, then 2 to 4, then 5; handle 3 stops at the curve with index 3 - 1 - 1 = 1,
    // its second control point. A close adds 0 and so cannot be hit.
    int number = 0;
    for (qsizetype i = 0; i < path.elementCount(); ++i) {
        const int count = pointCount(path.elementAtIndex(i));
        if (handle <= number + count) {
            element = i;
            pointIndex = handle - number - 1;
            return true;
        }
        number += count;
    }
    return false;
}

} // namespace

// Uses the same point count as findHandle, so the result is also the highest handle number that
// can be found.
int QVPathShape::pathHandleCount(const BezierPath &path)
{
    int count = 0;
    for (const BezierPath::Element &element : path.elements())
        count += pointCount(element.type);
    return count;
}

std::optional<QPointF> QVPathShape::pathHandlePoint(const BezierPath &path, int handle)
{
    qsizetype element = 0;
    int pointIndex = 0;
    if (!findHandle(path, handle, element, pointIndex))
        return std::nullopt;
    QPointF points[3];
    path.elementAtIndex(element, points);
    return points[pointIndex];
}

bool QVPathShape::offsetPathHandle(BezierPath &path, int handle, const QPointF &delta)
{
    qsizetype element = 0;
    int pointIndex = 0;
    if (!findHandle(path, handle, element, pointIndex))
        return false;
    QPointF points[3];
    // All points of the element are read first, because setAssociatedPoints takes the element's
    // whole set and the unchanged ones must go back as they were.
    path.elementAtIndex(element, points);
    points[pointIndex] += delta;
    path.setAssociatedPoints(points, element);
    return true;
}

bool QVPathShape::controlPointSquaresContain(const BezierPath &path, const QPointF &point, QVShapeView *view)
{
    for (const BezierPath::Element &element : path.elements()) {
        if (element.type != BezierPath::CurveToElement)
            continue;
        // Indexes 0 and 1 are the control points; the curve's end point is deliberately outside
        // this test.
        for (int k = 0; k < 2; ++k) {
            if (pointInRect(point, handleRectForPoint(element.points[size_t(k)], view)))
                return true;
        }
    }
    return false;
}

// The view is used without a test, so callers must pass one that exists, as repaintAll does.
void QVPathShape::repaintControlPoints(const BezierPath &path, QVShapeView *view)
{
    // Control points may lie outside the drawn outline.
    for (const BezierPath::Element &element : path.elements()) {
        if (element.type != BezierPath::CurveToElement)
            continue;
        view->setNeedsDisplayInRect(handleRectForPoint(element.points[0], view));
        view->setNeedsDisplayInRect(handleRectForPoint(element.points[1], view));
    }
}

int QVPathShape::numberOfHandles() const
{
    if (!inReshapePathMode())
        return QVShape::numberOfHandles();
    return _path ? pathHandleCount(*_path) : 0;
}

// In reshape mode an unknown handle or a missing path gives (0, 0), which cannot be told from a
// real point at the origin.
QPointF QVPathShape::handlePoint(int handle) const
{
    if (!inReshapePathMode())
        return QVShape::handlePoint(handle);
    return _path ? pathHandlePoint(*_path, handle).value_or(QPointF(0, 0)) : QPointF(0, 0);
}

void QVPathShape::offsetPoint(int handle, double dx, double dy)
{
    if (_path)
        offsetPathHandle(*_path, handle, QPointF(dx, dy));
}

QVShape::Cursor QVPathShape::cursorForHandle(int handle, QVShapeView *view) const
{
    if (inReshapePathMode())
        return Cursor::SmallArrow;
    return QVShape::cursorForHandle(handle, view);
}

// The base test comes first; in reshape mode a click on a control point square counts too, since
// such a square may lie away from the outline.
bool QVPathShape::containsPoint(const QPointF &point, QVShapeView *view) const
{
    if (QVShape::containsPoint(point, view))
        return true;
    return _path && inReshapePathMode() && controlPointSquaresContain(*_path, point, this->view());
}

void QVPathShape::repaintAll()
{
    QVShapeView *canvas = view();
    if (canvas && _path && inReshapePathMode())
        repaintControlPoints(*_path, canvas);
    QVShape::repaintAll();
}
