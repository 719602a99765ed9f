// QVLayer: one named sheet of the plot, owning an ordered list of drawable objects (index 0 is
// drawn first, the last one on top). The layer manager owns the layers and links them to their
// document.
#pragma once

#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"
#include "platform/Geometry.h"
#include "shapes/QVShapeLayer.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

class QVLayerDocument;
class QVLayerManager;
class QVSectionLayer;
class QVShape;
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

class QVLayer : public QVShapeLayer, public Archivable, public std::enable_shared_from_this<QVLayer>
{
public:
    // A new layer: no objects, named "untitled", shown, not dimmed, not selectable, no owner.
    QVLayer();
    ~QVLayer() override;
    QVLayer(const QVLayer &) = delete;
    QVLayer &operator=(const QVLayer &) = delete;

    // Persistence. Reading consumes the element's <shape> children.
    static std::shared_ptr<QVLayer> layerWithXMLObject(const ZQXMLObjectPtr &xml, QVLayerManager *owner);
    virtual void initWithXMLObject(const ZQXMLObjectPtr &xml, QVLayerManager *owner);
    virtual ZQXMLObjectPtr xmlObject() const;
    QString classForCoder() const override { return QStringLiteral("QVLayer"); }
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
    // The document's main view state; none without a document.
    QVViewSettingsModel *viewSettings() const;
    qint64 indexInLayerManager() const override;
    QVShapeLayer *layerWithTitle(const QString &title) const override;

    // Flags
    QString name() const override { return _name; }
    void setName(const QString &name);
    bool show() const { return _show; }
    void setShow(bool show) { _show = show; }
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
    void addObject(const std::shared_ptr<QVShape> &object) override;
    void insertObject(const std::shared_ptr<QVShape> &object, qint64 index) override;
    void removeObject(const std::shared_ptr<QVShape> &object) override;
    bool containsObject(const QVShape *object) const override;
    qint64 indexOfObject(const QVShape *object) const override;
    // Member, or inside a member group at any depth.
    bool containsShape(const QVShape *object) const;
    bool containsSameGraphicAs(const QVShape &object) const;
    std::shared_ptr<QVShape> nextObjectAfter(const QVShape *object, qint64 offset,
                                             bool sameLayerOnly) override;

    // The owner's group-operation bracket.
    bool inGroupOperation() const;
    void beginGroupOperation();
    void endGroupOperation();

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

    // The position name and light identifier indexes follow the object list by themselves.
    // Lights and positions call this when a "pname", "hang", "num" or identifier changes, and
    // groups when their members change.
    void invalidateLookupIndex() const;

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
    const LookupIndex &lookupIndex() const;
    std::shared_ptr<QVShape> nextObjectInOtherLayer(qint64 offset);
    bool hasObjectsToStepTo() const;

    QVShapeList _objects;
    QVLayerManager *_owner = nullptr;
    QString _name;
    bool _show = true;
    bool _dim = false;
    bool _selectable = false;
    // Shared so that the type may stay private to the queries.
    mutable std::shared_ptr<LookupIndex> _index;
};
