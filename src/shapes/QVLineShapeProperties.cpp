// Persistence, properties by key, inspector entries and the scripting specifier of lines.
#include "shapes/QVLineShape.h"

#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeFactory.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeWorld.h"

ZQXMLObjectPtr QVLineShape::xmlObject() const
{
    ZQXMLObjectPtr xml = QVShape::xmlObject();
    addLineChildrenToXML(*xml);
    return xml;
}

void QVLineShape::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    // The base state goes first and may leave the line locked; the points are still set, because
    // their reader lifts the lock.
    QVShape::initWithXMLObject(xml, container);
    setLineFromXML(xml);
}

void QVLineShape::encodeWithCoder(KeyedArchiver &coder) const
{
    QVShape::encodeWithCoder(coder);
    encodeLineKeys(coder);
}

bool QVLineShape::initWithCoder(KeyedUnarchiver &coder)
{
    // Stays alive until the function returns, so setting the start and then the end does not build
    // an outline from one new and one old point.
    const DeferredPath once(*this);
    if (!QVShape::initWithCoder(coder))
        return false;
    decodeLineKeys(coder);
    // Asked again after the points, since reading them can fail even when the base part succeeded.
    return !coder.failed();
}

ArchivableRef QVLineShape::awakeAfterUsingCoder(KeyedUnarchiver &coder)
{
    const QString line3d = QStringLiteral("QVLine3d");
    // The class name test keeps an object that already is a 3-D line from being replaced by
    // another one.
    if (!coder.containsValueForKey(HeightKey) || className() == line3d)
        return nullptr;
    // Until 3-D lines are registered the line stays a line.
    std::shared_ptr<QVShape> upgraded = QVShapeFactory::newShapeOfClass(line3d);
    // The new object decodes itself from the same coder. That works because values are looked up
    // by key and not by position, so those already read for this line can be read again.
    if (upgraded && upgraded->initWithCoder(coder) && !coder.failed())
        return upgraded;
    return nullptr;
}

namespace
{

// Keys that the base class answers for lines too. NotEmptyProperty is here for reading only, as
// setObject refuses it before it looks at this list.
bool isSharedKey(const QString &key)
{
    static const QStringList keys = {
        QVShape::DrawStrokeProperty,  QVShape::DrawFillProperty,  QVShape::StrokeColorProperty,
        QVShape::StrokeAlphaProperty, QVShape::FillColorProperty, QVShape::FillAlphaProperty,
        QVShape::StrokeWidthProperty, QVShape::LineStyleProperty, QVShape::RotateKey,
        QVShape::NotEmptyProperty,    QVShape::LockedProperty};
    return keys.contains(key);
}

} // namespace

QVariant QVLineShape::getObjectForKey(const QString &key) const
{
    // Comes before the world test, so these keys are answered even for a line without a world. The
    // end points need the world to turn coordinates into ruler text.
    if (isSharedKey(key))
        return QVShape::getObjectForKey(key);
    const QVShapeWorld *space = world();
    if (!space)
        return {};
    if (key == StartXProperty)
        return space->stringFromX(_startPt.x());
    if (key == StartYProperty)
        return space->stringFromY(_startPt.y());
    if (key == EndXProperty)
        return space->stringFromX(_endPt.x());
    if (key == EndYProperty)
        return space->stringFromY(_endPt.y());
    // Length and direction end here as well: they can be set by key, but their text is given out
    // only through the inspector entries.
    return {};
}

// The result tells whether the key was dealt with, not whether the line changed. A locked line
// answers true for an end point although setStart or setEnd leaves it alone.
bool QVLineShape::setObject(const QVariant &value, const QString &key)
{
    if (key == NotEmptyProperty)
        return false;
    if (isSharedKey(key))
        return QVShape::setObject(value, key);
    // An angle has no ruler units, so it is handled before a world is required.
    if (key == DirectionProperty) {
        setDirection(QVShapeWorld::floatWithAnnotatedObject(value, false));
        return true;
    }
    const QVShapeWorld *space = world();
    if (!space)
        return false;
    const bool isLength = key == StartXProperty || key == StartYProperty || key == EndXProperty ||
                          key == EndYProperty || key == LengthProperty;
    // A length the reader does not understand changes nothing.
    if (isLength && !QVShapeWorld::isReadableLength(value))
        return true;
    // Each key replaces one coordinate and keeps the other. For an end at (30, 40), a text that
    // reads as y = 70 gives (30, 70).
    if (key == StartXProperty)
        setStart(QPointF(space->xFromString(value), _startPt.y()));
    else if (key == StartYProperty)
        setStart(QPointF(_startPt.x(), space->yFromString(value)));
    else if (key == EndXProperty)
        setEnd(QPointF(space->xFromString(value), _endPt.y()));
    else if (key == EndYProperty)
        setEnd(QPointF(_endPt.x(), space->yFromString(value)));
    else if (key == LengthProperty)
        setLength(space->floatWithUnitsObject(value));
    else
        return false;
    return true;
}

void QVLineShape::addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple)
{
    const QVShapeWorld *space = world();
    if (!space)
        return;
    properties.addSelectionProperty(space->stringFromX(_startPt.x()), StartXProperty);
    properties.addSelectionProperty(space->stringFromY(_startPt.y()), StartYProperty);
    properties.addSelectionProperty(space->stringFromX(_endPt.x()), EndXProperty);
    properties.addSelectionProperty(space->stringFromY(_endPt.y()), EndYProperty);
    // Length and direction are offered only when the line is the sole one inspected.
    if (!multiple)
        addToSingularInspectableProperties(properties);
}

void QVLineShape::addToSingularInspectableProperties(QVShapeSelectionProperties &properties)
{
    if (const QVShapeWorld *space = world())
        properties.addSelectionProperty(space->rulerStringFromFloat(length()), LengthProperty);
    // Added even without a world. It is the direction as seen on the canvas, the same sense
    // setDirection expects, so the text shown can be entered again.
    properties.addSelectionProperty(fixPrecisionFloat2str(10, direction()), DirectionProperty);
}

std::optional<QVShape::ObjectSpecifier> QVLineShape::objectSpecifier() const
{
    const QVShapeDocument *document = qvdocument();
    if (!document)
        return std::nullopt;
    // The position counts from 0 in the document's list of lines, and a line that is not listed
    // there has no specifier.
    const qsizetype index = document->lines().indexOf(this);
    if (index < 0)
        return std::nullopt;
    return ObjectSpecifier{LinesElement, qint64(index)};
}
