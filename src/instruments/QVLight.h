// QVLight: one lighting instrument on the plot, drawn with the symbol of its instrument type and
// labelled with its information fields. Everything a designer records about it lives in one
// information dictionary of texts and numbers; once connected to its type (a QVKeyEntry of the
// document's key) the dictionary holds exactly the type's light fields, and the type's own values
// answer for the keys the instrument does not hold.
//
// One class split by concern: type and creation (QVLight.cpp), the dictionary
// (QVLightInfo.cpp), labels (QVLightLabels.cpp), file forms (QVLightPersistence.cpp),
// placement (QVLightPlacement.cpp), drawing (QVLightDrawing.cpp), and the links, focus, beam and
// device operations that later parts of the instrument fill in (QVLightLinks.cpp,
// QVLightBeam.cpp).
#pragma once

#include "dmx/QVDeviceObject.h"
#include "foundation/QVPoint3d.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"
#include "text/QVLabelledShape.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class QVDocument;
class QVInfoTextFields;
class QVKeyEntry;
class QVLayer;
class QVLightSortContext;
class ZQUUID;

class QVLight : public QVLabelledShape<QVShape>,
                public QVLightRole,
                public QVSectionDepthRole,
                public QVFindableRole,
                public QVDeviceObject
{
public:
    // Children of the <shape> element after the base ones, and keys of the archive. A name
    // both forms use is one constant; the base shape's keys are QVShape's.
    static inline const QString CenterXTag = QStringLiteral("centerx");
    static inline const QString CenterYTag = QStringLiteral("centery");
    static inline const QString KeyIDKey = QStringLiteral("kid");
    static inline const QString UUIDKey = QStringLiteral("uuid");
    static inline const QString BeamColorKey = QStringLiteral("beamcolor");
    static inline const QString CenterKey = QStringLiteral("center");
    // Information keys the instrument's own code reads; the position, unit number, owner and
    // device table keys are QVLightRole's.
    static inline const QString FocusXKey = QStringLiteral("foc_x");
    static inline const QString FocusYKey = QStringLiteral("foc_y");
    static inline const QString FocusZKey = QStringLiteral("foc_z");
    static inline const QString FocusAngleKey = QStringLiteral("foc_a");
    static inline const QString OffsetXKey = QStringLiteral("adj_x");
    static inline const QString OffsetYKey = QStringLiteral("adj_y");
    static inline const QString OffsetZKey = QStringLiteral("adj_z");
    static inline const QString ColorKey = QStringLiteral("color");
    static inline const QString SecondColorKey = QStringLiteral("color2");
    static inline const QString UseKey = QStringLiteral("use");
    static inline const QString PanKey = QStringLiteral("mpan");
    static inline const QString TiltKey = QStringLiteral("mtilt");
    static inline const QString MarkKey = QStringLiteral("mk");
    static inline const QString VariableBeamKey = QStringLiteral("vbeam");
    static inline const QString VariableBeamPercentKey = QStringLiteral("vbm_per");
    static inline const QString VariableCandelaKey = QStringLiteral("vcd");
    // Fields of the instrument type: its colour mixing and its device mark.
    static inline const QString MixTypeKey = QStringLiteral("mixtype");
    static inline const QString DeviceMarkKey = QStringLiteral("d_mk");
    // Preference: moving or turning an instrument leaves its accessories and owned devices.
    static inline const QString LightsMoveDevicesOffPreference = QStringLiteral("disable_lights_move_devices");
    // The beam colour of a colour mix that is black.
    static inline const QString MixBlack = QStringLiteral("mix_black");

    QVLight();
    ~QVLight() override;

    static inline const QString ClassName = QStringLiteral("QVLight");
    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // Creation and the instrument type (QVLight.cpp)
    // A new instrument of the key's selected type in the container, drawn with the symbol
    // tool's style and the inspector's rotation.
    static std::shared_ptr<QVLight> lightWithContainer(QVShapeContainer *container);
    void initWithContainer(QVShapeContainer *container);
    void doInitializationWithContainer(QVShapeContainer *container) override;
    int typeForDefaultInit() const override { return 1; }
    QString keyID() const override { return _keyID; }
    // Repaints, stores the key ID and connects to that type.
    void setKeyID(const QString &keyID) override;
    QVKeyEntry *keyEntry() const override;
    // Connects to the key's entry of the key ID (the first entry for an unknown ID), prunes and
    // completes the dictionary to the type's light fields and clamps the variable beam.
    void connectKeyEntry();
    void connectDatabaseObjects() override;
    void updatedKeyEntry(QVKeyEntry *entry) override;
    void autoFillDefaultFields();
    bool hasKey(const QString &key) const override;

    // Reading the dictionary (QVLightInfo.cpp)
    const QVariantMap &info() const { return _info; }
    // The own value, formatted for focus, offsets, beam angles and owner; else the type's value;
    // else the UUID for "uuid"; else a computed value; else null.
    QString infoForKey(const QString &key) const override;
    // The computed keys; null for any other.
    QString calculatedInfoForKey(const QString &key) const;
    // infoForKey, except that a missing "hang" answers the owner.
    QString reportInfoForKey(const QString &key) const;
    // The own value as stored (text or number); invalid when the dictionary lacks the key.
    QVariant infoObjectForKey(const QString &key) const { return _info.value(key); }
    QString storedInfoForKey(const QString &key) const override;

    // Writing the dictionary
    // The undoable setter: changes only keys the dictionary holds (a colour on a colour-mixing
    // type goes to its mix levels), names the step after the field and refreshes its label.
    void setInfo(const QString &value, const QString &key) override;
    using QVShape::setInfo;
    // The same for a stored value of any kind; undo puts back exactly the value stored before.
    void setInfoValue(const QVariant &value, const QString &key);
    void autofillInfo(const QString &value, const QString &key) { setInfo(value, key); }
    // A value the selection applies (the inspector, a library window's colour or gobo).
    void setWithInfoProperty(const QVShapeSelectionProperty &property) override;
    // The raw setter: stores any key with its side effects and no undo. Focus and hanging
    // offsets are refused while locked and stored as numbers in points.
    void setInfoObject(const QVariant &value, const QString &key);
    void storeInfo(const QString &value, const QString &key) override;
    void setInfoDictionary(const QVariantMap &info);
    void setInitialValuesForNew(bool isNew) override;
    void adjustForFileVersion(double version) override;

    // File forms (QVLightPersistence.cpp)
    ZQXMLObjectPtr xmlObject() const override;
    // Damaged or non-finite numbers read as the defaults; the location is always finite.
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    // The text of an own value; numbers of focus and offsets at single precision, as they are
    // read. Null for a missing key.
    QString infoForXMLforKey(const QString &key) const;
    // Stores one read entry: focus and offsets as single-precision numbers, others as text.
    void setXMLInfoObject(const QString &text, const QString &key);
    void encodeWithCoder(KeyedArchiver &coder) const override;
    // A dictionary of anything but texts and numbers, or labels that are not labels, fail the read.
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // The dictionary without its empty texts.
    QVariantMap compactInfo() const;
    // A copy of another instrument with an identity of its own.
    void setWithShape(const QVShape &shape) override;
    // A new identity, and no tie to a former owner.
    void wasPasted() override;
    const std::optional<QString> &beamColorString() const { return _beamcolor; }
    bool mixIsBlack() const { return _mixIsBlack; }

    // Placement (QVLightPlacement.cpp). The location is the centre of the symbol.
    // Moves the instrument, its labels and what belongs to it; a locked one only while undoing.
    void offsetLocationByX(double dx, double dy) override;
    // Moves the location as the enclosing rectangle scales; the symbol keeps its size.
    void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    void flip(bool flag) override;
    void rotateAboutPoint(const QPointF &point, double degrees) override;
    // The rotation, undoably, and nothing else.
    void setDirectRotationWithNumber(double degrees);
    // The corners of the symbol's bounds: 1 (min x, min y), 2 (min x, max y), 3 (max x, min y),
    // 4 (max x, max y); the zero point for any other number.
    int numberOfHandles() const override { return 4; }
    using QVShape::handlePoint;
    QPointF handlePoint(int handle) const override;
    // The symbol and its labels, cut to whole points.
    QRectF allBounds() const override;
    bool canDrawInSection() const override { return true; }
    // Instruments that can hang appear in sections.
    bool shouldDrawInSection() const;
    // The depth of the hanging point: its y in the front section, its x in the side section.
    double z2DForSectionLayer(QVShapeSectionLayer *sectionLayer) const override;
    // 5 points square about the hanging point's place in the section; empty for an instrument
    // that cannot hang.
    QRectF boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const override;
    void repaintAll() override;
    // The same place and size, and the same type.
    bool isSameGraphicAs(const QVShape &other) const override;

    // Labels: the set and its requests by key are QVLabelledShape's.
    QVLabelsRole *fields() override;

    // Identity
    const std::shared_ptr<ZQUUID> &uuid() const { return _uuid; }
    void setUUID(const std::shared_ptr<ZQUUID> &uuid);
    void generateUUID();
    QString uuidString() const override;

    // Lists, comparisons and searches (QVLightCompare.cpp)
    // True without a key; false for a key the instrument's type lacks; with ifNotEmpty, false
    // for an empty value.
    bool shouldAddLightToList(const QString &ifKey, bool ifNotEmpty) const override;
    bool isNotEmptyObject() const override { return true; }
    // By the place of the linked positions in the context's list: the instrument on the later
    // position sorts first, one without a listed position before all.
    int compareToQVLightByPositionIndex(const QVLight &other, const QVLightSortContext &order) const;
    // The same sense by "hang" names, the first listed name met deciding; 0 when neither is listed.
    int compareToQVLightByPositionName(const QVLight &other, const QList<const QVShape *> &positions) const;
    // "hang" by position order; a key the schema calls numeric by its decoded numbers; any other
    // key as literal text, 0 when either instrument has no value.
    int compareToQVLightByKey(const QVLight &other, const QString &key,
                              const QVLightSortContext &order) const;
    // One instrument's value of one sort key, as the comparison by that key reads it: its
    // position's place, its decoded number when the schema calls the key numeric, its text (null
    // without a value).
    struct SortValue {
        bool byPosition = false;
        qsizetype rank = 0;
        bool numeric = false;
        double number = 0;
        QString text;
    };
    SortValue sortValueForKey(const QString &key, const QVLightSortContext &order) const;
    // The receiver's value against the other's, as compareToQVLightByKey answers.
    static int compareSortValues(const SortValue &mine, const SortValue &theirs);
    // By the context's three keys in turn; the first that tells the two apart decides.
    int compareToQVLight(const QVLight &other, const QVLightSortContext &context) const;
    // The basic sort (position, then unit number) over the given positions.
    int compareToQVLight(const QVLightRole &other, const QList<const QVShape *> &positions) const override;
    // The find panel's test on the searched key, or on every own key for "All", where only the
    // first match is replaced.
    bool isFoundUsingContext(QVFindContext &context) override;
    // False without a value for the key; true for no text; else whether the value contains it.
    bool containsInfo(const QString &text, const QString &forKey) const override;

    // Links to the hanging position and the owner instrument (QVLightLinks.cpp)
    // The container change, then the position under the instrument and, with a type, the owner.
    void setContainer(QVShapeContainer *container) override;
    QVShape *position() const override { return _hangout; }
    // The link alone, without undo; the layer's index lists lights by position.
    void setPosition(QVShape *position) override;
    // The link as an undo step.
    void setPositionUndoably(QVShape *position);
    // The position the layer finds under the bounds, preferring one of the "hang" name; no undo.
    void connectPosition() override;
    // Finds the position again after a move or a new "hang", undoably with the name it writes,
    // and renumbers the positions concerned: at once, or queued on their layers usingCache.
    void autoDetectPositionAndNumber(bool number, bool usingCache, bool nameWasSet);
    void updatePosition(QVShape *position) override;
    // Releases the parts it owned and renumbers its position, except within a group operation.
    void wasRemoved() override;
    QVShape *owner() const override { return _owner; }
    void setOwner(QVShape *owner) override;
    // "owner" by UUID or "hang#num" (then rewritten to the UUID); with neither, the instrument
    // owns itself when its type has a device table.
    void connectOwner() override;
    QString IDForOwner() const override;
    // "hang#num" when both are non-empty, else the UUID text.
    QString UIDForOwner() const;
    bool matchesOwnerID(const QString &ownerID) const override;
    bool matchesUUID(const ZQUUID *uuid) const;
    bool matchesAnyID(const QString &identifier) const;

    // Hanging point and focus (QVLightBeam.cpp)
    QPointF locationForBeam() const override;
    // The hanging point in 3-D: the plan location and offsets at the world's default height.
    QVPoint3d locationForBeam3d() const;
    QString focusPointStringAtBounce(bool bounce) const;
    void updatePanAndTiltWithFocusIfNeeded();
    void updateFocusWithPanAndTilt();

    // Beam, colour and device hooks (QVLightBeam.cpp); no instrument has a beam.
    void updateBeam();
    void resetBeam();
    void setVariableBeamPercent(double percent, bool setInfo);
    double variableBeamPercent() const;
    void updateOwnerVariableBeamPercentage(QVLight *owner, const QVariant &percentage);
    void colorizeWith(const QString &color);
    void colorizeMixWith(const QString &color);
    void updateColorForMixType();
    void setBlackFillColor();
    void updateDeviceParameters();
    // A focus point gives its focus to the instruments of its purpose; any other instrument
    // takes the focus of the focus point of its purpose.
    void shareFocusWithUse();
    void takeFocusOfFocusPoint(QVShape *focusPoint);
    QString useStringForIndex(qint64 index, bool ownerAsChannel) const;
    QString positionOffsetString() const;
    QVariant deviceValueForKey(const QString &key) const override;

    // Canvas editing (QVLightEditing.cpp)
    // Inside the symbol's outline.
    bool containsPoint(const QPointF &point, QVShapeView *view) const override;
    // A label under the point answers by the document's field selection and the alternate flag.
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view) override;
    using QVShape::objectUnderMousePoint;
    void mouseDown(const QPointF &point, QVShapeView *view) override;
    // Moves the selection by the snapped step; a lone instrument with grid snapping (Shift
    // inverts it) snaps onto the position under it, or the grid. A locked one stays.
    void mouseDragged(const QPointF &point, bool constrain, QVShapeView *view) override;
    // After a drag or a creation the selection re-links positions and focus; a creation ends
    // with the new instrument's initial values.
    void mouseUp(const QPointF &point) override;
    // "loc_x", "loc_y" and "rotate".
    void addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple) override;
    // One per light field of the type the schema does not hide (nor marks single-only when
    // several objects are selected); nothing without a type.
    void addToInfoProperties(QVShapeSelectionProperties &properties, bool multiple) override;
    // The same, then one per device level, as a percentage.
    void addToInfoPropertiesForDevice(QVShapeSelectionProperties &properties, bool multiple) override;
    static std::shared_ptr<QVShapeSelectionProperty> selectionInfoPropertyWith(const QVariant &value,
                                                                               const QString &key, bool hasField);
    void getInfoProperty(QVShapeSelectionProperty &property) const override;
    // This instrument's shown labels, or their placements, become the document's defaults.
    void copyDefaultVisibleInfoFields();
    void copyDefaultFieldLocations();
    // A focus point hands its place on as focus; the focus operations fill it in.
    void autoUpdateFocusInfo();

    // Accessories and owned devices (QVLightAccessories.cpp)
    // What may travel with the instruments of a layer, found in one walk of it: its "misc"
    // instruments, and the instruments owned by another, by owner.
    struct NearbyCandidates {
        QList<std::shared_ptr<QVShape>> accessories;
        QHash<const QVShape *, QList<std::shared_ptr<QVShape>>> ownedBy;
    };
    static NearbyCandidates nearbyCandidatesOnLayer(const QVLayer &layer);
    // The "misc" instruments within 2 points of the bounds, then the instruments this one owns,
    // on its layer (the candidates of its layer, when given), neither grouped nor selected; none
    // for a "misc" or grouped instrument.
    std::optional<QList<std::shared_ptr<QVShape>>>
    nearbyAccessoriesAndOwnedDevices(const NearbyCandidates *candidates = nullptr) const;
    // Keeps that list for the move; with claimed, leaves out what another instrument keeps, so
    // that nothing moves twice.
    void findNearbyAccessoriesAndOwnedDevices(QSet<const QVShape *> *claimed = nullptr,
                                              const NearbyCandidates *candidates = nullptr);
    void resetNearbyAccessoriesAndOwnedDevices();
    QList<std::shared_ptr<QVShape>> associatedShapes() const;
    // Moves the kept list along with the instrument.
    void offsetAccessoriesAndDevicesByX(double dx, double dy);

    // Drawing (QVLightDrawing.cpp)
    // The type's symbol, or the default symbol without a type, at the location, rotation and flip.
    void createPath() override;
    void draw(QPainter &painter) override;
    void drawLighter(QPainter &painter, float lightness) override;

protected:
    // Label placements are stored with the instrument's rotation.
    void willStoreInfoLocations(QVInfoLocationManager &manager) const override;
    // The document the instrument belongs to, through its layer; none outside one.
    QVDocument *document() const;

private:
    void clampVariableBeam(const QVKeyEntry &entry);
    // The type's value of a key as text; null when the type has none.
    QString typeStringForKey(const QString &key) const;
    QString formattedInfo(const QString &key, const QVariant &value) const;
    QString colorWithSecondColor() const;
    void invalidateLookupIndex() const;
    void invalidateOwnerIDIndex() const;
    // "hang" straight into the dictionary, as an undo step.
    void storeHangUndoably(const QString &name);
    static bool claimsOnce(QSet<const QVShape *> *claimed, const QVShape *shape);

    QString _keyID;
    std::weak_ptr<QVKeyEntry> _keyEntry;
    QVariantMap _info;
    std::optional<QVariantMap> _dparams;
    std::optional<QVariantMap> _dlevels;
    QVShape *_hangout = nullptr;
    QVLight *_owner = nullptr;
    std::shared_ptr<ZQUUID> _uuid;
    std::optional<QString> _beamcolor;
    bool _mixIsBlack = false;
    // Not owned: the layer holds them.
    QList<std::weak_ptr<QVShape>> _associatedShapes;
};

// The sort callback of instrument lists: a's comparison with b by the context.
int compareLightsWithContext(const QVLight &a, const QVLight &b, const QVLightSortContext &context);
// Sorts ascending by the context, keeping the order of instruments it finds equal (objects that
// are no instruments are equal to all).
void sortLightsWithContext(QList<std::shared_ptr<QVShape>> &lights, const QVLightSortContext &context);
