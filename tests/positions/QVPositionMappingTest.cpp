// Guards a position's place in 3-D: the hanging point unmapped, mapped along the drawn line and
// mapped by name; the mapping switches and "map_pts" (each one undo step with the mapped flag,
// one coalesced beam refresh); the section points and depth; section moves, flips, mirrors and
// transforms of the map points; snapping by the offset origin and spacing; and the offset text,
// also beside a position drawn near bearing 0.
#include "PositionFixture.h"

#include "document/QVDocumentViewSettingsManager.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shapes/QVSectionDepth.h"
#include "shapes/QVShapeSectionLayer.h"

#include <cmath>

namespace
{

class QVPositionMappingTest : public PositionFixture
{
protected:
    // Counts the beam refreshes of the document once the run loop is idle.
    int beamRefreshesWhenIdle()
    {
        int heard = 0;
        const ObserverToken token = NotificationCenter::defaultCenter().addObserverForName(
            QVLayerDocument::UpdateAllBeamsNotification, document->notificationObject(),
            [&heard](const Notification &) { ++heard; });
        RunLoop::runUntilIdle();
        NotificationCenter::defaultCenter().removeObserver(token);
        return heard;
    }

    static double number(const QVPosition &position, const QString &key)
    {
        return position.infoObjectForKey(key).toDouble();
    }
};

// A section that shows section points as they are.
class PlainSection : public QVShapeSectionLayer
{
public:
    PlainSection(bool front, bool reversed) : front(front), reversed(reversed) {}
    bool front, reversed;
    bool isFront() const override { return front; }
    bool isReversed() const override { return reversed; }
    QPointF convertPoint(const QPointF &point) const override { return point; }
};

void expectPoint(const QVPoint3d &actual, const QVPoint3d &expected, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3) << what;
    EXPECT_NEAR(actual.z(), expected.z(), 1e-3) << what;
}

// Bearings go through the stored degree factors, which move points by thousandths.
void expectPoint(const QPointF &actual, const QPointF &expected, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 0.01) << what;
}

} // namespace

TEST_F(QVPositionMappingTest, InstrumentsHangOnTheDrawnLineOrAlongTheMap)
{
    auto position = newPosition(QPointF(10, 10), QPointF(210, 10), QStringLiteral("Boom"));
    position->setInfoObject(144.0, QVPosition::HeightKey);
    expectPoint(position->mapPoint(QPointF(100, 50), false, QVPoint3d(0, 0, 6)), QVPoint3d(100, 50, 150),
                "unmapped");

    setMap(*position, QVPoint3d(0, 0, 300), QVPoint3d(0, 0, 100));
    expectPoint(position->mapPoint(QPointF(60, 10), false, QVPoint3d()), QVPoint3d(0, 0, 250), "along");
    // The straight distance from the start counts, off the line too.
    expectPoint(position->mapPoint(QPointF(10, 60), false, QVPoint3d(1, 2, 3)), QVPoint3d(1, 2, 253), "off");
    // By name: the offset from the drawn start, moved to the map start, at the trim height.
    expectPoint(position->mapPoint(QPointF(60, 30), true, QVPoint3d(0, 0, 6)), QVPoint3d(50, 20, 150),
                "by name");

    position->setEnd(position->start());
    expectPoint(position->mapPoint(QPointF(60, 10), false, QVPoint3d()), QVPoint3d(0, 0, 300), "length 0");
}

TEST_F(QVPositionMappingTest, MappingSwitchesAreOneUndoStepWithTheFlag)
{
    document->viewSettings()->setBeamPlane(0);
    auto position = newPosition(QPointF(0, 100), QPointF(240, 100), QStringLiteral("Boom"));
    settle();

    position->mapToVerticalAtPoint(QPointF(30, 40));
    EXPECT_TRUE(position->mapPoints());
    EXPECT_EQ(number(*position, QVPosition::MapStartZKey), 240);
    EXPECT_EQ(number(*position, QVPosition::MapEndZKey), 0);
    for (const QString &key : {QVPosition::MapStartXKey, QVPosition::MapEndXKey})
        EXPECT_EQ(number(*position, key), 30);
    for (const QString &key : {QVPosition::MapStartYKey, QVPosition::MapEndYKey})
        EXPECT_EQ(number(*position, key), 40);
    EXPECT_EQ(beamRefreshesWhenIdle(), 1);

    // Mapped, the foot stays at the mapped end height.
    position->setInfoObject(72.0, QVPosition::MapEndZKey);
    position->mapToVertical();
    EXPECT_EQ(number(*position, QVPosition::MapEndZKey), 72);
    EXPECT_EQ(number(*position, QVPosition::MapStartZKey), 312);
    settle();

    // Undo brings back the unmapped state and its empty values in one step.
    auto fresh = newPosition(QPointF(0, 200), QPointF(100, 200), QStringLiteral("Pipe"));
    settle();
    fresh->mapToAsDrawn();
    EXPECT_TRUE(fresh->mapPoints());
    EXPECT_EQ(number(*fresh, QVPosition::MapEndXKey), 100);
    EXPECT_EQ(number(*fresh, QVPosition::MapStartZKey), number(*fresh, QVPosition::HeightKey));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_FALSE(fresh->mapPoints());
    EXPECT_EQ(fresh->infoObjectForKey(QVPosition::MapEndXKey), QVariant(QStringLiteral("")));
    EXPECT_FALSE(undo()->canUndo());

    // A map key the dictionary lacks stays unset.
    QVariantMap info = *fresh->info();
    info.remove(QVPosition::MapEndZKey);
    fresh->setInfoDictionary(info);
    fresh->mapToVerticalAtPoint(QPointF(0, 0));
    EXPECT_FALSE(fresh->info()->contains(QVPosition::MapEndZKey));
    EXPECT_EQ(number(*fresh, QVPosition::MapStartZKey), 100);
}

TEST_F(QVPositionMappingTest, TheMappingPropertyKeepsTheValuesWhileOff)
{
    auto position = newPosition(QPointF(0, 100), QPointF(240, 100), QStringLiteral("Pipe"));
    EXPECT_EQ(position->getObjectForKey(QVPosition::MapPointsProperty), QVariant(false));
    EXPECT_TRUE(position->setObject(true, QVPosition::MapPointsProperty));
    EXPECT_TRUE(position->mapPoints());
    EXPECT_EQ(number(*position, QVPosition::MapEndXKey), 240);
    position->setInfoObject(500.0, QVPosition::MapEndXKey);
    EXPECT_TRUE(position->setObject(false, QVPosition::MapPointsProperty));
    EXPECT_EQ(position->infoForKey(QVPosition::MapEndXKey), QStringLiteral(""));
    EXPECT_TRUE(position->setObject(true, QVPosition::MapPointsProperty));
    EXPECT_EQ(number(*position, QVPosition::MapEndXKey), 500);
    EXPECT_EQ(position->getObjectForKey(QVPosition::MapPointsProperty), QVariant(true));
    // Other keys are the line's.
    EXPECT_TRUE(position->getObjectForKey(QStringLiteral("st_w")).isValid());
}

TEST_F(QVPositionMappingTest, SectionPointsAndDepthComeFromTheMapOrTheDrawnLine)
{
    auto position = newPosition(QPointF(10, 20), QPointF(110, 60), QStringLiteral("Pipe"));
    position->setInfoObject(144.0, QVPosition::HeightKey);
    struct Case {
        bool mapped, front, reversed;
        QPointF start, end;
        double depth;
    };
    const Case cases[] = {
        {false, true, false, {10, 144}, {110, 144}, 20},  {false, true, true, {10, 144}, {110, 144}, 60},
        {false, false, false, {20, 144}, {60, 144}, 110}, {false, false, true, {20, 144}, {60, 144}, 10},
        {true, true, false, {1, 3}, {4, 6}, 2},           {true, true, true, {1, 3}, {4, 6}, 5},
        {true, false, false, {2, 3}, {5, 6}, 4},          {true, false, true, {2, 3}, {5, 6}, 1},
    };
    for (const Case &c : cases) {
        if (c.mapped)
            setMap(*position, QVPoint3d(1, 2, 3), QVPoint3d(4, 5, 6));
        else
            position->setMapPoints(false);
        PlainSection section(c.front, c.reversed);
        const char *what =
            c.front ? (c.reversed ? "front reversed" : "front") : (c.reversed ? "side reversed" : "side");
        expectPoint(position->startPointInSection(&section), c.start, what);
        expectPoint(position->endPointInSection(&section), c.end, what);
        // Groups and section drawing order positions by the shared depth order.
        EXPECT_EQ(sectionDepthOf(*position, &section), std::optional<double>(c.depth)) << what << c.mapped;
    }
    EXPECT_EQ(position->startPointInSection(nullptr), QPointF());
}

TEST_F(QVPositionMappingTest, MovesFlipsMirrorsAndTransformsCarryTheMapPoints)
{
    auto position = newPosition(QPointF(0, 100), QPointF(200, 100), QStringLiteral("Pipe"));
    position->setInfoObject(144.0, QVPosition::HeightKey);

    // Unmapped: a section move is a plan move, a height move changes "ht".
    position->offsetLocationInSectionByX(5, 7);
    EXPECT_EQ(position->start(), QPointF(5, 107));
    position->offsetLocationByZ(6);
    EXPECT_EQ(number(*position, QVPosition::HeightKey), 150);

    setMap(*position, QVPoint3d(10, 20, 300), QVPoint3d(30, 40, 100));
    position->offsetLocationInSectionByX(1, 2);
    EXPECT_EQ(position->start(), QPointF(5, 107));
    EXPECT_EQ(number(*position, QVPosition::MapStartXKey), 11);
    EXPECT_EQ(number(*position, QVPosition::MapEndYKey), 42);
    position->offsetLocationByZ(-50);
    EXPECT_EQ(number(*position, QVPosition::MapStartZKey), 250);
    EXPECT_EQ(number(*position, QVPosition::MapEndZKey), 50);
    EXPECT_EQ(number(*position, QVPosition::HeightKey), 150);

    position->transformCoordinatesByScale(2, 10, 20, 0);
    EXPECT_EQ(number(*position, QVPosition::MapStartXKey), 32);
    EXPECT_EQ(number(*position, QVPosition::MapEndYKey), 104);
    EXPECT_EQ(number(*position, QVPosition::MapStartZKey), 250);
    settle();

    // A mirror is undone with its map points.
    position->mirrorAboutX(100);
    EXPECT_EQ(number(*position, QVPosition::MapStartXKey), 168);
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(number(*position, QVPosition::MapStartXKey), 32);
    position->mirrorAboutY(100);
    EXPECT_EQ(number(*position, QVPosition::MapEndYKey), 96);

    // Unmapped, a flip turns the kept values over and leaves empty ones alone; mirrors and
    // transforms leave them.
    world()->setDocumentSize(QSizeF(1000, 1000));
    position->setMapPoints(false);
    QVariantMap info = *position->info();
    info.insert(QVPosition::MapStartYKey, QStringLiteral(""));
    position->setInfoDictionary(info);
    position->flip(true);
    EXPECT_EQ(position->infoObjectForKey(QVPosition::MapStartYKey), QVariant(QStringLiteral("")));
    EXPECT_EQ(number(*position, QVPosition::MapEndYKey), 904);
    position->flip(false);
    EXPECT_EQ(number(*position, QVPosition::MapEndYKey), 904);
    position->mirrorAboutY(0);
    position->transformCoordinatesByScale(2, 0, 0, 0);
    EXPECT_EQ(number(*position, QVPosition::MapEndYKey), 904);
}

TEST_F(QVPositionMappingTest, PointsSnapAlongThePositionFromItsOrigin)
{
    // Drawn left to right: bearing 90, centre (100, 100).
    auto position = newPosition(QPointF(0, 100), QPointF(200, 100), QStringLiteral("Pipe"));
    struct Case {
        const char *origin;
        double space;
        QPointF point, snapped;
    };
    const Case cases[] = {
        {"c", 20, {147, 100}, {140, 100}}, {"c", 20, {53, 100}, {60, 100}}, {"c", 0, {130, 140}, {150, 100}},
        {"c", 20, {100, 107}, {100, 100}}, {"s", 20, {47, 90}, {40, 100}},  {"e", 20, {150, 100}, {160, 100}},
        {"x", 20, {47, 90}, {47, 90}},
    };
    for (const Case &c : cases) {
        position->setInfo(QLatin1String(c.origin), QVPosition::OffsetOriginKey);
        position->setInfoObject(c.space, QVPosition::SpaceKey);
        expectPoint(position->snapPoint(c.point), c.snapped, c.origin);
    }

    // Drawn just right of bearing 0: a point just left of it still lies on the end side.
    auto upright = newPosition(QPointF(0, 0), QPointF(1, 100), QStringLiteral("Boom"));
    upright->setInfo(QStringLiteral("c"), QVPosition::OffsetOriginKey);
    upright->setInfoObject(20.0, QVPosition::SpaceKey);
    const QPointF snapped = upright->snapPoint(QPointF(-5, 97));
    EXPECT_GT(snapped.y(), 80);
    EXPECT_NEAR(std::hypot(snapped.x() - 0.5, snapped.y() - 50), 40, 0.01);
}

TEST_F(QVPositionMappingTest, OffsetTextsNameTheSideAndTheDistance)
{
    UserDefaults::standard().setObject(QStringLiteral("SL"), QVPosition::PositiveXLabelPreference);
    UserDefaults::standard().setObject(QStringLiteral("DS"), QVPosition::NegativeYLabelPreference);
    const auto ruler = [this](double points) { return world()->rulerStringFromFloat(points); };
    struct Case {
        QPointF start, end;
        const char *origin;
        QPointF point;
        QString text;
    };
    const Case cases[] = {
        // Across the plan.
        {{0, 100}, {200, 100}, "c", {136, 100}, QStringLiteral("SL ") + ruler(36)},
        {{0, 100}, {200, 100}, "c", {64, 100}, ruler(36)},
        {{0, 100}, {200, 100}, "c", {100, 100}, ruler(0)},
        // Up and down the plan.
        {{100, 0}, {100, 200}, "c", {100, 64}, QStringLiteral("DS ") + ruler(36)},
        {{100, 0}, {100, 200}, "c", {100, 136}, ruler(36)},
        // Diagonal: "+" toward the end, "-" toward the start, also either side of bearing 0.
        {{0, 0}, {100, 100}, "c", {68, 68}, QStringLiteral("+ ") + ruler(std::hypot(18, 18))},
        {{0, 0}, {100, 100}, "c", {32, 32}, QStringLiteral("- ") + ruler(std::hypot(18, 18))},
        {{0, 0}, {36.4, 100}, "c", {16.2, 86}, QStringLiteral("+ ") + ruler(std::hypot(2, 36))},
        {{0, 100}, {200, 100}, "s", {36, 130}, ruler(std::hypot(36, 30))},
        {{0, 100}, {200, 100}, "e", {164, 100}, ruler(36)},
        {{0, 100}, {200, 100}, "x", {136, 100}, QStringLiteral("")},
    };
    for (const Case &c : cases) {
        auto position = newPosition(c.start, c.end, QStringLiteral("Pipe"));
        position->setInfo(QLatin1String(c.origin), QVPosition::OffsetOriginKey);
        EXPECT_EQ(position->offsetStringWithPoint(c.point), c.text) << c.origin << " " << c.point.x();
        layer()->removeObject(position);
    }
}
