#pragma once

#include <QString>
#include <QVariant>

#include <memory>

// One field definition of the field schema: the short key under which values are stored,
// the name shown to the user, and whether reports may offer the field.
class QVPropertyField
{
public:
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

private:
    QString m_key;
    QString m_humanKey;
    bool m_reportable = true;
};

using QVPropertyFieldPtr = std::shared_ptr<QVPropertyField>;
