// The instrument type editor's window over its wizard: it shows the type's identifier, name,
// kind, symbol (selected in the palette, drawn in the preview) and fields; a kind chosen in the
// pop-up converts the type through the panel's convert command and the panel's Undo takes it
// back; a picked symbol reaches the type; Return in the fields table edits a cell instead of
// pressing OK; a refused OK shows the reason and keeps the sheet; Escape cancels. The symbol
// editor (the button or a double-click on the preview) edits a copy of the type's symbol: its OK
// makes the drawn points the type's own symbol under a new identifier, one step of the sheet's
// undo, while the library symbol stays as it was; its Cancel, and the sheet ending under it,
// change nothing.
#include "../KeyTestSupport.h"
#include "database/QVKeyEntryFieldsModel.h"
#include "database/QVKeyEntryWizard.h"
#include "database/ui/QVKeyEntrySheet.h"
#include "database/ui/QVPropertyFieldsTableView.h"
#include "libraries/QVSymbolManager.h"
#include "libraries/SymbolEditingSupport.h"
#include "libraries/ui/QVSymbolEditorWindow.h"
#include "libraries/ui/QVSymbolPaletteView.h"
#include "libraries/ui/QVSymbolPointsTableView.h"
#include "libraries/ui/QVSymbolPreviewView.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"

#include "common/DialogDriving.h"
#include "common/Screenshot.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

// Acts on the symbol editor once it shows over the sheet, then ends it with the button.
void onSymbolEditor(QDialogButtonBox::StandardButton end, std::function<void(QVSymbolEditorWindow &)> act)
{
    whenShown([end, act](QDialog *dialog) {
        auto *editor = dialog->findChild<QVSymbolEditorWindow *>();
        ASSERT_NE(editor, nullptr);
        act(*editor);
        if (end != QDialogButtonBox::NoButton)
            dialog->findChild<QDialogButtonBox *>()->button(end)->click();
    });
}

// A mouse event at a point of the preview in its own coordinates (y up).
void mouse(QVSymbolPreviewView &view, QEvent::Type type, QPointF at)
{
    const QPointF local(at.x(), view.height() - at.y());
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, view.mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

} // namespace

TEST_F(QVKeyEntrySheetViewTest, ShowsTheTypeAndEditsItThroughTheWizard)
{
    QVKeyEntrySheet sheet(wizard);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Edit Instrument Type"));
    EXPECT_EQ(sheet.identifierField()->text(), QStringLiteral("S26"));
    EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("Source Four"));
    EXPECT_EQ(sheet.kindPopUp()->currentText(), QStringLiteral("Ellipsoidal"));
    const auto symbols = QVSymbolManager::sharedQVSymbolManager();
    EXPECT_EQ(sheet.symbolPalette()->selectedIndex(),
              symbols->indexOfSymbol(wizard.keyEntry()->symbol().get()));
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
    EXPECT_EQ(key->entryWithKeyID(QStringLiteral("Z"))->stringForKey(QVKeyEntry::NameKey),
              QStringLiteral("Zoom"));
}

TEST_F(QVKeyEntrySheetViewTest, TheSymbolEditorDrawsTheTypesOwnSymbolOnACopy)
{
    QVKeyEntrySheet sheet(wizard);
    const QVSymbolPtr library = wizard.keyEntry()->symbol();
    ASSERT_TRUE(library);
    const std::vector<SymbolPoint> libraryPoints = pointsOf(*library);
    std::vector<SymbolPoint> drawn = libraryPoints;
    drawn.push_back({10, 0, QVSymbolPoint::LineTo});

    // A point added by a click and moved by a drag; the editor's Undo takes the move back.
    onSymbolEditor(QDialogButtonBox::Ok, [&](QVSymbolEditorWindow &editor) {
        ASSERT_NE(editor.symbol().get(), library.get());
        EXPECT_EQ(pointsOf(*editor.symbol()), libraryPoints);
        // Shown larger than it is: the symbol fills the preview.
        EXPECT_GT(editor.preview()->magnification(), 1);
        saveScreenshot(*editor.window(), QStringLiteral("key-entry-symbol-editor"));
        editor.magnifyField()->setValue(1);
        QVSymbolPreviewView &preview = *editor.preview();
        mouse(preview, QEvent::MouseButtonPress, {105, 85});
        mouse(preview, QEvent::MouseButtonRelease, {105, 85});
        RunLoop::runUntilIdle();
        ASSERT_EQ(pointsOf(*editor.symbol()), drawn);
        const int last = editor.pointsTable()->model()->rowCount() - 1;
        editor.pointsTable()->selectRow(last);
        mouse(preview, QEvent::MouseButtonPress, {105, 85});
        mouse(preview, QEvent::MouseMove, {115, 95});
        mouse(preview, QEvent::MouseButtonRelease, {115, 95});
        RunLoop::runUntilIdle();
        EXPECT_EQ(pointsOf(*editor.symbol()).back(), (SymbolPoint{20, 10, QVSymbolPoint::LineTo}));
        editor.pointsTable()->undo();
        EXPECT_EQ(pointsOf(*editor.symbol()), drawn);
    });
    sheet.editSymbolButton()->click();
    const QVKeyEntryPtr &entry = wizard.keyEntry();
    ASSERT_TRUE(entry->hasCustomSymbol());
    const QVSymbolPtr own = entry->symbol();
    EXPECT_EQ(pointsOf(*own), drawn);
    EXPECT_EQ(dynamic_cast<QVMutableSymbol *>(own.get()), nullptr);
    EXPECT_FALSE(own->identifier().isEmpty());
    EXPECT_NE(own->identifier(), library->identifier());
    EXPECT_EQ(entry->symbolID(), own->identifier());
    EXPECT_EQ(pointsOf(*library), libraryPoints);
    EXPECT_EQ(QVSymbolManager::sharedCustomSymbolForID(own->identifier()), nullptr);
    EXPECT_EQ(sheet.symbolPalette()->selectedIndex(), -1);
    EXPECT_EQ(sheet.symbolLabel()->text(), QStringLiteral("The type's own symbol"));

    // One step of the sheet: undone, the library symbol is back; redone, the own one.
    RunLoop::runUntilIdle();
    EXPECT_EQ(wizard.undoManager().undoActionName(), QStringLiteral("Edit Symbol"));
    sheet.undoAction()->trigger();
    EXPECT_EQ(entry->symbol(), library);
    EXPECT_FALSE(entry->hasCustomSymbol());
    sheet.redoAction()->trigger();
    EXPECT_EQ(entry->symbol(), own);
    EXPECT_TRUE(entry->hasCustomSymbol());

    // A double-click edits the own symbol again, under its identifier; Cancel changes nothing,
    // and so does OK with the points unchanged.
    for (const auto end : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        onSymbolEditor(end, [&](QVSymbolEditorWindow &editor) {
            EXPECT_EQ(editor.symbol()->identifier(), own->identifier());
            if (end == QDialogButtonBox::Cancel)
                editor.pointsTable()->addPoint();
        });
        QTest::mouseDClick(sheet.symbolPreview(), Qt::LeftButton);
        EXPECT_EQ(entry->symbol(), own);
        EXPECT_EQ(pointsOf(*own), drawn);
    }
    // No further step: one Undo is back at the library symbol.
    RunLoop::runUntilIdle();
    sheet.undoAction()->trigger();
    EXPECT_EQ(entry->symbol(), library);
}

TEST_F(QVKeyEntrySheetViewTest, TheSymbolEditorClosesWithTheSheet)
{
    QVKeyEntrySheet sheet(wizard);
    const QVSymbolPtr library = wizard.keyEntry()->symbol();
    QTimer::singleShot(0, &sheet, [&] {
        // The document cancels the sheet while the editor shows over it.
        onSymbolEditor(QDialogButtonBox::NoButton, [&](QVSymbolEditorWindow &editor) {
            editor.pointsTable()->addPoint();
            wizard.cancelButtonClicked();
        });
        sheet.editSymbolButton()->click();
    });
    EXPECT_EQ(sheet.runSheet(nullptr), 0);
    EXPECT_EQ(sheet.findChild<QVSymbolEditorWindow *>(), nullptr);
    EXPECT_EQ(wizard.keyEntry()->symbol(), library);
    EXPECT_FALSE(wizard.keyEntry()->hasCustomSymbol());
}
