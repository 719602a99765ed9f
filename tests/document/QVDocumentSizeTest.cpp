// Page size, presets, fitting, ruler units with rescale, and flip: what the page, the origin
// and the drawing look like afterwards, and what one undo puts back.

#include "DocumentFakes.h"
#include "LayerFakes.h"

#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVLineShape.h"

#include <gtest/gtest.h>

namespace
{

// Stands in for the window and notes what the document tells it: the last frame size, and how
// often rulers and main view were set up again.
class SizingWindowSide : public FakeWindowSide
{
public:
    QSizeF frameSize;
    int rulerSetups = 0;
    int reinstalls = 0;
    void setMainViewFrameSize(QSizeF size) override { frameSize = size; }
    void setupRulers() override { ++rulerSetups; }
    void reinstallMainView() override { ++reinstalls; }
};

// Gives each test a page of 1000 x 800 with its origin at (100, 100), unflipped and with an empty
// undo stack. The numbers expected below are worked out from these.
class QVDocumentSizeTest : public ::testing::Test
{
protected:
    QVDocument doc;
    SizingWindowSide window;
    ScriptedDialogs dialogs;

    void SetUp() override
    {
        // Work queued by an earlier test runs off here, before this test's dialogs and window are
        // connected.
        RunLoop::runUntilIdle();
        Dialogs::setShared(&dialogs);
        doc.setWindowSide(&window);
        doc.world()->setDocumentSize(QSizeF(1000, 800));
        doc.world()->setOrigin(QPointF(100, 100));
        doc.world()->setFlip(false);
        // Setting up the page must not count as a step, since the tests ask canUndo() about their
        // own changes.
        doc.undoManager()->removeAllActions();
    }
    void TearDown() override
    {
        // The window and the dialogs are destroyed before the document, which is declared first,
        // so the links to them are cut here.
        doc.setWindowSide(nullptr);
        Dialogs::setShared(nullptr);
        // The mode lives in the shared defaults, not in the document, and would otherwise decide
        // how the next test's page is resized.
        UserDefaults::standard().removeObjectForKey(QStringLiteral("resize_doc_mode"));
        RunLoop::runUntilIdle();
    }
    std::shared_ptr<QVShape> add(const QRectF &rect)
    {
        auto shape = plainShape(rect);
        shape->setStrokeWidth(0); // bounds of the drawing are then the shapes' own
        doc.currentLayer()->addObject(shape);
        // Lets everything queued by the adding finish before the stack is emptied, so the next
        // undo belongs to the test's own command.
        RunLoop::runUntilIdle();
        doc.undoManager()->removeAllActions();
        return shape;
    }
    std::shared_ptr<QVLineShape> addLine(QPointF start, QPointF end)
    {
        auto line = std::make_shared<QVLineShape>();
        line->init();
        line->setStart(start);
        line->setEnd(end);
        doc.currentLayer()->addObject(line);
        RunLoop::runUntilIdle();
        doc.undoManager()->removeAllActions();
        return line;
    }
    // Runs the loop first, so that the steps of the command just given are complete before they
    // are undone. A failing assertion leaves this helper but not the test that called it.
    void undo()
    {
        RunLoop::runUntilIdle();
        ASSERT_TRUE(doc.undoManager()->undo());
    }
};

} // namespace

TEST_F(QVDocumentSizeTest, PresetsAreThePortraitTableAndRotateBySwapping)
{
    // The table holds entry 4 upright as 1728 x 2592; the flag for landscape swaps the sides.
    EXPECT_EQ(QVDocument::presetDocumentSize(4, true), QSizeF(2592, 1728));
    EXPECT_EQ(QVDocument::presetDocumentSize(9, false), QSizeF(576, 792));
    EXPECT_EQ(QVDocument::presetDocumentSize(1, false), QSizeF(648, 864));
    EXPECT_EQ(QVDocument::presetDocumentSize(13, false), QSizeF(2448, 3168));
    // Valid numbers run from 1 to 13. Zero, negative and larger ones give no size instead of a
    // default.
    for (int index : {0, -1, 14, 100})
        EXPECT_FALSE(QVDocument::presetDocumentSize(index, false)) << index;

    // An unknown preset leaves the page alone and registers no step.
    doc.setPresetDocumentSize(14, false);
    EXPECT_EQ(doc.world()->documentSize(), QSizeF(1000, 800));
    RunLoop::runUntilIdle();
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

TEST_F(QVDocumentSizeTest, PresetInModeOneCentresTheOriginAndOneUndoPutsEverythingBack)
{
    UserDefaults::standard().setInteger(1, QStringLiteral("resize_doc_mode"));
    auto shape = add(QRectF(200, 200, 10, 10));

    doc.setPresetDocumentSize(9, false);
    EXPECT_EQ(doc.world()->documentSize(), QSizeF(576, 792));
    // The origin goes to the middle of the new page, 576 / 2 and 792 / 2. That is a move of (188,
    // 296) from (100, 100), and the shape is moved by the same amount to keep its place relative
    // to the origin.
    EXPECT_EQ(doc.world()->origin(), QPointF(288, 396));
    EXPECT_EQ(shape->bounds().topLeft(), QPointF(200 + 188, 200 + 296));
    EXPECT_EQ(window.frameSize, QSizeF(576, 792));

    // Page size, origin, drawing and the window's frame come back in a single step. If one of them
    // had a step of its own, canUndo() would still be true below.
    undo();
    EXPECT_EQ(doc.world()->documentSize(), QSizeF(1000, 800));
    EXPECT_EQ(doc.world()->origin(), QPointF(100, 100));
    EXPECT_EQ(shape->bounds().topLeft(), QPointF(200, 200));
    EXPECT_EQ(window.frameSize, QSizeF(1000, 800));
    EXPECT_FALSE(doc.undoManager()->canUndo());

    // Redo must restore the results themselves; centring again from changed values could add the
    // shift a second time.
    ASSERT_TRUE(doc.undoManager()->redo());
    EXPECT_EQ(doc.world()->documentSize(), QSizeF(576, 792));
    EXPECT_EQ(doc.world()->origin(), QPointF(288, 396));
    EXPECT_EQ(shape->bounds().topLeft(), QPointF(388, 496));
    EXPECT_EQ(window.frameSize, QSizeF(576, 792));
}

TEST_F(QVDocumentSizeTest, CentringModesMoveOriginAndDrawingAlike)
{
    struct Case {
        int mode;
        // The new page's centre minus the old centre: for mode 2 (288 - 500, 396 - 400), for mode
        // 3 (288 - 205, 396 - 205). Origin and shape must both move by it.
        QPointF expectedShift;
    };
    // New page 576 x 792 (centre 288, 396). Mode 2 centres the old page (centre 500, 400);
    // mode 3 the drawing's bounds (the one shape, centre 205, 205); others move nothing.
    for (const Case &c : {Case{2, {-212, -4}}, Case{3, {83, 191}}, Case{0, {0, 0}}, Case{7, {0, 0}}}) {
        // Each case needs its own document, since the resize moves both the origin and the shape
        // the next case would start from.
        QVDocument fresh;
        fresh.world()->setDocumentSize(QSizeF(1000, 800));
        fresh.world()->setOrigin(QPointF(100, 100));
        auto shape = plainShape(QRectF(200, 200, 10, 10));
        fresh.currentLayer()->addObject(shape);
        UserDefaults::standard().setInteger(c.mode, QStringLiteral("resize_doc_mode"));
        fresh.setPresetDocumentSize(9, false);
        EXPECT_EQ(fresh.world()->documentSize(), QSizeF(576, 792)) << c.mode;
        EXPECT_EQ(fresh.world()->origin(), QPointF(100, 100) + c.expectedShift) << c.mode;
        EXPECT_EQ(shape->bounds().topLeft(), QPointF(200, 200) + c.expectedShift) << c.mode;
    }
}

TEST_F(QVDocumentSizeTest, ModeThreeOnAnEmptyDrawingMovesTheOriginByHalfThePage)
{
    UserDefaults::standard().setInteger(3, QStringLiteral("resize_doc_mode"));
    doc.setPresetDocumentSize(4, true);
    // With nothing drawn the bounds have their centre at (0, 0), so the shift is the whole way to
    // the new page's centre: half of 2592 and half of 1728.
    EXPECT_EQ(doc.world()->origin(), QPointF(100 + 1296, 100 + 864));
}

TEST_F(QVDocumentSizeTest, FittingMakesTheDrawingThePageAndKeepsTheOriginWithTheDrawing)
{
    auto a = add(QRectF(100, 50, 100, 100));
    auto b = add(QRectF(400, 350, 100, 100));

    // The two shapes span (100, 50) to (500, 450), so the page becomes 400 x 400 and everything
    // moves by (-100, -50). The origin goes along from (100, 100) to (0, 50).
    doc.setDocumentSizeToMatchContents();
    EXPECT_EQ(doc.world()->documentSize(), QSizeF(400, 400));
    EXPECT_EQ(a->bounds().topLeft(), QPointF(0, 0));
    EXPECT_EQ(b->bounds().topLeft(), QPointF(300, 300));
    EXPECT_EQ(doc.world()->origin(), QPointF(0, 50));

    // Fitting again, or making the page the page, is no change and no undo step.
    RunLoop::runUntilIdle();
    doc.undoManager()->removeAllActions();
    doc.setDocumentSizeToMatchContents();
    doc.setDocumentSizeWithRect(QRectF(0, 0, 400, 400));
    // A rectangle without width is no page and is ignored, although its corner and height differ
    // from the present page.
    doc.setDocumentSizeWithRect(QRectF(10, 10, 0, 50));
    RunLoop::runUntilIdle();
    EXPECT_FALSE(doc.undoManager()->canUndo());
    EXPECT_EQ(doc.world()->documentSize(), QSizeF(400, 400));
}

TEST_F(QVDocumentSizeTest, ExpandingGrowsThePageToHoldPageAndDrawing)
{
    // Fractions on both edges show the rounding outwards: -20.5 goes down to -21, and the lower
    // edge 300 + 600.2 = 900.2 goes up to 901.
    auto shape = add(QRectF(-20.5, 300, 100, 600.2));
    doc.expandDocumentSizeToMatchContents();
    // From (-21, 0) to (1000, 901): the page's corner moves to the drawing's left edge.
    EXPECT_EQ(doc.world()->documentSize(), QSizeF(1021, 901));
    // Everything moves right by the whole 21 units, so the shape keeps its fraction: -20.5 + 21 =
    // 0.5. Nothing moves down, as the page's top edge already lies above the drawing.
    EXPECT_EQ(shape->bounds().topLeft(), QPointF(0.5, 300));
    EXPECT_EQ(doc.world()->origin(), QPointF(121, 100));

    // A drawing inside the page changes nothing.
    RunLoop::runUntilIdle();
    doc.undoManager()->removeAllActions();
    doc.expandDocumentSizeToMatchContents();
    RunLoop::runUntilIdle();
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

TEST_F(QVDocumentSizeTest, RescalingFeetToMetresScalesDrawingAndOriginAndClearsUndo)
{
    doc.world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
    auto line = addLine(QPointF(0, 0), QPointF(180, 0));
    auto earlier = add(QRectF(50, 50, 10, 10));
    earlier->setLocation(QPointF(60, 60)); // an older step that must not replay afterwards
    RunLoop::runUntilIdle();
    ASSERT_TRUE(doc.undoManager()->canUndo());

    // The answer must be queued before the command, which asks while it runs. The number is the
    // button's index in the list checked below.
    dialogs.answerAlert(1); // OK
    EXPECT_TRUE(doc.changeRulerUnits(QVDocumentWorldSpace::kScaleMeters, true));
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().first().messageText, "This Action is Not Undoable");
    EXPECT_EQ(dialogs.alerts().first().buttons, QStringList({"Cancel", "OK"}));
    // The factor is 0.96: 180 becomes 172.8, and the origin's 100 becomes 96.
    EXPECT_NEAR(line->length(), 172.8, 1e-9);
    // No extra move: the line still starts at the page corner.
    EXPECT_NEAR(line->start().x(), 0, 1e-9);
    EXPECT_NEAR(line->start().y(), 0, 1e-9);
    EXPECT_NEAR(doc.world()->origin().x(), 96, 1e-9);
    EXPECT_NEAR(doc.world()->origin().y(), 96, 1e-9);
    EXPECT_EQ(doc.world()->rulerUnits(), QVDocumentWorldSpace::kScaleMeters);
    EXPECT_GE(window.rulerSetups, 1);
    RunLoop::runUntilIdle();
    // Older steps hold coordinates in the former scale and would put objects back at the wrong
    // size, so the stack is emptied.
    EXPECT_FALSE(doc.undoManager()->canUndo());
    // An empty undo stack must not make the document look unchanged.
    EXPECT_TRUE(doc.isDocumentEdited());

    // And back: the drawing is its old size again.
    dialogs.answerAlert(1);
    EXPECT_TRUE(doc.changeRulerUnits(QVDocumentWorldSpace::kScaleFeet, true));
    // The way back divides by the same 0.96, so length, origin and the moved shape return to 180,
    // 100 and 60 but for rounding.
    EXPECT_NEAR(line->length(), 180, 1e-9);
    EXPECT_NEAR(doc.world()->origin().x(), 100, 1e-9);
    EXPECT_NEAR(earlier->bounds().x(), 60, 1e-9);
}

TEST_F(QVDocumentSizeTest, CancellingTheRescaleChangesNothing)
{
    doc.world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
    auto line = addLine(QPointF(0, 0), QPointF(180, 0));
    // Leaves one step on the stack, to show that cancelling does not clear it.
    line->setEnd(QPointF(180, 10));
    RunLoop::runUntilIdle();
    // The drawing above was saved: only the cancelled command could mark it.
    doc.updateChangeCount(QVDocument::ChangeCleared);

    dialogs.answerAlert(0); // Cancel
    // False tells the caller that the unit was not changed, so it can keep showing the old one.
    EXPECT_FALSE(doc.changeRulerUnits(QVDocumentWorldSpace::kScaleMeters, true));
    EXPECT_EQ(doc.world()->rulerUnits(), QVDocumentWorldSpace::kScaleFeet);
    EXPECT_EQ(line->end(), QPointF(180, 10));
    EXPECT_EQ(doc.world()->origin(), QPointF(100, 100));
    EXPECT_TRUE(doc.undoManager()->canUndo());
    EXPECT_FALSE(doc.isDocumentEdited());
}

TEST_F(QVDocumentSizeTest, OtherUnitPairsOnlyChangeTheUnitAndKeepUndo)
{
    doc.world()->setRulerUnits(QVDocumentWorldSpace::kInches);
    // A rounding of the test's own, to show that a change of unit replaces it with the initial
    // one.
    doc.world()->setRounding(0.25);
    auto line = addLine(QPointF(0, 0), QPointF(180, 0));
    line->setEnd(QPointF(180, 10));
    RunLoop::runUntilIdle();

    dialogs.answerAlert(1);
    EXPECT_TRUE(doc.changeRulerUnits(QVDocumentWorldSpace::kScaleMeters, true));
    // The question is still asked when a rescale is requested, even though this pair of units
    // scales nothing.
    EXPECT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(line->end(), QPointF(180, 10));
    EXPECT_EQ(doc.world()->rulerUnits(), QVDocumentWorldSpace::kScaleMeters);
    EXPECT_EQ(doc.world()->rounding(), doc.world()->initialRounding());
    // As no coordinates were scaled, the earlier step still fits the drawing and is kept.
    EXPECT_TRUE(doc.undoManager()->canUndo());

    // Without rescale nobody is asked.
    EXPECT_TRUE(doc.changeRulerUnits(QVDocumentWorldSpace::kScaleFeet, false));
    EXPECT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(doc.world()->rulerUnits(), QVDocumentWorldSpace::kScaleFeet);
    EXPECT_EQ(line->end(), QPointF(180, 10));
}

TEST_F(QVDocumentSizeTest, FlipWithObjectsUndoesAndRedoesFlagOriginAndObjects)
{
    auto shape = add(QRectF(200, 100, 10, 20));
    doc.setFlip(true, true);
    EXPECT_TRUE(doc.world()->flip());
    // Measured from the other edge of the 800 high page: the origin goes to 800 - 100 = 700. The
    // shape's far edge becomes its near one, so its y is 800 - (100 + 20) = 680; x stays.
    EXPECT_EQ(doc.world()->origin(), QPointF(100, 700));
    EXPECT_EQ(shape->bounds(), QRectF(200, 680, 10, 20));
    // Flipping calls for the main view to be installed again, at least once.
    EXPECT_GE(window.reinstalls, 1);

    undo();
    EXPECT_FALSE(doc.world()->flip());
    EXPECT_EQ(doc.world()->origin(), QPointF(100, 100));
    EXPECT_EQ(shape->bounds(), QRectF(200, 100, 10, 20));

    ASSERT_TRUE(doc.undoManager()->redo());
    EXPECT_TRUE(doc.world()->flip());
    EXPECT_EQ(doc.world()->origin(), QPointF(100, 700));
    EXPECT_EQ(shape->bounds(), QRectF(200, 680, 10, 20));
}

TEST_F(QVDocumentSizeTest, FlipAloneLeavesTheDrawing)
{
    auto shape = add(QRectF(200, 100, 10, 20));
    doc.setFlip(true, false);
    EXPECT_TRUE(doc.world()->flip());
    // Without the objects the origin keeps its place too; the flag is the sole thing that changes.
    EXPECT_EQ(doc.world()->origin(), QPointF(100, 100));
    EXPECT_EQ(shape->bounds(), QRectF(200, 100, 10, 20));
}

TEST_F(QVDocumentSizeTest, BeamPlaneAndBounceDistanceAreRulerStrings)
{
    doc.world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
    doc.setBeamPlaneWithString(QStringLiteral("10'"));
    // In this scale a foot is 18 drawing units, so 10' gives 180 and 6' below gives 108. Reading
    // the value back as text must match the ruler's own formatting.
    EXPECT_DOUBLE_EQ(doc.viewSettings()->beamPlane(), 180);
    EXPECT_EQ(doc.beamPlaneString(), doc.world()->rulerStringFromFloat(180));
    doc.setBounceDistanceWithString(QStringLiteral("6'"));
    EXPECT_DOUBLE_EQ(doc.viewSettings()->bounceDistance(), 108);
    EXPECT_EQ(doc.bounceDistanceString(), doc.world()->rulerStringFromFloat(108));
}

TEST_F(QVDocumentSizeTest, PresetReloadsAnOpenSectionAfterResizeUndoAndRedo)
{
    // Local to the test and so destroyed before the fixture's document; the link is taken away
    // further down.
    FakeSectionController section;
    doc.setSectionController(&section, true);
    // The second tab is the section, and it is selected for the first part of the test.
    window.tabList = {QVDocumentWindowSide::Tab{}, QVDocumentWindowSide::Tab{QVDocumentWindowSide::Tab::Section, nullptr, false, {}, nullptr}};
    window.selected = 1;

    doc.setPresetDocumentSize(2, false);
    // The resize, its undo and its redo each reload the section exactly once.
    EXPECT_EQ(section.reloads, 1);
    undo();
    EXPECT_EQ(section.reloads, 2);
    ASSERT_TRUE(doc.undoManager()->redo());
    EXPECT_EQ(section.reloads, 3);

    // Whichever tab is selected (a torn-off section shows none): the section reloads.
    window.selected = 0;
    doc.setPresetDocumentSize(3, false);
    EXPECT_EQ(section.reloads, 4);
    // Without a section nothing is registered for it.
    doc.setSectionController(nullptr, true);
    doc.setPresetDocumentSize(2, false);
    undo();
    // The step undone last was made without a section, so the count stays where the earlier preset
    // left it.
    EXPECT_EQ(section.reloads, 4);
}
