// The model side of QVGroup: members, container protocol, copying, ungrouping, persistence,
// geometry and the walks and edits the document and the inspector address to every object.
#include "shapes/QVGroup.h"
#include "platform/UndoGuards.h"

#include "foundation/ZQGraphicUtilities.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UndoManager.h"
#include "shapes/QVPathShape.h"
#include "shapes/QVShapeLayer.h"
#include "shapes/QVShapeReading.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeWorld.h"
#include "shapes/QVShapeZOrder.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_set>

namespace
{

// How many groups are being read inside one another.
thread_local int s_readDepth = 0;

// Counts one level of group reading for as long as it lives.
class ReadLevel
{
public:
    ReadLevel() { ++s_readDepth; }
    ~ReadLevel() { --s_readDepth; }
    ReadLevel(const ReadLevel &) = delete;
    ReadLevel &operator=(const ReadLevel &) = delete;
    static bool tooDeep()
    {
        if (s_readDepth < QVGroup::MaxReadDepth)
            return false;
        // A plot read whole refuses itself; a clipping on its own loses the members.
        QVShapeReading::refuse(QVShapeReading::nestedTooDeeplyReason());
        qWarning("group nested too deeply: its members were not read");
        return true;
    }
};

// How many groups are being archived inside one another: an archive the readers would refuse
// is not written.
thread_local int s_writeDepth = 0;

} // namespace

QVGroup::~QVGroup()
{
    // A member that outlives its group must not reach back into it.
    for (const auto &member : _objects)
        if (member)
            member->containerFreed(this);
}

std::shared_ptr<QVShape> QVGroup::newInstance() const
{
    return std::make_shared<QVGroup>();
}

// Construction

void QVGroup::init()
{
    QVShape::init();
    _objects.clear();
    _specialObject.reset();
    _isEditing = false;
    _hasDirectSelection = false;
    _lockedOnJoin.clear();
    _strokeWidth = 0;
}

void QVGroup::initForAlgorithm()
{
    QVShape::initForAlgorithm();
    // No members yet, so no stroke.
    _strokeWidth = 0;
}

void QVGroup::initWithArray(const ShapeList &shapes)
{
    init();
    ShapeList kept;
    for (const auto &shape : shapes) {
        if (!shape || shape.get() == this || !shape->isGroupable())
            continue;
        if (std::find(kept.begin(), kept.end(), shape) != kept.end())
            continue;
        // Members move with the group only when unlocked; the flag comes back on ungrouping.
        if (shape->isLocked())
            _lockedOnJoin.insert(shape.get());
        shape->setLocked(false);
        kept.push_back(shape);
    }
    setObjects(kept);
}

std::shared_ptr<QVGroup> QVGroup::groupWithArray(const ShapeList &shapes, QVShapeLayer *layer)
{
    auto group = std::make_shared<QVGroup>();
    group->initWithArray(shapes);
    group->sortObjectsByZOrder();
    group->setContainer(layer);
    // Undoing the grouping gives the members back their lock flags.
    if (UndoManager *undo = layer ? layer->undoManager() : nullptr) {
        for (const auto &member : group->_objects) {
            if (group->_lockedOnJoin.count(member.get()))
                undo->registerUndoWithObject(*member, [undo](QVShape &shape) {
                    setLockedUndoably(shape.shared_from_this(), true, undo);
                });
        }
    }
    return group;
}

void QVGroup::setWithShape(const QVShape &shape)
{
    const auto *source = dynamic_cast<const QVGroup *>(&shape);
    if (!source)
        return;
    ShapeList copies;
    copies.reserve(source->_objects.size());
    for (const auto &member : source->_objects) {
        copies.push_back(member->copy());
        if (source->_lockedOnJoin.count(member.get()))
            _lockedOnJoin.insert(copies.back().get());
    }
    setObjects(copies);
    setLocked(shape.isLocked());
    // The copied members are already turned; the angle is the reference for the next turn.
    assignRotation(source->rotation());
}

// Persistence

void QVGroup::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *newContainer)
{
    init();
    setContainer(newContainer);
    if (const ZQXMLObjectPtr rotate = xml.oneForQuery(QStringLiteral("<%1><%2>").arg(ShapeTag, RotateKey)))
        setRotation(rotate->floatData());
    readMembers(xml);
    const ZQXMLObjectPtr planLayerNode =
        xml.oneForQuery(QStringLiteral("<%1><%2>").arg(ShapeTag, PlanLayerKey));
    if (planLayerNode && planLayerNode->data() && !planLayerNode->data()->isEmpty()) {
        // Outside a document (a clipping being read) the name waits to be resolved.
        if (QVShapeLayer *own = layer())
            setPlanLayer(own->layerWithTitle(*planLayerNode->data()));
        else
            setPendingPlanLayerName(*planLayerNode->data());
    }
    if (const ZQXMLObjectPtr lock = xml.oneForQuery(QStringLiteral("<%1><%2>").arg(ShapeTag, LockKey)))
        setLocked(lock->boolData());
}

void QVGroup::readMembers(const ZQXMLObject &xml)
{
    if (ReadLevel::tooDeep())
        return;
    ReadLevel level;
    for (const ZQXMLObjectPtr &element :
         xml.allForQuery(QStringLiteral("<%1><%2><%1>").arg(ShapeTag, MembersTag))) {
        // Each element makes a new shape, so none can be in the list already.
        if (std::shared_ptr<QVShape> member = QVShape::shapeWithXMLObject(*element, this))
            _objects.push_back(std::move(member));
    }
}

ZQXMLObjectPtr QVGroup::xmlObject() const
{
    ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent(ShapeTag);
    xml->addChildWithIdent(ClassTag, className());
    ZQXMLObjectPtr shapes = xml->addChildWithIdent(MembersTag);
    for (const auto &member : _objects) {
        if (ZQXMLObjectPtr element = member->xmlObject())
            shapes->adoptChild(element);
    }
    xml->addChildWithIdent(RotateKey, double(rotation()));
    if (planLayer())
        xml->addChildWithIdent(PlanLayerKey, planLayer()->name());
    else if (hasPendingPlanLayer())
        xml->addChildWithIdent(PlanLayerKey, pendingPlanLayerName());
    xml->addChildWithIdent(LockKey, isLocked());
    return xml;
}

void QVGroup::encodeWithCoder(KeyedArchiver &coder) const
{
    if (s_writeDepth >= MaxReadDepth) {
        coder.failWithError(
            QStringLiteral("The plot cannot be saved: %1").arg(QVShapeReading::nestedTooDeeplyReason()));
        return;
    }
    coder.encodeRect(bounds(), BoundsKey);
    QVariantList members;
    for (const auto &member : _objects)
        members.append(archivableVariant(member));
    ++s_writeDepth;
    coder.encodeObject(QVariant(members), MembersKey);
    --s_writeDepth;
    // Kept so that a plot or a clipping does not lose the group's angle.
    coder.encodeFloat(float(rotation()), RotateKey);
    if (planLayer())
        coder.encodeObject(QVariant(planLayer()->name()), PlanLayerKey);
    else if (hasPendingPlanLayer())
        coder.encodeObject(QVariant(pendingPlanLayerName()), PlanLayerKey);
    coder.encodeBool(isLocked(), LockKey);
}

bool QVGroup::initWithCoder(KeyedUnarchiver &coder)
{
    init();
    ShapeList members;
    // Asked for every member: a walk of the list would make reading a big group quadratic.
    std::unordered_set<const QVShape *> listed;
    if (ReadLevel::tooDeep()) {
        coder.failWithError(
            QStringLiteral("The plot file is damaged: %1").arg(QVShapeReading::nestedTooDeeplyReason()));
        return false;
    }
    {
        ReadLevel level;
        if (const std::optional<QVariantList> list = coder.decodeArrayForKey(MembersKey)) {
            for (const QVariant &value : *list) {
                std::shared_ptr<QVShape> member = archivableCast<QVShape>(value);
                // Damage, not data to skip: a member that is no drawable object, or one listed
                // twice, which would have one container link for both places.
                if (!member || member.get() == this || !listed.insert(member.get()).second) {
                    coder.failWithError(
                        QStringLiteral("A group lists a member twice or one that is not a drawable object."));
                    return false;
                }
                members.push_back(std::move(member));
            }
        }
    }
    setObjects(members);
    if (coder.containsValueForKey(RotateKey)) {
        const float degrees = coder.decodeFloatForKey(RotateKey);
        if (std::isfinite(degrees))
            assignRotation(normalizeDegrees(degrees));
    }
    if (coder.containsValueForKey(PlanLayerKey)) {
        const QString name = coder.decodeStringForKey(PlanLayerKey);
        if (!name.isNull())
            setPendingPlanLayerName(name);
    }
    setLocked(coder.decodeBoolForKey(LockKey));
    return !coder.failed();
}

// Member list and container protocol

void QVGroup::setObjects(const ShapeList &objects)
{
    // A copy: the list may be edited in place after this, and undo must bring back this one.
    ShapeList old = _objects;
    registerUndo([old](QVShape &shape) { static_cast<QVGroup &>(shape).setObjects(old); });
    _objects = objects;
    membersChanged();
    setBoundsFromObjects();
    repaint();
}

void QVGroup::membersChanged() const
{
    if (const QVShapeLayer *own = layer())
        own->groupMembersChanged();
}

bool QVGroup::containsShape(const QVShape *shape) const
{
    for (const auto &member : _objects) {
        if (member.get() == shape)
            return true;
        if (auto *group = dynamic_cast<const QVGroup *>(member.get()); group && group->containsShape(shape))
            return true;
    }
    return false;
}

void QVGroup::sortObjectsByZOrder()
{
    QVShapeZOrder::sort(_objects);
    membersChanged();
}

void QVGroup::addObject(const std::shared_ptr<QVShape> &object)
{
    insertObject(object, static_cast<qint64>(_objects.size()));
}

void QVGroup::insertObject(const std::shared_ptr<QVShape> &object, qint64 index)
{
    if (!object || object.get() == this || containsObject(object.get()))
        return;
    placeObject(object, index);
}

void QVGroup::appendNewObject(const std::shared_ptr<QVShape> &object)
{
    // One in a container may be here already: that one is looked for.
    if (!object || object.get() == this)
        return;
    if (object->container())
        insertObject(object, static_cast<qint64>(_objects.size()));
    else
        placeObject(object, static_cast<qint64>(_objects.size()));
}

void QVGroup::placeObject(const std::shared_ptr<QVShape> &object, qint64 index)
{
    const std::weak_ptr<QVShape> added = object;
    registerUndo([added](QVShape &shape) {
        if (const std::shared_ptr<QVShape> alive = added.lock())
            static_cast<QVGroup &>(shape).removeObject(alive);
    });
    index = std::clamp<qint64>(index, 0, static_cast<qint64>(_objects.size()));
    _objects.insert(_objects.begin() + index, object);
    membersChanged();
    if (object->isLocked())
        _lockedOnJoin.insert(object.get());
    object->setLocked(false);
    object->setContainer(this);
    object->repaint();
}

void QVGroup::removeObject(const std::shared_ptr<QVShape> &object)
{
    const qint64 index = indexOfObject(object.get());
    if (index == NotFound)
        return;
    registerUndo(
        [object, index](QVShape &shape) { static_cast<QVGroup &>(shape).insertObject(object, index); });
    _objects.erase(_objects.begin() + index);
    membersChanged();
    object->repaint();
}

bool QVGroup::containsObject(const QVShape *object) const
{
    return indexOfObject(object) != NotFound;
}

QHash<const QVShape *, qint64> QVGroup::indexesOfObjects() const
{
    return indexesOfShapesIn(_objects);
}

qint64 QVGroup::indexOfObject(const QVShape *object) const
{
    for (size_t i = 0; i < _objects.size(); ++i) {
        if (_objects[i].get() == object)
            return static_cast<qint64>(i);
    }
    return NotFound;
}

std::shared_ptr<QVShape> QVGroup::nextObjectAfter(const QVShape *object, qint64 offset, bool sameLayerOnly)
{
    const qint64 count = static_cast<qint64>(_objects.size());
    QVShapeContainer *outer = container();
    auto leave = [&]() -> std::shared_ptr<QVShape> {
        return outer ? outer->nextObjectAfter(this, offset, sameLayerOnly) : nullptr;
    };
    qint64 i;
    if (object) {
        const qint64 index = indexOfObject(object);
        if (index == NotFound)
            return nullptr;
        i = index + offset;
    } else {
        i = offset >= 0 ? 0 : count - 1;
    }
    // Past either end, including an empty group being entered: on to the container.
    if (i < 0 || i >= count)
        return leave();
    const std::shared_ptr<QVShape> &member = _objects[static_cast<size_t>(i)];
    if (auto *nested = dynamic_cast<QVShapeContainer *>(member.get()))
        return nested->nextObjectAfter(nullptr, offset, sameLayerOnly);
    return member;
}

void QVGroup::setContainer(QVShapeContainer *newContainer)
{
    placeIn(newContainer, true);
}

void QVGroup::placeIn(QVShapeContainer *newContainer, bool outermost)
{
    QVShape::setContainer(newContainer);
    // Off any layer (a group being filled) a member already linked here has nothing new to
    // hear; on a layer every member hears where it now lies.
    const bool onLayer = layer() != nullptr;
    for (const auto &member : _objects) {
        if (!onLayer && member->container() == this)
            continue;
        if (auto *group = dynamic_cast<QVGroup *>(member.get()))
            group->placeIn(this, false);
        else
            member->setContainer(this);
    }
    // The outermost group refits for all, so that each outline is built once however deep the
    // groups nest. On a layer the members' outlines are built again for the page they now lie
    // on; off any layer the group fits its members as they stand.
    if (!outermost || !newContainer)
        return;
    registerUndo([](QVShape &shape) { static_cast<QVGroup &>(shape).setBoundsFromObjects(); });
    if (onLayer)
        rebuildOutlines();
    else
        fitToObjects(false);
}

void QVGroup::connectDatabaseObjects()
{
    for (const auto &member : _objects)
        member->connectDatabaseObjects();
}

// Special object and direct selection

void QVGroup::setDirectSelection(QVShape *member)
{
    _specialObject = member ? member->shared_from_this() : nullptr;
    _hasDirectSelection = member != nullptr;
}

void QVGroup::moveSpecialObjectToFront()
{
    const qint64 index = indexOfObject(_specialObject.get());
    if (!_specialObject || index == NotFound)
        return;
    _objects.erase(_objects.begin() + index);
    _objects.push_back(_specialObject);
    membersChanged();
    repaintInAllViews();
}

void QVGroup::moveSpecialObjectToBack()
{
    const qint64 index = indexOfObject(_specialObject.get());
    if (!_specialObject || index == NotFound)
        return;
    _objects.erase(_objects.begin() + index);
    _objects.insert(_objects.begin(), _specialObject);
    membersChanged();
    repaintInAllViews();
}

// Comparison and removal

bool QVGroup::isSameGraphicAs(const QVShape &other) const
{
    if (typeid(*this) != typeid(other))
        return false;
    const auto &group = static_cast<const QVGroup &>(other);
    return std::all_of(_objects.begin(), _objects.end(),
                       [&group](const auto &member) { return group.containsSameGraphicAs(*member); });
}

bool QVGroup::containsSameGraphicAs(const QVShape &other) const
{
    return std::any_of(_objects.begin(), _objects.end(),
                       [&other](const auto &member) { return member->isSameGraphicAs(other); });
}

void QVGroup::wasRemoved()
{
    for (const auto &member : _objects)
        member->wasRemoved();
}

void QVGroup::ungroupInView(QVShapeView *)
{
    QVShapeLayer *target = layer();
    // Only a group lying directly in a layer is dissolved.
    if (!target || container() != static_cast<QVShapeContainer *>(target))
        return;
    const std::shared_ptr<QVShape> self = shared_from_this();
    UndoManager *undo = target->undoManager();
    qint64 at = target->indexOfObject(this);
    if (at == NotFound)
        return;
    for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) {
        const std::shared_ptr<QVShape> &member = *it;
        if (member->className() == QLatin1String("QVBeam"))
            continue;
        target->insertObject(member, at);
        if (_lockedOnJoin.count(member.get()))
            setLockedUndoably(member, true, undo);
    }
    // The member list stays as it is, so that undo restores the group whole.
    const GroupOperation operation(target);
    target->removeObject(self);
    updateLights();
}

// Geometry

QRectF QVGroup::boundsFromObjects() const
{
    return ZQBoundsFromObjects(_objects);
}

double QVGroup::membersStrokeWidth() const
{
    double widest = 0;
    for (const auto &member : _objects) {
        const double width = member->strokeWidth();
        if (!std::isnan(width))
            widest = std::max(widest, width);
    }
    return widest;
}

void QVGroup::createPath()
{
    for (const auto &member : _objects)
        member->createPathForPage();
    createOwnPath();
}

void QVGroup::createOwnPath()
{
    _strokeWidth = membersStrokeWidth();
    _path = BezierPath::bezierPathWithRect(boundsFromObjects());
    drawingAreaChanged();
}

void QVGroup::rebuildOutlines()
{
    for (const auto &member : _objects) {
        if (auto *group = dynamic_cast<QVGroup *>(member.get()))
            group->rebuildOutlines();
        else
            member->createPathForPage();
    }
    fitToObjects(false);
}

void QVGroup::setBoundsFromObjects()
{
    registerUndo([](QVShape &shape) { static_cast<QVGroup &>(shape).setBoundsFromObjects(); });
    fitToObjects();
}

void QVGroup::setBoundsFromMembers()
{
    registerUndo([](QVShape &shape) { static_cast<QVGroup &>(shape).setBoundsFromObjects(); });
    fitToObjects(false);
}

void QVGroup::setBoundsFromObjectsForUndoAndRepaint()
{
    registerBoundsFirst();
    repaint();
    fitToObjects();
    repaint();
}

void QVGroup::setBoundsFromMovedObjects()
{
    registerBoundsFirst();
    repaint();
    fitToObjects(false);
    repaint();
}

void QVGroup::registerBoundsFirst()
{
    registerUndo(
        [](QVShape &shape) { static_cast<QVGroup &>(shape).setBoundsFromObjectsForUndoAndRepaint(); });
}

void QVGroup::fitToObjects(bool rebuildMembers)
{
    if (rebuildMembers)
        createPath();
    else
        createOwnPath();
    const QRectF b = bounds();
    assignSize(b.size());
    assignLocation(QPointF(minX(b), minY(b)));
}

void QVGroup::forEachMember(const std::function<void(QVShape &)> &action) const
{
    // A copy of the list: an action may make a member leave or join.
    const ShapeList members = _objects;
    for (const auto &member : members)
        action(*member);
}

bool QVGroup::addToPath(BezierPath &path) const
{
    bool added = false;
    for (const auto &member : _objects)
        added = member->addToPath(path) || added;
    return added;
}

void QVGroup::setSize(const QSizeF &size)
{
    if (_objects.empty() || _locked)
        return;
    const QRectF old = bounds();
    const QRectF resized(minX(old), minY(old), size.width(), size.height());
    registerBoundsFirst();
    forEachMember([&](QVShape &member) { member.scaleBoundsFromEnclosingRect(old, resized); });
    setBoundsFromObjects();
}

void QVGroup::setRotation(double degrees)
{
    if (_locked || !std::isfinite(degrees))
        return;
    registerBoundsFirst();
    const double turn = degrees - _rotation;
    _rotation = normalizeDegrees(degrees);
    const QPointF centre = centerOfRect(bounds());
    forEachMember([&](QVShape &member) { member.rotateAboutPoint(centre, turn); });
    setBoundsFromMovedObjects();
}

void QVGroup::offsetLocationByX(double dx, double dy)
{
    if (lockedAgainstMove())
        return;
    registerBoundsFirst();
    forEachMember([&](QVShape &member) { member.offsetLocationByX(dx, dy); });
    setBoundsFromMovedObjects();
}

void QVGroup::nudgeByX(double dx, double dy)
{
    if (_hasDirectSelection && _specialObject) {
        registerBoundsFirst();
        _specialObject->offsetLocationByX(dx, dy);
        setBoundsFromMovedObjects();
        return;
    }
    offsetLocationByX(dx, dy);
}

void QVGroup::flip(bool flag)
{
    registerBoundsFirst();
    forEachMember([&](QVShape &member) { member.flip(flag); });
    setBoundsFromObjectsForUndoAndRepaint();
}

void QVGroup::mirrorAboutX(double x)
{
    registerBoundsFirst();
    if (_specialObject)
        _specialObject->mirrorAboutX(x);
    else
        forEachMember([&](QVShape &member) { member.mirrorAboutX(x); });
    setBoundsFromObjects();
}

void QVGroup::mirrorAboutY(double y)
{
    registerBoundsFirst();
    if (_specialObject)
        _specialObject->mirrorAboutY(y);
    else
        forEachMember([&](QVShape &member) { member.mirrorAboutY(y); });
    setBoundsFromObjects();
}

void QVGroup::scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    if (_objects.empty())
        return;
    registerBoundsFirst();
    forEachMember([&](QVShape &member) { member.scaleBoundsFromEnclosingRect(oldRect, newRect); });
    setBoundsFromObjects();
}

void QVGroup::scaleObjectFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    if (_objects.empty())
        return;
    registerBoundsFirst();
    forEachMember([&](QVShape &member) { member.scaleObjectFromEnclosingRect(oldRect, newRect); });
    setBoundsFromObjects();
}

void QVGroup::transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option)
{
    const bool wasLocked = _locked;
    _locked = false;
    // Undone last, once the members are back: a refit before them would keep the moved bounds.
    registerBoundsFirst();
    forEachMember(
        [&](QVShape &member) { member.transformCoordinatesByScale(scale, deltaX, deltaY, option); });
    setBoundsFromObjects();
    _locked = wasLocked;
}

void QVGroup::offsetLocationByZ(double dz)
{
    forEachMember([&](QVShape &member) { member.offsetLocationByZ(dz); });
}

QRectF QVGroup::constrainRect(const QRectF &rect, bool constrain, int how) const
{
    if (!constrain)
        return rect;
    const QRectF b = bounds();
    const double aspect = b.width() / b.height();
    // A group of zero width or height has no aspect to keep.
    if (!std::isfinite(aspect) || aspect <= 0)
        return rect;
    QRectF result = rect;
    if (how == 0 || (how != 1 && rect.width() <= rect.height()))
        result.setHeight(rect.width() / aspect);
    else
        result.setWidth(rect.height() * aspect);
    return result;
}

// Collections

void QVGroup::addObjectsIfEqualsClass(const QString &name, QList<QVShape *> &list) const
{
    for (const auto &member : _objects) {
        if (member->className() == name)
            list.append(member.get());
        else if (auto *group = dynamic_cast<QVGroup *>(member.get()))
            group->addObjectsIfEqualsClass(name, list);
    }
}

void QVGroup::addLightsToList(QList<QVShape *> &list, const QString &ifKey, bool ifNotEmpty, int select) const
{
    if (select == 1) {
        if (_hasDirectSelection && _specialObject && _specialObject->shouldAddLightToList(ifKey, ifNotEmpty))
            list.append(_specialObject.get());
        return;
    }
    for (const auto &member : _objects) {
        if (member->shouldAddLightToList(ifKey, ifNotEmpty))
            list.append(member.get());
        else if (auto *group = dynamic_cast<QVGroup *>(member.get()))
            group->addLightsToList(list, ifKey, ifNotEmpty, 0);
    }
}

void QVGroup::addLightsToListIfInfo(QList<QVShape *> &list, const QString &value, const QString &key) const
{
    for (const auto &member : _objects) {
        if (auto *group = dynamic_cast<QVGroup *>(member.get())) {
            group->addLightsToListIfInfo(list, value, key);
            continue;
        }
        auto *light = dynamic_cast<QVLightRole *>(member.get());
        if (light && member->shouldAddLightToList(key, false) && light->infoForKey(key) == value)
            list.append(member.get());
    }
}

void QVGroup::addLightsToListByLocationForPosition(QList<QVShape *> &list, const QVShape &position) const
{
    for (const auto &member : _objects) {
        if (auto *group = dynamic_cast<QVGroup *>(member.get()))
            group->addLightsToListByLocationForPosition(list, position);
        else if (member->shouldAddLightToList(QVLightRole::HangKey, false) &&
                 position.intersectsRect(member->bounds()))
            list.append(member.get());
    }
}

void QVGroup::addLightsToListForPosition(QList<QVShape *> &list, const QVShape &position) const
{
    for (const auto &member : _objects) {
        if (auto *group = dynamic_cast<QVGroup *>(member.get()))
            group->addLightsToListForPosition(list, position);
        else if (auto *light = dynamic_cast<QVLightRole *>(member.get());
                 light && light->position() == &position)
            list.append(member.get());
    }
}

void QVGroup::addPositionsToList(QList<QVShape *> &list) const
{
    for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) {
        if ((*it)->shouldAddPositionToList())
            list.append(it->get());
        else if (auto *group = dynamic_cast<QVGroup *>(it->get()))
            group->addPositionsToList(list);
    }
}

void QVGroup::updateLights()
{
    forEachMember([](QVShape &member) {
        if (auto *position = dynamic_cast<QVPositionRole *>(&member))
            position->updateLightsByMatchingLocation();
    });
}

// Labels, fonts and field styles

std::optional<QFont> QVGroup::fontForKey(const QString &key) const
{
    for (const auto &member : _objects) {
        if (std::optional<QFont> font = member->fontForKey(key))
            return font;
    }
    return std::nullopt;
}

void QVGroup::changeFont(const QFont &font, const QString &key)
{
    registerBoundsFirst();
    forEachMember([&](QVShape &member) { member.changeFont(font, key); });
    setBoundsFromObjects();
}

void QVGroup::changeFont(const QFont &font)
{
    if (_objects.empty())
        return;
    registerBoundsFirst();
    if (_hasDirectSelection && _specialObject)
        _specialObject->changeFont(font);
    else
        forEachMember([&](QVShape &member) { member.changeFont(font); });
    setBoundsFromObjects();
}

qint64 QVGroup::fieldStyleForKey(const QString &key) const
{
    for (const auto &member : _objects) {
        const qint64 style = member->fieldStyleForKey(key);
        if (style != NotFound)
            return style;
    }
    return NotFound;
}

void QVGroup::changeFieldStyle(qint64 style, const QString &key)
{
    registerBoundsFirst();
    forEachMember([&](QVShape &member) {
        if (dynamic_cast<QVLightRole *>(&member) || dynamic_cast<QVGroup *>(&member))
            member.changeFieldStyle(style, key);
    });
    setBoundsFromObjects();
}

void QVGroup::createPathsForFieldStyles()
{
    forEachMember([](QVShape &member) {
        if (auto *light = dynamic_cast<QVLightRole *>(&member))
            light->createPathsForFieldStyles();
        else if (auto *group = dynamic_cast<QVGroup *>(&member))
            group->createPathsForFieldStyles();
    });
}

void QVGroup::rebuildLabelFrames()
{
    forEachMember([](QVShape &member) {
        if (auto *owner = dynamic_cast<QVInfoLabelsOwnerRole *>(&member))
            owner->rebuildLabelFrames();
    });
}

void QVGroup::checkFontAndFieldStyles()
{
    registerBoundsFirst();
    forEachMember([](QVShape &member) { member.checkFontAndFieldStyles(); });
    setBoundsFromObjects();
}

// Inspector edits

bool QVGroup::setObject(const QVariant &value, const QString &key)
{
    const bool isLockKey = key == LockedProperty;
    if (_hasDirectSelection && _specialObject && !isLockKey) {
        registerBoundsFirst();
        const bool done = _specialObject->setObject(value, key);
        setBoundsFromObjectsForUndoAndRepaint();
        return done;
    }
    if (_objects.empty())
        return false;
    const QVShapeWorld *space = world();
    const bool isLength =
        key == CenterXProperty || key == CenterYProperty || key == WidthProperty || key == HeightProperty;
    // A length the reader does not understand changes nothing.
    if (isLength && space && !QVShapeWorld::isReadableLength(value))
        return true;
    auto length = [&](bool isX) {
        if (!space)
            return value.toDouble();
        return isX ? space->xFromString(value) : space->yFromString(value);
    };
    if (key == CenterXProperty) {
        offsetLocationByX(length(true) - centerx(), 0);
    } else if (key == CenterYProperty) {
        offsetLocationByX(0, length(false) - centery());
    } else if (key == RotateKey) {
        const double degrees = value.toDouble();
        if (degrees != _rotation)
            setRotation(degrees);
    } else if (isLockKey) {
        setLocked(value.toBool());
    } else if (key == WidthProperty || key == HeightProperty) {
        const double extent = space ? space->floatWithUnitsObject(value) : value.toDouble();
        QSizeF resized = size();
        if (key == WidthProperty)
            resized.setWidth(extent);
        else
            resized.setHeight(extent);
        setSize(resized);
    } else {
        registerBoundsFirst();
        bool any = false;
        forEachMember([&](QVShape &member) { any = member.setObject(value, key) || any; });
        setBoundsFromObjectsForUndoAndRepaint();
        return any;
    }
    return true;
}

void QVGroup::addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple)
{
    if (QVShape *member = directSelection())
        member->addToInspectableProperties(properties, multiple);
    else
        QVShape::addToInspectableProperties(properties, multiple);
}

void QVGroup::getSelectionProperty(QVShapeSelectionProperty &property) const
{
    if (QVShape *member = directSelection()) {
        member->getSelectionProperty(property);
        return;
    }
    if (property.key() == RotateKey) {
        QVShape::getSelectionProperty(property);
        return;
    }
    for (const auto &member : _objects) {
        member->getSelectionProperty(property);
        if (property.hasMultipleValues())
            return;
    }
}

void QVGroup::getInfoProperty(QVShapeSelectionProperty &property) const
{
    if (QVShape *member = directSelection())
        member->getInfoProperty(property);
}

// Outside direct selection a group offers its members' fields as for a multiple selection.
void QVGroup::addToInfoProperties(QVShapeSelectionProperties &properties, bool multiple)
{
    if (QVShape *member = directSelection())
        member->addToInfoProperties(properties, multiple);
    else
        forEachMember([&](QVShape &member) { member.addToInfoProperties(properties, true); });
}

void QVGroup::addToInfoPropertiesForDevice(QVShapeSelectionProperties &properties, bool multiple)
{
    if (QVShape *member = directSelection())
        member->addToInfoPropertiesForDevice(properties, multiple);
    else
        forEachMember([&](QVShape &member) { member.addToInfoPropertiesForDevice(properties, true); });
}

void QVGroup::setWithInfoProperty(const QVShapeSelectionProperty &property)
{
    // A label's new text may change the members' outlines.
    registerBoundsFirst();
    if (QVShape *member = directSelection())
        member->setWithInfoProperty(property);
    else
        forEachMember([&](QVShape &member) { member.setWithInfoProperty(property); });
    setBoundsFromObjects();
}

void QVGroup::addInfoTextFieldForKey(const QString &key)
{
    registerBoundsFirst();
    if (QVShape *member = directSelection())
        member->addInfoTextFieldForKey(key);
    else
        forEachMember([&](QVShape &member) { member.addInfoTextFieldForKey(key); });
    setBoundsFromObjectsForUndoAndRepaint();
}

void QVGroup::removeInfoTextFieldForKey(const QString &key)
{
    registerBoundsFirst();
    if (QVShape *member = directSelection())
        member->removeInfoTextFieldForKey(key);
    else
        forEachMember([&](QVShape &member) { member.removeInfoTextFieldForKey(key); });
    setBoundsFromObjectsForUndoAndRepaint();
}

void QVGroup::copyInfoLocationsTo(QVariantMap &store) const
{
    if (QVShape *member = directSelection())
        member->copyInfoLocationsTo(store);
}

void QVGroup::pasteInfoLocationsFrom(const QVariantMap &store)
{
    changeInfoLocations(
        [&](QVShape &member, QVInfoLabelsOwnerRole &) { member.pasteInfoLocationsFrom(store); });
}

void QVGroup::resetDefaultInfoLocations()
{
    changeInfoLocations([](QVShape &, QVInfoLabelsOwnerRole &labels) { labels.resetDefaultInfoLocations(); });
}

void QVGroup::setDefaultInfoLocationForKey(const QString &key)
{
    changeInfoLocations(
        [&](QVShape &, QVInfoLabelsOwnerRole &labels) { labels.setDefaultInfoLocationForKey(key); });
}

void QVGroup::pasteInfoLocationForKey(const QString &key, const QVariantMap &store)
{
    changeInfoLocations(
        [&](QVShape &, QVInfoLabelsOwnerRole &labels) { labels.pasteInfoLocationForKey(key, store); });
}

void QVGroup::changeInfoLocations(const std::function<void(QVShape &, QVInfoLabelsOwnerRole &)> &change)
{
    bool any = false;
    auto apply = [&](QVShape &member) {
        auto *labels = dynamic_cast<QVInfoLabelsOwnerRole *>(&member);
        if (!labels)
            return;
        // One bracket for the whole change, opened before the first member moves a label.
        if (!any)
            registerBoundsFirst();
        any = true;
        change(member, *labels);
    };
    if (_hasDirectSelection) {
        if (_specialObject)
            apply(*_specialObject);
    } else {
        forEachMember(apply);
    }
    if (any)
        setBoundsFromObjectsForUndoAndRepaint();
}

// Label styles

void QVGroup::addInfoFieldForKey(const QString &key, QList<std::shared_ptr<QVShape>> &list)
{
    if (_specialObject) {
        if (auto *labels = dynamic_cast<QVInfoLabelsOwnerRole *>(_specialObject.get()))
            labels->addInfoFieldForKey(key, list);
        return;
    }
    forEachMember([&](QVShape &member) {
        if (auto *labels = dynamic_cast<QVInfoLabelsOwnerRole *>(&member))
            labels->addInfoFieldForKey(key, list);
    });
}

std::optional<Color> QVGroup::strokeColorForKey(const QString &key) const
{
    for (const auto &member : _objects) {
        if (auto *labels = dynamic_cast<const QVInfoLabelsOwnerRole *>(member.get())) {
            if (std::optional<Color> color = labels->strokeColorForKey(key))
                return color;
        }
    }
    return std::nullopt;
}

void QVGroup::changeStrokeColor(const std::optional<Color> &color, const QString &key)
{
    forEachMember([&](QVShape &member) {
        if (auto *labels = dynamic_cast<QVInfoLabelsOwnerRole *>(&member))
            labels->changeStrokeColor(color, key);
    });
}

// Focus

QVFocusRole *QVGroup::directlySelectedFocus() const
{
    return dynamic_cast<QVFocusRole *>(directSelection());
}

void QVGroup::copyFocusInfoTo(QVariantMap &focus) const
{
    if (QVFocusRole *member = directlySelectedFocus())
        member->copyFocusInfoTo(focus);
}

void QVGroup::setFocusInfoWith(const QVariantMap &focus)
{
    if (QVFocusRole *member = directlySelectedFocus())
        member->setFocusInfoWith(focus);
}

void QVGroup::setFocusDeltaWith(const QVariantMap &focus, int how)
{
    if (QVFocusRole *member = directlySelectedFocus())
        member->setFocusDeltaWith(focus, how);
}

// Culling

bool QVGroup::cullEmptyFields()
{
    std::unordered_set<const QVShape *> marked;
    for (const auto &member : _objects) {
        if (auto *light = dynamic_cast<QVLightRole *>(member.get()))
            light->cullEmptyLabels();
        else if (auto *position = dynamic_cast<QVPositionRole *>(member.get()))
            position->cullEmptyLabels();
        else if (auto *group = dynamic_cast<QVGroup *>(member.get()))
            group->cullEmptyFields();
        else if (dynamic_cast<QVLineRole *>(member.get()) && !member->isNotEmptyObject())
            marked.insert(member.get());
    }
    for (const auto &member : _objects) {
        if (!marked.count(member.get()) && member->path() &&
            !QVPathShape::testPathForValidCGFloatsInElements(*member->path())) {
            marked.insert(member.get());
            qWarning("removed object with invalid path element(s) from group");
        }
    }
    if (!marked.empty()) {
        std::erase_if(_objects, [&marked](const auto &member) { return marked.count(member.get()) > 0; });
        setBoundsFromObjects();
    }
    return _objects.empty() || (_objects.size() == 1 && !_objects.front()->isNotEmptyObject());
}
