// Guards the document's sheets. Scale: an empty selection runs no sheet; the sheet starts from
// the selection's bounds with the world space as converter; OK scales the selection as one undo
// step, Cancel changes nothing. Send to layer: the chooser lists every layer and any chosen one,
// the current one too, receives the selection. Key entry: OK stores the type after the selected
// one (a new one at the end), overwrites a type of the same identifier, renames an edited type
// in place together with its instruments, all as one undo step of the document, and every end
// forgets the sheet, an exception too.
// Field database: OK gives the key the edited copy, Cancel leaves the key's own.
#include "CanvasWindowFake.h"
#include "PlanSelectionFixture.h"

#include "canvas/QVSelectionManager.h"
#include "database/QVDatabaseSheetController.h"
#include "database/QVKeyEntryWizard.h"
#include "database/QVKeyTableModel.h"
#include "document/QVScaleSheetController.h"
#include "foundation/ZQItemChooser.h"
#include "foundation/ZQStatusReporter.h"
#include "libraries/QVSymbolManager.h"
#include "platform/Geometry.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/ScriptedDialogs.h"

#include <stdexcept>

namespace
{

class QVDocumentSheetsTest : public PlanSelectionFixture<>
{
protected:
    void SetUp() override
    {
        PlanSelectionFixture::SetUp();
    }

    std::shared_ptr<QVShape> box(const QRectF &rect)
    {
        auto shape = std::make_shared<QVShape>();
        shape->initForAlgorithm();
        shape->setStrokeWidth(0);
        shape->setLocation(rect.topLeft());
        shape->setSize(rect.size());
        layer()->addObject(shape);
        return shape;
    }

};

} // namespace

TEST_F(QVDocumentSheetsTest, ScaleSheetScalesTheSelectionOnOkOnly)
{
    const auto a = box(QRectF(0, 0, 100, 50));
    const auto b = box(QRectF(100, 50, 100, 50));
    struct Case {
        int answer;
        QRectF expectedA;
    };
    for (const Case c : {Case{0, QRectF(0, 0, 100, 50)}, Case{1, QRectF(50, 25, 50, 25)}}) {
        SCOPED_TRACE(c.answer);
        selection().deselectAllSendChange(false);
        selection().selectObject(a);
        selection().selectObject(b);
        QVScaleSheetController *seen = nullptr;
        QRectF start;
        const QVShapeWorld *converter = nullptr;
        QVScaleSheetController::setSheetRunner([&](QVScaleSheetController &sheet, QObject *) {
            seen = &sheet;
            start = sheet.rectToScale();
            converter = sheet.scaleConverter();
            sheet.setHorizontalText(QStringLiteral("50"));
            sheet.horizontalFieldChanged();
            return c.answer;
        });
        document->scaleSelectedObjects();
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(start, QRectF(0, 0, 200, 100));
        EXPECT_EQ(converter, document->world());
        EXPECT_EQ(document->scalesheet(), nullptr);
        EXPECT_EQ(a->bounds(), c.expectedA);
        if (c.answer == 1) {
            EXPECT_EQ(b->bounds(), QRectF(100, 50, 50, 25));
            undo()->undo();
            EXPECT_EQ(a->bounds(), QRectF(0, 0, 100, 50));
            EXPECT_EQ(b->bounds(), QRectF(100, 50, 100, 50));
        }
    }
}

TEST_F(QVDocumentSheetsTest, ScaleWithNothingSelectedRunsNoSheet)
{
    box(QRectF(0, 0, 100, 50));
    settle();
    int runs = 0;
    QVScaleSheetController::setSheetRunner([&](QVScaleSheetController &, QObject *) { return ++runs; });
    selection().deselectAllSendChange(false);
    document->scaleSelectedObjects();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(QVDocumentSheetsTest, LayerChooserListsEveryLayerAndSendsToTheChosenOne)
{
    auto *manager = document->layerManager().get();
    manager->addNewLayer();
    manager->addNewLayer();
    manager->layerAtIndex(1)->setName(QStringLiteral("Hidden"));
    manager->layerAtIndex(1)->setShow(false);
    manager->layerAtIndex(2)->setName(QStringLiteral("Locked"));
    manager->layerAtIndex(2)->setSelectable(false);
    manager->setIndexOfCurrentLayer(0);
    const auto a = box(QRectF(0, 0, 10, 10));
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    for (const int chosen : {-1, 1, 0}) {
        SCOPED_TRACE(chosen);
        selection().deselectAllSendChange(false);
        selection().selectObject(a);
        dialogs.answerItemChooser(chosen);
        QVLayer *before = dynamic_cast<QVLayer *>(a->layer());
        document->sendToLayer();
        const ItemChooserRequest &asked = dialogs.itemChoosers().last();
        EXPECT_EQ(asked.items.size(), 3);
        EXPECT_EQ(asked.items.value(1), QStringLiteral("Hidden"));
        EXPECT_EQ(asked.items.value(2), QStringLiteral("Locked"));
        EXPECT_EQ(asked.message, QStringLiteral("Choose Layer:"));
        EXPECT_EQ(asked.selectedIndex, 0);
        EXPECT_EQ(document->chooser(), nullptr);
        EXPECT_EQ(a->layer(), chosen < 0 ? before : manager->layerAtIndex(chosen));
    }
    // Nothing selected: no chooser.
    selection().deselectAllSendChange(false);
    document->sendToLayer();
    EXPECT_EQ(dialogs.itemChoosers().size(), 3);
    Dialogs::setShared(nullptr);
}

TEST_F(QVDocumentSheetsTest, ChooserModesFillThePopUp)
{
    ZQItemChooser chooser;
    chooser.setMessage(QStringLiteral("before"));
    document->setChooserMode(0);
    document->setupZQItemChooser(chooser);
    EXPECT_EQ(chooser.itemTitles(), QStringList{document->layerManager()->layerAtIndex(0)->name()});
    document->setChooserMode(7);
    document->setupZQItemChooser(chooser);
    EXPECT_TRUE(chooser.itemTitles().isEmpty());
    EXPECT_EQ(chooser.message(), QStringLiteral("Choose Layer:"));
}

namespace
{

class QVDocumentKeyEntrySheetTest : public QVDocumentSheetsTest
{
protected:
    void SetUp() override
    {
        QVDocumentSheetsTest::SetUp();
        observer = NotificationCenter::defaultCenter().addObserverForName(
            QVKey::SymbolShouldBeSelectedNotification, nullptr,
            [this](const Notification &note) { posted.append(note.object); });
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(observer);
        QVDocumentSheetsTest::TearDown();
    }

    // The three types of the fixture in a new key, an unchanged document and no instruments.
    void freshKey()
    {
        for (const auto &object : QVShapeList(layer()->objects()))
            layer()->removeObject(object);
        key = std::make_shared<QVKey>();
        addType("ers", "S26", {});
        addType("zers", "Z", {});
        addType("cmymvr", "MOVER", {});
        document->setKey(key);
        settle();
        document->updateChangeCount(QVDocument::ChangeCleared);
        posted.clear();
    }

    QStringList ids() const
    {
        QStringList list;
        for (const auto &entry : key->entries())
            list.append(entry->keyID());
        return list;
    }

    // Runs the sheet in the mode on the type selected first; the sheet's edit sets the
    // identifier and the name, then answers.
    void runSheet(int mode, const char *selected, const char *newID, int answer = 1,
                  const std::function<void()> &alsoWhileOpen = {})
    {
        key->setSelectedIndex(selected ? key->indexOfEntryWithKeyID(QString::fromLatin1(selected)) : -1);
        QVKeyEntryWizard::setSheetRunner([&](QVKeyEntryWizard &wizard, QObject *) {
            EXPECT_EQ(document->keyEntryWizard(), &wizard);
            EXPECT_EQ(wizard.mode(), mode);
            // While the sheet is open the key table selects no type.
            QVKeyTableModel table(key);
            EXPECT_FALSE(table.shouldSelectRow(0));
            wizard.keyEntry()->setObject(QString::fromLatin1(newID), QVKeyEntry::IDKey);
            wizard.keyEntry()->setObject(QStringLiteral("Edited"), QVKeyEntry::NameKey);
            if (alsoWhileOpen)
                alsoWhileOpen();
            return answer;
        });
        document->openKeyEntrySheet(mode);
        EXPECT_EQ(document->keyEntryWizard(), nullptr);
        // The event ends, and with it the undo step.
        RunLoop::runUntilIdle();
    }

    ObserverToken observer;
    QList<const void *> posted;
};

} // namespace

TEST_F(QVDocumentKeyEntrySheetTest, OkStoresTheTypeByModeAndIdentifier)
{
    struct Case {
        const char *name;
        int mode;
        const char *selected;
        const char *newID;
        const char *expectedIDs;
        const char *editedID;
    };
    const Case cases[] = {
        // Another type's identifier, used by an instrument: that type is overwritten.
        {"edit onto a used type", 1, "S26", "Z", "S26 Z MOVER", "Z"},
        {"edit keeping the identifier", 1, "Z", "Z", "S26 Z MOVER", "Z"},
        {"copy goes after the selected type", 2, "S26", "S26B", "S26 S26B Z MOVER", "S26B"},
        {"new goes to the end", 0, "S26", "NEW", "S26 Z MOVER NEW", "NEW"},
        {"new with an existing identifier overwrites it", 0, "Z", "MOVER", "S26 Z MOVER", "MOVER"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshKey();
        newLight("Z");
        settle();
        document->updateChangeCount(QVDocument::ChangeCleared);
        ASSERT_FALSE(document->isDocumentEdited());
        runSheet(c.mode, c.selected, c.newID);
        EXPECT_EQ(ids().join(u' '), QString::fromLatin1(c.expectedIDs));
        const QVKeyEntryPtr edited = key->entryWithKeyID(QString::fromLatin1(c.editedID));
        ASSERT_TRUE(edited);
        EXPECT_EQ(edited->stringForKey(QVKeyEntry::NameKey), QStringLiteral("Edited"));
        EXPECT_EQ(key->selectedEntry(), edited);
        if (QLatin1String(c.editedID) != QLatin1String("S26")) {
            EXPECT_NE(key->entryWithKeyID(QStringLiteral("S26"))->stringForKey(QVKeyEntry::NameKey),
                      QStringLiteral("Edited"));
        }
        EXPECT_EQ(posted, QList<const void *>{document->notificationObject()});
        EXPECT_TRUE(document->isDocumentEdited());

        // One step, named for the mode, puts the key back; redo applies the type again.
        ASSERT_TRUE(undo()->canUndo());
        EXPECT_EQ(undo()->undoActionName(), QVKeyEntryWizard::actionNameForMode(c.mode));
        const QString after = ids().join(u' ');
        undo()->undo();
        EXPECT_EQ(ids().join(u' '), QStringLiteral("S26 Z MOVER"));
        for (const auto &entry : key->entries())
            EXPECT_NE(entry->stringForKey(QVKeyEntry::NameKey), QStringLiteral("Edited")) << entry->keyID().toStdString();
        EXPECT_EQ(key->selectedEntry(), key->entryWithKeyID(QString::fromLatin1(c.selected)));
        EXPECT_FALSE(document->isDocumentEdited());
        EXPECT_FALSE(undo()->canUndo());
        undo()->redo();
        EXPECT_EQ(ids().join(u' '), after);
        EXPECT_EQ(key->entryWithKeyID(QString::fromLatin1(c.editedID))->stringForKey(QVKeyEntry::NameKey),
                  QStringLiteral("Edited"));
        EXPECT_TRUE(document->isDocumentEdited());
    }
}

TEST_F(QVDocumentKeyEntrySheetTest, EditedTypeRenamedInPlaceKeepsItsInstruments)
{
    // Not the first type: an instrument that lost its type would fall back to the first.
    const auto light = newLight("Z");
    const QVKeyEntry *type = light->keyEntry();
    ASSERT_NE(type, nullptr);
    runSheet(QVDocument::EditKeyEntryMode, "Z", "ZX");
    EXPECT_EQ(ids().join(u' '), QStringLiteral("S26 ZX MOVER"));
    EXPECT_EQ(light->keyEntry(), type);
    EXPECT_EQ(light->keyID(), QStringLiteral("ZX"));
    EXPECT_EQ(type->stringForKey(QVKeyEntry::NameKey), QStringLiteral("Edited"));
    // Reconnecting from the identifier finds the same type.
    light->connectKeyEntry();
    EXPECT_EQ(light->keyEntry(), type);

    // Undo takes the instrument back to the old identifier with the type.
    undo()->undo();
    EXPECT_EQ(ids().join(u' '), QStringLiteral("S26 Z MOVER"));
    EXPECT_EQ(light->keyID(), QStringLiteral("Z"));
    ASSERT_TRUE(light->keyEntry());
    EXPECT_EQ(light->keyEntry(), key->entryWithKeyID(QStringLiteral("Z")).get());
    EXPECT_NE(light->keyEntry()->stringForKey(QVKeyEntry::NameKey), QStringLiteral("Edited"));
    undo()->redo();
    EXPECT_EQ(light->keyID(), QStringLiteral("ZX"));
    EXPECT_EQ(light->keyEntry(), key->entryWithKeyID(QStringLiteral("ZX")).get());
}

TEST_F(QVDocumentKeyEntrySheetTest, NewTypeFromASymbolCanBePlacedAndACopyHasAFreshIdentifier)
{
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    freshKey();
    // Editing with no type selected makes a new one, under an identifier no type has.
    int asked = 0;
    QVKeyEntryWizard::setSheetRunner([&](QVKeyEntryWizard &wizard, QObject *) {
        ++asked;
        EXPECT_EQ(wizard.mode(), QVDocument::NewKeyEntryMode);
        EXPECT_EQ(wizard.keyEntry()->keyID(), QStringLiteral("1"));
        EXPECT_TRUE(wizard.refusalReason().isEmpty());
        EXPECT_EQ(wizard.keyEntry()->symbol(), QVSymbolManager::sharedLibrarySymbolForID(QStringLiteral("6")));
        wizard.setValue(QStringLiteral("Spot"), QVKeyEntry::NameKey);
        return 1;
    });
    key->setSelectedIndex(-1);
    document->openKeyEntrySheet(QVDocument::EditKeyEntryMode, nullptr, QStringLiteral("6"));
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(ids().join(u' '), QStringLiteral("S26 Z MOVER 1"));
    EXPECT_EQ(key->keyIDForSelectedEntry(), QStringLiteral("1"));
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("New Instrument Type"));
    undo()->undo();
    EXPECT_EQ(ids().join(u' '), QStringLiteral("S26 Z MOVER"));
    EXPECT_EQ(key->indexOfSelectedEntry(), -1);
    undo()->redo();
    // The instrument tool places the new type, which is now the selected one.
    auto light = QVLight::lightWithContainer(layer());
    layer()->addObject(light);
    EXPECT_EQ(light->keyID(), QStringLiteral("1"));
    ASSERT_TRUE(light->keyEntry());
    EXPECT_EQ(light->keyEntry()->symbol(), QVSymbolManager::sharedLibrarySymbolForID(QStringLiteral("6")));

    // A copy: a fresh identifier, the same fields; the original stays as it was.
    const QVKeyEntryPtr original = key->entryWithKeyID(QStringLiteral("S26"));
    original->setObject(QStringLiteral("6.25"), QStringLiteral("frame"));
    const QVariantMap originalValues = original->dictionary();
    QVKeyEntryWizard::setSheetRunner([&](QVKeyEntryWizard &wizard, QObject *) {
        EXPECT_EQ(wizard.keyEntry()->keyID(), QStringLiteral("S26-2"));
        EXPECT_TRUE(wizard.refusalReason().isEmpty());
        return 1;
    });
    key->selectEntryWithKeyID(QStringLiteral("S26"));
    document->openKeyEntrySheet(QVDocument::CopyKeyEntryMode);
    EXPECT_EQ(ids().join(u' '), QStringLiteral("S26 S26-2 Z MOVER 1"));
    EXPECT_EQ(original->dictionary(), originalValues);
    QVariantMap copied = key->entryWithKeyID(QStringLiteral("S26-2"))->dictionary();
    copied.insert(QVKeyEntry::IDKey, QStringLiteral("S26"));
    EXPECT_EQ(copied, originalValues);
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Copy Instrument Type"));
}

TEST_F(QVDocumentKeyEntrySheetTest, EditedSymbolAndWattageReachEveryInstrumentAndUndoAsOneStep)
{
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    const QVSymbolPtr symbolA = QVSymbolManager::sharedLibrarySymbolForID(QStringLiteral("1"));
    const QVSymbolPtr symbolB = QVSymbolManager::sharedLibrarySymbolForID(QStringLiteral("6"));
    ASSERT_TRUE(symbolA && symbolB);
    ASSERT_NE(symbolA->size(), symbolB->size());
    // Types whose symbols come from the libraries just loaded.
    freshKey();
    const QVKeyEntryPtr type = key->entryWithKeyID(QStringLiteral("S26"));
    type->setObject(QStringLiteral("1"), QVKeyEntry::SymbolIDKey);
    type->setObject(QStringLiteral("575"), QStringLiteral("watts"));
    const auto lights = {newLight("S26"), newLight("S26")};
    const auto other = newLight("Z");
    settle();
    const QRectF boundsA = lights.begin()->get()->bounds();
    const QRectF otherBounds = other->bounds();
    const auto check = [&](const QVSymbolPtr &symbol, const char *watts, bool sameBounds) {
        for (const auto &light : lights) {
            ASSERT_TRUE(light->keyEntry());
            EXPECT_EQ(light->keyEntry()->symbol(), symbol);
            EXPECT_EQ(light->infoForKey(QStringLiteral("watts")), QString::fromLatin1(watts));
            EXPECT_EQ(light->bounds() == boundsA, sameBounds);
        }
        EXPECT_EQ(other->bounds(), otherBounds);
    };
    key->selectEntryWithKeyID(QStringLiteral("S26"));
    QVKeyEntryWizard::setSheetRunner([&](QVKeyEntryWizard &wizard, QObject *) {
        wizard.setSymbolID(QStringLiteral("6"));
        wizard.setValue(QStringLiteral("750"), QStringLiteral("watts"));
        return 1;
    });
    document->openKeyEntrySheet(QVDocument::EditKeyEntryMode);
    check(symbolB, "750", false);
    undo()->undo();
    check(symbolA, "575", true);
    EXPECT_FALSE(undo()->canUndo());
    undo()->redo();
    check(symbolB, "750", false);
}

TEST_F(QVDocumentKeyEntrySheetTest, CopyWithNothingSelectedGoesToTheTopAndCancelChangesNothing)
{
    runSheet(QVDocument::CopyKeyEntryMode, "Z", "TOP", 1, [this] { key->setSelectedIndex(-1); });
    EXPECT_EQ(ids().join(u' '), QStringLiteral("TOP S26 Z MOVER"));

    posted.clear();
    runSheet(QVDocument::EditKeyEntryMode, "Z", "ZZ", 0);
    EXPECT_EQ(ids().join(u' '), QStringLiteral("TOP S26 Z MOVER"));
    EXPECT_NE(key->entryWithKeyID(QStringLiteral("Z"))->stringForKey(QVKeyEntry::NameKey), QStringLiteral("Edited"));
    EXPECT_TRUE(posted.isEmpty());

    // Closing the sheet from outside ends it as cancelled.
    int ended = -1;
    QVKeyEntryWizard::setSheetRunner([&](QVKeyEntryWizard &wizard, QObject *) {
        wizard.keyEntry()->setObject(QStringLiteral("ZZ"), QVKeyEntry::IDKey);
        wizard.setSheetEnder([&](int code) { ended = code; });
        document->endKeyEntryWizard();
        return ended;
    });
    document->openKeyEntrySheet(QVDocument::EditKeyEntryMode);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(document->keyEntryWizard(), nullptr);
    EXPECT_EQ(ids().join(u' '), QStringLiteral("TOP S26 Z MOVER"));
    document->endKeyEntryWizard();
}

namespace
{

class ThrowingWindow : public CanvasWindowFake
{
public:
    void inspectorSetupSymbols() override { throw std::runtime_error("inspector gone"); }
};

} // namespace

TEST_F(QVDocumentKeyEntrySheetTest, AnExceptionIsReportedAndTheSheetStillCloses)
{
    QList<std::pair<QString, quint64>> reported;
    const int id = ZQStatusReporter::addStatusObserver(
        [&](const QString &message, quint64 level) { reported.append({message, level}); });
    ThrowingWindow window;
    document->setWindowSide(&window);
    runSheet(QVDocument::NewKeyEntryMode, "S26", "NEW");
    document->setWindowSide(nullptr);
    ZQStatusReporter::removeStatusObserver(id);
    ASSERT_GE(reported.size(), 2);
    EXPECT_EQ(reported.at(0), std::make_pair(QVDocument::KeyEntrySheetExceptionMessage, quint64(0x21)));
    EXPECT_EQ(reported.at(1), std::make_pair(QStringLiteral("inspector gone"), quint64(1)));
    // What was done before the exception stays.
    EXPECT_TRUE(key->entryWithKeyID(QStringLiteral("NEW")));
}

TEST_F(QVDocumentSheetsTest, DatabaseSheetOkTakesTheEditedCopyAndCancelKeepsTheKeys)
{
    const auto light = newLight("S26");
    const QVDatabaseManagerPtr original = key->databaseManager();
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        QVDatabaseManagerPtr edited;
        QVDatabaseSheetController::setSheetRunner([&](QVDatabaseSheetController &sheet, QObject *) {
            EXPECT_EQ(document->databaseSheet(), &sheet);
            edited = sheet.databaseManager();
            EXPECT_NE(edited, original);
            return answer;
        });
        document->editDatabase();
        EXPECT_EQ(document->databaseSheet(), nullptr);
        EXPECT_EQ(key->databaseManager(), answer == 1 ? edited : original);
        EXPECT_EQ(document->isDocumentEdited(), answer == 1);
    }
    EXPECT_TRUE(light->keyEntry());
}

TEST_F(QVDocumentSheetsTest, ClosingTheAuxiliaryWindowsCancelsOpenSheets)
{
    int keyEnded = -1, databaseEnded = -1;
    QVKeyEntryWizard::setSheetRunner([&](QVKeyEntryWizard &wizard, QObject *) {
        wizard.keyEntry()->setObject(QStringLiteral("GONE"), QVKeyEntry::IDKey);
        wizard.setSheetEnder([&](int code) { keyEnded = code; });
        document->closeAuxiliaryWindows();
        return keyEnded;
    });
    QVDatabaseSheetController::setSheetRunner([&](QVDatabaseSheetController &sheet, QObject *) {
        sheet.setSheetEnder([&](int code) { databaseEnded = code; });
        document->closeAuxiliaryWindows();
        return databaseEnded;
    });
    const QVDatabaseManagerPtr database = key->databaseManager();
    document->openKeyEntrySheet(QVDocument::NewKeyEntryMode);
    document->editDatabase();
    EXPECT_EQ(keyEnded, 0);
    EXPECT_EQ(databaseEnded, 0);
    EXPECT_FALSE(key->entryWithKeyID(QStringLiteral("GONE")));
    EXPECT_EQ(key->databaseManager(), database);
    EXPECT_EQ(document->keyEntryWizard(), nullptr);
    EXPECT_EQ(document->databaseSheet(), nullptr);
}
