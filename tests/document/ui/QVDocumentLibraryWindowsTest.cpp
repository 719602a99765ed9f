// The document's colour and gobo windows: one of each per document, titled with the document's name and shown
// again rather than opened twice; it follows the key's colour list, closes when the document
// hides its auxiliary windows or goes, and the document then forgets it. With nothing selected
// the window's stroke and fill go to the current tools' defaults.
#include "document/ui/QVDocumentLibraryWindows.h"
#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/ui/QVColorLibraryEditController.h"
#include "libraries/ui/QVGoboLibraryEditController.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TableDataSourceModel.h"
#include "shapes/QVToolDefaults.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace
{

// Gives the tests a new document with its window support registered, and takes it down in an order
// that lets released windows go. The tests send the document commands such as editColors, then
// reach the window it remembers through two typed accessors and compare it with the document's key
// and title. Closing, hiding and releasing show in whether the document still returns a window.
// Windows are deleted through posted events, so teardown destroys the document first and flushes
// the deletions after.
class QVDocumentLibraryWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVDocumentLibraryWindows::registerWithDocuments();
        document = std::make_unique<QVDocument>();
    }
    void TearDown() override
    {
        // Destroying the document posts the deletions that the next step flushes; in the other
        // order they would stay pending into the following test.
        document.reset();
        // Windows the documents released go once control returns to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RunLoop::runUntilIdle();
    }

    QVColorLibraryEditController *colorWindow() const
    {
        // The cast gives null for a missing window and for one of another type, so one null check
        // covers both.
        return dynamic_cast<QVColorLibraryEditController *>(document->colorLibraryEditController());
    }
    QVGoboLibraryEditController *goboWindow() const
    {
        return dynamic_cast<QVGoboLibraryEditController *>(document->goboLibraryEditController());
    }

    std::unique_ptr<QVDocument> document;
};

} // namespace

TEST_F(QVDocumentLibraryWindowsTest, OneTitledColorWindowPerDocument)
{
    document->editColors();
    QVColorLibraryEditController *window = colorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QVDocument::ColorLibraryTitleFormat.arg(document->displayName()));
    EXPECT_TRUE(window->windowForTitle()->isVisible());
    // Both sides are pointers, so the window must hold the key's own list; an equal copy would
    // fail.
    EXPECT_EQ(window->colors(), document->key()->colors());

    // Hiding is not closing: the document keeps the window, and the second command shows the same
    // object.
    window->windowForTitle()->hide();
    document->editColors();
    EXPECT_EQ(colorWindow(), window);
    EXPECT_TRUE(window->windowForTitle()->isVisible());

    // Closed by the user: forgotten, and the next command opens a new one.
    window->windowForTitle()->close();
    EXPECT_EQ(document->colorLibraryEditController(), nullptr);
    document->editColors();
    // Compared with null rather than with the old pointer, because a new window may be allocated
    // at the old address.
    EXPECT_NE(colorWindow(), nullptr);

    document->editGobos();
    ASSERT_NE(goboWindow(), nullptr);
    EXPECT_EQ(goboWindow()->windowTitle(), QVDocument::GoboLibraryTitleFormat.arg(document->displayName()));
    EXPECT_EQ(goboWindow()->gobos(), document->key()->gobos());
}

TEST_F(QVDocumentLibraryWindowsTest, WindowFollowsTheKeysColors)
{
    document->editColors();
    QVColorLibraryEditController *window = colorWindow();
    auto entry = QVColorEntry::colorEntry();
    entry->setName("K1");
    document->key()->colors()->insertEntry(entry, 0);
    // Counted after the insertion but before updatedColors, so the later rows + 1 shows that the
    // table picks up the entry at that call and not at the insertion.
    const int rows = window->libraryTableModel()->rowCount();
    document->updatedColors();
    EXPECT_EQ(window->libraryTableModel()->rowCount(), rows + 1);

    // A new key brings its own list to the open window.
    document->editGobos();
    goboWindow()->modeCell(1)->click();
    auto key = std::make_shared<QVKey>();
    // Two colours against one gobo keep the row counts expected below apart.
    key->colors()->setEntries({entry, QVColorEntry::colorEntry()});
    key->gobos()->setEntries({QVGoboEntry::goboEntry()});
    document->setKey(key);
    EXPECT_EQ(window->colors(), key->colors());
    EXPECT_EQ(window->libraryTableModel()->rowCount(), 2);
    EXPECT_EQ(goboWindow()->libraryTableModel()->rowCount(), 1);
}

TEST_F(QVDocumentLibraryWindowsTest, AuxiliaryWindowsCloseForThisDocumentOnly)
{
    QVDocument other;
    other.editColors();
    document->editColors();
    document->editGobos();
    ASSERT_NE(colorWindow(), nullptr);
    // The observer names no sender, so it hears both documents. The total of 2 is one notification
    // per closeAuxiliaryWindows call; one per window would make 3.
    int hidden = 0;
    const ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        this, QVLibraryEditorOwner::HideAuxWindowsNotification, nullptr,
        [&](const Notification &) { ++hidden; });

    other.closeAuxiliaryWindows();
    EXPECT_NE(colorWindow(), nullptr);
    EXPECT_EQ(other.colorLibraryEditController(), nullptr);

    EXPECT_NE(goboWindow(), nullptr);
    document->closeAuxiliaryWindows();
    EXPECT_EQ(hidden, 2);
    EXPECT_EQ(document->colorLibraryEditController(), nullptr);
    EXPECT_EQ(document->goboLibraryEditController(), nullptr);
    // The observer writes to a local variable through a reference, so it has to go before the test
    // returns.
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(QVDocumentLibraryWindowsTest, ClosingTheDocumentClosesItsWindow)
{
    document->editColors();
    // Fetched before closing, since the document returns null afterwards. The widget can still be
    // asked for its visibility because its deletion waits for the event loop.
    QWidget *shown = colorWindow()->windowForTitle();
    ASSERT_TRUE(shown->isVisible());
    document->windowWillClose();
    EXPECT_EQ(document->colorLibraryEditController(), nullptr);
    EXPECT_FALSE(shown->isVisible());
    // Released with the document, still open, it goes too.
    document->editColors();
    document.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(QVDocumentLibraryWindowsTest, StrokeAndFillWithoutASelectionSetTheToolDefaults)
{
    // Two different colours, so that a swap of stroke and fill would show.
    const Color stroke(0.1, 0.2, 0.3), fill(0.4, 0.5, 0.6);
    document->setStrokeColor(stroke);
    document->setFillColor(fill);
    EXPECT_EQ(QVToolDefaults::archivedColorForKey("stColor"), stroke);
    EXPECT_EQ(QVToolDefaults::archivedColorForKey("flColor"), fill);
    // The symbol stroke key may be empty or hold another colour. has_value comes first, as an
    // empty optional must not be dereferenced.
    EXPECT_FALSE(QVToolDefaults::archivedColorForKey("stColor4sym").has_value() &&
                 *QVToolDefaults::archivedColorForKey("stColor4sym") == stroke);
}

TEST_F(QVDocumentLibraryWindowsTest, ExportsOfferTheirDefaultFileNames)
{
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    // One answer is queued for each export, both without a file name, so the panels are recorded
    // and no file is chosen.
    dialogs.answerSavePanel(std::nullopt);
    dialogs.answerSavePanel(std::nullopt);
    document->exportColorsFromWindow(nullptr);
    document->exportGobosFromWindow(nullptr);
    // The shared pointer refers to a local object, so it is cleared before the assertion below can
    // leave the test early.
    Dialogs::setShared(nullptr);
    ASSERT_EQ(dialogs.savePanels().size(), 2);
    EXPECT_EQ(dialogs.savePanels().at(0).nameFieldValue, QVDocument::ColorsExportFileName);
    EXPECT_EQ(dialogs.savePanels().at(1).nameFieldValue, QVDocument::GobosExportFileName);
    EXPECT_TRUE(dialogs.problems().isEmpty());
}
