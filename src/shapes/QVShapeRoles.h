// The roles that objects of later subsystems play for groups and layers: instruments,
// positions, groups, labels, line and path shapes, and shapes with a section depth adopt the
// role that fits them next to QVShape. Groups and layers find them with dynamic_cast, so the
// shape and document models do not depend on those classes. Operations a class need not
// support answer none or do nothing by default.
#pragma once

#include "platform/Color.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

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

// A shape whose information labels take requests by key (lights, positions, and groups,
// which pass them on). Groups send these only to members that adopt the role. Label-location
// stores are those copyInfoLocationsTo fills.
class QVInfoLabelsOwnerRole
{
public:
    virtual ~QVInfoLabelsOwnerRole() = default;
    // Appends the label showing the key, when there is one.
    virtual void addInfoFieldForKey(const QString &key, QList<QVShape *> &list) {}
    // The colour of the label for the key; none without such a label.
    virtual std::optional<Color> strokeColorForKey(const QString &key) const { return std::nullopt; }
    virtual void changeStrokeColor(const std::optional<Color> &color, const QString &key) {}
    virtual void resetDefaultInfoLocations() {}
    virtual void setDefaultInfoLocationForKey(const QString &key) {}
    // Places the label of one key from a label-location store.
    virtual void pasteInfoLocationForKey(const QString &key, const QVariantMap &store) {}
};

// A shape with a focus (instruments), copied and pasted through a focus record.
class QVFocusRole
{
public:
    virtual ~QVFocusRole() = default;
    virtual void copyFocusInfoTo(QVariantMap &focus) const = 0;
    virtual void setFocusInfoWith(const QVariantMap &focus) = 0;
    // how: bit 0 mirrors the offset in x, bit 1 in y.
    virtual void setFocusDeltaWith(const QVariantMap &focus, int how) = 0;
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
