// For the tests that drive a plot through its document window: a plot whose key holds one
// instrument type, selected for new instruments, made with the selection manager the program
// registers; the window showing it; and its menu items found by action name, so a new menu
// layout leaves the tests alone.
#pragma once

#include "../../instruments/InstrumentFixture.h"

#include "app/QVAppDelegate.h"
#include "app/QVClassRegistration.h"
#include "app/ui/QVAppActions.h"
#include "app/ui/QVAppMenus.h"
#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVDocumentWindows.h"
#include "canvas/QVSelectionManager.h"
#include "document/QVDocumentController.h"
#include "document/QVViewSettingsModel.h"
#include "inspector/QVInspector.h"
#include "inspector/ui/QVInspectorView.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"
#include "platform/ui/QVResponderChain.h"
#include "sections/ui/QVSectionWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

inline std::shared_ptr<QVDocument> plotWithOneInstrumentType()
{
    QVSelectionManager::registerWithDocuments();
    ensureSharedFieldDatabase();
    registerInstrumentShapeClasses();
    registerPositionShapeClasses();
    auto doc = std::make_shared<QVDocument>();
    auto key = std::make_shared<QVKey>();
    key->addEntry(makeEntry(QStringLiteral("ers"), QStringLiteral("S26")), -1, nullptr);
    doc->setKey(key);
    key->selectEntryWithKeyID(QStringLiteral("S26"));
    return doc;
}

// The window's menu item of the action, validated as opening its menu does; none when no menu
// of the window holds it.
inline QAction *menuItem(const QMenuBar &bar, const QVResponderChain &chain, const QString &action)
{
    for (QAction *entry : bar.actions())
        if (QAction *found = QVResponderChain::findAction(entry->menu(), action)) {
            chain.validateItem(found);
            return found;
        }
    return nullptr;
}
inline QAction *menuItem(const QVDocumentWindow &window, const QString &action)
{
    return menuItem(*window.menuBar(), window.responderChain(), action);
}

// The menu's item with the title, searched through its submenus; none when absent.
inline QAction *itemTitled(const QMenu *menu, const QString &title)
{
    for (QAction *item : menu->actions()) {
        if (const QMenu *submenu = item->menu()) {
            if (QAction *found = itemTitled(submenu, title))
                return found;
        } else if (item->text() == title) {
            return item;
        }
    }
    return nullptr;
}

// Every action the menus name, submenus included, in order (submenu holders excluded).
inline QStringList actionsOf(const QList<QVMenuDescription> &menus)
{
    QStringList actions;
    std::function<void(const QList<QVMenuItemDescription> &)> collect = [&](const auto &items) {
        for (const QVMenuItemDescription &entry : items) {
            if (!entry.submenu.isEmpty())
                collect(entry.submenu);
            else if (!entry.isSeparator() && !entry.action.isEmpty())
                actions.append(entry.action);
        }
    };
    for (const QVMenuDescription &menu : menus)
        collect(menu.items);
    return actions;
}

// Chooses the item as a user would: it must be in a menu and enabled.
inline void choose(const QVDocumentWindow &window, const QString &action)
{
    QAction *item = menuItem(window, action);
    ASSERT_NE(item, nullptr) << action.toStdString();
    ASSERT_TRUE(item->isEnabled()) << action.toStdString();
    item->trigger();
    RunLoop::runUntilIdle();
}

// Waits until the inspector pane has slid open to its width; false when it does not.
inline bool inspectorHasOpened(const QVDocumentWindow &window)
{
    return QTest::qWaitFor(
        [&window] {
            const QWidget *pane = window.inspectorPane();
            return pane && pane->width() == QVDocumentWindow::InspectorWidth;
        },
        10000);
}

// The window of the plot, at the size asked, shown; the canvas takes the window's width.
struct ShownPlot {
    ShownPlot(const std::shared_ptr<QVDocument> &doc, QSize size) : window(withoutInspector(doc))
    {
        window.resize(size);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        RunLoop::runUntilIdle();
    }
    ShownPlot(const ShownPlot &) = delete;
    ShownPlot &operator=(const ShownPlot &) = delete;

    QVDocumentWindow window;

private:
    static const std::shared_ptr<QVDocument> &withoutInspector(const std::shared_ptr<QVDocument> &doc)
    {
        doc->qvviewSettings()->setShowInspector(false);
        return doc;
    }
};

// View > Inspector and the tab's cell in its pane, as a user opens a tab of the inspector; the
// pane, or none when it did not open.
inline QVInspectorView *openInspectorTab(QVDocumentWindow &window, int tab)
{
    choose(window, QStringLiteral("toggleInspector:"));
    if (!inspectorHasOpened(window))
        return nullptr;
    auto *pane = qobject_cast<QVInspectorView *>(window.inspectorPane());
    if (pane) {
        QTest::mouseClick(pane->cell(QVInspector::cellForTab(tab)), Qt::LeftButton);
        RunLoop::runUntilIdle();
    }
    return pane;
}

// The program's windows around its plots: the delegate, its menus in every window's menu bar and
// the window set, which here stays when its last window closes.
struct ProgramWindows {
    QVAppDelegate delegate;
    QVAppMenus menus{delegate};
    QVDocumentController controller;
    QVDocumentWindows windows{controller, &delegate, &menus};

    ProgramWindows() { windows.setQuitsWithLastWindow(false); }
    // Closes every plot window as it stands: what was changed is no change to ask about.
    void closeAll()
    {
        for (QVDocumentWindow *window : windows.windows()) {
            window->document()->updateChangeCount(QVDocument::ChangeCleared);
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RunLoop::runUntilIdle();
    }
    // Opens the plot in its window, as the program does for a plot it reads or is handed.
    QVDocumentWindow *show(const std::shared_ptr<QVDocument> &doc)
    {
        controller.addDocument(doc);
        windows.showDocument(doc);
        RunLoop::runUntilIdle();
        return QVDocumentWindow::windowForDocument(doc.get());
    }
    // Opens a plot the test keeps in its window, resized to that size and laid out.
    QVDocumentWindow *showSized(QVDocument &doc, QSize size)
    {
        QVDocumentWindow *window = show(std::shared_ptr<QVDocument>(&doc, [](QVDocument *) {}));
        if (window) {
            window->resize(size);
            RunLoop::runUntilIdle();
        }
        return window;
    }
};

// The program as main() launches it: the delegate with its shared managers and document
// controller, the application's menus and actions, and one window per plot; it ends as the
// program quits.
struct LaunchedProgram {
    QVAppDelegate delegate;
    QVAppMenus menus{delegate};
    std::unique_ptr<QVAppActions> actions;
    std::unique_ptr<QVDocumentWindows> windows;

    LaunchedProgram()
    {
        delegate.applicationWillFinishLaunching();
        QVDocumentController &controller = *delegate.documentController();
        controller.setDocumentFactory([] { return std::make_shared<QVDocument>(); });
        actions = std::make_unique<QVAppActions>(delegate, nullptr);
        windows = std::make_unique<QVDocumentWindows>(controller, &delegate, &menus, actions.get());
        windows->setQuitsWithLastWindow(false);
    }
    ~LaunchedProgram()
    {
        windows.reset();
        RunLoop::runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delegate.applicationShouldTerminate();
        delegate.applicationWillTerminate();
    }
};

// Tests in the program as launched: its user folder a temporary one, no version check, dialogs
// answered as scripted, and the untitled plot it opens when it starts with none.
class LaunchedProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Paths::setUserFolderLocationsForTesting(home.filePath(QStringLiteral("user")), QString());
        UserDefaults::standard().setBool(true, QVAppDelegate::DisableVersionCheckDefault);
        registerApplicationClasses();
        QVSelectionManager::registerWithDocuments();
        Dialogs::setShared(&dialogs);
        program = std::make_unique<LaunchedProgram>();
        program->delegate.documentController()->openUntitledDocument(true);
        RunLoop::runUntilIdle();
        ASSERT_EQ(program->windows->windows().size(), 1);
        untitled = program->windows->windows().first();
    }
    void TearDown() override
    {
        program.reset();
        Dialogs::setShared(nullptr);
        EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('\n').toStdString();
        EXPECT_EQ(dialogs.unansweredCount(), 0);
    }

    QTemporaryDir home;
    ScriptedDialogs dialogs;
    std::unique_ptr<LaunchedProgram> program;
    QVDocumentWindow *untitled = nullptr;
};

// Whether the window becomes the application's active one. A window's own isActiveWindow() may
// count a sheet active before its activation has arrived, so this asks the application.
inline bool becomesActive(const QWidget &window)
{
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; });
}

// Asks for the window to be made active, as a click in it does, and waits until it is.
inline bool activate(QWidget &window)
{
    window.activateWindow();
    return becomesActive(window);
}

// The torn-off section window on the screen; none when no section is in a window of its own.
inline QVSectionWindow *shownSectionWindow()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<QVSectionWindow *>(top); window && window->isVisible())
            return window;
    return nullptr;
}
