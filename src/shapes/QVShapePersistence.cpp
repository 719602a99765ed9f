// The base part of every drawable object's <shape> element and keyed archive.
#include "shapes/QVShape.h"

#include "foundation/ZQColorToStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVShapeFactory.h"
#include "shapes/QVShapeLayer.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>

namespace
{

QVShape::ArchivedTextSetter &archivedTextSetter()
{
    static QVShape::ArchivedTextSetter setter;
    return setter;
}

ZQXMLObjectPtr withText(ZQXMLObjectPtr node)
{
    return node && node->hasText() ? node : nullptr;
}

// A direct child of the <shape> element; an element without text reads as absent.
ZQXMLObjectPtr childWithText(const ZQXMLObject &xml, const char *tag)
{
    return withText(xml.childForQuery(QLatin1String("shape"), QLatin1String(tag)));
}

// The children of a <shape> element, for the dozen lookups by name of its base part: a short
// key of each name is taken once, so that a lookup compares names only where keys agree. Finds
// what childWithText finds.
class ShapeChildren
{
public:
    explicit ShapeChildren(const ZQXMLObject &xml) : m_xml(xml)
    {
        if (xml.ident() != QLatin1String("shape"))
            return;
        m_keys.reserve(qsizetype(xml.children().size()));
        for (const ZQXMLObjectPtr &child : xml.children()) {
            const QString &name = child->ident();
            m_keys.append(key(name.size(), name.isEmpty() ? 0 : name.front().unicode(),
                              name.isEmpty() ? 0 : name.back().unicode()));
        }
    }

    ZQXMLObjectPtr operator()(const char *tag) const
    {
        const QLatin1String name(tag);
        const quint64 wanted = key(name.size(), name.front().unicode(), name.back().unicode());
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i] == wanted && m_xml.children()[size_t(i)]->ident() == name)
                return withText(m_xml.children()[size_t(i)]);
        }
        return nullptr;
    }

private:
    static quint64 key(qsizetype size, char16_t first, char16_t last)
    {
        return quint64(size) << 32 | quint64(first) << 16 | last;
    }

    const ZQXMLObject &m_xml;
    QVarLengthArray<quint64, 32> m_keys;
};

std::optional<Color> colorFromChild(const ZQXMLObject &xml, const char *tag)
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
    init();
    setContainer(container);
    const ShapeChildren children(xml);
    const ZQXMLObjectPtr x = children("brectx");
    const ZQXMLObjectPtr y = children("brecty");
    const ZQXMLObjectPtr w = children("brectw");
    const ZQXMLObjectPtr h = children("brecth");
    if (x && y && w && h) {
        setLocation(QPointF(x->floatData(), y->floatData()));
        setSize(QSizeF(w->floatData(), h->floatData()));
    }
    if (const auto node = children("rotate"))
        setRotation(node->cgfloatData());
    if (const auto node = children("drawSt"))
        setDrawStroke(node->boolData());
    setColorsFromXMLRoot(xml);
    if (const auto node = children("stWidth"))
        setStrokeWidth(node->floatData());
    if (const auto node = children("lnStyle"))
        setLineStyle(node->integerData());
    if (const auto node = children("drawFl"))
        setDrawFill(node->boolData());
    if (const auto node = children("p_layer")) {
        // Outside a document (a clipping being read) the name waits to be resolved.
        if (QVShapeLayer *own = layer())
            setPlanLayer(own->layerWithTitle(*node->data()));
        else
            setPendingPlanLayerName(*node->data());
    }
    if (const auto node = children("lock"))
        setLocked(node->boolData());
    _isCreating = false;
}

void QVShape::setColorsFromXMLRoot(const ZQXMLObject &xml)
{
    if (const auto color = colorFromChild(xml, "stColor"))
        setStrokeColor(color);
    if (const auto color = colorFromChild(xml, "flColor"))
        setFillColor(color);
}

ZQXMLObjectPtr QVShape::xmlObject() const
{
    ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent(QStringLiteral("shape"));
    xml->addChildWithIdent(QStringLiteral("class"), className());
    const QPointF at = location();
    const QSizeF extent = size();
    xml->addChildWithIdent(QStringLiteral("brectx"), double(at.x()));
    xml->addChildWithIdent(QStringLiteral("brecty"), double(at.y()));
    xml->addChildWithIdent(QStringLiteral("brectw"), double(extent.width()));
    xml->addChildWithIdent(QStringLiteral("brecth"), double(extent.height()));
    xml->addChildWithIdent(QStringLiteral("rotate"), _rotation);
    xml->addChildWithIdent(QStringLiteral("drawSt"), _drawStroke);
    addColorsToXML(*xml);
    xml->addChildWithIdent(QStringLiteral("stWidth"), _strokeWidth);
    xml->addChildWithIdent(QStringLiteral("lnStyle"), qint64(_lineStyle));
    xml->addChildWithIdent(QStringLiteral("drawFl"), _drawFill);
    // A name still pending is written as it is, so that it stays readable.
    if (_planLayer)
        xml->addChildWithIdent(QStringLiteral("p_layer"), _planLayer->name());
    else if (hasPendingPlanLayer())
        xml->addChildWithIdent(QStringLiteral("p_layer"), _pendingPlanLayerName);
    xml->addChildWithIdent(QStringLiteral("lock"), _locked);
    return xml;
}

void QVShape::addColorsToXML(ZQXMLObject &xml) const
{
    xml.addChildWithIdent(QStringLiteral("stColor"), colorText(_strokeColor));
    xml.addChildWithIdent(QStringLiteral("flColor"), colorText(_fillColor));
}

void QVShape::encodeWithCoder(KeyedArchiver &coder) const
{
    const QPointF at = location();
    const QSizeF extent = size();
    coder.encodeRect(QRectF(at.x(), at.y(), extent.width(), extent.height()), QStringLiteral("brect"));
    coder.encodeDouble(_rotation, QStringLiteral("rotate"));
    coder.encodeBool(_drawStroke, QStringLiteral("drawSt"));
    coder.encodeObject(archiveColorValue(_strokeColor), QStringLiteral("stColor"));
    coder.encodeBool(_drawFill, QStringLiteral("drawFl"));
    coder.encodeObject(archiveColorValue(_fillColor), QStringLiteral("flColor"));
    coder.encodeDouble(_strokeWidth, QStringLiteral("stWidth"));
    const qint64 style = std::clamp<qint64>(_lineStyle, std::numeric_limits<qint32>::min(),
                                            std::numeric_limits<qint32>::max());
    coder.encodeInt32(qint32(style), QStringLiteral("lnStyle"));
    if (_planLayer)
        coder.encodeObject(QVariant(_planLayer->name()), QStringLiteral("p_layer"));
    else if (hasPendingPlanLayer())
        coder.encodeObject(QVariant(_pendingPlanLayerName), QStringLiteral("p_layer"));
    coder.encodeBool(_locked, QStringLiteral("lock"));
}

bool QVShape::initWithCoder(KeyedUnarchiver &coder)
{
    const DeferredPath once(*this);
    const QRectF rect = coder.decodeRectForKey(QStringLiteral("brect"));
    setLocation(QPointF(rect.x(), rect.y()));
    setSize(rect.size());
    assignRotation(coder.decodeFloatForKey(QStringLiteral("rotate")));
    setDrawStroke(coder.decodeBoolForKey(QStringLiteral("drawSt")));
    setStrokeColor(decodeColorForKey(coder, QStringLiteral("stColor")));
    setDrawFill(coder.decodeBoolForKey(QStringLiteral("drawFl")));
    setFillColor(decodeColorForKey(coder, QStringLiteral("flColor")));
    setStrokeWidth(coder.decodeFloatForKey(QStringLiteral("stWidth")));
    setLineStyle(coder.decodeInt32ForKey(QStringLiteral("lnStyle")));
    if (coder.containsValueForKey(QStringLiteral("p_layer"))) {
        const QString name = coder.decodeStringForKey(QStringLiteral("p_layer"));
        if (!name.isNull())
            setPendingPlanLayerName(name);
    }
    setLocked(coder.decodeBoolForKey(QStringLiteral("lock")));
    _isCreating = false;
    return !coder.failed();
}

void QVShape::setArchivedTextSetter(ArchivedTextSetter setter)
{
    archivedTextSetter() = std::move(setter);
}

ArchivableRef QVShape::awakeAfterUsingCoder(KeyedUnarchiver &coder)
{
    const QString textarea = QStringLiteral("QVTextarea");
    const QString shape3d = QStringLiteral("QVShape3d");
    if (coder.containsValueForKey(QStringLiteral("atext")) && className() != textarea) {
        const QVariant text = coder.decodeObjectForKey(QStringLiteral("atext"));
        std::shared_ptr<QVShape> upgraded = QVShapeFactory::newShapeOfClass(textarea);
        if (coder.failed() || !upgraded || !archivedTextSetter())
            return nullptr;
        upgraded->init();
        upgraded->setWithShape(*this);
        archivedTextSetter()(*upgraded, text);
        return upgraded;
    }
    if (coder.containsValueForKey(QStringLiteral("stz")) && className() != shape3d) {
        std::shared_ptr<QVShape> upgraded = QVShapeFactory::newShapeOfClass(shape3d);
        if (upgraded && upgraded->initWithCoder(coder) && !coder.failed())
            return upgraded;
    }
    return nullptr;
}
