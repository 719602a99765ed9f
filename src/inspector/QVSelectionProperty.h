// QVSelectionProperty: one property of the selection as the selection manager and the inspector
// exchange it: a key, a value, and whether the selected objects answered, some did not, and some
// differed. Objects reply into it; applied to the selection it gives every object its value.
#pragma once

#include "shapes/QVShapeSelectionHooks.h"

#include <QString>
#include <QVariant>

#include <memory>

class QVDatabaseManager;
class QVShape;
template <typename T> class QList;

class QVSelectionProperty : public QVShapeSelectionProperty
{
public:
    // No key, no value, no flags.
    static std::shared_ptr<QVSelectionProperty> nullProperty();
    static std::shared_ptr<QVSelectionProperty> propertyWith(const QVariant &value, const QString &key);
    // The objects' value for the key, asked in order until the values differ; no objects give a
    // property without key or value.
    using Ask = void (QVShape::*)(QVShapeSelectionProperty &) const;
    static std::shared_ptr<QVSelectionProperty> gather(const QList<std::shared_ptr<QVShape>> &objects,
                                                       const QString &key, Ask ask);

    QString key() const override { return _key; }
    void setKey(const QString &key) { _key = key; }
    QVariant object() const override { return _value; }
    void setObject(const QVariant &value) override { _value = value; }

    // None notes an object without a value; the first value is kept, and a different later one
    // marks the values as multiple.
    void replyWithObject(const QVariant &value) override;
    bool hasMultipleValues() const override { return _multiple; }
    bool hasResponse() const { return _hasResponse; }
    bool hasNoResponse() const { return _noResponse; }
    // Some objects answered with a value and some without one.
    bool hasMixedResponse() const { return _hasResponse && _noResponse; }
    std::shared_ptr<QVShapeSelectionProperty> copyProperty() const override;
    // A property of the same key is taken in as one more object's reply (true); any other is
    // left alone (false).
    virtual bool canAbsorbProperty(const QVShapeSelectionProperty &other);

    // The field database's name of the key as a graphic field (the key itself without a
    // database); the information kinds answer their field's name.
    virtual QString humanKeyWithDatabase(const QVDatabaseManager *database) const;
    // The name, followed by " (...)" when the selected objects differ.
    QString humanKeyForTableWithDatabase(const QVDatabaseManager *database) const;

private:
    QString _key;
    QVariant _value;
    bool _multiple = false;
    bool _hasResponse = false;
    bool _noResponse = false;
};
