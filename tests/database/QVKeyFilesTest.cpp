/*
 * Drives a key's export and import of files from end to end, with scripted dialogs in place of the
 * user and a recording document in place of the real one. The fixture builds a key with one entry
 * and one lamp, points the user folder into a temporary home and keeps test files in a second
 * temporary folder. Dialog answers have to be queued before the call that asks for them, because
 * the panels and alerts run inside that call. The checks then look at three places: the files on
 * disk, the requests the dialogs recorded, and the counts and keys the document received. The last
 * test swaps the sheet runner in the same way to edit the lamp and frame lists.
 */
#include "FileSizeLimit.h"
#include "KeyTestSupport.h"
#include "NoFilePaths.h"
#include "ProcessReads.h"
#include "SparseFiles.h"
#include "database/QVListSheetRunner.h"
#include "database/QVPropertyListLibrary.h"
#include "database/QVPropertyListSheetController.h"
#include "foundation/ZQPropertiesFileParser.h"
#include "foundation/ZQPropertiesListItems.h"
#include "foundation/ZQXMLParser.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/QVGoboLibrary.h"
#include "platform/Paths.h"
#include "platform/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace
{

// A document that records what the key files ask of it.
struct RecordingDocument : FakeDocument {
    // Filled by imports of whole keys; colors, gobos and lists are merged without passing through
    // here.
    QList<QVKeyPtr> newKeys;
    int colorUpdates = 0;
    int goboUpdates = 0;
    // Counted rather than flagged, so that a missed notice and a doubled one both show.
    int changes = 0;
    void setNewKey(const QVKeyPtr &key) override { newKeys.append(key); }
    void updatedColors() override { ++colorUpdates; }
    void updatedGobos() override { ++goboUpdates; }
    void keyChangeDone() override { ++changes; }
};

// Gives empty bytes for a file that cannot be opened as well as for an empty one, so tests that
// care about the difference ask QFile::exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. The assertion leaves just this helper, not the calling test, and
// the bytes are on disk by the time it returns because the QFile closes when it goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives a fragment that callers wrap in a color_library element. The names go in unescaped, so
// they must hold no markup characters.
QByteArray color(const QString &name, const QString &fullName)
{
    return QStringLiteral("<color>\n<cname>%1</cname>\n<full_cname>%2</full_cname>\n</color>\n")
        .arg(name, fullName)
        .toUtf8();
}

// A null maker leaves out both the maker and the number, and sku is then ignored. An empty but
// non-null maker would still write both elements, with an empty maker value.
QByteArray gobo(const QString &name, const QString &mfg, const QString &sku)
{
    QString info = QStringLiteral("<p>\n<k>gname</k>\n<v>%1</v>\n</p>\n").arg(name);
    if (!mfg.isNull())
        info += QStringLiteral("<p>\n<k>gmfg</k>\n<v>%1</v>\n</p>\n<p>\n<k>gsku</k>\n<v>%2</v>\n</p>\n")
                    .arg(mfg, sku);
    return ("<gobo>\n<info>\n" + info + "</info>\n</gobo>\n").toUtf8();
}

// Keeps the library's own order, which the import tests rely on to see where a replaced color ends
// up.
QStringList fullNames(const QVColorLibrary &library)
{
    QStringList result;
    for (const auto &entry : library.entries())
        result << entry->fullName();
    return result;
}

class QVKeyFilesTest : public ::testing::Test
{
protected:
    // The order matters: the variable must point to the temporary home before the user folder is
    // asked for, and the answer is kept in support to build the expected paths.
    void SetUp() override
    {
        ensureSharedFieldDatabase();
        previousHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        support = Paths::userFolder();
        ASSERT_FALSE(support.isEmpty());
        // Launch makes it.
        ASSERT_TRUE(QDir().mkpath(support));
        // The shared pointer refers to a member of this fixture, so TearDown takes it back before
        // the member is destroyed.
        Dialogs::setShared(&dialogs);
        key = std::make_shared<QVKey>();
        key->setOwner(&document);
        key->addEntry(makeEntry("misc", "a", "Alpha"), 0, nullptr);
        // The value comes first and its key second, so this lamp is written to a list file as
        // 575=HPL575.
        key->lamps()->setProperty("HPL575", "575");
    }
    void TearDown() override
    {
        Dialogs::setShared(nullptr);
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing. Testing for null restores both states as they were.
        if (previousHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previousHome);
        // Problems recorded by the script fail the test here, even when its own checks passed.
        EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join("; ").toStdString();
    }
    QString path(const QString &name) const { return files.filePath(name); }

    // Two folders, so that the user library under home does not show up when a test counts what is
    // left in files.
    QTemporaryDir home, files;
    QByteArray previousHome;
    QString support;
    ScriptedDialogs dialogs;
    RecordingDocument document;
    QVKeyPtr key;
};

} // namespace

// The extension of the suggested name selects the format, the folder and the allowed type. For
// example, untitled.qvgobos opens on format 2 in the templates folder, while Rig, which has no
// extension, falls back to format 0 in the keys folder.
TEST_F(QVKeyFilesTest, ExportPanelFollowsTheDefaultName)
{
    struct Case {
        QString name;
        int index;
        QString folder;
        QString type;
    };
    for (const Case &c : {Case{"untitled.qvgobos", 2, "/templates", "qvgobos"},
                          Case{"untitled.qvcolors", 1, "/colors", "qvcolors"},
                          Case{"untitled.qvkey", 0, "/keys", "qvkey"}, Case{"Rig", 0, "/keys", "qvkey"}}) {
        // No result stands for a cancelled panel, so these rounds look at the request without
        // writing a file.
        dialogs.answerSavePanel(std::nullopt);
        key->showSaveKeySheetModalForWindow(nullptr, c.name);
        const SavePanelRequest &request = dialogs.savePanels().last();
        EXPECT_EQ(request.formatIndex, c.index) << c.name.toStdString();
        EXPECT_EQ(request.directory, support + c.folder);
        EXPECT_EQ(request.allowedFileTypes, QStringList{c.type});
        EXPECT_EQ(request.nameFieldValue, c.name);
        // The flag has to drop after a cancel too, or the next round's export would be ignored.
        EXPECT_FALSE(key->isExportPanelUp());
    }
    const SavePanelRequest &request = dialogs.savePanels().first();
    ASSERT_EQ(request.formats.size(), 6);
    QStringList titles, types;
    for (const SaveFormat &format : request.formats) {
        titles << format.title;
        types << format.fileTypes;
    }
    EXPECT_EQ(titles, QStringList({"QVKey", "Colors", "Templates", "Frames", "Lamps", "Entries"}));
    // Six formats share five extensions: a full key and its bare entries are both qvkey. The
    // extension alone therefore cannot tell them apart, and the format index has to travel with
    // the chosen path.
    EXPECT_EQ(types, QStringList({"qvkey", "qvcolors", "qvgobos", "qvframes", "qvlamps", "qvkey"}));
    // An index below or beyond the six formats falls back to the key's extension.
    EXPECT_EQ(QVKey::exportFileTypeForIndex(-1), "qvkey");
    EXPECT_EQ(QVKey::exportFileTypeForIndex(9), "qvkey");
}

TEST_F(QVKeyFilesTest, EntriesExportLeavesOutTheLibraries)
{
    // The first two exports end in the same extension and differ just in the chosen format, so any
    // difference between the files comes from the index.
    dialogs.answerSavePanel(SavePanelResult{path("full.qvkey"), QVKey::ExportKey});
    key->showSaveKeySheetModalForWindow(nullptr, "untitled.qvkey");
    dialogs.answerSavePanel(SavePanelResult{path("entries.qvkey"), QVKey::ExportEntries});
    key->showSaveKeySheetModalForWindow(nullptr, "untitled.qvkey");
    // A name typed with another extension still saves, in the chosen format.
    dialogs.answerSavePanel(SavePanelResult{path("lamps.txt"), QVKey::ExportLamps});
    key->showSaveKeySheetModalForWindow(nullptr, "untitled.qvkey");
    // Here the name says key and the format says colors; the format wins.
    dialogs.answerSavePanel(SavePanelResult{path("untitled.qvkey"), QVKey::ExportColors});
    key->showSaveKeySheetModalForWindow(nullptr, "untitled.qvkey");

    const QByteArray full = readFile(path("full.qvkey"));
    const QByteArray entries = readFile(path("entries.qvkey"));
    EXPECT_TRUE(full.contains("<colors>"));
    EXPECT_TRUE(full.contains("<lamps>"));
    EXPECT_TRUE(entries.contains("<kentry>"));
    EXPECT_FALSE(entries.contains("<colors>"));
    EXPECT_FALSE(entries.contains("<lamps>"));
    EXPECT_FALSE(entries.contains("<qvdb>"));
    // An extension that belongs to no format is kept and the right one added, giving
    // lamps.txt.qvlamps. A format's own extension is swapped instead, so untitled.qvkey becomes
    // untitled.qvcolors and no file is left under the typed name.
    EXPECT_EQ(readFile(path("lamps.txt.qvlamps")), "575=HPL575");
    EXPECT_TRUE(readFile(path("untitled.qvcolors")).contains("<color_library"));
    EXPECT_FALSE(QFile::exists(path("untitled.qvkey")));
    EXPECT_TRUE(dialogs.alerts().isEmpty());

    // What was exported reads back as the same key.
    const auto root = ZQXMLObject::rootFromFilename(path("full.qvkey"));
    ASSERT_TRUE(root);
    const auto read = QVKey::keyWithXMLObject(*root);
    // Both keys write their XML under the same owner, which keeps the comparison to the keys' own
    // content.
    read->setOwner(&document);
    // Comparing the written XML covers entries, libraries and lists at once, including their
    // order.
    EXPECT_EQ(read->xmlObjectIncludingDatabase(false, true)->xmlString(),
              key->xmlObjectIncludingDatabase(false, true)->xmlString());
}

// The panel's own override asks for another export while the first is still running. Without the
// guard that call would open a panel which asks again, and so on without end.
TEST_F(QVKeyFilesTest, SecondExportWhileThePanelIsUpDoesNothing)
{
    struct ReenteringDialogs : ScriptedDialogs {
        QVKey *key = nullptr;
        std::optional<SavePanelResult> runSavePanel(const SavePanelRequest &request, QObject *window) override
        {
            key->showSaveKeySheetModalForWindow(window, "again.qvkey");
            return ScriptedDialogs::runSavePanel(request, window);
        }
    } reentering;
    reentering.key = key.get();
    // One answer is queued for the one panel that should appear.
    reentering.answerSavePanel(std::nullopt);
    Dialogs::setShared(&reentering);
    key->showSaveKeySheetModalForWindow(nullptr, "untitled.qvkey");
    Dialogs::setShared(&dialogs);
    EXPECT_EQ(reentering.savePanels().size(), 1);
    EXPECT_TRUE(reentering.problems().isEmpty());
}

TEST_F(QVKeyFilesTest, FailedExportAlertsAndLeavesTheOldFile)
{
    // Gives the frame list a line to write, as the fixture fills just the lamps.
    key->frames()->setProperty("6.25", "4");
    // The longest name a folder takes: there is no room left for the temporary file beside it.
    for (const QString type : {"qvkey", "qvcolors", "qvgobos", "qvframes", "qvlamps"}) {
        // Pads the name to exactly 255 characters with its dot and extension. For qvkey that is
        // 249 + 1 + 5, and for qvcolors 246 + 1 + 8.
        const QString name = QString(255 - type.size() - 1, QLatin1Char('k')) + "." + type;
        writeFile(path(name), "old");
        dialogs.answerAlert(0);
        EXPECT_FALSE(key->saveToFile(path(name), nullptr)) << type.toStdString();
        // The old bytes survive because the new content goes to a temporary file first, and that
        // file could not be created.
        EXPECT_EQ(readFile(path(name)), "old");
        ASSERT_FALSE(dialogs.alerts().isEmpty());
        EXPECT_EQ(dialogs.alerts().last().messageText, "Error saving file");
        EXPECT_EQ(dialogs.alerts().last().informativeText,
                  QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)) + "\n\nTry saving in another location.")
            << type.toStdString();
        EXPECT_EQ(dialogs.alerts().last().buttons, QStringList{"OK"});
    }
    // The extension selects the writer here, and txt has none. The call returns false without an
    // alert, so no answer is queued.
    EXPECT_FALSE(key->saveToFile(path("notes.txt"), nullptr));
    EXPECT_FALSE(QFile::exists(path("notes.txt")));
}

TEST_F(QVKeyFilesTest, ExportOntoAFullDeviceKeepsTheOldFileAndShowsWhy)
{
    QStringList errors;
    // Catches the errors the XML code reports by itself, apart from the alert that saveToFile
    // shows.
    ZQXMLObject::setBasicErrorAlertHandler(
        [&errors](const QString &error, const QString &) { errors << error; });
    for (const QString type : {"qvkey", "qvcolors", "qvlamps"}) {
        // The long lamp and the long color each push their file well past the 1024 bytes allowed
        // below, so the write fails partway and not at opening.
        key->lamps()->setProperty(QString(3000, u'L'), "1000");
        key->colors()->addEntriesFromXMLData("<color_library>\n" + color(QString(3000, u'C'), "Long") +
                                             "</color_library>\n");
        writeFile(path("full." + type), "old");
        dialogs.answerAlert(0);
        {
            // The limit lasts for this block alone, so that the checks and the cleanup after it
            // run under normal conditions.
            const FileSizeLimit full(1024);
            ASSERT_TRUE(full.active());
            EXPECT_FALSE(key->saveToFile(path("full." + type), nullptr)) << type.toStdString();
        }
        EXPECT_EQ(readFile(path("full." + type)), "old") << type.toStdString();
        EXPECT_EQ(dialogs.alerts().last().messageText, "Error saving file");
        EXPECT_TRUE(
            dialogs.alerts().last().informativeText.startsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << type.toStdString();
        // One file means the unfinished temporary file was removed. Hidden files are counted too,
        // since a leftover may have a name that starts with a dot.
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << type.toStdString();
        // Empties the folder again, so that the count of one holds for the next type as well.
        QFile::remove(path("full." + type));
    }
    // The handler refers to the local list of errors and must not outlive it.
    ZQXMLObject::setBasicErrorAlertHandler(nullptr);
    // The XML writers show the system's reason before the alert.
    EXPECT_EQ(errors, QStringList(2, QString::fromLocal8Bit(std::strerror(EFBIG))));
}

// Imports one file four times with different answers. The document receives the key each time, so
// its count climbs from 1 to 4, whatever happens to the copy in the user library.
TEST_F(QVKeyFilesTest, ImportedKeyIsMergedAndOfferedToTheUserLibrary)
{
    const QString source = path("Rig.qvkey");
    ASSERT_TRUE(key->saveToFile(source, nullptr));
    const QString target = support + "/keys/Rig.qvkey";

    // Yes to adding, no existing file: the copy is written.
    dialogs.answerAlert(0);
    EXPECT_TRUE(key->openKeyFile(source, nullptr));
    ASSERT_EQ(document.newKeys.size(), 1);
    EXPECT_EQ(document.newKeys[0]->entries().size(), 1);
    EXPECT_EQ(dialogs.alerts().last().messageText, "Add this key to user library?");
    EXPECT_EQ(dialogs.alerts().last().buttons, QStringList({"Yes", "No"}));
    // The launch step in SetUp makes the user folder but not keys inside it, so this copy also
    // shows that the import creates the folder. The next step writes into it.
    EXPECT_TRUE(readFile(target).contains("<kentry>"));

    // Yes to adding, No to replacing: merged, folder unchanged.
    writeFile(target, "mine");
    // An answer is the index of a button, and the two alerts order theirs differently. 0 is Yes in
    // the first question but No in the second, so replacing takes a deliberate 1.
    dialogs.answerAlert(0);
    dialogs.answerAlert(0);
    EXPECT_TRUE(key->openKeyFile(source, nullptr));
    EXPECT_EQ(document.newKeys.size(), 2);
    EXPECT_EQ(dialogs.alerts().last().messageText, "Replace existing key with the same name?");
    EXPECT_EQ(dialogs.alerts().last().buttons, QStringList({"No", "Yes"}));
    // The placeholder text is no key, so finding it unchanged proves that nothing was written over
    // it.
    EXPECT_EQ(readFile(target), "mine");

    // Yes and Yes: replaced.
    dialogs.answerAlert(0);
    dialogs.answerAlert(1);
    key->openKeyFile(source, nullptr);
    EXPECT_TRUE(readFile(target).contains("<kentry>"));

    // No to adding: only merged.
    QFile::remove(target);
    // One answer is enough: declining to add ends the matter before the question about replacing
    // can arise.
    dialogs.answerAlert(1);
    key->openKeyFile(source, nullptr);
    EXPECT_EQ(document.newKeys.size(), 4);
    EXPECT_FALSE(QFile::exists(target));
}

// The copy is an extra step after the merge. When it fails the user is told, but the import still
// counts as successful and the document keeps the new key.
TEST_F(QVKeyFilesTest, FailedCopyToTheUserLibraryIsReported)
{
    const QString source = path("Rig.qvkey");
    ASSERT_TRUE(key->saveToFile(source, nullptr));
    // A file where the keys folder should be.
    writeFile(support + "/keys", "not a folder");
    // The first answer is Yes to adding, the second closes the error alert. No question about
    // replacing comes between them, as the target does not exist.
    dialogs.answerAlert(0);
    dialogs.answerAlert(0);
    EXPECT_TRUE(key->openKeyFile(source, nullptr));
    EXPECT_EQ(document.newKeys.size(), 1);
    EXPECT_EQ(dialogs.alerts().last().messageText, "Error saving file");
}

// Colors match by short name. An imported color takes the old one's place in the library but goes
// to the end of the list, and colors the file does not mention stay.
TEST_F(QVKeyFilesTest, ImportedColorsReplaceColorsOfTheSameName)
{
    key->colors()->addEntriesFromArray(
        {QVColorEntry::colorEntryWithXMLObject(*parseXML(color("R02", "Amber"))),
         QVColorEntry::colorEntryWithXMLObject(*parseXML(color("L201", "CT Blue")))});
    writeFile(path("mine.qvcolors"), "<color_library>\n" + color("R02", "Pale Amber") +
                                         color("R80", "Primary Blue") + "</color_library>\n");
    EXPECT_TRUE(key->openKeyFile(path("mine.qvcolors"), nullptr));
    // R02 turns from Amber to Pale Amber and moves behind L201, and R80 is new. The order is that
    // of arrival, not of the alphabet, as the second import shows by leaving Blue last.
    EXPECT_EQ(fullNames(*key->colors()), QStringList({"CT Blue", "Pale Amber", "Primary Blue"}));
    // One notice for the whole file, not one for each of its two colors.
    EXPECT_EQ(document.colorUpdates, 1);
    EXPECT_EQ(document.changes, 1);

    // The older file form.
    writeFile(path("old.qvcolors"), "<pellomar_libraries>\n<color_library>\n" + color("R80", "Blue") +
                                        "</color_library>\n</pellomar_libraries>\n");
    // In this form the color library sits one level down inside another root element, and it is
    // merged by the same rule.
    EXPECT_TRUE(key->openKeyFile(path("old.qvcolors"), nullptr));
    EXPECT_EQ(fullNames(*key->colors()), QStringList({"CT Blue", "Pale Amber", "Blue"}));
}

// The name alone does not make two gobos the same. Maker and number must agree as well, so a gobo
// with neither is added beside its namesakes.
TEST_F(QVKeyFilesTest, ImportedGobosReplaceOnlyWhenMakerAndNumberAgree)
{
    key->gobos()->addEntriesFromXMLData("<gobo_library>\n" + gobo("Leaves", "Rosco", "77001") +
                                        gobo("Dots", "GAM", "1") + "</gobo_library>\n");
    writeFile(path("new.qvgobos"), "<gobo_library>\n" + gobo("Leaves", "Rosco", "77001") +
                                       gobo("Dots", "GAM", "2") + gobo("Dots", QString(), QString()) +
                                       "</gobo_library>\n");
    EXPECT_TRUE(key->openKeyFile(path("new.qvgobos"), nullptr));
    QStringList gobos;
    for (const auto &entry : key->gobos()->entries()) {
        QStringList values;
        // A property that is missing reads as empty text, which is why the gobo without maker and
        // number appears as Dots followed by two slashes.
        for (const QString k : {"gname", "gmfg", "gsku"})
            values << entry->property(k).value_or(QString());
        gobos << values.join('/');
    }
    // Two gobos plus three imported make four: Leaves was replaced and moved behind the Dots that
    // stayed, while the Dots numbered 2 and the one without a number were added.
    EXPECT_EQ(gobos, QStringList({"Dots/GAM/1", "Leaves/Rosco/77001", "Dots/GAM/2", "Dots//"}));
    EXPECT_EQ(document.goboUpdates, 1);
}

// Lists merge by key: the imported 575 overwrites the old value in its place and 750 is appended.
// The frame list starts empty and takes its single line.
TEST_F(QVKeyFilesTest, ImportedListsMergeIntoTheKeysLists)
{
    writeFile(path("more.qvlamps"), "575=HPL575X\n750=HPL750\n");
    writeFile(path("more.qvframes"), "4=6.25\n");
    EXPECT_TRUE(key->openKeyFile(path("more.qvlamps"), nullptr));
    EXPECT_TRUE(key->openKeyFile(path("more.qvframes"), nullptr));
    EXPECT_EQ(key->lamps()->propertyListString(), "575=HPL575X\n750=HPL750");
    EXPECT_EQ(key->frames()->propertyListString(), "4=6.25");
    EXPECT_EQ(document.changes, 2);
}

TEST_F(QVKeyFilesTest, UnreadableFilesAreReportedAndImportNothing)
{
    // Two megabytes of opening brackets with no element name, to see that such input is refused
    // and not worked through as ever deeper nesting.
    QByteArray huge(2 * 1024 * 1024, '<');
    struct Case {
        QString name;
        QByteArray bytes;
    };
    // The cases cover bytes that are not XML, XML cut short, an empty file, and sound XML whose
    // root belongs to another kind of file.
    for (const Case &c :
         {Case{"garbage.qvkey", "\x01\x02not xml"}, Case{"truncated.qvkey", "<key>\n<kentry>\n<id>a"},
          Case{"other.qvkey", "<color_library>\n</color_library>\n"}, Case{"empty.qvcolors", ""},
          Case{"wrong.qvcolors", "<gobo_library>\n</gobo_library>\n"}, Case{"huge.qvgobos", huge},
          Case{"wrong.qvgobos", "<key>\n</key>\n"}}) {
        writeFile(path(c.name), c.bytes);
        dialogs.answerAlert(0);
        EXPECT_FALSE(key->openKeyFile(path(c.name), nullptr)) << c.name.toStdString();
        EXPECT_EQ(dialogs.alerts().last().messageText, "Cannot import file");
        // The file's name has to appear in the text, so that the user can tell which choice
        // failed.
        EXPECT_TRUE(dialogs.alerts().last().informativeText.contains(c.name));
    }
    // A list file that cannot be opened.
    ASSERT_TRUE(QDir().mkpath(path("folder.qvlamps")));
    dialogs.answerAlert(0);
    EXPECT_FALSE(key->openKeyFile(path("folder.qvlamps"), nullptr));
    // Checked once after all the refusals, so a partial import by any one of them would show here.
    EXPECT_TRUE(document.newKeys.isEmpty());
    EXPECT_EQ(key->colors()->count(), 0);
    EXPECT_EQ(key->gobos()->numberOfEntries(), 0);
    EXPECT_EQ(document.changes, 0);
    // Missing files and other extensions are no import at all.
    EXPECT_FALSE(key->openKeyFile(path("missing.qvkey"), nullptr));
    writeFile(path("notes.txt"), "x");
    EXPECT_FALSE(key->openKeyFile(path("notes.txt"), nullptr));
}

// The pop-up's Import… says why it refused a file: a pipe (its writer waiting), a link to a
// device, a folder, each under every extension, are refused unopened; a list over its bound
// (sparse: it takes no room) is refused from its size, unread.
TEST_F(QVKeyFilesTest, ImportSaysWhyAFileIsRefused)
{
    // Gives every extension a folder of its own, so that the special paths made for one cannot
    // collide with those of the next.
    int folder = 0;
    for (const char *extension : {"qvkey", "qvcolors", "qvgobos", "qvframes", "qvlamps"}) {
        const QString in = path(QString::number(folder++));
        ASSERT_TRUE(QDir().mkpath(in));
        const NoFilePaths paths(in, QString::fromLatin1(extension));
        ASSERT_TRUE(paths.made());
        for (const auto &[chosen, kind] :
             {std::pair{paths.pipe, "a pipe"}, {paths.device, "a device"}, {paths.folder, "a folder"}}) {
            dialogs.answerOpenPanel({chosen});
            dialogs.answerAlert(0);
            // Goes through the open panel, as the user would, and so also covers the way from the
            // chosen path to the alert.
            key->showOpenKeySheetModalForWindow(nullptr);
            ASSERT_FALSE(dialogs.alerts().isEmpty());
            EXPECT_EQ(dialogs.alerts().last().messageText, "Cannot import file");
            EXPECT_EQ(dialogs.alerts().last().informativeText,
                      QStringLiteral("\"%1\" could not be read: the path names %2, not a file.")
                          .arg(QFileInfo(chosen).fileName(), QLatin1String(kind)));
        }
        // Opening a pipe can block until its other end is opened, so it is not enough that the
        // import failed: nothing may have opened the pipe for reading.
        EXPECT_EQ(paths.pipeReaders(), 0) << extension;
    }

    const QString huge = path("huge.qvlamps");
    {
        QFile file(huge);
        // Sets the length one byte past the bound without writing any content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) &&
                    file.resize(ZQPropertiesFileParser::MaximumFileBytes + 1));
    }
    // The counter may be unavailable, in which case the comparison is skipped and the alert text
    // alone is checked.
    const std::optional<qint64> before = bytesReadByProcess();
    dialogs.answerOpenPanel({huge});
    dialogs.answerAlert(0);
    key->showOpenKeySheetModalForWindow(nullptr);
    EXPECT_EQ(dialogs.alerts().last().informativeText,
              "\"huge.qvlamps\" could not be read: the file is too large.");
    if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
        EXPECT_LT(*after - *before, qint64(1) << 20);
    }
    // The one lamp is the fixture's own.
    EXPECT_EQ(key->lamps()->numberOfProperties(), 1);
    EXPECT_TRUE(document.newKeys.isEmpty());
    EXPECT_EQ(document.changes, 0);
}

// Every file Import… refuses says why in its alert: one of small elements past its kind's bound
// (a test-sized budget of 100 elements), XML of another kind, zero bytes of any size (sparse:
// they take no room) refused from their first bytes, unread, and a lamp or frame list that is no
// property list. Nothing is imported.
TEST_F(QVKeyFilesTest, EveryRefusedFileSaysWhy)
{
    // Lowers the budget to 100 elements so that a small file can exceed it; the 200 elements below
    // are twice that.
    ZQXMLParser::setTreeBudgetForTesting(100 * ZQXMLParser::TreeBytesPerElement);
    const QByteArray small = QByteArray("<a/>").repeated(200);
    // 64 megabytes, far above the one megabyte of reading allowed below, so reading such a file
    // through would be noticed.
    const qint64 zeros = qint64(64) << 20;
    // The picture's bytes are given with their length of 16, because they hold zeros and a plain
    // literal would end at the first of them, after eight bytes.
    const struct {
        const char *name;
        QByteArray bytes;
        qint64 size; // with zero bytes after the bytes given
        QString why;
    } cases[] = {
        {"many.qvkey", "<key>\n" + small + "\n</key>\n", 0, "too many elements"},
        {"many.qvcolors", "<color_library>\n" + small + "\n</color_library>\n", 0, "too many elements"},
        {"many.qvgobos", "<gobo_library>\n" + small + "\n</gobo_library>\n", 0, "too many elements"},
        {"colors.qvkey", "<color_library>\n</color_library>\n", 0, "it is XML but not a key"},
        {"key.qvgobos", "<key>\n</key>\n", 0, "it is XML but not a gobo library"},
        {"zeros.qvkey", {}, zeros, "it does not begin as XML"},
        {"zeros.qvgobos", {}, zeros, "it does not begin as XML"},
        {"picture.qvlamps", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0,
         "it is not a property list: no line holds key=value"},
        {"prose.qvframes", "Frames for the tour\n", 0, "it is not a property list: no line holds key=value"},
    };
    for (const auto &c : cases) {
        // Names the case in any failure, as all of them share the same checks.
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeSparseFile(file, c.bytes, c.size));
        dialogs.answerAlert(0);
        const std::optional<qint64> before = bytesReadByProcess();
        EXPECT_FALSE(key->openKeyFile(file, nullptr));
        if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
            // Allows a margin of one megabyte for whatever else the process reads in the meantime.
            EXPECT_LT(*after - *before, qint64(1) << 20);
        }
        ASSERT_FALSE(dialogs.alerts().isEmpty());
        EXPECT_EQ(dialogs.alerts().last().messageText, "Cannot import file");
        EXPECT_EQ(dialogs.alerts().last().informativeText,
                  QStringLiteral("\"%1\" could not be read: %2.").arg(QLatin1String(c.name), c.why));
    }
    EXPECT_TRUE(document.newKeys.isEmpty());
    EXPECT_EQ(key->colors()->count(), 0);
    EXPECT_EQ(key->gobos()->numberOfEntries(), 0);
    EXPECT_EQ(document.changes, 0);
}

TEST_F(QVKeyFilesTest, ImportSheetOffersTheFiveFileTypes)
{
    writeFile(path("more.qvlamps"), "750=HPL750\n");
    // An open panel's answer is a list of paths, and an empty list stands for a cancelled panel,
    // which leaves the lamps as they are.
    dialogs.answerOpenPanel({path("more.qvlamps")});
    key->showOpenKeySheetModalForWindow(nullptr);
    EXPECT_EQ(dialogs.openPanels().last().allowedFileTypes,
              QStringList({"qvkey", "qvcolors", "qvgobos", "qvframes", "qvlamps"}));
    // The fixture's lamp plus the imported 750.
    EXPECT_EQ(key->lamps()->numberOfProperties(), 2);
    dialogs.answerOpenPanel({});
    key->showOpenKeySheetModalForWindow(nullptr);
    EXPECT_EQ(key->lamps()->numberOfProperties(), 2);
}

namespace
{
// Ends every sheet with the given code, after letting the test edit the controller.
struct ScriptedRunner : QVListSheetRunner {
    // 0 ends a sheet as cancelled and 1 as OK.
    int returnCode = 0;
    std::function<void(QVPropertyListSheetController &)> edit;
    // Shared ownership keeps the controllers alive after their sheets have ended, so that titles
    // and contexts can be checked afterwards.
    QList<std::shared_ptr<QVListSheetController>> sheets;
    int runSheet(const std::shared_ptr<QVListSheetController> &controller, QObject *) override
    {
        sheets.append(controller);
        // The cast in the next line holds because this test opens property list sheets and no
        // other kind.
        if (edit)
            edit(static_cast<QVPropertyListSheetController &>(*controller));
        return returnCode;
    }
};
} // namespace

// The sheet edits items of its own, and the key takes them over on OK. The same edit is made in
// all three sheets, so the return code alone decides whether it reaches the key.
TEST_F(QVKeyFilesTest, ListSheetReplacesTheListOnlyOnOK)
{
    ScriptedRunner runner;
    QVListSheetRunner::setShared(&runner);
    runner.edit = [](QVPropertyListSheetController &sheet) {
        sheet.items()->addProperty(QStringLiteral("FEL"), QStringLiteral("1000"));
    };
    // True opens the lamps and false the frames, and the sheet carries that choice in its context
    // as 1 or 0.
    key->editPropertyLibrary(true, nullptr);
    EXPECT_EQ(key->lamps()->numberOfProperties(), 1);
    EXPECT_EQ(document.changes, 0);

    runner.returnCode = 1;
    key->editPropertyLibrary(true, nullptr);
    key->editPropertyLibrary(false, nullptr);
    // The runner is local, so the shared pointer is cleared before the test ends.
    QVListSheetRunner::setShared(nullptr);
    // FEL appears once although two lamp sheets added it, so the cancelled edit did not linger
    // into the next sheet.
    EXPECT_EQ(key->lamps()->propertyListString(), "575=HPL575\n1000=FEL");
    EXPECT_EQ(key->frames()->propertyListString(), "1000=FEL");
    EXPECT_EQ(document.changes, 2);
    ASSERT_EQ(runner.sheets.size(), 3);
    EXPECT_FALSE(runner.sheets[0]->createsReturnString());
    EXPECT_EQ(runner.sheets[0]->context().toInt(), 1);
    EXPECT_EQ(runner.sheets[2]->context().toInt(), 0);
    // Each sheet is named after its list, its columns after the fields they fill.
    EXPECT_EQ(runner.sheets[0]->title(), "Lamps");
    EXPECT_EQ(runner.sheets[0]->columnTitle("key"), "Lamp");
    EXPECT_EQ(runner.sheets[0]->columnTitle("value"), "Wattage");
    EXPECT_EQ(runner.sheets[2]->title(), "Frames");
    EXPECT_EQ(runner.sheets[2]->columnTitle("key"), "Frame Size");
    EXPECT_EQ(runner.sheets[2]->columnTitle("value"), "Frames per Sheet");
}
