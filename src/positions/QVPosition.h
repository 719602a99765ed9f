// QVPosition: a hanging position (pipe, boom, truss) drawn as a straight line. Instruments hang
// on it: they carry its name as their "hang", get their unit numbers from it and their 3-D
// hanging point. The position does not own them; it finds them through the layer manager by
// link, by name or by location.
//
// Its information is a dictionary of texts and numbers built from the field schema's position
// fields whenever it joins a document (keys that are no field are dropped then); until it first
// does, it has none. Labels are a QVInfoTextFields set whose boss is the position.
//
// One class split by concern: creation, the dictionary and labels (QVPosition.cpp), the
// instruments on it, numbering and find (QVPositionLights.cpp), and its file forms
// (QVPositionPersistence.cpp).
#pragma once

#include "shapes/QVLineShape.h"
#include "shapes/QVShapeRoles.h"
#include "text/QVLabelledShape.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class QVDatabaseManager;
class QVDocument;
class QVDocumentWorldSpace;
class QVInfoTextFields;
class QVLayer;
class QVLayerManager;
class UndoManager;

class QVPosition : public QVLabelledShape<QVLineShape>, public QVPositionRole, public QVFindableRole
{
public:
    // Information keys the position interprets, besides the name (QVPositionRole::NameKey).
    static inline const QString HeightKey = QStringLiteral("ht");
    static inline const QString SpaceKey = QStringLiteral("space");
    static inline const QString NumberOrderKey = QStringLiteral("n_o");
    static inline const QString OffsetOriginKey = QStringLiteral("l_o");
    static inline const QString MapStartXKey = QStringLiteral("map_st_x");
    static inline const QString MapStartYKey = QStringLiteral("map_st_y");
    static inline const QString MapStartZKey = QStringLiteral("map_st_z");
    static inline const QString MapEndXKey = QStringLiteral("map_ed_x");
    static inline const QString MapEndYKey = QStringLiteral("map_ed_y");
    static inline const QString MapEndZKey = QStringLiteral("map_ed_z");
    static inline const QString MapAxisKey = QStringLiteral("map_axis");

    // Children of the <shape> element after the line's and the information entries and labels
    // (QVLabelledShape), and keys of the archive.
    static inline const QString MapPointsTag = QStringLiteral("map_points");
    static inline const QString MapKey = QStringLiteral("map");
    // Only path positions archive it; a plain position holding it becomes one.
    static inline const QString PathKey = QStringLiteral("path");
    static inline const QString PathPositionClass = QStringLiteral("QVPathPosition");

    // Preferences: the numbering order and offset origin of new positions, numbering instruments
    // found by "hang" alone, "#" before unit numbers, and no unit-number labels.
    static inline const QString NumberOrderPreference = QStringLiteral("n_o");
    static inline const QString OffsetOriginPreference = QStringLiteral("l_o");
    static inline const QString NumberByNamePreference = QStringLiteral("position_number_by_name");
    static inline const QString PoundPreference = QStringLiteral("add_pound_to_unit_numbers");
    static inline const QString NoNumberLabelPreference = QStringLiteral("disable_number_display");

    // Queued on the default queue (object: the document's notificationObject), coalesced, when a
    // height or a map point changes.
    static inline const QString UpdateAllBeamsNotification = QStringLiteral("updateAllBeams");

    QVPosition();

    QString className() const override { return QStringLiteral("QVPosition"); }
    std::shared_ptr<QVShape> newInstance() const override;

    // Creation and life cycle (QVPosition.cpp)
    // The line's plain state, no dictionary, an empty label set and not mapped.
    void init() override;
    // The position tool's defaults, then doDefaultInitialization.
    void initWithDefaults() override;
    int typeForDefaultInit() const override { return 4; }
    // No dictionary and a new, empty label set.
    void doDefaultInitialization() override;
    // Fills the empty "ht", "space", "n_o" and "l_o" (keys the schema made empty); a loaded
    // position (isNew false) that does not number keeps not numbering.
    void setInitialValuesForNew(bool isNew) override;
    // Rebuilds the dictionary from the document's schema; nothing outside a document.
    void connectDatabaseObjects() override;
    // Another position also gives its dictionary, labels and mapping, even to a locked one.
    void setWithShape(const QVShape &shape) override;
    // Only the line's geometry and style; the information stays.
    void setWithLineShape(const QVLineShape &line) { QVLineShape::setWithShape(line); }
    // Turns the position back into a plain line in its place; none outside its container.
    std::shared_ptr<QVShape> convertToPosition() override;
    // Undoing a deletion hangs the instruments again.
    void willBeRemoved() override;
    // Unhangs the position's instruments, except while its layer moves objects between
    // containers (grouping, ungrouping), when it only leaves its layer for a moment.
    void wasRemoved() override;
    bool shouldAddPositionToList() const override { return true; }

    // The dictionary (QVPosition.cpp)
    const std::optional<QVariantMap> &info() const { return _info; }
    void setInfoDictionary(const std::optional<QVariantMap> &info);
    bool mapPoints() const { return _mappoints; }
    // Plain: no undo, no side effect.
    void setMapPoints(bool mapped) { _mappoints = mapped; }
    // The display form: lengths as ruler texts, map points only while mapped ("" otherwise);
    // null for a key the dictionary lacks.
    QString infoForKey(const QString &key) const override;
    // The stored value; invalid for a key the dictionary lacks.
    QVariant infoObjectForKey(const QString &key) const;
    // The raw setter: stores any key the dictionary may hold, texts of lengths and coordinates
    // parsed by the world; a name renumbers, a height or map point refreshes the beams. No undo.
    void setInfoObject(const QVariant &value, const QString &key);
    // The reader's setter: lengths and map points as plain numbers, a map point also mapping
    // the position when shouldMap. No side effect.
    void setXMLInfoObject(const QString &text, const QString &key, bool shouldMap);
    // The undoable setter: only keys the dictionary has; named after the field; its undo puts
    // back the value as stored. A new name or numbering order hangs the instruments again and
    // renumbers, the instruments' changed names undone in the same step.
    void setInfo(const QString &value, const QString &key) override;
    using QVShape::setInfo;
    // Whether the position numbers its instruments: a non-empty "n_o".
    bool shouldNumber() const;

    // Labels: the set and its requests by key are QVLabelledShape's.
    QVLabelsRole *fields() override;

    // Instruments on the position (QVPositionLights.cpp)
    // The instruments linked to it, then (with "position_number_by_name") the unlinked ones of
    // its name in the current and the shown, selectable layers; none without a "pname" key.
    std::optional<QList<std::shared_ptr<QVShape>>> listOfLights() const;
    // Links the instruments linked to it in the current and shown, selectable layers, gives them
    // its name and renumbers.
    void updateLights();
    // The same for the instruments whose bounds meet the position.
    void updateLightsByMatchingLocation() override;
    // Snaps every instrument linked to it back onto it.
    void cleanupLights();
    // Announces the change of a height or map point ("updateAllBeams", coalesced, when idle).
    void updateLightsBeams();
    // Numbers the instruments along the position by "n_o"; skipped ones take no number.
    void autoNumber() override;
    bool isFoundUsingContext(QVFindContext &context) override;

    // File forms (QVPositionPersistence.cpp)
    ZQXMLObjectPtr xmlObject() const override;
    // Damaged numbers are left out, so that the schema's defaults fill them.
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    // A dictionary of anything but texts and numbers, or labels that are not labels, fail.
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // An archive holding "path" is a path position, made when that class is registered.
    ArchivableRef awakeAfterUsingCoder(KeyedUnarchiver &coder) override;

protected:
    // Path positions take the schema's path-only fields too.
    virtual bool isPathPosition() const { return false; }
    QVDocument *document() const;
    QVDocumentWorldSpace *worldSpace() const;
    QVLayerManager *layerManager() const;
    // A stored value as a single-precision number: 0 for a missing key or an empty text.
    float numberForKey(const QString &key) const;

private:
    // One instrument's link and "hang", to put back.
    struct Hanging {
        std::weak_ptr<QVShape> light;
        std::weak_ptr<QVShape> position;
        QString hang;
    };
    // The undoable setter: parse runs the raw setter's parsing, else the value is stored exactly
    // as given (how undo puts a value back).
    void setInfoValue(const QVariant &value, const QString &key, bool parse);
    // Stores the value and runs the key's side effects.
    void storeInfoValue(const QVariant &value, const QString &key);
    void hangLights(const QList<std::shared_ptr<QVShape>> &lights);
    // Puts the links and names back and registers the opposite.
    void restoreHangings(const QList<Hanging> &hangings);
    void invalidateLookupIndex() const;

    std::optional<QVariantMap> _info;
    bool _mappoints = false;
};
