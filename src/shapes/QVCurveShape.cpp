/*
 * Keeps a cubic curve as the line's two ends plus two control points, and rebuilds its outline
 * whenever a control changes through its setter. The setters are the common route for edits, undo,
 * mapping and the inspector's property keys: they respect the lock, register the old value, then
 * redraw. Copying, comparing, XML and archiving let the line do its part first and then add the
 * controls. The stored-point table gives the XML and archive readers the same names and setters.
 */
#include "shapes/QVCurveShape.h"

#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UndoManager.h"
#include "shapes/QVLineStyles.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeWorld.h"

#include <QTransform>

namespace
{

// The cast is unchecked: it is meant for undo actions, which get back the curve that registered
// them.
QVCurveShape &asCurve(QVShape &shape)
{
    return static_cast<QVCurveShape &>(shape);
}

} // namespace

std::shared_ptr<QVShape> QVCurveShape::newInstance() const
{
    return std::make_shared<QVCurveShape>();
}

void QVCurveShape::setWithShape(const QVShape &shape)
{
    QVLineShape::setWithShape(shape);
    const auto *curve = dynamic_cast<const QVCurveShape *>(&shape);
    if (!curve)
        return;
    // The setters do nothing on a locked curve, so the copy has to lift the lock or the controls
    // would keep their old places.
    whileUnlocked([&] {
        setControlOne(curve->controlOne());
        setControlTwo(curve->controlTwo());
    });
}

// Undo calls this same setter with the old point, which registers the value it replaces and so
// makes redo work. A locked curve returns before anything is registered.
void QVCurveShape::setControlOne(const QPointF &point)
{
    if (_locked)
        return;
    const QPointF old = _controlOne;
    registerUndo([old](QVShape &shape) { asCurve(shape).setControlOneWithValue(old); });
    // Marks the handle's old place while _controlOne still holds it; after the assignment that
    // place could no longer be found.
    repaintHandle(2);
    _controlOne = point;
    createPath();
    repaintInAllViews();
}

void QVCurveShape::setControlTwo(const QPointF &point)
{
    if (_locked)
        return;
    const QPointF old = _controlTwo;
    registerUndo([old](QVShape &shape) { asCurve(shape).setControlTwoWithValue(old); });
    repaintHandle(3);
    _controlTwo = point;
    createPath();
    repaintInAllViews();
}

// Moves the controls by plain assignment: unlike the setters, this part checks no lock, registers
// no undo and builds no path.
void QVCurveShape::assignPointsOffsetBy(const QPointF &step)
{
    QVLineShape::assignPointsOffsetBy(step);
    _controlOne += step;
    _controlTwo += step;
}

// Uses the setters, so each control registers its own undo step and rebuilds the path.
void QVCurveShape::setPointsMappedBy(const std::function<QPointF(const QPointF &)> &map)
{
    QVLineShape::setPointsMappedBy(map);
    setControlOne(map(_controlOne));
    setControlTwo(map(_controlTwo));
}

bool QVCurveShape::isSameGraphicAs(const QVShape &other) const
{
    if (!QVLineShape::isSameGraphicAs(other))
        return false;
    // The cast is unchecked and relies on the line's comparison having turned away shapes of
    // another class.
    const auto &curve = static_cast<const QVCurveShape &>(other);
    return _controlOne == curve._controlOne && _controlTwo == curve._controlTwo;
}

void QVCurveShape::createPath()
{
    const QPointF s = start(), e = end();
    BezierPath path;
    path.setLineCapStyle(BezierPath::SquareLineCap);
    path.moveToPoint(s);
    path.curveToPoint(e, _controlOne, _controlTwo);
    QVLineStyles::setBezierPath(path, _lineStyle);
    // With both ends on one point no arrow heads are added.
    if (s != e) {
        // Heads grow with the stroke: a width of 2 gives barbs 11 long, set 30 degrees to either
        // side of the direction.
        const double head = 9 + _strokeWidth;
        const auto barb = [&](const QPointF &at, const QPointF &toward) {
            path.moveToPoint(arrowPointFromPoints(at, toward, head, 30));
            path.lineToPoint(at);
            path.lineToPoint(arrowPointFromPoints(at, toward, head, -30));
        };
        // The head points along the curve's last stretch, from control two to the end. Dragging
        // out a new curve puts control two on the end, leaving no direction there, so control one
        // is used instead.
        if (_lineStyle == 2 || _lineStyle == 4)
            barb(e, _controlTwo == e ? _controlOne : _controlTwo);
        if (_lineStyle == 3 || _lineStyle == 4)
            barb(s, _controlOne);
    }
    setPath(std::move(path));
}

// Swaps the ends and the controls together, so the curve keeps its form and only its direction
// turns. All four points are copied first because the setters overwrite them: controls (0,10) and
// (10,10) become (10,10) and (0,10).
void QVCurveShape::reversePath()
{
    const QPointF s = start(), e = end(), one = _controlOne, two = _controlTwo;
    setStart(e);
    setEnd(s);
    setControlOne(two);
    setControlTwo(one);
    createPath();
    repaintInAllViews();
}

// Handle 1 means the path ends at this curve's start, so the segment runs on to the end. Handle 4
// means it ends at this curve's end, so the segment runs backwards and the controls change places.
// Otherwise the whole outline is appended as a separate piece, arrow heads included.
bool QVCurveShape::addToPath(BezierPath &path) const
{
    const int handle = handleAtPathEnd(path);
    if (handle == 1) {
        path.curveToPoint(end(), _controlOne, _controlTwo);
        return true;
    }
    if (handle == 4) {
        path.curveToPoint(start(), _controlTwo, _controlOne);
        return true;
    }
    if (_path)
        path.appendBezierPath(*_path);
    return true;
}

std::shared_ptr<QVShape> QVCurveShape::convertToPosition()
{
    // The path position follows the curve's outline.
    return QVShape::convertToPosition();
}

void QVCurveShape::addCurveChildrenToXML(ZQXMLObject &shape) const
{
    shape.addChildWithIdent(ControlOneXTag, _controlOne.x());
    shape.addChildWithIdent(ControlOneYTag, _controlOne.y());
    shape.addChildWithIdent(ControlTwoXTag, _controlTwo.x());
    shape.addChildWithIdent(ControlTwoYTag, _controlTwo.y());
}

// The setters capture this, so the table must not outlive the curve; both readers use it at once
// and drop it.
std::array<QVLineShape::StoredPoint, 2> QVCurveShape::storedControls()
{
    return {
        {{ControlOneXTag, ControlOneYTag, ControlOneKey, [this](const QPointF &p) { setControlOne(p); }},
         {ControlTwoXTag, ControlTwoYTag, ControlTwoKey, [this](const QPointF &p) { setControlTwo(p); }}}};
}

void QVCurveShape::setCurveFromXML(const ZQXMLObject &shape)
{
    setPointsFromXML(shape, storedControls());
}

void QVCurveShape::encodeCurveKeys(KeyedArchiver &coder) const
{
    coder.encodePoint(_controlOne, ControlOneKey);
    coder.encodePoint(_controlTwo, ControlTwoKey);
}

void QVCurveShape::decodeCurveKeys(KeyedUnarchiver &coder)
{
    decodePoints(coder, storedControls());
}

ZQXMLObjectPtr QVCurveShape::xmlObject() const
{
    ZQXMLObjectPtr xml = QVLineShape::xmlObject();
    addCurveChildrenToXML(*xml);
    return xml;
}

void QVCurveShape::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    QVLineShape::initWithXMLObject(xml, container);
    setCurveFromXML(xml);
}

void QVCurveShape::encodeWithCoder(KeyedArchiver &coder) const
{
    QVLineShape::encodeWithCoder(coder);
    encodeCurveKeys(coder);
}

bool QVCurveShape::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVLineShape::initWithCoder(coder))
        return false;
    decodeCurveKeys(coder);
    return !coder.failed();
}

QVariant QVCurveShape::getObjectForKey(const QString &key) const
{
    const QVariant answer = QVLineShape::getObjectForKey(key);
    const QVShapeWorld *space = world();
    // A valid answer from the line wins. Without a world there is no ruler to turn coordinates
    // into text.
    if (answer.isValid() || !space)
        return answer;
    if (key == ControlOneXProperty)
        return space->stringFromX(_controlOne.x());
    if (key == ControlOneYProperty)
        return space->stringFromY(_controlOne.y());
    if (key == ControlTwoXProperty)
        return space->stringFromX(_controlTwo.x());
    if (key == ControlTwoYProperty)
        return space->stringFromY(_controlTwo.y());
    return {};
}

// True means the key was dealt with, not that something changed: an unreadable length also returns
// true. Each key replaces one coordinate and passes the other through unchanged.
bool QVCurveShape::setObject(const QVariant &value, const QString &key)
{
    if (QVLineShape::setObject(value, key))
        return true;
    const QVShapeWorld *space = world();
    if (!space)
        return false;
    const bool isLength = key == ControlOneXProperty || key == ControlOneYProperty ||
                          key == ControlTwoXProperty || key == ControlTwoYProperty;
    // A length the reader does not understand changes nothing.
    if (isLength && !QVShapeWorld::isReadableLength(value))
        return true;
    if (key == ControlOneXProperty)
        setControlOne(QPointF(space->xFromString(value), _controlOne.y()));
    else if (key == ControlOneYProperty)
        setControlOne(QPointF(_controlOne.x(), space->yFromString(value)));
    else if (key == ControlTwoXProperty)
        setControlTwo(QPointF(space->xFromString(value), _controlTwo.y()));
    else if (key == ControlTwoYProperty)
        setControlTwo(QPointF(_controlTwo.x(), space->yFromString(value)));
    else
        return false;
    return true;
}

// Leaves out the line's own properties by not calling the base. Without a world nothing is added.
void QVCurveShape::addToSingularInspectableProperties(QVShapeSelectionProperties &properties)
{
    const QVShapeWorld *space = world();
    if (!space)
        return;
    properties.addSelectionProperty(space->stringFromX(_controlOne.x()), ControlOneXProperty);
    properties.addSelectionProperty(space->stringFromY(_controlOne.y()), ControlOneYProperty);
    properties.addSelectionProperty(space->stringFromX(_controlTwo.x()), ControlTwoXProperty);
    properties.addSelectionProperty(space->stringFromY(_controlTwo.y()), ControlTwoYProperty);
}
