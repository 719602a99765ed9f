/*
 * Checks that the key entry panel's undo, redo and convert commands act on the wizard it is given
 * and on nothing else. A separate history with a step of its own stands by throughout, so an
 * action wrongly tied to it would show as enabled or would use that step up. The run loop is run
 * after a change and before the action states are read.
 */
#include "database/ui/QVKeyEntryPanel.h"
#include "../KeyTestSupport.h"
#include "database/QVKeyEntryWizard.h"
#include "platform/RunLoop.h"

#include "common/Screenshot.h"

#include <QAction>

namespace
{
// Counts the calls in place of converting, so the test sees only whether the panel's command
// reached the wizard.
struct ConvertingWizard : QVKeyEntryWizard {
    using QVKeyEntryWizard::QVKeyEntryWizard;
    int conversions = 0;
    void convertEntry(QObject *) override { ++conversions; }
};
} // namespace

TEST(QVKeyEntryPanelTest, UndoFollowsTheSheetsOwnHistory)
{
    ensureSharedFieldDatabase();
    UndoManager documentUndo;
    documentUndo.registerUndoWithTarget(&documentUndo, [] {});
    RunLoop::runUntilIdle();
    ASSERT_TRUE(documentUndo.canUndo());

    ConvertingWizard wizard(makeEntry("misc", "a", "Alpha"));
    QVKeyEntryPanel panel;
    EXPECT_FALSE(panel.windowTitle().isEmpty());
    saveScreenshot(panel, QStringLiteral("QVKeyEntryPanel"));
    EXPECT_FALSE(panel.undoAction()->isEnabled());
    EXPECT_FALSE(panel.convertAction()->isEnabled());
    panel.setWizard(&wizard);
    EXPECT_EQ(panel.undoManager(), &wizard.undoManager());
    // The document could undo, the sheet cannot.
    EXPECT_FALSE(panel.validateAction(panel.undoAction()));
    EXPECT_FALSE(panel.undoAction()->isEnabled());
    EXPECT_FALSE(panel.redoAction()->isEnabled());

    wizard.setValue(QStringLiteral("Beta"), QStringLiteral("name"));
    RunLoop::runUntilIdle();
    EXPECT_TRUE(panel.undoAction()->isEnabled());
    panel.undoAction()->trigger();
    EXPECT_EQ(wizard.keyEntry()->stringForKey("name"), "Alpha");
    EXPECT_FALSE(panel.undoAction()->isEnabled());
    EXPECT_TRUE(panel.redoAction()->isEnabled());
    panel.redoAction()->trigger();
    EXPECT_EQ(wizard.keyEntry()->stringForKey("name"), "Beta");
    EXPECT_TRUE(documentUndo.canUndo());

    panel.convertAction()->trigger();
    EXPECT_EQ(wizard.conversions, 1);
    // The wizard could still undo the redone name, so it is the detaching that disables the
    // action.
    panel.setWizard(nullptr);
    EXPECT_FALSE(panel.undoAction()->isEnabled());
    EXPECT_EQ(panel.undoManager(), nullptr);
}
