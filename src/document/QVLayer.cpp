/*
 * Holds one layer of a plot: an ordered list of drawing objects plus its name and its show, dim
 * and selectable flags, read and written both as XML and as a keyed archive. The recorded edits
 * first register their opposite with the undo manager, which is reached through the owning layer
 * manager, so a layer without an owner records nothing. Changes to the list must keep three things
 * in step with it: the membership counts in _members, the lookup index and the draw index list.
 * After loading, the two-argument setOwner links the objects to the layer and tidies up content
 * from certain file versions. Stepping to the next object and the bounds calculations only read
 * the list.
 */
#include "document/QVLayer.h"

#include "document/QVDocumentInfo.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerDocument.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeReading.h"
#include "shapes/QVShapeRoles.h"

#include <algorithm>

namespace
{

// Both writers, XML and archive, leave these objects out of what they store. The class name is
// compared as a whole, so an object reporting another name is written even if it derives from this
// class.
bool isBeam(const QVShape &shape)
{
    return shape.className() == QLatin1String("QVBeam");
}

// A group whose members, at any depth, are all empty groups offers nothing to step to.
bool isEmptyGroup(const QVShape &shape)
{
    const auto *group = dynamic_cast<const QVGroupRole *>(&shape);
    if (!group)
        return false;
    const QVShapeList members = group->groupObjects();
    // all_of is true for an empty list, so a group with no members counts as empty. A null member
    // counts as content and makes its group non-empty.
    return std::all_of(members.begin(), members.end(),
                       [](const QVShapeRef &m) { return m && isEmptyGroup(*m); });
}

// New objects go into the current layer, so a plot never keeps a shown layer without a shown
// current one: a held layer that is shown while there is no current layer, or only a hidden one,
// becomes current. Answers the current index it replaced, or none when it changed nothing.
std::optional<qint64> becomeCurrentIfNone(QVLayer &layer)
{
    QVLayerManager *manager = layer.owner();
    const QVLayer *current = manager ? manager->currentLayer() : nullptr;
    if (!manager || (current && current->show()))
        return std::nullopt;
    const qint64 index = manager->indexOfLayer(&layer);
    // A layer can have an owner before the manager lists it, since reading sets the owner first
    // and the show flag afterwards. Such a layer has no index and cannot become current.
    if (index == NotFound)
        return std::nullopt;
    // Read before the next line overwrites it, because setShowWithObject needs the old index for
    // its undo step.
    const qint64 previous = manager->indexOfCurrentLayer();
    manager->setIndexOfCurrentLayer(index);
    return previous;
}

} // namespace

// Looks at direct children only and passes over attributes, even one with the same name. With
// duplicates the first wins, and none gives null. The element itself must not be null.
ZQXMLObjectPtr QVLayer::firstChild(const ZQXMLObjectPtr &xml, const QString &ident)
{
    for (const ZQXMLObjectPtr &child : xml->children())
        if (!child->isAttribute() && child->ident() == ident)
            return child;
    return nullptr;
}

QVLayer::QVLayer() : _name(QStringLiteral("untitled")) {}

QVLayer::~QVLayer()
{
    // An object that outlives its layer must not reach back into it.
    for (const QVShapeRef &object : _objects)
        if (object)
            object->containerFreed(this);
}

// Persistence

std::shared_ptr<QVLayer> QVLayer::layerWithXMLObject(const ZQXMLObjectPtr &xml, QVLayerManager *owner)
{
    auto layer = std::make_shared<QVLayer>();
    layer->initWithXMLObject(xml, owner);
    return layer;
}

// The owner is set first, so that the setters below already reach the undo manager and the
// document. A null element leaves a layer with its owner and its initial values, and a missing
// child element leaves that one value as it was.
void QVLayer::initWithXMLObject(const ZQXMLObjectPtr &xml, QVLayerManager *owner)
{
    setOwner(owner);
    if (!xml)
        return;
    // An element that is present but has no data gives an empty name, not the initial "untitled".
    if (ZQXMLObjectPtr child = firstChild(xml, NameKey))
        setName(child->data().value_or(QString()));
    if (ZQXMLObjectPtr child = firstChild(xml, ShowKey))
        setShow(child->boolData());
    if (ZQXMLObjectPtr child = firstChild(xml, DimKey))
        setDim(child->boolData());
    if (ZQXMLObjectPtr child = firstChild(xml, SelectableKey))
        setSelectable(child->boolData());
    readShapesFromXMLObject(xml);
}

void QVLayer::readShapesFromXMLObject(const ZQXMLObjectPtr &xml)
{
    // The <shape> elements read are detached from the tree, whether or not they made an object;
    // together at the end, since one at a time costs a pass over all the layer's elements each:
    // the element keeps its other children, in their order.
    ZQXMLObjectList kept;
    bool read = false;
    // The child count is an upper limit, as it includes attributes and elements that are not
    // shapes; it only spares the list and the counts from growing step by step.
    _objects.reserve(_objects.size() + qsizetype(xml->children().size()));
    _members.reserve(_objects.size() + qsizetype(xml->children().size()));
    for (const ZQXMLObjectPtr &child : xml->children()) {
        if (child->isAttribute() || child->ident() != QVShape::ShapeTag) {
            kept.push_back(child);
            continue;
        }
        if (std::shared_ptr<QVShape> shape = QVShape::shapeWithXMLObject(*child, this))
            addObject(shape);
        // Set even when no object came out of the element, so that an unreadable shape element is
        // detached as well.
        read = true;
    }
    // Without any shape element the tree is left untouched and need not be rebuilt.
    if (!read)
        return;
    xml->resetChildern();
    for (const ZQXMLObjectPtr &child : kept)
        xml->adoptChild(child);
}

ZQXMLObjectPtr QVLayer::xmlObject() const
{
    ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent(LayerTag);
    xml->addChildWithIdent(NameKey, _name);
    xml->addChildWithIdent(ShowKey, _show);
    // Written only when on. The reader leaves the flag alone when the element is absent.
    if (_dim)
        xml->addChildWithIdent(DimKey, true);
    xml->addChildWithIdent(SelectableKey, _selectable);
    addShapesToXMLObject(xml);
    return xml;
}

// Writes in list order, which reading restores because each object read is appended. Entries are
// dereferenced without a test, so the list must not hold null; an object that answers no element
// is passed over.
void QVLayer::addShapesToXMLObject(const ZQXMLObjectPtr &xml) const
{
    for (const QVShapeRef &object : _objects) {
        if (isBeam(*object))
            continue;
        if (ZQXMLObjectPtr element = object->xmlObject())
            xml->adoptChild(element);
    }
}

void QVLayer::encodeWithCoder(KeyedArchiver &coder) const
{
    encodeLayerKeys(coder);
}

// The stored list follows the order of the layer without its beams, so an object's place in the
// archive can be lower than its index here.
void QVLayer::encodeLayerKeys(KeyedArchiver &coder) const
{
    QVariantList obs;
    for (const QVShapeRef &object : _objects)
        if (!isBeam(*object))
            obs.append(archivableVariant(object));
    coder.encodeObject(QVariant(obs), ObjectsKey);
    coder.encodeObject(QVariant(_name), NameKey);
    coder.encodeBool(_show, ShowKey);
    coder.encodeBool(_dim, DimKey);
    coder.encodeBool(_selectable, SelectableKey);
}

bool QVLayer::initWithCoder(KeyedUnarchiver &coder)
{
    return decodeLayerKeys(coder);
}

// The objects are gathered in a local list and installed only when all of them passed. On a
// failure the object list therefore stays as it was, while the name and flags have already been
// replaced.
bool QVLayer::decodeLayerKeys(KeyedUnarchiver &coder)
{
    // Blank start: an archive supplies every value.
    _name = QString();
    _show = _dim = _selectable = false;
    setName(coder.decodeStringForKey(NameKey));
    // The flags are assigned directly, not through setShow, so decoding a shown layer does not
    // change which layer is current.
    _show = coder.decodeBoolForKey(ShowKey);
    _dim = coder.decodeBoolForKey(DimKey);
    _selectable = coder.decodeBoolForKey(SelectableKey);
    QVShapeList objects;
    QSet<const QVShape *> read;
    // A layer without "obs" reads as empty.
    const std::optional<QVariantList> obs = coder.decodeArrayForKey(ObjectsKey);
    for (const QVariant &value : obs.value_or(QVariantList())) {
        auto shape = archivableCast<QVShape>(value);
        if (!shape) {
            // Anything but a drawable object in the list is damage, not data to skip.
            coder.failWithError(
                QStringLiteral("A layer's object list holds something that is not a drawable object."));
            return false;
        }
        // One object in two places would have one container link for both.
        if (read.contains(shape.get())) {
            coder.failWithError(QStringLiteral("A layer lists one object twice."));
            return false;
        }
        read.insert(shape.get());
        objects.append(shape);
    }
    setObjects(objects);
    // The coder may have failed on something other than the checks above, so its own state decides
    // the answer.
    return !coder.failed();
}

// Called once the objects are loaded. Every object gets its container link; the repairs run only
// when the document's file version passes the 0.6 test. Without a document or its info the version
// counts as 0.
void QVLayer::setOwner(QVLayerManager *owner, QVLayerDocument *document)
{
    setOwner(owner);
    const double version = document && document->documentInfo() ? document->documentInfo()->fileVersion() : 0;
    const bool fillIn = QVDocumentInfo::isFileVersion(version, 0.6);
    // Works on a copy and collects what is to go in a second list, since removing entries from the
    // list being walked would upset the loop.
    QVShapeList kept = _objects;
    QVShapeList drop;
    for (const QVShapeRef &object : kept) {
        object->setContainer(this);
        if (!fillIn)
            continue;
        // The roles are tried in this order and only the first that fits is handled, so an object
        // that is both a light and a group is treated as a light.
        if (auto *light = dynamic_cast<QVLightRole *>(object.get())) {
            light->setInitialValuesForNew(false);
            light->adjustForFileVersion(version);
            if (QVLabelsRole *fields = light->fields()) {
                fields->createPathsForFieldStyles();
                fields->cullEmptyFields();
            }
        } else if (auto *position = dynamic_cast<QVPositionRole *>(object.get())) {
            position->setInitialValuesForNew(false);
            if (QVLabelsRole *fields = position->fields())
                fields->cullEmptyFields();
        } else if (auto *group = dynamic_cast<QVGroupRole *>(object.get())) {
            group->createPathsForFieldStyles();
            // A true answer means that the group itself has to go, not just some of its fields.
            if (group->cullEmptyFields()) {
                drop.append(object);
                ZQStatusReporter::reportStatus(QStringLiteral("removing empty group"));
            }
        } else if (dynamic_cast<QVInfoLabelRole *>(object.get())) {
            drop.append(object);
        } else if (auto *path = dynamic_cast<QVPathShapeRole *>(object.get())) {
            if (!path->testForValidCGFloatsInElements()) {
                drop.append(object);
                ZQStatusReporter::reportStatus(QStringLiteral("removed path with invalid element(s)"));
            }
        }
    }
    for (const QVShapeRef &object : drop)
        kept.removeOne(object);
    // Installed without an undo step and without resetting the selection: this is part of loading,
    // not an edit.
    set_objects(kept);
    // Device lights find their owner lights.
    connectOwners();
}

// Context

UndoManager *QVLayer::undoManager() const
{
    // None without an owner; registerUndo then records nothing and the change still takes place.
    return _owner ? _owner->undoManager() : nullptr;
}

QVLayerDocument *QVLayer::qvdocument() const
{
    return _owner ? _owner->owner() : nullptr;
}

QVShapeDocument *QVLayer::document() const
{
    return qvdocument();
}

QVDocumentWorldSpace *QVLayer::world() const
{
    return _owner ? _owner->world() : nullptr;
}

QVShapeView *QVLayer::view() const
{
    QVLayerDocument *doc = qvdocument();
    return doc ? doc->view() : nullptr;
}

QVViewSettingsModel *QVLayer::viewSettings() const
{
    QVLayerDocument *doc = qvdocument();
    return doc ? doc->qvviewSettings() : nullptr;
}

bool QVLayer::isFlipped() const
{
    QVDocumentWorldSpace *space = world();
    return space && space->flip();
}

qint64 QVLayer::indexInLayerManager() const
{
    return _owner ? _owner->indexOfLayer(this) : NotFound;
}

QVShapeLayer *QVLayer::layerWithTitle(const QString &title) const
{
    return _owner ? _owner->layerWithTitle(title) : nullptr;
}

// The action receives the layer as its argument instead of capturing it. Most actions call the
// same setter again, which registers the opposite step in turn, and that is what makes redo work.
void QVLayer::registerUndo(std::function<void(QVLayer &)> action)
{
    UndoManager *undo = undoManager();
    // Checked first: reading a plot changes every layer with registration off.
    if (undo && undo->isUndoRegistrationEnabled())
        undo->registerUndoWithObject(*this, std::move(action));
}

void QVLayer::postLayerChange() const
{
    NotificationCenter::defaultCenter().post(QVLayerManager::LayerChangeNotification, qvdocument());
}

// Flags

void QVLayer::setName(const QString &name)
{
    const QString old = _name;
    registerUndo([old](QVLayer &layer) { layer.setName(old); });
    _name = name;
    postLayerChange();
}

// 0 is hidden, 1 shown and 2 shown dimmed. Hidden comes first: a hidden layer answers 0 even if
// its dim flag is set.
qint64 QVLayer::showNumberValue() const
{
    if (!_show)
        return 0;
    return _dim ? 2 : 1;
}

// The plain setter: no undo step, no notification and the dim flag left alone. Only the change
// from hidden to shown can make the layer current, so the old flag is compared before it is
// overwritten.
void QVLayer::setShow(bool show)
{
    const bool shown = show && !_show;
    _show = show;
    lightOrderChanged();
    if (shown)
        becomeCurrentIfNone(*this);
}

void QVLayer::setShowWithObject(qint64 value)
{
    // One step however the undo manager groups: the show and the current layer it may bring.
    const UndoGroup group(undoManager());
    // Taken before any flag changes, as it is computed from both of them.
    const qint64 old = showNumberValue();
    registerUndo([old](QVLayer &layer) { layer.setShowWithObject(old); });
    const bool shown = value != 0 && !_show;
    _show = value != 0;
    lightOrderChanged();
    // Any value besides 0 and 1 means dimmed, so both the 2 of showNumberValue and the -1 of
    // showCheckBoxValue lead back to a dimmed layer.
    _dim = value != 0 && value != 1;
    // The undo of the show gives the plot back the current index it had, as long as this layer
    // is still the current one; the redo of the show makes the layer current again. The layer
    // manager checks after the whole step that a shown layer is current.
    if (const std::optional<qint64> previous = shown ? becomeCurrentIfNone(*this) : std::nullopt)
        registerUndo([previous = *previous](QVLayer &layer) {
            // Undo runs the later registration first: the old index is put back while this layer
            // is still shown, and only then is the show itself undone.
            QVLayerManager *manager = layer.owner();
            if (manager && manager->currentLayer() == &layer)
                manager->setIndexOfCurrentLayer(previous);
        });
    postLayerChange();
}

QString QVLayer::showStringValue() const
{
    // The order of the table must match the numbers of showNumberValue, which stays within 0 to 2.
    const QString *const texts[] = {&OffText, &OnText, &DimText};
    return Strings::localized(*texts[showNumberValue()]);
}

// Compares with the localized texts, the ones showStringValue gives out. Any text that matches
// neither "on" nor "dim" hides the layer.
void QVLayer::setShowStringValue(const QString &value)
{
    qint64 number = 0;
    if (value == Strings::localized(OnText))
        number = 1;
    else if (value == Strings::localized(DimText))
        number = 2;
    setShowWithObject(number);
}

// A check box has a third, mixed state with the value -1, which stands for dimmed here.
qint64 QVLayer::showCheckBoxValue() const
{
    const qint64 number = showNumberValue();
    return number == 2 ? -1 : number;
}

void QVLayer::setSelectableWithObject(bool value)
{
    const bool old = _selectable;
    registerUndo([old](QVLayer &layer) { layer.setSelectableWithObject(old); });
    _selectable = value;
}

// The object list

void QVLayer::set_objects(const QVShapeList &objects)
{
    // The fix-up after loading mostly installs the same objects again.
    const bool same = objects == _objects;
    _objects = objects;
    // With an unchanged list the membership counts and the draw index list still hold, so only the
    // lookup index is dropped.
    if (same) {
        invalidateLookupIndex();
        return;
    }
    drawIndexListChanged(nullptr);
    _members.clear();
    _members.reserve(_objects.size());
    // Counts occurrences instead of just noting presence, because this route does not reject an
    // object listed twice. A new key starts from 0.
    for (const QVShapeRef &object : _objects)
        ++_members[object.get()];
    invalidateLookupIndex();
}

void QVLayer::setObjects(const QVShapeList &objects)
{
    const QVShapeList old = _objects;
    registerUndo([old](QVLayer &layer) { layer.setObjects(old); });
    QVLayerDocument *doc = qvdocument();
    // The selection may refer to objects that are about to leave the list. A closing document is
    // spared the reset.
    if (doc && !doc->qvclosing())
        doc->resetSelection();
    set_objects(objects);
}

void QVLayer::setObjectsRepaint(const QVShapeList &objects)
{
    const QVShapeList old = _objects;
    // The undo step calls this method and not setObjects, so undo and redo repaint as well.
    registerUndo([old](QVLayer &layer) { layer.setObjectsRepaint(old); });
    if (QVLayerDocument *doc = qvdocument())
        doc->resetSelection();
    set_objects(objects);
    for (const QVShapeRef &object : _objects)
        object->repaintInAllViews();
}

// Accepts only a new order of the very objects held; otherwise it answers false and changes
// nothing. As membership stays the same, _members needs no update.
bool QVLayer::restackObjects(const QVShapeList &objects)
{
    if (objects.size() != _objects.size())
        return false;
    QHash<const QVShape *, qsizetype> count;
    count.reserve(objects.size());
    for (const QVShapeRef &object : objects)
        ++count[object.get()];
    // Equal sizes alone prove nothing. With A, B, C held, the list C, A, A also has three entries,
    // but A is counted twice against once in _members, so it is refused.
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (_members.value(it.key()) != it.value())
            return false;
    const QVShapeList old = _objects;
    registerUndo([old](QVLayer &layer) { layer.restackObjects(old); });
    _objects = objects;
    invalidateLookupIndex();
    drawIndexListChanged(nullptr);
    // Only places whose object changed are repainted: going from A, B, C to B, A, C repaints B and
    // A and leaves C alone.
    for (qsizetype i = 0; i < _objects.size(); ++i)
        if (_objects.at(i) != old.at(i))
            _objects.at(i)->repaintInAllViews();
    return true;
}

void QVLayer::addObject(const std::shared_ptr<QVShape> &object)
{
    insertObject(object, _objects.size());
}

// Null and objects already held are ignored without a message, so this route never puts an object
// in twice.
void QVLayer::insertObject(const std::shared_ptr<QVShape> &object, qint64 index)
{
    if (!object || containsObject(object.get()))
        return;
    // An undo after a change that was not recorded can ask for a place past the end.
    if (index < 0 || index > _objects.size()) {
        ZQStatusReporter::reportStatus(
            QStringLiteral("Layer \"%1\": insertion index %2 out of range 0-%3; placed at %4")
                .arg(_name)
                .arg(index)
                .arg(_objects.size())
                .arg(std::clamp<qint64>(index, 0, _objects.size())));
        // For example, index 7 in a layer of three objects becomes 3, the place after the last.
        index = std::clamp<qint64>(index, 0, _objects.size());
    }
    // The undo step only compares this address and does not keep the object alive. If the object
    // has left the layer by then, the step does nothing.
    QVShape *raw = object.get();
    // Undone steps come last first, so the object is still where it was put: looked for there
    // first, undoing n insertions costs n steps, not n * n / 2.
    registerUndo([raw, index](QVLayer &layer) {
        const qint64 at = layer.placeOfObject(raw, index);
        if (at != NotFound)
            layer.removeObjectAt(at);
    });
    _objects.insert(index, object);
    ++_members[raw];
    // The second argument tells whether the object went to the end. The list has already grown:
    // appending to three objects gives index 3 and size 4, so the comparison holds.
    invalidateIndexFor(raw, index == _objects.size() - 1);
    drawIndexListChanged(raw);
    // An instrument or position read for a document points here already and is connected once,
    // when the document adopts it: connecting it here as well cost every instrument its
    // dictionary again and every read instrument a search for its position.
    const bool connectedLater = object->container() == this && QVShapeReading::connectsOnAdoption() &&
                                (object->shouldAddPositionToList() || dynamic_cast<QVLightRole *>(raw));
    if (!connectedLater)
        object->setContainer(this);
    object->repaintInAllViews();
}

void QVLayer::removeObject(const std::shared_ptr<QVShape> &object)
{
    // A member's place is looked for; anything else costs no walk.
    const qint64 index = object && containsObject(object.get()) ? indexOfObject(object.get()) : NotFound;
    if (index != NotFound)
        removeObjectAt(index);
}

// The index must be valid, as it is not checked here; removeObject and the undo of an insertion
// look it up first.
void QVLayer::removeObjectAt(qint64 index)
{
    // This reference keeps the object alive once the list lets go of it, and the copy in the undo
    // step keeps it for a later reinsertion.
    const QVShapeRef keep = _objects.at(index);
    registerUndo([keep, index](QVLayer &layer) { layer.insertObject(keep, index); });
    // The document is told while the object is still in the list. During a group operation it is
    // not told object by object.
    if (!inGroupOperation())
        if (QVLayerDocument *doc = qvdocument())
            doc->removingObject(keep.get());
    _objects.removeAt(index);
    // The entry goes only when its count reaches zero, so containsObject stays true while another
    // occurrence is left.
    if (const auto member = _members.find(keep.get()); member != _members.end() && --member.value() <= 0)
        _members.erase(member);
    invalidateIndexFor(keep.get());
    drawIndexListChanged(keep.get());
    // Comes last, so that the object sees a layer that no longer holds it.
    keep->wasRemoved();
}

// A hash lookup that knows only the layer's own entries. For an object inside a group, use
// containsShape, which searches the groups at any depth.
bool QVLayer::containsObject(const QVShape *object) const
{
    return _members.contains(object);
}

QHash<const QVShape *, qint64> QVLayer::indexesOfObjects() const
{
    return indexesOfShapesIn(_objects);
}

// The hint is only a guess and may be out of range; a wrong one costs the full walk of
// indexOfObject.
qint64 QVLayer::placeOfObject(const QVShape *object, qint64 hint) const
{
    if (hint >= 0 && hint < _objects.size() && _objects.at(hint).get() == object)
        return hint;
    return indexOfObject(object);
}

qint64 QVLayer::indexOfObject(const QVShape *object) const
{
    for (qsizetype i = 0; i < _objects.size(); ++i)
        if (_objects.at(i).get() == object)
            return i;
    return NotFound;
}

namespace
{
bool groupContainsShape(const QVShape &candidate, const QVShape *object)
{
    if (&candidate == object)
        return true;
    const auto *group = dynamic_cast<const QVGroupRole *>(&candidate);
    if (!group)
        return false;
    for (const QVShapeRef &member : group->groupObjects())
        if (member && groupContainsShape(*member, object))
            return true;
    return false;
}
} // namespace

bool QVLayer::containsShape(const QVShape *object) const
{
    for (const QVShapeRef &member : _objects)
        if (groupContainsShape(*member, object))
            return true;
    return false;
}

bool QVLayer::containsSameGraphicAs(const QVShape &object) const
{
    for (const QVShapeRef &member : _objects)
        if (member->isSameGraphicAs(object))
            return true;
    return false;
}

// Next object

bool QVLayer::hasObjectsToStepTo() const
{
    return std::any_of(_objects.begin(), _objects.end(),
                       [](const QVShapeRef &o) { return !isEmptyGroup(*o); });
}

std::shared_ptr<QVShape> QVLayer::nextObjectInOtherLayer(qint64 offset)
{
    // With no other layer holding objects this comes back here and starts over.
    QVLayer *next = _owner ? _owner->nextLayerAfter(this, static_cast<qint32>(offset)) : this;
    // Passing no object makes the next layer begin at its own end: the first object going forward,
    // the last going backward.
    return next ? next->nextObjectAfter(nullptr, offset, false) : nullptr;
}

std::shared_ptr<QVShape> QVLayer::nextObjectAfter(const QVShape *object, qint64 offset, bool sameLayerOnly)
{
    if (!hasObjectsToStepTo()) {
        if (!_owner)
            return nullptr;
        QVLayer *next = this;
        // The walk is limited to the number of layers and stops on coming back here, so a plot
        // with nothing to step to answers none instead of going round forever.
        for (qsizetype steps = 0; steps < _owner->layers().size(); ++steps) {
            next = _owner->nextLayerAfter(next, static_cast<qint32>(offset));
            if (!next || next == this)
                return nullptr;
            if (next->hasObjectsToStepTo())
                return next->nextObjectAfter(nullptr, offset, false);
        }
        return nullptr;
    }
    const qint64 count = _objects.size();
    // The offset is applied once, and empty groups are then passed one place at a time. From index
    // 1 with offset 2 the search starts at 3; if an empty group is there, 4 is next.
    const qint64 step = offset < 0 ? -1 : 1;
    qint64 i = 0;
    if (!object) {
        i = offset >= 0 ? 0 : count - 1;
    } else if (const qint64 k = indexOfObject(object); k != NotFound) {
        i = k + offset;
    } else if (QVShapeContainer *holder = object->container(); holder && holder != this) {
        // The object belongs to another container, such as a group, which knows its place there
        // and takes over the stepping.
        return holder->nextObjectAfter(object, offset, sameLayerOnly);
    } else {
        // The object has no other container and is not in the list, so there is no place to count
        // from and stepping starts at the front.
        i = 0;
    }
    // Empty groups are passed over; the layer holds at least one object that is not one, so a
    // wrap within the layer ends.
    for (qint64 guard = 0; guard <= 2 * count; ++guard) {
        if (i >= count || i < 0) {
            if (!sameLayerOnly)
                return nextObjectInOtherLayer(offset);
            // The wrap goes to the opposite end and does not carry the excess over: with three
            // objects, index 4 becomes 0, not 1.
            i = i >= count ? 0 : count - 1;
        }
        const QVShapeRef &candidate = _objects.at(i);
        if (!isEmptyGroup(*candidate)) {
            // A group is entered and its inner object answered. If it offers none, the group
            // itself is the answer.
            if (auto *group = dynamic_cast<QVShapeContainer *>(candidate.get()))
                if (std::shared_ptr<QVShape> inner = group->nextObjectAfter(nullptr, offset, sameLayerOnly))
                    return inner;
            return candidate;
        }
        i += step;
    }
    return nullptr;
}

// Group operations

bool QVLayer::inGroupOperation() const
{
    // The state is kept by the manager, so all its layers share it. A layer without an owner is
    // never in a group operation.
    return _owner && _owner->inGroupOperation();
}

void QVLayer::beginGroupOperation()
{
    if (_owner)
        _owner->beginGroupOperation();
}

void QVLayer::endGroupOperation()
{
    if (_owner)
        _owner->endGroupOperation();
}

// Bounds

namespace
{
// Starts from the first object's rectangle, so the zero rectangle stands only for an empty list
// and is not merged into a real result. As rectOf is a plain function pointer, the lambdas passed
// in cannot capture anything.
QRectF unionOf(const QVShapeList &objects, QRectF (*rectOf)(const QVShape &))
{
    if (objects.isEmpty())
        return QRectF(0, 0, 0, 0);
    QRectF result = rectOf(*objects.first());
    for (qsizetype i = 1; i < objects.size(); ++i)
        result = unionRect(result, rectOf(*objects.at(i)));
    return result;
}
} // namespace

QRectF QVLayer::plainBoundsOfObjects(const QVShapeList &objects)
{
    return unionOf(objects, [](const QVShape &s) { return s.bounds(); });
}

QRectF QVLayer::allBoundsOfObjects(const QVShapeList &objects)
{
    return unionOf(objects, [](const QVShape &s) { return s.allBounds(); });
}

QRectF QVLayer::boundsOfObjects() const
{
    if (_objects.isEmpty())
        return QRectF(0, 0, 0, 0);
    QRectF result = _objects.first()->allBounds();
    for (qsizetype i = 1; i < _objects.size(); ++i)
        result = NSRectCombiningRects(result, _objects.at(i)->allBounds());
    return result;
}

QRectF QVLayer::boundsOfObjectsInSection(QVSectionLayer *sectionLayer) const
{
    QRectF result(0, 0, 0, 0);
    bool first = true;
    for (const QVShapeRef &object : _objects) {
        const QRectF rect = object->boundsInSectionLayer(sectionLayer);
        // Objects with no area in this section are left out, so they cannot stretch the result.
        if (isEmptyRect(rect))
            continue;
        // The first rectangle found replaces the zero start value instead of being combined with
        // it, which could draw the origin into the bounds. If none is found, the zero rectangle is
        // the answer.
        result = first ? rect : NSRectCombiningRects(result, rect);
        first = false;
    }
    return result;
}
