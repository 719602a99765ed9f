// Guards Window > Instrument Types... on a shown plot, as a user meets it: Cancel after edits
// leaves the plot byte for byte; an identifier another type has is refused with its name and the
// sheet stays; a symbol picked in the palette and a wattage typed in the fields table reach every
// instrument of the type on OK, one Undo takes both back and Redo brings them again; the edited
// type is in the plot saved in either format and read back. A picture of the sheet is written
// for looking at.
#include "DialogDriving.h"
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "app/QVClassRegistration.h"
#include "database/QVKeyEntryFieldsModel.h"
#include "database/ui/QVKeyEntrySheet.h"
#include "database/ui/QVPropertyFieldsTableView.h"
#include "document/QVDocumentController.h"
#include "libraries/QVSymbolManager.h"
#include "libraries/ui/QVSymbolPaletteView.h"
#include "platform/Paths.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace
{

// Acts on the key-entry sheet once it shows.
void onKeyEntrySheet(std::function<void(QVKeyEntrySheet &)> act)
{
    whenShown([act](QDialog *dialog) {
        auto *sheet = qobject_cast<QVKeyEntrySheet *>(dialog);
        ASSERT_NE(sheet, nullptr);
        act(*sheet);
    });
}

// Types the text into the value cell of the field, as a user does in the table.
void typeField(QVKeyEntrySheet &sheet, const QString &field, const QString &text)
{
    QVPropertyFieldsTableView *table = sheet.fieldsTable();
    const int row = sheet.fieldsModel()->rowOfFieldKey(field);
    ASSERT_GE(row, 0);
    const QModelIndex value = sheet.fieldsModel()->index(row, QVKeyEntryFieldsModel::ValueColumnIndex);
    table->setCurrentIndex(value);
    table->edit(value);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!editor)
        editor = table->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

void pickSymbol(QVKeyEntrySheet &sheet, qint64 index)
{
    QVSymbolPaletteView *palette = sheet.symbolPalette();
    QTest::mouseClick(palette, Qt::LeftButton, {}, palette->rectAtIndex(index).center().toPoint());
}

} // namespace

TEST(QVKeyEntrySheetWindowTest, InstrumentTypesEditsTheSelectedTypeAsOneUndoStep)
{
    registerApplicationClasses();
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    const auto symbols = QVSymbolManager::sharedQVSymbolManager();
    ASSERT_GT(symbols->symbolCount(), 5);
    auto doc = plotWithOneInstrumentType();
    const QVKeyPtr key = doc->key();
    key->addEntry(makeEntry(QStringLiteral("zers"), QStringLiteral("Z"), QStringLiteral("Zoom")), -1, nullptr);
    const QVKeyEntryPtr s26 = key->entryWithKeyID(QStringLiteral("S26"));
    s26->setObject(QStringLiteral("575"), QStringLiteral("watts"));
    const QVSymbolPtr symbolA = s26->symbol();
    const QVSymbolPtr symbolB = symbols->symbolForIndex(5);
    ASSERT_NE(symbolA, symbolB);
    key->selectEntryWithKeyID(QStringLiteral("S26"));
    QVLayer *layer = doc->layerManager()->layerAtIndex(0);
    QList<std::shared_ptr<QVLight>> lights;
    for (int i = 0; i < 2; ++i) {
        lights.append(QVLight::lightWithContainer(layer));
        layer->addObject(lights.last());
        lights.last()->setLocation(QPointF(100 + 60 * i, 100));
    }
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();
    ShownPlot shown(doc, QSize(760, 520));
    QVKeyEntrySheet::registerWithDocuments();
    const auto everyLight = [&](const QVSymbolPtr &symbol, const char *watts) {
        for (const auto &light : lights) {
            ASSERT_TRUE(light->keyEntry());
            EXPECT_EQ(light->keyEntry()->symbol(), symbol);
            EXPECT_EQ(light->infoForKey(QStringLiteral("watts")), QString::fromLatin1(watts));
        }
    };

    // Cancel after edits: the plot is as it was, byte for byte.
    const QByteArray before = doc->documentContentsAsXMLData();
    onKeyEntrySheet([&](QVKeyEntrySheet &sheet) {
        pickSymbol(sheet, 5);
        typeField(sheet, QStringLiteral("watts"), QStringLiteral("999"));
        sheet.cancelButton()->click();
    });
    choose(shown.window, QStringLiteral("editKeyEntry:"));
    EXPECT_EQ(doc->documentContentsAsXMLData(), before);
    everyLight(symbolA, "575");

    onKeyEntrySheet([&](QVKeyEntrySheet &sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Edit Instrument Type"));
        const QAbstractItemModel *model = sheet.fieldsModel();
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Field"));
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
        EXPECT_FALSE(sheet.fieldsTable()->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(sheet.deviceLabel()->text().isEmpty());

        type(sheet.identifierField(), QStringLiteral("Z"));
        sheet.okButton()->click();
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_TRUE(sheet.messageLabel()->isVisibleTo(&sheet));
        EXPECT_TRUE(sheet.messageLabel()->text().contains(QStringLiteral("Zoom")));
        type(sheet.identifierField(), QStringLiteral("S26"));

        pickSymbol(sheet, 5);
        typeField(sheet, QStringLiteral("watts"), QStringLiteral("750"));
        EXPECT_EQ(sheet.symbolPalette()->selectedIndex(), 5);
        EXPECT_TRUE(sheet.isVisible());
        saveScreenshot(sheet, QStringLiteral("instrument-type-sheet"));
        sheet.okButton()->click();
    });
    choose(shown.window, QStringLiteral("editKeyEntry:"));
    EXPECT_EQ(doc->keyEntryWizard(), nullptr);
    EXPECT_EQ(key->entries().size(), 2);
    everyLight(symbolB, "750");

    choose(shown.window, QStringLiteral("undo:"));
    everyLight(symbolA, "575");
    choose(shown.window, QStringLiteral("redo:"));
    everyLight(symbolB, "750");

    // Saved in either format and read back, the type is the edited one.
    QVDocumentError error;
    for (const QString &format : {QVDocumentController::xmlTypeName(), QVDocumentController::plotTypeName()}) {
        SCOPED_TRACE(format.toStdString());
        const std::optional<QByteArray> data = doc->dataOfType(format, &error);
        ASSERT_TRUE(data) << error.failureReason.toStdString();
        QVDocument read;
        QString reason;
        ASSERT_TRUE(format == QVDocumentController::xmlTypeName() ? read.loadXMLData(*data, &reason)
                                                                  : read.loadArchiveData(*data, &reason))
            << reason.toStdString();
        const QVKeyEntryPtr stored = read.key()->entryWithKeyID(QStringLiteral("S26"));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->stringForKey(QStringLiteral("watts")), QStringLiteral("750"));
        EXPECT_EQ(stored->symbolID(), symbolB->identifier());
    }
}
