// The document's key operations: every change of the key is one undo step that brings the old
// key back, replaced types reach their instruments, counts skip hidden layers while "in use"
// does not, and the accessory types are found or added from the resource key once. A library
// chosen from the key menu that cannot be read is refused with its reason and changes nothing.
#include "../foundation/StatusRecorder.h"
#include "LayerFakes.h"
#include "LibraryFolders.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKeyManager.h"
#include "database/QVKeyOwner.h"
#include "dmx/QVDeviceInfo.h"
#include "document/QVDocumentKeyOperations.h"
#include "foundation/ZQXMLParser.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace
{

// Runs the key operations on KeyDocument, a small document that holds the key, takes its layers
// and undo manager from a LayerFixture and counts the calls it receives. The key starts with types
// "1", "2" and "3": two lights on the shown layer use "1", one on the hidden layer uses "3", and
// "2" is unused but selected. A test calls an operation, then looks at the key, the undo history
// and what the lights recorded. SetUp clears the undo history and the connect counts last, so that
// building the scene does not show up in the results.
class TypedLight : public FakeLight
{
public:
    TypedLight(const QString &keyID, const QRectF &rect = {0, 0, 10, 10})
        : FakeLight(QStringLiteral("FOH"), "1", rect)
    {
        // This entry ties the light to its key type; the counts and includesKeyID give their
        // results for the ID stored here.
        info.insert(QStringLiteral("id"), keyID);
    }
    void updatedKeyEntry(QVKeyEntry *entry) override { updates.append(entry); }
    void connectDatabaseObjects() override { ++connects; }
    // Borrowed pointers in the order of the calls. Tests compare them by address, so the key that
    // owns the entries must still be alive.
    QList<QVKeyEntry *> updates;
    int connects = 0;
};

class KeyDocument : public QVDocumentKeyOperations, public QVKeyOwner
{
public:
    explicit KeyDocument(LayerFixture &fixture) : fixture(fixture) {}

    const QVKeyPtr &key() const override { return m_key; }
    // A key that becomes the document's gets the document as its owner here, whichever operation
    // installs it. A null key is stored without that step.
    void setKey(const QVKeyPtr &key) override
    {
        m_key = key;
        if (m_key)
            m_key->setOwner(this);
    }
    const void *keyNotificationObject() const override { return this; }
    const QVKeyDistanceConverter *keyDistanceConverter() const override { return nullptr; }
    double keyFileVersion() const override { return 3.5; }
    bool includesKeyID(const QString &keyID) const override
    {
        // The qualified name picks the base class's implementation; an unqualified call would call
        // this override again without end.
        return QVDocumentKeyOperations::includesKeyID(keyID);
    }
    void setNewKey(const QVKeyPtr &key) override { QVDocumentKeyOperations::setNewKey(key); }

    LayerFixture &fixture;
    int changes = 0;
    // Null as long as no entry is open in the editor; selectedDeviceInfo then uses the selected
    // entry.
    QVKeyEntryPtr wizardEntry;
    int imports = 0;

protected:
    UndoManager *undoManager() const override { return &fixture.document.undo; }
    const std::shared_ptr<QVLayerManager> &layerManager() const override { return fixture.manager; }
    const QVDocumentInfo *documentInfo() const override { return fixture.document.info.get(); }
    void documentChange() override { ++changes; }
    QVKeyEntryPtr keyEntryWizardEntry() const override { return wizardEntry; }
    void importSetupFile() override { ++imports; }

private:
    QVKeyPtr m_key;
};

QVKeyEntryPtr entry(const QString &id, const QString &name, const QString &kind = QStringLiteral("ers"))
{
    // The kind is looked up in the shared database manager, so that has to be loaded before an
    // entry is made. SetUp sees to it.
    auto made = QVKeyEntry::entryWithKind(QVDatabaseManager::sharedQVDatabaseManager()->kindForID(kind));
    made->setObject(id, QStringLiteral("id"));
    made->setObject(name, QStringLiteral("name"));
    return made;
}

QStringList keyIDs(const QVKeyPtr &key)
{
    QStringList ids;
    for (const auto &e : key->entries())
        ids << e->keyID();
    return ids;
}

class QVDocumentKeyOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager is shared by the whole process and may be there from an earlier test. It is
        // loaded only when it is absent or lacks the "misc" kind, which the accessory entries
        // need.
        const auto shared = QVDatabaseManager::sharedQVDatabaseManager();
        if (!shared || !shared->kindForID(QStringLiteral("misc"))) {
            ASSERT_TRUE(QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile());
        }
        auto key = std::make_shared<QVKey>();
        document.setKey(key);
        key->addEntriesFromArray({entry("1", "S19"), entry("2", "S26"), entry("3", "F6", "fres")}, 1);
        // Index 1 is type "2", the unused one, so the deletion test can see the selection return
        // together with the entry.
        key->setSelectedIndex(1);
        // "1" hangs on the shown layer, "3" only on the hidden one.
        auto hidden = std::make_shared<QVLayer>();
        hidden->setName(QStringLiteral("hidden"));
        fixture.manager->addLayer(hidden);
        hidden->setShow(false);
        fixture.layer(0).addObject(shown1);
        fixture.layer(0).addObject(shown1b);
        hidden->addObject(hidden3);
        // The tests prove "exactly one step" by undoing once and finding canUndo() false, which
        // works only from an empty history.
        fixture.document.undo.removeAllActions();
        for (TypedLight *light : {shown1.get(), shown1b.get(), hidden3.get()})
            light->connects = 0;
    }

    // Declared before the document, which keeps a reference to it: the fixture is built first and
    // destroyed last.
    LayerFixture fixture;
    KeyDocument document{fixture};
    std::shared_ptr<TypedLight> shown1 = std::make_shared<TypedLight>(QStringLiteral("1"));
    std::shared_ptr<TypedLight> shown1b =
        std::make_shared<TypedLight>(QStringLiteral("1"), QRectF(20, 0, 10, 10));
    std::shared_ptr<TypedLight> hidden3 = std::make_shared<TypedLight>(QStringLiteral("3"));
};

TEST_F(QVDocumentKeyOperationsTest, CountsSkipHiddenLayersButUseDoesNot)
{
    document.refreshKeyCounts();
    const QVKeyPtr key = document.key();
    EXPECT_EQ(key->entryWithKeyID("1")->count(), 2);
    EXPECT_EQ(key->entryWithKeyID("2")->count(), 0);
    EXPECT_EQ(key->entryWithKeyID("3")->count(), 0);
    EXPECT_TRUE(document.includesKeyID("1"));
    // "3" counts 0 yet is in use. Deleting unused types has to go by this answer and not by the
    // count, or the hidden light would lose its type.
    EXPECT_TRUE(document.includesKeyID("3"));
    EXPECT_FALSE(document.includesKeyID("2"));

    // Counting again starts from zero.
    document.refreshKeyCounts();
    EXPECT_EQ(key->entryWithKeyID("1")->count(), 2);
}

TEST_F(QVDocumentKeyOperationsTest, DeletingUnusedTypesIsOneUndoStep)
{
    const QVKeyPtr before = document.key();
    // Nothing comes in, so the replace option has nothing to act on; the true alone makes unused
    // "2" go.
    document.addKeyEntriesFrmArray({}, true, 1);
    EXPECT_EQ(keyIDs(document.key()), (QStringList{"1", "3"}));
    // The operation installs a new key object and leaves the old one as it was. That is why undo
    // can bring back the very same key, with its three entries and its selection.
    EXPECT_NE(document.key(), before);
    EXPECT_EQ(document.key()->owner(), &document);
    EXPECT_EQ(shown1->connects, 1);
    // The light on the hidden layer is connected again too, once, like those on the shown layer.
    EXPECT_EQ(hidden3->connects, 1);
    EXPECT_EQ(document.changes, 1);

    ASSERT_TRUE(fixture.document.undo.undo());
    EXPECT_EQ(document.key(), before);
    EXPECT_EQ(keyIDs(document.key()), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(document.key()->keyIDForSelectedEntry(), QStringLiteral("2"));
    EXPECT_FALSE(fixture.document.undo.canUndo());
    ASSERT_TRUE(fixture.document.undo.redo());
    EXPECT_EQ(keyIDs(document.key()), (QStringList{"1", "3"}));
}

TEST_F(QVDocumentKeyOperationsTest, ReplaceOptionDecidesWhichInstrumentsHear)
{
    QVKeyEntryPtr newS19 = entry("1", "S19 new");
    newS19->setObject(QStringLiteral("750"), QStringLiteral("watts"));
    const QVKeyEntryList incoming = {newS19, entry("3", "F6 new", "fres")};

    // With option 1 a type whose ID is already in the key keeps its old entry, so "S19" stays and
    // no light hears of a change. The call is still one undo step.
    document.addKeyEntriesFrmArray(incoming, false, 1);
    EXPECT_EQ(document.key()->entryWithKeyID("1")->stringForKey("name"), QStringLiteral("S19"));
    EXPECT_EQ(keyIDs(document.key()), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(shown1->updates.isEmpty());
    EXPECT_TRUE(hidden3->updates.isEmpty());
    ASSERT_TRUE(fixture.document.undo.canUndo());
    ASSERT_TRUE(fixture.document.undo.undo());
    EXPECT_FALSE(fixture.document.undo.canUndo());

    // With option 2 the incoming entry takes the place of the one with the same ID.
    document.addKeyEntriesFrmArray(incoming, false, 2);
    const QVKeyPtr key = document.key();
    EXPECT_EQ(key->entryWithKeyID("1")->stringForKey("name"), QStringLiteral("S19 new"));
    EXPECT_EQ(key->entryWithKeyID("1")->stringForKey("watts"), QStringLiteral("750"));
    // Every light, hidden ones too, hears of each replaced type once and picks its own.
    const QList<QVKeyEntry *> replaced = {key->entryWithKeyID("1").get(), key->entryWithKeyID("3").get()};
    EXPECT_EQ(shown1->updates, replaced);
    EXPECT_EQ(shown1b->updates, replaced);
    EXPECT_EQ(hidden3->updates, replaced);

    ASSERT_TRUE(fixture.document.undo.undo());
    EXPECT_EQ(document.key()->entryWithKeyID("1")->stringForKey("name"), QStringLiteral("S19"));
}

TEST_F(QVDocumentKeyOperationsTest, AccessoryTypes)
{
    // Each row adds the extra types to the key and asks for one accessory type. With IRIS and
    // goboiris present, type 2 gives IRIS, and so does 7, a number outside the usual ones;
    // goboiris alone serves both 1 and 2. Type 0 gives "2", the entry at the selected index.
    struct Case {
        QStringList extraIDs;
        int type;
        std::optional<QString> expected;
    } cases[] = {
        {{"GOBOT", "GOBO"}, 1, "GOBOT"},
        {{"GOBO", "IRIS"}, 1, "GOBO"},
        {{"IRIS", "goboiris"}, 2, "IRIS"},
        {{"IRIS", "goboiris"}, 7, "IRIS"},
        {{"goboiris"}, 1, "goboiris"},
        {{"goboiris"}, 2, "goboiris"},
        {{}, 0, "2"},
    };
    for (const Case &c : cases) {
        QVKeyEntryList extras;
        for (const QString &id : c.extraIDs)
            extras << entry(id, id, QStringLiteral("misc"));
        document.key()->addEntriesFromArray(extras, 1);
        fixture.document.undo.removeAllActions();
        EXPECT_EQ(document.keyIDForAccessoryType(c.type), c.expected) << qPrintable(c.extraIDs.join(','));
        // A type found in the key is only looked up; nothing is added, so there is nothing to
        // undo.
        EXPECT_FALSE(fixture.document.undo.canUndo());
        // The rows share one key, so the extras have to go again, or the next row would find types
        // that it does not list.
        for (const QString &id : c.extraIDs)
            document.key()->deleteEntryAtIndex(document.key()->indexOfEntryWithKeyID(id),
                                               static_cast<UndoManager *>(nullptr));
    }
}

TEST_F(QVDocumentKeyOperationsTest, MissingAccessoryTypeComesFromTheResourceKeyOnce)
{
    // The key has no such type yet, so it is fetched from the resource key and appended. The
    // second call finds it there, and the size stays at 4.
    EXPECT_EQ(document.keyIDForAccessoryType(2), QStringLiteral("IRIS"));
    EXPECT_EQ(keyIDs(document.key()), (QStringList{"1", "2", "3", "IRIS"}));
    EXPECT_EQ(document.keyIDForAccessoryType(2), QStringLiteral("IRIS"));
    EXPECT_EQ(document.key()->entries().size(), 4);

    // The IRIS added before does not satisfy type 1, so GOBO is appended behind it as a second
    // undo step.
    EXPECT_EQ(document.keyIDForAccessoryType(1), QStringLiteral("GOBO"));
    EXPECT_EQ(keyIDs(document.key()), (QStringList{"1", "2", "3", "IRIS", "GOBO"}));

    // Each addition is one step.
    ASSERT_TRUE(fixture.document.undo.undo());
    EXPECT_EQ(keyIDs(document.key()), (QStringList{"1", "2", "3", "IRIS"}));
    ASSERT_TRUE(fixture.document.undo.undo());
    EXPECT_EQ(keyIDs(document.key()), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(fixture.document.undo.canUndo());
}

TEST_F(QVDocumentKeyOperationsTest, LibraryKeysAndTheKeyMenu)
{
    // setNewKey takes no replace option of its own; it follows this user default, and 2 means
    // replace, as in the direct call.
    UserDefaults::standard().setInteger(2, QStringLiteral("keyentry_replacement_option"));
    auto library = std::make_shared<QVKey>();
    library->addEntriesFromArray({entry("1", "S19 library"), entry("9", "Strip", "misc")}, 1);
    const QVKeyPtr before = document.key();

    document.setNewKey(library);
    // Unused "2" goes, "1" is replaced, "9" added.
    EXPECT_EQ(keyIDs(document.key()), (QStringList{"1", "3", "9"}));
    EXPECT_EQ(document.key()->entryWithKeyID("1")->stringForKey("name"), QStringLiteral("S19 library"));
    // Only "1" was replaced. "9" is new to the key, so the lights are not told about it.
    EXPECT_EQ(shown1->updates, QList<QVKeyEntry *>{document.key()->entryWithKeyID("1").get()});
    ASSERT_TRUE(fixture.document.undo.undo());
    EXPECT_EQ(document.key(), before);
    EXPECT_EQ(keyIDs(document.key()), (QStringList{"1", "2", "3"}));
    // The defaults are shared, so a value left here would change how later tests merge their keys.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("keyentry_replacement_option"));

    // Unknown names change nothing; the import item asks for a file.
    document.selectKey(QStringLiteral("No such library"));
    EXPECT_EQ(document.key(), before);
    EXPECT_FALSE(fixture.document.undo.canUndo());
    // The import item is recognised by its localized title, so the test asks for the same string
    // instead of spelling it out.
    document.selectKey(Strings::localized(QStringLiteral("import")));
    EXPECT_EQ(document.imports, 1);
    EXPECT_EQ(document.key(), before);
}

TEST_F(QVDocumentKeyOperationsTest, SelectedDeviceInfoPrefersTheOpenEditor)
{
    const QVKeyPtr key = document.key();
    key->entryWithKeyID("2")->setDeviceInfo(std::make_shared<QVDeviceInfo>());
    key->entryWithKeyID("3")->setDeviceInfo(std::make_shared<QVDeviceInfo>());
    // Makes sure that the comparison below does not pass merely because both sides are null.
    ASSERT_TRUE(key->entryWithKeyID("2")->deviceInfo());
    EXPECT_EQ(document.selectedDeviceInfo(), key->entryWithKeyID("2")->deviceInfo());
    // "2" is still selected, but the entry open in the editor now wins.
    document.wizardEntry = key->entryWithKeyID("3");
    EXPECT_EQ(document.selectedDeviceInfo(), key->entryWithKeyID("3")->deviceInfo());
    EXPECT_EQ(document.keyIDForEntryWithName(QStringLiteral("F6")), QStringLiteral("3"));
    EXPECT_EQ(document.searchKey(QStringLiteral("F6")),
              key->nextIndexOfEntryContainingString(QStringLiteral("F6")));
}

TEST_F(QVDocumentKeyOperationsTest, AKeyLibraryThatCannotBeReadIsRefusedWithItsReason)
{
    // Read as an empty key it would take every unused type away, as the menu's choice of it
    // once did in silence. The file is named, with why; the key and the undo history stay.
    ScriptedDialogs dialogs;
    // The dialogs are local to this test, so the shared pointer is withdrawn at the end, before
    // they go out of scope.
    Dialogs::setShared(&dialogs);
    LibraryFolders folders;
    const QString keys = folders.user() + QStringLiteral("/keys");
    const QByteArray good = "<?xml version=\"1.0\"?>\n<key><kentry><kind>ers</kind><id>9</id>"
                            "<name>S9</name></kentry></key>\n";
    // Forty entries and the root exceed the bound of 30 elements, while the text, about 400 bytes,
    // stays below the 2048 byte bound. So it is the element bound that refuses the file.
    const QByteArray elements =
        "<?xml version=\"1.0\"?>\n<key>" + QByteArray("<kentry/>").repeated(40) + "</key>\n";
    const struct Case {
        const char *name;
        QByteArray bytes;   // none: the file goes after the menu listed it
        const char *reason; // the reason given; none: the parser's own, not empty
    } cases[] = {
        {"big", QByteArray(3000, ' '), "the file is too large"},
        {"many", elements, "too many elements"},
        {"truncated", good.left(good.size() / 2), nullptr},
        {"binary", QByteArray("\x00\x01\x02junk\xff", 8), nullptr},
        {"colours", "<?xml version=\"1.0\"?>\n<colors><entry/></colors>\n", "it is XML but not a key"},
        {"gone", QByteArray(), nullptr},
    };
    // A null byte array, as in "gone", is written with the good content, because the file has to
    // exist when the manager lists the folder.
    for (const Case &c : cases)
        LibraryFolders::write(keys, QString::fromLatin1(c.name) + ".qvkey",
                              c.bytes.isNull() ? good : c.bytes);
    LibraryFolders::write(keys, QStringLiteral("good.qvkey"), good);
    // The files are written first, since the manager has to find them when it starts; "gone" is
    // removed only afterwards, so its name is known but its file is not there.
    QVKeyManager::initSharedKeyManager();
    ASSERT_TRUE(QFile::remove(keys + QStringLiteral("/gone.qvkey")));
    // Bounds of a test's size: 2 KiB, and 30 elements.
    ZQXMLParser::setLimitsForTesting({.inputBytes = 2048, .elements = 30});

    const QVKeyPtr before = document.key();
    const StatusRecorder status;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Alerts add up over the cases, so each case is measured from the count before it: exactly
        // one more.
        const qsizetype alerts = dialogs.alerts().size();
        dialogs.answerAlert(0);
        // The menu knows a library by its file name without ".qvkey", while the alert names the
        // file with it.
        document.selectKey(QString::fromLatin1(c.name));
        EXPECT_EQ(document.key(), before);
        EXPECT_EQ(keyIDs(document.key()), (QStringList{"1", "2", "3"}));
        EXPECT_FALSE(fixture.document.undo.canUndo());
        // A refused library must not mark the document as changed either.
        EXPECT_EQ(document.changes, 0);
        ASSERT_EQ(dialogs.alerts().size(), alerts + 1);
        const Alert &alert = dialogs.alerts().last();
        EXPECT_EQ(alert.messageText, "Cannot use key library");
        const QString lead = QStringLiteral("\"%1.qvkey\" could not be read: ").arg(QLatin1String(c.name));
        EXPECT_TRUE(alert.informativeText.startsWith(lead)) << alert.informativeText.toStdString();
        // What follows the fixed lead is the reason and a closing full stop.
        const QString reason = alert.informativeText.mid(lead.size());
        if (c.reason) {
            EXPECT_EQ(reason, QString::fromLatin1(c.reason) + '.');
        } else {
            // A length of 1 would be the full stop alone, that is, an empty reason.
            EXPECT_GT(reason.size(), 1) << "a reason";
        }
    }
    // The alert tells it; the message window does not again.
    EXPECT_FALSE(status.texts().join('\n').contains(QStringLiteral("The library file")))
        << status.texts().join('\n').toStdString();
    // A library that reads is taken as one step.
    document.selectKey(QStringLiteral("good"));
    // Same merge as with setNewKey: unused "2" goes, "1" and "3" are in use and stay, "9" is
    // added. The refusals before it have not blocked a later choice.
    EXPECT_EQ(keyIDs(document.key()), (QStringList{"1", "3", "9"}));
    EXPECT_TRUE(fixture.document.undo.canUndo());
    // The manager is shared and lists files of this test's folders, so it is released before those
    // go out of scope.
    QVKeyManager::releaseSharedKeyManager();
    Dialogs::setShared(nullptr);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join("; ").toStdString();
}

} // namespace
