// Guards the tools tab's commands: copies stand k offsets away in the current layer, lower
// objects' copies below upper ones'; a copy that would leave the plot stops that object's copies,
// leaves nothing on the undo stack and shows one warning; channel fields number their copies from
// the source on; add new continues a line from its end once and makes default instruments with
// their marks beside them;
// repeat-and-reverse mirrors only instruments over positions; an exception keeps what was made
// and the old selection.
#include "PlanSelectionFixture.h"
#include "SelectionAnnouncements.h"

#include "canvas/QVSelectionManager.h"
#include "inspector/QVInspector.h"
#include "platform/NotificationCenter.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Strings.h"
#include "shapes/QVCurveShape.h"
#include "text/QVChannelTextField.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <QLineF>

#include <stdexcept>

namespace
{

// A shape whose copies fail as they join the plot.
class FailingShape : public QVShape
{
public:
    // Without this override a copy would not be a FailingShape, and nothing would throw.
    std::shared_ptr<QVShape> newInstance() const override { return std::make_shared<FailingShape>(); }
    // The exception comes after the copy has entered the layer, which is why the last test still
    // finds the failing shape's first copy there.
    void wasDuplicated() override { throw std::runtime_error("copy failed"); }
};

class QVSelectionManagerDuplicateTest : public PlanSelectionFixture<>
{
protected:
    void SetUp() override
    {
        PlanSelectionFixture::SetUp();
        Dialogs::setShared(&dialogs);
        // Direction 90 moves copies by +10 in x, and direction 0 moves them by +10 in y. Three
        // copies is the number the edge cases below cut short.
        tools(10, 90, 3);
        plot = document->documentBounds();
        ASSERT_GT(plot.width(), 100);
    }

    void TearDown() override
    {
        // The shared pointer refers to a member of this fixture, so it has to be withdrawn before
        // the fixture is destroyed.
        Dialogs::setShared(nullptr);
        PlanSelectionFixture::TearDown();
    }

    // These settings are static in the inspector and outlive a test. SetUp puts them back to 10,
    // 90 and 3, so a test may change them freely.
    static void tools(double distance, double direction, int copies)
    {
        QVInspector::setDistance(distance);
        QVInspector::setDirection(direction);
        QVInspector::setCopies(copies);
    }

    template <class Shape = QVShape> std::shared_ptr<Shape> box(QVLayer *into, const QPointF &at)
    {
        auto shape = std::make_shared<Shape>();
        shape->initForAlgorithm();
        shape->setLocation(at);
        shape->setSize(QSizeF(5, 5));
        into->addObject(shape);
        return shape;
    }

    // The points come in stacking order, lowest object first, so comparing the list checks the
    // place of a copy in the layer as well as its position.
    QList<QPointF> locations(const QVLayer *of) const
    {
        QList<QPointF> points;
        for (const auto &object : of->objects())
            points << object->location();
        return points;
    }

    static int announcements(const std::function<void()> &command) { return selectionAnnouncements(command); }

    ScriptedDialogs dialogs;
    QRectF plot;
};

} // namespace

TEST_F(QVSelectionManagerDuplicateTest, CopiesStandOneOffsetApartAndUndoAsOneStep)
{
    const QPointF at(plot.x() + 20, plot.y() + 20);
    auto source = box(layer(), at);
    // The source is locked to show that its copies are not: they have to be movable straight away.
    source->setLocked(true);
    selection().selectObject(source);
    settle();

    selection().duplicateObjects();
    EXPECT_EQ(locations(layer()),
              (QList<QPointF>{at, at + QPointF(10, 0), at + QPointF(20, 0), at + QPointF(30, 0)}));
    // The selection moves from the source to its copies, in stacking order; undo must also bring
    // the old selection back, not only remove the copies.
    EXPECT_EQ(selection().selection(), layer()->objects().mid(1));
    EXPECT_FALSE(layer()->objects().last()->isLocked());
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(layer()->objects().size(), 1);
    EXPECT_EQ(selection().selection(), QVShapeList{source});
}

TEST_F(QVSelectionManagerDuplicateTest, ACopyOutsideThePlotEndsThatObjectsCopiesWithOneWarning)
{
    // The first copy still meets the plot (less 2 points a side); the second would not.
    const double right = plot.right() - 2;
    // The first copy stands at right - 2 and its 5 point width still reaches into the plot. The
    // second would start at right + 8. The lower box goes from right - 5 to right + 5, so it also
    // ends after one copy.
    auto nearEdge = box(layer(), QPointF(right - 12, plot.y() + 20));
    auto lower = box(layer(), QPointF(right - 15, plot.y() + 40));
    // An instrument with a label, placed the same way by its bounds.
    auto light = newLight("S26");
    light->setInfo(QStringLiteral("7"), QStringLiteral("chan"));
    light->addInfoTextFieldForKey(QStringLiteral("chan"));
    light->setLocation(QPointF(plot.x() + 100, plot.y() + 100));
    // An instrument's location is not its left edge, so it is moved by the difference between its
    // bounds and the wanted edge at right - 12. It has to be placed once before, because the
    // bounds are read from there.
    light->setLocation(light->location() + QPointF(right - 12 - light->bounds().left(), 0));
    selection().selectObject(nearEdge);
    selection().selectObject(lower);
    selection().selectObject(light);
    settle();

    selection().duplicateObjects();
    // Three sources and one copy of each make six. The copies lie above all sources, in the order
    // of the sources.
    ASSERT_EQ(layer()->objects().size(), 6);
    EXPECT_EQ(layer()->objects().at(3)->location(), nearEdge->location() + QPointF(10, 0));
    EXPECT_EQ(layer()->objects().at(4)->location(), lower->location() + QPointF(10, 0));
    EXPECT_EQ(layer()->objects().at(5)->location(), light->location() + QPointF(10, 0));
    // All three objects run into the edge, yet the warning is counted once for the whole command.
    ASSERT_EQ(dialogs.alerts().size(), 1);
    const Alert &alert = dialogs.alerts().first();
    EXPECT_EQ(alert.messageText, Strings::localized(QStringLiteral("Objects outside of plot")));
    EXPECT_EQ(alert.buttons, QStringList{Strings::localized(QStringLiteral("OK"))});
    EXPECT_EQ(alert.informativeText,
              QStringLiteral("Duplicate objects outside of the plot were not created."));

    // Undo takes exactly the two made copies; nothing of the discarded ones is left to undo.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(layer()->objects(), (QVShapeList{nearEdge, lower, light}));
    // If a rejected copy had left its adding or removing on the stack, there would still be a step
    // to undo here.
    EXPECT_FALSE(undo()->canUndo());
    ASSERT_TRUE(undo()->redo());
    EXPECT_EQ(layer()->objects().size(), 6);
}

TEST_F(QVSelectionManagerDuplicateTest, CopiesOfTwoLayersGoToTheCurrentLayerLowerBelowUpper)
{
    document->layerManager()->addNewLayer();
    QVLayer *top = document->layerManager()->layerAtIndex(1);
    ASSERT_TRUE(top);
    tools(10, 0, 1);
    auto upper = box(top, QPointF(plot.x() + 50, plot.y() + 20));
    auto lower = box(layer(), QPointF(plot.x() + 20, plot.y() + 20));
    // Selected upper first: the stacking order, not the selection order, decides.
    selection().selectObject(upper);
    selection().selectObject(lower);
    // The view's layer decides where the copies go, so the lower box's copy changes layers while
    // its source stays where it is.
    view.layer = top;
    settle();

    selection().duplicateObjects();
    ASSERT_EQ(top->objects().size(), 3);
    // Index 0 is the upper source. The copy from the lower layer comes above it but below the
    // upper object's copy.
    EXPECT_EQ(top->objects().at(1)->location(), lower->location() + QPointF(0, 10));
    EXPECT_EQ(top->objects().at(2)->location(), upper->location() + QPointF(0, 10));
    EXPECT_EQ(layer()->objects().size(), 1);
}

TEST_F(QVSelectionManagerDuplicateTest, ChannelFieldCopiesCountOnFromTheSource)
{
    auto field = std::make_shared<QVChannelTextField>();
    field->initForAlgorithm();
    field->setText(QStringLiteral("12"));
    field->setChannelString(QStringLiteral("12"));
    field->setLocation(QPointF(plot.x() + 20, plot.y() + 20));
    layer()->addObject(field);
    // The preference is set far from the source's 12, so counting from 40 instead would show at
    // once in the texts.
    QVInspector::setStartWithPreference(40);
    selection().selectObject(field);
    settle();

    selection().duplicateObjects();
    QStringList texts;
    for (const auto &object : layer()->objects().mid(1))
        texts << static_cast<const QVChannelTextField &>(*object).text().value_or(QString());
    EXPECT_EQ(texts, (QStringList{"13", "14", "15"}));
    // The preference ends at the last number given out, 15, and the 40 set above is gone.
    EXPECT_EQ(QVInspector::startWith(), 15);
}

TEST_F(QVSelectionManagerDuplicateTest, AddNewContinuesLinesOnceAndMakesDefaultInstruments)
{
    // Five copies are asked for, but a line is continued only once, so two sources end as four
    // objects.
    tools(10, 0, 5);
    const QPointF start(plot.x() + 20, plot.y() + 20), end(plot.x() + 60, plot.y() + 30);
    auto line = std::make_shared<QVLineShape>();
    line->initForAlgorithm();
    layer()->addObject(line);
    line->setStart(start);
    line->setEnd(end);
    auto curve = std::make_shared<QVCurveShape>();
    curve->initForAlgorithm();
    layer()->addObject(curve);
    curve->setStart(start);
    curve->setEnd(end);
    selection().selectObject(line);
    selection().selectObject(curve);
    settle();

    selection().addNewObjects();
    ASSERT_EQ(layer()->objects().size(), 4);
    const auto &newLine = dynamic_cast<const QVLineShape &>(*layer()->objects().at(2));
    // The cast would also accept a class derived from QVLineShape; this demands the exact class.
    EXPECT_EQ(typeid(newLine), typeid(QVLineShape));
    EXPECT_EQ(newLine.start(), end);
    // The offset is measured from the old end. The new line runs from (60, 30) to (60, 40)
    // relative to the plot's corner, whatever the length and slope of its source.
    EXPECT_EQ(newLine.end(), end + QPointF(0, 10));
    const auto &newCurve = dynamic_cast<const QVCurveShape &>(*layer()->objects().at(3));
    EXPECT_EQ(newCurve.end(), end + QPointF(0, 10));
    // Both control points lie on the new end.
    EXPECT_EQ(newCurve.controlOne(), QPointF(end.x(), end.y() + 10));
    EXPECT_EQ(newCurve.controlTwo(), end + QPointF(0, 10));

    // An instrument: the default type and no information of the selected one.
    tools(10, 90, 1);
    key->selectEntryWithKeyID(QStringLiteral("Z"));
    auto light = newLight("S26");
    light->setLocation(QPointF(plot.x() + 100, plot.y() + 100));
    light->setInfo(QStringLiteral("5"), QStringLiteral("chan"));
    // The entry is selected again because making the S26 instrument may have changed the key's
    // choice. The command must see "Z" as the default type.
    key->selectEntryWithKeyID(QStringLiteral("Z"));
    selection().deselectAllSendChange(false);
    selection().selectObject(light);
    selection().addNewObjects();
    ASSERT_EQ(selection().selectionCount(), 1);
    const auto *made = dynamic_cast<const QVLight *>(selection().selection().first().get());
    ASSERT_TRUE(made);
    EXPECT_NE(made, light.get());
    EXPECT_EQ(made->location(), light->location() + QPointF(10, 0));
    EXPECT_EQ(made->keyID(), QStringLiteral("Z"));
    // The source has channel "5", so an empty value shows that the instrument was made new and not
    // copied.
    EXPECT_TRUE(made->infoForKey(QStringLiteral("chan")).isEmpty());

    // A type with a default mark: the mark stands by the new instrument, not where it was made.
    key->selectEntryWithKeyID(QStringLiteral("S26"));
    selection().addNewObjects();
    const auto *marked = dynamic_cast<const QVLight *>(selection().selection().first().get());
    ASSERT_TRUE(marked);
    // The selection now holds the instrument made just before, so the second one stands 10 from
    // that and 20 from the original.
    EXPECT_EQ(marked->location(), made->location() + QPointF(10, 0));
    const auto mark = marked->infoTextFields()->labelForKey(QStringLiteral("mk"));
    ASSERT_TRUE(mark);
    // Only nearness is tested, since the exact place of the mark beside its instrument does not
    // matter here.
    EXPECT_LT(QLineF(mark->bounds().center(), marked->location()).length(), 60);
}

TEST_F(QVSelectionManagerDuplicateTest, LabelsAloneMakeNothingAndMoveWithoutSelectionStillAnnounces)
{
    auto light = newLight("S26");
    light->setLocation(QPointF(plot.x() + 100, plot.y() + 100));
    light->setInfo(QStringLiteral("5"), QStringLiteral("chan"));
    light->addInfoTextFieldForKey(QStringLiteral("chan"));
    selection().selectObject(light);
    selection().selectInfoFieldsForKey(QStringLiteral("chan"));
    // Choosing the labels has replaced the instrument in the selection, so the command below meets
    // a label and nothing else.
    ASSERT_EQ(selection().selectionCount(), 1);
    settle();

    selection().duplicateObjects();
    EXPECT_EQ(layer()->objects().size(), 1);
    // The selection ends up empty even though no copy was made, and this is no reason for a
    // warning.
    EXPECT_EQ(selection().selectionCount(), 0);
    EXPECT_TRUE(dialogs.alerts().isEmpty());

    // Nothing is selected at this point. The announcement still has to come, and the instrument
    // must stay where it is.
    EXPECT_EQ(announcements([&] { selection().moveObjects(); }), 1);
    EXPECT_EQ(light->location(), QPointF(plot.x() + 100, plot.y() + 100));
    selection().selectObject(light);
    selection().moveObjects();
    EXPECT_EQ(light->location(), QPointF(plot.x() + 110, plot.y() + 100));
}

TEST_F(QVSelectionManagerDuplicateTest, RepeatAndReverseMirrorsOnlyInstrumentsOverPositions)
{
    auto pipe = newPosition(QStringLiteral("1E"), QPointF(plot.x() + 100, plot.y() + 200),
                            QPointF(plot.x() + 400, plot.y() + 200));
    auto hung = lightOn(pipe.get(), QPointF(plot.x() + 150, plot.y() + 200));
    auto loose = lightOn(nullptr, QPointF(plot.x() + 150, plot.y() + 50));
    // The stored text names the position, but the instrument is not attached to it. The text alone
    // must not be enough to mirror it.
    loose->storeInfo(QStringLiteral("1E"), QVLightRole::HangKey);
    selection().selectObject(hung);
    selection().selectObject(loose);
    settle();

    selection().repeatAndReverseLights();
    ASSERT_EQ(selection().selectionCount(), 1);
    const auto *twin = dynamic_cast<const QVLight *>(selection().selection().first().get());
    ASSERT_TRUE(twin);
    // The pipe runs from 100 to 400 with its middle at 250. The instrument hangs 100 before the
    // middle, so its twin hangs 100 behind it, at 350.
    EXPECT_EQ(twin->location(), QPointF(plot.x() + 350, plot.y() + 200));
    // The twin must be attached to the same position as well as lie on it.
    EXPECT_EQ(twin->position(), pipe.get());
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    RunLoop::runUntilIdle();
    const qsizetype count = layer()->objects().size();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(layer()->objects().size(), count - 1);
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(QVSelectionManagerDuplicateTest, AnExceptionKeepsWhatWasMadeAndTheOldSelection)
{
    QStringList logged;
    zqSetSystemLogSink([&logged](const QString &line) { logged << line; });
    const double right = plot.right() - 2;
    auto nearEdge = box(layer(), QPointF(right - 12, plot.y() + 20));
    auto failing = box<FailingShape>(layer(), QPointF(plot.x() + 20, plot.y() + 40));
    // The failing shape is selected first but lies higher, so the edge box is copied before the
    // exception comes. Its one copy is already made and its warning already due by then.
    selection().selectObject(failing);
    selection().selectObject(nearEdge);
    const QVShapeList before = selection().selection();
    settle();

    selection().duplicateObjects();
    EXPECT_EQ(logged, QStringList{"copy failed"});
    EXPECT_EQ(dialogs.alerts().size(), 1);
    // The copies made so far are not selected; the old selection stays complete and in its old
    // order.
    EXPECT_EQ(selection().selection(), before);
    // The edge object's one copy and the failing one's first copy stay, as one step.
    ASSERT_EQ(layer()->objects().size(), 4);
    // The exception must not leave an inner undo group open, or later edits would be drawn into
    // this step.
    EXPECT_EQ(undo()->groupingLevel() <= 1, true);
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(layer()->objects(), (QVShapeList{nearEdge, failing}));
}
