// The gobo library window: it opens in view mode on the shared library, read-only but sortable,
// searchable and copyable; edit mode changes the document's list with undo steps that put values
// back into the same gobo; reorders, images and merges register no undo but mark the document
// changed; an image comes from the user images folder by name or is embedded, and a file that
// gives none changes nothing; the clipboard and drags accept only what they should; the image
// drags out as "template.png".
#include "libraries/ui/QVGoboLibraryEditController.h"
#include "common/FileSizeLimit.h"
#include "common/LibraryFolders.h"
#include "common/NoFilePaths.h"
#include "libraries/QVLibraryRowsDrag.h"
#include "libraries/ui/LibraryWindowTest.h"
#include "libraries/ui/QVGoboImageView.h"
#include "libraries/ui/QVGoboPropertiesTableView.h"
#include "platform/KeyedArchiver.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TableDataSourceModel.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "common/Screenshot.h"

namespace
{

// One flat colour stored without loss, so a test can recognise a loaded image by a single pixel.
QByteArray png(const QColor &color, int size = 8)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QVGoboEntryPtr gobo(const QString &name, const QString &category = QString())
{
    QVGoboEntryPtr entry = QVGoboEntry::goboEntry();
    entry->setName(name);
    entry->setProperty(QVGoboEntry::CategoryKey, category);
    return entry;
}

// Names in list order, so one comparison checks content, order and count together.
QStringList namesOf(const QVGoboLibraryPtr &library)
{
    QStringList names;
    for (const QVGoboEntryPtr &entry : library->entries())
        names.append(entry->name());
    return names;
}

// Works on two lists that are easy to tell apart: the shared library with three gobos and the
// document with five. The mode decides which one the window shows and changes, so many tests check
// that the other list stayed as it was.
class QVGoboLibraryEditControllerTest : public LibraryWindowTest
{
protected:
    void SetUp() override
    {
        LibraryWindowTest::SetUp();
        // The names are out of alphabetical order on purpose: sorting must visibly change the
        // list, and undoing it must bring this order back. Only Leaves names an image file.
        const QString shared =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gobo_library>\n"
                           "<gobo>\n<info>\n<p>\n<k>gname</k>\n<v>Stars</v>\n</p>\n"
                           "<p>\n<k>gtype</k>\n<v>Breakup</v>\n</p>\n</info>\n</gobo>\n"
                           "<gobo>\n<info>\n<p>\n<k>gname</k>\n<v>Leaves</v>\n</p>\n"
                           "<p>\n<k>gtype</k>\n<v>Nature</v>\n</p>\n"
                           "<p>\n<k>gfile</k>\n<v>leaves.png</v>\n</p>\n</info>\n</gobo>\n"
                           "<gobo>\n<info>\n<p>\n<k>gname</k>\n<v>Window</v>\n</p>\n"
                           "<p>\n<k>gtype</k>\n<v>Architecture</v>\n</p>\n</info>\n</gobo>\n"
                           "</gobo_library>\n");
        LibraryFolders::write(folders.resources(), "templates/shared.qvgobos", shared.toUtf8());
        LibraryFolders::write(folders.resources(), "templates/images/leaves.png", png(Qt::darkGreen, 16));
        // Has to follow the two writes, because it builds the shared library from the files in the
        // resources folder.
        QVGoboLibrary::initSharedLibraryWithStandardFiles();
        owner.goboList->setEntries({gobo("A", "Breakup"), gobo("B"), gobo("C"), gobo("D"), gobo("E")});
    }

    // The window comes up in view mode. Edit mode is entered by clicking the second mode cell, the
    // way a user does it, so the switch itself is run as well. The pointer is the one the owner
    // holds, not a new object for the caller to delete.
    QVGoboLibraryEditController *open(bool editMode = false)
    {
        makeWindow<QVGoboLibraryEditController>();
        auto *c = static_cast<QVGoboLibraryEditController *>(owner.goboWindow);
        if (c && editMode)
            c->modeCell(1)->click();
        return c;
    }

    QStringList documentNames() const { return namesOf(owner.goboList); }
    QStringList sharedNames() const { return namesOf(QVGoboLibrary::sharedQVGoboLibrary()); }

    LibraryFolders folders;
};

} // namespace

TEST_F(QVGoboLibraryEditControllerTest, OpensInViewModeAndSwitchesToTheDocumentsList)
{
    QVGoboLibraryEditController *c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->libraryMode());
    EXPECT_TRUE(c->modeCell(0)->isChecked());
    // Three rows mean the shared library, five after the switch mean the document's list.
    EXPECT_EQ(c->libraryTableModel()->rowCount(), 3);
    for (QPushButton *editing : {c->addEntryButton(), c->deleteEntryButton(), c->chooseFileButton()})
        EXPECT_TRUE(editing->isHidden());
    // The selected gobo shows its image, loaded from the images folder by name.
    c->selectEntryAtIndex(1);
    // Dark green is the colour of leaves.png as written in SetUp.
    EXPECT_EQ(c->imageView()->image().pixelColor(0, 0), QColor(Qt::darkGreen));
    EXPECT_EQ(c->propertiesTableModel()->index(0, 0).data().toString(), "Name:");

    c->modeCell(1)->click();
    EXPECT_FALSE(c->libraryMode());
    EXPECT_EQ(c->libraryTableModel()->rowCount(), 5);
    for (QPushButton *editing : {c->addEntryButton(), c->deleteEntryButton(), c->chooseFileButton()})
        EXPECT_FALSE(editing->isHidden());

    // A second set-up changes nothing.
    c->awakeFromNib();
    // Running the set-up twice must neither register the window again nor throw it back into view
    // mode.
    EXPECT_EQ(owner.goboRegistrations, 1);
    EXPECT_FALSE(c->libraryMode());
}

TEST_F(QVGoboLibraryEditControllerTest, ViewModeRefusesEditsButSortsFindsAndCopies)
{
    QVGoboLibraryEditController *c = open();
    c->selectEntryAtIndex(0);
    // Held on to so that the checks below look at the same object, whatever happens to the list or
    // the selection.
    const QVGoboEntryPtr stars = c->selectedEntry();
    TableDataSourceModel *table = c->libraryTableModel();
    EXPECT_FALSE(table->setData(table->index(0, 0), "Moons"));
    EXPECT_FALSE(c->propertiesTableModel()->setData(c->propertiesTableModel()->index(0, 1), "Moons"));
    // Called directly, past the hidden buttons: the controller itself has to refuse in view mode,
    // not just its interface.
    c->deleteEntry();
    c->addEntry();
    c->paste();
    EXPECT_FALSE(c->imageView()->canTakeDrop(std::make_unique<QMimeData>().get()));
    c->goboImageViewReceivedImage(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(stars->name(), "Stars");
    EXPECT_FALSE(stars->hasBitmap());
    EXPECT_EQ(sharedNames(), (QStringList{"Stars", "Leaves", "Window"}));
    // Refused calls must not leave an empty undo step either.
    EXPECT_FALSE(owner.undoStack->canUndo());

    c->copy();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(
        QVGoboLibraryEditController::GoboEntryPasteboardType));
    // Sorting is allowed in view mode and acts on the shared list. It is a single undo step that
    // restores the order of the file.
    c->sortGobosByName();
    endEvent();
    EXPECT_EQ(sharedNames(), (QStringList{"Leaves", "Stars", "Window"}));
    // "wind" finds "Window": part of a name is enough and case does not matter.
    c->findGobo("wind");
    EXPECT_EQ(c->selectedEntry()->name(), "Window");
    owner.undo();
    EXPECT_EQ(sharedNames(), (QStringList{"Stars", "Leaves", "Window"}));
}

TEST_F(QVGoboLibraryEditControllerTest, PasteAddsHaveAtTheSelectedRow)
{
    QVGoboLibraryEditController *c = open();
    c->selectEntryAtIndex(0);
    // The copied gobo lacks this property, so finding it after the paste shows that pasting added
    // it.
    ASSERT_FALSE(c->selectedEntry()->property(QVGoboEntry::HaveKey));
    c->copy();
    c->modeCell(1)->click();
    c->selectEntryAtIndex(2);
    c->paste();
    endEvent();
    // The pasted gobo takes the selected row 2 and pushes C down.
    EXPECT_EQ(documentNames(), (QStringList{"A", "B", "Stars", "C", "D", "E"}));
    // Present but empty, which is not the same as absent: the lookup gives an optional, and a
    // missing property would not equal an empty string.
    EXPECT_EQ(owner.goboList->entryAtIndex(2)->property(QVGoboEntry::HaveKey), QString(""));
    EXPECT_EQ(owner.goboList->entryAtIndex(2)->property(QVGoboEntry::CategoryKey), "Breakup");
    // With nothing selected the paste goes to the top of the list.
    c->selectEntryAtIndex(-1);
    c->paste();
    endEvent();
    EXPECT_EQ(documentNames().first(), "Stars");
    // Two pastes, each closed by endEvent, are two steps and need two undos.
    owner.undo();
    owner.undo();
    EXPECT_EQ(documentNames(), (QStringList{"A", "B", "C", "D", "E"}));

    // Anything but a gobo under the type pastes nothing.
    const QStringList before = documentNames();
    // Three ways to be wrong under the right type: a sound archive of another class, bytes that
    // are no archive, and nothing at all.
    for (const QByteArray &bytes :
         {*KeyedArchiver::archivedData(ArchivableRef(std::make_shared<QVGoboLibrary>())), QByteArray("junk"),
          QByteArray()}) {
        auto *data = new QMimeData;
        data->setData(QVGoboLibraryEditController::GoboEntryPasteboardType, bytes);
        // The clipboard takes ownership of the data, so each pass makes a new object and does not
        // delete it.
        QGuiApplication::clipboard()->setMimeData(data);
        c->paste();
        EXPECT_EQ(documentNames(), before);
    }
}

TEST_F(QVGoboLibraryEditControllerTest, RowDragsMoveBeforeTheDropRow)
{
    // dropRow counts rows as they are before the move. Rows 0 and 1 dropped at 4 land before E in
    // their own order (C D A B E). Rows 3 and 4 dropped at 0 come out reversed: D goes to the top,
    // then E goes above it (E D A B C).
    struct Case {
        QList<qint64> rows;
        int dropRow;
        QStringList order;
    };
    const Case cases[] = {
        {{0, 1}, 4, {"C", "D", "A", "B", "E"}},
        {{3, 4}, 0, {"E", "D", "A", "B", "C"}},
        {{1, 9, -1}, 0, {"B", "A", "C", "D", "E"}}, // rows outside the list are ignored
    };
    QVGoboLibraryEditController *c = open(true);
    TableDataSourceModel *table = c->libraryTableModel();
    const QVGoboEntryList original = owner.goboList->entries();
    int changes = 0;
    for (const Case &test : cases) {
        // Every case starts from the same order. The list is replaced behind the window's back, so
        // updatedGobos has to tell the table, and neither call counts as a change of the document.
        owner.goboList->setEntries(original);
        c->updatedGobos();
        // No drag takes over this data, so the test owns it. The table is passed along because a
        // drop is only taken from the table the rows came from.
        std::unique_ptr<QMimeData> drag(QVLibraryRowsDrag::writeRows(
            QVGoboLibraryEditController::GoboEntryTableDragType, test.rows, table));
        ASSERT_TRUE(table->canDropMimeData(drag.get(), Qt::MoveAction, test.dropRow, 0, QModelIndex()));
        table->dropMimeData(drag.get(), Qt::MoveAction, test.dropRow, 0, QModelIndex());
        EXPECT_EQ(documentNames(), test.order) << test.dropRow;
        // Exactly one change for a drop, however many rows it moves.
        EXPECT_EQ(owner.changes, ++changes);
    }
    EXPECT_FALSE(owner.undoStack->canUndo());

    // A list of one refuses; so does data from another table or program.
    QMimeData foreign;
    // The type is right but the content names no source table.
    foreign.setData(QVGoboLibraryEditController::GoboEntryTableDragType, QByteArray());
    EXPECT_FALSE(table->canDropMimeData(&foreign, Qt::MoveAction, 0, 0, QModelIndex()));
    owner.goboList->setEntries({original.first()});
    c->updatedGobos();
    std::unique_ptr<QMimeData> single(
        QVLibraryRowsDrag::writeRows(QVGoboLibraryEditController::GoboEntryTableDragType, {0}, table));
    table->dropMimeData(single.get(), Qt::MoveAction, 1, 0, QModelIndex());
    // The refused drop must not mark the document changed.
    EXPECT_EQ(owner.changes, changes);
}

TEST_F(QVGoboLibraryEditControllerTest, FindStartsAfterTheSelectionAndWraps)
{
    owner.goboList->setEntries({gobo("Star 1"), gobo("Leaf"), gobo("Star 2")});
    QVGoboLibraryEditController *c = open(true);
    // No selection: the search starts at row 1, so the first entry is tried last.
    c->findGobo("star");
    EXPECT_EQ(c->indexOfSelectedEntry(), 2);
    c->findGobo("star");
    // From row 2 the search runs off the end and goes on at row 0.
    EXPECT_EQ(c->indexOfSelectedEntry(), 0);
    c->findGobo("moon");
    // Without a match the selection stays where it was.
    EXPECT_EQ(c->indexOfSelectedEntry(), 0);
}

TEST_F(QVGoboLibraryEditControllerTest, PropertyEditsShowAtOnceAndUndoIntoTheSameGobo)
{
    LibraryFolders::write(folders.user(), "templates/images/red.png", png(Qt::red));
    QVGoboLibraryEditController *c = open(true);
    const QVGoboEntryPtr b = owner.goboList->entryAtIndex(1);
    b->setProperty(QVGoboEntry::FileKey, "");
    c->selectEntryAtIndex(1);
    TableDataSourceModel *properties = c->propertiesTableModel();
    // Looks the row up by its key, so the test does not depend on the order of the properties; -1
    // if no row has it.
    const auto rowOf = [&](const QString &key) {
        for (int row = 0; row < properties->rowCount(); ++row)
            if (b->keyForRow(row) == key)
                return row;
        return -1;
    };

    ASSERT_TRUE(properties->setData(properties->index(rowOf(QVGoboEntry::NameKey), 1), "Bee"));
    endEvent();
    EXPECT_EQ(c->libraryTableModel()->index(1, 0).data().toString(), "Bee");

    ASSERT_TRUE(properties->setData(properties->index(rowOf(QVGoboEntry::FileKey), 1), "red.png"));
    endEvent();
    EXPECT_EQ(c->imageView()->image().pixelColor(0, 0), QColor(Qt::red));
    // A name without a file behind it is still accepted as a value. The view must go empty rather
    // than keep showing the red image.
    ASSERT_TRUE(properties->setData(properties->index(rowOf(QVGoboEntry::FileKey), 1), "missing.png"));
    endEvent();
    EXPECT_TRUE(c->imageView()->image().isNull());

    // The gobo moves and another is selected; undo still restores its own values.
    owner.goboList->setEntries({owner.goboList->entryAtIndex(4), owner.goboList->entryAtIndex(3), b});
    c->updatedGobos();
    c->selectEntryAtIndex(0);
    // Three edits were made, each its own step. The first undo turns "missing.png" back into
    // "red.png", the next empties the file name, the third turns "Bee" back into "B".
    owner.undo();
    EXPECT_EQ(b->property(QVGoboEntry::FileKey), "red.png");
    owner.undo();
    owner.undo();
    EXPECT_EQ(b->name(), "B");
    // E is the selected gobo and must not have received any of the restored values.
    EXPECT_EQ(owner.goboList->entryAtIndex(0)->name(), "E");
    EXPECT_EQ(c->libraryTableModel()->index(2, 0).data().toString(), "B");
}

TEST_F(QVGoboLibraryEditControllerTest, ReturnInThePropertiesTableEditsTheNextValue)
{
    QVGoboLibraryEditController *c = open(true);
    c->selectEntryAtIndex(0);
    QVGoboPropertiesTableView *table = c->propertiesTable();
    c->windowForTitle()->show();
    const int last = table->model()->rowCount() - 1;
    // A failed ASSERT in here leaves only the lambda, not the test; it is there to keep a null
    // editor from being used.
    const auto type = [&](int row, const QString &text) {
        const QModelIndex cell = table->model()->index(row, 1);
        auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(cell));
        ASSERT_TRUE(editor) << row;
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // Starts one row before the end, so the first Return opens the last value and the second finds
    // no further row: it stays there and closes the editor.
    table->setCurrentIndex(table->model()->index(last - 1, 1));
    table->edit(table->model()->index(last - 1, 1));
    type(last - 1, "G-101");
    EXPECT_EQ(table->currentIndex().row(), last);
    type(last, "yes");
    EXPECT_EQ(table->currentIndex().row(), last);
    EXPECT_FALSE(table->indexWidget(table->model()->index(last, 1)));
    // The texts must have arrived in the gobo itself, not only in the table.
    EXPECT_EQ(owner.goboList->entryAtIndex(0)->propertyValueForRow(last - 1), "G-101");
    EXPECT_EQ(owner.goboList->entryAtIndex(0)->propertyValueForRow(last), "yes");
}

TEST_F(QVGoboLibraryEditControllerTest, ImagesComeByNameFromTheUserFolderOrAreEmbedded)
{
    const QString images = QVGoboEntry::pathToImagesFolderInUserLibrary();
    // The same kind of file at three depths: in the images folder, one folder down and two folders
    // down.
    LibraryFolders::write(images, "direct.png", png(Qt::red));
    LibraryFolders::write(images, "set/nested.png", png(Qt::green));
    LibraryFolders::write(images, "set/deeper/deep.png", png(Qt::blue));
    QTemporaryDir elsewhere;
    LibraryFolders::write(elsewhere.path(), "outside.png", png(Qt::yellow));
    LibraryFolders::write(elsewhere.path(), "broken.png", "not an image");

    struct Case {
        QString path;
        std::optional<QString> gfile; // none: embedded
        QColor shown;
    };
    // A file in the images folder or one folder below it is kept by its path relative to that
    // folder. Two folders down counts like a file from elsewhere: its image is embedded and the
    // gobo has no file name.
    const Case cases[] = {
        {images + "/direct.png", QString("direct.png"), Qt::red},
        {images + "/set/nested.png", QString("set/nested.png"), Qt::green},
        {images + "/set/deeper/deep.png", std::nullopt, Qt::blue},
        {elsewhere.path() + "/outside.png", std::nullopt, Qt::yellow},
    };
    QVGoboLibraryEditController *c = open(true);
    c->selectEntryAtIndex(0);
    // One gobo goes through all the cases, so each import must also clear what the one before
    // left. After "set/nested.png" the next case expects no file name at all.
    const QVGoboEntryPtr entry = c->selectedEntry();
    int changes = 0;
    for (const Case &test : cases) {
        // The answer is queued first because importImage asks for the path within the call.
        dialogs.answerOpenPanel({test.path});
        c->importImage();
        EXPECT_EQ(entry->property(QVGoboEntry::FileKey), test.gfile) << test.path.toStdString();
        EXPECT_EQ(c->imageView()->image().pixelColor(0, 0), test.shown) << test.path.toStdString();
        EXPECT_EQ(owner.changes, ++changes);
    }
    ASSERT_FALSE(dialogs.openPanels().isEmpty());
    // The panel opens in the folder whose files can be kept by name.
    EXPECT_EQ(dialogs.openPanels().first().directory, images);

    // A file that gives no image, missing or broken, keeps the image and "gfile" and says so.
    entry->setProperty(QVGoboEntry::FileKey, "direct.png");
    c->updateSelection();
    for (const QString &bad : {elsewhere.path() + "/broken.png", elsewhere.path() + "/gone.png"}) {
        dialogs.answerAlert(0);
        c->goboImageViewReceivedFile(bad);
        EXPECT_EQ(entry->property(QVGoboEntry::FileKey), "direct.png");
        EXPECT_EQ(c->imageView()->image().pixelColor(0, 0), QColor(Qt::red));
    }
    // Still the count from the imports: a failed file does not mark the document changed.
    EXPECT_EQ(owner.changes, changes);
    EXPECT_EQ(dialogs.alerts().size(), 2);

    // A dropped image is embedded; a drop of two files is refused.
    QImage dropped(4, 4, QImage::Format_RGB32);
    dropped.fill(Qt::magenta);
    QMimeData imageDrop;
    imageDrop.setImageData(dropped);
    EXPECT_TRUE(c->imageView()->takeDrop(&imageDrop, false));
    // Embedding drops the file name, so the gobo does not keep two sources for its image.
    EXPECT_FALSE(entry->hasFile());
    EXPECT_EQ(c->imageView()->image().pixelColor(0, 0), QColor(Qt::magenta));
    QMimeData twoFiles;
    // Both files import well one at a time, as shown above, so it is their number that gets the
    // drop refused.
    twoFiles.setUrls(
        {QUrl::fromLocalFile(images + "/direct.png"), QUrl::fromLocalFile(images + "/set/nested.png")});
    EXPECT_FALSE(c->imageView()->takeDrop(&twoFiles, false));
    EXPECT_FALSE(entry->hasFile());
}

TEST_F(QVGoboLibraryEditControllerTest, ImportsGoIntoTheUserLibraryOrTheDocument)
{
    QTemporaryDir elsewhere;
    const QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gobo_library>\n"
                            "<gobo>\n<info>\n<p>\n<k>gname</k>\n<v>Imported</v>\n</p>\n</info>\n</gobo>\n"
                            "</gobo_library>\n";
    LibraryFolders::write(elsewhere.path(), "more.qvgobos", file);
    // The first 40 bytes hold the XML declaration, a line break and one opening bracket, so the
    // file begins properly and then breaks off.
    LibraryFolders::write(elsewhere.path(), "bad.qvgobos", file.left(40));
    QVGoboLibraryEditController *c = open();

    dialogs.answerOpenPanel({elsewhere.path() + "/more.qvgobos"});
    // In view mode the file is copied into the user's templates folder. The shared list already
    // loaded keeps its three gobos, and the document is not touched.
    c->importSetupFile();
    EXPECT_TRUE(QFileInfo::exists(folders.user() + "/templates/more.qvgobos"));
    EXPECT_EQ(sharedNames(), (QStringList{"Stars", "Leaves", "Window"}));
    EXPECT_EQ(documentNames().size(), 5);

    c->modeCell(1)->click();
    dialogs.answerOpenPanel({elsewhere.path() + "/bad.qvgobos"});
    dialogs.answerAlert(0);
    c->importSetupFile();
    EXPECT_EQ(documentNames().size(), 5);
    // Only the start is compared, since the reason after the colon comes from reading the file.
    EXPECT_TRUE(dialogs.alerts().last().informativeText.startsWith("\"bad.qvgobos\" could not be read: "));
    dialogs.answerOpenPanel({elsewhere.path() + "/more.qvgobos"});
    c->importSetupFile();
    // In edit mode the gobos of the file join the end of the document's list.
    EXPECT_EQ(documentNames().last(), "Imported");
    EXPECT_EQ(c->libraryTableModel()->rowCount(), 6);
    // Only the merge that worked counts; neither the copy in view mode nor the broken file marks
    // the document.
    EXPECT_EQ(owner.changes, 1);

    // An undone sort keeps the merged gobo.
    c->sortGobosByName();
    endEvent();
    // Put in after the sort and without an undo step, so the sort knows nothing of it. Undo must
    // reorder the list as it is now instead of putting an old one back: the known gobos return to
    // their places and Late goes to the end.
    owner.goboList->insertEntry(gobo("Late"), 0);
    owner.undo();
    EXPECT_EQ(documentNames(), (QStringList{"A", "B", "C", "D", "E", "Imported", "Late"}));
}

// A pipe (its writer waiting), a link to a device and a folder are refused unopened, in both
// modes, with why.
TEST_F(QVGoboLibraryEditControllerTest, ImportSaysWhyAPathThatIsNoFileIsRefused)
{
    QTemporaryDir elsewhere;
    // The paths get the extension of a gobo library, so they cannot be turned down just for their
    // names.
    const NoFilePaths paths(elsewhere.path(), QVGoboLibrary::FileExtension);
    ASSERT_TRUE(paths.made());
    QVGoboLibraryEditController *c = open();
    for (const bool editMode : {false, true}) {
        c->modeCell(editMode ? 1 : 0)->click();
        // Pairs each path with the words the alert has to use for it.
        for (const auto &[chosen, kind] :
             {std::pair{paths.pipe, "a pipe"}, {paths.device, "a device"}, {paths.folder, "a folder"}}) {
            dialogs.answerOpenPanel({chosen});
            dialogs.answerAlert(0);
            c->importSetupFile();
            ASSERT_FALSE(dialogs.alerts().isEmpty());
            EXPECT_EQ(dialogs.alerts().last().messageText, "Cannot import file");
            EXPECT_EQ(dialogs.alerts().last().informativeText,
                      QStringLiteral("\"%1\" could not be read: the path names %2, not a file.")
                          .arg(QFileInfo(chosen).fileName(), QLatin1String(kind)));
        }
    }
    // No reader on the pipe shows that it was never left open for reading.
    EXPECT_EQ(paths.pipeReaders(), 0);
    EXPECT_EQ(documentNames().size(), 5);
    EXPECT_EQ(owner.changes, 0);
    // View mode copies what it imports, so this checks that nothing was put into the user's folder
    // under the pipe's name.
    EXPECT_FALSE(QFileInfo::exists(folders.user() + "/templates/pipe.qvgobos"));
}

TEST_F(QVGoboLibraryEditControllerTest, UseGoboSendsTheSelectedName)
{
    QVGoboLibraryEditController *c = open();
    // Without a selection no name is sent, not even an empty one.
    c->useGobo();
    EXPECT_TRUE(owner.usedGobos.isEmpty());
    c->selectEntryAtIndex(2);
    c->useGobo();
    EXPECT_EQ(owner.usedGobos, QStringList{"Window"});
    c->saveDocumentTo();
    EXPECT_EQ(owner.goboExports, 1);
}

TEST_F(QVGoboLibraryEditControllerTest, TheImageDragsOutAsTemplatePng)
{
    QVGoboLibraryEditController *c = open();
    QTemporaryDir drop;
    // Nothing is selected yet, so there is no image and no file may be promised.
    EXPECT_TRUE(c->imageView()->namesOfPromisedFilesDroppedAtDestination(drop.path()).isEmpty());
    c->selectEntryAtIndex(1);
    // A file of that name is already there. Reading back a dark green PNG shows that it was
    // replaced.
    LibraryFolders::write(drop.path(), "template.png", "older file");
    EXPECT_EQ(c->imageView()->namesOfPromisedFilesDroppedAtDestination(drop.path()),
              QStringList{"template.png"});
    QImageReader reader(drop.filePath("template.png"));
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.read().pixelColor(0, 0), QColor(Qt::darkGreen));

    // A write that cannot complete promises no file and leaves the one there whole.
    LibraryFolders::write(drop.path(), "template.png", "older file");
    {
        // The limit comes after the older file is written, as its 10 bytes would not fit either. 8
        // bytes are just the signature of a PNG, so no image can be completed. The block ends the
        // limit before the test goes on.
        const FileSizeLimit full(8);
        ASSERT_TRUE(full.active());
        EXPECT_TRUE(c->imageView()->namesOfPromisedFilesDroppedAtDestination(drop.path()).isEmpty());
    }
    QFile older(drop.filePath("template.png"));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    // For the old content to survive, the new image must not be written straight over it.
    EXPECT_EQ(older.readAll(), "older file");

    // The drag offers the image twice, as PNG bytes for programs that take pictures and as a file
    // for those that take files. The caller owns the returned data.
    std::unique_ptr<QMimeData> data(c->imageView()->dragData());
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->data("image/png").isEmpty());
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(QFileInfo(data->urls().first().toLocalFile()).fileName(), "template.png");
}

TEST_F(QVGoboLibraryEditControllerTest, ClosesWithItsDocumentOnly)
{
    for (const QString &name : {QVLibraryEditorOwner::DocumentCloseNotification,
                                QVLibraryEditorOwner::HideAuxWindowsNotification}) {
        QVGoboLibraryEditController *c = open();
        c->showWindow();
        // Posts the same notification from another owner first: the window must go by the sender,
        // not by the name alone.
        LibraryEditorOwnerFake other;
        other.postClose(name);
        EXPECT_EQ(owner.goboWindow, c);
        owner.postClose(name);
        // The owner lets go of the window, yet the controller can still be asked on the next line,
        // because the fixture holds it until the reset below.
        EXPECT_EQ(owner.goboWindow, nullptr) << name.toStdString();
        EXPECT_FALSE(c->windowForTitle()->isVisible());
        window.reset();
        // Carries out pending deleteLater calls now, as no event loop runs here that would do it.
        // The next pass then starts without leftovers of this window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(QVGoboLibraryEditControllerTest, Screenshots)
{
    // The shipped gobos as the shared library.
    Paths::setResourcesFolderForTesting(QString());
    QVGoboLibrary::initSharedLibraryWithStandardFiles();
    QVGoboLibraryEditController *c = open();
    c->setWindowTitle("Plot-Templates");
    c->selectEntryAtIndex(1);
    saveScreenshot(*c->windowForTitle(), "gobo_library_view");
    c->modeCell(1)->click();
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Draws a checkerboard of 8-pixel squares inside a circle of radius 20 around (32, 32). The
    // pixel (40, 32) gives 5 + 4 = 9, odd, and turns white; the centre gives 4 + 4 = 8 and stays
    // black.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x - 32) * (x - 32) + (y - 32) * (y - 32) < 20 * 20 && (x / 8 + y / 8) % 2)
                image.setPixelColor(x, y, Qt::white);
    c->selectEntryAtIndex(0);
    // Works only because the window is in edit mode by now; in view mode the same call is refused.
    c->goboImageViewReceivedImage(image);
    owner.goboList->entryAtIndex(0)->setProperty(QVGoboEntry::DescriptionKey, "Checker breakup");
    // The description was set directly on the entry, so the window must be told before its picture
    // is taken.
    c->updatedGobos();
    saveScreenshot(*c->windowForTitle(), "gobo_library_edit");
}
