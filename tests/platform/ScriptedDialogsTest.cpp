// Model code that asks the user must be testable without a display: the scripted dialogs answer
// in order, record what was asked, and flag questions nobody expected. Without an installed
// implementation the shared dialogs never block.
#include "platform/ScriptedDialogs.h"

#include <gtest/gtest.h>

TEST(ScriptedDialogsTest, AnswersInOrderAndRecordsTheQuestions)
{
    ScriptedDialogs dialogs;
    // The script is one queue across all kinds of dialog, so the questions below must come in
    // exactly this order.
    dialogs.answerAlert(1, true);
    dialogs.answerTextEntry(QString());
    dialogs.answerItemChooser(2);
    dialogs.answerOpenPanel({QStringLiteral("/tmp/a.qvkey")});
    dialogs.answerSavePanel(SavePanelResult{QStringLiteral("/tmp/note.rtf"), 0});
    // No value stands for a cancelled entry, unlike the empty string queued above, which is an
    // entry confirmed with nothing typed. The two must stay distinct for the callers.
    dialogs.answerTextEntry(std::nullopt);

    Alert alert;
    alert.messageText = QStringLiteral("An entry for Source Four exists in the current key.");
    alert.buttons = {QStringLiteral("NO"), QStringLiteral("YES")};
    alert.checkBoxTitle = QStringLiteral("Apply to all");
    const AlertResponse response = dialogs.runAlert(alert);
    EXPECT_EQ(response.button, 1);
    EXPECT_TRUE(response.checkBoxChecked);

    const auto name = dialogs.runTextEntry({QStringLiteral("Name"), QString(), QStringLiteral("Component")});
    ASSERT_TRUE(name.has_value());
    EXPECT_TRUE(name->isEmpty());
    EXPECT_EQ(dialogs.runItemChooser({QStringLiteral("Choose"), {"a", "b", "c"}, 0}), 2);
    EXPECT_EQ(dialogs.runOpenPanel({}), QStringList{QStringLiteral("/tmp/a.qvkey")});
    SavePanelRequest save;
    save.nameFieldValue = QStringLiteral("untitled note.rtf");
    EXPECT_EQ(dialogs.runSavePanel(save)->path, QStringLiteral("/tmp/note.rtf"));
    EXPECT_FALSE(dialogs.runTextEntry({}).has_value());

    // Checks both directions: no scripted answer was left over, and no question came without a
    // fitting one.
    EXPECT_EQ(dialogs.unansweredCount(), 0);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('\n').toStdString();
    // Must be an ASSERT, as the next line reads the first element.
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts()[0].checkBoxTitle, QStringLiteral("Apply to all"));
    EXPECT_EQ(dialogs.textEntries()[0].defaultInput, QStringLiteral("Component"));
    EXPECT_EQ(dialogs.savePanels()[0].nameFieldValue, QStringLiteral("untitled note.rtf"));
}

TEST(ScriptedDialogsTest, UnexpectedQuestionsAreFlaggedAndCancelled)
{
    ScriptedDialogs dialogs;
    dialogs.answerItemChooser(0);
    // The mismatch leaves the chooser's answer in the queue, which is why the first chooser below
    // still gets its 0.
    EXPECT_FALSE(dialogs.runTextEntry({}).has_value()); // a chooser was scripted
    EXPECT_EQ(dialogs.problems().size(), 1);
    EXPECT_EQ(dialogs.runItemChooser({QString(), {"only"}, 0}), 0);
    EXPECT_EQ(dialogs.runItemChooser({QString(), {"only"}, 0}), -1); // the script ran out
    EXPECT_TRUE(dialogs.runOpenPanel({}).isEmpty());
    // One for the text entry of the wrong kind, one for the chooser past the end of the script and
    // one for the open panel.
    EXPECT_EQ(dialogs.problems().size(), 3);

    dialogs.answerItemChooser(5);
    // A scripted index must fit the question: 5 is outside a list of one item, so the chooser
    // answers as if cancelled and a fourth problem is noted. Button 3 of an alert with one button
    // is the fifth.
    EXPECT_EQ(dialogs.runItemChooser({QString(), {"only"}, 0}), -1);
    dialogs.answerAlert(3);
    Alert alert;
    alert.buttons = {QStringLiteral("OK")};
    dialogs.runAlert(alert);
    EXPECT_EQ(dialogs.problems().size(), 5);
}

TEST(ScriptedDialogsTest, SharedDialogsAnswerWithoutAskingUntilInstalled)
{
    Alert alert;
    alert.buttons = {QStringLiteral("Cancel"), QStringLiteral("OK")};
    alert.popUpItems = {QStringLiteral("a"), QStringLiteral("b")};
    alert.popUpIndex = 1;
    const AlertResponse headless = Dialogs::shared().runAlert(alert);
    // Without an implementation the alert answers with its first button, here Cancel, and leaves
    // the pop-up at the index it was given.
    EXPECT_EQ(headless.button, 0);
    EXPECT_EQ(headless.popUpIndex, 1);
    EXPECT_FALSE(Dialogs::shared().runTextEntry({}).has_value());
    EXPECT_EQ(Dialogs::shared().runItemChooser({QString(), {"a"}, 0}), -1);
    EXPECT_FALSE(Dialogs::shared().runSavePanel({}).has_value());

    ScriptedDialogs scripted;
    // Button 1 differs from the 0 given without an implementation, so the result shows which
    // dialogs answered.
    scripted.answerAlert(1);
    Dialogs::setShared(&scripted);
    EXPECT_EQ(Dialogs::shared().runAlert(alert).button, 1);
    // Needed before the test ends: the scripted dialogs live on its stack, and later tests in the
    // process would otherwise reach a destroyed object.
    Dialogs::setShared(nullptr);
    EXPECT_EQ(Dialogs::shared().runAlert(alert).button, 0);
}
