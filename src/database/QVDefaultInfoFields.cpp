/*
 * Keeps the ordered label keys and optional label placements that a new light starts with, and
 * moves them between shapes, XML and archives. Keys and placements are taken from a light by
 * separate calls, and taking the keys discards the placements. Both stored forms reuse the
 * placement manager's own XML element: the XML plot adopts it as a child, while the archive holds
 * it as text.
 */
#include "database/QVDefaultInfoFields.h"

#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

void QVDefaultInfoFields::addDefaultFieldsToLight(QVShape &light) const
{
    auto *role = dynamic_cast<QVLightRole *>(&light);
    if (!role)
        return;
    // A light without a labels role gets no labels but still reaches the placement step below.
    if (QVLabelsRole *labels = role->fields()) {
        for (const QString &key : m_fields) {
            if (role->hasKey(key))
                labels->addFieldForKey(key);
        }
    }
    if (m_locationMgr)
        light.pasteInfoLocationsFrom(m_locationMgr->store());
}

void QVDefaultInfoFields::setDefaultFieldsWithLight(QVShape &light)
{
    auto *role = dynamic_cast<QVLightRole *>(&light);
    QVLabelsRole *labels = role ? role->fields() : nullptr;
    // A shape that is no light, or has no labels role, empties the default list rather than
    // leaving it as it was.
    m_fields = labels ? labels->allFieldKeys() : QStringList();
    // To take both from one light, call setDefaultLocationsWithLight() after this method; in the
    // other order this line drops the placements again.
    resetDefaultLocations();
}

void QVDefaultInfoFields::setDefaultLocationsWithLight(const QVShape &light)
{
    m_locationMgr = QVInfoLocationManager::infoLocationManagerWithShape(light);
}

ZQXMLObjectPtr QVDefaultInfoFields::xmlobject() const
{
    auto element = ZQXMLObject::objectWithIdent(DefaultFieldsTag);
    for (const QString &key : m_fields)
        element->addChildWithIdent(FieldTag, key);
    if (m_locationMgr)
        element->adoptChild(m_locationMgr->xmlobject());
    return element;
}

void QVDefaultInfoFields::addFieldsFromXMLObject(const ZQXMLObjectPtr &element)
{
    if (!element)
        return;
    // The keys are appended without a check for duplicates, so reading the same element twice
    // lists each key twice. Call resetDefaultFields() first to replace the list.
    for (const auto &df : element->allForQuery(QStringLiteral("<%1><%2>").arg(DefaultFieldsTag, FieldTag)))
        m_fields.append(df->data().value_or(QString()));
    if (const auto locations = element->oneForQuery(
            QStringLiteral("<%1><%2>").arg(DefaultFieldsTag, QVInfoLocationManager::InfoLocationsTag)))
        m_locationMgr = QVInfoLocationManager::infoLocationManagerWithXMLObject(locations);
}

std::shared_ptr<QVDefaultInfoFields> QVDefaultInfoFields::copy() const
{
    auto fields = std::make_shared<QVDefaultInfoFields>();
    fields->m_fields = m_fields;
    return fields;
}

void QVDefaultInfoFields::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(m_fields), FieldsKey);
    if (m_locationMgr)
        coder.encodeObject(QVariant(m_locationMgr->xmlobject()->xmlString()),
                           QVInfoLocationManager::InfoLocationsTag);
}

bool QVDefaultInfoFields::initWithCoder(KeyedUnarchiver &coder)
{
    m_fields.clear();
    if (const auto keys = coder.decodeArrayForKey(FieldsKey)) {
        for (const QVariant &key : *keys) {
            // The type must be exactly text. A number would convert through toString(), so it is
            // refused here instead of becoming a key; the keys read before it stay in m_fields.
            if (key.metaType() != QMetaType::fromType<QString>()) {
                coder.failWithError(QStringLiteral("A default field key is not text."));
                return false;
            }
            m_fields.append(key.toString());
        }
    }
    m_locationMgr.reset();
    const QString text = coder.decodeStringForKey(QVInfoLocationManager::InfoLocationsTag);
    if (!text.isEmpty()) {
        // Text that gives no root element leaves the placements unset without failing the decode.
        if (const auto root = ZQXMLObject::rootWithString(text))
            m_locationMgr = QVInfoLocationManager::infoLocationManagerWithXMLObject(root);
    }
    return !coder.failed();
}

QSet<QString> QVDefaultInfoFields::archiveClasses()
{
    return {ClassName};
}

void QVDefaultInfoFields::registerArchiveClass()
{
    ArchiveRegistry::registerClass<QVDefaultInfoFields>(ClassName);
}

namespace
{
// The constant exists for its initialiser, which registers the class during static initialisation.
// ClassName is an inline variable defined earlier in this translation unit, so it is ready by
// then.
const bool defaultInfoFieldsRegistered = [] {
    QVDefaultInfoFields::registerArchiveClass();
    return true;
}();
} // namespace
