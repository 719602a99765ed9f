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
    const DeferredPath once(*this);
    if (!QVShape::initWithCoder(coder))
        return false;
    decodeLineKeys(coder);
    return !coder.failed();
}

ArchivableRef QVLineShape::awakeAfterUsingCoder(KeyedUnarchiver &coder)
{
    const QString line3d = QStringLiteral("QVLine3d");
    if (!coder.containsValueForKey(QStringLiteral("stz")) || className() == line3d)
        return nullptr;
    // Until 3-D lines are registered the line stays a line.
    std::shared_ptr<QVShape> upgraded = QVShapeFactory::newShapeOfClass(line3d);
    if (upgraded && upgraded->initWithCoder(coder) && !coder.failed())
        return upgraded;
    return nullptr;
}

namespace
{

bool isSharedKey(const QString &key)
{
    static const QStringList keys = {"draw_st", "draw_fl",  "st_color", "st_trans",  "fl_color", "fl_trans",
                                     "st_w",    "ln_style", "rotate",   "not_empty", "locked"};
    return keys.contains(key);
}

} // namespace

QVariant QVLineShape::getObjectForKey(const QString &key) const
{
    if (isSharedKey(key))
        return QVShape::getObjectForKey(key);
    const QVShapeWorld *space = world();
    if (!space)
        return {};
    if (key == u"start_x")
        return space->stringFromX(_startPt.x());
    if (key == u"start_y")
        return space->stringFromY(_startPt.y());
    if (key == u"end_x")
        return space->stringFromX(_endPt.x());
    if (key == u"end_y")
        return space->stringFromY(_endPt.y());
    return {};
}

bool QVLineShape::setObject(const QVariant &value, const QString &key)
{
    if (key == u"not_empty")
        return false;
    if (isSharedKey(key))
        return QVShape::setObject(value, key);
    if (key == u"dir") {
        setDirection(QVShapeWorld::floatWithAnnotatedObject(value, false));
        return true;
    }
    const QVShapeWorld *space = world();
    if (!space)
        return false;
    if (key == u"start_x")
        setStart(QPointF(space->xFromString(value), _startPt.y()));
    else if (key == u"start_y")
        setStart(QPointF(_startPt.x(), space->yFromString(value)));
    else if (key == u"end_x")
        setEnd(QPointF(space->xFromString(value), _endPt.y()));
    else if (key == u"end_y")
        setEnd(QPointF(_endPt.x(), space->yFromString(value)));
    else if (key == u"len")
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
    properties.addSelectionProperty(space->stringFromX(_startPt.x()), QStringLiteral("start_x"));
    properties.addSelectionProperty(space->stringFromY(_startPt.y()), QStringLiteral("start_y"));
    properties.addSelectionProperty(space->stringFromX(_endPt.x()), QStringLiteral("end_x"));
    properties.addSelectionProperty(space->stringFromY(_endPt.y()), QStringLiteral("end_y"));
    if (!multiple)
        addToSingularInspectableProperties(properties);
}

void QVLineShape::addToSingularInspectableProperties(QVShapeSelectionProperties &properties)
{
    if (const QVShapeWorld *space = world())
        properties.addSelectionProperty(space->rulerStringFromFloat(length()), QStringLiteral("len"));
    properties.addSelectionProperty(fixPrecisionFloat2str(10, direction()), QStringLiteral("dir"));
}

std::optional<QVShape::ObjectSpecifier> QVLineShape::objectSpecifier() const
{
    const QVShapeDocument *document = qvdocument();
    if (!document)
        return std::nullopt;
    const qsizetype index = document->lines().indexOf(this);
    if (index < 0)
        return std::nullopt;
    return ObjectSpecifier{QStringLiteral("lines"), qint64(index)};
}
