// QVLayer: one named sheet of the plot, owning an ordered list of drawable objects (index 0 is
// drawn first, the last one on top). The layer manager owns the layers and links them to their
// document.
#pragma once

#include "document/QVBeamOperations.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"
#include "platform/Geometry.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeLayer.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QVariant>

#include "platform/Color.h"

#include <QFont>

#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

class QPainter;
class QVChannelLocationCollector;
class QVChannelLocationOptions;
class QVFocusInfo;
class QVKeyEntry;
class QVLayerDocument;
class QVLayerManager;
class QVSectionLayer;
class QVShape;
class QVShapeSectionLayer;
class QVShapeView;
class QVViewSettingsModel;

using QVShapeRef = std::shared_ptr<QVShape>;
using QVShapeList = QList<QVShapeRef>;

// A class of drawable objects as the searches take it: "of the class or a subclass", and "of
// exactly the class".
struct QVShapeClass {
    std::function<bool(const QVShape &)> isKindOf;
    std::function<bool(const QVShape &)> isMemberOf;

    template <class T> static QVShapeClass of()
    {
        return {[](const QVShape &s) { return dynamic_cast<const T *>(&s) != nullptr; },
                [](const QVShape &s) { return typeid(s) == typeid(T); }};
    }
};

class QVLayer : public QVShapeLayer,
                public QVBeamOperations,
                public Archivable,
                public std::enable_shared_from_this<QVLayer>
{
public:
    // A new layer: no objects, named "untitled", shown, not dimmed, not selectable, no owner.
    QVLayer();
    ~QVLayer() override;
    QVLayer(const QVLayer &) = delete;
    QVLayer &operator=(const QVLayer &) = delete;

    // The <layer> element and the archive: one word in both forms. The objects are <shape>
    // children in XML and "obs" in the archive.
    static inline const QString LayerTag = QStringLiteral("layer");
    static inline const QString NameKey = QStringLiteral("name");
    static inline const QString ShowKey = QStringLiteral("show");
    static inline const QString DimKey = QStringLiteral("dim");
    static inline const QString SelectableKey = QStringLiteral("selectable");
    static inline const QString ObjectsKey = QStringLiteral("obs");
    static inline const QString ClassName = QStringLiteral("QVLayer");
    // The shown state as the layers table shows it, before localisation.
    static inline const QString OffText = QStringLiteral("Off");
    static inline const QString OnText = QStringLiteral("On");
    static inline const QString DimText = QStringLiteral("Dim");

    // Persistence. Reading consumes the element's <shape> children.
    static std::shared_ptr<QVLayer> layerWithXMLObject(const ZQXMLObjectPtr &xml, QVLayerManager *owner);
    virtual void initWithXMLObject(const ZQXMLObjectPtr &xml, QVLayerManager *owner);
    virtual ZQXMLObjectPtr xmlObject() const;
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // The post-load fix-up: links every object to this layer, fills in what files newer than 0.6
    // lack and drops what cannot be kept.
    virtual void setOwner(QVLayerManager *owner, QVLayerDocument *document);

    // Context
    QVLayerManager *owner() const { return _owner; }
    void setOwner(QVLayerManager *owner) { _owner = owner; }
    QVShapeContainer *container() const override { return nullptr; }
    QVShapeLayer *layer() const override { return const_cast<QVLayer *>(this); }
    UndoManager *undoManager() const override;
    QVLayerDocument *qvdocument() const;
    QVShapeDocument *document() const override;
    QVDocumentWorldSpace *world() const override;
    QVShapeView *view() const override;
    bool isFlipped() const override;
    // The document's main view state; none without a document. A section sheet has its own.
    virtual QVViewSettingsModel *viewSettings() const;
    qint64 indexInLayerManager() const override;
    QVShapeLayer *layerWithTitle(const QString &title) const override;
    std::weak_ptr<const void> lifetime() const override { return weak_from_this(); }

    // Flags
    QString name() const override { return _name; }
    void setName(const QString &name);
    bool show() const { return _show; }
    void setShow(bool show);
    bool dim() const override { return _dim; }
    void setDim(bool dim) { _dim = dim; }
    bool selectable() const { return _selectable; }
    void setSelectable(bool selectable) { _selectable = selectable; }
    // 0 hidden, 1 shown, 2 shown and dimmed.
    qint64 showNumberValue() const;
    void setShowWithObject(qint64 value);
    QString showStringValue() const;
    void setShowStringValue(const QString &value);
    // As the number form, with −1 (mixed) for shown and dimmed.
    qint64 showCheckBoxValue() const;
    void setShowCheckBoxValue(qint64 value) { setShowWithObject(value); }
    void setSelectableWithObject(bool value);

    // The object list
    const QVShapeList &objects() const { return _objects; }
    const QVShapeList &_objectsList() const { return _objects; }
    // Raw replacement: no undo, no selection reset, no redraw.
    void set_objects(const QVShapeList &objects);
    void setObjects(const QVShapeList &objects);
    void setObjectsRepaint(const QVShapeList &objects);
    // The same objects in a new stacking order, as one undoable change that leaves the selection
    // alone and tells no object it was removed (a position taken out would let go of its
    // instruments). False, changing nothing, unless the list holds exactly the layer's objects.
    bool restackObjects(const QVShapeList &objects);
    void addObject(const std::shared_ptr<QVShape> &object) override;
    void insertObject(const std::shared_ptr<QVShape> &object, qint64 index) override;
    void removeObject(const std::shared_ptr<QVShape> &object) override;
    bool containsObject(const QVShape *object) const override;
    qint64 indexOfObject(const QVShape *object) const override;
    QHash<const QVShape *, qint64> indexesOfObjects() const override;
    // Member, or inside a member group at any depth.
    bool containsShape(const QVShape *object) const;
    bool containsSameGraphicAs(const QVShape &object) const;
    std::shared_ptr<QVShape> nextObjectAfter(const QVShape *object, qint64 offset,
                                             bool sameLayerOnly) override;

    // The owner's group-operation bracket.
    bool inGroupOperation() const;
    void beginGroupOperation() override;
    void endGroupOperation() override;

    // Bounds, in plot points
    static QRectF plainBoundsOfObjects(const QVShapeList &objects);
    static QRectF allBoundsOfObjects(const QVShapeList &objects);
    QRectF boundsOfObjects() const;
    QRectF boundsOfObjectsInSection(QVSectionLayer *sectionLayer) const;

    // Queries (QVLayerQueries.cpp). Groups are searched unless said otherwise.
    // None when the layer is hidden.
    std::optional<QVShapeList> objectsWithClass(const QVShapeClass &shapeClass) const;
    static QVShapeList objectsWithClass(const QVShapeClass &shapeClass, const QVShapeList &fromArray);
    static void addObjectsWithClass(const QVShapeClass &shapeClass, const QVShapeList &fromArray,
                                    QVShapeList &toArray);
    static void addObjectsIfEqualsClass(const QVShapeClass &shapeClass, const QVShapeList &fromArray,
                                        QVShapeList &toArray);
    void addLightsToList(QVShapeList &list, const QString &ifKey, bool ifNotEmpty) const;
    // Select 0: a group gives all its instruments at any depth; select 1: only its directly
    // selected member, when that is an instrument.
    static void addLightsToList(QVShapeList &list, const QVShapeList &fromArray, const QString &ifKey,
                                bool ifNotEmpty, int select);
    void addLightsToList(QVShapeList &list, const QString &ifInfo, const QString &forKey) const;
    static void addLightsToList(QVShapeList &list, const QVShapeList &fromArray, const QString &ifKey,
                                const QString &isEqualTo);
    void addLightsToListByLocation(QVShapeList &list, const QVShape &position) const;
    void addLightsToListForPosition(QVShapeList &list, const QVShape *position) const;
    void addPositionsToList(QVShapeList &list, bool reverse) const;
    static void addPositionsToList(QVShapeList &list, const QVShapeList &fromArray, bool reverse);
    qint64 numberOfPositionsWithName(const QString &name) const;
    QVShape *positionForName(const QString &name) const;
    QVShape *positionForRect(const QRectF &rect) const;
    QVShape *positionForRect(const QRectF &rect, const QString &name) const;
    QVShape *getPositionForRect(const QRectF &rect) const;
    QVShape *getPositionForRect(const QRectF &rect, const QString &name) const;
    QVShape *lightForID(const QString &identifier) const;
    // The index alone, and the walk alone; lightForID is the first, then the second.
    QVShape *indexedLightForID(const QString &identifier) const;
    QVShape *walkedLightForID(const QString &identifier) const;
    QVShape *existingTitleKeyBlock(bool titleBlock) const;
    // Chains of lines joined end to end (top-level lines only). The list runs from the far end of
    // the chain at the line's end, through the line, to the far end at its start.
    void addLinesToList(QVShapeList &list, const QVShape *ifAdjacentTo) const;
    void addLineToList(QVShapeList &list, const QPointF &ifConnectedAtPoint, bool atBeginning) const;
    QVShape *lineConnectedToPoint(const QPointF &point, const QVShapeList &excluding) const;
    // The labels of that key of the top-level lights and positions.
    void addTextFieldsToList(QVShapeList &list, const QString &forKey) const;

    // Drawing and hit testing (QVLayerDrawing.cpp). Rects are in plan points for the plan and in
    // section view coordinates for a section.
    static constexpr float DimLightness = 0.75f;
    virtual void drawAllInRect(QPainter &painter, const QRectF &rect);
    virtual void drawAllInRect(QPainter &painter, const QRectF &rect, float lightness);
    // As drawAllInRect, a dimmed layer as if it were not (file previews).
    void drawAllAtFullStrengthInRect(QPainter &painter, const QRectF &rect);
    // Inserts the layer's section-drawable objects meeting the rect into the list, kept in
    // ascending depth for the section.
    void addShapesToBeDrawnInSectionToArray(std::vector<QVShape *> &list, QVSectionLayer *sectionLayer,
                                            const QRectF &rect) const;
    // Restacks the layer by depth for the side (true) or front section, undoably. Objects
    // without a depth keep their places.
    void presortForSectionLayerSide(bool side);
    void drawAllWithSection(QPainter &painter, QVSectionLayer *sectionLayer, const QRectF &rect);
    void drawAllWithSection(QPainter &painter, QVSectionLayer *sectionLayer, const QRectF &rect,
                            float lightness);
    virtual QVShape *objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view);
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate, QVSectionLayer *sectionLayer);
    // The objects drawAllInRect draws for the rect, in drawing order, whether or not the layer
    // is shown: those whose shouldDrawInRect answers true, found through the drawing index.
    QVShapeList objectsToDrawInRect(const QRectF &rect) const;
    // The drawing index: a grid of the objects' hit extents (which hold their drawing extents,
    // QVShape::drawExtent, and whatever a click can grab beyond them), made at the first draw and kept current by the object list's changes and by drawingAreaChanged,
    // which every object calls when where it draws may change.
    void drawingAreaChanged(const QVShape *object) const override;
    // Forward (smallest depth first) for a front section seen reversed or a side section not
    // reversed.
    static bool drawsSectionForward(const QVShapeSectionLayer &sectionLayer);

    // Maintenance (QVLayerMaintenance.cpp)
    void sendPositionsToBack();
    void autoArrange();
    void createCenterLine();
    void createZeroLine();
    void flipAll(bool flag);
    void connectDatabaseObjects();
    void reconnectPositions();
    void autonumberAll();
    void connectOwners();
    void updatedKeyEntry(QVKeyEntry *keyEntry);
    void updatePosition(QVShape *position);
    // Undoable, so that undoing a position's deletion hangs its lights again.
    void disconnectPosition(QVShape *position);
    void updateDevicesForLight(QVShape *light);
    void disconnectDevices(QVShape *light);
    void setDeviceValue(const QVariant &value, const QString &forKey, QVKeyEntry *keyEntry);
    void addPositionToUpdateList(QVShape *position);
    void updatePositions();
    // Queued positions, oldest first; none when nothing is queued.
    const std::optional<QVShapeList> &positionstoupdate() const { return _positionstoupdate; }
    void dimensionStyleChanged();
    void documentInfoChanged();
    void updateFocusInfoWith(const QVFocusInfo &focusInfo);
    QVShape *focusPointForUse(const QString &use) const;
    QVShapeList objectsWithoutBeams() const { return _objects; }
    // Channel levels go to the objects showing a channel's level (QVChannelLevelRole), members of
    // groups included; nothing is recorded for undo or saved.
    void setLevel(float level, const QString &forChannel);
    void setChannelLevelsFromDictionary(const QVariantMap &levels);
    // The beam operations a layer adds to QVBeamOperations; they change nothing either.
    void setBeams(const QVShapeList &) {}
    void addBeam(const QVShapeRef &) {}
    void insertBeam(const QVShapeRef &, qint64) {}
    void removeBeam(const QVShapeRef &) {}
    void drawBeamPrepInRect(QPainter &, const QRectF &) {}
    std::optional<QVShapeList> beams() const { return std::nullopt; }
    void copyBeamsToStringForPOV(const QVariant &) {}
    void updateCircuitTextFieldsWithItems(const QVariant &) {}

    // Field styles, images, transforms and channel locations (QVLayerFieldStyles.cpp): the first
    // answer in list order wins; groups pass label questions and transforms to their members.
    void addInfoFieldForKey(const QString &key, QVShapeList &toArray) const;
    // The label questions per key, and the object of the list that answers one first (a group
    // answers through its members), or none.
    enum class LabelQuestion { Font, StrokeColor, FieldStyle };
    static constexpr int LabelQuestionCount = 3;
    QVShapeRef objectAnsweringLabelQuestion(LabelQuestion question, const QString &key) const;
    static bool answersLabelQuestion(const QVShape &object, LabelQuestion question, const QString &key);
    static std::optional<Color> labelStrokeColorOf(const QVShape &object, const QString &key);
    std::optional<Color> strokeColorForKey(const QString &key) const;
    void changeStrokeColor(const std::optional<Color> &color, const QString &forKey);
    std::optional<QFont> fontForKey(const QString &key) const;
    void changeFont(const QFont &font, const QString &forKey);
    // NotFound when no object has a style for the key.
    qint64 fieldStyleForKey(const QString &key) const;
    void changeFieldStyle(qint64 style, const QString &forKey);
    void createPathsForFieldStyles();
    void recacheImages();
    void updateAltImages();
    // Each top-level picture takes the mode; only one whose mode changed drops its rendering.
    void setImagesCacheMode(int mode);
    void transformCoordinatesByScale(double scale, double deltaX, double deltaY);
    void translateAllFocusPointsByX(double dx, double dy);
    // True when the collector asks to stop.
    bool addToLocations(QVChannelLocationCollector &collector, const QString &forChannel, const QString &use,
                        const QVChannelLocationOptions &options) const;

    // The position name, light identifier, "hang" and position link indexes follow the object
    // list by themselves. Lights and positions call this when a "pname", "hang", identifier or
    // position link changes, and groups when their members change.
    void groupMembersChanged() const override { invalidateLookupIndex(); }
    void invalidateLookupIndex() const;
    // The lights' half alone, when a light alone joins or leaves the layer: the positions' half
    // stays.
    void invalidateLightIndex() const;
    // Lights call these when their "hang" or identifier, or only their position link, changes;
    // a light the index does not hold yet (one being read) drops nothing.
    void invalidateLightIndex(const QVShape *light) const;
    void invalidatePositionLinks(const QVShape *light) const;
    // Lights call this when their "num" changes: only the owner identifiers depend on it.
    void invalidateOwnerIDIndex() const;

    // The first child element of that name, or none.
    static ZQXMLObjectPtr firstChild(const ZQXMLObjectPtr &xml, const QString &ident);
    // The "pname" of a position, or null.
    static QString positionName(const QVShape &position);

protected:
    // Registers an undo step on this layer with the owner's undo manager, if any.
    void registerUndo(std::function<void(QVLayer &)> action);
    void postLayerChange() const;
    // Reads the <shape> children of the element into the layer, detaching each.
    void readShapesFromXMLObject(const ZQXMLObjectPtr &xml);
    // Appends the objects' elements, beams and objects without one left out.
    void addShapesToXMLObject(const ZQXMLObjectPtr &xml) const;
    // Reads and writes "obs", "name", "show", "dim" and "selectable".
    void encodeLayerKeys(KeyedArchiver &coder) const;
    bool decodeLayerKeys(KeyedUnarchiver &coder);

private:
    struct LookupIndex;
    struct LightIndex;
    const LookupIndex &lookupIndex() const;
    const LightIndex &lightIndex() const;
    // The halves of the index a change of the object in the object list drops; a light appended
    // at the end joins the lights' half instead.
    void invalidateIndexFor(const QVShape *object, bool appended = false) const;
    const QHash<QString, QVShape *> &ownerIDIndex() const;
    // Every change that drops part of the index may reorder the document's lights too.
    void lightOrderChanged() const;
    std::shared_ptr<QVShape> nextObjectInOtherLayer(qint64 offset);
    bool hasObjectsToStepTo() const;
    // The object's index, looked for first at the hint (where it was put).
    qint64 placeOfObject(const QVShape *object, qint64 hint) const;
    // removeObject of the member at that index.
    void removeObjectAt(qint64 index);
    // Runs a move the page asks of every object (a flip, a page-size change), a locked object's
    // lock lifted for it: in a new step through undoable lock steps, so that undo and redo
    // replay the move on the unlocked object and leave it locked.
    void moveLiftingLock(const QVShapeRef &object, const std::function<void()> &move);

    // Calls draw for each object drawAllInRect draws for the rect, in drawing order.
    void forEachObjectToDrawInRect(const QRectF &rect, const std::function<void(QVShape &)> &draw) const;
    struct DrawIndex;
    // Brought up to date for a draw; false when it cannot answer (an object listed twice).
    bool refreshDrawIndex() const;
    // The list places, in order, of the objects whose hit extent may meet the rect; false when
    // the index cannot answer and every object is to be asked.
    bool placesMeetingRect(const QRectF &rect, std::vector<qsizetype> &places) const;
    // The object list changed: the object joined, left or moved in it (none: many did).
    void drawIndexListChanged(const QVShape *object) const;

    QVShapeList _objects;
    // How often each object stands in _objects (once, unless a raw replacement repeated one), so
    // that "already here" costs no walk of the list: reading a plot asks it for every object.
    QHash<const QVShape *, qint32> _members;
    QVLayerManager *_owner = nullptr;
    QString _name;
    bool _show = true;
    bool _dim = false;
    bool _selectable = false;
    std::optional<QVShapeList> _positionstoupdate;
    // Shared so that the type may stay private to the queries.
    mutable std::shared_ptr<LookupIndex> _index;
    mutable std::shared_ptr<LightIndex> _lightIndex;
    mutable std::shared_ptr<DrawIndex> _drawIndex;
};
