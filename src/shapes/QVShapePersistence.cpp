// The base part of every drawable object's <shape> element and keyed archive.
#include "shapes/QVShape.h"

#include "foundation/ZQColorToStringUtilities.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVShapeFactory.h"
#include "shapes/QVShapeLayer.h"
#include "shapes/QVShapeReading.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>

namespace
{

// Empty until setArchivedTextSetter has been called; awakeAfterUsingCoder makes no text area
// without it.
QVShape::ArchivedTextSetter &archivedTextSetter()
{
    static QVShape::ArchivedTextSetter setter;
    return setter;
}

// Callers read the data of a node they get from here without a further check, so a node without
// text must not get through.
ZQXMLObjectPtr withText(ZQXMLObjectPtr node)
{
    return node && node->hasText() ? node : nullptr;
}

// A direct child of the <shape> element; an element without text reads as absent.
ZQXMLObjectPtr childWithText(const ZQXMLObject &xml, const QString &tag)
{
    return withText(xml.childForQuery(QVShape::ShapeTag, tag));
}

// The children of a <shape> element, for the dozen lookups by name of its base part: a short
// key of each name is taken once, so that a lookup compares names only where keys agree. Finds
// what childWithText finds.
class ShapeChildren
{
public:
    // Keeps a reference to the element and one key for each child at the same index, so the
    // element must outlive this object and its children must not change meanwhile. An element of
    // another name gets no keys, and every lookup then finds nothing.
    explicit ShapeChildren(const ZQXMLObject &xml) : m_xml(xml)
    {
        if (xml.ident() != QVShape::ShapeTag)
            return;
        m_keys.reserve(qsizetype(xml.children().size()));
        for (const ZQXMLObjectPtr &child : xml.children())
            m_keys.append(key(child->ident()));
    }

    // The first child of that name decides: if it has no text the answer is none, even when a
    // later one has some.
    ZQXMLObjectPtr operator()(const QString &tag) const
    {
        const quint64 wanted = key(tag);
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i] == wanted && m_xml.children()[size_t(i)]->ident() == tag)
                return withText(m_xml.children()[size_t(i)]);
        }
        return nullptr;
    }

private:
    // Packs the length above bit 32, the first character above bit 16 and the last one below it.
    // "rotate" and "rebate" share a key, being six long from r to e, which is why a lookup
    // compares the full name as well. An empty name has no first character to read and gets 0.
    static quint64 key(const QString &name)
    {
        if (name.isEmpty())
            return 0;
        return quint64(name.size()) << 32 | quint64(name.front().unicode()) << 16 | name.back().unicode();
    }

    const ZQXMLObject &m_xml;
    QVarLengthArray<quint64, 32> m_keys;
};

std::optional<Color> colorFromChild(const ZQXMLObject &xml, const QString &tag)
{
    const ZQXMLObjectPtr node = childWithText(xml, tag);
    return node ? ZQColorToStringUtilities::colorWithString(*node->data()) : std::nullopt;
}

QString colorText(const std::optional<Color> &color)
{
    return color ? ZQColorToStringUtilities::stringWithColor(*color) : QStringLiteral("");
}

} // namespace

QVariant QVShape::archiveColorValue(const std::optional<Color> &color)
{
    return color ? QVariant::fromValue(*color) : QVariant();
}

std::optional<Color> QVShape::decodeColorForKey(KeyedUnarchiver &coder, const QString &key)
{
    const QVariant value = coder.decodeObjectForKey(key);
    // No value means no colour and is no failure, since archiveColorValue writes an invalid
    // variant for none. A value of another type fails the whole read.
    if (!value.isValid())
        return std::nullopt;
    if (value.metaType() != QMetaType::fromType<Color>()) {
        coder.failWithError(QStringLiteral("The value under \"%1\" is not a colour.").arg(key));
        return std::nullopt;
    }
    return value.value<Color>();
}

std::shared_ptr<QVShape> QVShape::shapeWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    return QVShapeFactory::shapeWithXMLObject(xml, container);
}

void QVShape::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    const DeferredPath once(*this);
    // The defaults come first, so an element that is absent leaves its property at the default.
    // The container is set before the children are read because the plan layer is looked up
    // through the shape's own layer.
    init();
    setContainer(container);
    const ShapeChildren children(xml);
    const ZQXMLObjectPtr x = children(BoundsXTag);
    const ZQXMLObjectPtr y = children(BoundsYTag);
    const ZQXMLObjectPtr w = children(BoundsWidthTag);
    const ZQXMLObjectPtr h = children(BoundsHeightTag);
    // Place and size are taken together or not at all: if one of the four is missing or without
    // text, the defaults stay.
    if (x && y && w && h) {
        // A place that is no number at all is damage; one that is not finite reads as 0.
        for (const ZQXMLObjectPtr &number : {x, y, w, h})
            if (!isNumberText(number->data().value_or(QString())))
                QVShapeReading::refuse(QStringLiteral("a drawing object's place or size is not a number."));
        setLocation(QPointF(x->floatData(), y->floatData()));
        setSize(QSizeF(w->floatData(), h->floatData()));
    }
    if (const auto node = children(RotateKey))
        setRotation(node->cgfloatData());
    if (const auto node = children(DrawStrokeKey))
        setDrawStroke(node->boolData());
    setColorsFromXMLRoot(xml);
    if (const auto node = children(StrokeWidthKey))
        setStrokeWidth(node->floatData());
    if (const auto node = children(LineStyleKey))
        setLineStyle(node->integerData());
    if (const auto node = children(DrawFillKey))
        setDrawFill(node->boolData());
    if (const auto node = children(PlanLayerKey)) {
        // Outside a document (a clipping being read) the name waits to be resolved.
        if (QVShapeLayer *own = layer())
            setPlanLayer(own->layerWithTitle(*node->data()));
        else
            setPendingPlanLayerName(*node->data());
    }
    if (const auto node = children(LockKey))
        setLocked(node->boolData());
    // A shape that was read is finished, so a later drag scales its path and does not draw it out
    // anew.
    _isCreating = false;
}

// Only a colour that was found is set; otherwise the shape keeps the one it has.
void QVShape::setColorsFromXMLRoot(const ZQXMLObject &xml)
{
    if (const auto color = colorFromChild(xml, StrokeColorKey))
        setStrokeColor(color);
    if (const auto color = colorFromChild(xml, FillColorKey))
        setFillColor(color);
}

// Writes the base properties under the names initWithXMLObject looks up, so a name changed on one
// side must change on the other. The plan layer is stored by name, and its element is left out
// when the shape has none.
ZQXMLObjectPtr QVShape::xmlObject() const
{
    ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent(ShapeTag);
    xml->addChildWithIdent(ClassTag, className());
    const QPointF at = location();
    const QSizeF extent = size();
    xml->addChildWithIdent(BoundsXTag, double(at.x()));
    xml->addChildWithIdent(BoundsYTag, double(at.y()));
    xml->addChildWithIdent(BoundsWidthTag, double(extent.width()));
    xml->addChildWithIdent(BoundsHeightTag, double(extent.height()));
    xml->addChildWithIdent(RotateKey, _rotation);
    xml->addChildWithIdent(DrawStrokeKey, _drawStroke);
    addColorsToXML(*xml);
    xml->addChildWithIdent(StrokeWidthKey, _strokeWidth);
    xml->addChildWithIdent(LineStyleKey, qint64(_lineStyle));
    xml->addChildWithIdent(DrawFillKey, _drawFill);
    // A name still pending is written as it is, so that it stays readable.
    if (const QVShapeLayer *plan = planLayer())
        xml->addChildWithIdent(PlanLayerKey, plan->name());
    else if (hasPendingPlanLayer())
        xml->addChildWithIdent(PlanLayerKey, _pendingPlanLayerName);
    xml->addChildWithIdent(LockKey, _locked);
    return xml;
}

void QVShape::addColorsToXML(ZQXMLObject &xml) const
{
    xml.addChildWithIdent(StrokeColorKey, colorText(_strokeColor));
    xml.addChildWithIdent(FillColorKey, colorText(_fillColor));
}

void QVShape::encodeWithCoder(KeyedArchiver &coder) const
{
    const QPointF at = location();
    const QSizeF extent = size();
    coder.encodeRect(QRectF(at.x(), at.y(), extent.width(), extent.height()), BoundsKey);
    coder.encodeDouble(_rotation, RotateKey);
    coder.encodeBool(_drawStroke, DrawStrokeKey);
    coder.encodeObject(archiveColorValue(_strokeColor), StrokeColorKey);
    coder.encodeBool(_drawFill, DrawFillKey);
    coder.encodeObject(archiveColorValue(_fillColor), FillColorKey);
    coder.encodeDouble(_strokeWidth, StrokeWidthKey);
    // The archive field has 32 bits, so a larger style is held at the limit and does not wrap:
    // 3000000000 is stored as 2147483647.
    const qint64 style = std::clamp<qint64>(_lineStyle, std::numeric_limits<qint32>::min(),
                                            std::numeric_limits<qint32>::max());
    coder.encodeInt32(qint32(style), LineStyleKey);
    if (const QVShapeLayer *plan = planLayer())
        coder.encodeObject(QVariant(plan->name()), PlanLayerKey);
    else if (hasPendingPlanLayer())
        coder.encodeObject(QVariant(_pendingPlanLayerName), PlanLayerKey);
    coder.encodeBool(_locked, LockKey);
}

// Sets each property from its key without calling init first; only the plan layer is asked for
// before it is read. Errors gather in the coder and are reported once at the end, so after false
// the shape may be filled only in part.
bool QVShape::initWithCoder(KeyedUnarchiver &coder)
{
    const DeferredPath once(*this);
    const QRectF rect = coder.decodeRectForKey(BoundsKey);
    setLocation(QPointF(rect.x(), rect.y()));
    setSize(rect.size());
    assignRotation(coder.decodeFloatForKey(RotateKey));
    setDrawStroke(coder.decodeBoolForKey(DrawStrokeKey));
    setStrokeColor(decodeColorForKey(coder, StrokeColorKey));
    setDrawFill(coder.decodeBoolForKey(DrawFillKey));
    setFillColor(decodeColorForKey(coder, FillColorKey));
    setStrokeWidth(coder.decodeFloatForKey(StrokeWidthKey));
    setLineStyle(coder.decodeInt32ForKey(LineStyleKey));
    if (coder.containsValueForKey(PlanLayerKey)) {
        // No container is set here, so there is no layer to search and the name is kept pending.
        // An empty name still counts as one; only a null string is passed over.
        const QString name = coder.decodeStringForKey(PlanLayerKey);
        if (!name.isNull())
            setPendingPlanLayerName(name);
    }
    setLocked(coder.decodeBoolForKey(LockKey));
    _isCreating = false;
    return !coder.failed();
}

void QVShape::setArchivedTextSetter(ArchivedTextSetter setter)
{
    archivedTextSetter() = std::move(setter);
}

// Answers a replacement when the archive holds a key that belongs to another class, otherwise
// none. Archived text is looked at first, so a record with both keys becomes a text area and its
// height is not considered. The class name checks keep an object that already has the right class
// from being replaced.
ArchivableRef QVShape::awakeAfterUsingCoder(KeyedUnarchiver &coder)
{
    const QString textarea = QStringLiteral("QVTextarea");
    const QString shape3d = QStringLiteral("QVShape3d");
    if (coder.containsValueForKey(ArchivedTextKey) && className() != textarea) {
        const QVariant text = coder.decodeObjectForKey(ArchivedTextKey);
        std::shared_ptr<QVShape> upgraded = QVShapeFactory::newShapeOfClass(textarea);
        // The text is decoded before this test, so a failure in reading it also ends here.
        if (coder.failed() || !upgraded || !archivedTextSetter())
            return nullptr;
        // The new object starts from its defaults, then takes over what this shape has already
        // decoded, and gets the text last, so that the copy cannot overwrite it.
        upgraded->init();
        upgraded->setWithShape(*this);
        archivedTextSetter()(*upgraded, text);
        return upgraded;
    }
    if (coder.containsValueForKey(HeightKey) && className() != shape3d) {
        std::shared_ptr<QVShape> upgraded = QVShapeFactory::newShapeOfClass(shape3d);
        // Here nothing is copied from this shape: the new object reads the same archive itself,
        // including its own keys. It is handed out only if that read succeeds.
        if (upgraded && upgraded->initWithCoder(coder) && !coder.failed())
            return upgraded;
    }
    return nullptr;
}
