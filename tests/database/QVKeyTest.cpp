// The key: its XML and archive forms, undoable single additions and deletions that keep the
// same type selected, merges under the replace options (asking once when "Apply to all" is
// checked), removal of unused types, search and the symbol palette's layout.
#include "KeyTestSupport.h"
#include "NotificationRecorder.h"

#include "database/QVPropertyListLibrary.h"
#include "foundation/ZQXMLObject.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/QVSymbolManager.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"

namespace
{
QStringList ids(const QVKey &key)
{
    QStringList list;
    for (const auto &entry : key.entries())
        list << entry->keyID();
    return list;
}

QVKeyPtr keyWith(const QStringList &keyIDs)
{
    auto key = std::make_shared<QVKey>();
    for (const QString &id : keyIDs)
        key->addEntry(makeEntry("ers", id), -1, nullptr);
    return key;
}
} // namespace

class QVKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureSharedFieldDatabase();
        Dialogs::setShared(&dialogs);
    }
    void TearDown() override { Dialogs::setShared(nullptr); }
    ScriptedDialogs dialogs;
};

TEST_F(QVKeyTest, ReadsKeyAndLegacyRoots)
{
    const auto two = parseXML(
        "<key><kentry><kind>ers</kind><id>a</id></kentry><kentry><kind>fres</kind><id>b</id></kentry>"
        "<lamps><properties>HPL=575\n</properties></lamps><fav_colors><c>R02</c><c>L201</c></fav_colors></"
        "key>");
    ASSERT_TRUE(two);
    const auto key = QVKey::keyWithXMLObject(*two);
    EXPECT_EQ(ids(*key), QStringList({"a", "b"}));
    EXPECT_EQ(key->indexOfSelectedEntry(), 0);
    EXPECT_EQ(key->entries().at(1)->owner(), key.get());
    EXPECT_EQ(key->favoriteColors(), QStringList({"R02", "L201"}));

    const auto empty = QVKey::keyWithXMLObject(*parseXML("<key/>"));
    EXPECT_TRUE(empty->entries().isEmpty());
    EXPECT_EQ(empty->indexOfSelectedEntry(), -1);

    const auto legacy = QVKey::keyWithXMLObject(
        *parseXML("<pellomar_libraries><key_library><kentry><kind>par</kind><id>p</id></kentry></key_library>"
                  "</pellomar_libraries>"));
    EXPECT_EQ(ids(*legacy), QStringList{"p"});
    EXPECT_EQ(legacy->entries().at(0)->kind()->key(), "par");
    EXPECT_TRUE(legacy->databaseManager()->kindForID("misc"));
}

TEST_F(QVKeyTest, WritesChildrenInOrderAndRoundTrips)
{
    const auto key = keyWith({"a", "b"});
    const auto xml = key->xmlObjectIncludingDatabase(false, true);
    QStringList tags;
    for (const auto &child : xml->children())
        tags << child->ident();
    EXPECT_EQ(tags, QStringList({"colors", "kentry", "kentry", "filevers"}));
    EXPECT_EQ(xml->oneForQuery("<key><filevers>")->data(), "0.000000");

    key->lamps()->setProperty("575", "HPL");
    key->setFavoriteColors({"R02"});
    FakeDocument document;
    key->setOwner(&document);
    const auto full = key->xmlObjectIncludingDatabase(true, true);
    EXPECT_EQ(full->oneForQuery("<key><filevers>")->data(), "3.500000");
    const auto reread = QVKey::keyWithXMLObject(*full);
    reread->setOwner(&document);
    EXPECT_EQ(reread->xmlObjectIncludingDatabase(true, true)->xmlString(), full->xmlString());

    const auto data = KeyedArchiver::archivedData(ArchivableRef(key));
    ASSERT_TRUE(data);
    const auto decoded = KeyedUnarchiver::unarchivedObjectOfClass<QVKey>(*data, QVKey::archiveClassNames());
    ASSERT_TRUE(decoded);
    decoded->setOwner(&document);
    EXPECT_EQ(decoded->xmlObjectIncludingDatabase(true, true)->xmlString(), full->xmlString());
    EXPECT_EQ(decoded->indexOfSelectedEntry(), key->indexOfSelectedEntry());
}

TEST_F(QVKeyTest, DamagedArchivesFailCleanly)
{
    const auto data = KeyedArchiver::archivedData(ArchivableRef(keyWith({"a", "b"})));
    ASSERT_TRUE(data);
    for (qsizetype length : {qsizetype(0), qsizetype(1), data->size() / 2, data->size() - 1}) {
        QString error;
        const auto key = KeyedUnarchiver::unarchivedObjectOfClass<QVKey>(data->left(length),
                                                                         QVKey::archiveClassNames(), &error);
        EXPECT_FALSE(key) << length;
    }
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<QVKey>(*data, {QStringLiteral("QVKey")}));
}

TEST_F(QVKeyTest, AddAtEndSelectsAndUndoes)
{
    const auto key = keyWith({"a", "b", "c"});
    FakeDocument document;
    key->setOwner(&document);
    const NotificationRecorder changes(QVKey::SymbolsChangedNotification);
    UndoManager undo;
    undo.setGroupsByEvent(false);

    undo.beginUndoGrouping();
    key->addEntry(makeEntry("ers", "d"), -1, &undo);
    undo.endUndoGrouping();
    EXPECT_EQ(ids(*key), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(key->indexOfSelectedEntry(), 3);
    EXPECT_EQ(changes.countFor(&document), 1);

    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(ids(*key), QStringList({"a", "b", "c"}));
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(ids(*key), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(key->indexOfSelectedEntry(), 3);
}

TEST_F(QVKeyTest, DeletionsKeepTheSelectedTypeAndUndo)
{
    const auto key = keyWith({"a", "b", "c", "d"});
    key->setSelectedIndex(2);
    UndoManager undo;
    undo.setGroupsByEvent(false);
    undo.beginUndoGrouping();
    key->deleteEntryAtIndex(0, &undo);
    undo.endUndoGrouping();
    EXPECT_EQ(key->keyIDForSelectedEntry(), "c");
    key->deleteEntryAtIndex(9, &undo);
    EXPECT_EQ(key->entries().size(), 3);

    FakeDocument document;
    key->setSelectedIndex(1);
    undo.beginUndoGrouping();
    EXPECT_TRUE(key->deleteSelectedEntryIfNotInUseByQVDocument(&document, &undo));
    undo.endUndoGrouping();
    EXPECT_EQ(ids(*key), QStringList({"b", "d"}));
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(ids(*key), QStringList({"b", "c", "d"}));
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(ids(*key), QStringList({"a", "b", "c", "d"}));
}

TEST_F(QVKeyTest, MergeInsertsNewEntriesAtTheIndex)
{
    const auto key = keyWith({"X", "Y"});
    key->addEntriesFromArray({makeEntry("ers", "A"), makeEntry("ers", "B"), makeEntry("ers", "C")}, 1, 1);
    EXPECT_EQ(ids(*key), QStringList({"X", "C", "B", "A", "Y"}));
    key->addEntriesFromArray({makeEntry("ers", "Z")}, 1, 99);
    EXPECT_EQ(ids(*key).last(), "Z");

    // Entries of another key (a library key) are copied, never changed or taken over.
    const auto library = keyWith({"Q"});
    const auto given = library->entryWithKeyID("Q");
    const auto givenKind = given->kind();
    key->addEntriesFromArray(library->entries(), 1);
    EXPECT_NE(key->entryWithKeyID("Q"), given);
    EXPECT_EQ(given->kind(), givenKind);
    EXPECT_EQ(given->owner(), library.get());
}

// Types are found by key ID through an index kept with the key. It follows every way the list
// and the IDs change (a merge at an index, which moves every place after it; a deletion and its
// undo; a whole new list; an ID renamed in place, as the type sheet renames a type) and always
// answers the first type in key order with the ID, also for an ID repeated within one merge.
// A key of generated types.
TEST_F(QVKeyTest, TypesAreFoundByKeyIDThroughEveryChange)
{
    const auto key = keyWith({"X"});
    QVKeyEntryList generated;
    for (int i = 0; i < 500; ++i)
        generated << makeEntry("ers", QStringLiteral("G%1").arg(i));
    key->addEntriesFromArray(generated, 1);
    const auto nameOf = [&key](const QString &id) {
        const QVKeyEntryPtr entry = key->entryWithKeyID(id);
        return entry ? entry->stringForKey(QVKeyEntry::NameKey) : QStringLiteral("(none)");
    };
    for (int i = 0; i < 500; i += 49) {
        EXPECT_EQ(nameOf(QStringLiteral("G%1").arg(i)), QStringLiteral("G%1").arg(i));
        EXPECT_EQ(key->indexOfEntryWithKeyID(QStringLiteral("G%1").arg(i)), i + 1);
    }

    // Merged ahead of them; an ID repeated in the merge meets the type it brought first.
    key->addEntriesFromArray({makeEntry("ers", "R", "first"), makeEntry("ers", "R", "second")}, 2, 0);
    EXPECT_EQ(ids(*key).count("R"), 1);
    EXPECT_EQ(nameOf("R"), "second");
    EXPECT_EQ(key->indexOfEntryWithKeyID("G0"), 2);

    // Renamed in place: found by its new ID only; renamed to another's ID, the first answers.
    key->entryWithKeyID("G7")->setObject("H7", QVKeyEntry::IDKey);
    EXPECT_EQ(nameOf("G7"), "(none)");
    EXPECT_EQ(nameOf("H7"), "G7");
    key->entryWithKeyID("G9")->setObject("G5", QVKeyEntry::IDKey);
    EXPECT_EQ(nameOf("G5"), "G5");
    key->entryWithKeyID("G3")->setObject("G5", QVKeyEntry::IDKey);
    EXPECT_EQ(nameOf("G5"), "G3");

    // Deleted and brought back by undo.
    UndoManager undo;
    undo.setGroupsByEvent(false);
    undo.beginUndoGrouping();
    key->deleteEntryAtIndex(key->indexOfEntryWithKeyID("G5"), &undo);
    undo.endUndoGrouping();
    EXPECT_EQ(nameOf("G5"), "G5");
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(nameOf("G5"), "G3");

    // A whole new list, with a repeated ID: the first answers until it goes.
    key->setEntries({makeEntry("ers", "N", "one"), makeEntry("ers", "N", "two")});
    EXPECT_EQ(nameOf("G1"), "(none)");
    EXPECT_EQ(nameOf("N"), "one");
    key->deleteEntryAtIndex(0, static_cast<UndoManager *>(nullptr));
    EXPECT_EQ(nameOf("N"), "two");
}

TEST_F(QVKeyTest, MergeAsksAndAppliesToAll)
{
    const auto key = keyWith({"X", "B"});
    const auto existing = key->entryWithKeyID("B");
    auto incomingB = makeEntry("fres", "B", "New B");
    dialogs.answerAlert(1, true);
    const auto replaced = key->addEntriesFromArray({makeEntry("ers", "A"), incomingB}, 0);
    EXPECT_EQ(ids(*key), QStringList({"X", "B", "A"}));
    EXPECT_EQ(key->entryAtIndex(1), existing);
    EXPECT_EQ(existing->stringForKey("name"), "New B");
    EXPECT_EQ(existing->kind()->key(), "fres");
    EXPECT_EQ(replaced, QVKeyEntryList{existing});
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts()[0].messageText, "An entry for B exists in the current key.");
    EXPECT_FALSE(dialogs.alerts()[0].checkBoxTitle.isEmpty());

    dialogs.answerAlert(0);
    key->addEntriesFromArray({makeEntry("ers", "X", "Other")}, 0);
    ASSERT_EQ(dialogs.alerts().size(), 2);
    EXPECT_TRUE(dialogs.alerts()[1].checkBoxTitle.isEmpty());
    EXPECT_EQ(key->entryWithKeyID("X")->stringForKey("name"), "X");

    dialogs.answerAlert(1, true);
    const auto both = key->addEntriesFromArray({makeEntry("ers", "X", "X2"), makeEntry("ers", "A", "A2")}, 0);
    EXPECT_EQ(dialogs.alerts().size(), 3);
    EXPECT_EQ(both.size(), 2);
    EXPECT_EQ(key->entryWithKeyID("A")->stringForKey("name"), "A2");
    EXPECT_EQ(dialogs.unansweredCount(), 0);
}

TEST_F(QVKeyTest, UnusedDeletionKeepsKeptAndUsedEntries)
{
    const auto key = keyWith({"a", "b", "c", "d"});
    key->entryWithKeyID("b")->setKeepInKey(true);
    key->setSelectedIndex(2);
    FakeDocument document;
    document.usedIDs = {"c"}; // on a hidden layer, as far as the key knows
    EXPECT_EQ(key->deleteEntriesNotInUseByQVDocument(&document), 2);
    EXPECT_EQ(ids(*key), QStringList({"b", "c"}));
    EXPECT_EQ(key->keyIDForSelectedEntry(), "c");
    EXPECT_EQ(key->deleteEntrysAtIndices({0, 1, 7}, &document), 0);
}

TEST_F(QVKeyTest, SearchForwardAndListing)
{
    const auto key = keyWith({"a", "b", "c"});
    key->entryWithKeyID("b")->setObject(QStringLiteral("Profile Spot"), QStringLiteral("fname"));
    key->setSelectedIndex(1);
    EXPECT_EQ(key->nextIndexOfEntryContainingString("spot"), 1);
    EXPECT_EQ(key->nextIndexOfEntryContainingString("A"), 0);
    EXPECT_EQ(key->nextIndexOfEntryContainingString("zzz"), QVKey::NotFound);
    EXPECT_EQ(std::make_shared<QVKey>()->nextIndexOfEntryContainingString("a"), QVKey::NotFound);

    StatusRecorder log;
    EXPECT_EQ(key->listEntriesContainingString("SPOT", "Lib"), 1);
    EXPECT_EQ(log.texts(), QStringList{"Found b/Profile Spot in Lib"});
}

TEST_F(QVKeyTest, SymbolPaletteLayout)
{
    // Without symbols loaded there is nothing to draw, and nothing breaks; each type keeps its
    // cell, so a palette's indexes stay the key's.
    const auto unloaded =
        keyWith({"1", "2"})->symbolPathArrayAtPoint(QPointF(10, 100), 3, QSizeF(20, 20), 1, 4);
    EXPECT_EQ(unloaded, QList<BezierPath>(2));

    // The key's palette lies on the symbol libraries' grid.
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    const auto key = keyWith({"1", "2", "3", "4", "5"});
    key->entryWithKeyID("4")->setObject(QStringLiteral("12"), QStringLiteral("sid"));
    auto library = QVSymbolLibrary::symbolLibrary();
    for (const auto &entry : key->entries())
        library->addSymbolsFromArray({entry->symbol()});
    QPointF next(10, 100);
    const auto paths = key->symbolPathArrayAtPoint(QPointF(10, 100), 3, QSizeF(20, 20), 1, 4);
    EXPECT_EQ(paths.size(), 5);
    EXPECT_EQ(paths, library->symbolPathArrayAtPoint(next, 3, QSizeF(20, 20), 1, 4));
}
