// Guards where windows open, as a new user meets them on a small screen: the plot window, the
// preferences, the colour library, the templates, the messages and a plot handed over by a
// second start (its saved frame far down the screen) each open wholly on the screen.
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
