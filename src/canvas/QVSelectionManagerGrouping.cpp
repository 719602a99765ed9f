// Grouping and ungrouping the objects of the current view, and connecting a device to its
// instrument before two objects are grouped.

#include "canvas/QVSelectionManager.h"

#include "canvas/QVSelectionViewHost.h"
#include "document/QVLayer.h"
#include "document/QVSectionLayer.h"
#include "instruments/QVLight.h"
#include "platform/UndoGuards.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeView.h"

#include <QHash>

namespace
{

// An object is shown in the view when it answers that view and, in the plan, lies in no
// section layer (section objects answer no view while no section window is open).
bool isShownIn(const QVShape &object, QVSelectionViewHost &view)
{
    if (object.view() != view.shapeView())
        return false;
    const bool inSection = dynamic_cast<QVSectionLayer *>(object.layer()) != nullptr;
    return inSection == view.isSectionView();
}

} // namespace

void QVSelectionManager::groupArray(const QList<std::shared_ptr<QVShape>> &objects)
{
    QVLayer *layer = _currentView ? _currentView->currentLayer() : nullptr;
    if (!layer)
        return;
    QVGroup::ShapeList members;
    for (const std::shared_ptr<QVShape> &object : objects)
        if (object && isShownIn(*object, *_currentView) && object->container())
            members.push_back(object);
    if (members.size() < 2)
        return;
    // Making the group makes it the members' container; where they lay comes first.
    QHash<const QVShape *, QVShapeContainer *> containers;
    for (const std::shared_ptr<QVShape> &member : members)
        containers.insert(member.get(), member->container());
    const std::shared_ptr<QVGroup> group = QVGroup::groupWithArray(members, layer);
    if (group->objects().empty())
        return;

    // The lowest member that lies in the current layer gives the place; members of other
    // layers or of groups leave their own containers, so nothing ends in two.
    qint64 index = NotFound;
    for (const std::shared_ptr<QVShape> &member : group->objects())
        if (containers.value(member.get()) == static_cast<QVShapeContainer *>(layer)) {
            index = layer->indexOfObject(member.get());
            break;
        }
    {
        const GroupOperation operation(layer);
        const QVGroup::ShapeList joined = group->objects();
        for (const std::shared_ptr<QVShape> &member : joined) {
            if (QVShapeContainer *container = containers.value(member.get()))
                container->removeObject(member);
            if (member->container() != static_cast<QVShapeContainer *>(group.get()))
                member->setContainer(group.get());
        }
    }
    const qint64 count = qint64(layer->objects().size());
    if (index == NotFound || index > count)
        index = count;
    group->setBoundsFromObjects();
    layer->insertObject(group, index);
    group->updateLights();
    // Numbering adds unit labels to the instruments: the outline takes them in.
    group->setBoundsFromMembers();
    selectObject(group);
    selectionChange();
}

void QVSelectionManager::ungroupArray(const QList<std::shared_ptr<QVShape>> &objects)
{
    QVShapeView *view = _currentView ? _currentView->shapeView() : nullptr;
    for (const std::shared_ptr<QVShape> &object : objects)
        if (object)
            object->ungroupInView(view);
}

void QVSelectionManager::group()
{
    if (selectionCount() == 2)
        autoConnectDevice();
    const QList<std::shared_ptr<QVShape>> objects = selection();
    deselectAllSendChange(true);
    groupArray(objects);
}

void QVSelectionManager::ungroup()
{
    const QList<std::shared_ptr<QVShape>> objects = selection();
    deselectAllSendChange(true);
    ungroupArray(objects);
}

void QVSelectionManager::autoConnectDevice()
{
    if (selectionCount() != 2)
        return;
    auto *first = dynamic_cast<QVLight *>(selection().at(0).get());
    auto *second = dynamic_cast<QVLight *>(selection().at(1).get());
    if (!first || !second)
        return;
    QVLight *device = nullptr, *instrument = nullptr;
    if (first->info().contains(QVLightRole::OwnerKey)) {
        device = first;
        instrument = second;
    } else if (second->info().contains(QVLightRole::OwnerKey)) {
        device = second;
        instrument = first;
    } else {
        return;
    }
    const QString uuid = instrument->uuidString();
    if (!uuid.isEmpty())
        device->setInfo(uuid, QVLightRole::OwnerKey);
}
