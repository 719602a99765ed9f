// The text-entry sheet hands OK's text, empty or not, to its delegate after the call returned,
// and Cancel calls nothing; the item chooser answers the index, or the tag when asked, and -1
// when cancelled. Both ask through the shared Dialogs, here a script.
#include "QtPrinters.h"

#include "foundation/ZQItemChooser.h"
#include "foundation/ZQTextEntrySheetManager.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QObject>

namespace
{

// Both suites are aliases of this fixture, so each test starts with a new, empty script of
// answers.
class SheetsTest : public ::testing::Test
{
protected:
    void SetUp() override { Dialogs::setShared(&dialogs); }
    void TearDown() override
    {
        // The shared pointer is cleared before the dialogs member dies. The checks after it fail a
        // test that scripted more answers than it used, or that ran into a problem noted by the
        // script.
        Dialogs::setShared(nullptr);
        EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('\n').toStdString();
        EXPECT_EQ(dialogs.unansweredCount(), 0);
    }
    ScriptedDialogs dialogs;
};

using ZQTextEntrySheetManagerTest = SheetsTest;
using ZQItemChooserTest = SheetsTest;

// The chooser takes its message and items from its owner and reports each return code back to it,
// so ended keeps the codes in call order.
struct Owner : ZQItemChooserOwner {
    void setupZQItemChooser(ZQItemChooser &chooser) override
    {
        chooser.setMessage(QStringLiteral("Send to layer"));
        chooser.addItemWithTitle(QStringLiteral("Lights"), 10);
        chooser.addItemWithTitle(QStringLiteral("Scenery"), 20);
        chooser.addItemWithTitle(QStringLiteral("Notes"), 30);
        chooser.selectItemAtIndex(1);
    }
    void endZQItemChooser(ZQItemChooser &, qint64 returnCode) override { ended.append(returnCode); }
    QList<qint64> ended;
};

} // namespace

TEST_F(ZQTextEntrySheetManagerTest, OkHandsTextToDelegateLater)
{
    QStringList received;
    const auto delegate = [&](const QString &input) { received.append(input); };
    // The script answers in the order given: OK with empty text, OK with text, then nullopt for
    // Cancel.
    dialogs.answerTextEntry(QString());
    dialogs.answerTextEntry(QStringLiteral("Boom left"));
    dialogs.answerTextEntry(std::nullopt);
    ZQTextEntrySheetManager::runTextEntrySheetWithWindow(nullptr, delegate, "Name", "detail", "Component");
    ZQTextEntrySheetManager::runTextEntrySheetWithWindow(nullptr, delegate, "Name", QString(), QString());
    ZQTextEntrySheetManager::runTextEntrySheetWithWindow(nullptr, delegate, "Name", QString(), "kept");
    // Nothing may arrive before the run loop runs. The delegate holds received by reference, so
    // the loop must also be drained before this test returns.
    EXPECT_TRUE(received.isEmpty());
    RunLoop::runUntilIdle();
    // Two entries for three calls: empty text still counts as OK, while the cancelled third sheet
    // delivers nothing, not even its default "kept".
    EXPECT_EQ(received, (QStringList{"", "Boom left"}));
    EXPECT_TRUE(received[0].isEmpty());
    ASSERT_EQ(dialogs.textEntries().size(), 3);
    EXPECT_EQ(dialogs.textEntries()[0].message, QStringLiteral("Name"));
    EXPECT_EQ(dialogs.textEntries()[0].detail, QStringLiteral("detail"));
    EXPECT_EQ(dialogs.textEntries()[0].defaultInput, QStringLiteral("Component"));
}

TEST_F(ZQTextEntrySheetManagerTest, WindowGoneBeforeSheetRunsCancels)
{
    bool called = false;
    auto *window = new QObject;
    ZQTextEntrySheetManager::runTextEntrySheetWithWindow(
        window, [&](const QString &) { called = true; }, "Name", QString(), QString());
    // The window dies between the request and the run loop's turn. No answer is scripted, because
    // the sheet must not be asked for at all.
    delete window;
    RunLoop::runUntilIdle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(dialogs.textEntries().isEmpty());
}

TEST_F(ZQItemChooserTest, AnswersIndexTagOrCancel)
{
    Owner owner;
    ZQItemChooser chooser(&owner);
    chooser.awakeFromNib();
    // The script answers with indexes. Index 2 comes back as it is, index 0 becomes tag 10 once
    // tags are asked for, and -1 stays -1 in either mode.
    dialogs.answerItemChooser(2);
    dialogs.answerItemChooser(0);
    dialogs.answerItemChooser(-1);

    EXPECT_EQ(chooser.runModalForWindow(nullptr), 2);
    chooser.setReturnsTag(true);
    EXPECT_EQ(chooser.runModalForWindow(nullptr), 10);
    EXPECT_EQ(chooser.runModalForWindow(nullptr), -1);
    EXPECT_EQ(owner.ended, (QList<qint64>{2, 10, -1}));

    ASSERT_EQ(dialogs.itemChoosers().size(), 3);
    EXPECT_EQ(dialogs.itemChoosers()[0].message, QStringLiteral("Send to layer"));
    EXPECT_EQ(dialogs.itemChoosers()[0].items, (QStringList{"Lights", "Scenery", "Notes"}));
    EXPECT_EQ(dialogs.itemChoosers()[0].selectedIndex, 1);
}

TEST_F(ZQItemChooserTest, EmptyMenuCancels)
{
    ZQItemChooser chooser;
    EXPECT_EQ(chooser.okClicked(), -1);
    chooser.addItemWithTitle(QStringLiteral("only"), 5);
    // Index 3 lies past the only item, so OK must answer -1 and not fall back to that item.
    chooser.selectItemAtIndex(3);
    EXPECT_EQ(chooser.okClicked(), -1);
}
