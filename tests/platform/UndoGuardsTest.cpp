// Guards: every scoped pair closes on each way out of its scope, an exception included; a
// suspension kept past the scope ends only when the manager is cleared; a guard without a
// target does nothing. An undo step reaches the object it changes through a weak link: it keeps
// nothing alive and does nothing once the object is gone.
#include <gtest/gtest.h>

#include "platform/ModelReset.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"

#include <QStringListModel>

#include <memory>
#include <stdexcept>

namespace
{

struct Counter : std::enable_shared_from_this<Counter> {
    int value = 0;
    void add(UndoManager &undo, int amount)
    {
        value += amount;
        undo.registerUndoWithObject(*this, [&undo, amount](Counter &c) { c.add(undo, -amount); });
    }
};

struct GroupTarget {
    int open = 0;
    void beginGroupOperation() { ++open; }
    void endGroupOperation() { --open; }
};

enum class Exit { Normal, EarlyReturn, Exception };

// Runs a body inside the guard and leaves it the given way.
template <class Guarded> void leave(Exit exit, Guarded enter)
{
    try {
        [&] {
            auto guard = enter();
            if (exit == Exit::EarlyReturn)
                return;
            if (exit == Exit::Exception)
                throw std::runtime_error("reader failed");
        }();
    } catch (const std::runtime_error &) {
    }
}

struct UndoGuardsTest : ::testing::TestWithParam<Exit> {
    UndoManager undo;
    void SetUp() override { undo.setGroupsByEvent(false); }
};

} // namespace

TEST_P(UndoGuardsTest, EveryPairClosesOnEachWayOut)
{
    auto shared = std::make_shared<Counter>();
    leave(GetParam(), [&] {
        auto group = std::make_unique<UndoGroup>(&undo);
        shared->add(undo, 1);
        shared->add(undo, 2);
        return group;
    });
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(shared->value, 0) << "both changes were one step";

    leave(GetParam(), [&] { return std::make_unique<DisabledUndoRegistration>(&undo); });
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());

    GroupTarget target;
    leave(GetParam(), [&] { return std::make_unique<GroupOperation<GroupTarget>>(&target); });
    EXPECT_EQ(target.open, 0);

    QStringListModel model;
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    leave(GetParam(), [&] { return std::make_unique<ModelReset>(model); });
    EXPECT_EQ(resets, 1);
}

INSTANTIATE_TEST_SUITE_P(Exits, UndoGuardsTest,
                         ::testing::Values(Exit::Normal, Exit::EarlyReturn, Exit::Exception));

TEST(UndoGuardsKeptTest, AKeptSuspensionLastsUntilTheManagerIsCleared)
{
    UndoManager undo;
    {
        DisabledUndoRegistration suspended(&undo);
        suspended.keepSuspended();
    }
    EXPECT_FALSE(undo.isUndoRegistrationEnabled());
    undo.removeAllActions();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());

    // Without a manager or a target the guards do nothing.
    {
        const UndoGroup group(nullptr);
    }
    {
        const DisabledUndoRegistration none(nullptr);
    }
    {
        const GroupOperation<GroupTarget> operation(nullptr);
    }
}

TEST(UndoStepTest, AStepReachesItsObjectWeaklyAndSkipsOneNothingHolds)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    auto counter = std::make_shared<Counter>();
    const std::weak_ptr<Counter> watch = counter;
    counter->add(undo, 5);
    counter->add(undo, 7);
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(counter->value, 5);

    counter.reset();
    EXPECT_TRUE(watch.expired()) << "the steps keep nothing alive";
    EXPECT_TRUE(undo.undo()) << "a step whose object has gone does nothing";
    EXPECT_TRUE(undo.redo());

    undo.removeAllActions();
    Counter local; // held by no shared_ptr: nothing to come back to
    local.add(undo, 3);
    EXPECT_FALSE(undo.canUndo());
}
