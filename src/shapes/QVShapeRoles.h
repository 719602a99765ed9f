// The roles that objects of later subsystems play for groups and layers: instruments,
// positions, groups, labels, line and path shapes, and shapes with a section depth adopt the
// role that fits them next to QVShape. Groups and layers find them with dynamic_cast, so the
// shape and document models do not depend on those classes. Operations a class need not
// support answer none or do nothing by default.
#pragma once

#include "platform/Color.h"
#include "shapes/QVShapeContainer.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <cmath>
#include <memory>
#include <optional>

class QVFindContext;
class QVFocusInfo;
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
    // The keys of the labels shown, in their order.
    virtual QStringList allFieldKeys() const { return {}; }
    // Shows a label for the key at its default placement; nothing when one is shown.
    virtual void addFieldForKey(const QString &key) {}
    // The first label showing the key, or none.
    virtual std::shared_ptr<QVShape> fieldForKey(const QString &key) const { return nullptr; }
};

// Answers the find panel: true when the object matches; it also replaces when the context asks.
class QVFindableRole
{
public:
    virtual ~QVFindableRole() = default;
    virtual bool isFoundUsingContext(QVFindContext &context) = 0;
};

// Shows the level of one console channel (channel text fields). The document's level commands
// reach it through the layer manager, its layers and their groups.
class QVChannelLevelRole
{
public:
    virtual ~QVChannelLevelRole() = default;
    // Acts only when the channel is the object's own.
    virtual void setLevel(double level, const QString &forChannel) = 0;
    // Channel string to level; a channel without an entry goes to 0.
    virtual void setChannelLevelsFromDictionary(const QVariantMap &levels) = 0;
};

// Title blocks and document-information labels redraw with the changed document information.
class QVDocumentInfoRole
{
public:
    virtual ~QVDocumentInfoRole() = default;
    virtual void documentInfoChanged() = 0;
};

// A generated block (title or key block) that a rebuild scales into the old block's bounds. Its
// texts take the smaller of the two scale factors, so that each still fits its scaled box and
// the block ends with those bounds.
class QVGeneratedBlockRole
{
public:
    virtual ~QVGeneratedBlockRole() = default;
    virtual void scaleToFitEnclosingRect(const QRectF &oldRect, const QRectF &newRect) = 0;
};

// A picture that keeps an alternate bitmap for drawing a PDF picture quickly: dropped while the
// document's full PDF quality is on, made again when it is off.
class QVAlternateImageRole
{
public:
    virtual ~QVAlternateImageRole() = default;
    virtual void updateAltImage() = 0;
};

// A shape whose information labels take requests by key (lights, positions, and groups,
// which pass them on). Groups send these only to members that adopt the role. Label-location
// stores are those copyInfoLocationsTo fills.
class QVInfoLabelsOwnerRole
{
public:
    virtual ~QVInfoLabelsOwnerRole() = default;
    // Appends the label showing the key, when there is one.
    virtual void addInfoFieldForKey(const QString &key, QList<std::shared_ptr<QVShape>> &list) {}
    // The colour of the label for the key; none without such a label.
    virtual std::optional<Color> strokeColorForKey(const QString &key) const { return std::nullopt; }
    virtual void changeStrokeColor(const std::optional<Color> &color, const QString &key) {}
    virtual void resetDefaultInfoLocations() {}
    virtual void setDefaultInfoLocationForKey(const QString &key) {}
    // Places the label of one key from a label-location store.
    virtual void pasteInfoLocationForKey(const QString &key, const QVariantMap &store) {}
    // The labels' frame outlines follow the document's frame size and width.
    virtual void rebuildLabelFrames() {}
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
// The positions in the order lights hang by, with each one's place found once: a sort of lights
// asks for two places at every comparison.
class QVPositionOrder
{
public:
    explicit QVPositionOrder(const QList<const QVShape *> &positions)
        : _positions(positions), _places(indexesOfShapesIn(positions))
    {
    }
    const QList<const QVShape *> &positions() const { return _positions; }
    // Its place in positions(); -1 for one not listed.
    qsizetype indexOf(const QVShape *position) const { return qsizetype(_places.value(position, -1)); }

private:
    QList<const QVShape *> _positions;
    QHash<const QVShape *, qint64> _places;
};

class QVLightRole
{
public:
    // Information keys the plan's own code reads of instruments: the position name, the unit
    // number, the owner light and the device table.
    static inline const QString HangKey = QStringLiteral("hang");
    static inline const QString UnitNumberKey = QStringLiteral("num");
    static inline const QString OwnerKey = QStringLiteral("owner");
    static inline const QString DeviceTableKey = QStringLiteral("dtable");
    // The mark label's key, and the instrument type's default mark that fills it.
    static inline const QString MarkKey = QStringLiteral("mk");
    static inline const QString DeviceMarkKey = QStringLiteral("d_mk");
    // Preference: a light keeps its link to a position of its "hang" name when it no longer lies
    // on it.
    static inline const QString PreserveLinkByNamePreference =
        QStringLiteral("preserve_position_link_by_name");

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
    // Prepares a light made by a script before it joins the container.
    virtual void doInitializationWithContainer(class QVShapeContainer *container) {}
    // Whether the value for the key, as text, contains the text (case-sensitive); false without
    // a value, true for no text.
    virtual bool containsInfo(const QString &text, const QString &forKey) const
    {
        if (text.isEmpty())
            return true;
        const QString value = infoForKey(forKey);
        return !value.isNull() && value.contains(text);
    }
    virtual void adjustForFileVersion(double version) {}
    virtual QVLabelsRole *fields() { return nullptr; }
    // Whether the light's type has the key as a light information field of its mix type or
    // as a key field.
    virtual bool hasKey(const QString &key) const { return false; }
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

    // Links. Setting the position link registers nothing.
    virtual void setPosition(QVShape *position) {}
    // The owner light of a device light, or none.
    virtual QVShape *owner() const { return nullptr; }
    virtual void setOwner(QVShape *owner) {}
    // The value held in the light's own information, without the instrument type's fallback.
    virtual QString storedInfoForKey(const QString &key) const { return infoForKey(key); }
    // Stores straight into the light's own information: no undo, no label update.
    virtual void storeInfo(const QString &value, const QString &key) {}
    // The undoable setter, updating the label of the key.
    virtual void setInfo(const QString &value, const QString &key) {}
    virtual QVKeyEntry *keyEntry() const { return nullptr; }
    // The key ID of the light's instrument type; setting it registers no undo.
    virtual QString keyID() const { return QString(); }
    virtual void setKeyID(const QString &keyID) {}
    // Finds the position under the light by its bounds and "hang" (QVLayer::getPositionForRect).
    virtual void connectPosition() {}
    // Resolves the "owner" information to the owner light (QVLayer::lightForID).
    virtual void connectOwner() {}
    virtual void updatedKeyEntry(QVKeyEntry *entry) {}
    // Copies the position's name into "hang" when it is the light's position.
    virtual void updatePosition(QVShape *position) {}
    virtual void setDeviceValue(const QVariant &value, const QString &key) {}

    // Focus points
    virtual bool isFocusPointAndUseEquals(const QString &use) const { return false; }
    virtual void updateFocusInfoIfUseEquals(const QVFocusInfo &info) {}
    virtual void translateFocusByX(double dx, double dy, double scale) {}
    // The focus point and the instrument's location, as plan points.
    virtual QPointF focusForBeam() const { return {}; }
    virtual QPointF locationForBeam() const { return {}; }

    // The hanging order of auto-arrange: lights whose position stands later in the list first
    // (a position not in the list counts as the latest), then by unit number ascending, numbers
    // before other texts. Negative when this light sorts first.
    virtual int compareToQVLight(const QVLightRole &other, const QVPositionOrder &order) const
    {
        const auto rank = [&order](const QVLightRole &light) {
            const qsizetype at = order.indexOf(light.position());
            return at < 0 ? order.positions().size() : at;
        };
        const qsizetype mine = rank(*this), theirs = rank(other);
        if (mine != theirs)
            return mine > theirs ? -1 : 1;
        const QString a = infoForKey(UnitNumberKey), b = other.infoForKey(UnitNumberKey);
        bool aNumber = false, bNumber = false;
        const double x = a.toDouble(&aNumber), y = b.toDouble(&bNumber);
        aNumber = aNumber && !std::isnan(x);
        bNumber = bNumber && !std::isnan(y);
        if (aNumber != bNumber)
            return aNumber ? -1 : 1;
        if (aNumber)
            return x < y ? -1 : (y < x ? 1 : 0);
        return a.compare(b);
    }

    // Light-data import: the keys the light's own information holds (not its type's).
    virtual QStringList infoKeys() const { return {}; }
    // Leaves plain text fields for the labels and a path shape in the light's place, in its
    // container.
    virtual void convertToSimple() {}
};

// A hanging position (QVPosition, path positions included).
class QVPositionRole
{
public:
    // The information key of a position's name.
    static inline const QString NameKey = QStringLiteral("pname");
    // How a position numbers its instruments ("", "rt", "rb", "lt", "lb", "tr", "tl", "br", "bl")
    // and where their offsets start ("c", "s", "e"): information keys, and the preferences of the
    // same names that new positions take.
    static inline const QString NumberOrderKey = QStringLiteral("n_o");
    static inline const QString OffsetOriginKey = QStringLiteral("l_o");
    static inline const QString &NumberOrderPreference = NumberOrderKey;
    static inline const QString &OffsetOriginPreference = OffsetOriginKey;
    // The inspector's and scripts' mapping switch.
    static inline const QString MapPointsProperty = QStringLiteral("map_pts");

    virtual ~QVPositionRole() = default;
    virtual QString infoForKey(const QString &key) const { return QString(); }
    // The undoable setter; keys the position does not hold are left alone.
    virtual void setInfo(const QString &value, const QString &key) {}
    virtual void setInitialValuesForNew(bool isNew) {}
    // Empties the information values of a position made by a script.
    virtual void doDefaultInitialization() {}
    virtual QVLabelsRole *fields() { return nullptr; }
    // Hangs the lights whose location matches the position.
    virtual void updateLightsByMatchingLocation() {}
    // Renumbers the position's lights along it, when it is set to number.
    virtual void autoNumber() {}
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

// A 3-D line (QVLine3d) or 3-D shape (QVShape3d) of the model view.
class QVModel3dRole
{
public:
    virtual ~QVModel3dRole() = default;
    // True for a 3-D line, false for a 3-D shape.
    virtual bool isLine3d() const = 0;
    // Default heights and flags for one made by a script.
    virtual void doDefaultInitialization() {}
};
