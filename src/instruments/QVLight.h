// QVLight: one lighting instrument on the plot, drawn with the symbol of its instrument type and
// labelled with its information fields. Everything a designer records about it lives in one
// information dictionary of texts and numbers; once connected to its type (a QVKeyEntry of the
// document's key) the dictionary holds exactly the type's light fields, and the type's own values
// answer for the keys the instrument does not hold.
//
// One class split by concern: type and creation (QVLight.cpp), the dictionary
// (QVLightInfo.cpp), labels (QVLightLabels.cpp), file forms (QVLightPersistence.cpp),
// placement (QVLightPlacement.cpp), drawing (QVLightDrawing.cpp), colours from the gel and the
// mix levels (QVLightColor.cpp, QVLightColorMix.cpp), and the links, focus, beam and device
// operations that later parts of the instrument fill in (QVLightLinks.cpp, QVLightBeam.cpp).
#pragma once

#include "dmx/QVDeviceChannel.h"
#include "dmx/QVDeviceObject.h"
#include "document/QVReportRow.h"
#include "foundation/QVPoint3d.h"
#include "instruments/QVFocusInfo.h"
#include "instruments/QVGLModelLightDataSource.h"
#include "positions/QVSphericalPoint.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"
#include "text/QVLabelledShape.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <memory>
#include <optional>

class QVDocument;
class QVInfoTextFields;
class QVKeyEntry;
class QVLayer;
class QVLayerManager;
class QVDeviceInfo;
class QVDeviceKeyNames;
class QVLightCountList;
class QVLightSortContext;
class QVMultiMasterChannels;
class ZQUUID;

class QVLight : public QVLabelledShape<QVShape>,
                public QVLightRole,
                public QVSectionDepthRole,
                public QVFindableRole,
                public QVFocusRole,
                public QVDeviceObject,
                public QVGLModelLightDataSource,
                public QVReportRowObject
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
    static inline const QString ChannelKey = QStringLiteral("chan");
    static inline const QString ChannelsKey = QStringLiteral("chans");
    static inline const QString DimmerKey = QStringLiteral("dim");
    static inline const QString CircuitKey = QStringLiteral("cir");
    static inline const QString BeamKey = QStringLiteral("beam");
    static inline const QString GoboKey = QStringLiteral("gobo");
    static inline const QString ModelDataKey = QStringLiteral("glr");
    static inline const QString PanKey = QStringLiteral("mpan");
    static inline const QString TiltKey = QStringLiteral("mtilt");
    // MarkKey ("mk") and the type's DeviceMarkKey ("d_mk") come from QVLightRole.
    static inline const QString VariableBeamKey = QStringLiteral("vbeam");
    static inline const QString VariableBeamPercentKey = QStringLiteral("vbm_per");
    static inline const QString VariableCandelaKey = QStringLiteral("vcd");
    // The instrument type's colour mixing.
    static inline const QString MixTypeKey = QStringLiteral("mixtype");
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
    QString reportInfoForKey(const QString &key) const override;
    // The own value as stored (text or number); invalid when the dictionary lacks the key.
    QVariant infoObjectForKey(const QString &key) const { return _info.value(key); }
    QString storedInfoForKey(const QString &key) const override;
    QStringList infoKeys() const override { return _info.keys(); }

    // Writing the dictionary
    // The undoable setter: changes only keys the dictionary holds (a colour on a colour-mixing
    // type goes to its mix levels), names the step after the field and refreshes its label.
    void setInfo(const QString &value, const QString &key) override;
    // The same for a stored value of any kind; undo puts back exactly the value stored before.
    void setInfoValue(const QVariant &value, const QString &key);
    void autofillInfo(const QString &value, const QString &key) override { setInfo(value, key); }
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
    // The beam colour read from the file, written back as it was.
    const std::optional<QString> &storedBeamColor() const { return _beamcolor; }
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
    int compareToQVLight(const QVLightRole &other, const QVPositionOrder &order) const override;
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

    // Hanging point, focus, pan and tilt (QVLightFocus.cpp). Offsets and focus are read from the
    // own dictionary at single precision (a missing one as 0) and written back as doubles.
    // The hanging point: the linked position maps the plan location with the offsets, else the
    // topmost position of the "hang" name on the layer, else the location at the world's
    // default height plus the offsets.
    QVPoint3d locationForBeam3d() const override;
    QPointF locationForBeam() const override { return locationForBeam3d().nspoint(); }
    QVPoint3d focusForBeam3d() const override;
    QPointF focusForBeam() const override { return focusForBeam3d().nspoint(); }
    // Straight into the dictionary: no undo, no lock, no side effects.
    void setFocusPoint3d(const QVPoint3d &focus);
    // Moves the focus along the beam line onto the beam plane, undoably; nothing when the line
    // never reaches it.
    void normalizeFocusToBeamPlane();
    // Where the beam meets the beam plane, or with bounce the bounce plane, as the world's
    // "x , y" text; "" when it never does.
    QString focusPointStringAtBounce(bool bounce) const;
    // The owner's focus from this moving light's pan and tilt, at the owner's present distance.
    void updateFocusWithPanAndTilt();
    // The aiming direction of pan and tilt (degrees) through the installation in the device
    // table, with the distance as radius; none without "ipan", "itilt_x" and "itilt_y".
    std::optional<QVSphericalPoint> relativeFocusForPan(double pan, double tilt, const QString &params,
                                                        double distance) const;
    // This moving light's pan and tilt from its owner's hanging and focus points.
    void updatePanAndTiltWithFocus();
    // Only for a type whose device profile has a pan channel.
    void updatePanAndTiltWithFocusIfNeeded();
    // The same as an undo step that puts back the pan and tilt it changed, for the command:
    // the pan and tilt setter itself keeps no undo.
    void updatePanAndTiltWithFocusUndoably();
    // Straight into the dictionary, no undo; a value that is not finite is stored as 0.
    void setPan(double pan, double tilt);
    // "rev_pan" for "mpan" and "rev_tilt" for "mtilt" of the device table; false otherwise.
    bool invertDeviceParameterForKey(const QString &key) const override;

    // Focus records and focus sharing by purpose (QVLightFocus.cpp)
    QVFocusInfo focusInfo() const;
    // Nothing without "foc_x"; else the focus texts, focus minus hanging point and the use.
    void copyFocusInfoTo(QVFocusInfo &info) const;
    // Each focus text the record holds, undoably.
    void setFocusInfoWith(const QVFocusInfo &info);
    // The hanging point plus the record's offsets (bit 0 of how mirrors x, bit 1 y), stored
    // through the raw setter.
    void setFocusDeltaWith(const QVFocusInfo &info, int how);
    void copyFocusInfoTo(QVariantMap &focus) const override;
    void setFocusInfoWith(const QVariantMap &focus) override;
    void setFocusDeltaWith(const QVariantMap &focus, int how) override;
    // The use equals the text up to its first line break; an instrument without a use matches
    // nothing.
    bool useEquals(const QString &use) const;
    bool isFocusPoint() const;
    bool isFocusPointAndUseEquals(const QString &use) const override;
    // A focus point is never refocused by another.
    void updateFocusInfoIfUseEquals(const QVFocusInfo &info) override;
    // A focus point takes its location at the beam plane as its focus and hands it to the
    // instruments of its purpose, unless "disable_auto_focus"; its own focus undoes with theirs.
    void autoUpdateFocusInfo();
    // The same for the explicit command, whatever the preference, keeping the focus height.
    void updateFocusLinkedToUse();
    // With "duplicate_uses_relative_focus" the copy keeps the source's offset to its focus.
    void willBeDuplicated() override;
    void wasDuplicated() override;

    // The beam interface: no instrument has a beam, so these answer fixed values and the beam
    // and level commands do nothing.
    QVShape *beam() const { return nullptr; }
    void setBeam(QVShape *) {}
    void createBeam() {}
    void disconnectBeam() {}
    void removeBeam() {}
    void lockBeam() {}
    QString beamColorString() const { return QStringLiteral(""); }
    void setBeamColorString(const QString &) {}
    double transmissionForBeam() const { return 1.0; }
    void setMixIsBlack(bool) {}
    void makeLEDBeamIfNeeded() {}
    QString channelStringForKey(const QString &) const { return QString(); }
    void setLevel(float, const QString &) {}
    void setBeamForLevel(float) {}
    void setChannelLevelsFromDictionary(const QVariantMap &) {}
    void setLevelsFromLevelArray(const QByteArray &, qint32, qint32) {}
    void setLevelsFromDimmerRefs(const QVariant &) {}
    void setDimmer(qint64, double) {}
    void setValue(const QVariant &, const QString &) {}
    float beamWidth() const { return 30; }
    float beamLength() const { return 30; }
    float altBeamWidth() const { return 30; }
    float altBeamLength() const { return 30; }
    float beamRotation() const { return 0; }
    double candela() const { return 10000; }

    // Beam, colour and device hooks (QVLightBeam.cpp); no instrument has a beam.
    void updateBeam();
    void resetBeam();
    // A focus point gives its focus to the instruments of its purpose; any other instrument
    // takes the focus of the focus point of its purpose.
    void shareFocusWithUse();
    void takeFocusOfFocusPoint(QVShape *focusPoint);
    QString positionOffsetString() const;

    // Channels and device values (QVLightChannels.cpp)
    // Counts each value the instrument uses under the key ("chan", "dim", "cir" or another
    // numeric key) as written, a dimmer as its absolute address, a sub-channel's channel too, and
    // answers the highest whole number so far.
    int addToUnusedList(QVLightCountList &list, const QString &key, int highest) const;
    // What a hookup build found besides the patch: whether an address was patched twice (told as
    // it is met), and the slips in the plot's own numbers (a channel outside 1 to 1024, an
    // address outside the universes, left unpatched), each warning once, in the order met.
    struct HookupBuild {
        bool clash = false;
        QStringList slips;
        QSet<QString> slipSet;
        void addSlip(const QString &warning);
    };
    // Registers each channel in the hookup; false when one of its addresses was patched already
    // or it carries a slip, true otherwise. With a build, the slips join it untold; without, each
    // is told at once at the warning level.
    bool addToMasterChannels(QVMultiMasterChannels &channels, HookupBuild *build = nullptr) const;
    // The build of a hookup, as every report and export makes it: the instruments of the layers,
    // in their order, register themselves. The slips are left to the caller (tellSlips).
    static HookupBuild buildMasterChannels(const QVLayerManager &layers, QVMultiMasterChannels &channels);
    // Each slip at the warning level; without informUser the message window is not marked.
    static void tellSlips(const QStringList &slips, bool informUser);
    // buildMasterChannels with every slip told for the user: false when anything was told (the
    // caller alerts the user once).
    static bool addLightsToMasterChannels(const QVLayerManager &layers, QVMultiMasterChannels &channels);
    // What the instrument counts for in a count report: frames for "color+frame" and "color+type".
    qint32 incrementForKey(const QString &key) const;
    // "dtable" parsed into the device parameters; the parse is renewed whenever the text it came
    // from changed, also through the type.
    void updateDeviceParameters();
    std::optional<QString> deviceParameterForKey(const QString &key) const;
    // All of them: none without a "dtable" or with one that does not read.
    const std::optional<QMap<QString, QString>> &deviceParameters() const;
    // The own or the type's value, else the owner's, else the device level kept for the key.
    QVariant deviceValueForKey(const QString &key) const override;
    // Stores a device value: an own field undoably, else through the owner.
    void setDeviceValue(const QVariant &value, const QString &key) override;
    const std::optional<QVariantMap> &deviceLevels() const { return _dlevels; }
    void clearDeviceValues();
    // Clears the colour and the mix levels of a device whose profile asks for it.
    void clearDeviceColors();

    // Beam and device data (QVLightBeamData.cpp). Angles in degrees.
    // The zoom position as a fraction of the range; none without "vbeam".
    std::optional<double> variableBeamPercent() const;
    // Sets the zoom; with setInfo the iris is kept and "vbeam" stored undoably.
    void setVariableBeamPercent(double percent, bool setInfo);
    void setQVLightSpotFloodProperty(const QVariant &angle);
    // The alternate angle at the current zoom; -1 without "vbeam".
    double variableAltBeamAngle() const;
    void setVariableIrisPercent(double fraction);
    void calculateCandelaForVariableBeam();
    // The device's beam-size percentage turned into the owner's iris.
    void updateOwnerVariableBeamPercentage(QVLight *owner, const QVariant &percentage);
    double getVariableBeamPercentageFromOwner() const;
    // 2 oval beam, 1 soft edge, 0 hard edge.
    int edgeType() const;
    double ovalBeamRatio() const override;
    static double ovalBeamRatioWithX(double x, const QVariant &y);
    double ovalBeamRotation() const override;
    bool useOvalBeamMask() const override;
    // The model data ("glr": "%;" then one-letter entries; "W" marks a text without "w").
    QString modelDataString() const;
    std::optional<ModelData> modelDataDictionary() const override;
    static std::optional<ModelData> modelDataDictionaryWithString(const QString &text);
    static QString modelDataStringWithDictionary(const ModelData &data);
    void setModelDataStringWithDictionary(const ModelData &data);
    QString goboString() const override;
    QVKey *modelPatternSource() const override;
    QVShapeWorld *world() const override { return QVShape::world(); }
    // One channel text per console channel the instrument uses; none without a channel.
    std::optional<QStringList> arrayOfChannels() const override;
    QStringList arrayOfChannelsExpandedFromString(const QString &text) const;
    // The dimmer ("cir" with byCircuit) of a channel; none when there is none.
    std::optional<QString> patchForIndex(qint64 index, bool byCircuit, bool resolveUniverse) const;
    // The purpose of a channel; null for none.
    QString useStringForIndex(qint64 index, bool ownerAsChannel) const;
    // A report cell of a device channel's row: the parameter's own columns and the place.
    QString reportInfoForKey(const QString &key, qint64 index) const;
    QVDMXTablePtr DMXTableForIndex(qint64 index) const;
    QString channelStringForExtendedChannel(const QString &text, int index) const;

    // Canvas editing (QVLightEditing.cpp)
    // Inside the outline it fills (a strip type's fill outline).
    bool containsPoint(const QPointF &point, QVShapeView *view) const override;
    // A label under the point answers by the document's field selection and the alternate flag.
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view) override;
    using QVShape::objectUnderMousePoint;
    void mouseDown(const QPointF &point, QVShapeView *view) override;
    // Moves the selection by the snapped step; a lone instrument with grid snapping (Shift
    // inverts it) snaps onto the position under it, or the grid. A locked one stays.
    void mouseDragged(const QPointF &point, bool constrain, QVShapeView *view) override;
    // After a drag or a creation the selection re-links positions and focus; a creation ends
    // with the new instrument's initial values, turned first as the nearest instrument on the
    // position it lands on hangs.
    void mouseUp(const QPointF &point) override;
    // "loc_x", "loc_y" and "rotate".
    void addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple) override;
    // One per light field of the type the schema does not hide (nor marks single-only when
    // several objects are selected); nothing without a type.
    void addToInfoProperties(QVShapeSelectionProperties &properties, bool multiple) override;
    // The same, then one per device level, as a percentage.
    void addToInfoPropertiesForDevice(QVShapeSelectionProperties &properties, bool multiple) override;
    static std::shared_ptr<QVShapeSelectionProperty>
    selectionInfoPropertyWith(const QVariant &value, const QString &key, bool hasField);
    void getInfoProperty(QVShapeSelectionProperty &property) const override;
    // This instrument's shown labels, or their placements, become the document's defaults.
    void copyDefaultVisibleInfoFields();
    void copyDefaultFieldLocations();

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

    // Geometry commands. The focus moves with no undo of its own: the callers that are undone
    // register the old focus (registerFocusUndo), the origin change is not undoable.
    void translateFocusByX(double dx, double dy, double scale) override;
    void mirrorAboutX(double x) override;
    void mirrorAboutY(double y) override;
    void cleanUpLocation() override;
    void transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option) override;
    // An instrument cannot become a position.
    std::shared_ptr<QVShape> convertToPosition() override { return nullptr; }
    // The plan point of an accessory on this host, by the accessory type's "acc_loc".
    QPointF pointForAccessory(const QVLight &accessory) const;
    static inline const QString AccessoryLocationKey = QStringLiteral("acc_loc");
    // The mirror-image partner on the other half of the position under the instrument, not yet
    // in any container; none off a position.
    std::shared_ptr<QVLight> repeatAndReverse() const;
    // Adds an accessory instrument of the type (kind 1: a gobo) to this host; answers the
    // accessory, or the new group of host and accessory, or none where the host takes none.
    std::shared_ptr<QVShape> addAccessorySymbol(qint64 kind, const QString &keyID, bool group);
    // Free text fields for the labels and a plain path shape in the instrument's place.
    void convertToSimple() override;

    // Properties by key and scripting (QVLightProperties.cpp, QVLightScripting.cpp)
    static inline const QString KeyIDProperty = QStringLiteral("id");
    static inline const QString IrisPercentKey = QStringLiteral("iris_per");
    static inline const QString IntensityKey = QStringLiteral("intensity");
    // Preferences: labels keep their places when the instrument turns or changes type; nearby
    // accessories and owned devices stay put when it turns.
    static inline const QString DisableFieldLocUpdatePreference = QStringLiteral("disable_field_loc_update");
    static inline const QString DisableAutoFocusPreference = QStringLiteral("disable_auto_focus");
    static inline const QString DisableLightsMoveDevicesPreference =
        QStringLiteral("disable_lights_move_devices");
    // The drawing attributes, "loc_x" and "loc_y" as ruler text, "locked", "rotate", "id",
    // "vbm_per", "iris_per", "color" (the device level of the gel), "mpan", "mtilt",
    // "intensity", the device profile's keys and "not_empty"; none for any other key.
    QVariant getObjectForKey(const QString &key) const override;
    // True for the drawing attributes, the location, "locked", "rotate", "id" and "vbm_per";
    // false for every other key and for a value of the wrong kind. A new location re-detects the
    // position and renumbers; a new rotation or type puts the labels at their defaults.
    bool setObject(const QVariant &value, const QString &key) override;
    // The six script properties: channel, circuit and dimmer as the numbers they sort by, and the
    // texts of color, hangposition and unitnumber. Writing one sets the information undoably.
    static const QStringList &propertyKeys();
    QVariant valueForKey(const QString &key) const;
    // False for a key that names no property or a value that is no text or number.
    bool setValueForKey(const QVariant &value, const QString &key);
    double channel() const;
    double circuit() const;
    double dimmer() const;
    QString color() const;
    QString hangposition() const;
    QString unitnumber() const;
    // Index in the document's sorted "symbols"; none outside that list.
    std::optional<ObjectSpecifier> objectSpecifier() const override;
    // Script commands. A "key" that is no text, or a value that is no text or number, counts as
    // missing. showField, changeField and setInfo answer none; getInfo none without a key and ""
    // for a key without a value.
    QVariant showField(const QVariantMap &arguments) override;
    QVariant changeField(const QVariantMap &arguments) override;
    QVariant getInfo(const QVariantMap &arguments) override;
    QVariant setInfo(const QVariantMap &arguments) override;
    QString getMeasurement(const QVariantMap &arguments) const override;
    QVShape *setMeasurement(const QVariantMap &arguments) override;
    // Clears the device's colours, then sets "mpan" and "mtilt" to "0". Answers the instrument.
    QVShape *clearDevice(const QVariantMap &arguments);

    // Drawing (QVLightDrawing.cpp)
    // The type's symbol, or the default symbol without a type, at the location, rotation and
    // flip; a strip type's fill outline is built with it.
    void createPath() override;
    // A strip type's are its fill outline's, even where the stroked outline reaches further.
    // Kept until the outline changes: every redraw asks each instrument for them.
    QRectF bounds() const override;
    void setPath(std::optional<BezierPath> path) override;
    // The outline a strip type fills: the "end" partner of a "mid" symbol (the key's custom
    // symbols first, then the libraries), the library symbol one below an odd identifier, or the
    // instrument's own path.
    const std::optional<BezierPath> &pathForStripFill() const;
    void drawStripFill(QPainter &painter);
    // Fill and stroke clipped to the instrument, then the labels unclipped; under the document's
    // override colour every type but "misc" fills white and all stroke black.
    void draw(QPainter &painter) override;
    // The same, lightened, unclipped, and white under the override colour for every type.
    void drawLighter(QPainter &painter, float lightness) override;
    // Never in a section view; else when the instrument or one of its labels meets the rect.
    bool shouldDrawInRect(const QRectF &rect, QVShapeView *view) const override;
    // The symbol and the labels.
    QRectF drawExtent() const override;
    // A disc inscribed in the instrument's bounds in the section.
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect) override;
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                         float lightness) override;

    // Colours from the gel (QVLightColor.cpp)
    // The gel's colour (white for no gel), mixed with its transmission colour when asked; the
    // shape's colours when the gel has none.
    std::optional<Color> colorForBeamUsingTransmission(bool useTransmission) const;
    // The fill colour, mixed with the gel's transmission colour when the gel has one.
    std::optional<Color> colorForRendering() const;
    // A gel name: to the mix levels first, else to a colour-frame device, else onto the shape.
    void colorizeWith(const QString &color);
    void colorizeMixWith(const QString &color);
    // A gel name or colour text as the beam colour, colouring the shape.
    void colorizeBeamWith(const QString &color);
    // Hands the colour to the owner as its beam colour.
    virtual void colorizeBeamWithColor(const Color &color);
    // Fill ("auto_color") and stroke ("auto_color_stroke") from the colour, each one undoable
    // step through the selection properties; a nearly black colour fills dark grey and a nearly
    // white one strokes black.
    virtual void colorizeWithColor(const std::optional<Color> &color);
    // Sends the type's mix levels for the colour; false for a type without a mix type.
    bool setMixValuesWithColor(const Color &color);
    // Sends the level of the colour frame's value nearest to the colour; false without a colour
    // frame that has one.
    bool colorizeWithFrameFor(const Color &color);
    // The colour of the mix levels, by the type's mix type.
    void updateColorForMixType();
    void setBlackFillColor();

    // The colour of the mix levels, one per mixing model (QVLightColorMix.cpp). A level missing
    // on the instrument and its type leaves everything as it is.
    void updateColorWithCMY();
    void updateColorWithHSI();
    void updateColorWithRGB();
    void updateColorWithRGBA();
    void updateColorWithRGBW();
    void updateColorWithRGBAW();
    void updateColorWithRGBAWV();
    void updateColorWith7LED();
    void updateColorWith7LEDPlus();
    void updateColorWith7LEDTwo();
    void updateColorWithWWCW();

protected:
    // Label placements are stored with the instrument's rotation.
    void willStoreInfoLocations(QVInfoLocationManager &manager) const override;
    // The document the instrument belongs to, through its layer; none outside one.
    QVDocument *document() const;

private:
    // A new instrument on a position takes the rotation of the nearest instrument hung there.
    void turnAsNeighbourOnPosition();
    // Missing limits are logged once per type while it lives (a plot of thousands of such
    // instruments would fill the log at each open), not once per instrument.
    void clampVariableBeam(const std::shared_ptr<QVKeyEntry> &type);
    // The type's value of a key as text; null when the type has none.
    QString typeStringForKey(const QString &key) const;
    QString formattedInfo(const QString &key, const QVariant &value) const;
    QString colorWithSecondColor() const;
    QVDeviceInfo *deviceProfile() const;
    // The field schema's parameter names, through the document.
    const QVDeviceKeyNames *keyNames() const;
    // The owner, connected first when missing.
    QVLight *connectedOwner();
    // The zoom range: "abm_t" and "abm_w" stand in for limits that read 0.
    std::pair<float, float> zoomRange() const;
    void invalidateLookupIndex() const;
    void invalidateOwnerIDIndex() const;
    // "hang" straight into the dictionary, as an undo step.
    void storeHangUndoably(const QString &name);
    static bool claimsOnce(QSet<const QVShape *> *claimed, const QVShape *shape);
    // Plain drawing keeps a "misc" fill under the override colour.
    void drawPlan(QPainter &painter, float lightness, bool plain);
    void drawSectionDisc(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                         float lightness);
    // The levels of the mix keys divided by 100, in order; none when one key has no value.
    // anyText notes whether some value was a text that is not empty.
    std::optional<QList<double>> mixLevels(std::initializer_list<const char *> keys, bool &anyText) const;
    // The black rule of the emitter models, then the colour to the owner's beam.
    void showMixColor(Color color, bool anyText);
    // The levels of the keys mixed by the function, shown by the black rule.
    void showMixOf(std::initializer_list<const char *> keys, Color (*mix)(const QList<double> &levels));
    void sendLevel(float level, const QString &key);
    // Focus and offsets as the 3-D operations read them.
    float ownSingleValueForKey(const QString &key) const;
    // The focus as stored, straight into the dictionary as an undo step (a missing one removed).
    void storeFocusUndoably(const QVariant &x, const QVariant &y, const QVariant &z);
    // Pan and tilt as stored, straight into the dictionary as an undo step (a missing one removed).
    void storePanAndTiltUndoably(const QVariant &pan, const QVariant &tilt);
    void registerFocusUndo();
    bool setLocationProperty(const QVariant &value, bool vertical);
    void setRotationProperty(double degrees);
    void setKeyIDProperty(const QString &keyID);
    void setInfoDictionaryUndoably(const QVariantMap &info);

    QString _keyID;
    std::weak_ptr<QVKeyEntry> _keyEntry;
    QVariantMap _info;
    // The parsed "dtable" and the text it was parsed from (none before the first parse).
    mutable std::optional<QMap<QString, QString>> _dparams;
    mutable std::optional<QString> _dparamsSource;
    std::optional<QVariantMap> _dlevels;
    QVShape *_hangout = nullptr;
    QVLight *_owner = nullptr;
    std::shared_ptr<ZQUUID> _uuid;
    std::optional<QString> _beamcolor;
    bool _mixIsBlack = false;
    // Not owned: the layer holds them.
    QList<std::weak_ptr<QVShape>> _associatedShapes;
    std::optional<BezierPath> _stripFillPath;
    mutable std::optional<QRectF> _bounds;
};

// The sort callback of instrument lists: a's comparison with b by the context.
int compareLightsWithContext(const QVLight &a, const QVLight &b, const QVLightSortContext &context);
// Sorts ascending by the context, keeping the order of instruments it finds equal (objects that
// are no instruments are equal to all).
void sortLightsWithContext(QList<std::shared_ptr<QVShape>> &lights, const QVLightSortContext &context);
