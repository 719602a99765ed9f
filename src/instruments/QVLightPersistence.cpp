// QVLight: its part of the <shape> element and of the keyed archive, its identity, and copies.
#include "instruments/QVLight.h"

#include "foundation/ZQNumberText.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQUUID.h"
#include "foundation/ZQXMLObject.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/VariantNumbers.h"
#include "text/QVInfoTextFields.h"

#include <cmath>

namespace
{

// Focus and hanging offsets are read at single precision.
bool isSinglePrecisionKey(const QString &key)
{
    static const QStringList keys = {QVLight::FocusXKey,  QVLight::FocusYKey,  QVLight::FocusZKey,
                                     QVLight::OffsetXKey, QVLight::OffsetYKey, QVLight::OffsetZKey};
    return keys.contains(key);
}

ZQXMLObjectPtr child(const ZQXMLObject &xml, const QString &tag)
{
    return xml.childWithIdent(tag);
}

std::optional<QString> textOf(const ZQXMLObjectPtr &node)
{
    return node ? node->data() : std::nullopt;
}

bool isFinitePoint(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

} // namespace

// XML

QString QVLight::infoForXMLforKey(const QString &key) const
{
    const QVariant value = _info.value(key);
    // A number that is not finite is written as 0: "nan" and "inf" would read back as no number.
    if (isNumberVariant(value) && !std::isfinite(value.toDouble()))
        return QStringLiteral("0");
    if (isSinglePrecisionKey(key) && isNumberVariant(value))
        return shortestNumberText(value.toFloat());
    return textOfValue(value);
}

void QVLight::setXMLInfoObject(const QString &text, const QString &key)
{
    // An empty focus or offset is no focus or offset, not a 0 at the plan's corner.
    if (!isSinglePrecisionKey(key) || text.isEmpty()) {
        _info.insert(key, text);
        return;
    }
    // A number too large for single precision is no focus: the key reads as missing, and the
    // lost number is counted for the file's report.
    const FileNumberCount lost;
    const double number = fileNumber(text);
    if (lost.replaced() == 0)
        _info.insert(key, double(float(number)));
}

ZQXMLObjectPtr QVLight::xmlObject() const
{
    ZQXMLObjectPtr xml = QVShape::xmlObject();
    const QPointF at = location();
    xml->addChildWithIdent(CenterXTag, double(at.x()));
    xml->addChildWithIdent(CenterYTag, double(at.y()));
    xml->addChildWithIdent(RotateKey, rotation());
    xml->addChildWithIdent(KeyIDKey, _keyID.isNull() ? std::nullopt : std::optional<QString>(_keyID));
    const QString identity = uuidString();
    xml->addChildWithIdent(UUIDKey, identity.isNull() ? std::nullopt : std::optional<QString>(identity));
    addInfoAndFieldsToXML(*xml, _info,
                          [this](const QString &key, const QVariant &) { return infoForXMLforKey(key); });
    if (_beamcolor && (_owner != this || _mixIsBlack))
        xml->addChildWithIdent(BeamColorKey, *_beamcolor);
    return xml;
}

void QVLight::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    QVShape::initWithXMLObject(xml, container);
    const bool wasLocked = isLocked();
    _locked = false;
    if (const std::optional<QString> keyID = textOf(child(xml, KeyIDKey)); keyID && !keyID->isEmpty())
        setKeyID(*keyID);
    const std::optional<QString> identity = textOf(child(xml, UUIDKey));
    std::shared_ptr<ZQUUID> uuid = identity ? ZQUUID::zquuidWithString(*identity) : nullptr;
    if (uuid)
        setUUID(uuid);
    else
        generateUUID();
    const ZQXMLObjectPtr x = child(xml, CenterXTag), y = child(xml, CenterYTag);
    if (x && y) {
        const QPointF centre(x->floatData(), y->floatData());
        if (isFinitePoint(centre))
            setLocation(centre);
    }
    // A location or turn that is no number reads as the default.
    if (!isFinitePoint(location()))
        assignLocation(QPointF(0, 0));
    if (!std::isfinite(rotation()))
        assignRotation(0);
    createPath();
    readInfoAndFieldsFromXML(
        xml, [this](const QString &text, const QString &key) { setXMLInfoObject(text, key); });
    if (isEmptyString(infoForKey(HangKey)))
        autoDetectPositionAndNumber(false, false, false);
    setLocked(wasLocked);
    _beamcolor = textOf(child(xml, BeamColorKey));
    _mixIsBlack = _beamcolor == MixBlack;
}

// Keyed archive

QVariantMap QVLight::compactInfo() const
{
    QVariantMap compact;
    for (auto it = _info.cbegin(); it != _info.cend(); ++it)
        if (!isEmptyString(*it))
            compact.insert(it.key(), *it);
    return compact;
}

void QVLight::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeBool(drawStroke(), DrawStrokeKey);
    coder.encodeObject(archiveColorValue(strokeColor()), StrokeColorKey);
    coder.encodeBool(drawFill(), DrawFillKey);
    coder.encodeObject(archiveColorValue(fillColor()), FillColorKey);
    coder.encodeDouble(strokeWidth(), StrokeWidthKey);
    coder.encodePoint(location(), CenterKey);
    coder.encodeDouble(rotation(), RotateKey);
    if (_uuid)
        coder.encodeObject(ArchivableRef(_uuid), UUIDKey);
    if (keyEntry())
        coder.encodeObject(QVariant(_keyID), KeyIDKey);
    coder.encodeObject(QVariant(compactInfo()), InfoKey);
    coder.encodeObject(ArchivableRef(_fields), FieldsKey);
    coder.encodeBool(isLocked(), LockKey);
    if (_beamcolor && (_owner != this || _mixIsBlack))
        coder.encodeObject(QVariant(*_beamcolor), BeamColorKey);
}

bool QVLight::initWithCoder(KeyedUnarchiver &coder)
{
    const DeferredPath once(*this);
    init();
    setDrawStroke(coder.decodeBoolForKey(DrawStrokeKey));
    setStrokeColor(decodeColorForKey(coder, StrokeColorKey));
    setDrawFill(coder.decodeBoolForKey(DrawFillKey));
    setFillColor(decodeColorForKey(coder, FillColorKey));
    setStrokeWidth(coder.decodeFloatForKey(StrokeWidthKey));
    std::optional<QVariantMap> info;
    if (!decodeInfoForKey(coder, InfoKey, info))
        return false;
    setInfoDictionary(info.value_or(QVariantMap()));
    if (!decodeFieldsForKey(coder, FieldsKey))
        return false;
    std::shared_ptr<ZQUUID> uuid =
        coder.containsValueForKey(UUIDKey) ? coder.decodeObjectOfClass<ZQUUID>(UUIDKey) : nullptr;
    if (coder.failed())
        return false;
    if (uuid)
        setUUID(uuid);
    else
        generateUUID();
    const QString keyID = coder.decodeStringForKey(KeyIDKey);
    if (!keyID.isNull())
        setKeyID(keyID);
    const QPointF centre = coder.decodePointForKey(CenterKey);
    assignLocation(isFinitePoint(centre) ? centre : QPointF(0, 0));
    const float turn = coder.decodeFloatForKey(RotateKey);
    assignRotation(std::isfinite(turn) ? turn : 0);
    createPath();
    if (coder.containsValueForKey(PlanLayerKey)) {
        const QString name = coder.decodeStringForKey(PlanLayerKey);
        if (!name.isNull())
            setPendingPlanLayerName(name);
    }
    setLocked(coder.decodeBoolForKey(LockKey));
    const QString beam = coder.decodeStringForKey(BeamColorKey);
    _beamcolor = beam.isNull() ? std::nullopt : std::optional<QString>(beam);
    _mixIsBlack = _beamcolor == MixBlack;
    _isCreating = false;
    return !coder.failed();
}

// Copies

void QVLight::setWithShape(const QVShape &shape)
{
    QVShape::setWithShape(shape);
    const auto *other = dynamic_cast<const QVLight *>(&shape);
    if (!other)
        return;
    const bool wasLocked = isLocked();
    _locked = false;
    setInfoDictionary(other->_info);
    setFields(other->_fields->copy());
    setLocation(other->location());
    setRotation(other->rotation());
    setKeyID(other->_keyID);
    setPosition(other->position());
    generateUUID();
    _locked = wasLocked;
}

void QVLight::wasPasted()
{
    generateUUID();
    if (_info.contains(OwnerKey))
        setInfo(QStringLiteral(""), OwnerKey);
    updateDeviceParameters();
}
