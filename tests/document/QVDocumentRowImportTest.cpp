// Row import: rows find their instrument by position name and unit number, "Unit#" or UUID,
// under short keys or the field database's titles; the instrument-type column switches the type
// first; the whole import is one undo step; rows and columns that went nowhere are reported.

#include "LayerFakes.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "foundation/QVDelimitedData.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

namespace
{

// The fields each instrument type has, by key ID.
const QHash<QString, QStringList> kTypeFields{
    {QStringLiteral("k1"), {"hang", "num", "chan", "uuid"}},
    {QStringLiteral("k2"), {"hang", "num", "chan", "color"}},
};

// An instrument whose type picks its fields from kTypeFields: "color" is refused while the type is
// "k1" and accepted once it is "k2". Values already in info stay when the type changes, and
// infoForKey answers them whatever the type.
class ImportLight : public QVShape, public QVLightRole
{
public:
    QHash<QString, QString> info;
    QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString type = QStringLiteral("k1");
    // Not owned. It is the undo manager of the fixture's document, which is declared before the
    // lights and outlives the fixture's references to them.
    UndoManager *undo = nullptr;

    ImportLight(const QString &hang, const QString &num, UndoManager *undoManager) : undo(undoManager)
    {
        placeShape(*this, {0, 0, 10, 10});
        info.insert(QStringLiteral("hang"), hang);
        info.insert(QStringLiteral("num"), num);
    }
    QString className() const override { return QStringLiteral("FakeLight"); }
    QString infoForKey(const QString &key) const override { return info.value(key); }
    QVShape *position() const override { return nullptr; }
    bool shouldAddLightToList(const QString &key, bool ifNotEmpty) const override
    {
        // A null key lists every light. With a key, a light is left out only when ifNotEmpty is
        // set and its value is empty: without a "chan", ("chan", true) gives false and ("chan",
        // false) gives true.
        return key.isNull() || !(ifNotEmpty && info.value(key).isEmpty());
    }
    // Position and unit joined, for example "FOH#2".
    QString IDForOwner() const override { return info.value("hang") + QLatin1Char('#') + info.value("num"); }
    QString uuidString() const override { return uuid; }
    bool hasKey(const QString &key) const override { return kTypeFields.value(type).contains(key); }
    QString keyID() const override { return type; }
    // Unlike setInfo this registers no undo, so the old type comes back only if the import records
    // it.
    void setKeyID(const QString &keyID) override { type = keyID; }
    void setInfo(const QString &value, const QString &key) override
    {
        const QString old = info.value(key);
        // The undo action holds this reference, so the light stays alive for as long as the action
        // can still run, even if it has left its layer.
        auto self = shared_from_this();
        // Undoing calls setInfo again, which registers the opposite change and so provides redo. A
        // field that was absent comes back as an empty string rather than being removed, which is
        // why the tests check isEmpty().
        undo->registerUndoWithTarget(this, [this, self, old, key] { setInfo(old, key); });
        info.insert(key, value);
        // Rows find lights by values kept in info, so a change to "hang" or "num" would leave the
        // layer's index out of date. A light outside a layer has no index to reset.
        if (auto *layer = dynamic_cast<QVLayer *>(container()))
            layer->invalidateLookupIndex();
    }
};

using Row = QMap<QString, QString>;

// Three lights on two layers: FOH 1 and FOH 2 on the first, 1E 1 on the second. Unit 1 occurs
// twice, so a unit number alone cannot pick a light, and neither can the position FOH.
class QVDocumentRowImportTest : public ::testing::Test
{
protected:
    QVDocument doc;
    ScriptedDialogs dialogs;
    std::shared_ptr<ImportLight> foh1, foh2, elec;
    QString hHang, hNum, hChan, hUUID, hName;

    void SetUp() override
    {
        RunLoop::runUntilIdle();
        // Alerts raised by an import go to this scripted object, where the tests can count and
        // read them.
        Dialogs::setShared(&dialogs);
        auto shared = QVDatabaseManager::sharedQVDatabaseManager();
        if (!shared || !shared->kindForID(QStringLiteral("misc"))) {
            ASSERT_TRUE(QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile());
            // Fetched again because the pointer still holds what was there before loading, which
            // may be null.
            shared = QVDatabaseManager::sharedQVDatabaseManager();
        }
        auto key = std::make_shared<QVKey>();
        key->setQVDatabaseManager(shared);
        QVKeyEntryList entries;
        // Both types come from the same kind and differ only in id and name. The name is what a
        // type column holds: "PAR 64" leads to "k2".
        for (const auto &[id, name] : {std::pair{"k1", "Source Four 26"}, std::pair{"k2", "PAR 64"}}) {
            auto entry = QVKeyEntry::entryWithKind(shared->kindForID(QStringLiteral("misc")));
            entry->setObject(QString::fromLatin1(id), QStringLiteral("id"));
            entry->setObject(QString::fromLatin1(name), QStringLiteral("name"));
            entries.append(entry);
        }
        key->setEntries(entries);
        doc.setKey(key);

        // The titles are taken from the database rather than spelled out, so the tests keep
        // working if a title is reworded.
        hHang = shared->humanKeyForLightInfoKey("hang");
        hNum = shared->humanKeyForLightInfoKey("num");
        hChan = shared->humanKeyForLightInfoKey("chan");
        hUUID = shared->humanKeyForReportKey("uuid");
        hName = shared->humanKeyForKeyFieldKey("name");
        ASSERT_FALSE(hHang.isEmpty() || hNum.isEmpty() || hChan.isEmpty() || hUUID.isEmpty() ||
                     hName.isEmpty());
        // If the title were the same as the short key, the tests that tell the two apart would
        // prove nothing.
        ASSERT_NE(hChan, "chan");

        foh1 = std::make_shared<ImportLight>("FOH", "1", doc.undoManager());
        foh2 = std::make_shared<ImportLight>("FOH", "2", doc.undoManager());
        elec = std::make_shared<ImportLight>("1E", "1", doc.undoManager());
        doc.layerManager()->addNewLayer();
        doc.layerManager()->layerAtIndex(0)->addObject(foh1);
        doc.layerManager()->layerAtIndex(0)->addObject(foh2);
        doc.layerManager()->layerAtIndex(1)->addObject(elec);
        // Adding the lights may leave undo steps or queued work. The queue is drained first and
        // the steps cleared after it, so that what canUndo() reports later comes from the import.
        RunLoop::runUntilIdle();
        doc.undoManager()->removeAllActions();
    }
    void TearDown() override
    {
        // The scripted dialogs are a member of the fixture, so the shared pointer must let go of
        // them before they are destroyed.
        Dialogs::setShared(nullptr);
        RunLoop::runUntilIdle();
    }
};

} // namespace

TEST_F(QVDocumentRowImportTest, RowsFindTheirInstrumentByPositionAndUnit)
{
    struct Case {
        const char *what;
        Row row;
    };
    const QList<Case> cases{
        {"short keys", {{"hang", "FOH"}, {"num", "2"}, {"chan", "17"}}},
        {"field titles", {{hHang, "FOH"}, {hNum, "2"}, {hChan, "17"}}},
        {"Unit#", {{"hang", "FOH"}, {"Unit#", "2"}, {"chan", "17"}}},
    };
    for (const Case &c : cases) {
        // Written straight into info, so no undo is registered. It puts back a value other than
        // "17", so each case has to write the channel itself and cannot pass on the result of the
        // one before.
        foh2->info.insert("chan", "1");
        EXPECT_TRUE(doc.importDictionary(c.row)) << c.what;
        EXPECT_EQ(foh2->info.value("chan"), "17") << c.what;
        EXPECT_EQ(foh2->info.value("hang"), "FOH") << c.what;
        EXPECT_EQ(foh2->info.value("num"), "2") << c.what;
        EXPECT_FALSE(foh1->info.contains("chan")) << c.what;
    }
}

TEST_F(QVDocumentRowImportTest, RowsWithAUUIDWriteTheirPositionColumnsToo)
{
    // The UUID already identifies the light, so "hang" counts as data here and moves it from "1E"
    // to "2E".
    EXPECT_TRUE(doc.importDictionary({{"uuid", elec->uuid}, {"hang", "2E"}, {"chan", "5"}}));
    EXPECT_EQ(elec->info.value("hang"), "2E");
    EXPECT_EQ(elec->info.value("chan"), "5");

    // A UUID column without "hang": the other titles are read as field titles.
    EXPECT_TRUE(doc.importDictionary({{"uuid", foh1->uuid}, {"chan", "9"}}));
    // The row found its light and answers true, yet "chan" was not recognised as a title, so
    // nothing was written.
    EXPECT_FALSE(foh1->info.contains("chan"));
    EXPECT_TRUE(doc.importDictionary({{hUUID, foh1->uuid}, {hChan, "9"}}));
    EXPECT_EQ(foh1->info.value("chan"), "9");

    // A UUID that matches nothing is never retried by position and unit.
    EXPECT_FALSE(doc.importDictionary({{"uuid", ""}, {"hang", "FOH"}, {"num", "1"}, {"chan", "3"}}));
    EXPECT_EQ(foh1->info.value("chan"), "9");
}

TEST_F(QVDocumentRowImportTest, RowsWithoutIdentifyingColumnsAreSkipped)
{
    // In order: neither position nor unit, a position without a unit, an empty row, and a unit
    // that no light has.
    for (const Row &row : {Row{{"chan", "1"}}, Row{{"hang", "FOH"}, {"chan", "1"}}, Row{},
                           Row{{"hang", "FOH"}, {"num", "99"}, {"chan", "1"}}})
        EXPECT_FALSE(doc.importDictionary(row));
    EXPECT_FALSE(foh1->info.contains("chan"));
    RunLoop::runUntilIdle();
    // Checked once the run loop is idle, so that a group still open cannot hide an empty undo step
    // left by the skipped rows.
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

TEST_F(QVDocumentRowImportTest, TypeColumnSwitchesTheTypeFirstAndUndoably)
{
    // "color" exists only on the new type, so it is written only when the type goes first.
    QVDocument::RowImportResult result;
    EXPECT_TRUE(
        doc.importDictionary({{"hang", "FOH"}, {"num", "1"}, {hName, "PAR 64"}, {"color", "R02"}}, &result));
    EXPECT_EQ(foh1->type, "k2");
    EXPECT_EQ(foh1->info.value("color"), "R02");
    // The columns that found the light and the one that switched its type count as used, although
    // the type column is not a field of either type.
    EXPECT_TRUE(result.unusedColumns.isEmpty());

    // Lets the event end, so that the type and the color are closed into one undo step and a
    // single undo() takes back both.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(doc.undoManager()->undo());
    EXPECT_EQ(foh1->type, "k1");
    EXPECT_TRUE(foh1->info.value("color").isEmpty());
    ASSERT_TRUE(doc.undoManager()->redo());
    EXPECT_EQ(foh1->type, "k2");

    // Naming no type: an ordinary column, which this type does not have.
    result = {};
    // The result was emptied first, so the column reported here can only come from this second
    // import.
    EXPECT_TRUE(doc.importDictionary({{"hang", "FOH"}, {"num", "1"}, {hName, "Nothing"}}, &result));
    EXPECT_EQ(foh1->type, "k2");
    EXPECT_EQ(result.unusedColumns, QStringList{hName});
}

TEST_F(QVDocumentRowImportTest, ImportIsOneUndoStepAndReportsWhatWentNowhere)
{
    // FOH 7 matches no light and "wattage" is a field of neither type. The last row stops before
    // the fourth column and must still be imported.
    const QString text = QStringLiteral("hang\tnum\tchan\twattage\n"
                                        "FOH\t1\t11\tx\n"
                                        "FOH\t2\t12\ty\n"
                                        "FOH\t7\t13\tz\n"
                                        "1E\t1\t14\n");
    auto data = QVDelimitedData::delimitedDataWithString(text, QLatin1Char('\t'));
    const QVDocument::RowImportResult result = doc.importDelimitedData(*data);
    EXPECT_EQ(result.rows, 4);
    // FOH 1, FOH 2 and 1E 1 match. The remaining row is the "1 of 4 rows" that the alert must
    // mention.
    EXPECT_EQ(result.matched, 3);
    EXPECT_EQ(result.unusedColumns, QStringList{"wattage"});
    EXPECT_EQ(foh1->info.value("chan"), "11");
    EXPECT_EQ(foh2->info.value("chan"), "12");
    EXPECT_EQ(elec->info.value("chan"), "14");

    ASSERT_EQ(dialogs.alerts().size(), 1);
    const QString told = dialogs.alerts().first().informativeText;
    EXPECT_TRUE(told.contains("1 of 4 rows")) << told.toStdString();
    EXPECT_TRUE(told.contains("wattage")) << told.toStdString();

    RunLoop::runUntilIdle();
    ASSERT_TRUE(doc.undoManager()->undo());
    EXPECT_TRUE(foh1->info.value("chan").isEmpty());
    EXPECT_TRUE(elec->info.value("chan").isEmpty());
    // One undo cleared the channels of lights on both layers and nothing is left to undo, so the
    // rows were not recorded as separate steps.
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

// The one row matches and all three columns are used, so there is nothing to report and no alert
// may appear.
TEST_F(QVDocumentRowImportTest, CleanImportAsksNothing)
{
    auto data = QVDelimitedData::delimitedDataWithString(QStringLiteral("hang\tnum\tchan\nFOH\t1\t11\n"),
                                                         QLatin1Char('\t'));
    const QVDocument::RowImportResult result = doc.importDelimitedData(*data);
    EXPECT_EQ(result.matched, 1);
    EXPECT_TRUE(dialogs.alerts().isEmpty());
}
