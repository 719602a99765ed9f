#include "positions/QVSectionShape.h"

#include "document/QVDocument.h"
#include "document/QVDocumentScripting.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeWorld.h"

#include <algorithm>
#include <cmath>

double finiteHeight(double z)
{
    return std::isfinite(z) ? z : 0;
}

namespace
{

// The number of a property value: numbers as they are, texts by their leading integer.
int integerProperty(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return leadingInt(value.toString());
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? int(std::clamp(number, -2e9, 2e9)) : 0;
}

} // namespace

// Construction and copying

template <class Base> void QVSectionShape<Base>::initWithDefaults()
{
    Base::initWithDefaults();
    doDefaultInitialization();
}

template <class Base> void QVSectionShape<Base>::doDefaultInitialization()
{
    _startz = 0;
    _endz = 0;
    _doublesided = false;
}

template <class Base> void QVSectionShape<Base>::setWithShape(const QVShape &shape)
{
    Base::setWithShape(shape);
    const auto *other = dynamic_cast<const QVSectionShape *>(&shape);
    if (!other)
        return;
    setStartZ(other->_startz);
    setEndZ(other->_endz);
    setDoubleSided(other->_doublesided);
}

// Heights and sides

template <class Base> void QVSectionShape<Base>::setStartZ(double z)
{
    storeHeight(&QVSectionShape::_startz, z);
}

template <class Base> void QVSectionShape<Base>::setEndZ(double z)
{
    storeHeight(&QVSectionShape::_endz, z);
}

template <class Base> void QVSectionShape<Base>::storeHeight(double QVSectionShape::*height, double z)
{
    const double old = this->*height;
    this->registerUndo(
        [height, old](QVShape &shape) { static_cast<QVSectionShape &>(shape).storeHeight(height, old); });
    this->*height = z;
    didChangeHeight();
    postUpdateSection();
}

template <class Base> double QVSectionShape<Base>::upperZ() const
{
    return std::max(_startz, _endz);
}

template <class Base> double QVSectionShape<Base>::lowerZ() const
{
    return std::min(_startz, _endz);
}

template <class Base> void QVSectionShape<Base>::offsetLocationByZ(double dz)
{
    this->repaintInAllViews();
    setStartZ(_startz + dz);
    setEndZ(_endz + dz);
    this->repaintInAllViews();
}

template <class Base> void QVSectionShape<Base>::setDoubleSided(bool doubleSided)
{
    const bool old = _doublesided;
    this->registerUndo(
        [old](QVShape &shape) { static_cast<QVSectionShape &>(shape).setDoubleSidedWithNumber(old); });
    _doublesided = doubleSided;
}

template <class Base> QString QVSectionShape<Base>::sidesString() const
{
    return _doublesided ? QStringLiteral("2") : QStringLiteral("1");
}

template <class Base> void QVSectionShape<Base>::postUpdateSection() const
{
    // Notifications about a document carry its QVLayerDocument part as object.
    if (const auto *document = dynamic_cast<const QVLayerDocument *>(this->qvdocument()))
        NotificationCenter::defaultCenter().post(QVDocument::UpdateSectionNotification, document);
}

// Section projection

template <class Base> QVShapeSectionLayer *QVSectionShape<Base>::documentSectionLayer(bool front) const
{
    const auto *layer = dynamic_cast<const QVLayer *>(this->layer());
    const QVLayerManager *manager = layer ? layer->owner() : nullptr;
    if (!manager)
        return nullptr;
    return front ? manager->frontSectionLayer() : manager->sideSectionLayer();
}

template <class Base>
QPointF QVSectionShape<Base>::startPointInSection(QVShapeSectionLayer *sectionLayer) const
{
    if (!sectionLayer)
        return QPointF();
    return sectionLayer->convertPoint(QPointF(sectionAxisStart(sectionLayer->isFront()), _startz));
}

template <class Base> QPointF QVSectionShape<Base>::endPointInSection(QVShapeSectionLayer *sectionLayer) const
{
    if (!sectionLayer)
        return QPointF();
    return sectionLayer->convertPoint(QPointF(sectionAxisEnd(sectionLayer->isFront()), _endz));
}

template <class Base>
QRectF QVSectionShape<Base>::boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    const double grow = this->strokeWidth();
    return insetRect(NSRectFromTwoPoints(startPointInSection(sectionLayer), endPointInSection(sectionLayer)),
                     -grow, -grow);
}

template <class Base> double QVSectionShape<Base>::z2DForSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    if (!sectionLayer)
        return 0;
    const QRectF extent = planExtent();
    // Front: the viewer stands at small y (large y when reversed); side: at large x (small x).
    if (sectionLayer->isFront())
        return sectionLayer->isReversed() ? maxY(extent) : minY(extent);
    return sectionLayer->isReversed() ? minX(extent) : maxX(extent);
}

// Properties

template <class Base> QVariant QVSectionShape<Base>::getObjectForKey(const QString &key) const
{
    const QVariant planValue = Base::getObjectForKey(key);
    if (planValue.isValid())
        return planValue;
    if (key == SidesKey)
        return sidesString();
    const QVShapeWorld *space = this->world();
    if (!space)
        return {};
    if (key == StartZKey)
        return space->rulerStringFromFloat(_startz);
    if (key == EndZKey)
        return space->rulerStringFromFloat(_endz);
    return {};
}

template <class Base> bool QVSectionShape<Base>::setObject(const QVariant &value, const QString &key)
{
    if (Base::setObject(value, key))
        return true;
    if (key == SidesKey) {
        setDoubleSided(integerProperty(value) == 2);
        return true;
    }
    const QVShapeWorld *space = this->world();
    if (!space || (key != StartZKey && key != EndZKey))
        return false;
    // An overflowing length would give the section infinite bounds.
    const double z = finiteHeight(space->floatWithUnitsObject(value));
    key == StartZKey ? setStartZ(z) : setEndZ(z);
    return true;
}

template <class Base>
void QVSectionShape<Base>::addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple)
{
    Base::addToInspectableProperties(properties, multiple);
    properties.addSelectionProperty(getObjectForKey(StartZKey), StartZKey);
    properties.addSelectionProperty(getObjectForKey(EndZKey), EndZKey);
    if (listsSides())
        properties.addSelectionProperty(getObjectForKey(SidesKey), SidesKey);
}

template <class Base> std::optional<QVShape::ObjectSpecifier> QVSectionShape<Base>::objectSpecifier() const
{
    const auto *document = dynamic_cast<const QVDocument *>(this->qvdocument());
    if (!document)
        return std::nullopt;
    const QString key = scriptingKey();
    const std::optional<QVDocumentScripting::ShapeList> list = document->scripting().elementsForKey(key);
    if (!list)
        return std::nullopt;
    const auto found =
        std::find_if(list->begin(), list->end(),
                     [this](const std::shared_ptr<QVShape> &shape) { return shape.get() == this; });
    if (found == list->end())
        return std::nullopt;
    return QVShape::ObjectSpecifier{key, qint64(found - list->begin())};
}

template <class Base> std::shared_ptr<QVShape> QVSectionShape<Base>::convertTo3d()
{
    QVShapeContainer *owner = this->container();
    if (!owner || owner->indexOfObject(this) == NotFound)
        return nullptr;
    auto plain = std::make_shared<Base>();
    plain->initWithDefaults();
    plain->setWithShape(*this);
    return this->replaceInContainerWith(plain);
}

// Persistence

template <class Base> ZQXMLObjectPtr QVSectionShape<Base>::xmlObject() const
{
    ZQXMLObjectPtr xml = Base::xmlObject();
    xml->addChildWithIdent(StartZTag, _startz);
    xml->addChildWithIdent(EndZTag, _endz);
    if (_doublesided)
        xml->addChildWithIdent(DoubleSidedTag, true);
    return xml;
}

template <class Base>
void QVSectionShape<Base>::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    Base::initWithXMLObject(xml, container);
    const auto child = [&xml](const QString &tag) {
        return xml.oneForQuery(QStringLiteral("<shape><%1>").arg(tag));
    };
    if (const ZQXMLObjectPtr node = child(StartZTag))
        setStartZ(finiteHeight(node->cgfloatData()));
    if (const ZQXMLObjectPtr node = child(EndZTag))
        setEndZ(finiteHeight(node->cgfloatData()));
    if (const ZQXMLObjectPtr node = child(DoubleSidedTag))
        setDoubleSided(node->boolData());
}

template <class Base> void QVSectionShape<Base>::encodeWithCoder(KeyedArchiver &coder) const
{
    Base::encodeWithCoder(coder);
    coder.encodeDouble(_startz, StartZTag);
    coder.encodeDouble(_endz, EndZTag);
    coder.encodeBool(_doublesided, DoubleSidedTag);
}

template <class Base> bool QVSectionShape<Base>::initWithCoder(KeyedUnarchiver &coder)
{
    if (!Base::initWithCoder(coder))
        return false;
    setStartZ(finiteHeight(coder.decodeDoubleForKey(StartZTag)));
    setEndZ(finiteHeight(coder.decodeDoubleForKey(EndZTag)));
    setDoubleSided(coder.decodeBoolForKey(DoubleSidedTag));
    return !coder.failed();
}

template class QVSectionShape<QVLineShape>;
template class QVSectionShape<QVShape>;
