// Arranging, centre and zero lines, flipping, re-linking and the renumbering queue. Guards: the
// arrange commands are one undo step each; a deleted position's lights are unhung and hung again
// by the undo of the deletion; each queued position is renumbered once.

#include "DrawingFakes.h"

#include "shapes/QVLineShape.h"

#include <gtest/gtest.h>

namespace
{
// A light whose links the layer may change.
class LinkedLight : public FakeLight
{
public:
    // A plain pointer that does not keep the owner alive; it stays null until a layer sets the
    // link.
    QVShape *ownerLink = nullptr;
    int ownerConnects = 0;
    using FakeLight::FakeLight;
    // Writes the same field that lightOn fills, so unhanging and hanging again by the layer can be
    // read back through position().
    void setPosition(QVShape *position) override { hungOn = position; }
    void storeInfo(const QString &value, const QString &key) override { info.insert(key, value); }
    QString storedInfoForKey(const QString &key) const override { return info.value(key); }
    void setInfo(const QString &value, const QString &key) override { info.insert(key, value); }
    QVShape *owner() const override { return ownerLink; }
    void setOwner(QVShape *owner) override { ownerLink = owner; }
    // Only counts the request and makes no link, so the loading check at the end of the tests sees
    // how often each light was asked.
    void connectOwner() override { ++ownerConnects; }
};

// A position that counts its renumberings and unhangs its lights when removed.
class NumberedPosition : public FakePosition
{
public:
    int numbered = 0;
    using FakePosition::FakePosition;
    void autoNumber() override { ++numbered; }
    void wasRemoved() override
    {
        // The lights are unhung as part of the removal, before the base class handles it, so
        // undoing the deletion can bring both back. A position whose layer() is not a QVLayer, or
        // is null, skips this step.
        if (auto *own = dynamic_cast<QVLayer *>(layer()))
            own->disconnectPosition(this);
        QVShape::wasRemoved();
    }
};

// A null position makes a light that hangs nowhere, with an empty name. Otherwise the light keeps
// only a plain pointer, so the caller must hold the position.
std::shared_ptr<LinkedLight> lightOn(const std::shared_ptr<FakePosition> &position, const QString &num)
{
    auto light = std::make_shared<LinkedLight>(position ? position->pname : QString(""), num);
    light->hungOn = position.get();
    return light;
}

std::shared_ptr<NumberedPosition> position(const QString &name)
{
    return std::make_shared<NumberedPosition>(name, QRectF(0, 0, 100, 5));
}
} // namespace

TEST(QVLayerMaintenanceTest, AutoArrangePutsPositionsThenLightsInHangingOrder)
{
    LayerFixture f;
    QVLayer &layer = f.layer(0);
    auto r = plainShape();
    auto a = position("A"), b = position("B");
    auto l2 = lightOn(a, "1"), l1 = lightOn(b, "1");
    const QVShapeList before{r, l2, a, b, l1};
    layer.set_objects(before);
    layer.autoArrange();
    // Positions keep their own order, a before b, but the lights of the later position come first:
    // l1 on b, then l2 on a. Everything else follows at the end.
    EXPECT_EQ(layer.objects(), (QVShapeList{a, b, l1, l2, r}));
    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_EQ(layer.objects(), before);

    // Lights of one position by unit number, numbers before text; a light on no listed
    // position comes first.
    auto loose = lightOn(nullptr, "1");
    // Unit numbers compare by value: 9 comes before 10, though as text "10" would sort first. "x"
    // is no number and goes last.
    auto n10 = lightOn(a, "10"), n9 = lightOn(a, "9"), text = lightOn(a, "x");
    layer.set_objects({text, n10, a, n9, loose});
    layer.autoArrange();
    EXPECT_EQ(layer.objects(), (QVShapeList{a, loose, n9, n10, text}));
}

TEST(QVLayerMaintenanceTest, AutoArrangeMovesAGroupToItsFirstLight)
{
    LayerFixture f;
    QVLayer &layer = f.layer(0);
    auto a = position("A"), b = position("B");
    auto inG1 = lightOn(b, "1"), inG2 = lightOn(a, "1");
    auto g1 = std::make_shared<FakeGroupShape>(QVShapeList{inG1});
    auto g2 = std::make_shared<FakeGroupShape>(QVShapeList{inG2});
    // The layer lists only the groups, so each light needs its container link to lead back to the
    // group that has to move.
    inG1->setContainer(g1.get());
    inG2->setContainer(g2.get());
    auto r = plainShape();
    layer.set_objects({r, g2, a, g1, b});
    layer.autoArrange();
    // Groups sort as their lights would: g1 holds the light on b and so precedes g2, whose light
    // hangs on a.
    EXPECT_EQ(layer.objects(), (QVShapeList{a, b, g1, g2, r}));
}

TEST(QVLayerMaintenanceTest, SendPositionsToBack)
{
    LayerFixture f;
    QVLayer &layer = f.layer(0);
    auto r = plainShape(), s = plainShape();
    layer.set_objects({r, s});
    layer.sendPositionsToBack();
    // With no position in the layer nothing is recorded, so the user does not get an undo step
    // that changes nothing.
    EXPECT_FALSE(f.document.undo.canUndo());

    auto a = position("A"), b = position("B");
    layer.set_objects({r, a, s, b});
    layer.sendPositionsToBack();
    // Both halves keep their order: a and b go to the bottom as they stood, and r and s follow as
    // before.
    EXPECT_EQ(layer.objects(), (QVShapeList{a, b, r, s}));
    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_EQ(layer.objects(), (QVShapeList{r, a, s, b}));
}

TEST(QVLayerMaintenanceTest, CentreAndZeroLines)
{
    LayerFixture f;
    f.document.space->setOrigin(QPointF(300, 200));
    f.document.space->setDocumentSize(QSizeF(1000, 800));
    QVLayer &layer = f.layer(0);
    auto existing = plainShape();
    layer.addObject(existing);
    // Adding the object above can be undone too. Clearing the stack makes each later undo take
    // back just the line.
    f.document.undo.removeAllActions();

    struct Case {
        void (QVLayer::*make)();
        // Both lines stop 10 short of the document's edges. The centre line stands at the origin's
        // x, 300, and runs from 10 to 800 - 10 = 790; the zero line lies at its y, 200, and runs
        // from 10 to 990.
        QPointF start, end;
        qint64 style;
    } cases[] = {{&QVLayer::createCenterLine, {300, 10}, {300, 790}, 10},
                 {&QVLayer::createZeroLine, {10, 200}, {990, 200}, 1}};
    for (const Case &c : cases) {
        (layer.*c.make)();
        ASSERT_EQ(layer.objects().size(), 2);
        // The new line is expected first in the list, which puts it underneath the existing
        // object. The pointer is used only before the undo that takes the line out.
        auto *line = dynamic_cast<QVLineShape *>(layer.objects().first().get());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->start(), c.start);
        EXPECT_EQ(line->end(), c.end);
        EXPECT_EQ(line->lineStyle(), c.style);
        EXPECT_EQ(line->strokeWidth(), 1);
        ASSERT_TRUE(f.document.undo.undo());
        EXPECT_EQ(layer.objects(), QVShapeList{existing});
    }
}

TEST(QVLayerMaintenanceTest, FlipAllKeepsLocks)
{
    LayerFixture f;
    f.document.space->setDocumentSize(QSizeF(1000, 800));
    auto locked = plainShape(QRectF(0, 0, 10, 10));
    locked->setLocked(true);
    f.layer(0).addObject(locked);
    f.layer(0).flipAll(true);
    EXPECT_TRUE(locked->isLocked());
    // The square's centre starts at y = 5, and in a document 800 high it lands at 800 - 5 = 795.
    // The lock does not stop the flip and is still set afterwards.
    EXPECT_EQ(locked->centery(), 795);
}

TEST(QVLayerMaintenanceTest, RenumberQueueRunsEachPositionOnce)
{
    LayerFixture f;
    QVLayer &layer = f.layer(0);
    auto a = position("A"), b = position("B"), gone = position("C");
    layer.addObject(a);
    auto group = std::make_shared<FakeGroupShape>(QVShapeList{b});
    layer.addObject(group);
    // b lies inside a group and not directly in the layer, yet it must be renumbered like a.
    b->setContainer(group.get());
    layer.addObject(gone);
    for (QVShape *p : QList<QVShape *>{a.get(), b.get(), a.get(), gone.get(), nullptr})
        layer.addPositionToUpdateList(p);
    // Five requests leave three entries: the second a and the null pointer are not queued.
    EXPECT_EQ(layer.positionstoupdate()->size(), 3);
    // Removed while still queued, so this position must not be renumbered when the queue runs.
    layer.removeObject(gone);

    f.manager->updatePositions();
    // The second run finds nothing to do, which is why the counts stay at 1.
    f.manager->updatePositions();
    EXPECT_EQ(a->numbered, 1);
    EXPECT_EQ(b->numbered, 1);
    EXPECT_EQ(gone->numbered, 0);
    // A finished queue is absent, not an empty list, so test for a value before reading it.
    EXPECT_FALSE(layer.positionstoupdate().has_value());
}

TEST(QVLayerMaintenanceTest, DeletingAPositionUnhangsItsLightsUntilUndone)
{
    LayerFixture f;
    QVLayer &layer = f.layer(0);
    auto a = position("A"), b = position("B");
    auto onA = lightOn(a, "1"), onB = lightOn(b, "1");
    for (const QVShapeRef &object : QVShapeList{a, b, onA, onB})
        layer.addObject(object);
    f.document.undo.removeAllActions();

    // The group ties the removal and the unhanging it sets off into one step, so a single undo
    // restores both.
    f.document.undo.beginUndoGrouping();
    layer.removeObject(a);
    f.document.undo.endUndoGrouping();
    EXPECT_EQ(onA->position(), nullptr);
    EXPECT_EQ(onA->infoForKey(QStringLiteral("hang")), QString(""));
    // Only the lights of the deleted position change; the light on b keeps both its link and its
    // "hang" text.
    EXPECT_EQ(onB->position(), b.get());
    EXPECT_EQ(onB->infoForKey(QStringLiteral("hang")), QStringLiteral("B"));

    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_TRUE(layer.containsObject(a.get()));
    EXPECT_EQ(onA->position(), a.get());
    EXPECT_EQ(onA->infoForKey(QStringLiteral("hang")), QStringLiteral("A"));
    ASSERT_TRUE(f.document.undo.redo());
    EXPECT_FALSE(layer.containsObject(a.get()));
    // Redo must unhang the light again and not merely take the position out, or the light would
    // point at a position no longer in the layer.
    EXPECT_EQ(onA->position(), nullptr);
    EXPECT_EQ(onA->infoForKey(QStringLiteral("hang")), QString(""));
}

TEST(QVLayerMaintenanceTest, DeviceLightsFindAndLoseTheirOwner)
{
    LayerFixture f;
    QVLayer &layer = f.layer(0);
    auto owner = std::make_shared<LinkedLight>(QStringLiteral("FOH"), QStringLiteral("3"));
    auto device = std::make_shared<LinkedLight>(QStringLiteral("FOH"), QStringLiteral("4"));
    // The owner is first named by position and unit number: "FOH#3" is the light made above, while
    // "FOH#9" below names no light in the layer.
    device->info.insert(QStringLiteral("owner"), QStringLiteral("FOH#3"));
    auto stranger = std::make_shared<LinkedLight>(QStringLiteral("FOH"), QStringLiteral("5"));
    stranger->info.insert(QStringLiteral("owner"), QStringLiteral("FOH#9"));
    for (const QVShapeRef &object : QVShapeList{owner, device, stranger})
        layer.addObject(object);

    layer.updateDevicesForLight(owner.get());
    EXPECT_EQ(device->owner(), owner.get());
    // Once linked, the readable name is replaced by the owner's uuid, so the entry no longer
    // depends on the owner's position or number.
    EXPECT_EQ(device->infoForKey(QStringLiteral("owner")), owner->uuid);
    EXPECT_EQ(stranger->owner(), nullptr);

    layer.disconnectDevices(owner.get());
    EXPECT_EQ(device->infoForKey(QStringLiteral("owner")), QString(""));
    // Only entries that refer to the given owner are emptied; one naming another light stays as
    // written.
    EXPECT_EQ(stranger->infoForKey(QStringLiteral("owner")), QStringLiteral("FOH#9"));

    // Loading links owners: the fix-up asks every light.
    f.manager->setOwnerInLayers(&f.document);
    // Each light is asked exactly once, including this one, which has no owner entry of its own.
    EXPECT_EQ(owner->ownerConnects, 1);
    EXPECT_EQ(device->ownerConnects, 1);
}
