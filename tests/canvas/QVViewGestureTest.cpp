// Guards the canvas's input without a window: one mouse gesture is one undo step; the tool
// table; click-sets-point modes; the drag delay; selecting by click, shift-click and marquee;
// click-to-draw chains; cursors; the tool change; the key tables; in-place editing of text.
#include "CanvasFakes.h"
#include "CanvasWindowFake.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/QVViewSurface.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVToolPalette.h"
#include "document/QVViewSettingsModel.h"
#include "inspector/QVInspector.h"
#include "platform/FontManager.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVFieldEditor.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"

#include <QCursor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{



// Stands in for the view's services and records each call as text in order of arrival, so a test
// can compare both what was called and in which sequence.
class Services : public QVViewServices
{
public:
    QStringList calls;
    void editInfoForKey(const void *, const QString &key) override { calls << "edit " + key; }
    void toggleTextFieldForKey(const void *, const QString &key) override { calls << "toggle " + key; }
    void selectNextView(QVView &) override { calls << "next view"; }
    void selectPreviousView(QVView &) override { calls << "previous view"; }
};

// The defaults describe a plain single click at time zero. Timestamps are in seconds and matter to
// the drag delay, so tests of dragging pass their own.
QVMouseInput at(double x, double y, double t = 0, bool shift = false, int clicks = 1)
{
    QVMouseInput input;
    input.location = QPointF(x, y);
    input.timestamp = t;
    input.shift = shift;
    input.clickCount = clicks;
    return input;
}

// Drives the view by calling its mouse and key methods directly. Selection notifications are
// counted through an observer, and the services are replaced by the recorder above.
class QVViewGestureTest : public CanvasFixture
{
protected:
    Services services;
    int selectionChanges = 0;

    void SetUp() override
    {
        registerTextShapeClasses();
        // The surface is large enough for the farthest clicks of these tests, at (700, 700). It is
        // sized before the base SetUp, while the view is touched only after it.
        surface.pixels = QSizeF(1000, 1000);
        CanvasFixture::SetUp();
        view->setServices(&services);
        // The lambda keeps this fixture's pointer, so TearDown has to remove the observer before
        // the fixture goes away.
        NotificationCenter::defaultCenter().addObserver(
            this, QVDocumentSelection::SelectionChangeNotification, nullptr,
            [this](const Notification &) { ++selectionChanges; });
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(this);
        CanvasFixture::TearDown();
    }

    // A whole gesture: down, drags (each at its time), up at the last point.
    void gesture(const QList<QVMouseInput> &events)
    {
        // The list must not be empty. With a single event the same input serves as down and up,
        // which makes a click without any drag.
        view->mouseDown(events.first());
        for (qsizetype i = 1; i < events.size(); ++i)
            view->mouseDragged(events[i]);
        view->mouseUp(events.last());
    }
    // Counts only what is announced while the run loop empties, since the counter is reset first.
    // Tests also call it and ignore the result, to drain announcements left from their preparation
    // before the step they measure.
    int settledSelectionChanges()
    {
        selectionChanges = 0;
        RunLoop::runUntilIdle();
        return selectionChanges;
    }
};

TEST_F(QVViewGestureTest, ToolTableMakesTheObjectOfThePalettesToolAndModes)
{
    struct Case {
        int tool;
        bool mode3d;
        qint64 lineStyle;
        const char *className;
    } cases[] = {
        {2, false, 0, "QVShape"},         {2, true, 0, "QVShape3d"},       {3, false, 0, "QVOvalShape"},
        {5, false, 5, "QVDimensionLine"}, {5, true, 5, "QVDimensionLine"}, {5, true, 0, "QVLine3d"},
        {5, false, 0, "QVLineShape"},     {6, false, 0, "QVCurveShape"},   {7, false, 0, "QVTextfield"},
        {4, false, 0, "QVPosition"},      {1, false, 0, "QVLight"},
    };
    // The table also fixes precedence: line style 5 makes a dimension line even in 3D mode, while
    // line style 0 lets the 3D mode choose between the two kinds of line.
    for (const Case &c : cases) {
        UserDefaults::standard().setBool(c.mode3d, QStringLiteral("tools_3d_mode"));
        UserDefaults::standard().setInteger(c.lineStyle, QStringLiteral("lnStyle"));
        palette.current = c.tool;
        const std::shared_ptr<QVShape> shape = view->shapeForCurrentTool();
        ASSERT_TRUE(shape) << c.tool;
        EXPECT_EQ(shape->className(), QLatin1String(c.className)) << "tool " << c.tool << " 3d " << c.mode3d;
    }
    palette.current = 7;
    const char *textClasses[] = {"QVTextfield", "QVTextarea", "QVChannelTextField", "QVCircuitTextField"};
    // The mode is the index into textClasses. Zero comes last, so the loop leaves the plain text
    // field as the stored mode.
    for (int mode : {1, 2, 3, 0}) {
        UserDefaults::standard().setInteger(mode, QStringLiteral("new_text_field_mode"));
        const QString expected = QLatin1String(textClasses[mode]);
        const QString made = view->shapeForCurrentTool()->className();
        EXPECT_EQ(made, expected) << mode;
    }
    // Tool 0 is the arrow, which makes no object, so callers must expect a null pointer.
    palette.current = 0;
    EXPECT_FALSE(view->shapeForCurrentTool());
}

TEST_F(QVViewGestureTest, NewTextKeepsThePlainLineWhateverTheDrawingToolsUse)
{
    // The rectangle tool's width and dash, which the drawing tools share.
    UserDefaults::standard().setDouble(5, QStringLiteral("stWidth"));
    UserDefaults::standard().setInteger(2, QStringLiteral("lnStyle"));
    UserDefaults::standard().setBool(false, QStringLiteral("drawFl"));
    palette.current = 2;
    const std::shared_ptr<QVShape> box = view->shapeForCurrentTool();
    // The rectangle is the control: it shows that width 5 and dash 2 do reach new objects. Without
    // it the plain line of the text below would prove nothing.
    EXPECT_EQ(box->strokeWidth(), 5);
    EXPECT_EQ(box->lineStyle(), 2);

    palette.current = 7;
    for (int mode : {0, 1, 2, 3}) {
        UserDefaults::standard().setInteger(mode, QStringLiteral("new_text_field_mode"));
        const std::shared_ptr<QVShape> text = view->shapeForCurrentTool();
        // Adds the class name to each failure inside the loop, as the four modes share the same
        // checks.
        SCOPED_TRACE(text->className().toStdString());
        EXPECT_EQ(text->strokeWidth(), 1);
        EXPECT_EQ(text->lineStyle(), 0);
        // The text tool's own defaults still hold.
        EXPECT_FALSE(text->drawFill());
        EXPECT_TRUE(text->isCreating());
    }
    UserDefaults::standard().setInteger(0, QStringLiteral("new_text_field_mode"));
}

TEST_F(QVViewGestureTest, DrawingToolOnAHiddenLayerCreatesNothingAndHitTests)
{
    // The press at (20, 20) lands inside this box, so only the hidden layer can keep it from being
    // hit.
    const auto box = addBox(QRectF(10, 10, 50, 50));
    layer()->setShow(false);
    palette.current = 2;
    // The count is taken with the box already in the layer and must be the same after the whole
    // gesture, although a drawing tool is chosen.
    const qsizetype before = layer()->objects().size();
    view->mouseDown(at(20, 20));
    // Nothing of a hidden layer is under the mouse, so the arrow's path starts a marquee.
    EXPECT_TRUE(view->marquee());
    view->mouseUp(at(40, 40, 1));
    EXPECT_EQ(layer()->objects().size(), before);
}

TEST_F(QVViewGestureTest, ClickSetsOriginConsumesTheClickWithoutUndoOrPalette)
{
    view->nextClickSetsOrigin();
    ASSERT_EQ(view->clickSetsPoint(), 1);
    view->mouseDown(at(120, 80));
    EXPECT_EQ(doc->world()->origin(), QPointF(120, 80));
    // The mode serves one click and is back at 0 as soon as the button goes down.
    EXPECT_EQ(view->clickSetsPoint(), 0);
    EXPECT_EQ(view->lastClick(), QPointF(120, 80));
    EXPECT_TRUE(palette.told.isEmpty());
    // Read before mouseUp, so it shows that the press itself left no undo group open.
    EXPECT_EQ(doc->undoManager()->groupingLevel(), 0);
    view->mouseUp(at(120, 80));

    // The page corner is a click like any other.
    view->nextClickSetsOrigin();
    // The previous click was at (120, 80), so a zero point mistaken for no click would leave the
    // old values standing here.
    view->mouseDown(at(0, 0));
    EXPECT_EQ(view->lastClick(), QPointF(0, 0));
    EXPECT_EQ(doc->world()->origin(), QPointF(0, 0));
}

TEST_F(QVViewGestureTest, ClickModeActionsToggleAndEmptyTheSelectionAnnounced)
{
    // Asking for the same mode twice turns it off again.
    view->nextClickSetsFocusPoint();
    view->nextClickSetsFocusPoint();
    EXPECT_EQ(view->clickSetsPoint(), 0);
    const auto box = addBox(QRectF(10, 10, 20, 20));
    selection().selectObject(box);
    // Drains the announcement of selecting the box, so that the count below covers only the
    // emptying.
    settledSelectionChanges();
    view->nextClickSetsOrigin();
    EXPECT_EQ(selection().selectionCount(), 0);
    EXPECT_EQ(settledSelectionChanges(), 1) << "the inspector must hear the selection emptied";
    // Asking for another mode while one is active switches straight to it: from setting the origin
    // to 3, not to 0.
    view->nextClickSetsMapPoint();
    EXPECT_EQ(view->clickSetsPoint(), 3);
    EXPECT_EQ(view->cursorForCurrentTool().shape(), Qt::CrossCursor);
    // Escape is consumed here and leaves the mode without setting a point.
    EXPECT_TRUE(view->keyDown({QString(QChar(27))}));
    EXPECT_EQ(view->clickSetsPoint(), 0);
}

TEST_F(QVViewGestureTest, ExistingObjectMovesOnlyAfterTheDragDelay)
{
    // The delay is measured from the press at time 10. After 0.2 seconds the box must stay and
    // after 0.3 it must move, so the limit lies between the two.
    for (const auto &[delay, moves] : {std::pair{0.2, false}, std::pair{0.3, true}}) {
        const auto box = addBox(QRectF(100, 100, 20, 20));
        gesture({at(110, 110, 10), at(130, 110, 10 + delay), at(150, 110, 10 + delay)});
        EXPECT_EQ(box->location().x() != 100, moves) << delay;
        // Each pass uses a fresh box at the same place. The old one is removed so that the next
        // press cannot hit it instead.
        layer()->removeObject(box);
    }
}

TEST_F(QVViewGestureTest, DrawingARectangleIsOneUndoStepRestoringTheSelection)
{
    const auto earlier = addBox(QRectF(300, 300, 20, 20));
    selection().selectObject(earlier);
    // Clears the steps left by the preparation, so a single undo below can only reach what the
    // gesture registered.
    doc->undoManager()->removeAllActions();
    RunLoop::runUntilIdle();
    palette.current = 2;
    const qsizetype before = layer()->objects().size();
    // The drag comes 0.01 seconds after the press, far too soon for an existing object to move, so
    // it shows that a new object skips the delay.
    gesture({at(10, 10, 5), at(60, 40, 5.01)});
    ASSERT_EQ(layer()->objects().size(), before + 1);
    const std::shared_ptr<QVShape> drawn = layer()->objects().last();
    // The drag spans 50 points across, from 10 to 60. The looser limit of 40 leaves room for small
    // adjustments of the size.
    EXPECT_GT(drawn->size().width(), 40) << "a new object follows the mouse at once";
    EXPECT_EQ(selection().selection(), (QList<std::shared_ptr<QVShape>>{drawn}));
    settledSelectionChanges();

    // One undo must take back both the new object and the change of selection, which is why the
    // earlier box is expected to be selected again.
    ASSERT_TRUE(doc->undoManager()->undo());
    EXPECT_EQ(layer()->objects().size(), before);
    EXPECT_EQ(selection().selection(), (QList<std::shared_ptr<QVShape>>{earlier}));
    // Undo changes the selection too and must announce it exactly once.
    EXPECT_EQ(settledSelectionChanges(), 1);
}

TEST_F(QVViewGestureTest, ClickOnAMemberOfASelectionNarrowsItUnlessShift)
{
    const auto a = addBox(QRectF(10, 10, 20, 20)), b = addBox(QRectF(50, 10, 20, 20)),
               c = addBox(QRectF(90, 10, 20, 20));
    selection().setSelection({a, b, c});
    // The point lies inside b, which spans 50 to 70. There is no drag, so the click narrows the
    // selection instead of moving all three boxes.
    gesture({at(60, 20)});
    EXPECT_EQ(selection().selection(), (QList<std::shared_ptr<QVShape>>{b}));

    selection().setSelection({a, b, c});
    // With shift the same click takes b out and leaves a and c selected.
    gesture({at(60, 20, 0, true)});
    EXPECT_EQ(selection().selectionCount(), 2);
    EXPECT_FALSE(selection().objectIsSelected(b.get()));
}

TEST_F(QVViewGestureTest, ShiftClickDeselectsAndDraggingOnReselectsAndMovesConstrained)
{
    const auto box = addBox(QRectF(10, 10, 20, 20));
    selection().selectObject(box);
    gesture({at(20, 20, 0, true)});
    EXPECT_FALSE(selection().objectIsSelected(box.get()));

    selection().selectObject(box);
    // The shift press takes the box out at once. The object must still be remembered until the
    // button goes up, because the drag that follows selects it again.
    view->mouseDown(at(20, 20, 0, true));
    EXPECT_FALSE(selection().objectIsSelected(box.get()));
    // Half a second is past the drag delay, so this event may move an existing object.
    view->mouseDragged(at(60, 22, 0.5, true));
    view->mouseUp(at(60, 22, 0.5, true));
    EXPECT_TRUE(selection().objectIsSelected(box.get()));
    EXPECT_NE(box->location().x(), 10);
}

TEST_F(QVViewGestureTest, ShiftMarqueeAddsAndDraggingBackReleasesOnlyTheNewlyTouched)
{
    // The kept box at (500, 500) lies outside both marquees used below, so only the selection from
    // before the gesture can keep it selected.
    const auto kept = addBox(QRectF(500, 500, 20, 20)), near = addBox(QRectF(10, 10, 20, 20)),
               far = addBox(QRectF(100, 100, 20, 20));
    selection().selectObject(kept);
    // The press is on empty canvas, so it begins a marquee, and shift makes it add to the
    // selection.
    view->mouseDown(at(0, 0, 0, true));
    view->mouseDragged(at(150, 150, 1, true));
    EXPECT_TRUE(selection().objectIsSelected(kept.get()));
    EXPECT_TRUE(selection().objectIsSelected(near.get()));
    EXPECT_TRUE(selection().objectIsSelected(far.get()));
    // Shrinking the marquee to (50, 50) still covers near, which ends at 30, but no longer touches
    // far, which starts at 100. The selection is thus worked out afresh on each drag from what was
    // selected at the start.
    view->mouseDragged(at(50, 50, 1, true));
    EXPECT_TRUE(selection().objectIsSelected(kept.get()));
    EXPECT_TRUE(selection().objectIsSelected(near.get()));
    EXPECT_FALSE(selection().objectIsSelected(far.get()));
    // While the button is down the marquee holds the latest corner. After mouseUp it is empty,
    // which is also how the view tells that no marquee is running.
    EXPECT_EQ(view->marquee(), QPointF(50, 50));
    view->mouseUp(at(50, 50, 1, true));
    EXPECT_FALSE(view->marquee());
}

TEST_F(QVViewGestureTest, MarqueeIsAGrayFrameInsetByOne)
{
    view->mouseDown(at(10, 10));
    view->mouseDragged(at(50, 40, 1));
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        view->drawMarquee(painter);
    }
    view->mouseUp(at(50, 40, 1));
    // The marquee runs from (10, 10) to (50, 40), so the inset frame has its edges at x = 11 and y
    // = 11. The probes take one point on each of those two edges, one just outside and one in the
    // middle.
    EXPECT_EQ(image.pixelColor(11, 25), QColor(Qt::gray));
    EXPECT_EQ(image.pixelColor(30, 11), QColor(Qt::gray));
    EXPECT_EQ(image.pixelColor(10, 25), QColor(Qt::white)) << "inset by 1";
    EXPECT_EQ(image.pixelColor(30, 25), QColor(Qt::white)) << "a frame, not a fill";
}

TEST_F(QVViewGestureTest, AfterAShapeDragTheLastClickIsBesideTheSelection)
{
    const auto box = addBox(QRectF(100, 100, 20, 20));
    gesture({at(110, 110), at(120, 110, 1)});
    // The expected point is worked out from the selection's bounds after the move. The last click
    // is therefore not the mouse-up point (120, 110) but one beside the moved box.
    const QPointF expected = selection().boundsOfSelection().center() + QVInspector::offsetWithFlip(false);
    EXPECT_EQ(view->lastClick(), expected);
}

TEST_F(QVViewGestureTest, ClickToDrawChainsShapesFromThePreviousMouseUp)
{
    palette.current = 2;
    palette.clickToDraw = true;
    palette.oneShot = false;
    const qsizetype before = layer()->objects().size();
    // The chain starts on the page corner, which is a point like any other.
    gesture({at(0, 0)});
    EXPECT_EQ(layer()->objects().size(), before) << "the first click creates nothing";
    // The continue point is optional, so a chain that starts at (0, 0) stays distinct from no
    // chain at all.
    EXPECT_EQ(view->continuePoint(), QPointF(0, 0));
    gesture({at(80, 80)});
    ASSERT_EQ(layer()->objects().size(), before + 1);
    // The second click draws from the stored point to the new one, so the shape lies at (0, 0),
    // and its own mouse-up at (80, 80) becomes the start of the next.
    EXPECT_EQ(layer()->objects().last()->location(), QPointF(0, 0));
    EXPECT_EQ(view->continuePoint(), QPointF(80, 80));
    // The cursor is asked for while the chain is running, when a next point is awaited.
    EXPECT_EQ(view->cursorForCurrentTool().hotSpot(), QPoint(5, 5));
    // Switched on in mid-chain: the click at (120, 80) still draws from (80, 80), and only then is
    // the continue point dropped.
    palette.oneShot = true;
    gesture({at(120, 80)});
    EXPECT_EQ(layer()->objects().last()->location(), QPointF(80, 80));
    EXPECT_FALSE(view->continuePoint()) << "select-after-drawing ends the chain";
}

TEST_F(QVViewGestureTest, CursorsFollowToolAndDraggedObject)
{
    palette.current = 7;
    EXPECT_EQ(view->cursorForCurrentTool().shape(), Qt::IBeamCursor);
    palette.current = 0;
    EXPECT_EQ(view->cursorForCurrentTool().shape(), Qt::ArrowCursor);
    const auto box = addBox(QRectF(10, 10, 20, 20));
    box->setLocked(true);
    // The cursor must be read between press and release, as it depends on the object being
    // dragged, here a locked one.
    view->mouseDown(at(20, 20));
    const QCursor dragging = view->cursorForCurrentTool();
    // Both are pixmap cursors, whose shape is the same for any picture, so the pixmaps' cache keys
    // are compared instead.
    EXPECT_EQ(dragging.pixmap().cacheKey(), QVView::disabledCursor().pixmap().cacheKey());
    view->mouseUp(at(20, 20));
}

TEST_F(QVViewGestureTest, ToolChangeEmptiesTheSelectionWithoutUndoAndAnnouncesTheTool)
{
    const auto box = addBox(QRectF(10, 10, 20, 20));
    selection().selectObject(box);
    // Selecting the box may have left a step to undo. With the list cleared, canUndo tells about
    // the tool change alone.
    doc->undoManager()->removeAllActions();
    const void *posted = nullptr;
    NotificationCenter::defaultCenter().addObserver(this, QVView::ToolDidChangeNotification, nullptr,
                                                    [&](const Notification &n) { posted = n.object; });
    // The notification is posted by hand with the palette's own object, so the view takes it as
    // coming from its palette.
    NotificationCenter::defaultCenter().post(QVToolPalette::ToolChangeNotification,
                                             palette.notificationObject());
    EXPECT_EQ(selection().selectionCount(), 0);
    EXPECT_FALSE(doc->undoManager()->canUndo());
    // The view passes the change on in its own name: the object of the second notification is the
    // view, not the palette.
    EXPECT_EQ(posted, view.get());
}

TEST_F(QVViewGestureTest, KeysWithASelection)
{
    const auto box = addBox(QRectF(10, 10, 20, 20));
    selection().selectObject(box);
    // Digit keys count from one and tools from zero, so "1" chooses the arrow, tool 0. Unlike the
    // other tool chosen below, it keeps the selection.
    EXPECT_TRUE(view->keyDown({"1"}));
    EXPECT_EQ(palette.current, 0);
    EXPECT_EQ(selection().selectionCount(), 1);

    const struct {
        QChar letter;
        const char *key;
    } letters[] = {{'c', "chan"}, {'k', "color"}, {'p', "cir"}, {'u', "use"},
                   {'t', "gobo"}, {'m', "dim"},   {'g', "grp"}, {'n', "num"}};
    // A lower-case letter edits the field and the capital toggles it. The list is cleared for each
    // letter, so the comparison also shows that each key makes one call.
    for (const auto &l : letters) {
        services.calls.clear();
        EXPECT_TRUE(view->keyDown({QString(l.letter)}));
        EXPECT_TRUE(view->keyDown({QString(l.letter.toUpper())}));
        EXPECT_EQ(services.calls,
                  (QStringList{QStringLiteral("edit ") + l.key, QStringLiteral("toggle ") + l.key}));
    }

    for (bool flipped : {false, true}) {
        doc->world()->setFlip(flipped);
        // Read again in each pass after the flip is set, so only the arrow's own step of one point
        // is measured. In a flipped document up means a smaller y.
        const double before = box->location().y();
        EXPECT_TRUE(view->keyDown({QString(QChar(QVFunctionKey::UpArrow))}));
        EXPECT_EQ(box->location().y() - before, flipped ? -1 : 1) << "flipped " << flipped;
    }
    doc->world()->setFlip(false);

    // Drains the announcements of the arrow moves and of the first selection, so the count after
    // "5" is the tool change's own.
    settledSelectionChanges();
    EXPECT_TRUE(view->keyDown({"5"}));
    EXPECT_EQ(palette.current, 4);
    EXPECT_EQ(selection().selectionCount(), 0);
    EXPECT_EQ(settledSelectionChanges(), 1);
}

TEST_F(QVViewGestureTest, KeysWithoutASelection)
{
    // Letter keys need a selection. Answering false lets the key go on to whoever handles it next,
    // and the list of calls below shows that no service was asked.
    EXPECT_FALSE(view->keyDown({"c"})) << "passed on";
    EXPECT_TRUE(view->keyDown({QString(QChar(27))})) << "Escape outside a mode is swallowed";
    // These arrows reach the services although the answer is false, so the return value does not
    // say that nothing happened.
    EXPECT_FALSE(view->keyDown({QString(QChar(QVFunctionKey::RightArrow)), true}));
    EXPECT_FALSE(view->keyDown({QString(QChar(QVFunctionKey::LeftArrow)), true}));
    EXPECT_EQ(services.calls, (QStringList{"next view", "previous view"}));
    EXPECT_TRUE(view->keyDown({"8"}));
    EXPECT_EQ(palette.current, 7);
}

TEST_F(QVViewGestureTest, DoubleClickEditsInPlaceAndUndoOrAClickEndsIt)
{
    auto field = std::make_shared<QVTextfield>();
    field->initWithDefaults();
    layer()->addObject(field);
    field->setLocation(QPointF(100, 100));
    field->setText(QStringLiteral("Stage left"));
    // The field is to behave as a finished object, not as one still being drawn.
    field->setIsCreating(false);
    // The bounds must be up to date before the click point is taken from them, as they depend on
    // the text and font set above.
    field->findBoundsIfNeeded();
    const QPointF inside = field->bounds().center();
    selection().selectObject(field);
    doc->undoManager()->removeAllActions();

    // A double click arrives as a full single click followed by a press with a click count of 2,
    // so both parts are played here.
    gesture({at(inside.x(), inside.y())});
    view->mouseDown(at(inside.x(), inside.y(), 0.3, false, 2));
    EXPECT_EQ(view->editingField(), field.get());
    // The field being edited is no longer selected. Keys and fonts then have the editor as their
    // target, not the selection.
    EXPECT_EQ(selection().selectionCount(), 0);
    ASSERT_TRUE(view->fieldEditor());
    EXPECT_EQ(view->fieldEditor()->text(), QStringLiteral("Stage left"));
    view->mouseUp(at(inside.x(), inside.y(), 0.3));

    view->fieldEditor()->setText(QStringLiteral("Stage right"));
    // The press on empty canvas ends the editing and writes the editor's text into the field,
    // before the button is released.
    view->mouseDown(at(600, 600, 1));
    EXPECT_FALSE(view->editingField());
    EXPECT_EQ(field->text(), QStringLiteral("Stage right"));
    view->mouseUp(at(600, 600, 1));

    view->mouseDown(at(inside.x(), inside.y(), 2, false, 2));
    view->mouseUp(at(inside.x(), inside.y(), 2));
    ASSERT_TRUE(view->editingField());
    // This undo takes place with the editor still open, which must close it.
    doc->undoManager()->undo();
    EXPECT_FALSE(view->editingField()) << "undo right after the double click ends the editing";
}

TEST_F(QVViewGestureTest, NewTextObjectOpensForEditingAtMouseUp)
{
    palette.current = 7;
    // Drawn while the button is down, as the screen does between the events.
    for (int mode : {0, 1}) {
        UserDefaults::standard().setInteger(mode, QStringLiteral("new_text_field_mode"));
        view->mouseDown(at(50, 50));
        QImage image(100, 100, QImage::Format_ARGB32);
        QPainter painter(&image);
        view->drawRect(painter, QRectF(0, 0, 100, 100));
        painter.end();
        view->mouseUp(at(50, 50));
        view->endEditing();
        // Chosen again for the next pass, since finishing an object may change the current tool.
        palette.current = 7;
    }
    UserDefaults::standard().setInteger(0, QStringLiteral("new_text_field_mode"));
    gesture({at(50, 50)});
    ASSERT_TRUE(view->editingField());
    EXPECT_EQ(view->editingField()->className(), QStringLiteral("QVTextfield"));
    // Editing replaces selecting here too: the new field is open but not selected.
    EXPECT_EQ(selection().selectionCount(), 0);
}

TEST_F(QVViewGestureTest, TextAreaEditorDependsOnTheZoom)
{
    UserDefaults::standard().setInteger(1, QStringLiteral("new_text_field_mode"));
    palette.current = 7;
    // At 150 % the area is edited in a plain rich text view without a ring, at 100 % in a
    // scrolling one with a ring. Both kinds must hand their text back.
    for (const auto &[zoom, kind, ring] : {std::tuple{1.5, QVFieldEditor::RichTextView, false},
                                           std::tuple{1.0, QVFieldEditor::ScrollingRichText, true}}) {
        doc->qvviewSettings()->setZoom(zoom);
        // The drag gives the area a size of its own, 100 × 50, instead of the size of a mere
        // click.
        gesture({at(50, 50), at(150, 100, 0.01)});
        ASSERT_TRUE(view->editingField()) << zoom;
        EXPECT_EQ(view->editingField()->className(), QStringLiteral("QVTextarea"));
        ASSERT_TRUE(view->fieldEditor());
        EXPECT_EQ(view->fieldEditor()->kind(), kind) << zoom;
        EXPECT_EQ(view->fieldEditorHasFocusRing(), ring) << zoom;

        QTextDocument typed;
        typed.setPlainText(QStringLiteral("Boom left\nBoom right"));
        view->fieldEditor()->setAttributedString(typed);
        // The pointer is taken now because the view forgets its editing field once the editing
        // ends.
        auto *area = static_cast<QVTextarea *>(view->editingField());
        view->endEditing();
        EXPECT_EQ(area->text().string(), QStringLiteral("Boom left\nBoom right"));
        EXPECT_FALSE(view->fieldEditorHasFocusRing());
    }
}

TEST_F(QVViewGestureTest, OpenEditorTakesFontAndUnderlineAndMixedStyleBecomesAnArea)
{
    UserDefaults::standard().setInteger(0, QStringLiteral("new_text_field_mode"));
    palette.current = 7;
    gesture({at(300, 300)});
    auto *field = dynamic_cast<QVTextfield *>(view->editingField());
    ASSERT_TRUE(field);
    // Holds on to the field after the text area has taken its place in the layer, so the raw
    // pointer stays valid for the checks at the end.
    const std::shared_ptr<QVShape> kept = field->shared_from_this();
    QVFieldEditor *editor = view->fieldEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(FontManager::sharedFontManager().selectedFont(), editor->selectedFont())
        << "the font panel shows the editor's font, not the emptied selection's";
    editor->setText(QStringLiteral("Front Boom"));
    // Called by hand because the text was set from code and not typed.
    editor->textDidChange();
    const double size = editor->selectedFont().pointSizeF();
    // Reads the stored font of new text. It is taken before and after the font change, as
    // restyling a few letters must not alter what the next text object starts with.
    const auto defaults = [] {
        return std::pair(UserDefaults::standard().objectForKey(QVTextfield::DefaultFontNameKey),
                         UserDefaults::standard().objectForKey(QVTextfield::DefaultFontSizeKey));
    };
    const auto before = defaults();

    // In "Front Boom" offset 6 with length 4 covers "Boom" alone. The conversion must be set
    // before the action, which applies it to this range.
    editor->setSelectedRange(6, 4);
    FontManager::sharedFontManager().setConversion(FontManager::toPointSize(30));
    view->performAction(QStringLiteral("changeFont:"));
    view->performAction(QStringLiteral("underline:"));
    EXPECT_EQ(editor->selectedFont().pointSizeF(), 30);
    EXPECT_TRUE(editor->selectedFont().underline());
    // Selecting "Front" shows that letters outside the range kept their size and got no underline.
    editor->setSelectedRange(0, 5);
    EXPECT_EQ(editor->selectedFont().pointSizeF(), size);
    EXPECT_FALSE(editor->selectedFont().underline());
    EXPECT_EQ(defaults(), before) << "the font of new text stays";
    EXPECT_EQ(field->text(), QStringLiteral("Front Boom"));

    // With the arrow chosen, the click below only ends the editing and does not start another text
    // object.
    palette.current = 0;
    // Emptied here so that the one undo further down covers just the exchange of field for area.
    doc->undoManager()->removeAllActions();
    gesture({at(700, 700, 1)});
    EXPECT_FALSE(view->editingField());
    // A text field cannot keep the two styles, so ending the editing removes it and puts a text
    // area in its place.
    EXPECT_FALSE(layer()->containsObject(field));
    ASSERT_FALSE(layer()->objects().isEmpty());
    auto *area = dynamic_cast<QVTextarea *>(layer()->objects().last().get());
    ASSERT_TRUE(area);
    // The runs split where the style changes: "Front " in the first and "Boom", at 30 points, in
    // the second.
    ASSERT_EQ(area->text().runs().size(), 2);
    EXPECT_EQ(area->text().runs()[1].text, QStringLiteral("Boom"));
    EXPECT_EQ(area->text().runs()[1].attributes.fontSize, 30);
    // With the editor closed and nothing selected, the panel returns to the font of new text
    // instead of keeping the 30 points.
    EXPECT_EQ(FontManager::sharedFontManager().selectedFont(), QVTextfield::defaultFont());

    doc->undoManager()->undo();
    EXPECT_TRUE(layer()->containsObject(field)) << "one undo brings the field back";
    EXPECT_FALSE(layer()->containsObject(area));
    EXPECT_EQ(field->text(), QStringLiteral("Front Boom"));
}

TEST_F(QVViewGestureTest, EditingEndsQuietlyAfterTheFieldIsGone)
{
    UserDefaults::standard().setInteger(0, QStringLiteral("new_text_field_mode"));
    palette.current = 7;
    gesture({at(300, 300)});
    ASSERT_TRUE(view->editingField());
    // A weak pointer, so that the test itself does not keep the field alive. The lock below lasts
    // for that one statement.
    const std::weak_ptr<QVShape> field = view->editingField()->weak_from_this();
    layer()->removeObject(field.lock());
    // The undo list may still own the removed field, so it is cleared before the field can be
    // expected to be gone.
    doc->undoManager()->removeAllActions();
    ASSERT_TRUE(field.expired()) << "nothing holds the field any more";
    // The editor outlives its field. Typing into it and ending the editing must neither reach for
    // the lost object nor put anything back into the layer.
    view->fieldEditor()->setText(QStringLiteral("Gone"));
    view->fieldEditor()->textDidChange();
    view->endEditing();
    EXPECT_FALSE(view->editingField());
    EXPECT_TRUE(layer()->objects().isEmpty());
}

TEST_F(QVViewGestureTest, WithNothingSelectedTheFontPanelShowsTheFontOfNewText)
{
    UserDefaults::standard().setObject(QVTextfield::labelFontOfSize(12).family(), QVTextfield::DefaultFontNameKey);
    // 17 differs from the field's 14, so the size alone tells which of the two fonts the panel is
    // showing.
    UserDefaults::standard().setDouble(17, QVTextfield::DefaultFontSizeKey);
    auto field = std::make_shared<QVTextfield>();
    field->initForAlgorithm();
    field->setFont(QVTextfield::labelFontOfSize(14));
    field->setText(QStringLiteral("FOH"));
    layer()->addObject(field);
    // Held by reference, so each check below reads the manager's present state and not a copy from
    // here.
    const FontManager &fonts = FontManager::sharedFontManager();
    selection().deselectAllSendChange(true);
    // The run loop has to empty after each change of selection before the panel is read, as
    // announcements are delivered from it.
    RunLoop::runUntilIdle();
    EXPECT_EQ(fonts.selectedFont().pointSizeF(), 17);
    selection().selectIndividualObject(field);
    RunLoop::runUntilIdle();
    EXPECT_EQ(fonts.selectedFont().pointSizeF(), 14);
    // Goes back to nothing selected, to show that the panel does not hold on to the font of the
    // field last selected.
    selection().deselectAllSendChange(true);
    RunLoop::runUntilIdle();
    EXPECT_EQ(fonts.selectedFont().pointSizeF(), 17);
}

// Needs no canvas, so it runs without the fixture. The caller owns the returned document and may
// change it freely while the editor keeps its own text.
TEST(QVPlainFieldEditorTest, AttributedStringIsACopy)
{
    QVPlainFieldEditor editor(QVFieldEditor::ScrollingRichText, QRectF(0, 0, 100, 40));
    editor.setText(QStringLiteral("Followspot"));
    const std::unique_ptr<QTextDocument> copy = editor.attributedString();
    copy->setPlainText(QStringLiteral("changed"));
    EXPECT_EQ(editor.text(), QStringLiteral("Followspot"));
}

} // namespace
