// Searches over one layer and over all layers: which objects take part, in which order, and
// which answer wins. The name and identifier lookups are indexed; they must answer as the walk.

#include "LayerFakes.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace
{
// Spans x 50 to 60 and y 0 to 10. A covers y 0 to 5, B 2 to 7 and C 4 to 9, so all three overlap
// it, while D starts at y 500.
const QRectF kHit(50, 0, 10, 10);

struct Rig {
    std::shared_ptr<FakePosition> a, b, c, d;
};

// A, B, C (bottom to top) intersect kHit; D lies elsewhere.
Rig addPositions(QVLayer &layer)
{
    Rig rig{std::make_shared<FakePosition>(QStringLiteral("A"), QRectF(0, 0, 100, 5)),
            std::make_shared<FakePosition>(QStringLiteral("B"), QRectF(0, 2, 100, 5)),
            std::make_shared<FakePosition>(QStringLiteral("C"), QRectF(0, 4, 100, 5)),
            std::make_shared<FakePosition>(QStringLiteral("D"), QRectF(0, 500, 100, 5))};
    // D goes in first and so lies at the bottom. An answer of A as the lowest match therefore
    // shows that the rectangle was tested, not that the first object was taken.
    for (const auto &p : {rig.d, rig.a, rig.b, rig.c})
        layer.addObject(p);
    return rig;
}
} // namespace

TEST(QVLayerQueriesTest, PositionUnderARectangle)
{
    LayerFixture f;
    Rig rig = addPositions(f.layer(0));
    QVLayer &layer = f.layer(0);
    // Without a name the topmost intersecting position wins. With a name, a position so called
    // wins even if it lies elsewhere, as D does. If the name is unknown, empty or null, the answer
    // falls back to the lowest intersecting position, A, and not to C as in the call without a
    // name.
    EXPECT_EQ(layer.positionForRect(kHit), rig.c.get());
    struct Case {
        QString name;
        QVShape *expected;
    } cases[] = {{QStringLiteral("nobody"), rig.a.get()},
                 {QStringLiteral("B"), rig.b.get()},
                 {QStringLiteral("D"), rig.d.get()},
                 {QString(), rig.a.get()},
                 {QStringLiteral(""), rig.a.get()}};
    for (const Case &c : cases)
        EXPECT_EQ(layer.positionForRect(kHit, c.name), c.expected) << c.name.toStdString();
    // When neither the name nor the rectangle matches, there is no last resort and the result is
    // null.
    EXPECT_EQ(layer.positionForRect(QRectF(900, 900, 1, 1), QStringLiteral("nobody")), nullptr);

    // Renamed positions are found under their new name once the layer is told.
    rig.d->pname = QStringLiteral("E");
    layer.invalidateLookupIndex();
    EXPECT_EQ(layer.positionForRect(kHit, QStringLiteral("E")), rig.d.get());
    EXPECT_EQ(layer.positionForName(QStringLiteral("D")), nullptr);
    EXPECT_EQ(layer.numberOfPositionsWithName(QStringLiteral("E")), 1);
    EXPECT_EQ(layer.numberOfPositionsWithName(QString()), 0);
}

TEST(QVLayerQueriesTest, PositionsInsideGroupsAreListedInReverseMemberOrder)
{
    LayerFixture f;
    auto p1 = std::make_shared<FakePosition>(QStringLiteral("1"), QRectF(0, 0, 5, 5));
    auto p2 = std::make_shared<FakePosition>(QStringLiteral("2"), QRectF(0, 0, 5, 5));
    auto p3 = std::make_shared<FakePosition>(QStringLiteral("3"), QRectF(0, 0, 5, 5));
    f.layer(0).addObject(p1);
    f.layer(0).addObject(std::make_shared<FakeGroupShape>(QVShapeList{p2, p3}));
    QVShapeList list;
    f.layer(0).addPositionsToList(list, false);
    // The group is replaced by its members at its own place in the layer, so p1 stays first and
    // the members p2, p3 follow as p3, p2.
    EXPECT_EQ(list, (QVShapeList{p1, p3, p2}));
    EXPECT_EQ(f.layer(0).positionForName(QStringLiteral("3")), p3.get());
}

TEST(QVLayerQueriesTest, LightByIdentifier)
{
    // An identifier is either the position name and number joined by #, or the light's uuid. Two
    // lights answer to FOH#3; the one in the lower layer wins, even though it sits inside a group.
    LayerFixture f({"bottom", "top"});
    auto groupLight = std::make_shared<FakeLight>(QStringLiteral("FOH"), QStringLiteral("3"));
    auto other = std::make_shared<FakeLight>(QStringLiteral("FOH"), QStringLiteral("4"));
    auto upper = std::make_shared<FakeLight>(QStringLiteral("FOH"), QStringLiteral("3"));
    f.layer(0).addObject(std::make_shared<FakeGroupShape>(QVShapeList{groupLight}));
    f.layer(0).addObject(other);
    f.layer(1).addObject(upper);

    struct Case {
        QString id;
        QVShape *expected;
    } cases[] = {{QStringLiteral("FOH#3"), groupLight.get()},
                 {QStringLiteral("FOH#4"), other.get()},
                 {other->uuid, other.get()},
                 {other->uuid.toUpper(), other.get()},
                 {upper->uuid, upper.get()},
                 {QString(35, QLatin1Char('a')), nullptr},
                 {QString(36, QLatin1Char('z')), nullptr},
                 {QStringLiteral("FOH#9"), nullptr},
                 {QString(), nullptr}};
    for (const Case &c : cases)
        EXPECT_EQ(f.manager->lightForID(c.id), c.expected) << c.id.toStdString();

    // An identifier that changed behind the layer's back is still found.
    other->info[QStringLiteral("num")] = QStringLiteral("12");
    // Unlike a renamed position, a renumbered light needs no call to invalidateLookupIndex: the
    // lookup must not trust an index entry that no longer agrees with the light. The old
    // identifier has to stop matching too.
    EXPECT_EQ(f.manager->lightForID(QStringLiteral("FOH#12")), other.get());
    EXPECT_EQ(f.manager->lightForID(QStringLiteral("FOH#4")), nullptr);
}

TEST(QVLayerQueriesTest, ObjectsByClassAndSelectableObjects)
{
    LayerFixture f({"current", "shown", "selectable", "hidden"});
    QList<QVShapeRef> shapes;
    for (qsizetype i = 0; i < 4; ++i) {
        shapes.append(std::make_shared<FakeLight>(QStringLiteral("P"), QString::number(i)));
        f.layer(i).addObject(shapes.last());
    }
    f.layer(2).setSelectable(true);
    f.layer(3).setShow(false);
    f.layer(3).setSelectable(true);
    f.layer(0).setShow(false);
    f.manager->setIndexOfCurrentLayer(0);

    // Called on a hidden layer, the member function finds nothing; the static one is given a bare
    // list and knows nothing of visibility.
    EXPECT_FALSE(f.layer(3).objectsWithClass(QVShapeClass::of<FakeLight>()));
    EXPECT_EQ(QVLayer::objectsWithClass(QVShapeClass::of<FakeLight>(), f.layer(3).objects()).size(), 1);
    // Layer 0 takes part as the current layer and layer 2 because it is shown and selectable.
    // Layer 1 is shown but neither current nor selectable, and layer 3 is selectable but hidden,
    // so both are left out.
    EXPECT_EQ(f.manager->selectableObjects(), (QVShapeList{shapes[0], shapes[2]}));
    EXPECT_EQ(f.manager->numberOfLights(), 2);

    // A group that is itself of the class is not searched inside.
    auto inner = plainShape();
    auto group = std::make_shared<FakeGroupShape>(QVShapeList{inner});
    QVShapeList found;
    QVLayer::addObjectsWithClass(QVShapeClass::of<FakeGroupShape>(), {group, plainShape()}, found);
    EXPECT_EQ(found, QVShapeList{group});
    // These searches append to the list they are given, so it is emptied between them. The second
    // asks for the exact class: the group does not match QVShape itself, so its members are
    // searched and the inner shape is found.
    found.clear();
    QVLayer::addObjectsIfEqualsClass(QVShapeClass::of<QVShape>(), {group}, found);
    EXPECT_EQ(found, QVShapeList{inner});
}

TEST(QVLayerQueriesTest, ManagerPositionPrefersTheInstrumentsLayerUnlessNamesArePreserved)
{
    // The test changes a preference, so it works on a store in memory.
    UserDefaults::useInMemoryStoreForTesting();
    LayerFixture f({"own", "other"});
    // Being selectable makes the second layer eligible for the search although it is not the
    // current one.
    f.layer(1).setSelectable(true);
    auto own = std::make_shared<FakePosition>(QStringLiteral("Pipe 1"), QRectF(0, 0, 100, 5));
    auto named = std::make_shared<FakePosition>(QStringLiteral("Pipe 2"), QRectF(0, 300, 100, 5));
    f.layer(0).addObject(own);
    f.layer(1).addObject(named);
    QVLayer *layer = &f.layer(0);

    struct Case {
        bool preserve;
        QString name;
        QVShape *expected;
    } cases[] = {{false, QStringLiteral("Pipe 2"), own.get()},
                 {true, QStringLiteral("Pipe 2"), named.get()},
                 {true, QStringLiteral(""), own.get()},
                 {true, QStringLiteral("nobody"), own.get()}};
    for (const Case &c : cases) {
        UserDefaults::standard().setBool(c.preserve, QStringLiteral("preserve_position_link_by_name"));
        EXPECT_EQ(f.manager->positionForRect(kHit, c.name, layer), c.expected)
            << c.preserve << " " << c.name.toStdString();
    }
    // Another eligible layer's intersecting position replaces the fallback.
    auto under = std::make_shared<FakePosition>(QStringLiteral("Pipe 3"), QRectF(0, 0, 100, 5));
    f.layer(1).addObject(under);
    EXPECT_EQ(f.manager->positionForRect(kHit, QStringLiteral("nobody"), layer), under.get());
    // The store is shared and outlives this test, so the preference is switched off again.
    UserDefaults::standard().setBool(false, QStringLiteral("preserve_position_link_by_name"));
    EXPECT_EQ(f.layer(0).getPositionForRect(kHit), own.get());
}

TEST(QVLayerQueriesTest, LightsOfAPositionByLayerEligibility)
{
    LayerFixture f({"current", "hidden"});
    auto position = std::make_shared<FakePosition>(QStringLiteral("Pipe"), QRectF(0, 0, 100, 5));
    auto hung = std::make_shared<FakeLight>(QStringLiteral("Pipe"), QStringLiteral("1"));
    auto hiddenHung = std::make_shared<FakeLight>(QStringLiteral("Pipe"), QStringLiteral("2"));
    // Both lights hang on the same position and differ in their layer alone, so any difference
    // between the lists below comes from the layer.
    hung->hungOn = hiddenHung->hungOn = position.get();
    f.layer(0).addObject(position);
    f.layer(0).addObject(hung);
    f.layer(1).addObject(hiddenHung);
    f.layer(1).setShow(false);
    f.manager->setIndexOfCurrentLayer(0);

    QVShapeList all, eligible, byName, overlapping;
    // This search takes lights from every layer, hidden ones included. The three after it leave
    // out the hidden layer, whether they match by link, by name or by overlap.
    f.manager->addLightsToListForPosition(all, position.get());
    f.manager->addLightsToListByLocationForPosition(eligible, position.get());
    f.manager->addLightsToList(byName, QStringLiteral("Pipe"));
    f.manager->addLightsToListMatchingLocationForPosition(overlapping, *position);
    EXPECT_EQ(all, (QVShapeList{hung, hiddenHung}));
    EXPECT_EQ(eligible, QVShapeList{hung});
    EXPECT_EQ(byName, QVShapeList{hung});
    EXPECT_EQ(overlapping, QVShapeList{hung});
}

TEST(QVLayerQueriesTest, BoundsCombineNonEmptyLayers)
{
    LayerFixture f({"a", "b", "c"});
    EXPECT_EQ(f.manager->boundsOfObjects(), QRectF(0, 0, 0, 0));
    f.layer(0).addObject(plainShape({0.5, 0.5, 10, 10}));
    // With a single layer in play its bounds come back unrounded.
    EXPECT_EQ(f.manager->boundsOfObjects(), QRectF(0.5, 0.5, 10, 10));
    f.layer(2).addObject(plainShape({20, 20, 5.5, 5.5}));
    f.layer(2).setShow(false);
    EXPECT_EQ(f.manager->boundsOfObjectsInVisibleLayers(), QRectF(0.5, 0.5, 10, 10));
    // Joined, the shapes reach from 0.5 to 25.5 both ways, and the result is widened to whole
    // units, 0 to 26. The empty layer b must not count as a rectangle at the origin. The hidden
    // layer counts here, but not in the call above.
    EXPECT_EQ(f.manager->boundsOfObjects(), QRectF(0, 0, 26, 26));
    EXPECT_EQ(f.manager->layerContainingShape(f.layer(2).objects().first().get()), &f.layer(2));
}
