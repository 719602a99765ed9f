/*
 * Keeps a line's plan points and section heights in step with a set of drawing flags that says in
 * which views it is long enough to show. Changes of path, container or height and the end of a
 * mouse gesture lead to setDrawingFlags, which measures both ends in each view; shouldDrawInRect
 * then reads the plan bit. Drags in a section come back through dragState and moveSectionEnd,
 * which turn them into handles and plan coordinates. The face or vector type is kept apart from
 * the flags and carried through copying, properties and both file forms.
 */
#include "positions/QVLine3d.h"

#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVShapeSectionLayer.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeView.h"

std::shared_ptr<QVShape> QVLine3d::newInstance() const
{
    return std::make_shared<QVLine3d>();
}

void QVLine3d::doDefaultInitialization()
{
    QVSectionShape::doDefaultInitialization();
    _drawFlags = AllViews;
    _vector = false;
}

void QVLine3d::setWithShape(const QVShape &shape)
{
    QVSectionShape::setWithShape(shape);
    // Any other kind of shape has no type to give, so this line keeps its own.
    if (const auto *other = dynamic_cast<const QVLine3d *>(&shape))
        setIsVector(other->_vector);
}

QString QVLine3d::typeString() const
{
    return _vector ? QStringLiteral("vector") : QStringLiteral("face");
}

// Drawing flags

void QVLine3d::setDrawingFlags()
{
    // A line being drawn out starts with no length, so measuring it now would hide it from the
    // views.
    if (isCreating()) {
        _drawFlags = AllViews;
        return;
    }
    // A length of exactly 1 is too short everywhere.
    const auto longEnough = [](const QPointF &a, const QPointF &b) {
        return distanceBetweenPoints(a, b) > 1;
    };
    // A long line along x with equal heights has both ends at one point in the side section, which
    // leaves 1 | 4 = 5.
    int flags = 0;
    if (longEnough(start(), end()))
        flags |= PlanFlag;
    // Outside a document both section points are the zero point.
    QVShapeSectionLayer *side = documentSectionLayer(false);
    if (longEnough(startPointInSection(side), endPointInSection(side)))
        flags |= SideSectionFlag;
    QVShapeSectionLayer *front = documentSectionLayer(true);
    if (longEnough(startPointInSection(front), endPointInSection(front)))
        flags |= FrontSectionFlag;
    _drawFlags = flags;
}

void QVLine3d::createPath()
{
    QVLineShape::createPath();
    setDrawingFlags();
}

void QVLine3d::setContainer(QVShapeContainer *container)
{
    // The container comes first because the section layers are found through the document.
    QVLineShape::setContainer(container);
    setDrawingFlags();
}

QRectF QVLine3d::planExtent() const
{
    return NSRectFromTwoPoints(start(), end());
}

// Views

bool QVLine3d::shouldDrawInRect(const QRectF &rect, QVShapeView *view) const
{
    // A null view counts as the plan.
    if (view && view->sectionLayer())
        return false;
    return (_drawFlags & PlanFlag) && rectsIntersect(drawBounds(), rect);
}

void QVLine3d::mouseUp(const QPointF &point)
{
    // The base call must end the creating state first, or setDrawingFlags would set all bits
    // without measuring.
    QVSectionShape::mouseUp(point);
    setDrawingFlags();
}

int QVLine3d::dragState(int state, QVShapeSectionLayer *, double startz, double endz)
{
    // Equal heights keep the handle as it is. With heights 0 and 5, handle 1 becomes 3.
    if (!(startz < endz))
        return state;
    switch (state) {
    case 1:
        return 3;
    case 3:
        return 1;
    case 4:
        return 5;
    case 5:
        return 4;
    case 6:
        return 8;
    case 8:
        return 6;
    default:
        return state;
    }
}

bool QVLine3d::moveSectionEnd(bool right, double dx, QVShapeSectionLayer *sectionLayer)
{
    const bool front = sectionLayer->isFront(), reversed = sectionLayer->isReversed();
    const auto along = [front](const QPointF &p) { return front ? p.x() : p.y(); };
    const QPointF startPoint = start(), endPoint = end();
    // Mirrored, the point with the smaller plan coordinate is on the right.
    const bool endIsLeft = (along(endPoint) <= along(startPoint)) != reversed;
    // In an unmirrored front section with start x 2 and end x 8, the right handle moves the end.
    // Mirrored, it moves the start, and a dx of 3 takes x from 2 to -1.
    const bool movesEnd = right != endIsLeft;
    QPointF moved = movesEnd ? endPoint : startPoint;
    (front ? moved.rx() : moved.ry()) += reversed ? -dx : dx;
    if (movesEnd)
        setEnd(moved);
    else
        setStart(moved);
    // Reads the point back, so a setter that left it in place gives false.
    return (movesEnd ? end() : start()) != (movesEnd ? endPoint : startPoint);
}

// Properties

QVariant QVLine3d::getObjectForKey(const QString &key) const
{
    const QVariant value = QVSectionShape::getObjectForKey(key);
    if (value.isValid() || key != TypeKey)
        return value;
    return typeString();
}

bool QVLine3d::setObject(const QVariant &value, const QString &key)
{
    if (QVSectionShape::setObject(value, key))
        return true;
    if (key != TypeKey)
        return false;
    const QString type = value.toString();
    // Any other text makes the line a face and still counts as handled.
    setIsVector(type.compare(QLatin1String("vector"), Qt::CaseInsensitive) == 0 ||
                type.compare(QLatin1String("v"), Qt::CaseInsensitive) == 0);
    return true;
}

void QVLine3d::addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple)
{
    QVSectionShape::addToInspectableProperties(properties, multiple);
    properties.addSelectionProperty(typeString(), TypeKey);
}

// Persistence

ZQXMLObjectPtr QVLine3d::xmlObject() const
{
    ZQXMLObjectPtr xml = QVSectionShape::xmlObject();
    if (_vector)
        xml->addChildWithIdent(VectorTag, true);
    return xml;
}

void QVLine3d::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    QVSectionShape::initWithXMLObject(xml, container);
    // Without the tag the type stays as it was; xmlObject writes the tag for a vector only.
    if (const ZQXMLObjectPtr node = xml.oneForQuery(QStringLiteral("<shape><%1>").arg(VectorTag)))
        setIsVector(node->boolData());
}

void QVLine3d::encodeWithCoder(KeyedArchiver &coder) const
{
    QVSectionShape::encodeWithCoder(coder);
    coder.encodeBool(_vector, VectorTag);
}

bool QVLine3d::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVSectionShape::initWithCoder(coder))
        return false;
    setIsVector(coder.decodeBoolForKey(VectorTag));
    // Checked again so that an error recorded while reading the type is reported too.
    return !coder.failed();
}
