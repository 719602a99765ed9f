// Guards the beam of an instrument: its colour from a gel at a level (black shown as white), the
// outline producers that give none (so a made beam has no outline and is hit nowhere), the fill
// of a new beam and its level as undoable steps, the tool and lock defaults it starts with, the
// focus, aim and level it shows as properties (a locked beam leaving the focus alone), the drag
// that moves where the beam meets the beam plane, undone as one step, and its bounds, handles
// and hits from outlines set on it directly. Nothing makes a beam from a file.
#include "InstrumentFixture.h"

#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "instruments/QVBeam.h"
#include "shapes/QVDragState.h"
#include "shapes/QVShapeFactory.h"
#include "shapes/QVShapeSectionLayer.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeView.h"

#include <QStringList>

#include <cmath>

namespace
{

// The plan canvas, which no test has.
QVShapeView *const noView = nullptr;

class QVBeamTest : public InstrumentFixture
{
protected:
    QVDocumentViewSettingsManager *settings() const { return document->viewSettings(); }

    // A beam of a new instrument, standing beside it on the layer.
    std::shared_ptr<QVBeam> beamOf(const std::shared_ptr<QVLight> &light, bool onLayer = true)
    {
        auto beam = std::make_shared<QVBeam>();
        beam->initWithLight(light.get());
        if (onLayer)
            layer()->addObject(beam);
        return beam;
    }
};

// Keeps every property offered, in order.
class PropertyList : public QVShapeSelectionProperties
{
public:
    void addSelectionProperty(const QVariant &value, const QString &key) override
    {
        keys << key;
        values << value;
    }
    QStringList keys;
    QVariantList values;
};

class FrontSection : public QVShapeSectionLayer
{
public:
    bool isFront() const override { return true; }
    bool isReversed() const override { return false; }
    QPointF convertPoint(const QPointF &point) const override { return point; }
};

void expectColor(const std::optional<Color> &actual, double r, double g, double b, double a)
{
    ASSERT_TRUE(actual);
    EXPECT_NEAR(actual->redComponent(), r, 1e-6);
    EXPECT_NEAR(actual->greenComponent(), g, 1e-6);
    EXPECT_NEAR(actual->blueComponent(), b, 1e-6);
    EXPECT_NEAR(actual->alphaComponent(), a, 1e-6);
}

void expectPoint(const QVPoint3d &actual, double x, double y, double z, double tolerance)
{
    EXPECT_NEAR(actual.x(), x, tolerance);
    EXPECT_NEAR(actual.y(), y, tolerance);
    EXPECT_NEAR(actual.z(), z, tolerance);
}

QVPoint3d focusOf(const QVLight &light)
{
    return QVPoint3d(light.infoObjectForKey(QVLight::FocusXKey).toDouble(),
                     light.infoObjectForKey(QVLight::FocusYKey).toDouble(),
                     light.infoObjectForKey(QVLight::FocusZKey).toDouble());
}

} // namespace

TEST_F(QVBeamTest, ColourOfAGelAtALevel)
{
    struct Case {
        std::optional<Color> gel;
        double level;
        bool convertBlack;
        std::optional<Color> expected;
    };
    const Case cases[] = {
        {Color::blackColor(), 0.5, true, Color(0.5, 0.5, 0.5, 1)},
        {Color::blackColor(), 0.5, false, Color(0, 0, 0, 1)},
        // Alpha of the gel is not the beam's; a colour that is not black stays itself.
        {Color(1, 0.5, 0, 0.3), 0.5, true, Color(0.5, 0.25, 0, 1)},
        {Color(0, 0, 0.001, 1), 1, true, Color(0, 0, 0.001, 1)},
        {std::nullopt, 1, true, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<Color> beam = QVBeam::colorWithColor(c.gel, c.level, c.convertBlack);
        if (!c.expected) {
            EXPECT_FALSE(beam);
            continue;
        }
        expectColor(beam, c.expected->redComponent(), c.expected->greenComponent(),
                    c.expected->blueComponent(), c.expected->alphaComponent());
    }
}

TEST_F(QVBeamTest, ProducersGiveNoOutlineSoABeamHasNoneAndIsHitNowhere)
{
    qint64 flags = 7;
    EXPECT_FALSE(QVBeam::beamPathWithLocation(QVPoint3d(0, 0, 360), QVPoint3d(0, 100, 0), 0, true, nullptr,
                                              QVBeam::MainOutline, &flags));
    EXPECT_EQ(flags, 0);
    FrontSection front;
    EXPECT_FALSE(
        QVBeam::beamPathWithLocation(QVPoint3d(), QVPoint3d(), nullptr, 3, 0, &front, QRectF(0, 0, 9, 9)));

    // Every outline asked for, and paths left from before: createPath leaves none.
    settings()->setShouldShowAltBeamPaths(true);
    settings()->setShouldShowBeamShutters(true);
    settings()->setConnectBeams(true);
    auto light = newLight("S26");
    auto beam = beamOf(light);
    beam->setPath(squarePath(0, 0, 10));
    beam->setAltPath(squarePath(0, 0, 20));
    beam->setClipPath(squarePath(0, 0, 5));
    beam->createPath();
    EXPECT_FALSE(beam->path());
    EXPECT_FALSE(beam->altPath());
    EXPECT_FALSE(beam->clipPath());
    EXPECT_EQ(beam->objectUnderMousePoint(QPointF(2, 2), false, noView), nullptr);
    EXPECT_EQ(beam->objectUnderMousePoint(QPointF(2, 2), true, noView), nullptr);
    EXPECT_FALSE(beam->pathForDrawingBeamInSection(&front));
    EXPECT_FALSE(beam->pathForDrawingAltBeamInSection(&front));
    EXPECT_EQ(beam->boundsInSectionLayer(&front), QRectF());
    EXPECT_EQ(beam->bounds(), QRectF());
}

TEST_F(QVBeamTest, NothingMakesABeamFromAFileOrThePasteboard)
{
    EXPECT_FALSE(QVShapeFactory::isRegistered(QVBeam::ClassName));
    EXPECT_FALSE(QVShapeFactory::isRegistered(QStringLiteral("QVStripBeam")));
    const auto beam = std::make_shared<QVBeam>();
    EXPECT_FALSE(beam->isPastable());
    EXPECT_FALSE(beam->isGroupable());
}

TEST_F(QVBeamTest, ANewBeamTakesTheToolSwitchesAndTheLockPreference)
{
    struct Case {
        bool drawStroke, drawFill, initialLocked;
    };
    for (const Case c : {Case{true, false, true}, Case{false, true, false}}) {
        UserDefaults::standard().setBool(c.drawStroke, QStringLiteral("drawSt"));
        UserDefaults::standard().setBool(c.drawFill, QStringLiteral("drawFl"));
        UserDefaults::standard().setBool(c.initialLocked, QVBeam::InitialLockedPreference);
        auto light = newLight("S26");
        auto beam = beamOf(light, false);
        EXPECT_EQ(beam->light(), light.get());
        EXPECT_EQ(beam->drawStroke(), c.drawStroke);
        EXPECT_EQ(beam->drawFill(), c.drawFill);
        EXPECT_EQ(beam->isLocked(), c.initialLocked);
        EXPECT_EQ(beam->level(), 1.0);
    }
}

TEST_F(QVBeamTest, FillIsTheBeamColourAtTheLevelWithTheBeamTransparencyAndUndoes)
{
    settings()->setBeamTransparency(0.25);
    auto light = newLight("S26");
    // Before it joins a layer the beam reads its instrument's document.
    auto beam = beamOf(light, false);
    expectColor(beam->fillColor(), 1, 1, 1, 0.25);

    layer()->addObject(beam);
    settle();
    beam->setLevel(0.5);
    expectColor(beam->fillColor(), 0.5, 0.5, 0.5, 0.25);
    EXPECT_EQ(beam->getObjectForKey(QVBeam::IntensityProperty), QVariant(50.0f));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    expectColor(beam->fillColor(), 1, 1, 1, 0.25);

    // The level travels as a percentage both ways.
    beam->setObject(beam->getObjectForKey(QVBeam::IntensityProperty), QVBeam::IntensityProperty);
    EXPECT_EQ(beam->level(), 0.5);
    beam->setObject(80, QVBeam::IntensityProperty);
    EXPECT_NEAR(beam->level(), 0.8, 1e-6);
    expectColor(beam->fillColor(), 0.8, 0.8, 0.8, 0.25);
}

TEST_F(QVBeamTest, PropertiesShowTheFocusAimAndLevel)
{
    // A focus point keeps no focus angle.
    addType("focus", "FP", {});
    auto light = newLight("S26");
    light->setInfoObject(100.0, QVLight::FocusXKey);
    light->setInfoObject(-40.0, QVLight::FocusYKey);
    light->setInfoObject(24.0, QVLight::FocusZKey);
    light->setInfoObject(QStringLiteral("45"), QVLight::FocusAngleKey);
    auto beam = beamOf(light);
    beam->setLevel(0.75);
    auto spot = beamOf(newLight("FP"));
    ASSERT_FALSE(spot->light()->hasKey(QVLight::FocusAngleKey));

    const struct {
        QVBeam *beam;
        QString key;
        QVariant expected;
    } reads[] = {
        {beam.get(), QStringLiteral("loc_x"), light->infoForKey(QVLight::FocusXKey)},
        {beam.get(), QStringLiteral("loc_y"), light->infoForKey(QVLight::FocusYKey)},
        {beam.get(), QStringLiteral("loc_z"), light->infoForKey(QVLight::FocusZKey)},
        {beam.get(), QStringLiteral("rotate"), QStringLiteral("45")},
        {spot.get(), QStringLiteral("rotate"), QVariant(0.0f)},
        {beam.get(), QStringLiteral("intensity"), QVariant(75.0f)},
        {spot.get(), QStringLiteral("intensity"), QVariant(100.0f)},
    };
    for (const auto &read : reads)
        EXPECT_EQ(read.beam->getObjectForKey(read.key), read.expected) << qPrintable(read.key);

    PropertyList properties;
    beam->addToInspectableProperties(properties, false);
    EXPECT_EQ(properties.keys, QStringList({"loc_x", "loc_y", "loc_z", "intensity"}));
    EXPECT_EQ(properties.values.value(0), QVariant(light->infoForKey(QVLight::FocusXKey)));
    EXPECT_EQ(properties.values.value(3), QVariant(75.0));
}

TEST_F(QVBeamTest, SettingTheFocusAndAngleGoesToTheInstrumentUnlessLocked)
{
    auto light = newLight("S26");
    light->setInfoObject(100.0, QVLight::FocusXKey);
    light->setInfoObject(QStringLiteral("10"), QVLight::FocusAngleKey);
    auto beam = beamOf(light);
    settle();

    // Locked, the keys are the path shape's own: the focus and the angle stay.
    beam->setLocked(true);
    EXPECT_TRUE(beam->setObject(200.0, QStringLiteral("loc_x")));
    EXPECT_TRUE(beam->setObject(QStringLiteral("20"), QStringLiteral("rotate")));
    EXPECT_EQ(light->infoObjectForKey(QVLight::FocusXKey), QVariant(100.0));
    EXPECT_EQ(light->infoForKey(QVLight::FocusAngleKey), QStringLiteral("10"));

    beam->setLocked(false);
    EXPECT_TRUE(beam->setObject(200.0, QStringLiteral("loc_x")));
    EXPECT_TRUE(beam->setObject(QStringLiteral("20"), QStringLiteral("rotate")));
    EXPECT_EQ(light->infoObjectForKey(QVLight::FocusXKey), QVariant(200.0));
    EXPECT_EQ(light->infoForKey(QVLight::FocusAngleKey), QStringLiteral("20"));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(light->infoObjectForKey(QVLight::FocusXKey), QVariant(100.0));
    EXPECT_EQ(light->infoForKey(QVLight::FocusAngleKey), QStringLiteral("10"));
}

TEST_F(QVBeamTest, DraggingMovesWhereTheBeamMeetsThePlane)
{
    struct Case {
        // The plane as a fraction of the hanging height, above the floor.
        double plane;
        QVPoint3d focus, expected;
    };
    const Case cases[] = {
        // At the plane the focus moves by the drag.
        {0, QVPoint3d(0, 100, 0), QVPoint3d(10, 105, 0)},
        // Halfway up the spot moves by the drag and the beam through it lands twice as far.
        {0.5, QVPoint3d(0, 100, 0), QVPoint3d(20, 110, 0)},
        // A plane above the instrument meets no beam: the focus moves by the drag.
        {1.25, QVPoint3d(0, 100, 0), QVPoint3d(10, 105, 0)},
    };
    for (const Case &c : cases) {
        auto light = newLight("S26");
        settings()->setBeamPlane(c.plane * light->locationForBeam3d().z());
        light->setLocation(QPointF(0, 0));
        light->setInfoObject(c.focus.x(), QVLight::FocusXKey);
        light->setInfoObject(c.focus.y(), QVLight::FocusYKey);
        light->setInfoObject(c.focus.z(), QVLight::FocusZKey);
        auto beam = beamOf(light);
        settle();

        beam->offsetLocationByX(10, 5);
        expectPoint(focusOf(*light), c.expected.x(), c.expected.y(), c.expected.z(), 0.05);
        RunLoop::runUntilIdle();
        ASSERT_TRUE(undo()->undo());
        expectPoint(focusOf(*light), c.focus.x(), c.focus.y(), c.focus.z(), 1e-9);
        ASSERT_TRUE(undo()->redo());
        expectPoint(focusOf(*light), c.expected.x(), c.expected.y(), c.expected.z(), 0.05);

        beam->setLocked(true);
        beam->offsetLocationByX(10, 5);
        expectPoint(focusOf(*light), c.expected.x(), c.expected.y(), c.expected.z(), 0.05);
    }
}

TEST_F(QVBeamTest, AMouseDragMovesTheSelectedBeamsUnlessLocked)
{
    auto light = newLight("S26");
    light->setLocation(QPointF(0, 0));
    auto beam = beamOf(light);
    document->selectionManager()->selectObject(beam);
    settle();

    beam->mouseDown(QPointF(50, 50), nullptr);
    EXPECT_FALSE(QVDragState::mouseWasDragged());
    beam->mouseDragged(QPointF(53, 54), false, nullptr);
    EXPECT_TRUE(QVDragState::mouseWasDragged());
    expectPoint(focusOf(*light), 3, 4, 0, 1e-9);

    beam->setLocked(true);
    beam->mouseDragged(QPointF(60, 60), false, nullptr);
    EXPECT_EQ(QVDragState::dragAnchor(), QPointF(60, 60));
    expectPoint(focusOf(*light), 3, 4, 0, 1e-9);
}

TEST_F(QVBeamTest, BoundsHandlesAndHitsFollowTheOutlinesSetOnIt)
{
    auto light = newLight("S26");
    auto beam = beamOf(light);
    const BezierPath main = squarePath(10.5, 10.5, 20), alternate = squarePath(25, 0, 20.2);

    beam->setPath(main);
    EXPECT_EQ(beam->bounds(), main.bounds());
    beam->setAltPath(alternate);
    EXPECT_EQ(beam->bounds(), QRectF(10, 0, 36, 31));
    const QPointF corners[] = {{10, 0}, {10, 31}, {46, 0}, {46, 31}};
    ASSERT_EQ(beam->numberOfHandles(), 4);
    for (int handle = 1; handle <= 4; ++handle)
        EXPECT_EQ(beam->handlePoint(handle), corners[handle - 1]);

    // A hit inside either outline; the alternate click finds the instrument.
    EXPECT_EQ(beam->objectUnderMousePoint(QPointF(40, 5), false, noView), beam.get());
    EXPECT_EQ(beam->objectUnderMousePoint(QPointF(15, 25), true, noView), light.get());
    EXPECT_EQ(beam->objectUnderMousePoint(QPointF(15, 5), false, noView), nullptr);

    beam->setPath(std::nullopt);
    EXPECT_EQ(beam->bounds(), alternate.bounds());
    beam->setAltPath(std::nullopt);
    EXPECT_EQ(beam->bounds(), QRectF());
}
