// Guards: a step undoes its registrations in reverse and what the undo registers becomes the
// redo; grouping (explicit, nested and by event) decides what one step is; the undo limit keeps
// only the newest steps; suspension is counted and cleared with the stacks; a step keeps the
// name it was done under through every undo and redo; an action that throws leaves a manager that
// can be reset.
#include <gtest/gtest.h>

#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"

#include <QStringList>

#include <functional>
#include <stdexcept>

namespace
{

// A list whose edits register their inverses, as model setters do.
struct Model {
    explicit Model(UndoManager &manager) : undo(manager) {}

    UndoManager &undo;
    QStringList items;
    QStringList trace;

    void append(const QString &item)
    {
        items << item;
        trace << "+" + item;
        undo.registerUndoWithTarget(this, [this] { removeLast(); });
    }
    void removeLast()
    {
        const QString item = items.takeLast();
        trace << "-" + item;
        undo.registerUndoWithTarget(this, [this, item] { append(item); });
    }
};

struct UndoManagerTest : ::testing::Test {
    UndoManager undo;
    Model model{undo};

    // One step per registration outside a group, without an event loop deciding.
    void SetUp() override { undo.setGroupsByEvent(false); }

    int undoAll()
    {
        int steps = 0;
        while (undo.undo())
            ++steps;
        return steps;
    }
};

} // namespace

TEST_F(UndoManagerTest, GroupUndoesInReverseAsOneStepAndRedoesInOrder)
{
    undo.beginUndoGrouping();
    for (const char *item : {"a", "b", "c"})
        model.append(item);
    undo.endUndoGrouping();
    model.trace.clear();

    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(model.trace, QStringList({"-c", "-b", "-a"}));
    EXPECT_TRUE(model.items.isEmpty());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(undo.canRedo());

    model.trace.clear();
    EXPECT_TRUE(undo.redo());
    EXPECT_EQ(model.trace, QStringList({"+a", "+b", "+c"}));
    EXPECT_EQ(model.items, QStringList({"a", "b", "c"}));
    EXPECT_TRUE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(UndoManagerTest, RegistrationsDuringUndoGoToTheRedoStackAndBack)
{
    model.append("a");
    model.append("b");
    bool undoingSeen = false;
    undo.registerUndoWithTarget(&model, [&] { undoingSeen = undo.isUndoing() && !undo.isRedoing(); });
    EXPECT_TRUE(undo.undo());
    EXPECT_TRUE(undoingSeen);
    EXPECT_FALSE(undo.isUndoing());

    EXPECT_EQ(undoAll(), 2);
    EXPECT_TRUE(model.items.isEmpty());
    EXPECT_TRUE(undo.redo()); // registers on the undo stack and keeps the other redo step
    EXPECT_TRUE(undo.canRedo());
    EXPECT_TRUE(undo.canUndo());
    EXPECT_EQ(model.items, QStringList({"a"}));
    EXPECT_TRUE(undo.redo());
    EXPECT_EQ(model.items, QStringList({"a", "b"}));

    EXPECT_TRUE(undo.undo());
    model.append("new edit"); // a fresh change ends the redo history
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(UndoManagerTest, LevelsOfUndoKeepTheNewestSteps)
{
    for (int i = 0; i < 25; ++i)
        model.append(QString::number(i));
    undo.setLevelsOfUndo(20);
    EXPECT_EQ(undoAll(), 20);
    EXPECT_EQ(model.items, QStringList({"0", "1", "2", "3", "4"}));

    undo.setLevelsOfUndo(6); // the redo stack is held to the limit too
    int redos = 0;
    while (undo.redo())
        ++redos;
    EXPECT_EQ(redos, 6);

    undo.removeAllActions();
    undo.setLevelsOfUndo(3); // a limit set first holds as steps arrive
    for (int i = 0; i < 5; ++i)
        model.append("x");
    EXPECT_EQ(undoAll(), 3);

    undo.removeAllActions();
    undo.setLevelsOfUndo(0); // no limit
    for (int i = 0; i < 40; ++i)
        model.append("y");
    EXPECT_EQ(undoAll(), 40);
}

TEST_F(UndoManagerTest, DisablingIsCountedAndEndedByRemoveAllActions)
{
    undo.disableUndoRegistration();
    undo.disableUndoRegistration();
    model.append("hidden");
    undo.enableUndoRegistration();
    model.append("still hidden");
    EXPECT_FALSE(undo.isUndoRegistrationEnabled());
    EXPECT_FALSE(undo.canUndo());
    undo.enableUndoRegistration();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    model.append("seen");
    EXPECT_TRUE(undo.canUndo());

    undo.disableUndoRegistration();
    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    model.append("recorded");
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(model.items, QStringList({"hidden", "still hidden", "seen"}));
    undo.enableUndoRegistration(); // unmatched: stays enabled
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
}

TEST_F(UndoManagerTest, NestedGroupsFormOneStep)
{
    undo.beginUndoGrouping();
    model.append("a");
    undo.beginUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 2);
    model.append("b");
    EXPECT_FALSE(undo.undo()); // not while an inner group is open
    undo.endUndoGrouping();
    model.append("c");
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.endUndoGrouping(); // unbalanced: ignored

    EXPECT_EQ(undoAll(), 1);
    EXPECT_TRUE(model.items.isEmpty());

    undo.beginUndoGrouping(); // an empty group is no step
    undo.endUndoGrouping();
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, ActionNamesFollowTheStep)
{
    undo.beginUndoGrouping();
    model.append("a");
    undo.setActionName("Move");
    undo.endUndoGrouping();
    model.append("b");
    undo.setActionName("Add"); // names the last step
    EXPECT_EQ(undo.undoActionName(), "Add");
    undo.undo();
    EXPECT_EQ(undo.undoActionName(), "Move");
    EXPECT_EQ(undo.redoActionName(), "Add");
    undo.undo();
    undo.redo();
    EXPECT_EQ(undo.undoActionName(), "Move");
    EXPECT_EQ(undo.redoActionName(), "Add");
}

TEST_F(UndoManagerTest, AStepKeepsItsNameThroughEveryUndoAndRedo)
{
    // An edit replayed by the undo that names its step, as a line's end names its own "Edit", or
    // that keeps the name of the step it belongs to, as a block's rebuild does.
    enum class Naming { Names, Keeps };
    Naming naming = Naming::Names;
    std::function<void()> edit = [&] {
        undo.registerUndoWithTarget(&model, [&] { edit(); });
        if (naming == Naming::Names) {
            undo.setActionName("Edit");
        } else {
            const KeptUndoActionName kept(&undo);
            undo.setActionName("Scratch");
        }
    };
    for (const Naming replayed : {Naming::Names, Naming::Keeps}) {
        naming = Naming::Names;
        undo.removeAllActions();
        model.append("a");
        undo.setActionName("Move");
        undo.beginUndoGrouping();
        model.append("b");
        edit();
        undo.setActionName("Import DXF"); // the command names its step last
        undo.endUndoGrouping();
        edit(); // a step its own edit named when it was done
        naming = replayed;
        const QStringList names = {"Move", "Import DXF", "Edit"};
        for (int pass = 0; pass < 3; ++pass) {
            for (int i = 2; i >= 0; --i) {
                EXPECT_EQ(undo.undoActionName(), names[i]) << int(replayed) << pass;
                ASSERT_TRUE(undo.undo());
                EXPECT_EQ(undo.redoActionName(), names[i]) << int(replayed) << pass;
            }
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(undo.redo());
                EXPECT_EQ(undo.undoActionName(), names[i]) << int(replayed) << pass;
            }
        }
    }
}

TEST_F(UndoManagerTest, RemoveAllActionsWithTarget)
{
    Model other{undo};
    model.append("mine");
    other.append("theirs");
    undo.beginUndoGrouping();
    model.append("mixed mine");
    other.append("mixed theirs");
    undo.endUndoGrouping();

    undo.removeAllActionsWithTarget(&model);
    EXPECT_EQ(undoAll(), 2);
    EXPECT_EQ(model.items, QStringList({"mine", "mixed mine"}));
    EXPECT_TRUE(other.items.isEmpty());
}

TEST_F(UndoManagerTest, NotificationsOfGroupsAndChanges)
{
    QStringList seen;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const ObserverToken token = center.addObserverForName(QString(), &undo, [&](const Notification &n) {
        seen << n.name.mid(QString("UndoManager").size()).remove("Notification");
    });
    undo.beginUndoGrouping();
    model.append("a");
    undo.endUndoGrouping();
    undo.undo();
    undo.redo();
    center.removeObserver(token);
    EXPECT_EQ(seen, QStringList({"DidOpenUndoGroup", "WillCloseUndoGroup", "DidCloseUndoGroup", //
                                 "WillUndoChange", "DidOpenUndoGroup", "WillCloseUndoGroup",
                                 "DidCloseUndoGroup", "DidUndoChange", //
                                 "WillRedoChange", "DidOpenUndoGroup", "WillCloseUndoGroup",
                                 "DidCloseUndoGroup", "DidRedoChange"}));
}

TEST_F(UndoManagerTest, ThrowingActionLeavesAResettableManager)
{
    model.append("kept");
    undo.beginUndoGrouping();
    model.append("partly undone");
    undo.registerUndoWithTarget(&model, [] { throw std::runtime_error("broken inverse"); });
    undo.endUndoGrouping();

    EXPECT_THROW(undo.undo(), std::runtime_error);
    EXPECT_FALSE(undo.isUndoing());
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_FALSE(undo.canRedo());
    EXPECT_TRUE(undo.canUndo()); // the steps before the failed one
    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    model.append("after reset");
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(model.items, QStringList({"kept", "partly undone"}));
}

TEST(UndoManagerByEventTest, OneEventIsOneStep)
{
    UndoManager undo;
    Model model{undo};
    ASSERT_TRUE(undo.groupsByEvent());
    model.append("a");
    model.append("b");
    EXPECT_EQ(undo.groupingLevel(), 1);
    EXPECT_TRUE(undo.canUndo());
    RunLoop::runUntilIdle();
    EXPECT_EQ(undo.groupingLevel(), 0);
    model.append("c");
    RunLoop::runUntilIdle();

    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(model.items, QStringList({"a", "b"}));
    EXPECT_TRUE(undo.undo());
    EXPECT_TRUE(model.items.isEmpty());

    model.append("d"); // undo closes the event's open step itself
    EXPECT_TRUE(undo.undo());
    EXPECT_TRUE(model.items.isEmpty());
    EXPECT_EQ(undo.groupingLevel(), 0);
}

TEST(UndoManagerByEventTest, GestureSpanningEventsIsOneStep)
{
    UndoManager undo;
    Model model{undo};
    undo.beginUndoGrouping(); // mouse-down
    EXPECT_EQ(undo.groupingLevel(), 2);
    model.append("down");
    RunLoop::runUntilIdle();
    model.append("drag");
    RunLoop::runUntilIdle();
    EXPECT_EQ(undo.groupingLevel(), 2);
    undo.endUndoGrouping(); // mouse-up
    model.append("after mouse-up, same event");
    RunLoop::runUntilIdle();
    EXPECT_EQ(undo.groupingLevel(), 0);

    EXPECT_TRUE(undo.undo());
    EXPECT_TRUE(model.items.isEmpty());
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManagerByEventTest, ManagerGoneBeforeTheEventEnds)
{
    {
        UndoManager undo;
        undo.registerUndoWithTarget(nullptr, [] {});
    }
    RunLoop::runUntilIdle();
}
