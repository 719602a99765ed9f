// Guards the inspector's Symbol tab: set-up restores the type last chosen (not over the type of
// selected instruments), keeps the palette's choice when that type is gone, or chooses type 0
// and announces it; choosing another type with
// objects selected hands it to the selection, the type already chosen does not; the key search
// finds the selected entry again only after all others and shows "Not Found" with the text, and
// the library search reports both its statuses at level 21. The Key pop-up's library replaces
// the document's key as one undo step that the palette and the list follow; its import item
// opens the key's file panel.
#include "InspectorTabFixture.h"

#include "LibraryFolders.h"
#include "NotificationRecorder.h"

#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "database/QVKeyManager.h"
#include "libraries/ui/QVSymbolPaletteView.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace
{
class QVInspectorSymbolTabTest : public InspectorTabFixture
{
protected:
    void SetUp() override
    {
        InspectorTabFixture::SetUp();
        QVKey &key = *document->key();
        for (const char *name : {"Alpha", "Beta", "Gamma"})
            key.addEntry(makeEntry(QStringLiteral("conv"), QString::fromLatin1(name).toUpper(), QString::fromLatin1(name)),
                         -1, nullptr);
        inspector.setCurrentTab(QVInspector::SymbolTab);
    }
    QVSymbolPaletteView &palette() const { return *view.symbolView(); }
    QVKey &key() const { return *document->key(); }
    void search(const QString &text)
    {
        auto *field = control<QLineEdit>("symbolSearchField");
        field->setText(text);
        Q_EMIT field->returnPressed();
    }
    // The Key pop-up's item of that title, the menu rebuilt as before it opens.
    QAction *keyMenuItem(const QString &title) const
    {
        QMenu *menu = control<QToolButton>("keyPopup")->menu();
        Q_EMIT menu->aboutToShow();
        for (QAction *item : menu->actions())
            if (item->text() == title)
                return item;
        return nullptr;
    }
    // The type names the palette and the list show.
    QStringList shownTypes() const
    {
        QStringList names;
        for (const auto &tip : palette().toolTips())
            names << tip.second;
        const QAbstractItemModel *list = control<QTableView>("symbolsTable")->model();
        EXPECT_EQ(list->rowCount(), names.size());
        return names;
    }
};

TEST_F(QVInspectorSymbolTabTest, SetupRestoresTheLastTypeOrChoosesTheFirst)
{
    QVInspector::setLastKeyID("GAMMA");
    inspector.setupSymbols();
    EXPECT_EQ(palette().selectedIndex(), 2);
    EXPECT_EQ(key().indexOfSelectedEntry(), 2);
    EXPECT_EQ(control<QLabel>("keyLabel")->text(), key().entryAtIndex(2)->labelText());

    // A type the key no longer has: the palette's choice (the key's selected type) stays.
    QVInspector::setLastKeyID("GONE");
    key().setSelectedIndex(1);
    inspector.setupSymbols();
    EXPECT_EQ(palette().selectedIndex(), 1);
    EXPECT_EQ(key().indexOfSelectedEntry(), 1);

    // No choice at all: type 0, announced.
    palette().setSelectedIndex(-1, false);
    key().setSelectedIndex(-1);
    NotificationRecorder announced(QVSymbolPaletteView::SelectedSymbolChangedNotification);
    inspector.setupSymbols();
    EXPECT_EQ(palette().selectedIndex(), 0);
    EXPECT_GE(announced.count(), 1);
    // The announcement reached the tab: type 0 is the last chosen.
    EXPECT_EQ(QVInspector::lastKeyID(), "ALPHA");
    EXPECT_EQ(key().indexOfSelectedEntry(), 0);

    // No choice with instruments of a type the key lacks selected: type 0 shows quietly and the
    // instruments keep their type.
    auto light = std::make_shared<FakeFixture>();
    light->keyID = "ELSEWHERE";
    layer().addObject(light);
    select({light});
    palette().setSelectedIndex(-1, false);
    key().setSelectedIndex(-1);
    inspector.setupSymbols();
    EXPECT_EQ(palette().selectedIndex(), 0);
    EXPECT_TRUE(selection().chosenTypes.isEmpty());
}

TEST_F(QVInspectorSymbolTabTest, ChoosingAnotherTypeGivesItToTheSelection)
{
    auto shape = addShape();
    inspector.symbolSelectionDidChangeToIndex(0, true);
    select({shape});
    // A click in the palette announces the choice.
    palette().setSelectedIndex(2, true);
    EXPECT_EQ(selection().chosenTypes, QStringList{"GAMMA"});
    EXPECT_EQ(QVInspector::lastKeyID(), "GAMMA");
    palette().setSelectedIndex(2, true);
    EXPECT_EQ(selection().chosenTypes, QStringList{"GAMMA"});
    // Nothing selected: only the tab follows.
    select({});
    palette().setSelectedIndex(1, true);
    EXPECT_EQ(selection().chosenTypes, QStringList{"GAMMA"});
    EXPECT_EQ(key().indexOfSelectedEntry(), 1);

    // Instruments of Beta selected, Gamma last chosen: the tab keeps showing Beta, and choosing
    // Gamma reaches them.
    auto light = std::make_shared<FakeFixture>();
    light->keyID = "BETA";
    layer().addObject(light);
    QVInspector::setLastKeyID("GAMMA");
    select({light});
    inspector.setupWithDocument();
    EXPECT_EQ(palette().selectedIndex(), 1);
    palette().setSelectedIndex(2, true);
    EXPECT_EQ(selection().chosenTypes, QStringList({"GAMMA", "GAMMA"}));
}

TEST_F(QVInspectorSymbolTabTest, SearchFindsTheSelectedEntryLastAndTellsWhatWasNotFound)
{
    palette().setSelectedIndex(1, true);
    ASSERT_EQ(key().indexOfSelectedEntry(), 1);
    search("a"); // Alpha, Beta and Gamma all hold it: the next after Beta.
    EXPECT_EQ(palette().selectedIndex(), 2);
    search("bet"); // only the selected one
    EXPECT_EQ(palette().selectedIndex(), 1);
    EXPECT_EQ(key().indexOfSelectedEntry(), 1);

    search("zzz");
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().first().messageText, "Not Found");
    EXPECT_EQ(dialogs.alerts().first().informativeText, "zzz");
    EXPECT_EQ(palette().selectedIndex(), 1);
    search("");
    EXPECT_EQ(dialogs.alerts().size(), 1);
}

TEST_F(QVInspectorSymbolTabTest, LibrarySearchReportsBothStatuses)
{
    StatusRecorder status;
    control<QCheckBox>("searchKeyLibraryButton")->setChecked(true);
    search("Source Four");
    RunLoop::runUntilIdle();
    // The first is also shown to the user.
    EXPECT_EQ(status.levelOf("Searching Keys for Source Four"), 21 | qint64(ZQStatusReporter::InformUser));
    bool counted = false;
    for (const auto &[message, level] : status.messages)
        counted = counted || (message.endsWith(" entries found") && level == 21);
    EXPECT_TRUE(counted) << status.texts().join('|').toStdString();
    EXPECT_TRUE(dialogs.alerts().isEmpty());
}

TEST_F(QVInspectorSymbolTabTest, KeyMenuTakesALibraryAsOneStepAndImportAsksForAFile)
{
    LibraryFolders folders(false);
    LibraryFolders::write(folders.user(), QStringLiteral("keys/Touring.qvkey"),
                          "<key><kentry><kind>conv</kind><id>T1</id><name>Tour Par</name></kentry>"
                          "<kentry><kind>conv</kind><id>T2</id><name>Tour Wash</name></kentry></key>");
    QVKeyManager::initSharedKeyManager();
    inspector.setupSymbols();
    const QStringList before = shownTypes();
    ASSERT_EQ(before.size(), 3);

    QAction *touring = keyMenuItem(QStringLiteral("Touring"));
    ASSERT_TRUE(touring);
    touring->trigger();
    RunLoop::runUntilIdle();
    // No instrument uses the old types: the library's take their place.
    ASSERT_EQ(key().entries().size(), 2);
    EXPECT_EQ(key().entryAtIndex(0)->keyID(), "T1");
    EXPECT_EQ(key().entryAtIndex(1)->keyID(), "T2");
    EXPECT_EQ(shownTypes(),
              (QStringList{key().entryAtIndex(0)->labelText(), key().entryAtIndex(1)->labelText()}));

    undo();
    EXPECT_EQ(key().entries().size(), 3);
    EXPECT_EQ(shownTypes(), before);
    EXPECT_FALSE(document->undoManager()->canUndo());

    QAction *import = keyMenuItem(Strings::localized(QVKeyManager::ImportTitleKey));
    ASSERT_TRUE(import);
    import->trigger();
    ASSERT_EQ(dialogs.openPanels().size(), 1);
    EXPECT_TRUE(dialogs.openPanels().first().allowedFileTypes.contains(QStringLiteral("qvkey")));
    EXPECT_EQ(key().entries().size(), 3);
    QVKeyManager::releaseSharedKeyManager();
}

} // namespace
