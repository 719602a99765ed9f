// The key-entry sheet's model: OK is refused while the identifier is empty or another type of
// the key has it (the document's end handler would silently overwrite that type); fresh
// identifiers for new types and copies; the type's fields with the database's names and the
// lamp and frame lists; symbol, lamp and kind changes undone whole in the sheet's own history;
// the symbol editor's symbol a copy that a library symbol hands over under a new identifier, and
// an edited one the type's own;
// the fields table following every change, undone ones too.
#include "KeyTestSupport.h"
#include "NotificationRecorder.h"

#include "database/QVFrameManager.h"
#include "database/QVKeyEntryFieldsModel.h"
#include "database/QVKeyEntryWizard.h"
#include "database/QVLampManager.h"
#include "database/QVPropertyListLibrary.h"
#include "libraries/QVMutableSymbol.h"
#include "libraries/QVSymbolManager.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"

namespace
{

// The wizard is driven here without a window. SetUp() builds a key with three types, and
// wizardFor() gives a wizard a copy of one of them, or a new type, and binds it to that key. The
// tests then edit through the wizard and watch its refusals, the code it ends the sheet with, its
// notifications and its undo manager. Undo steps are separated by turns of the run loop, so
// RunLoop::runUntilIdle() has to stand between actions that are to be undone one by one. Shared
// lamps, frames and symbols are loaded before the wizard is made in the tests that use them.
class QVKeyEntryWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureSharedFieldDatabase();
        key = std::make_shared<QVKey>();
        // The third type has no name on purpose: it shows how a refusal names a type that has only
        // an identifier.
        for (const auto &[kind, id, name] : {std::tuple{"ers", "S26", "Source Four"},
                                             std::tuple{"zers", "Z", "Zoom"}, std::tuple{"fres", "7", ""}})
            key->addEntry(makeEntry(kind, id, name), -1, nullptr);
    }

    // The wizard of the mode over a copy of the type (a new ERS type for mode 0).
    std::unique_ptr<QVKeyEntryWizard> wizardFor(int mode, const char *id)
    {
        // A null id becomes a null string, which matches no type, so the new entry below is used.
        const QVKeyEntryPtr from = key->entryWithKeyID(QString::fromLatin1(id));
        auto wizard = std::make_unique<QVKeyEntryWizard>(from ? from->copy() : makeEntry("ers", "new"));
        wizard->setMode(mode);
        // Only edit mode passes the type's original identifier. That lets S26 keep "S26" when
        // edited, while a copy of S26 still called "S26" is refused as taken.
        wizard->setKey(key, mode == QVKeyEntryWizard::EditMode ? QString::fromLatin1(id) : QString());
        return wizard;
    }

    std::shared_ptr<QVKey> key;
};

} // namespace

TEST_F(QVKeyEntryWizardTest, OkIsRefusedForAnEmptyOrTakenIdentifier)
{
    struct Case {
        int mode;
        const char *from;
        const char *typed;
        const char *namedInRefusal; // null: OK ends the sheet
    };
    // The cases cover an unchanged identifier, a free one, one held by another type and an empty
    // one. Blanks alone count as empty, so "  " is refused with the same reason as "".
    const Case cases[] = {
        {QVKeyEntryWizard::EditMode, "S26", "S26", nullptr},
        {QVKeyEntryWizard::EditMode, "S26", "S19", nullptr},
        {QVKeyEntryWizard::EditMode, "S26", "Z", "Zoom"},
        // A type without a name is named by its identifier.
        {QVKeyEntryWizard::EditMode, "S26", "7", "\u201c7\u201d"},
        {QVKeyEntryWizard::NewMode, nullptr, "S26", "Source Four"},
        {QVKeyEntryWizard::NewMode, nullptr, "NEW", nullptr},
        {QVKeyEntryWizard::CopyMode, "S26", "S26", "Source Four"},
        {QVKeyEntryWizard::EditMode, "S26", "", "identifier"},
        {QVKeyEntryWizard::NewMode, nullptr, "  ", "identifier"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from ? c.from : "-") + " -> '" + c.typed + "'");
        auto wizard = wizardFor(c.mode, c.from);
        // -1 stands for "the ender was not called"; a successful OK passes 1.
        int ended = -1;
        wizard->setSheetEnder([&](int code) { ended = code; });
        wizard->setValue(QString::fromUtf8(c.typed), QVKeyEntry::IDKey);
        // The reason is read before OK is clicked, so it must be available from the typed value
        // alone.
        const QString reason = wizard->refusalReason();
        EXPECT_EQ(wizard->okButtonClicked(), c.namedInRefusal == nullptr);
        if (c.namedInRefusal) {
            EXPECT_TRUE(reason.contains(QString::fromUtf8(c.namedInRefusal))) << reason.toStdString();
            EXPECT_EQ(ended, -1);
        } else {
            EXPECT_TRUE(reason.isEmpty());
            EXPECT_EQ(ended, 1);
        }
    }
    // The key is never touched by the sheet.
    EXPECT_EQ(key->entries().size(), 3);
    // The typed identifiers went to the wizard's copy, so the key still has its three types and
    // S26 its name.
    EXPECT_EQ(key->entryWithKeyID(QStringLiteral("S26"))->stringForKey(QVKeyEntry::NameKey), "Source Four");
}

TEST_F(QVKeyEntryWizardTest, FreshIdentifiersAreFreeInTheKey)
{
    key->addEntry(makeEntry("ers", "S26-2"), -1, nullptr);
    key->addEntry(makeEntry("ers", "12"), -1, nullptr);
    // An empty or numeric start gives one more than the highest number in the key: with 7 and 12
    // present, both "" and "7" lead to 13, not 8. Other identifiers get a suffix counting from 2
    // that skips those in use: S26-2 is taken, so S26 leads to S26-3, and Z to Z-2.
    const std::pair<const char *, const char *> cases[] = {
        {"", "13"}, {"7", "13"}, {"S26", "S26-3"}, {"Z", "Z-2"}};
    for (const auto &[from, fresh] : cases) {
        EXPECT_EQ(QVKeyEntryWizard::freshKeyID(*key, QString::fromLatin1(from)), QString::fromLatin1(fresh))
            << from;
        EXPECT_FALSE(key->entryWithKeyID(QString::fromLatin1(fresh)));
    }
    // A key without types starts at 1.
    EXPECT_EQ(QVKeyEntryWizard::freshKeyID(QVKey(), QString()), "1");
}

TEST_F(QVKeyEntryWizardTest, FieldsAreTheKindsOwnWithTheDatabasesNamesAndLists)
{
    QVLampManager::initSharedQVLampManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    QVFrameManager::initSharedQVFrameManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    key->lamps()->setProperty(QStringLiteral("640"), QStringLiteral("Own Lamp"));
    // This lamp is in the key's list as well as among the shared ones, so it would appear twice if
    // the lists were simply joined.
    key->lamps()->setProperty(QStringLiteral("575"), QStringLiteral("HPL 575"));
    auto wizard = wizardFor(QVKeyEntryWizard::EditMode, "S26");

    const QStringList fields = wizard->fieldKeys();
    // These four belong to the entry but are left out of the list of fields, so code that walks
    // fieldKeys() doesn't meet them.
    for (const char *apart : {"id", "name", "sid", "scroll"})
        EXPECT_FALSE(fields.contains(QLatin1String(apart))) << apart;
    for (const char *own : {"fname", "lamp", "watts", "wt", "frame", "beam"})
        EXPECT_TRUE(fields.contains(QLatin1String(own))) << own;
    EXPECT_EQ(wizard->titleForField(QStringLiteral("watts")), "Wattage");
    EXPECT_EQ(wizard->titleForField(QStringLiteral("frame")), "Frame Size");
    EXPECT_EQ(wizard->titleForKind(QStringLiteral("zers")), "Zoom Ellipsoidal");
    EXPECT_TRUE(wizard->kindKeys().contains(QStringLiteral("misc")));

    // The key's own lamps first, then the shared ones it lacks, each once.
    const QStringList lamps = wizard->choicesForField(QStringLiteral("lamp"));
    ASSERT_GE(lamps.size(), 3);
    EXPECT_EQ(lamps.mid(0, 2), (QStringList{"Own Lamp", "HPL 575"}));
    EXPECT_EQ(lamps.count(QStringLiteral("HPL 575")), 1);
    EXPECT_TRUE(lamps.contains(QStringLiteral("HPL 750")));
    EXPECT_FALSE(wizard->choicesForField(QStringLiteral("frame")).isEmpty());
    // An empty list means the field offers nothing to pick from.
    EXPECT_TRUE(wizard->choicesForField(QStringLiteral("watts")).isEmpty());

    // The copy asks the key for a lamp's wattage, its own list first.
    wizard->setValue(QStringLiteral("Own Lamp"), QStringLiteral("lamp"));
    EXPECT_EQ(wizard->keyEntry()->stringForKey(QStringLiteral("watts")), "640");
    EXPECT_TRUE(wizard->deviceInfoSummary().isEmpty());
}

TEST_F(QVKeyEntryWizardTest, SymbolLampAndKindChangesUndoWholeInTheSheetsHistory)
{
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    const auto symbols = QVSymbolManager::sharedQVSymbolManager();
    // Index 5 is chosen below, so at least six symbols are needed.
    ASSERT_GE(symbols->symbolCount(), 6);
    auto wizard = wizardFor(QVKeyEntryWizard::EditMode, "S26");
    const QVKeyEntryPtr &entry = wizard->keyEntry();
    // These values go straight to the entry, not through the wizard. They form the starting state
    // that the three undo steps must return to.
    entry->setObject(QStringLiteral("300"), QStringLiteral("watts"));
    entry->setObject(QStringLiteral("19"), QStringLiteral("beam"));
    const QVSymbolPtr before = entry->symbol();
    ASSERT_EQ(wizard->indexOfSelectedSymbol(), symbols->indexOfSymbol(before.get()));
    // The lamp is added after the wizard was made and is still found, so the key's list is
    // consulted when the lamp is chosen.
    key->lamps()->setProperty(QStringLiteral("750"), QStringLiteral("HPL 750"));

    const NotificationRecorder changes(QVKeyEntryWizard::EntryChangedNotification);
    // Each change is one user action: one step of the sheet's history.
    wizard->chooseSymbolAtIndex(5);
    // The index one past the last symbol is ignored: it sends no notification and leaves no undo
    // step, so the count below stays at three.
    wizard->chooseSymbolAtIndex(symbols->symbolCount()); // outside: nothing
    RunLoop::runUntilIdle();
    // Choosing a lamp changes lamp and watts. Both belong to one step, so a single undo must bring
    // back the empty lamp and the 300 watts.
    wizard->setValue(QStringLiteral("HPL 750"), QStringLiteral("lamp"));
    RunLoop::runUntilIdle();
    // Setting the target kind changes nothing in the entry yet; convertEntry() does the
    // conversion, and the two calls count as one change.
    wizard->setTargetKind(QStringLiteral("par"));
    wizard->convertEntry(nullptr);
    EXPECT_EQ(changes.countFor(wizard.get()), 3);
    EXPECT_EQ(entry->symbol(), symbols->symbolForIndex(5));
    EXPECT_EQ(wizard->indexOfSelectedSymbol(), 5);
    EXPECT_EQ(entry->stringForKey(QStringLiteral("watts")), "750");
    EXPECT_EQ(entry->kind()->key(), "par");
    // "par" has no beam, so the value is gone after conversion. The undo step therefore has to
    // hold the dropped values too, or the 19 could not come back.
    EXPECT_FALSE(entry->objectForKey(QStringLiteral("beam")));
    EXPECT_EQ(entry->stringForKey(QStringLiteral("lamp")), "HPL 750");

    // Running the loop first closes the open undo group. An ASSERT in a lambda leaves the lambda
    // and not the test, so when nothing can be undone the undo is skipped and the checks after the
    // call still run.
    const auto undoStep = [&] {
        RunLoop::runUntilIdle();
        ASSERT_TRUE(wizard->undoManager().canUndo());
        wizard->undoManager().undo();
    };
    undoStep();
    EXPECT_EQ(entry->kind()->key(), "ers");
    EXPECT_EQ(entry->stringForKey(QStringLiteral("beam")), "19");
    undoStep();
    EXPECT_EQ(entry->stringForKey(QStringLiteral("lamp")), "");
    EXPECT_EQ(entry->stringForKey(QStringLiteral("watts")), "300");
    undoStep();
    EXPECT_EQ(entry->symbol(), before);
    EXPECT_EQ(entry->symbolID(), "1");
    // Undoing notifies as well: three changes and three undos make six, which is how views hear of
    // undone edits.
    EXPECT_EQ(changes.countFor(wizard.get()), 6);
    // After three undos the next redo is the oldest change, the choice of symbol.
    wizard->undoManager().redo();
    EXPECT_EQ(entry->symbol(), symbols->symbolForIndex(5));
}

TEST_F(QVKeyEntryWizardTest, TheSymbolEditorEditsACopyUnderAnIdentifierSidCanName)
{
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    auto wizard = wizardFor(QVKeyEntryWizard::EditMode, "S26");
    const QVKeyEntryPtr &entry = wizard->keyEntry();
    const auto own = [](const char *identifier) {
        auto symbol = QVSymbol::defaultSymbol();
        symbol->setIdentifier(QString::fromLatin1(identifier));
        return symbol;
    };
    struct Case {
        const char *what;
        QVSymbolPtr symbol;
        bool custom;
        // Whether the copy may keep the symbol's identifier. A library symbol must give it up,
        // because sid would otherwise go on naming the library's symbol, and an empty one must be
        // replaced because sid couldn't name the symbol by it.
        bool keepsIdentifier;
    };
    const Case cases[] = {
        {"library symbol", entry->symbol(), false, false},
        {"own symbol", own("c1"), true, true},
        {"own symbol without an identifier", own(""), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Passing null for the library symbol leaves it to be found by its identifier; the type's
        // own symbols are handed over with theirs.
        entry->setSymbolID(c.symbol->identifier(), c.custom ? c.symbol : nullptr);
        const std::shared_ptr<QVMutableSymbol> edited = wizard->symbolForEditing();
        ASSERT_TRUE(edited);
        EXPECT_NE(edited.get(), c.symbol.get());
        EXPECT_EQ(edited->points().size(), c.symbol->points().size());
        // The points are duplicated too. If they were shared, moving a point in the editor would
        // alter the original symbol, which for a library symbol is used by other types.
        EXPECT_NE(edited->pointAtIndex(0), c.symbol->pointAtIndex(0));
        EXPECT_FALSE(edited->identifier().isEmpty());
        EXPECT_EQ(edited->identifier() == c.symbol->identifier(), c.keepsIdentifier);
    }
    entry->setSymbol(nullptr);
    // A type without a symbol still gives the editor something to work on: a symbol with a single
    // point.
    EXPECT_EQ(wizard->symbolForEditing()->points().size(), 1);

    // Handed back, a copy becomes the type's own; the same points change nothing.
    const std::shared_ptr<QVMutableSymbol> edited = wizard->symbolForEditing();
    wizard->setCustomSymbol(*edited);
    EXPECT_TRUE(entry->hasCustomSymbol());
    // The type stores a copy of what it is handed, so later changes to the edited object don't
    // reach it.
    EXPECT_NE(entry->symbol().get(), edited.get());
    EXPECT_EQ(entry->symbolID(), edited->identifier());
    RunLoop::runUntilIdle();
    const QVSymbolPtr handed = entry->symbol();
    // A duplicate with the same points is recognised as no change: the entry keeps the very same
    // symbol object, so closing the editor without editing replaces nothing.
    wizard->setCustomSymbol(*handed->mutableDuplicateSymbol());
    EXPECT_EQ(entry->symbol(), handed);
}

TEST_F(QVKeyEntryWizardTest, FieldsTableEditsThroughTheWizardAndFollowsIt)
{
    auto wizard = wizardFor(QVKeyEntryWizard::EditMode, "S26");
    // Declared after the wizard, the model is destroyed before the wizard it works on.
    QVKeyEntryFieldsModel model(*wizard);
    // Rows are found by field key because their order and number depend on the kind.
    const int watts = model.rowOfFieldKey(QStringLiteral("watts"));
    ASSERT_GE(watts, 0);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Field");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Value");
    const QModelIndex name = model.index(watts, QVKeyEntryFieldsModel::NameColumnIndex);
    const QModelIndex value = model.index(watts, QVKeyEntryFieldsModel::ValueColumnIndex);
    EXPECT_EQ(name.data().toString(), "Wattage");
    EXPECT_FALSE(model.flags(name) & Qt::ItemIsEditable);
    // The name column refuses edits in setData() as well as in its flags, since a caller can use
    // setData() without asking for the flags.
    EXPECT_FALSE(model.setData(name, QStringLiteral("Power")));
    EXPECT_TRUE(model.flags(value) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(value) & Qt::ItemIsDragEnabled);
    // Fields with a list, such as lamp, hand it out under ChoicesRole.
    EXPECT_TRUE(model
                    .data(model.index(model.rowOfFieldKey(QStringLiteral("lamp")), 1),
                          QVKeyEntryFieldsModel::ChoicesRole)
                    .isValid());

    EXPECT_TRUE(model.setData(value, QStringLiteral("750")));
    EXPECT_EQ(wizard->keyEntry()->stringForKey(QStringLiteral("watts")), "750");
    RunLoop::runUntilIdle();
    wizard->undoManager().undo();
    // The undo went through the wizard and not the model, yet the same index shows the restored
    // value. That index can be reused because no rows have changed so far; after the conversion
    // below it would have to be fetched again, as a QModelIndex isn't updated when rows change.
    EXPECT_EQ(value.data().toString(), "");

    // Another kind brings other rows.
    EXPECT_LT(model.rowOfFieldKey(QStringLiteral("bm_x")), 0);
    wizard->setTargetKind(QStringLiteral("par"));
    wizard->convertEntry(nullptr);
    EXPECT_GE(model.rowOfFieldKey(QStringLiteral("bm_x")), 0);
    EXPECT_LT(model.rowOfFieldKey(QStringLiteral("beam")), 0);
    // The table has one row for each field key of the new kind, so no rows of the old kind are
    // left over.
    EXPECT_EQ(model.rowCount(), wizard->fieldKeys().size());
}
