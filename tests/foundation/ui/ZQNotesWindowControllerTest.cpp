// The notes window edits the current page: typed text reaches the page before every page action,
// save and close; deleting asks first, and its Save choice deletes the page only once it was
// written; a failed save is reported and deletes nothing.
#include "foundation/ui/ZQNotesWindowController.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/ui/QtDialogs.h"

#include "common/Screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace
{

// Runs the notes window controller against a two-page note list and checks what ends up in the
// pages, the alerts and the owner. Loading the controller stores it in the owner, and closing the
// window clears that pointer, which is how teardown tells whether a window is still open. Typed
// text sits in the view until an action moves it into the page, so the tests compare the view's
// text with the pages' text. Answers to alerts and save panels are queued before the call that
// asks for them, and teardown fails on an answer left over.
class Owner : public ZQNotesOwner
{
public:
    void setZQNotesWindowController(ZQNotesWindowController *controller) override { window = controller; }
    ZQNotesPtr notes() override { return m_notes; }
    QString displayName() const override { return QStringLiteral("Hamlet"); }
    void updateChangeCount(int) override { ++changes; }
    // The text is taken from the page and not from the view, so a save that came before the typed
    // text was moved would record the old words.
    void saveDocument(QObject *) override { savedTexts.append(m_notes->currentNote()->text().string()); }
    void auxWindowBecameKeyOrMain(bool) override {}

    ZQNotesPtr m_notes = ZQNotes::zqnotes();
    ZQNotesWindowController *window = nullptr;
    int changes = 0;
    QStringList savedTexts;
};

class ZQNotesWindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dialogs::setShared(&dialogs);
        owner.m_notes->currentNote()->setText(StyledText(QStringLiteral("first")));
        // Adding a page makes it current, so the next setText fills the new page and the
        // controller opens on "second" with "first" before it.
        owner.m_notes->addNote(ZQNote::zqNote());
        owner.m_notes->currentNote()->setText(StyledText(QStringLiteral("second")));
        controller = ZQNotesWindowController::loadForOwner(&owner);
    }
    void TearDown() override
    {
        if (owner.window)
            owner.window->close();
        RunLoop::runUntilIdle();
        // Objects given to deleteLater may outlast a plain run of the events, so their deletion is
        // sent by hand, while the owner and the dialogs still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Dialogs::setShared(nullptr);
        EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('\n').toStdString();
        EXPECT_EQ(dialogs.unansweredCount(), 0);
    }

    // Typing goes in at the view's own cursor, with its typing format.
    void type(const QString &text)
    {
        QTextEdit *view = controller->textView();
        // An empty page needs no move: the cursor is already at its end, and leaving it alone
        // keeps the view's current typing format.
        if (!view->document()->isEmpty())
            view->moveCursor(QTextCursor::End);
        view->insertPlainText(text);
    }
    QString shown() const { return controller->textView()->toPlainText(); }
    QStringList pages() const
    {
        QStringList list;
        for (const ZQNotePtr &note : owner.m_notes->notes())
            list.append(note->text().string());
        return list;
    }

    ScriptedDialogs dialogs;
    Owner owner;
    ZQNotesWindowController *controller = nullptr;
};

// The numbers that answer an alert. The delete alert offers three buttons; 0 also answers the
// alert that reports a failed write.
enum AlertButton { OK = 0, Cancel = 1, Save = 2 };

} // namespace

TEST_F(ZQNotesWindowControllerTest, OpensOnTheCurrentPage)
{
    EXPECT_EQ(owner.window, controller);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Hamlet- Notes"));
    EXPECT_EQ(shown(), QStringLiteral("second"));
    EXPECT_TRUE(owner.m_notes->windowShowing());
    // Filling the view from the page on opening must not count as an edit.
    EXPECT_EQ(owner.changes, 0);
}

TEST_F(ZQNotesWindowControllerTest, TypedTextReachesThePageBeforeActions)
{
    type(QStringLiteral(" act"));
    EXPECT_TRUE(controller->noteNeedsUpdate());
    controller->saveDocument();
    EXPECT_EQ(owner.savedTexts, QStringList{"second act"});
    EXPECT_FALSE(controller->noteNeedsUpdate());
    EXPECT_GT(owner.changes, 0);

    // Turning the page with text pending has to store it in the page being left: "!" goes to
    // "second act", not to "first".
    type(QStringLiteral("!"));
    controller->previousNote();
    EXPECT_EQ(shown(), QStringLiteral("first"));
    EXPECT_EQ(pages(), (QStringList{"first", "second act!"}));
    controller->nextNote();
    // Paging wraps: from "first" the first step reaches "second", and this one, past the last
    // page, comes back to "first".
    controller->nextNote();
    EXPECT_EQ(shown(), QStringLiteral("first"));
}

TEST_F(ZQNotesWindowControllerTest, AddedPageTypesInTheDefaultSans)
{
    controller->addNote();
    EXPECT_EQ(pages(), (QStringList{"first", "second", ""}));
    EXPECT_EQ(shown(), QString());
    type(QStringLiteral("new"));
    controller->checkNoteNeedUpdate();
    const TextAttributes typed = owner.m_notes->currentNote()->text().attributesAt(0);
    EXPECT_EQ(typed.fontFamily, ZQNotesWindowController::typingFont().family());
    EXPECT_NE(typed.fontFamily, QStringLiteral("Helvetica"));
    EXPECT_EQ(typed.fontSize, 13);
}

TEST_F(ZQNotesWindowControllerTest, DeleteAsksFirst)
{
    dialogs.answerAlert(Cancel);
    controller->deleteNote();
    EXPECT_EQ(pages(), (QStringList{"first", "second"}));

    dialogs.answerAlert(OK);
    controller->deleteNote();
    EXPECT_EQ(pages(), QStringList{"first"});
    EXPECT_EQ(shown(), QStringLiteral("first"));
    ASSERT_EQ(dialogs.alerts().size(), 2);
    EXPECT_EQ(dialogs.alerts()[0].buttons.size(), 3);
}

TEST_F(ZQNotesWindowControllerTest, ReturnInTheDeleteAlertKeepsThePage)
{
    const QString typed = QStringLiteral(" act focus notes.\nBoom 3 SR: shutter off the proscenium.\n"
                                         "Cyc: R80 needs a second frame per unit.");
    type(typed);
    saveScreenshot(*controller->window(), QStringLiteral("ZQNotesWindow"));
    QtDialogs qtDialogs;
    Dialogs::setShared(&qtDialogs);
    QString defaultTitle;
    // deleteNote does not return while the alert is open, so the check is queued first and runs
    // inside the alert's own event loop. The title it fills by reference is still alive then, as
    // the test is waiting in that call.
    QTimer::singleShot(0, [&defaultTitle] {
        auto *alert = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(alert);
        EXPECT_FALSE(alert->windowTitle().isEmpty());
        for (const QPushButton *button : alert->findChildren<QPushButton *>())
            if (button->isDefault())
                defaultTitle = button->text();
        saveScreenshot(*alert, QStringLiteral("ZQNotesWindow-delete-alert"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(alert->focusWidget() ? alert->focusWidget() : alert, &enter);
    });
    controller->deleteNote();
    Dialogs::setShared(&dialogs);
    EXPECT_EQ(defaultTitle, QStringLiteral("Cancel"));
    EXPECT_EQ(pages(), (QStringList{"first", "second" + typed}));
}

TEST_F(ZQNotesWindowControllerTest, SaveFromDeleteDeletesOnlyAfterWriting)
{
    QTemporaryDir dir;
    // Save chosen, then the save panel cancelled: nothing happens, and a later Save As keeps the page.
    dialogs.answerAlert(Save);
    dialogs.answerSavePanel(std::nullopt);
    controller->deleteNote();
    // The cancelled save must also drop the pending delete, or this next save would remove the
    // page.
    dialogs.answerSavePanel(SavePanelResult{dir.filePath("kept.rtf"), 0});
    controller->saveDocumentTo();
    EXPECT_EQ(pages(), (QStringList{"first", "second"}));
    EXPECT_TRUE(QFile::exists(dir.filePath("kept.rtf")));
    EXPECT_EQ(dialogs.savePanels()[0].nameFieldValue, QStringLiteral("untitled note.rtf"));

    // A write that fails is reported and the page stays.
    dialogs.answerAlert(Save);
    dialogs.answerSavePanel(SavePanelResult{dir.filePath("no such folder/page.rtf"), 0});
    dialogs.answerAlert(OK);
    controller->deleteNote();
    EXPECT_EQ(pages(), (QStringList{"first", "second"}));
    // Alerts add up over the test: one from the cancelled attempt, then the question and the
    // failure report of this one, so the report is at index 2.
    ASSERT_EQ(dialogs.alerts().size(), 3);
    EXPECT_EQ(dialogs.alerts()[2].style, AlertStyle::Critical);

    dialogs.answerAlert(Save);
    dialogs.answerSavePanel(SavePanelResult{dir.filePath("gone.rtf"), 0});
    controller->deleteNote();
    EXPECT_EQ(pages(), QStringList{"first"});
    EXPECT_TRUE(QFile::exists(dir.filePath("gone.rtf")));
}

TEST_F(ZQNotesWindowControllerTest, ClosingKeepsEditsAndTellsTheOwner)
{
    type(QStringLiteral(" draft"));
    controller->window()->move(120, 140);
    RunLoop::runUntilIdle();
    controller->close();
    EXPECT_EQ(owner.window, nullptr);
    EXPECT_FALSE(owner.m_notes->windowShowing());
    EXPECT_EQ(pages(), (QStringList{"first", "second draft"}));
    EXPECT_FALSE(owner.m_notes->windowFrame().isEmpty());

    // Opening again puts the window where it was.
    const QRectF frame = owner.m_notes->windowFrame();
    // Lets the closed window's queued work and deletions finish before a second controller is
    // loaded for the same owner.
    RunLoop::runUntilIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    controller = ZQNotesWindowController::loadForOwner(&owner);
    EXPECT_EQ(QRectF(controller->window()->geometry()).size(), frame.size());
    EXPECT_EQ(owner.window, controller);
}
