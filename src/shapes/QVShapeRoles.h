// The roles that objects of later subsystems play for groups and layers: instruments,
// positions, groups, labels, line and path shapes, and shapes with a section depth adopt the
// role that fits them next to QVShape. Groups and layers find them with dynamic_cast, so the
// shape and document models do not depend on those classes. Operations a class need not
// support answer none or do nothing by default.
#pragma once

#include <QList>
#include <QString>

#include <memory>

class QVKeyEntry;
class QVShape;
class QVShapeSectionLayer;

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
    virtual QString IDForOwner() const { return QString(); }
    // The light's identifier as UUID text.
    virtual QString uuidString() const { return QString(); }
    virtual bool matchesOwnerID(const QString &ownerID) const
    {
        return !ownerID.isNull() && IDForOwner() == ownerID;
    }
    virtual void setInitialValuesForNew(bool isNew) {}
    virtual void adjustForFileVersion(double version) {}
    virtual QVLabelsRole *fields() { return nullptr; }
    // Drops the empty labels of the light's label set.
    virtual void cullEmptyLabels()
    {
        if (QVLabelsRole *labels = fields())
            labels->cullEmptyFields();
    }
    virtual void createPathsForFieldStyles()
    {
        if (QVLabelsRole *labels = fields())
            labels->createPathsForFieldStyles();
    }
    // The identifier ("id") of the light's instrument type.
    virtual QString keyID() const { return infoForKey(QStringLiteral("id")); }
    // An instrument type changed: a light of that type reconnects to it and fills its defaults.
    virtual void updatedKeyEntry(const std::shared_ptr<QVKeyEntry> &entry) {}
};

// A hanging position (QVPosition, path positions included).
class QVPositionRole
{
public:
    virtual ~QVPositionRole() = default;
    virtual QString infoForKey(const QString &key) const { return QString(); }
    virtual void setInitialValuesForNew(bool isNew) {}
    virtual QVLabelsRole *fields() { return nullptr; }
    // Hangs the lights whose location matches the position.
    virtual void updateLightsByMatchingLocation() {}
    virtual void cullEmptyLabels()
    {
        if (QVLabelsRole *labels = fields())
            labels->cullEmptyFields();
    }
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

// Line shapes and their subclasses: a line of zero length is dropped from a group after loading.
class QVLineRole
{
public:
    virtual ~QVLineRole() = default;
};

// A shape's depth in a front or side section, by which section views order their drawing.
class QVSectionDepthRole
{
public:
    virtual ~QVSectionDepthRole() = default;
    virtual double z2DForSectionLayer(QVShapeSectionLayer *sectionLayer) const = 0;
};
