// QVPosition: its part of the <shape> element and of the keyed archive.
#include "positions/QVPosition.h"

#include "foundation/ZQNumberText.h"
#include "foundation/ZQXMLObject.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/VariantNumbers.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVInfoTextFields.h"

namespace
{

// Lengths and map points are read at single precision, so they are written as that float's
// shortest text and a plot saved again keeps its bytes.
bool isSinglePrecisionKey(const QString &key)
{
    static const QStringList keys = {
        QVPosition::HeightKey,    QVPosition::SpaceKey,   QVPosition::MapStartXKey, QVPosition::MapStartYKey,
        QVPosition::MapStartZKey, QVPosition::MapEndXKey, QVPosition::MapEndYKey,   QVPosition::MapEndZKey};
    return keys.contains(key);
}

ZQXMLObjectPtr child(const ZQXMLObject &xml, const QString &tag)
{
    return xml.childWithIdent(tag);
}

} // namespace

// XML

ZQXMLObjectPtr QVPosition::xmlObject() const
{
    ZQXMLObjectPtr xml = QVLineShape::xmlObject();
    addInfoAndFieldsToXML(*xml, _info.value_or(QVariantMap()), [](const QString &key, const QVariant &value) {
        if (!isNumberVariant(value))
            return textOfValue(value);
        // "nan" and "inf" would read back as no number.
        const double number = FileNumbers::finiteOrZero(value.toDouble());
        return isSinglePrecisionKey(key) ? shortestNumberText(float(number)) : shortestNumberText(number);
    });
    xml->addChildWithIdent(MapPointsTag, _mappoints);
    return xml;
}

void QVPosition::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    QVLineShape::initWithXMLObject(xml, container);
    _info = QVariantMap();
    setInitialValuesForNew(false);
    // Files written before the flag existed are mapped by any map value.
    bool shouldMap = true;
    if (const ZQXMLObjectPtr mapped = child(xml, MapPointsTag)) {
        _mappoints = mapped->data() == QStringLiteral("y");
        shouldMap = false;
    }
    readInfoAndFieldsFromXML(xml, [this, shouldMap](const QString &text, const QString &key) {
        setXMLInfoObject(text, key, shouldMap);
    });
}

// Keyed archive

void QVPosition::encodeWithCoder(KeyedArchiver &coder) const
{
    QVLineShape::encodeWithCoder(coder);
    if (_info)
        coder.encodeObject(QVariant(*_info), InfoKey);
    coder.encodeObject(ArchivableRef(_fields), FieldsKey);
    coder.encodeBool(_mappoints, MapKey);
}

bool QVPosition::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVLineShape::initWithCoder(coder))
        return false;
    std::optional<QVariantMap> info;
    if (!decodeInfoForKey(coder, InfoKey, info))
        return false;
    setInfoDictionary(info);
    if (!decodeFieldsForKey(coder, FieldsKey))
        return false;
    _mappoints = coder.decodeBoolForKey(MapKey);
    return !coder.failed();
}

ArchivableRef QVPosition::awakeAfterUsingCoder(KeyedUnarchiver &coder)
{
    // Path positions archive under this class's name; until their class is registered the
    // position stays plain.
    if (!coder.containsValueForKey(PathKey) || className() == PathPositionClass)
        return nullptr;
    std::shared_ptr<QVShape> upgraded = QVShapeFactory::newShapeOfClass(PathPositionClass);
    if (upgraded && upgraded->initWithCoder(coder) && !coder.failed())
        return upgraded;
    return nullptr;
}
