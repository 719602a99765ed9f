// Saved views in the document window, as a new user meets them: save two views (one without
// layer states) through the Views and View menus, switch through the Views menu, the palette's
// pop-up and option-arrow on the canvas, rename and delete one, and undo each. Pictures of the
// menus and the plan are written for looking at.
#include "Screenshot.h"

#include "app/QVAppDelegate.h"
#include "app/ui/QVAppMenus.h"
#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVDocumentWindows.h"
#include "app/ui/QVToolsPalette.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVUserViewManager.h"
#include "document/QVViewSettingsModel.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/ui/QVResponderChain.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

QStringList titles(const QMenu *menu)
{
    QStringList list;
    for (const QAction *action : menu->actions())
        list.append(action->isSeparator() ? QString() : action->text());
    return list;
}

QAction *titled(const QMenu *menu, const QString &title)
{
    for (QAction *action : menu->actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

void showMenu(QMenu *menu, QWidget &window, const QString &name)
{
    menu->popup(window.mapToGlobal(QPoint(40, 40)));
    QTest::qWait(50);
    saveScreenshot(*menu, name);
    menu->hide();
}

class SavedViewsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        Dialogs::setShared(&dialogs);
        RunLoop::runUntilIdle();
    }
    void TearDown() override
    {
        RunLoop::runUntilIdle();
        Dialogs::setShared(nullptr);
    }

    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(SavedViewsWindowTest, ANewUserSavesSwitchesRenamesDeletesAndUndoes)
{
    auto doc = std::make_shared<QVDocument>();
    doc->layerManager()->addNewLayer();
    for (int i = 0; i < 2; ++i) {
        auto box = std::make_shared<QVShape>();
        box->init();
        doc->layerManager()->layers().at(i)->addObject(box);
        box->setLocation(QPointF(100 + 200 * i, 100));
        box->setSize(QSizeF(144, 72));
    }
    doc->undoManager()->removeAllActions();
    QVAppDelegate delegate;
    QVAppMenus menus(delegate);
    QVDocumentController controller;
    controller.addDocument(doc);
    QVDocumentWindows windows(controller, &delegate, &menus);
    windows.setQuitsWithLastWindow(false);
    windows.showDocument(doc);
    ASSERT_EQ(windows.windows().size(), 1);
    QVDocumentWindow &window = *windows.windows().first();
    window.resize(900, 650);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RunLoop::runUntilIdle();
    QMenu *views = menus.viewsMenu();
    const QStringList fixed({"Save View...", "Rename Saved View...", "Delete Saved View..."});
    Q_EMIT views->aboutToShow();
    EXPECT_EQ(titles(views), fixed);
    QVLayer *top = doc->layerManager()->layers().at(1).get();

    // "Full": everything shown at 100 %, with layer states.
    dialogs.answerItemChooser(0);
    dialogs.answerTextEntry(QStringLiteral("Full"));
    titled(views, "Save View...")->trigger();
    RunLoop::runUntilIdle();
    // "Zoomed": 200 % with the top layer hidden, saved without layer states from the View menu.
    window.setZoom(2.0);
    top->setShow(false);
    dialogs.answerItemChooser(0);
    dialogs.answerTextEntry(QStringLiteral("Zoomed"));
    QMenu *viewMenu = window.menuTitled("View");
    ASSERT_NE(viewMenu, nullptr);
    Q_EMIT viewMenu->aboutToShow();
    QAction *withoutLayers = QVResponderChain::findAction(viewMenu, "saveCurrentViewWithoutLayers:");
    ASSERT_NE(withoutLayers, nullptr);
    ASSERT_TRUE(withoutLayers->isEnabled());
    withoutLayers->trigger();
    RunLoop::runUntilIdle();
    EXPECT_EQ(dialogs.textEntries().value(1).defaultInput, "Untitled");
    Q_EMIT views->aboutToShow();
    EXPECT_EQ(titles(views), QStringList({"Full", "Zoomed", ""}) + fixed);
    showMenu(views, window, "saved-views-views-menu");

    // Switching through the Views menu restores the top layer and the zoom.
    titled(views, "Full")->trigger();
    RunLoop::runUntilIdle();
    EXPECT_DOUBLE_EQ(window.zoom(), 1.0);
    EXPECT_TRUE(top->show());
    EXPECT_TRUE(doc->isDocumentEdited());
    saveScreenshot(window, "saved-views-full");

    // The palette's pop-up: "Zoomed" keeps the layers as they are.
    QMenu *popUp = window.toolsPalette()->userViewPopUp()->menu();
    EXPECT_EQ(titles(popUp), QStringList({"Full", "Zoomed", "", "Save View...", "Rename Saved View...",
                                          "Delete Saved View..."}));
    showMenu(popUp, window, "saved-views-pop-up");
    titled(popUp, "Zoomed")->trigger();
    RunLoop::runUntilIdle();
    EXPECT_DOUBLE_EQ(window.zoom(), 2.0);
    EXPECT_TRUE(top->show());
    saveScreenshot(window, "saved-views-zoomed");

    // Option-arrow on the canvas steps through the list, wrapping.
    QWidget *canvas = window.scrollArea()->viewport();
    QTest::keyClick(canvas, Qt::Key_Right, Qt::AltModifier);
    RunLoop::runUntilIdle();
    EXPECT_DOUBLE_EQ(window.zoom(), 1.0);
    QTest::keyClick(canvas, Qt::Key_Left, Qt::AltModifier);
    RunLoop::runUntilIdle();
    EXPECT_DOUBLE_EQ(window.zoom(), 2.0);
    saveScreenshot(window, "saved-views-option-arrow");

    // Rename "Zoomed", then delete "Full"; undo takes back each.
    dialogs.answerItemChooser(1);
    dialogs.answerTextEntry(QStringLiteral("Close-up"));
    titled(views, "Rename Saved View...")->trigger();
    RunLoop::runUntilIdle();
    EXPECT_EQ(dialogs.textEntries().last().defaultInput, "Zoomed");
    dialogs.answerItemChooser(1);
    titled(views, "Delete Saved View...")->trigger();
    RunLoop::runUntilIdle();
    Q_EMIT views->aboutToShow();
    EXPECT_EQ(titles(views), QStringList({"Close-up", ""}) + fixed);
    showMenu(views, window, "saved-views-after-delete");
    doc->undo();
    RunLoop::runUntilIdle();
    Q_EMIT views->aboutToShow();
    EXPECT_EQ(titles(views), QStringList({"Close-up", "Full", ""}) + fixed);
    doc->undo();
    RunLoop::runUntilIdle();
    Q_EMIT views->aboutToShow();
    EXPECT_EQ(titles(views), QStringList({"Full", "Zoomed", ""}) + fixed);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('\n').toStdString();
    EXPECT_EQ(dialogs.unansweredCount(), 0);
}
