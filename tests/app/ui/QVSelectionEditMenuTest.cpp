// Guards the stand-in window's Edit menu on the current plot: Select All and Deselect All reach
// the plot's objects through the window's view host, Undo and Redo step the selection back and
// forth, and the status line follows every "selectionChange". Renders the window for a look.
#include "app/ui/QVSelectionEditMenu.h"

#include "Screenshot.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>

#include <gtest/gtest.h>

namespace
{

QAction *action(const QMenu &menu, const QString &title)
{
    for (QAction *item : menu.actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

} // namespace

TEST(QVSelectionEditMenuTest, EditMenuDrivesTheCurrentPlotsSelection)
{
    QVSelectionManager::registerWithDocuments();
    std::shared_ptr<QVDocument> plot = std::make_shared<QVDocument>();
    for (int i = 0; i < 4; ++i) {
        auto shape = std::make_shared<QVShape>();
        shape->init();
        shape->setLocation(QPointF(20 * i, 0));
        plot->currentLayer()->addObject(shape);
    }
    RunLoop::runUntilIdle();
    plot->undoManager()->removeAllActions();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zephlot"));
    window.resize(480, 240);
    auto *edit = new QVSelectionEditMenu(window, [&plot] { return plot; });
    const QMenu &menu = *edit->menu();
    for (const char *title : {"Undo", "Redo", "Select All", "Deselect All"})
        ASSERT_TRUE(action(menu, QString::fromLatin1(title))) << title;

    const auto trigger = [&](const char *title) {
        action(menu, QString::fromLatin1(title))->trigger();
        RunLoop::runUntilIdle();
        return edit->statusLine()->text();
    };
    EXPECT_EQ(trigger("Select All"), QStringLiteral("4 selected"));
    EXPECT_FALSE(saveScreenshot(window, QStringLiteral("edit_menu_selected")).isEmpty());
    EXPECT_FALSE(saveScreenshot(*edit->menu(), QStringLiteral("edit_menu_items")).isEmpty());
    EXPECT_EQ(trigger("Deselect All"), QStringLiteral("0 selected"));
    EXPECT_EQ(trigger("Undo"), QStringLiteral("4 selected"));
    EXPECT_EQ(trigger("Undo"), QStringLiteral("0 selected"));
    EXPECT_EQ(trigger("Redo"), QStringLiteral("4 selected"));

    // The window lets the plot go when it closes first.
    delete edit;
    EXPECT_EQ(QVSelectionManager::selectionManagerOf(*plot)->currentView(), nullptr);
}
