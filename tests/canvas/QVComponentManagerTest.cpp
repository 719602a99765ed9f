// Guards the components library: which files of the built-in and the user's folder become
// components and menu items (one level of sub-folders, folders by name, kinds kept apart), that
// saving, renaming and deleting through the sheets write, move and remove exactly the files the
// user named and never lose one, and that inserting a component pastes its own file's content.
#include "ClipboardStandIns.h"
#include "LibraryFolders.h"

#include "canvas/QVComponentManager.h"
#include "canvas/QVView.h"
#include "foundation/ZQXMLObject.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"

#include <QAction>
#include <QFile>

namespace
{

using Action = QVComponentMenu::Action;

// The menu as text: "Title:b" (built-in), "Title:u" (user), "Title[...]" (submenu).
class RecordingMenu : public QVComponentMenu
{
public:
    QStringList items;
    // The submenus live on the heap, so pointers given out by addSubmenu stay valid while the
    // vector grows, until removeAllItems destroys them.
    std::vector<std::unique_ptr<RecordingMenu>> submenus;

    void removeAllItems() override
    {
        // Both lists go together, because a submenu's index refers to a position in items.
        items.clear();
        submenus.clear();
    }
    void addItem(const QString &title, Action action) override
    {
        items << title + (action == Action::InsertUserComponent ? QStringLiteral(":u") : QStringLiteral(":b"));
    }
    QVComponentMenu *addSubmenu(const QString &title) override
    {
        // The empty brackets hold the place that shown() fills in once the submenu has its items.
        items << title + QStringLiteral("[]");
        submenus.push_back(std::make_unique<RecordingMenu>());
        submenus.back()->owner = this;
        submenus.back()->index = items.size() - 1;
        return submenus.back().get();
    }
    // Folds submenus into their item's text.
    QStringList shown() const
    {
        // Works on a copy, so it can be called repeatedly. "Booms[]" loses its last two characters
        // and becomes "Booms[Left:u]"; an empty submenu comes out as "Empty[]" again. The
        // recursion folds deeper levels the same way.
        QStringList result = items;
        for (const auto &sub : submenus)
            result[sub->index] = result[sub->index].chopped(2) + u'[' + sub->shown().join(u',') + u']';
        return result;
    }
    RecordingMenu *owner = nullptr;
    // Position of this submenu's text in the items of the menu that holds it.
    qsizetype index = 0;
};

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts the library on temporary folders, a recorded menu and scripted answers, on top of the plot
// from PasteFixture. Tests write files, reload or go through a sheet, then compare the disk, the
// menu text and the manager's lists.
class ComponentManagerTest : public PasteFixture
{
protected:
    void SetUp() override
    {
        PasteFixture::SetUp();
        // After the plot's set-up, which reads the shipped field database.
        folders = std::make_unique<LibraryFolders>();
        // The defaults folder marks the resources as an install; without it the built-in
        // components are not read, as the end of the first test shows.
        ASSERT_TRUE(QDir().mkpath(folders->resources() + QStringLiteral("/defaults")));
        // The parent has to exist beforehand, since the manager makes the components folder but
        // not the folders above it.
        ASSERT_TRUE(QDir().mkpath(folders->user()));
        QVComponentManager::setComponentMenu(&menu);
        QVComponentManager::registerWithDocuments();
        Dialogs::setShared(&dialogs);
    }

    QString builtIn() const { return folders->resources() + QStringLiteral("/components"); }
    QString user() const { return folders->user() + QStringLiteral("/components"); }

    // A clip of one rectangle of that width: the files of two components tell apart by it.
    QByteArray clipOfWidth(double width)
    {
        // The rectangle is on the layer just long enough to be selected and turned into clip
        // bytes. Afterwards it is removed and nothing is selected, so building test files leaves
        // the layer's objects as they were.
        auto shape = std::make_shared<QVShape>();
        shape->init();
        shape->setLocation(QPointF(10, 10));
        shape->setSize(QSizeF(width, 20));
        layer()->addObject(shape);
        select({shape});
        const QByteArray bytes = selection().qvclipUsingSelectionAndKeyArray({})->nsdataWithDocType(std::nullopt);
        layer()->removeObject(shape);
        selection().deselectAllSendChange(false);
        return bytes;
    }
    QList<double> widthsOnLayer() const
    {
        // Listed in layer order, so a comparison also checks the order in which components were
        // inserted.
        QList<double> widths;
        for (const auto &object : layer()->objects())
            widths << object->bounds().width();
        return widths;
    }
    QVComponentManager &library() { return QVComponentManager::defaultManager(); }
    // Runs the queued sheets.
    static void sheets() { RunLoop::runUntilIdle(); }

    void TearDown() override
    {
        PasteFixture::TearDown();
        // The temporary folders go last, after the plot that was set up before them.
        folders.reset();
    }

    // Held by pointer so that SetUp can choose the moment the folders are redirected, which a
    // plain member could not.
    std::unique_ptr<LibraryFolders> folders;
    RecordingMenu menu;
    ScriptedDialogs dialogs;
};

TEST_F(ComponentManagerTest, TheMenuListsBothFoldersWithOneLevelOfSubfolders)
{
    // The two Truss files share a name but not a width, so a mix-up of the kinds would show. The
    // text file and the .bak file have the wrong ending, and Deep lies two levels down. Folders
    // starting with qv in either case, or with a dot, are skipped, while the file qvX is kept.
    LibraryFolders::write(builtIn(), QStringLiteral("Truss.qvclip"), clipOfWidth(100));
    LibraryFolders::write(builtIn(), QStringLiteral("readme.txt"), "not a component");
    LibraryFolders::write(user(), QStringLiteral("Truss.qvclip"), clipOfWidth(200));
    LibraryFolders::write(user(), QStringLiteral("Booms/Left.qvclip"), clipOfWidth(30));
    LibraryFolders::write(user(), QStringLiteral("Booms/Old/Deep.qvclip"), clipOfWidth(40));
    LibraryFolders::write(user(), QStringLiteral("qvX.qvclip"), clipOfWidth(50));
    LibraryFolders::write(user(), QStringLiteral("qvHidden/A.qvclip"), clipOfWidth(1));
    LibraryFolders::write(user(), QStringLiteral("QVOld/B.qvclip"), clipOfWidth(1));
    LibraryFolders::write(user(), QStringLiteral(".cache/C.qvclip"), clipOfWidth(1));
    LibraryFolders::write(user(), QStringLiteral("Truss.qvclip.bak"), "");
    ASSERT_TRUE(QDir().mkpath(user() + QStringLiteral("/Empty")));

    QVComponentManager::reloadComponents();
    // Built-in items come first. The menu puts qvX before Truss, as a reader expects; the map's
    // keys below compare by character code, where the capital T comes before the small q.
    EXPECT_EQ(menu.shown(), QStringList({"Truss:b", "Booms[Left:u]", "Empty[]", "qvX:u", "Truss:u"}));
    EXPECT_EQ(library().components().keys(), QStringList({"Truss"}));
    EXPECT_EQ(library().userComponents().keys(), QStringList({"Left", "Truss", "qvX"}));
    // The name is given without its sub-folder and the path still leads into Booms. The same name
    // asked for as a built-in component gives no path.
    EXPECT_EQ(QVComponentManager::pathToComponentWithName("Left", true), user() + "/Booms/Left.qvclip");
    EXPECT_FALSE(QVComponentManager::pathToComponentWithName("Left", false));

    // Each kind inserts its own file.
    document->insertComponent(QStringLiteral("Truss"), false);
    document->insertComponent(QStringLiteral("Truss"), true);
    // An unknown name adds no object, so the widths below are just the two Truss rectangles,
    // built-in first.
    document->insertComponent(QStringLiteral("Nothing"), true);
    EXPECT_EQ(widthsOnLayer(), QList<double>({100, 200}));

    // A file added on disk shows at the next opening; a removed one goes.
    LibraryFolders::write(user(), QStringLiteral("Ladder.qvclip"), clipOfWidth(60));
    // Removing the built-in Truss must leave the user's Truss listed.
    QFile::remove(builtIn() + QStringLiteral("/Truss.qvclip"));
    QVComponentManager::reloadComponents();
    EXPECT_EQ(menu.shown(), QStringList({"Booms[Left:u]", "Empty[]", "Ladder:u", "qvX:u", "Truss:u"}));

    // Without the defaults the resources are no install: the built-in folder is not read.
    LibraryFolders::write(builtIn(), QStringLiteral("Truss.qvclip"), clipOfWidth(100));
    // The clip written above is still there, so an empty list can come only from the missing
    // defaults folder.
    ASSERT_TRUE(QDir(folders->resources() + QStringLiteral("/defaults")).removeRecursively());
    QVComponentManager::reloadComponents();
    EXPECT_TRUE(library().components().isEmpty());
}

TEST_F(ComponentManagerTest, DamagedComponentFilesInsertNothing)
{
    const QByteArray whole = clipOfWidth(100);
    // Binary is given its length of 12, three bytes and nine characters, because its first byte is
    // zero and would otherwise end the string at once. Deep opens 100000 elements without closing
    // one, which would strain a reader that recurses for each level.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"Truncated", whole.left(whole.size() / 2)},
        {"Empty", QByteArray()},
        {"Binary", QByteArray("\x00\xff\xfe<qv_clip>", 12)},
        {"NoShapes", "<?xml version=\"1.0\"?>\n<qv_clip><shapes></shapes></qv_clip>\n"},
        {"Deep", QByteArray("<?xml version=\"1.0\"?>") + QByteArray("<a>").repeated(100000)},
    };
    for (const auto &c : cases)
        LibraryFolders::write(user(), QString::fromLatin1(c.name) + ".qvclip", c.bytes);
    QVComponentManager::reloadComponents();
    for (const auto &c : cases) {
        // The layer is not cleared between cases, so an object left by one would fail the later
        // ones too; the first name reported is the one to look at.
        SCOPED_TRACE(c.name);
        document->insertComponent(QString::fromLatin1(c.name), true);
        EXPECT_TRUE(layer()->objects().isEmpty());
    }
}

TEST_F(ComponentManagerTest, TheUserFolderIsMadeWithoutParentsAndMustBeAFolder)
{
    // Asking for the path is what makes the folder, so this call has to come before the check on
    // disk.
    EXPECT_EQ(QVComponentManager::pathToUserComponentsDirectory(), user());
    EXPECT_TRUE(QFileInfo(user()).isDir());

    ASSERT_TRUE(QDir(user()).removeRecursively());
    // A plain file now takes the folder's name. The manager must neither return it as a folder nor
    // overwrite it.
    LibraryFolders::write(folders->user(), QStringLiteral("components"), "a file");
    EXPECT_FALSE(QVComponentManager::pathToUserComponentsDirectory());
    QVComponentManager::reloadComponents();
    EXPECT_FALSE(QVComponentManager::hasUserComponents());
    // Saving then has no target: nothing asked beyond the name, nothing written.
    dialogs.answerTextEntry(QStringLiteral("Boom"));
    QVComponentManager::saveComponentWithXML(ZQXMLObject::objectWithIdent(QStringLiteral("qv_clip")), nullptr);
    sheets();
    EXPECT_EQ(readAll(user()), QByteArray("a file"));
    EXPECT_FALSE(QVComponentManager::hasUserComponents());

    // With the parent gone, asking for the path must fail and leave the parent missing.
    ASSERT_TRUE(QDir(folders->user()).removeRecursively());
    EXPECT_FALSE(QVComponentManager::pathToUserComponentsDirectory());
    EXPECT_FALSE(QFileInfo::exists(folders->user()));
}

TEST_F(ComponentManagerTest, SavingNamesTheFileAndAsksBeforeReplacing)
{
    auto shape = std::make_shared<QVShape>();
    shape->init();
    shape->setSize(QSizeF(70, 20));
    layer()->addObject(shape);
    select({shape});

    // Cancel keeps the clip for the next save and writes nothing.
    dialogs.answerTextEntry(std::nullopt);
    selection().saveComponent();
    sheets();
    ASSERT_EQ(dialogs.textEntries().size(), 1);
    EXPECT_EQ(dialogs.textEntries().at(0).message, QStringLiteral("Name of Component:"));
    EXPECT_EQ(dialogs.textEntries().at(0).detail, QStringLiteral("Component is saved in user library."));
    EXPECT_EQ(dialogs.textEntries().at(0).defaultInput, QStringLiteral("untitled"));
    EXPECT_TRUE(library().componentXMLToSave());
    EXPECT_TRUE(QDir(user()).isEmpty());

    // The slash is dropped rather than read as a folder, so the file becomes AB.qvclip directly in
    // the user's folder.
    dialogs.answerTextEntry(QStringLiteral("A/B"));
    selection().saveComponent();
    sheets();
    const QString path = user() + QStringLiteral("/AB.qvclip");
    const QByteArray saved = readAll(path);
    EXPECT_TRUE(saved.startsWith("<?xml")) << saved.left(40).constData();
    EXPECT_TRUE(saved.contains("<qv_clip>"));
    // The cleaned name is remembered and offered as the default input of the next save.
    EXPECT_EQ(library().saveName(), QStringLiteral("AB"));
    EXPECT_EQ(QVComponentManager::pathToComponentWithName("AB", true), path);
    // Once written, the clip is no longer held; after the Cancel above it still was.
    EXPECT_FALSE(library().componentXMLToSave());
    EXPECT_TRUE(dialogs.alerts().isEmpty());

    // The same name again: Cancel keeps the file, OK overwrites it.
    shape->setSize(QSizeF(90, 20));
    dialogs.answerTextEntry(QStringLiteral("AB"));
    // The number is a position in the alert's buttons, OK then Cancel, so 1 cancels and 0
    // confirms.
    dialogs.answerAlert(1);
    selection().saveComponent();
    sheets();
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().at(0).messageText, QStringLiteral("Replace Existing?"));
    EXPECT_EQ(dialogs.alerts().at(0).buttons, QStringList({"OK", "Cancel"}));
    EXPECT_EQ(dialogs.textEntries().last().defaultInput, QStringLiteral("AB"));
    EXPECT_EQ(readAll(path), saved);
    dialogs.answerTextEntry(QStringLiteral("AB"));
    dialogs.answerAlert(0);
    selection().saveComponent();
    sheets();
    EXPECT_NE(readAll(path), saved);
    EXPECT_EQ(QDir(user()).entryList(QDir::Files), QStringList({"AB.qvclip"}));

    // A name of nothing but slashes would hide the file: nothing is written.
    dialogs.answerTextEntry(QStringLiteral("//"));
    selection().saveComponent();
    sheets();
    // Hidden files are listed too, since a bare ".qvclip" would not show up in an ordinary
    // listing.
    EXPECT_EQ(QDir(user()).entryList(QDir::Files | QDir::Hidden), QStringList({"AB.qvclip"}));
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(u'\n').toStdString();
}

TEST_F(ComponentManagerTest, RenameAndDeleteWorkOnUserComponentsOnly)
{
    // Nothing of the user's: nothing is asked and the items are disabled.
    LibraryFolders::write(builtIn(), QStringLiteral("Truss.qvclip"), clipOfWidth(100));
    // No answers are set, as a chooser must not appear while the user has no components, even
    // though a built-in one exists.
    QVComponentManager::renameComponentInWindow(nullptr);
    QVComponentManager::deleteComponentInWindow(nullptr);
    sheets();
    EXPECT_TRUE(dialogs.itemChoosers().isEmpty());
    // The canvas's items, as a menu shows them.
    const QVView canvas(document.get());
    // Only the object name is set on the item, so that is what the canvas has to recognise the
    // action by.
    const auto enabled = [&canvas](const char *action) {
        QAction item;
        item.setObjectName(QString::fromLatin1(action));
        return canvas.validateMenuItem(&item);
    };
    for (const char *name : {"renameComponent:", "deleteComponent:"})
        EXPECT_FALSE(enabled(name)) << name;

    LibraryFolders::write(user(), QStringLiteral("Boom.qvclip"), clipOfWidth(10));
    LibraryFolders::write(user(), QStringLiteral("Pipe.qvclip"), clipOfWidth(20));
    QVComponentManager::reloadComponents();
    for (const char *name : {"renameComponent:", "deleteComponent:"})
        EXPECT_TRUE(enabled(name)) << name;

    // Delete: the chooser lists the user's, Cancel in the alert keeps the file, OK removes it.
    dialogs.answerItemChooser(1);
    dialogs.answerAlert(1);
    dialogs.answerItemChooser(1);
    dialogs.answerAlert(0);
    QVComponentManager::deleteComponentInWindow(nullptr);
    EXPECT_TRUE(QFileInfo::exists(user() + QStringLiteral("/Pipe.qvclip")));
    QVComponentManager::deleteComponentInWindow(nullptr);
    // Deleting needs no sheets() call: the file is already gone when the call returns.
    ASSERT_EQ(dialogs.itemChoosers().size(), 2);
    EXPECT_EQ(dialogs.itemChoosers().at(0).items, QStringList({"Boom", "Pipe"}));
    EXPECT_EQ(dialogs.itemChoosers().at(0).message, QStringLiteral("Choose comoponent to delete:"));
    EXPECT_EQ(dialogs.alerts().at(0).informativeText, QStringLiteral("Are you sure you want to delete Pipe?"));
    // Cancel is the default button, so pressing Return without reading keeps the file.
    EXPECT_EQ(dialogs.alerts().at(0).buttons.at(dialogs.alerts().at(0).defaultButtonIndex()),
              QStringLiteral("Cancel"));
    EXPECT_FALSE(QFileInfo::exists(user() + QStringLiteral("/Pipe.qvclip")));
    // The test did not reload; the deletion refreshed the menu itself.
    EXPECT_EQ(menu.shown(), QStringList({"Truss:b", "Boom:u"}));

    // Rename: the chooser, then the name; the next save proposes the new name.
    const QByteArray boom = readAll(user() + QStringLiteral("/Boom.qvclip"));
    // With Pipe deleted, Boom is the one entry left, at position 0. Its slash is dropped as in
    // saving, giving SideBoom.
    dialogs.answerItemChooser(0);
    dialogs.answerTextEntry(QStringLiteral("Side/Boom"));
    QVComponentManager::renameComponentInWindow(nullptr);
    sheets();
    EXPECT_EQ(dialogs.itemChoosers().last().message, QStringLiteral("Choose comoponent to rename:"));
    EXPECT_EQ(dialogs.textEntries().last().defaultInput, QStringLiteral("Boom"));
    // The same bytes under the new name: renaming moves the content and does not write the clip
    // anew.
    EXPECT_EQ(readAll(user() + QStringLiteral("/SideBoom.qvclip")), boom);
    EXPECT_EQ(menu.shown(), QStringList({"Truss:b", "SideBoom:u"}));
    EXPECT_EQ(library().saveName(), QStringLiteral("SideBoom"));

    // To its own name: the file stays.
    dialogs.answerItemChooser(0);
    dialogs.answerTextEntry(QStringLiteral("SideBoom"));
    QVComponentManager::renameComponentInWindow(nullptr);
    sheets();
    EXPECT_EQ(readAll(user() + QStringLiteral("/SideBoom.qvclip")), boom);
    EXPECT_EQ(library().userComponents().keys(), QStringList({"SideBoom"}));
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(u'\n').toStdString();
}

TEST_F(ComponentManagerTest, RenamingOntoAnotherComponentAsksFirst)
{
    // Different widths give different bytes, so the content shows which component ended up under
    // which name.
    const QByteArray a = clipOfWidth(10), b = clipOfWidth(20);
    LibraryFolders::write(user(), QStringLiteral("A.qvclip"), a);
    LibraryFolders::write(user(), QStringLiteral("B.qvclip"), b);
    QVComponentManager::reloadComponents();

    dialogs.answerItemChooser(0);
    dialogs.answerTextEntry(QStringLiteral("B"));
    // Cancelling the replacement has to leave both files as they were, not just the target.
    dialogs.answerAlert(1);
    QVComponentManager::renameComponentInWindow(nullptr);
    sheets();
    EXPECT_EQ(readAll(user() + QStringLiteral("/A.qvclip")), a);
    EXPECT_EQ(readAll(user() + QStringLiteral("/B.qvclip")), b);

    dialogs.answerItemChooser(0);
    dialogs.answerTextEntry(QStringLiteral("B"));
    // Confirmed this time: B now holds what A held, the old B is gone, and one component remains.
    dialogs.answerAlert(0);
    QVComponentManager::renameComponentInWindow(nullptr);
    sheets();
    EXPECT_FALSE(QFileInfo::exists(user() + QStringLiteral("/A.qvclip")));
    EXPECT_EQ(readAll(user() + QStringLiteral("/B.qvclip")), a);
    EXPECT_EQ(library().userComponents().keys(), QStringList({"B"}));
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(u'\n').toStdString();
}

TEST_F(ComponentManagerTest, ARenameThatCannotBeWrittenKeepsBothComponentsAndSaysSo)
{
    // B lives in a sub-folder; where the renamed A would go, a folder stands in the way.
    const QByteArray a = clipOfWidth(10), b = clipOfWidth(20);
    LibraryFolders::write(user(), QStringLiteral("A.qvclip"), a);
    LibraryFolders::write(user() + QStringLiteral("/Sub"), QStringLiteral("B.qvclip"), b);
    // A folder with the exact name of the target file makes the write fail even after the user
    // agreed to replace B.
    ASSERT_TRUE(QDir().mkpath(user() + QStringLiteral("/B.qvclip")));
    QVComponentManager::reloadComponents();
    // Makes sure the library still knows B, or the rename would raise no question about replacing
    // it.
    ASSERT_TRUE(library().userComponents().contains(QStringLiteral("B")));

    const qsizetype alerts = dialogs.alerts().size();
    // The position is looked up instead of fixed, so the choice of A does not depend on how the
    // list is sorted.
    dialogs.answerItemChooser(library().userComponents().keys().indexOf(QStringLiteral("A")));
    dialogs.answerTextEntry(QStringLiteral("B"));
    dialogs.answerAlert(0);
    QVComponentManager::renameComponentInWindow(nullptr);
    sheets();
    EXPECT_EQ(readAll(user() + QStringLiteral("/A.qvclip")), a);
    EXPECT_EQ(readAll(user() + QStringLiteral("/Sub/B.qvclip")), b);
    // The replaced component may not linger under a set-aside name once the rename has failed.
    EXPECT_FALSE(QFileInfo::exists(user() + QStringLiteral("/Sub/B.qvclip.replaced")));
    // Two more alerts: the question about replacing B, then the message that the rename failed.
    ASSERT_EQ(dialogs.alerts().size(), alerts + 2);
    EXPECT_EQ(dialogs.alerts().last().messageText, QStringLiteral("The component could not be renamed."));
}

TEST_F(ComponentManagerTest, ASavedSelectionInsertsIntoAnotherPlot)
{
    auto light = newLight("S26");
    light->setLocation(QPointF(50, 50));
    select({light});
    dialogs.answerTextEntry(QStringLiteral("Spot"));
    // This canvas is a temporary, gone before the queued sheet runs, so saving cannot depend on it
    // staying alive.
    QVView(document.get()).performAction(QStringLiteral("saveComponent:"));
    sheets();

    // A fresh plot without the instrument type gets it with the instrument.
    auto other = std::make_shared<QVDocument>();
    other->layerManager()->setIndexOfCurrentLayer(0);
    PasteViewStandIn otherView;
    otherView.layer = other->layerManager()->layerAtIndex(0);
    QVSelectionManager::selectionManagerOf(*other)->setCurrentView(&otherView);
    // The index -1 means the type is absent, which makes its presence after the insert proof that
    // the clip brought it along.
    ASSERT_EQ(other->key()->indexOfEntryWithKeyID(QStringLiteral("S26")), -1);
    // The Components menu's item of the user's component, as the canvas takes it.
    QAction spot(QStringLiteral("Spot"));
    QVView(other.get()).performAction(QStringLiteral("insertUserComponent:"), &spot);
    EXPECT_EQ(otherView.layer->objects().size(), 1);
    EXPECT_GE(other->key()->indexOfEntryWithKeyID(QStringLiteral("S26")), 0);
    // otherView is declared after the plot and so is destroyed first; the selection manager has to
    // let go of it before that.
    QVSelectionManager::selectionManagerOf(*other)->setCurrentView(nullptr);
    // Queued work runs while the plot and its view still exist.
    RunLoop::runUntilIdle();
}

TEST(ShippedComponentsTest, EachShippedComponentIsAClipAsTheProgramWritesIt)
{
    // Made with false, this leaves the shipped components in reach, and the test reads them
    // instead of writing its own.
    LibraryFolders folders(false);
    QVComponentManager::registerWithDocuments();
    const auto shipped = QVComponentManager::defaultManager().components();
    ASSERT_EQ(shipped.keys(), QStringList({"Boom", "Truss Section"}));
    // The key is the component's name and the value the path of its file.
    for (auto it = shipped.cbegin(); it != shipped.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const ZQXMLObjectPtr root = ZQXMLObject::rootFromFilename(*it);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->ident(), QStringLiteral("qv_clip"));
        // Written as the program writes clips: the bytes read back unchanged.
        QFile file(*it);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, so a shipped file edited by hand fails on a mere difference in
        // spacing, even if it still reads as the same clip.
        EXPECT_EQ(root->nsdataWithDocType(std::nullopt), file.readAll());
    }
}

} // namespace
