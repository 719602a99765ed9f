/*
 * Keeps a line as two points and derives length, direction, midpoint and outline from them on
 * demand. Moves, turns, mirrors and scalings build a point map and hand it to setPointsMappedBy,
 * which calls setStart and setEnd; those test the lock, register undo, rebuild the path and
 * repaint. setLocation is the exception and shifts the points directly under one undo step of its
 * own. Copying and reading lift the lock around the same setters. Conversions swap the line for
 * another object in its container, made by functions that must be registered beforehand.
 */
#include "shapes/QVLineShape.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "shapes/QVLineStyles.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeView.h"
#include "shapes/QVShapeWorld.h"

#include <cmath>

namespace
{

// The makers live in function-local statics, built on first use, so registration works whatever
// order the program's static objects are initialised in. An empty maker means that nothing is
// registered, and the callers test for that before they call it.
QVLineShape::LineMaker &dimensionLineMaker()
{
    static QVLineShape::LineMaker maker;
    return maker;
}

QVShape::ConversionMaker &positionMaker()
{
    static QVShape::ConversionMaker maker;
    return maker;
}

QVShape::ConversionMaker &line3dMaker()
{
    static QVShape::ConversionMaker maker;
    return maker;
}

// Unchecked downcast for the undo actions of setStart and setEnd: the shape passed in must be a
// line.
QVLineShape &asLine(QVShape &shape)
{
    return static_cast<QVLineShape &>(shape);
}

} // namespace

QVLineShape::QVLineShape() = default;

std::shared_ptr<QVShape> QVLineShape::newInstance() const
{
    return std::make_shared<QVLineShape>();
}

void QVLineShape::init()
{
    QVShape::init();
    _startPt = QPointF(0, 0);
    _endPt = QPointF(0, 0);
    _path.reset();
}

void QVLineShape::setWithShape(const QVShape &shape)
{
    QVShape::setWithShape(shape);
    // A source that is not a line gives only its base state, and the points stay as they were.
    const auto *line = dynamic_cast<const QVLineShape *>(&shape);
    if (!line)
        return;
    whileUnlocked([&] {
        // Read through the virtual accessors, so a subclass that answers other points than the
        // stored ones is copied as it appears.
        setStart(line->start());
        setEnd(line->end());
    });
}

BezierPath QVLineShape::linePathFrom(const QPointF &start, const QPointF &end, qint64 style, double width)
{
    return QVLineStyles::linePathFrom(start, end, style, width);
}

void QVLineShape::setBezierPath(BezierPath &path, qint64 style)
{
    QVLineStyles::setBezierPath(path, style);
}

// Points

void QVLineShape::setStart(const QPointF &point)
{
    if (_locked)
        return;
    // Captured by value before the change. The undo action comes back through setStart, which
    // registers the opposite step in turn and so makes redo work.
    const QPointF old = _startPt;
    registerUndo([old](QVShape &shape) { asLine(shape).setStartWithValue(old); });
    // Asked for while the old point and path are still in place, so that the area being left is
    // redrawn too; the call after createPath covers the new one.
    repaint();
    _startPt = point;
    createPath();
    repaintInAllViews();
}

void QVLineShape::setEnd(const QPointF &point)
{
    if (_locked)
        return;
    if (!_isCreating) {
        const QPointF old = _endPt;
        registerUndo([old](QVShape &shape) { asLine(shape).setEndWithValue(old); });
        if (UndoManager *undo = undoManager())
            undo->setActionName(Strings::localized(QStringLiteral("Edit")));
    }
    repaint();
    _endPt = point;
    createPath();
    repaintInAllViews();
}

// Length, direction and centre

double QVLineShape::length() const
{
    return distanceBetweenPoints(start(), end());
}

// The start stays fixed and the end slides along the present bearing. From (0, 0) to (3, 4) the
// length is 5; setting 10 puts the end at about (6, 8).
void QVLineShape::setLength(double length)
{
    setEnd(pointFromStartWithLengthDirection(_startPt, length, degreesBetweenPoints(_startPt, _endPt)));
}

double QVLineShape::direction() const
{
    const double bearing = degreesBetweenPoints(start(), end());
    return isFlipped() ? flipDegrees(bearing) : bearing;
}

// Applies the same flip as direction() before using the angle, so a value read there can be set
// here. The line pivots about its start and keeps its length.
void QVLineShape::setDirection(double degrees)
{
    if (isFlipped())
        degrees = flipDegrees(degrees);
    setEnd(pointFromStartWithLengthDirection(_startPt, length(), degrees));
}

double QVLineShape::centerx() const
{
    return centerOfPoints(start(), end()).x();
}

double QVLineShape::centery() const
{
    return centerOfPoints(start(), end()).y();
}

QPointF QVLineShape::locationForCompare() const
{
    return centerOfPoints(start(), end());
}

// Geometry

void QVLineShape::setLocation(const QPointF &location)
{
    // Locked like every other shape.
    if (lockedAgainstMove())
        return;
    const QPointF origin = bounds().topLeft();
    // One stored origin is enough to undo the move: both points shift by the same step, so
    // bringing the bounds back brings both points back.
    if (!_isCreating)
        registerUndo([origin](QVShape &shape) { shape.setLocationWithValue(origin); });
    repaint();
    // Goes round setStart and setEnd, which would register two more undo steps and build the path
    // twice. With the bounds at (10, 20) and a target of (15, 18), both points move by (5, -2).
    assignPointsOffsetBy(location - origin);
    createPath();
    repaintInAllViews();
}

double QVLineShape::rotationStepTo(double degrees) const
{
    double step = degrees - _rotation;
    // On a flipped canvas the turn runs the other way. Going from 30 to 75 gives 45, which becomes
    // 315, the same as -45. An unchanged angle becomes 360 here, which the whole-turn test below
    // brings back to 0.
    if (isFlipped())
        step = 360 - step;
    // A whole turn leaves the points where they are; turning them by it would let the stored
    // bearing factors creep them.
    return std::fmod(step, 360.0) == 0 ? 0 : step;
}

void QVLineShape::setRotation(double degrees)
{
    if (_locked)
        return;
    const double old = _rotation;
    registerUndo([old](QVShape &shape) { shape.setRotationWithNumber(old); });
    repaintInAllViews();
    const double step = rotationStepTo(degrees);
    if (step != 0) {
        // Fixed before either point moves. Taken again after setStart, the midpoint would have
        // shifted and the end would turn about a different centre.
        const QPointF centre = centerOfPoints(_startPt, _endPt);
        setPointsMappedBy([&](const QPointF &p) { return rotatePointAboutPointByDegrees(p, centre, step); });
    }
    // Runs for a zero step as well: going from 0 to 360 leaves the points alone but still passes
    // on 360 as the new angle.
    assignRotation(degrees);
}

// The start is already replaced when the end is mapped, so a map must depend only on its argument
// and on values captured beforehand, not on the line's current points.
void QVLineShape::setPointsMappedBy(const std::function<QPointF(const QPointF &)> &map)
{
    setStart(map(_startPt));
    setEnd(map(_endPt));
}

void QVLineShape::offsetLocationByX(double dx, double dy)
{
    setPointsMappedBy([d = QPointF(dx, dy)](const QPointF &p) { return p + d; });
}

// Does nothing without a world, since the world supplies the reflection of y.
void QVLineShape::flip(bool flag)
{
    QVShapeWorld *space = world();
    if (!flag || !space)
        return;
    setPointsMappedBy([space](const QPointF &p) { return QPointF(p.x(), space->flipY(p.y())); });
}

void QVLineShape::mirrorAboutX(double x)
{
    // Reflection keeps the distance to the axis: with x = 10, a point at 4 goes to 16.
    setPointsMappedBy([x](const QPointF &p) { return QPointF(2 * x - p.x(), p.y()); });
}

void QVLineShape::mirrorAboutY(double y)
{
    setPointsMappedBy([y](const QPointF &p) { return QPointF(p.x(), 2 * y - p.y()); });
}

void QVLineShape::transformCoordinatesByScale(double scale, double deltaX, double deltaY, int)
{
    // The lock is lifted so that a locked line follows the change of coordinates. Scaling about
    // the origin comes first and the shift is not scaled: with scale 2 and deltaX 5, an x of 3
    // becomes 11.
    whileUnlocked([&] {
        if (scale != 1)
            setPointsMappedBy([scale](const QPointF &p) { return p * scale; });
        offsetLocationByX(deltaX, deltaY);
    });
}

void QVLineShape::scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    if (_rotation == 0) {
        setPointsMappedBy([&](const QPointF &p) { return scalePoint(p, oldRect, newRect); });
        return;
    }
    // A turned line is scaled in its unturned frame: each point is turned back about the old
    // centre, scaled between the two turned-back rectangles, then turned forward again about the
    // new centre.
    const double back = -_rotation;
    QVShapeView *canvas = view();
    const bool flipped = canvas && canvas->isFlipped();
    const QRectF oldFrame = rotateNSRect(oldRect, back, flipped);
    const QRectF newFrame = rotateNSRect(newRect, back, flipped);
    auto map = [&](const QPointF &p) {
        const QPointF unturned = rotatePointAboutPointByDegrees(p, centerOfRect(oldRect), back);
        return rotatePointAboutPointByDegrees(scalePoint(unturned, oldFrame, newFrame), centerOfRect(newRect),
                                              -back);
    };
    setPointsMappedBy(map);
}

void QVLineShape::cleanUpLocation()
{
    QVShapeView *canvas = view();
    if (!canvas)
        return;
    // Both tests use the points before snapping, because moving the start could push a difference
    // across the limit of 5. A very short line that passes both counts as vertical.
    const bool vertical = std::abs(_startPt.x() - _endPt.x()) < 5;
    const bool horizontal = !vertical && std::abs(_startPt.y() - _endPt.y()) < 5;
    const QPointF s = canvas->snappedPoint(_startPt);
    if (s != _startPt)
        setStart(s);
    QPointF e = _endPt;
    // Takes the start's x after it was snapped. On a grid of 10, (100, 50) to (103, 200) differs
    // by 3 in x, so the end becomes (100, 200).
    if (vertical)
        e.setX(_startPt.x());
    else if (horizontal)
        e.setY(_startPt.y());
    const QPointF snapped = canvas->snappedPoint(e);
    // Compared with the stored end rather than with e, so squaring up alone is enough to cause the
    // change, while an end already in place registers no undo.
    if (snapped != _endPt)
        setEnd(snapped);
}

// Comparing and tests

bool QVLineShape::isSameGraphicAs(const QVShape &other) const
{
    if (!QVShape::isSameGraphicAs(other))
        return false;
    // The cast needs the base comparison to have refused shapes that are not lines.
    const auto &line = static_cast<const QVLineShape &>(other);
    return _startPt == line._startPt && _endPt == line._endPt;
}

bool QVLineShape::isNotEmptyObject() const
{
    return length() != 0;
}

bool QVLineShape::isInView() const
{
    QVShapeDocument *document = qvdocument();
    if (!document)
        return false;
    // One end must lie within the document bounds less a margin of 2; a line that merely crosses
    // the page with both ends outside does not count.
    const QRectF inside = insetRect(document->documentBounds(), 2, 2);
    return pointInRect(_startPt, inside) || pointInRect(_endPt, inside);
}

bool QVLineShape::includesRect(const QRectF &rect) const
{
    if (pointInRect(_startPt, rect) && pointInRect(_endPt, rect))
        return true;
    return lineFromPointsIntersectsRect(_startPt, _endPt, 1.0, rect);
}

bool QVLineShape::intersectsRect(const QRectF &rect) const
{
    return includesRect(rect);
}

// Outline

void QVLineShape::createPath()
{
    // Lets a caller put off the build while it sets several points, as initWithCoder does with its
    // DeferredPath.
    if (deferPath())
        return;
    setPath(linePathFrom(_startPt, _endPt, _lineStyle, _strokeWidth));
}

void QVLineShape::reversePath()
{
    const QPointF oldStart = _startPt, oldEnd = _endPt;
    setStart(oldEnd);
    setEnd(oldStart);
    createPath();
    repaint();
}

bool QVLineShape::addToPath(BezierPath &path) const
{
    // Figures with heads, ticks, waves or two strokes are appended whole.
    if (_lineStyle < 2 || _lineStyle > 9) {
        // A path that already ends on one of this line's ends is continued to the other end, so
        // the outline stays connected. If it ends at (10, 0) and this line runs from (20, 5) to
        // (10, 0), handle 2 matches and a segment to (20, 5) is added.
        const int handle = handleAtPathEnd(path);
        if (handle == 1) {
            path.lineToPoint(_endPt);
            return true;
        }
        if (handle == 2) {
            path.lineToPoint(_startPt);
            return true;
        }
    }
    if (_path)
        path.appendBezierPath(*_path);
    return true;
}

int QVLineShape::handleAtPathEnd(const BezierPath &path) const
{
    QPointF last[3];
    const qsizetype count = path.elementCount();
    // Tested first because an empty path has no last element to ask for.
    if (count == 0)
        return -1;
    switch (path.elementAtIndex(count - 1, last)) {
    case BezierPath::LineToElement:
        return handleAtPoint(last[0]);
    case BezierPath::CurveToElement:
        // A curve element fills three points, the two control points and then the end point.
        return handleAtPoint(last[2]);
    default:
        return -1;
    }
}

// Line style and conversions

bool QVLineShape::isDimensionStyle(qint64 style)
{
    return style == 5 || style == 6;
}

void QVLineShape::changeLineStyle(qint64 style)
{
    // With no maker registered, a dimension style is simply stored on the plain line.
    if (isDimensionStyle(style) && dimensionLineMaker()) {
        convertToLineStyle(style, true);
        return;
    }
    setLineStyle(style);
}

std::shared_ptr<QVShape> QVLineShape::convertToLineStyle(qint64 style, bool makeDimension)
{
    QVShapeContainer *owner = container();
    if (!owner || owner->indexOfObject(this) == NotFound)
        return nullptr;
    std::shared_ptr<QVLineShape> replacement;
    if (makeDimension) {
        if (!dimensionLineMaker())
            return nullptr;
        replacement = dimensionLineMaker()();
    } else {
        replacement = std::make_shared<QVLineShape>();
    }
    if (!replacement)
        return nullptr;
    replacement->init();
    // The copy also brings the old style, so the new one is set afterwards, once the replacement
    // has taken this line's place.
    replacement->setWithShape(*this);
    if (!replaceInContainerWith(replacement))
        return nullptr;
    replacement->setLineStyle(style);
    replacement->didConvertFromLine();
    return replacement;
}

std::shared_ptr<QVShape> QVLineShape::convertToPosition()
{
    QVShapeContainer *owner = container();
    if (!owner || owner->indexOfObject(this) == NotFound || !positionMaker())
        return nullptr;
    return replaceInContainerWith(positionMaker()(*this));
}

std::shared_ptr<QVShape> QVLineShape::convertTo3d()
{
    QVShapeContainer *owner = container();
    if (!owner || owner->indexOfObject(this) == NotFound || !line3dMaker())
        return nullptr;
    return replaceInContainerWith(line3dMaker()(*this));
}

void QVLineShape::setDimensionLineMaker(LineMaker maker)
{
    // Registering again replaces the earlier maker, and an empty one turns the conversion off.
    dimensionLineMaker() = std::move(maker);
}

void QVLineShape::setPositionMaker(ConversionMaker maker)
{
    positionMaker() = std::move(maker);
}

void QVLineShape::setLine3dMaker(ConversionMaker maker)
{
    line3dMaker() = std::move(maker);
}

// Persistence

void QVLineShape::addLineChildrenToXML(ZQXMLObject &shape) const
{
    shape.addChildWithIdent(StartXTag, _startPt.x());
    shape.addChildWithIdent(StartYTag, _startPt.y());
    shape.addChildWithIdent(EndXTag, _endPt.x());
    shape.addChildWithIdent(EndYTag, _endPt.y());
}

void QVLineShape::setPointsFromXML(const ZQXMLObject &shape, std::span<const StoredPoint> points)
{
    const auto child = [&shape](const QString &tag) { return shape.childForQuery(ShapeTag, tag); };
    whileUnlocked([&] {
        for (const StoredPoint &point : points) {
            const ZQXMLObjectPtr x = child(point.xTag), y = child(point.yTag);
            // A pair with only one coordinate present is skipped whole, leaving that point
            // unchanged.
            if (x && y)
                point.set(QPointF(x->floatData(), y->floatData()));
        }
    });
}

void QVLineShape::decodePoints(KeyedUnarchiver &coder, std::span<const StoredPoint> points)
{
    whileUnlocked([&] {
        for (const StoredPoint &point : points)
            point.set(coder.decodePointForKey(point.key));
    });
}

std::array<QVLineShape::StoredPoint, 2> QVLineShape::storedEnds()
{
    // The setters capture this line, so the array must not outlive it.
    return {{{StartXTag, StartYTag, StartKey, [this](const QPointF &p) { setStart(p); }},
             {EndXTag, EndYTag, EndKey, [this](const QPointF &p) { setEnd(p); }}}};
}

void QVLineShape::setLineFromXML(const ZQXMLObject &shape)
{
    // The temporary array lasts until the call returns, which is as long as the span needs it.
    setPointsFromXML(shape, storedEnds());
}

void QVLineShape::encodeLineKeys(KeyedArchiver &coder) const
{
    coder.encodePoint(_startPt, StartKey);
    coder.encodePoint(_endPt, EndKey);
}

void QVLineShape::decodeLineKeys(KeyedUnarchiver &coder)
{
    decodePoints(coder, storedEnds());
}
