// QVLayerManager: the layers of one plot (index 0 at the bottom), the current layer, the front
// and side section layers, and the questions that span all layers.
#pragma once

#include "document/QVLayer.h"
#include "document/QVUseChannelLocationProvider.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <array>
#include <memory>

class QPainter;
class QVFindContext;
class QVLayerDocument;
class QVSectionLayer;
class QVShapeView;
class QVDocumentWorldSpace;
class UndoManager;

using QVLayerRef = std::shared_ptr<QVLayer>;
using QVLayerList = QList<QVLayerRef>;

class QVLayerManager : public Archivable,
                       public QVBeamOperations,
                       public QVUseChannelLocationProvider,
                       public std::enable_shared_from_this<QVLayerManager>
{
public:
    // Posted at once with the document as object by the manager (current layer, layer list)
    // and by its layers (name, shown state).
    static inline const QString LayerChangeNotification = QStringLiteral("layerChange");

    // The <layers> element and the archive: the current layer and the section layers are one
    // word in both forms; the plan layers are <layer> children in XML and "lays" in the archive.
    static inline const QString LayersTag = QStringLiteral("layers");
    static inline const QString LayersKey = QStringLiteral("lays");
    static inline const QString CurrentLayerKey = QStringLiteral("currlay");
    static inline const QString SideSectionKey = QStringLiteral("sidesect");
    static inline const QString FrontSectionKey = QStringLiteral("frontsect");
    static inline const QString ClassName = QStringLiteral("QVLayerManager");

    // Blank: no layers, new section layers, no owner. Use layerManager() for a new plot.
    QVLayerManager();
    ~QVLayerManager() override;
    QVLayerManager(const QVLayerManager &) = delete;
    QVLayerManager &operator=(const QVLayerManager &) = delete;

    // A manager with one "untitled" current layer.
    static std::shared_ptr<QVLayerManager> layerManager();
    void init();

    // Persistence. The element is <layers> itself.
    static std::shared_ptr<QVLayerManager> layerManagerWithXMLRoot(const ZQXMLObjectPtr &xml,
                                                                   QVLayerDocument *owner);
    void initWithXMLObject(const ZQXMLObjectPtr &xml, QVLayerDocument *owner);
    ZQXMLObjectPtr xmlObject() const;
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // The classes an archive of a layer manager may name: its own, the layers' and the shapes'.
    static QSet<QString> archiveAllowList();
    // Registers the manager and layer classes for archives.
    static void registerArchiveClasses();

    // Owner and links
    QVLayerDocument *owner() const { return _owner; }
    // Also makes this the document's layer manager.
    void setOwner(QVLayerDocument *owner);
    // After a plot was read: links every layer to this manager and the document.
    void setOwnerInLayers(QVLayerDocument *owner);
    QVDocumentWorldSpace *world() const;
    UndoManager *undoManager() const;

    // The layer list
    const QVLayerList &layers() const { return _layers; }
    const QVLayerList &_layersList() const { return _layers; }
    void set_layers(const QVLayerList &layers)
    {
        _layers = layers;
        reindexLayers();
    }
    void setLayers(const QVLayerList &layers);
    void addLayer(const QVLayerRef &layer);
    void addNewLayer();
    void insertLayer(const QVLayerRef &layer, qint64 index);
    // Never the last layer. Removing the current one leaves a shown layer current when there is
    // one (keepAShownCurrentLayer): the layer now at its place, else the nearest shown one below
    // it, else the topmost shown one.
    void removeLayer(const QVLayerRef &layer);
    void removeLayerAtIndex(qint64 index);
    bool containsLayer(const QVLayer *layer) const { return _layerIndexes.contains(layer); }
    // NotFound when the layer is not held. Through an index kept with the list: a drawing of
    // hundreds of thousands of layers adds each one after asking whether it is held.
    qint64 indexOfLayer(const QVLayer *layer) const { return _layerIndexes.value(layer, NotFound); }
    // None for an index out of range.
    QVLayer *layerAtIndex(qint64 index) const;
    // NotFound when no layer has the name.
    qint64 indexOfLayerWithTitle(const QString &title) const;
    QVLayer *layerWithTitle(const QString &title) const;
    // Wraps to the bottom above the top and to the top below the bottom.
    QVLayer *nextLayerAfter(const QVLayer *layer, qint32 offset) const;
    QVLayer *bottomLayer() const { return layerAtIndex(0); }

    // The current layer
    qint64 indexOfCurrentLayer() const { return _current; }
    void setIndexOfCurrentLayer(qint64 index);
    QVLayer *currentLayer() const { return layerAtIndex(_current); }
    void setIndexOfCurrentLayer(qint64 index, bool mustShow);
    // New objects go into the current layer: a plot with a shown layer must have a shown current
    // one. Run after every undo and redo of the owner's undo manager, whose steps may hide the
    // current layer or take the role away; it hands the role on as hiding the current layer in
    // the layers table does, from the top layer when there is none, and registers nothing.
    void keepAShownCurrentLayer();
    qint64 indexOfNextVisibleLayerStartingAt(qint64 start);
    void switchToNextLayer();
    void switchToPreviousLayer();

    // The section layers
    QVSectionLayer *sideSectionLayer() const { return _sideSectionLayer.get(); }
    void setSideSectionLayer(const std::shared_ptr<QVSectionLayer> &layer);
    QVSectionLayer *frontSectionLayer() const { return _frontSectionLayer.get(); }
    void setFrontSectionLayer(const std::shared_ptr<QVSectionLayer> &layer);
    QVSectionLayer *currentSectionLayer() const { return _currentSectionLayer; }
    void setCurrentSectionLayer(QVSectionLayer *layer) { _currentSectionLayer = layer; }
    bool currentSectionIsSide() const;
    bool sectionLayerIsSide(const QVSectionLayer *layer) const;
    bool currentSectionTornOff() const;

    // Set while a layer's name is edited in the layers table.
    bool stopSelectionChange() const { return _stopSelectionChange; }
    void setStopSelectionChange(bool stop) { _stopSelectionChange = stop; }

    // Group operations: edits that take objects out and put them back.
    bool inGroupOperation() const { return _inGroupOp; }
    void beginGroupOperation();
    void endGroupOperation();

    // Queries over all layers (QVLayerManagerQueries.cpp)
    // Every layer and drawable object stands in exactly one place: a crafted file can list one
    // object in two layers, in a layer and a group, or in two groups, which would leave it with
    // a container link to only one of them.
    bool holdsEachObjectOnce() const;
    QRectF boundsOfObjects() const;
    QRectF boundsOfObjectsInVisibleLayers() const;
    QRectF boundsOfObjectsInSection(QVSectionLayer *sectionLayer) const;
    QVLayer *layerContainingShape(const QVShape *shape) const;
    QVShapeList selectableObjects() const;
    void addLightsToList(QVShapeList &list, const QString &forPositionNamed) const;
    void addLightsToListForPosition(QVShapeList &list, const QVShape *position) const;
    void addLightsToListByLocationForPosition(QVShapeList &list, const QVShape *position) const;
    void addLightsToListMatchingLocationForPosition(QVShapeList &list, const QVShape &position) const;
    QVShape *positionForRect(const QRectF &rect, QVLayer *layer) const;
    QVShape *positionForRect(const QRectF &rect, const QString &name, QVLayer *layer) const;
    QVShape *positionForName(const QString &name, const QVLayer *skipLayer) const;
    QVShapeList objectsWithClass(const QVShapeClass &shapeClass) const;
    qint64 numberOfLights() const;
    void addLightsToList(QVShapeList &list, bool evenIfLayerHidden, const QString &ifKey,
                         bool ifNotEmpty) const;
    void addPositionsToList(QVShapeList &list, bool evenIfLayerHidden) const;
    void addShapesToList(QVShapeList &list, const QVShapeClass &forClass, bool evenIfLayerHidden) const;
    QVShape *lightForID(const QString &identifier) const;
    QVShape *existingTitleKeyBlock(bool titleBlock) const;
    QVShape *focusPointForUse(const QString &use) const;
    // The labels of that key, top layer first, hidden layers included.
    void addTextFieldsToList(QVShapeList &list, const QString &forKey) const;

    // Drawing and hit testing (QVLayerManagerDrawing.cpp)
    // Bottom layer first; the grid just below the current layer's objects.
    void drawLayersInRect(QPainter &painter, const QRectF &rect);
    // Every shown layer bottom first, without the grid and with dimmed layers at full strength:
    // the whole plot as a file preview shows it.
    void drawLayersForPreviewInRect(QPainter &painter, const QRectF &rect);
    // Every layer faded by the lightness, no grid (behind a solo selection).
    void drawLayersInRect(QPainter &painter, const QRectF &rect, float lightness);
    // The section layer's own objects, then the objects of all shown layers by depth.
    void drawLayersForSection(QPainter &painter, QVSectionLayer *sectionLayer, const QRectF &rect);
    // The selection first, then the current layer and the shown, selectable ones from the top.
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view);
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate, QVSectionLayer *sectionLayer);

    // Document-wide updates, each sent to every layer bottom first (QVLayerManagerMaintenance.cpp)
    void reconnectPositions();
    void autonumberAll();
    void connectOwners();
    void flipAll(bool flag);
    void connectDatabaseObjects();
    void updatedKeyEntry(QVKeyEntry *keyEntry);
    void updatePositions();
    void dimensionStyleChanged();
    void documentInfoChanged();
    void setDeviceValue(const QVariant &value, const QString &forKey, QVKeyEntry *keyEntry);
    void updateFocusInfoWith(const QVFocusInfo &focusInfo);

    // Field styles, images, transforms, channel locations and find (QVLayerManagerFieldStyles.cpp)
    void addInfoFieldForKey(const QString &key, QVShapeList &toArray) const;
    // The label questions are answered from the object that answered them last for the key,
    // kept until the layers or their objects change or labelsChanged says labels did.
    std::optional<Color> strokeColorForKey(const QString &key) const;
    void changeStrokeColor(const std::optional<Color> &color, const QString &forKey);
    std::optional<QFont> fontForKey(const QString &key) const;
    void changeFont(const QFont &font, const QString &forKey);
    // 0 when no layer has a style for the key.
    qint64 fieldStyleForKey(const QString &key) const;
    void changeFieldStyle(qint64 style, const QString &forKey);
    void createPathsForFieldStyles();
    // A label was added, removed or given another key, or the labels of a key changed their look.
    void labelsChanged() const;
    void recacheImages();
    void updateAltImages();
    // The plan layers, then the side and the front section layer.
    void setImagesCacheMode(int mode);
    // The plan by (deltaX, deltaY); each section layer along its own axis.
    void transformCoordinatesByScale(double scale, double deltaX, double deltaY);
    void translateAllFocusPointsByX(double dx, double dy);
    void addToLocations(QVChannelLocationCollector &collector, const QString &forChannel, const QString &use,
                        const QVChannelLocationOptions &options) override;
    void doFindUsingContext(QVFindContext &context);

    // Channel levels, to every plan layer, shown or not.
    void setLevel(float level, const QString &forChannel);
    void setChannelLevelsFromDictionary(const QVariantMap &levels);
    // The beam operations the manager adds to QVBeamOperations; they change nothing either.
    QString beamsStringForPOV() const { return QString(); }
    void copyBeamsForPOV() {}
    void markAllUsedCircuitFields() {}
    using QVBeamOperations::writeToGLFaces;
    void writeToGLFaces(const QVariant &, const QVariant &, qint64) {}
    void writeBeamsToPOVIncludeFile(const QVariant &) {}

    // Tells every layer that lights or positions changed their names or identifiers.
    void invalidateLookupIndexes() const;
    // A stamp that changes whenever the order of the document's lights may have changed: a layer
    // added, removed, shown or hidden, an object joining, leaving or restacking a layer or a
    // group, a light's position link, "hang" or "num". Stamps are unique across managers, so a
    // list kept under one stamp is never taken for another manager's.
    quint64 lightOrderStamp() const { return _lightOrderStamp; }
    void lightOrderChanged() const;

private:
    void registerUndo(std::function<void(QVLayerManager &)> action);
    // The first object of the layers that answers the label question for the key, or none.
    QVShapeRef labelAnswerer(QVLayer::LabelQuestion question, const QString &key) const;
    // Inserts with undo and picks the current layer; false when the layer is held already.
    bool placeLayer(const QVLayerRef &layer, qint64 index);
    void postLayerChange() const;
    void refreshAllViews() const;
    // The current layer and every shown, selectable one.
    bool isEligible(qsizetype index) const;
    // Brings the index up to date for the places from `from` on, after the list changed there.
    void reindexLayers(qsizetype from = 0);

    QVLayerList _layers;
    // Each held layer's place in _layers (the first, should a list hold one twice).
    QHash<const QVLayer *, qint64> _layerIndexes;
    qint64 _current = -1;
    QVLayerDocument *_owner = nullptr;
    bool _stopSelectionChange = false;
    bool _inGroupOp = false;
    std::shared_ptr<QVSectionLayer> _sideSectionLayer;
    std::shared_ptr<QVSectionLayer> _frontSectionLayer;
    QVSectionLayer *_currentSectionLayer = nullptr;
    mutable quint64 _lightOrderStamp = 0;
    // Per question and key the object that answered, or none for no answer (labelAnswerer);
    // pasting labels asks these for every label, and a scan of the plot each time made a paste
    // quadratic.
    struct LabelAnswer {
        std::weak_ptr<QVShape> object;
        bool none = false;
    };
    mutable std::array<QHash<QString, LabelAnswer>, QVLayer::LabelQuestionCount> _labelAnswers;
    mutable quint64 _labelAnswersStamp = 0;
};
