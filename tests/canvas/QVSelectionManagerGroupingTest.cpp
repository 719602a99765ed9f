// Guards grouping: only objects of the current view join, the group takes its lowest member's
// place, no member ends in two containers, undo gives the members back, and two selected
// instruments are connected as device and owner before they are grouped.
#include "ClipboardStandIns.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVSectionLayer.h"
#include "shapes/QVGroup.h"

namespace
{

class GroupingTest : public PasteFixture
{
protected:
    // Without a layer the shape goes into the current one. The callers step x by 20 for shapes 10
    // wide, so they do not overlap.
    std::shared_ptr<QVShape> rectangle(double x, QVLayer *into = nullptr)
    {
        auto shape = std::make_shared<QVShape>();
        shape->init();
        shape->setLocation(QPointF(x, 0));
        shape->setSize(QSizeF(10, 10));
        (into ? into : layer())->addObject(shape);
        return shape;
    }
    // Plain pointers are compared, so a copy with equal values would not pass for the original
    // object.
    QList<QVShape *> objects(QVLayer *in = nullptr) const
    {
        QList<QVShape *> list;
        for (const auto &object : (in ? in : layer())->objects())
            list << object.get();
        return list;
    }
};

} // namespace

TEST_F(GroupingTest, TheGroupTakesItsLowestMembersPlaceAndUndoGivesThemBack)
{
    auto a = rectangle(0), b = rectangle(20), c = rectangle(40), d = rectangle(60);
    settle();
    // The upper object is selected first on purpose. The members must still be stored as b, then
    // d, in their old stacking order.
    select({d, b});
    selection().group();
    ASSERT_EQ(layer()->objects().size(), 3u);
    auto *group = dynamic_cast<QVGroup *>(layer()->objects().at(1).get());
    ASSERT_TRUE(group);
    EXPECT_EQ(objects(), QList<QVShape *>({a.get(), group, c.get()}));
    ASSERT_EQ(group->objects().size(), 2u);
    EXPECT_EQ(group->objects().at(0), b);
    EXPECT_EQ(group->objects().at(1), d);
    EXPECT_EQ(b->container(), static_cast<QVShapeContainer *>(group));
    EXPECT_EQ(selection().lastSelectedObject().get(), group);
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(objects(), QList<QVShape *>({a.get(), b.get(), c.get(), d.get()}));
    // Being back in the layer's list is not enough: the member's own link to its container must
    // point to the layer again.
    EXPECT_EQ(b->container(), static_cast<QVShapeContainer *>(layer()));

    settle();
    select({a, c});
    selection().group();
    settle();
    selection().ungroup();
    // The group of a and c stood at index 0, below b and d. Ungrouping leaves both members there
    // together, so c does not go back between b and d.
    EXPECT_EQ(objects(), QList<QVShape *>({a.get(), c.get(), b.get(), d.get()}));
}

TEST_F(GroupingTest, OnlyObjectsOfThisViewJoinAndMembersLeaveTheirOwnContainers)
{
    QVSectionLayer *front = document->layerManager()->frontSectionLayer();
    ASSERT_TRUE(front);
    auto a = rectangle(0), b = rectangle(20);
    auto inSection = rectangle(40, front);
    // Only one of the two objects belongs to this view, and one object does not make a group, so
    // the layer stays as it was.
    selection().groupArray({a, inSection});
    EXPECT_EQ(objects(), QList<QVShape *>({a.get(), b.get()}));

    selection().groupArray({a, b, inSection});
    // Two objects remain after the section's own is left out, which is enough for a group. The
    // third keeps its place in the section layer.
    ASSERT_EQ(layer()->objects().size(), 1u);
    EXPECT_TRUE(front->containsObject(inSection.get()));

    // A marquee selects across layers: the member of the other layer leaves it for the group.
    auto upper = std::make_shared<QVLayer>();
    document->layerManager()->addLayer(upper);
    auto high = rectangle(60, upper.get());
    auto low = rectangle(80);
    selection().groupArray({high, low});
    EXPECT_TRUE(upper->objects().isEmpty());
    // Looking at the upper layer alone would miss a member held both by a layer and by the group,
    // so the check covers all layers.
    EXPECT_TRUE(document->layerManager()->holdsEachObjectOnce());
    EXPECT_EQ(high->container(), low->container());
}

TEST_F(GroupingTest, TwoSelectedInstrumentsAreConnectedAsDeviceAndOwner)
{
    auto instrument = newLight("S26");
    auto other = newLight("S26");
    auto device = newLight("MOVER");
    // An empty owner entry makes the mover the device that takes an owner. An instrument with no
    // entry at all can serve as that owner.
    device->storeInfo(QString(""), QVLightRole::OwnerKey);
    auto box = rectangle(300);
    const QString owner = QVLightRole::OwnerKey;
    // The types carry "owner"; an instrument takes the entry whenever it enters a container.
    const auto withoutOwnerEntry = [&owner](const std::shared_ptr<QVLight> &light) {
        QVariantMap info = light->info();
        // The key has to be absent and not just empty, because an empty entry would make this
        // instrument look like a device as well.
        info.remove(owner);
        light->setInfoDictionary(info);
    };
    withoutOwnerEntry(instrument);
    withoutOwnerEntry(other);
    settle();
    struct Case {
        const char *name;
        QList<std::shared_ptr<QVShape>> selected;
        // An empty text means that no connection is expected: either no device is selected, or
        // there are three objects instead of two.
        QString deviceOwner;
    } cases[] = {
        {"instrument, then device", {instrument, device}, instrument->uuidString()},
        {"device, then instrument", {device, instrument}, instrument->uuidString()},
        {"two instruments without owner entries", {instrument, other}, ""},
        {"three objects", {instrument, device, other}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected);
        selection().autoConnectDevice();
        // The selection order does not matter in the first two cases; the mover receives the
        // instrument's identifier either way.
        EXPECT_EQ(device->storedInfoForKey(owner), c.deviceOwner);
        EXPECT_FALSE(other->info().contains(owner));
        EXPECT_FALSE(instrument->info().contains(owner));
        settle();
        // The entry is emptied again so that the next case cannot pass on the owner stored by this
        // one.
        device->storeInfo(QString(""), owner);
    }
    select({instrument, device});
    selection().autoConnectDevice();
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(device->storedInfoForKey(owner), QString(""));

    // Grouping two connects first; grouping three does not.
    select({instrument, device, box});
    selection().group();
    EXPECT_EQ(device->storedInfoForKey(owner), QString(""));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    // Undoing the group has put the instrument back into the layer, where it takes an owner entry
    // again. It must lose it before it can act as the owner.
    withoutOwnerEntry(instrument);
    select({instrument, device});
    selection().group();
    EXPECT_EQ(device->storedInfoForKey(owner), instrument->uuidString());
    // The owner entry must survive the move into the group, so both the connection and the new
    // container are checked afterwards.
    EXPECT_TRUE(dynamic_cast<QVGroup *>(device->container()));
}
