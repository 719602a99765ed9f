// The roles a layer's objects play in the layer's searches and post-load fix-up. Instruments,
// positions, groups, labels and path shapes adopt the role that fits them next to QVShape; the
// layer finds it with dynamic_cast, so the document model does not depend on those classes.
#pragma once

#include <QList>
#include <QString>

#include <memory>

class QVShape;

// The on-plot information labels of a light or position.
class QVLabelsRole
{
public:
    virtual ~QVLabelsRole() = default;
    virtual void createPathsForFieldStyles() = 0;
    // Answers true when nothing is left.
    virtual bool cullEmptyFields() = 0;
};

// An instrument (QVLight).
class QVLightRole
{
public:
    virtual ~QVLightRole() = default;
    // Null when the light has no value for the key.
    virtual QString infoForKey(const QString &key) const = 0;
    // The position the light hangs on, or none.
    virtual QVShape *position() const = 0;
    // "hang", "#" and "num" joined; null without "hang".
    virtual QString IDForOwner() const = 0;
    // The light's identifier as UUID text.
    virtual QString uuidString() const = 0;
    virtual bool matchesOwnerID(const QString &ownerID) const
    {
        return !ownerID.isNull() && IDForOwner() == ownerID;
    }
    virtual void setInitialValuesForNew(bool isNew) = 0;
    virtual void adjustForFileVersion(double version) = 0;
    virtual QVLabelsRole *fields() = 0;
};

// A hanging position (QVPosition, path positions included).
class QVPositionRole
{
public:
    virtual ~QVPositionRole() = default;
    virtual QString infoForKey(const QString &key) const = 0;
    virtual void setInitialValuesForNew(bool isNew) = 0;
    virtual QVLabelsRole *fields() = 0;
};

// A group (QVGroup, title and key blocks included). Its members are searched at any depth.
class QVGroupRole
{
public:
    virtual ~QVGroupRole() = default;
    // Bottom first.
    virtual QList<std::shared_ptr<QVShape>> groupObjects() const = 0;
    virtual void createPathsForFieldStyles() = 0;
    // Answers true when the group was left without content.
    virtual bool cullEmptyFields() = 0;
};

// An information label (QVInfoTextField); one standing loose in a layer is dropped at load.
class QVInfoLabelRole
{
public:
    virtual ~QVInfoLabelRole() = default;
};

// A free path shape (QVPathShape).
class QVPathShapeRole
{
public:
    virtual ~QVPathShapeRole() = default;
    // False when a coordinate of the path is not a number.
    virtual bool testForValidCGFloatsInElements() const = 0;
};
