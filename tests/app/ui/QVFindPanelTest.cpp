// Drives the find panel as a user would over a plot of channel fields shown in its window:
// open it from the menu, find, find again, find all, replace one and replace all in the channel
// field, undo. Pictures of the panel and the plan after each step are written for looking at.
#include "../../database/KeyTestSupport.h"

#include "Screenshot.h"

#include "app/QVAppDelegate.h"
#include "app/ui/QVAppActions.h"
#include "app/ui/QVFindPanel.h"
#include "app/ui/QVDocumentWindow.h"
#include "canvas/QVSelectionManager.h"
#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVLayer.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "text/QVChannelTextField.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// The text must match in full, so asking for "Find" does not return "Find All". A title that no
// button carries gives null, and the callers click the result without checking it, so the titles
// passed in must be the panel's own.
QPushButton *button(QWidget &panel, const char *title)
{
    for (QPushButton *candidate : panel.findChildren<QPushButton *>())
        if (candidate->text() == QString::fromLatin1(title))
            return candidate;
    return nullptr;
}

} // namespace

TEST(QVFindPanelTest, FindsAndReplacesChannelsOnThePlot)
{
    ensureSharedFieldDatabase();
    QVSelectionManager::registerWithDocuments();
    ScriptedDialogs dialogs;
    // The shared pointer refers to the local object above, so the last line of the test clears it
    // before that object goes out of scope.
    Dialogs::setShared(&dialogs);
    auto plot = std::make_shared<QVDocument>();
    QList<std::shared_ptr<QVChannelTextField>> fields;
    // Fields 0, 2 and 4 are the matches for "12". The "7" matches nothing, and the "120" tells a
    // whole match from a partial one.
    const char *channels[] = {"12", "7", "12", "120", "12"};
    for (int i = 0; i < 5; ++i) {
        auto field = std::make_shared<QVChannelTextField>();
        field->initForAlgorithm();
        field->setText(QString::fromLatin1(channels[i]));
        // The channel is read back from the text, so the text has to be set first.
        field->setChannelString(field->text());
        field->findDrawPoint();
        field->centerOnPoint(QPointF(60 + 70 * i, 60 + 20 * (i % 2)));
        plot->currentLayer()->addObject(field);
        fields << field;
    }
    // Queued work runs before the history is cleared, so undo actions it registers are dropped too
    // and the undo at the end meets the panel's changes.
    RunLoop::runUntilIdle();
    plot->undoManager()->removeAllActions();

    QVDocumentWindow window(plot);
    window.resize(520, 300);
    window.show();

    // The menu item loads the panel with this plot as the current document.
    QVAppDelegate delegate;
    QVAppActions actions(delegate, &window);
    // The loader and the panel's document callback capture the plot variable by reference; it is
    // declared before the delegate and so outlives it.
    delegate.desktop().loadFindPanel = [&plot](QVAppDelegate &owner) -> std::shared_ptr<QObject> {
        return std::make_shared<QVFindPanel>(owner, [&plot] { return plot; });
    };
    actions.findActions()[0]->trigger();
    auto *panel = dynamic_cast<QVFindPanel *>(delegate.findController());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->isModal());

    const QString channel = plot->databaseManager()->humanKeyForLightInfoKey(QStringLiteral("chan"));
    const int chanItem = panel->fieldPopup()->findText(channel);
    // findText gives -1 for a missing text and 0 for the first item, so a result above 0 rules out
    // both.
    ASSERT_GT(chanItem, 0) << "the popup lists the instrument fields after its own item";
    EXPECT_GT(panel->fieldPopup()->findText(QStringLiteral("----")), chanItem);
    panel->fieldPopup()->setCurrentIndex(chanItem);
    EXPECT_EQ(panel->controller().searchField(), QStringLiteral("chan"));
    panel->containsBox()->setChecked(false);

    const auto step = [&](const char *name) {
        RunLoop::runUntilIdle();
        saveScreenshot(*panel, QStringLiteral("find_panel_") + QLatin1String(name));
        saveScreenshot(window, QStringLiteral("find_plan_") + QLatin1String(name));
    };
    const auto last = [&] { return plot->lastSelectedObject(); };

    QTest::keyClicks(panel->findField(), QStringLiteral("12"));
    QTest::mouseClick(button(*panel, "Find"), Qt::LeftButton);
    EXPECT_EQ(last(), fields[0].get());
    step("1_find");
    QTest::mouseClick(button(*panel, "Find"), Qt::LeftButton);
    EXPECT_EQ(last(), fields[2].get()) << "\"120\" is no whole match";
    step("2_find_again");
    QTest::mouseClick(button(*panel, "Find All"), Qt::LeftButton);
    // Fields 0, 2 and 4 are selected. If partial matches counted, the "120" in field 3 would make
    // it four.
    EXPECT_EQ(plot->selectionManager()->selectionCount(), 3);
    EXPECT_TRUE(panel->resultLabel()->text().isEmpty());
    step("3_find_all");

    QTest::keyClicks(panel->replaceField(), QStringLiteral("14"));
    QTest::mouseClick(button(*panel, "Find"), Qt::LeftButton);
    // Taken before Replace is clicked, so the checks below look at this field even if the
    // selection moves on. Which of the three matches it is does not matter to them.
    QVShape *replaced = last();
    QTest::mouseClick(button(*panel, "Replace"), Qt::LeftButton);
    EXPECT_EQ(QVFindController::infoForKey(replaced, QStringLiteral("chan")), QStringLiteral("14"));
    EXPECT_EQ(dynamic_cast<QVChannelTextField &>(*replaced).text(), QStringLiteral("14")) << "it shows the new channel";
    step("4_replace");
    QTest::mouseClick(button(*panel, "Replace All"), Qt::LeftButton);
    // One of the three matches already reads "14", which leaves two for Replace All.
    EXPECT_EQ(panel->resultLabel()->text(),
              QStringLiteral("2") + Strings::localized(QStringLiteral("instances_replaced")));
    step("5_replace_all");
    int fourteens = 0;
    for (const auto &field : fields)
        fourteens += field->infoForKey(QStringLiteral("chan")) == QStringLiteral("14");
    // One from Replace and two from Replace All; each comparison adds 0 or 1.
    EXPECT_EQ(fourteens, 3);

    plot->undoManager()->undo();
    fourteens = 0;
    for (const auto &field : fields)
        fourteens += field->infoForKey(QStringLiteral("chan")) == QStringLiteral("14");
    // The undo takes back both changes of Replace All, so 3 - 2 = 1 and the single replacement
    // stays.
    EXPECT_EQ(fourteens, 1) << "one undo restores replace all";
    step("6_undo");

    panel->hide();
    Dialogs::setShared(nullptr);
}
