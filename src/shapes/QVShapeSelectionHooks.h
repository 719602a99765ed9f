// What the shape model needs of the inspector's property objects and of the selection manager.
#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QVShape;

// One property of the selection: a key and a value, with the flags the inspector keeps.
class QVShapeSelectionProperty
{
public:
    virtual ~QVShapeSelectionProperty() = default;

    virtual QString key() const = 0;
    virtual QVariant object() const = 0;
    virtual void setObject(const QVariant &value) = 0;
    // A value becomes the property's when it has none, or marks differing values; none marks
    // an object that does not answer the key.
    virtual void replyWithObject(const QVariant &value) = 0;
    // True once replies have differed, so that asking further objects changes nothing.
    virtual bool hasMultipleValues() const { return false; }
    // A new property with the same key, value and flags.
    virtual std::shared_ptr<QVShapeSelectionProperty> copyProperty() const = 0;
};

// The list of properties the inspector shows for the selection.
class QVShapeSelectionProperties
{
public:
    virtual ~QVShapeSelectionProperties() = default;

    // Adds a property made from the value and key; one of the same key already listed for
    // another selected object absorbs it.
    virtual void addSelectionProperty(const QVariant &value, const QString &key) = 0;
    // Adds a property an object made itself (an information field with its label state); a list
    // that keeps only values and keys takes those.
    virtual void addProperty(const std::shared_ptr<QVShapeSelectionProperty> &property)
    {
        addSelectionProperty(property->object(), property->key());
    }
    // Adds an information field with its label state, for objects that cannot make the
    // inspector's property; a list that keeps only values and keys takes those.
    virtual void addInfoProperty(const QVariant &value, const QString &key, bool hasField)
    {
        addSelectionProperty(value, key);
    }
};

// The document's selection as scripts change it.
class QVShapeSelection
{
public:
    virtual ~QVShapeSelection() = default;

    virtual void selectObject(const std::shared_ptr<QVShape> &object) = 0;
    virtual void deselectObject(const std::shared_ptr<QVShape> &object) = 0;
    virtual bool objectIsSelected(const QVShape *object) const { return false; }
};
