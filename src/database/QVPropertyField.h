#pragma once

#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>

// One field definition of the field schema: the short key under which values are stored,
// the name shown to the user, and whether reports may offer the field.
class QVPropertyField : public Archivable
{
public:
    // The <pfield> element and the archive: one word in both forms. The by-name properties of
    // tables are the same words where they name the same value ("key"), else their own.
    static inline const QString FieldTag = QStringLiteral("pfield");
    static inline const QString KeyKey = QStringLiteral("key");
    static inline const QString HumanKeyKey = QStringLiteral("hkey");
    static inline const QString ReportableKey = QStringLiteral("rpt");
    // Older files: "not reportable".
    static inline const QString NotReportableKey = QStringLiteral("nr");
    static inline const QString HumanKeyProperty = QStringLiteral("humanKey");
    static inline const QString ReportableProperty = QStringLiteral("reportable");
    static inline const QString ClassName = QStringLiteral("QVPropertyField");
    // Counts changes to what decides which keys an instrument's information holds (a field
    // list's lookup, an information field's category), so that answers worked out from them
    // can be kept until one changes.
    static quint64 definitionRevision() { return s_definitionRevision.load(std::memory_order_relaxed); }
    static void definitionsChanged() { s_definitionRevision.fetch_add(1, std::memory_order_relaxed); }

    QVPropertyField() = default;
    QVPropertyField(const QString &key, const QString &humanKey, bool reportable = true);
    virtual ~QVPropertyField() = default;

    const QString &key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    const QString &humanKey() const { return m_humanKey; }
    void setHumanKey(const QString &humanKey) { m_humanKey = humanKey; }
    bool reportable() const { return m_reportable; }
    void setReportable(bool reportable) { m_reportable = reportable; }

    // A new, independent field of the same class with every property set.
    virtual std::shared_ptr<QVPropertyField> copy() const;
    // Takes the other field's properties but never its key.
    virtual void mergeFieldProperties(const QVPropertyField &other);
    // Only kinds act on an update.
    virtual void updateFieldProperties(const QVPropertyField &other);

    // By-name property access for tables whose columns name a property.
    virtual QVariant valueForKey(const QString &name) const;
    // False when the field has no settable property of that name.
    virtual bool setValueForKey(const QString &name, const QVariant &value);

    // Reads a <pfield> element over the defaults; missing or malformed children keep them.
    virtual void initWithXMLObject(const ZQXMLObject &pfield);
    // A new <pfield> element.
    ZQXMLObjectPtr xmlobject() const;

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

protected:
    // A child of a <pfield> element by tag.
    static ZQXMLObjectPtr fieldChild(const ZQXMLObject &pfield, const QString &tag);
    // Appends this class's children to a <pfield> element, behind those of its base.
    virtual void addXMLChildren(ZQXMLObject &pfield) const;

private:
    static inline std::atomic<quint64> s_definitionRevision{0};
    QString m_key;
    QString m_humanKey;
    bool m_reportable = true;
};

using QVPropertyFieldPtr = std::shared_ptr<QVPropertyField>;
