// What the colour and gobo window tests share: the fake document, scripted dialogs that must all
// be answered, and the window, released (deferred, as the document does) after each test.
#pragma once

#include "libraries/ui/LibraryEditorOwnerFake.h"
#include "libraries/ui/QVLibraryEditController.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

class LibraryWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { Dialogs::setShared(&dialogs); }

    void TearDown() override
    {
        window.reset();
        // Released windows go once control returns to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Dialogs::setShared(nullptr);
        EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join("; ").toStdString();
        EXPECT_EQ(dialogs.unansweredCount(), 0);
    }

    // The window as the document makes it; the document's own record of it is what tests use.
    template <class Controller> void makeWindow()
    {
        window = QVLibraryEditController::make<Controller>(&owner);
    }

    // One user event: the undo step it registered closes.
    static void endEvent() { RunLoop::runUntilIdle(); }

    LibraryEditorOwnerFake owner;
    ScriptedDialogs dialogs;
    std::shared_ptr<QVLibraryEditWindow> window;
};
