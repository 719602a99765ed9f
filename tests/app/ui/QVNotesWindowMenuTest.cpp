// The notes of a plot as a user reaches them in the launched program: Help > Open Example Plot,
// Window > Notes shows the plot's note (a second request brings the same window forward), a page
// added and typed there is saved with File > Save As... in either plot format and shows again
// when File > Open... reopens the plot. With the preference that reopens a plot's windows, a plot
// saved with its notes showing opens them by itself; without it, only Window > Notes does.
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "app/QVAppDelegate.h"
#include "app/QVClassRegistration.h"
#include "app/QVDocumentWindowDelegate.h"
#include "app/ui/QVAppActions.h"
#include "app/ui/QVAppMenus.h"
#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVDocumentWindows.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "foundation/ZQNotes.h"
#include "foundation/ui/ZQNotesWindowController.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace
{

// The notes windows on the screen.
QList<QWidget *> shownNotesWindows()
{
    QList<QWidget *> shown;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle().endsWith(QStringLiteral("- Notes")))
            shown.append(top);
    return shown;
}

QStringList pagesOf(const QVDocument &document)
{
    QStringList pages;
    if (const ZQNotesPtr notes = document.notes())
        for (const ZQNotePtr &note : notes->notes())
            pages.append(note->text().string());
    return pages;
}

class QVNotesWindowMenuTest : public LaunchedProgramTest
{
protected:
    // The window a menu command opened last.
    QVDocumentWindow *newest() const
    {
        return program->windows->windows().isEmpty() ? nullptr : program->windows->windows().last();
    }
    // File > Open... in the untitled plot's window, as the user picks the file.
    QVDocumentWindow *openThroughFileMenu(const QString &path)
    {
        const QVDocumentWindow *before = newest();
        dialogs.answerOpenPanel({path});
        choose(*untitled, QStringLiteral("openDocument:"));
        QVDocumentWindow *opened = newest();
        return opened != before ? opened : nullptr;
    }
    ZQNotesWindowController *notesOf(const QVDocumentWindow &window) const
    {
        return window.document() ? window.document()->zqNotesWindowController() : nullptr;
    }
    // File > Close of the plot's window; the notes window closes with it.
    void closeThroughFileMenu(QVDocumentWindow &window)
    {
        choose(window, QStringLiteral("performClose:"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RunLoop::runUntilIdle();
    }
};

TEST_F(QVNotesWindowMenuTest, TheExamplePlotsNoteOpensAndATypedPageLastsThroughSaveAndReopen)
{
    const struct {
        const char *format;
        const char *extension;
        int formatIndex;
    } rows[] = {{"XML plot", "qvxplot", 0}, {"binary plot", "qvplot", 1}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.format);
        UserDefaults::standard().setBool(false, QVDocumentWindowDelegate::AutoreopenAuxWindowsKey);

        // Help > Open Example Plot: the plot carries a note, and nothing shows it yet.
        QAction *example = itemTitled(program->actions->helpMenu(), QStringLiteral("Open Example Plot"));
        ASSERT_NE(example, nullptr);
        example->trigger();
        RunLoop::runUntilIdle();
        QVDocumentWindow *window = newest();
        ASSERT_NE(window, untitled);
        ASSERT_NE(window, nullptr);
        QVDocument &plot = *window->document();
        const QStringList shipped = pagesOf(plot);
        ASSERT_FALSE(shipped.isEmpty());
        const QString note = plot.notes()->currentNote()->text().string();
        ASSERT_FALSE(note.isEmpty());
        EXPECT_EQ(notesOf(*window), nullptr);
        EXPECT_TRUE(shownNotesWindows().isEmpty());

        // Window > Notes shows it, titled after the plot; asked again, the same window comes
        // forward.
        choose(*window, QStringLiteral("createNotesWindow:"));
        ZQNotesWindowController *notes = notesOf(*window);
        ASSERT_NE(notes, nullptr);
        EXPECT_EQ(notes->textView()->toPlainText(), note);
        EXPECT_EQ(notes->window()->windowTitle(), plot.displayName() + QStringLiteral("- Notes"));
        EXPECT_EQ(shownNotesWindows(), QList<QWidget *>{notes->window()});
        saveScreenshot(*notes->window(), QStringLiteral("notes-example"));
        choose(*window, QStringLiteral("createNotesWindow:"));
        EXPECT_EQ(notesOf(*window), notes);
        EXPECT_EQ(shownNotesWindows().size(), 1);

        // A new page, typed; the user goes back to the plot's window and saves it elsewhere.
        QPushButton *add = nullptr;
        for (QPushButton *button : notes->window()->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Add Page"))
                add = button;
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(notes->window()));
        QTest::mouseClick(add, Qt::LeftButton);
        // Typing goes on in the new page, where the click left the caret: its spaces press no
        // button.
        ASSERT_EQ(QApplication::focusWidget(), notes->textView());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Hang the boom on SR 2"));
        saveScreenshot(*notes->window(), QStringLiteral("notes-typed"));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        RunLoop::runUntilIdle();
        const QString saved = home.filePath(QStringLiteral("Notes.") + QLatin1String(row.extension));
        dialogs.answerSavePanel(SavePanelResult{saved, row.formatIndex});
        choose(*window, QStringLiteral("saveDocumentAs:"));
        ASSERT_TRUE(QFile::exists(saved));
        EXPECT_EQ(pagesOf(plot), QStringList(shipped) << QStringLiteral("Hang the boom on SR 2"));
        if (row.formatIndex == 0) {
            QFile file(saved);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().contains("<show_window>y</show_window>"));
        }
        closeThroughFileMenu(*window);
        EXPECT_TRUE(shownNotesWindows().isEmpty());

        // Reopened with the preference off: no notes window until Window > Notes, which shows the
        // typed page, the current one when saved.
        window = openThroughFileMenu(saved);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(notesOf(*window), nullptr);
        EXPECT_TRUE(shownNotesWindows().isEmpty());
        EXPECT_EQ(pagesOf(*window->document()), QStringList(shipped)
                                                    << QStringLiteral("Hang the boom on SR 2"));
        choose(*window, QStringLiteral("createNotesWindow:"));
        ASSERT_NE(notesOf(*window), nullptr);
        EXPECT_EQ(notesOf(*window)->textView()->toPlainText(), QStringLiteral("Hang the boom on SR 2"));
        closeThroughFileMenu(*window);

        // Reopened with the preference on: the notes saved showing open with the plot.
        UserDefaults::standard().setBool(true, QVDocumentWindowDelegate::AutoreopenAuxWindowsKey);
        window = openThroughFileMenu(saved);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(notesOf(*window), nullptr);
        EXPECT_EQ(shownNotesWindows(), QList<QWidget *>{notesOf(*window)->window()});
        EXPECT_EQ(notesOf(*window)->textView()->toPlainText(), QStringLiteral("Hang the boom on SR 2"));
        EXPECT_FALSE(window->document()->isDocumentEdited());
        closeThroughFileMenu(*window);
        EXPECT_TRUE(shownNotesWindows().isEmpty());
    }
}

// On a plot without notes, Window > Notes starts them with one empty page; the plot keeps them.
TEST_F(QVNotesWindowMenuTest, NotesStartOnAPlotWithoutThem)
{
    ASSERT_EQ(untitled->document()->notes(), nullptr);
    choose(*untitled, QStringLiteral("createNotesWindow:"));
    ZQNotesWindowController *notes = notesOf(*untitled);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(pagesOf(*untitled->document()), QStringList{QString()});
    EXPECT_TRUE(notes->textView()->toPlainText().isEmpty());
    notes->close();
    RunLoop::runUntilIdle();
    EXPECT_EQ(notesOf(*untitled), nullptr);
    EXPECT_FALSE(untitled->document()->notes()->windowShowing());
}

// Closing the plot's window while the notes window still holds typing asks to save it, as any
// change does, instead of closing on the page as it was.
TEST_F(QVNotesWindowMenuTest, TypingNotYetInThePageIsAskedAboutOnClose)
{
    choose(*untitled, QStringLiteral("createNotesWindow:"));
    ZQNotesWindowController *notes = notesOf(*untitled);
    ASSERT_NE(notes, nullptr);
    notes->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(notes->window()));
    QTest::keyClicks(notes->textView(), QStringLiteral("Spare lamps in the booth"));
    ASSERT_FALSE(untitled->document()->isDocumentEdited());

    // The plot window's close button, pressed while the notes window is the active one.
    dialogs.answerAlert(1);
    EXPECT_FALSE(untitled->close());
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_TRUE(dialogs.alerts().first().messageText.startsWith(QStringLiteral("Do you want to save")));
    EXPECT_TRUE(untitled->isVisible());
    EXPECT_EQ(pagesOf(*untitled->document()), QStringList{QStringLiteral("Spare lamps in the booth")});
    untitled->document()->updateChangeCount(QVDocument::ChangeCleared);
}

} // namespace
