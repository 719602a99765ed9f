/*
 * Keeps a plot's ordered plan layers, the index of the current one and the two section layers, and
 * reads and writes them as XML or as a keyed archive. Insertions and removals register each other
 * as undo steps, so undo and redo run through the same code as the user's edits. After a change of
 * the list, the pointer-to-index map and the light order stamp must be renewed before the change
 * is announced. The owning document supplies the undo manager, world, selection and views; without
 * an owner, undo steps are dropped and views are left alone.
 */
#include "document/QVLayerManager.h"

#include "document/QVLayerDocument.h"
#include "document/QVSectionLayer.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "shapes/QVShapeFactory.h"

#include <algorithm>
#include <atomic>

namespace
{
// Shared by every manager, so that no two ever hold the same light order stamp.
std::atomic<quint64> lastLightOrderStamp{0};

// A stored current index outside the list means the top layer.
qint64 storedCurrentIndex(qint64 value, qsizetype count)
{
    // With 3 layers, a stored 7 or -1 becomes 2; with no layers the result is -1, which names no
    // layer.
    return value < 0 || value >= count ? count - 1 : value;
}
} // namespace

// Both section layers exist from the start because setOwner and the writers use them without a
// null test. The plan list is filled later, by init or initWithCoder.
QVLayerManager::QVLayerManager()
    : _sideSectionLayer(QVSectionLayer::sectionLayer(false)),
      _frontSectionLayer(QVSectionLayer::sectionLayer(true))
{
    lightOrderChanged();
    // The owner's undo manager is replaced after an exception, so the sender is checked, not
    // registered.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    for (const QString &name :
         {UndoManager::DidUndoChangeNotification, UndoManager::DidRedoChangeNotification})
        center.addObserver(this, name, nullptr, [this](const Notification &n) {
            // The observer hears every undo manager, those of other documents included. The null
            // test keeps a manager without an owner from matching a notification without a sender.
            if (n.object && n.object == undoManager())
                keepAShownCurrentLayer();
        });
}

QVLayerManager::~QVLayerManager()
{
    // The handlers hold a plain pointer to this manager, so they must go before it does.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void QVLayerManager::lightOrderChanged() const
{
    // The atomic increment returns the value this call produced, so two managers stamped at the
    // same moment still differ.
    _lightOrderStamp = ++lastLightOrderStamp;
}

std::shared_ptr<QVLayerManager> QVLayerManager::layerManager()
{
    auto manager = std::make_shared<QVLayerManager>();
    manager->init();
    return manager;
}

// Leaves one new layer as the current one, so a manager read from XML without any layers still has
// somewhere to put objects. The owner is not touched.
void QVLayerManager::init()
{
    _layers.clear();
    reindexLayers();
    addLayer(std::make_shared<QVLayer>());
    setIndexOfCurrentLayer(0, false);
    _inGroupOp = false;
    _currentSectionLayer = nullptr;
}

// Persistence

std::shared_ptr<QVLayerManager> QVLayerManager::layerManagerWithXMLRoot(const ZQXMLObjectPtr &xml,
                                                                        QVLayerDocument *owner)
{
    // Constructed first, read afterwards: setOwner hands the owner a shared pointer taken from
    // weak_from_this, which is empty while the constructor runs.
    auto manager = std::make_shared<QVLayerManager>();
    manager->initWithXMLObject(xml, owner);
    return manager;
}

void QVLayerManager::initWithXMLObject(const ZQXMLObjectPtr &xml, QVLayerDocument *owner)
{
    init();
    setOwner(owner);
    if (!xml)
        return;
    ZQXMLObjectList layerElements;
    for (const ZQXMLObjectPtr &child : xml->children())
        if (!child->isAttribute() && child->ident() == QVLayer::LayerTag)
            layerElements.push_back(child);
    // The layer made by init gives way only when the XML brings layers of its own.
    if (!layerElements.empty()) {
        _layers.clear();
        reindexLayers();
        for (const ZQXMLObjectPtr &element : layerElements)
            addLayer(QVLayer::layerWithXMLObject(element, this));
        // In one pass: removed one by one, a plot of many layers opened in quadratic time.
        xml->removeChildren(layerElements);
    }
    // Read after the layers, since the index is checked against their final count. Without this
    // element, the topmost shown layer stays current, as addLayer left it.
    if (ZQXMLObjectPtr currlay = QVLayer::firstChild(xml, CurrentLayerKey))
        setIndexOfCurrentLayer(storedCurrentIndex(currlay->intData(), _layers.size()), false);
    // If the element is missing, the section layer made by the constructor stays in place.
    if (ZQXMLObjectPtr side = QVLayer::firstChild(xml, SideSectionKey))
        if (ZQXMLObjectPtr element = QVLayer::firstChild(side, QVLayer::LayerTag))
            setSideSectionLayer(QVSectionLayer::layerWithXMLObject(element, this));
    if (ZQXMLObjectPtr front = QVLayer::firstChild(xml, FrontSectionKey))
        if (ZQXMLObjectPtr element = QVLayer::firstChild(front, QVLayer::LayerTag))
            setFrontSectionLayer(QVSectionLayer::layerWithXMLObject(element, this));
}

ZQXMLObjectPtr QVLayerManager::xmlObject() const
{
    ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent(LayersTag);
    // An index that names no layer is written as -1, which reading turns into the top layer.
    xml->addChildWithIdent(CurrentLayerKey, currentLayer() ? _current : qint64(-1));
    for (const QVLayerRef &layer : _layers)
        xml->adoptChild(layer->xmlObject());
    xml->addChildWithIdent(SideSectionKey)->adoptChild(_sideSectionLayer->xmlObject());
    xml->addChildWithIdent(FrontSectionKey)->adoptChild(_frontSectionLayer->xmlObject());
    return xml;
}

void QVLayerManager::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList lays;
    for (const QVLayerRef &layer : _layers)
        lays.append(archivableVariant(layer));
    coder.encodeObject(QVariant(lays), LayersKey);
    coder.encodeInt32(currentLayer() ? qint32(_current) : -1, CurrentLayerKey);
    coder.encodeObject(ArchivableRef(_sideSectionLayer), SideSectionKey);
    coder.encodeObject(ArchivableRef(_frontSectionLayer), FrontSectionKey);
}

bool QVLayerManager::initWithCoder(KeyedUnarchiver &coder)
{
    _layers.clear();
    reindexLayers();
    lightOrderChanged();
    _current = -1;
    // With no owner, the setLayers call below records no undo step. The layers learn their owner
    // later, through setOwnerInLayers.
    _owner = nullptr;
    _currentSectionLayer = nullptr;
    _inGroupOp = _stopSelectionChange = false;
    QVLayerList layers;
    // A layer listed twice keeps its first place; looked up in a set, not the list, so that a
    // plot of many layers opens in linear time.
    QSet<const QVLayer *> listed;
    // A missing array counts as an empty list, not as a failure.
    for (const QVariant &value : coder.decodeArrayForKey(LayersKey).value_or(QVariantList())) {
        auto layer = archivableCast<QVLayer>(value);
        // Section layers belong under their own keys, never in the plan's list.
        if (!layer || std::dynamic_pointer_cast<QVSectionLayer>(layer)) {
            // The load stops before setLayers, so the manager is left with an empty list and no
            // current layer.
            coder.failWithError(QStringLiteral("The layer list holds something that is not a layer."));
            return false;
        }
        if (!listed.contains(layer.get())) {
            listed.insert(layer.get());
            layers.append(layer);
        }
    }
    setLayers(layers);
    // The index is checked against the list without repeats: if 5 entries hold one layer twice, 4
    // remain, and a stored 4 becomes 3.
    setIndexOfCurrentLayer(storedCurrentIndex(coder.decodeInt32ForKey(CurrentLayerKey), _layers.size()),
                           false);
    auto side = coder.decodeObjectOfClass<QVSectionLayer>(SideSectionKey);
    if (side)
        side->convertPlanLayersForLayerManager(*this);
    // A section missing from the archive gets a new layer, so the pointer is never left null here.
    setSideSectionLayer(side ? side : QVSectionLayer::sectionLayer(false));
    auto front = coder.decodeObjectOfClass<QVSectionLayer>(FrontSectionKey);
    if (front)
        front->convertPlanLayersForLayerManager(*this);
    setFrontSectionLayer(front ? front : QVSectionLayer::sectionLayer(true));
    return !coder.failed();
}

QSet<QString> QVLayerManager::archiveAllowList()
{
    QSet<QString> allowed = QVShapeFactory::archiveAllowList();
    // These names must stay in step with registerArchiveClasses; the shape classes come from the
    // factory's list.
    allowed << ClassName << QVLayer::ClassName << QVSectionLayer::ClassName;
    return allowed;
}

void QVLayerManager::registerArchiveClasses()
{
    ArchiveRegistry::registerClass<QVLayerManager>(ClassName);
    ArchiveRegistry::registerClass<QVLayer>(QVLayer::ClassName);
    ArchiveRegistry::registerClass<QVSectionLayer>(QVSectionLayer::ClassName);
}

// Owner and links

void QVLayerManager::setOwner(QVLayerDocument *owner)
{
    _owner = owner;
    // A manager not held by a shared pointer cannot hand itself over, so the owner is then not
    // told about it.
    if (owner)
        if (std::shared_ptr<QVLayerManager> self = weak_from_this().lock())
            owner->setLayerManager(self);
    // Only the section layers are told here; setOwnerInLayers passes the owner on to the plan
    // layers as well.
    _sideSectionLayer->setOwner(this, owner);
    _frontSectionLayer->setOwner(this, owner);
}

void QVLayerManager::setOwnerInLayers(QVLayerDocument *owner)
{
    setOwner(owner);
    // Walks a copy, so the loop stays valid even if a layer's reaction alters the list.
    for (const QVLayerRef &layer : QVLayerList(_layers))
        layer->setOwner(this, owner);
}

QVDocumentWorldSpace *QVLayerManager::world() const
{
    return _owner ? _owner->world() : nullptr;
}

UndoManager *QVLayerManager::undoManager() const
{
    return _owner ? _owner->undoManager() : nullptr;
}

void QVLayerManager::registerUndo(std::function<void(QVLayerManager &)> action)
{
    // Without an owner the action is discarded, so changes made before setOwner leave nothing to
    // undo.
    if (UndoManager *undo = undoManager())
        undo->registerUndoWithObject(*this, std::move(action));
}

void QVLayerManager::postLayerChange() const
{
    NotificationCenter::defaultCenter().post(LayerChangeNotification, _owner);
}

void QVLayerManager::refreshAllViews() const
{
    if (_owner)
        _owner->refreshAllViews();
}

// The layer list

void QVLayerManager::setLayers(const QVLayerList &layers)
{
    const QVLayerList old = _layers;
    // The copied list keeps dropped layers alive for undo. Replaying it calls setLayers again,
    // which records the redo.
    registerUndo([old](QVLayerManager &manager) { manager.setLayers(old); });
    // The current index is left as it was, and the layers are not given an owner: both are up to
    // the caller.
    _layers = layers;
    reindexLayers();
    lightOrderChanged();
    refreshAllViews();
    postLayerChange();
}

void QVLayerManager::addLayer(const QVLayerRef &layer)
{
    placeLayer(layer, _layers.size());
}

void QVLayerManager::addNewLayer()
{
    addLayer(std::make_shared<QVLayer>());
}

void QVLayerManager::insertLayer(const QVLayerRef &layer, qint64 index)
{
    if (placeLayer(layer, index))
        postLayerChange();
}

bool QVLayerManager::placeLayer(const QVLayerRef &layer, qint64 index)
{
    // Refusing a layer already listed keeps each pointer at a single index.
    if (!layer || containsLayer(layer.get()))
        return false;
    // In a list of 3, an index of 9 becomes 3, the top, and -2 becomes 0, the bottom.
    index = std::clamp<qint64>(index, 0, _layers.size());
    // Held weakly, so that this undo step does not keep the layer alive by itself. The step in
    // removeLayer holds it strongly, since the list has let go of it by then.
    const std::weak_ptr<QVLayer> placed = layer;
    registerUndo([placed](QVLayerManager &manager) {
        if (const QVLayerRef alive = placed.lock())
            manager.removeLayer(alive);
    });
    _layers.insert(index, layer);
    reindexLayers(index);
    layer->setOwner(this);
    lightOrderChanged();
    // The placed layer becomes current; if it is hidden, a shown one is looked for beneath it
    // first.
    setIndexOfCurrentLayer(index, false);
    refreshAllViews();
    return true;
}

void QVLayerManager::removeLayer(const QVLayerRef &layer)
{
    // The last remaining layer cannot be removed.
    if (_layers.size() < 2 || !layer)
        return;
    const qint64 index = indexOfLayer(layer.get());
    if (index == NotFound)
        return;
    const qint64 current = _current;
    registerUndo([layer, index](QVLayerManager &manager) { manager.insertLayer(layer, index); });
    if (index == current) {
        if (_owner)
            _owner->resetSelection();
        // Removing the current top layer moves the role down beforehand. Lower in the list the
        // index stays: with 3 layers and layer 1 removed, index 1 then names the former layer 2.
        if (index == _layers.size() - 1)
            setIndexOfCurrentLayer(index - 1, false);
    } else {
        // A click selects on any layer that allows it, so another layer's objects may be
        // selected too.
        if (_owner)
            _owner->deselectObjectsInLayer(*layer);
        // The layers above shift down by one, so the index follows: with layer 3 current and layer
        // 1 removed, index 2 names the same layer afterwards.
        if (currentLayer() && index < current)
            setIndexOfCurrentLayer(current - 1);
    }
    // The layer may be given as the list's own element, gone once removed.
    const QVLayer *removed = layer.get();
    _layers.removeAt(index);
    // Taken out by hand, because reindexLayers empties the map only when it starts at 0.
    _layerIndexes.remove(removed);
    reindexLayers(index);
    lightOrderChanged();
    // New objects go into the current layer: never leave the plot without one.
    if (!currentLayer()) {
        setIndexOfCurrentLayer(_layers.size() - 1, false);
        // With every layer hidden, the call above ends at -1. This form does not ask for
        // visibility, so the top layer becomes current though hidden.
        if (!currentLayer())
            setIndexOfCurrentLayer(_layers.size() - 1);
    }
    // The index kept now names the layer above the removed one, which may be hidden: a shown
    // layer takes the role, as after an undo or redo.
    keepAShownCurrentLayer();
    refreshAllViews();
    postLayerChange();
}

void QVLayerManager::removeLayerAtIndex(qint64 index)
{
    // Checks the range first, as the list's at() requires a valid index.
    if (layerAtIndex(index))
        removeLayer(_layers.at(index));
}

void QVLayerManager::reindexLayers(qsizetype from)
{
    if (from == 0)
        _layerIndexes.clear();
    // From the top down, so that a layer listed twice keeps its first place; a place before
    // `from` did not move.
    for (qsizetype i = _layers.size() - 1; i >= from; --i) {
        const QVLayer *layer = _layers.at(i).get();
        if (const auto kept = _layerIndexes.constFind(layer);
            kept != _layerIndexes.constEnd() && *kept < from)
            continue;
        // For the list A, B, A from 0, A is stored as 2, B as 1, then A again as 0, its first
        // place.
        _layerIndexes.insert(layer, i);
    }
}

QVLayer *QVLayerManager::layerAtIndex(qint64 index) const
{
    return index >= 0 && index < _layers.size() ? _layers.at(index).get() : nullptr;
}

qint64 QVLayerManager::indexOfLayerWithTitle(const QString &title) const
{
    // Titles may repeat; the lowest layer with the title wins.
    for (qsizetype i = 0; i < _layers.size(); ++i)
        if (_layers.at(i)->name() == title)
            return i;
    return NotFound;
}

QVLayer *QVLayerManager::layerWithTitle(const QString &title) const
{
    return layerAtIndex(indexOfLayerWithTitle(title));
}

QVLayer *QVLayerManager::nextLayerAfter(const QVLayer *layer, qint32 offset) const
{
    const qint64 index = layer ? indexOfLayer(layer) : NotFound;
    if (index == NotFound)
        return bottomLayer();
    // Stepping past an end lands on the opposite end, whatever the overshoot: with 4 layers, index
    // 3 plus 3 gives 0, and index 1 minus 2 gives 3.
    qint64 next = index + offset;
    if (offset > 0 && next >= _layers.size())
        next = 0;
    else if (offset <= 0 && next < 0)
        next = _layers.size() - 1;
    return layerAtIndex(next);
}

// The current layer

void QVLayerManager::setIndexOfCurrentLayer(qint64 index)
{
    // Stores the index unchecked, -1 included, and posts the change even when the value is the
    // same.
    _current = index;
    postLayerChange();
}

void QVLayerManager::setIndexOfCurrentLayer(qint64 index, bool mustShow)
{
    QVLayer *layer = layerAtIndex(index);
    if (!layer) {
        setIndexOfCurrentLayer(-1);
        return;
    }
    if (!layer->show()) {
        if (!mustShow) {
            // A hidden layer is passed over in favour of a shown one; with none shown the result
            // is -1 and no layer is current.
            setIndexOfCurrentLayer(indexOfNextVisibleLayerStartingAt(index));
            return;
        }
        // Stored first, so that showing the layer does not make it current a second time.
        _current = index;
        layer->setShow(true);
    }
    setIndexOfCurrentLayer(index);
}

void QVLayerManager::keepAShownCurrentLayer()
{
    const QVLayer *current = currentLayer();
    // When nothing is shown, the current layer is kept; going on would end at -1.
    if ((current && current->show()) ||
        std::none_of(_layers.begin(), _layers.end(), [](const QVLayerRef &layer) { return layer->show(); }))
        return;
    setIndexOfCurrentLayer(current ? _current : _layers.size() - 1, false);
}

qint64 QVLayerManager::indexOfNextVisibleLayerStartingAt(qint64 start)
{
    // Searches downwards from just below start, then once more from the top. With 5 layers of
    // which only 3 and 4 are shown, start 2 tries 1 and 0, then finds 4. The layer found is also
    // made current, not just returned.
    for (qint64 i = std::min<qint64>(start, _layers.size()) - 1; i >= 0; --i)
        if (_layers.at(i)->show()) {
            setIndexOfCurrentLayer(i);
            return i;
        }
    // Ends the recursion: the second round starts at the list's size and has looked at every
    // layer.
    if (start >= _layers.size())
        return -1;
    return indexOfNextVisibleLayerStartingAt(_layers.size());
}

void QVLayerManager::switchToNextLayer()
{
    QVLayer *layer = currentLayer();
    // Stops at the top instead of wrapping round, so the last layer is not hidden without a
    // successor.
    if (!layer || _current >= _layers.size() - 1)
        return;
    layer->setShow(false);
    setIndexOfCurrentLayer(_current + 1, true);
}

void QVLayerManager::switchToPreviousLayer()
{
    QVLayer *layer = currentLayer();
    if (!layer || _current < 1)
        return;
    layer->setShow(false);
    setIndexOfCurrentLayer(_current - 1, true);
}

// The section layers

void QVLayerManager::setSideSectionLayer(const std::shared_ptr<QVSectionLayer> &layer)
{
    // The current section is a plain pointer, so it is cleared before the old layer is released.
    // The new layer must not be null, since setOwner and xmlObject use it directly.
    if (_currentSectionLayer == _sideSectionLayer.get())
        _currentSectionLayer = nullptr;
    _sideSectionLayer = layer;
}

void QVLayerManager::setFrontSectionLayer(const std::shared_ptr<QVSectionLayer> &layer)
{
    if (_currentSectionLayer == _frontSectionLayer.get())
        _currentSectionLayer = nullptr;
    _frontSectionLayer = layer;
}

bool QVLayerManager::currentSectionIsSide() const
{
    // False also when no section is current, so it does not by itself mean the front section.
    return _currentSectionLayer && _currentSectionLayer == _sideSectionLayer.get();
}

bool QVLayerManager::sectionLayerIsSide(const QVSectionLayer *layer) const
{
    return layer && layer == _sideSectionLayer.get();
}

bool QVLayerManager::currentSectionTornOff() const
{
    return _currentSectionLayer && _currentSectionLayer->tornOff();
}

// Group operations

void QVLayerManager::beginGroupOperation()
{
    // Begin and end record each other because undo runs backwards: it meets the end's step first,
    // which raises the flag for the steps between, and the begin's step lowers it again.
    registerUndo([](QVLayerManager &manager) { manager.endGroupOperation(); });
    _inGroupOp = true;
}

void QVLayerManager::endGroupOperation()
{
    registerUndo([](QVLayerManager &manager) { manager.beginGroupOperation(); });
    // The flag is not a counter, so the first end closes nested operations too.
    _inGroupOp = false;
}
