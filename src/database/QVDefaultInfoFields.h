// The labels a newly placed instrument shows, and optionally where they sit: the document's
// default information fields. Stored as <default_fields> in the XML plot and under
// "default_fields" in the binary plot.
#pragma once

#include "database/QVInfoLocationManager.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QSet>
#include <QStringList>

#include <memory>

class QVDocument;
class QVShape;

class QVDefaultInfoFields : public Archivable
{
public:
    // The <default_fields> element (also the document dictionary's key): one <df> per key, in
    // the archive "dfields"; the locations are the <infoLocations> element in both forms.
    static inline const QString DefaultFieldsTag = QStringLiteral("default_fields");
    static inline const QString FieldTag = QStringLiteral("df");
    static inline const QString FieldsKey = QStringLiteral("dfields");
    static inline const QString ClassName = QStringLiteral("QVDefaultInfoFields");

    qsizetype numberOfFields() const { return m_fields.size(); }
    // Whether there is anything a plot should store: fields or locations.
    bool hasDefaults() const { return !m_fields.isEmpty() || m_locationMgr; }

    // Gives a new instrument a label for each default key its type has, then the default
    // placements. Shapes that are no instrument are left alone.
    void addDefaultFieldsToLight(QVShape &light) const;
    // The instrument's shown labels become the defaults; the default locations are dropped.
    void setDefaultFieldsWithLight(QVShape &light);
    void resetDefaultFields() { m_fields.clear(); }
    // The instrument's label placements become the default locations; the fields stay.
    void setDefaultLocationsWithLight(const QVShape &light);
    void resetDefaultLocations() { m_locationMgr.reset(); }

    ZQXMLObjectPtr xmlobject() const;
    // Appends the <df> keys; an <infoLocations> child replaces the locations.
    void addFieldsFromXMLObject(const ZQXMLObjectPtr &element);

    // Same keys, no locations, no owner.
    std::shared_ptr<QVDefaultInfoFields> copy() const;

    const QStringList &fields() const { return m_fields; }
    void setFields(const QStringList &fields) { m_fields = fields; }
    // Shared, not copied.
    const std::shared_ptr<QVInfoLocationManager> &locationMgr() const { return m_locationMgr; }
    void setLocationMgr(std::shared_ptr<QVInfoLocationManager> manager)
    {
        m_locationMgr = std::move(manager);
    }
    QVDocument *owner() const { return m_owner; }
    void setOwner(QVDocument *owner) { m_owner = owner; }

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // The classes a reader of archived default fields must allow.
    static QSet<QString> archiveClasses();
    static void registerArchiveClass();

private:
    QStringList m_fields;
    std::shared_ptr<QVInfoLocationManager> m_locationMgr;
    QVDocument *m_owner = nullptr;
};
