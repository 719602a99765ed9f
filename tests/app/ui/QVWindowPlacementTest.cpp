// Guards where windows open, as a new user meets them on a small screen: the plot window, the
// preferences, the colour library, the templates, the messages and a plot handed over by a
// second start (its saved frame far down the screen) each open wholly on the screen; new plot
// windows are numbered and cascade.
#include "DocumentWindowPlot.h"

#include "app/ui/QVPrefsWindow.h"
#include "canvas/QVSelectionManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVViewSettingsModel.h"
#include "document/ui/QVDocumentLibraryWindows.h"
#include "foundation/ui/ZQMessageWindowController.h"
#include "libraries/ui/QVLibraryEditController.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Shown and checked: the window's outer rectangle lies inside its screen's free area.
void expectWhollyOnScreen(QWidget *window, const char *what)
{
    SCOPED_TRACE(what);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height() << " on " << area.width() << "x" << area.height();
}

} // namespace

TEST(QVWindowPlacementTest, EveryWindowOpensWhollyOnTheScreen)
{
    QVSelectionManager::registerWithDocuments();
    QVDocumentLibraryWindows::registerWithDocuments();
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    (new ZQMessageWindowController)->awakeFromNib();
    {
        ProgramWindows program;
        auto doc = std::make_shared<QVDocument>();
        expectWhollyOnScreen(program.show(doc), "plot");

        program.menus.showPreferences();
        expectWhollyOnScreen(program.menus.preferencesWindow(), "preferences");
        doc->editColors();
        expectWhollyOnScreen(dynamic_cast<QVLibraryEditController *>(doc->colorLibraryEditController())->windowForTitle(),
                             "colour library");
        doc->editGobos();
        expectWhollyOnScreen(dynamic_cast<QVLibraryEditController *>(doc->goboLibraryEditController())->windowForTitle(),
                             "templates");
        ZQMessageWindowController::sharedMessages()->showWindow();
        expectWhollyOnScreen(ZQMessageWindowController::sharedMessages()->window(), "messages");

        // Handed over by a second start: saved on a larger screen, far down it.
        auto second = std::make_shared<QVDocument>();
        second->qvviewSettings()->setWindowFrameRect(QRectF(500, 400, 900, 700));
        expectWhollyOnScreen(program.show(second), "second start");
        for (QVDocumentWindow *window : program.windows.windows())
            window->close();
        RunLoop::runUntilIdle();
    }
    ZQMessageWindowController::applicationWillTerminate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RunLoop::runUntilIdle();
    Dialogs::setShared(nullptr);
}

// New plot windows can be told apart: untitled ones are numbered, and each opens one title bar's
// height below and right of the window in front, or back at the screen's corner where it would
// not wholly fit; a plot's saved frame places its window as saved.
TEST(QVWindowPlacementTest, NewWindowsAreNumberedAndCascadeUnlessASavedFramePlacesThem)
{
    const QRect area(0, 30, 1920, 1050);
    const QSize frame(1000, 730);
    const struct {
        const char *what;
        QRect previous;
        QPoint corner;
    } rows[] = {
        {"room below and right", QRect(QPoint(100, 80), frame), QPoint(124, 104)},
        {"just fits", QRect(QPoint(896, 326), frame), QPoint(920, 350)},
        {"would reach past the bottom", QRect(QPoint(100, 327), frame), area.topLeft()},
        {"would reach past the right", QRect(QPoint(897, 80), frame), area.topLeft()},
        {"previous off the screen", QRect(QPoint(-2000, 80), frame), area.topLeft()},
    };
    for (const auto &row : rows)
        EXPECT_EQ(QVDocumentWindows::cascadedCorner(row.previous, frame, area, 24), row.corner) << row.what;

    QVSelectionManager::registerWithDocuments();
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    {
        ProgramWindows program;
        program.controller.setDocumentFactory([] { return std::make_shared<QVDocument>(); });
        const auto first = program.controller.openUntitledDocument(true);
        const auto second = program.controller.openUntitledDocument(true);
        RunLoop::runUntilIdle();
        QStringList titles;
        for (QVDocumentWindow *window : program.windows.windows())
            titles << window->windowTitle().remove(QStringLiteral("[*]"));
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Untitled"), QStringLiteral("Untitled 2")}));

        // Saved at a place of its own, the window opens there, not cascaded.
        auto saved = std::make_shared<QVDocument>();
        saved->qvviewSettings()->setWindowFrameRect(QRectF(40, 60, 720, 500));
        const QVDocumentWindow *placed = program.show(saved);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->geometry(), QRect(40, 60, 720, 500));
        for (QVDocumentWindow *window : program.windows.windows())
            window->close();
        RunLoop::runUntilIdle();
    }
    Dialogs::setShared(nullptr);
}
