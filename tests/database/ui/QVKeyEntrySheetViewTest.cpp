// The instrument type editor's window over its wizard: it shows the type's identifier, name,
// kind, symbol (selected in the palette, drawn in the preview) and fields; a kind chosen in the
// pop-up converts the type through the panel's convert command and the panel's Undo takes it
// back; a picked symbol reaches the type; Return in the fields table edits a cell instead of
// pressing OK; a refused OK shows the reason and keeps the sheet; Escape cancels.
#include "database/ui/QVKeyEntrySheet.h"
#include "../KeyTestSupport.h"
#include "database/QVKeyEntryFieldsModel.h"
#include "database/QVKeyEntryWizard.h"
#include "database/ui/QVPropertyFieldsTableView.h"
#include "libraries/QVSymbolManager.h"
#include "libraries/ui/QVSymbolPaletteView.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"

#include "common/Screenshot.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace
{

class QVKeyEntrySheetViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureSharedFieldDatabase();
        QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
        key = std::make_shared<QVKey>();
        key->addEntry(makeEntry("ers", "S26", "Source Four"), -1, nullptr);
        key->addEntry(makeEntry("zers", "Z", "Zoom"), -1, nullptr);
        wizard.setKeyEntry(key->entryWithKeyID(QStringLiteral("S26"))->copy());
        wizard.setMode(QVKeyEntryWizard::EditMode);
        wizard.setKey(key, QStringLiteral("S26"));
    }

    std::shared_ptr<QVKey> key;
    QVKeyEntryWizard wizard;
};

} // namespace

TEST_F(QVKeyEntrySheetViewTest, ShowsTheTypeAndEditsItThroughTheWizard)
{
    QVKeyEntrySheet sheet(wizard);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Edit Instrument Type"));
    EXPECT_EQ(sheet.identifierField()->text(), QStringLiteral("S26"));
    EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("Source Four"));
    EXPECT_EQ(sheet.kindPopUp()->currentText(), QStringLiteral("Ellipsoidal"));
    const auto symbols = QVSymbolManager::sharedQVSymbolManager();
    EXPECT_EQ(sheet.symbolPalette()->selectedIndex(), symbols->indexOfSymbol(wizard.keyEntry()->symbol().get()));
    EXPECT_EQ(sheet.symbolPalette()->paths().size(), symbols->symbolCount());
    EXPECT_EQ(sheet.fieldsModel()->rowCount(), wizard.fieldKeys().size());
    EXPECT_EQ(sheet.deviceLabel()->text(), QStringLiteral("No device profile"));
    EXPECT_FALSE(sheet.messageLabel()->isVisibleTo(&sheet));

    // A kind from the pop-up, undone by the panel's Undo.
    const int moving = sheet.kindPopUp()->findData(QStringLiteral("cmymvr"));
    ASSERT_GE(moving, 0);
    sheet.kindPopUp()->setCurrentIndex(moving);
    Q_EMIT sheet.kindPopUp()->activated(moving);
    EXPECT_EQ(wizard.keyEntry()->kind()->key(), QStringLiteral("cmymvr"));
    EXPECT_GE(sheet.fieldsModel()->rowOfFieldKey(QStringLiteral("mixtype")), 0);
    EXPECT_TRUE(sheet.deviceLabel()->text().startsWith(QStringLiteral("Device profile")));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(sheet.undoAction()->isEnabled());
    sheet.undoAction()->trigger();
    EXPECT_EQ(wizard.keyEntry()->kind()->key(), QStringLiteral("ers"));
    EXPECT_EQ(sheet.kindPopUp()->currentText(), QStringLiteral("Ellipsoidal"));
    EXPECT_LT(sheet.fieldsModel()->rowOfFieldKey(QStringLiteral("mixtype")), 0);

    // A symbol picked in the palette; the label names it.
    QVSymbolPaletteView *palette = sheet.symbolPalette();
    QTest::mouseClick(palette, Qt::LeftButton, {}, palette->rectAtIndex(4).center().toPoint());
    EXPECT_EQ(wizard.keyEntry()->symbol(), symbols->symbolForIndex(4));
    EXPECT_TRUE(sheet.symbolLabel()->text().contains(symbols->symbolForIndex(4)->identifier()));
    RunLoop::runUntilIdle();
    sheet.undoAction()->trigger();
    EXPECT_EQ(palette->selectedIndex(), symbols->indexOfSymbol(wizard.keyEntry()->symbol().get()));
    saveScreenshot(sheet, QStringLiteral("key-entry-sheet-fields"));
}

TEST_F(QVKeyEntrySheetViewTest, ReturnInTheTableEditsARefusedOkStaysAndEscapeCancels)
{
    QVKeyEntrySheet sheet(wizard);
    QTimer::singleShot(0, &sheet, [&] {
        QVPropertyFieldsTableView *table = sheet.fieldsTable();
        const int row = sheet.fieldsModel()->rowOfFieldKey(QStringLiteral("watts"));
        table->setFocus();
        table->setCurrentIndex(sheet.fieldsModel()->index(row, QVKeyEntryFieldsModel::NameColumnIndex));
        QTest::keyClick(table, Qt::Key_Return);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(table->currentIndex().column(), QVKeyEntryFieldsModel::ValueColumnIndex);
        // The cell's editor is open.
        EXPECT_NE(table->viewport()->findChild<QLineEdit *>(), nullptr);

        sheet.identifierField()->setText(QStringLiteral("Z"));
        sheet.okClicked();
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_TRUE(sheet.messageLabel()->isVisibleTo(&sheet));
        EXPECT_TRUE(sheet.messageLabel()->text().contains(QStringLiteral("Zoom")));
        QTest::keyClick(&sheet, Qt::Key_Escape);
    });
    EXPECT_EQ(sheet.runSheet(nullptr), 0);
    EXPECT_EQ(key->entryWithKeyID(QStringLiteral("Z"))->stringForKey(QVKeyEntry::NameKey), QStringLiteral("Zoom"));
}
