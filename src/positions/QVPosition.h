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
// instruments on it, numbering and find (QVPositionLights.cpp), its file forms
// (QVPositionPersistence.cpp), and its place in 3-D, in the sections, snapping and offsets
// (QVPositionMapping.cpp).
#pragma once

#include "document/QVReportRow.h"

#include "foundation/QVPoint3d.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShapeRoles.h"
#include "text/QVLabelledShape.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QVDatabaseManager;
class QVDocument;
class QVDocumentWorldSpace;
class QVInfoTextFields;
class QVLayer;
class QVLayerManager;
class UndoManager;

class QVPosition : public QVLabelledShape<QVLineShape>,
                   public QVPositionRole,
                   public QVFindableRole,
                   public QVSectionDepthRole,
                   public QVReportRowObject
{
public:
    // Information keys the position interprets, besides the name, numbering order and offset
    // origin (QVPositionRole, where the inspector reads them too).
    static inline const QString HeightKey = QStringLiteral("ht");
    static inline const QString SpaceKey = QStringLiteral("space");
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

    // Preferences: numbering instruments found by "hang" alone, "#" before unit numbers, and no
    // unit-number labels (those of new positions' numbering and offset: QVPositionRole).
    static inline const QString NumberByNamePreference = QStringLiteral("position_number_by_name");
    static inline const QString PoundPreference = QStringLiteral("add_pound_to_unit_numbers");
    static inline const QString NoNumberLabelPreference = QStringLiteral("disable_number_display");

    // Arguments of the script commands.
    static inline const QString KeyArgument = QStringLiteral("key");
    static inline const QString ValueArgument = QStringLiteral("value");

    // Side labels of the offset text, by where an instrument hangs from the centre.
    static inline const QString PositiveXLabelPreference = QStringLiteral("positiveXlabel");
    static inline const QString NegativeXLabelPreference = QStringLiteral("negativeXlabel");
    static inline const QString PositiveYLabelPreference = QStringLiteral("positiveYlabel");
    static inline const QString NegativeYLabelPreference = QStringLiteral("negativeYlabel");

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

    // 3-D, sections, snapping and offsets (QVPositionMapping.cpp). Unmapped, the position is
    // its drawn line at "ht"; mapped, the line between its two map points. Map values and heights
    // are read at single precision; a missing or empty one counts as 0.
    // The hanging point of an instrument at the plan point with its offset: byName when it found
    // the position by its "hang" only. Mapped, the point keeps its share of the drawn length
    // (its straight distance from the drawn start), or by name its offset from the drawn start
    // moved to the map start at "ht".
    virtual QVPoint3d mapPoint(const QPointF &point, bool byName, const QVPoint3d &offset) const;
    // The mapping switches: each value through the undoable setter (keys the dictionary lacks
    // stay unset), the mapped flag in the same undo step.
    void mapToAsDrawn();
    // Upright at the point, the drawn length tall, its foot at the mapped end height (unmapped:
    // the beam plane), the start on top.
    void mapToVerticalAtPoint(const QPointF &point);
    // Upright at the mapped end, else at the drawn end.
    void mapToVertical();
    // "map_pts": the mapped flag; turning it on with an empty "map_st_x" maps as drawn.
    QVariant getObjectForKey(const QString &key) const override;
    bool setObject(const QVariant &value, const QString &key) override;
    // The ends in the section's view coordinates; (0, 0) without a section layer.
    QPointF startPointInSection(QVShapeSectionLayer *sectionLayer) const;
    virtual QPointF endPointInSection(QVShapeSectionLayer *sectionLayer) const;
    // The nearer end to the section's viewer: front the smaller y (reversed the larger), side the
    // larger x (reversed the smaller).
    double z2DForSectionLayer(QVShapeSectionLayer *sectionLayer) const override;
    // A section drag: mapped, the map points move in plan; unmapped, the line does.
    void offsetLocationInSectionByX(double dx, double dy) override;
    // The map heights, or "ht".
    void offsetLocationByZ(double dz) override;
    // The line's operation, then the stored map points that hold a value (flip: only when the
    // plot is flipped, not when undo puts it back; mirror and transform: only while mapped;
    // heights are never scaled).
    void flip(bool flag) override;
    void mirrorAboutX(double x) override;
    void mirrorAboutY(double y) override;
    void transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option) override;
    // Where an instrument placed at the point hangs: along the position from its offset origin
    // ("l_o": centre, start or end) at a whole number of spacings; the point itself for any other
    // origin.
    virtual QPointF snapPoint(const QPointF &point) const;
    // How far an instrument at the point hangs from the offset origin, as ruler text; from the
    // centre with the side label of the preferences ("+"/"-" on a diagonal position); "" for an
    // origin other than "c", "s" or "e".
    virtual QString offsetStringWithPoint(const QPointF &point) const;

    // Drawing, labels that follow, hit tests and scripting (QVPositionDrawing.cpp)
    // The line, then its labels.
    void draw(QPainter &painter) override;
    void drawLighter(QPainter &painter, float lightness) override;
    void repaintAll() override;
    // The position's bounds with its labels'.
    QRectF allBounds() const override;
    // Never in a section view, which draws sections through drawWithSection.
    bool shouldDrawInRect(const QRectF &rect, QVShapeView *view) const override;
    // The line and the labels.
    QRectF drawExtent() const override;
    // A label under the point answers for the position unless field selection is disabled; the
    // alternate click answers the other one.
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view) override;
    // A position finished with the tool gets a new position's values.
    void mouseUp(const QPointF &point) override;
    // The line's operation, then the labels'.
    void offsetLocationByX(double dx, double dy) override;
    void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    // Nothing when locked; the labels turn by the change about the centre.
    void setRotation(double degrees) override;
    // The inspector: one position information property per schema field the position has a
    // value for, in the schema's order, leaving out hidden fields and, with several objects
    // selected, the fields for single selections; a property applies through the undoable
    // setter.
    void addToInfoProperties(QVShapeSelectionProperties &properties, bool multiple) override;
    static std::shared_ptr<QVShapeSelectionProperty>
    selectionInfoPropertyWith(const QVariant &value, const QString &key, bool hasField);
    void setWithInfoProperty(const QVShapeSelectionProperty &property) override;
    void getInfoProperty(QVShapeSelectionProperty &property) const override;
    // Adds the instruments linked to it in the current and the shown, selectable layers (a
    // grouped one's group) to the selection, then announces the change once.
    void selectMyLights();

    // Script commands with their arguments by name ("key", "value"): a label for the key; its
    // display value ("" for a key it lacks, none without a key); the undoable setter; the mapped
    // flag (exactly "true" maps). Each but getInfo answers the position.
    std::optional<ObjectSpecifier> objectSpecifier() const override;
    QVariant showField(const QVariantMap &arguments) override;
    QVariant getInfo(const QVariantMap &arguments) override;
    QVariant setInfo(const QVariantMap &arguments) override;
    QVariant setMapping(const QVariantMap &arguments);

    // The sections (QVPositionSection.cpp): the line between the section points with a cross at
    // each end, and the name reading upward from the start where the sheet shows names.
    bool canDrawInSection() const override { return true; }
    QRectF boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const override;
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect) override;
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                         float lightness) override;
    // The line's handles in the plan; the squares around the section points in a section view.
    void drawSelectionIndicationForView(QPainter &painter, QVShapeView *view) override;
    // The rectangle the section points span, grown by the stroke width, at least 3.
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate,
                                   QVShapeSectionLayer *sectionLayer) override;
    // In a section view: drag state 1 or 2 grabs an end (not when both ends of a mapped position
    // coincide there), 0 the whole. An unmapped position, or the whole, moves with the selection
    // (only in height without Shift); a mapped end changes its map height, and with Shift its
    // place along the section.
    void mouseDown(const QPointF &point, QVShapeView *view) override;
    void mouseDragged(const QPointF &point, bool constrain, QVShapeView *view) override;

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
    // Sets a map point or height through the undoable setter, as a number.
    void setInfoNumber(double value, const QString &key) { setInfoValue(value, key, true); }
    // A section point of the start or the end.
    QPointF sectionPoint(QVShapeSectionLayer *sectionLayer, bool atEnd) const;
    // The mapped flag as an undo step.
    void registerMapPoints(bool mapped);
    // Each stored map value of the keys that holds one, mapped through the function, undoably.
    void mapStoredValues(std::initializer_list<QString> keys, const std::function<double(double)> &map);
    // Stores the value and runs the key's side effects.
    void storeInfoValue(const QVariant &value, const QString &key);
    void hangLights(const QList<std::shared_ptr<QVShape>> &lights);
    // Puts the links and names back and registers the opposite.
    void restoreHangings(const QList<Hanging> &hangings);
    void invalidateLookupIndex() const;

    std::optional<QVariantMap> _info;
    bool _mappoints = false;
};
