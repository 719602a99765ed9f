// Guards the inspector's Symbol tab: set-up restores the type last chosen (not over the type of
// selected instruments), keeps the palette's choice when that type is gone, or chooses type 0
// and announces it; choosing another type with
// objects selected hands it to the selection, the type already chosen does not; the key search
// finds the selected entry again only after all others and shows "Not Found" with the text, and
// the library search reports both its statuses at level 21.
#include "InspectorTabFixture.h"

#include "NotificationRecorder.h"

#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "libraries/ui/QVSymbolPaletteView.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QLabel>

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

} // namespace
