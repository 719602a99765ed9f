// QVSelectionProperties: the properties of the selection as the inspector lists them, one entry
// per key in the order the keys were first reported. The selected objects report into it in
// turn; a report of a key already listed merges into that entry (QVSelectionProperty::
// canAbsorbProperty), so the entry keeps the first value and notes differing or missing ones.
#pragma once

#include "inspector/QVSelectionProperty.h"

#include <QList>
#include <QString>

#include <memory>


class QVSelectionProperties : public QVShapeSelectionProperties
{
public:
    // A property of the value and key.
    void addSelectionProperty(const QVariant &value, const QString &key) override;
    // Merged into the entry of its key, else appended; a property that is no QVSelectionProperty
    // is listed as one of its value and key.
    void addProperty(const std::shared_ptr<QVShapeSelectionProperty> &property) override;

    qsizetype count() const { return _properties.size(); }
    const QList<std::shared_ptr<QVSelectionProperty>> &properties() const { return _properties; }
    // -1 when no entry has the key.
    qsizetype indexOfPropertyForKey(const QString &key) const;
    std::shared_ptr<QVSelectionProperty> propertyAtIndex(qsizetype index) const;
    // None when no entry has the key.
    std::shared_ptr<QVSelectionProperty> propertyForKey(const QString &key) const;

private:
    QList<std::shared_ptr<QVSelectionProperty>> _properties;
};
