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
#include "database/QVKeyEntryWizard.h"
#include "database/ui/QVKeyEntrySheet.h"
#include "database/ui/QVPropertyFieldsTableView.h"
#include "document/QVDocumentController.h"
#include "document/QVLayerManager.h"
#include "inspector/QVInspector.h"
#include "inspector/ui/QVInspectorView.h"
#include "libraries/QVMutableSymbol.h"
#include "libraries/QVSymbolManager.h"
#include "libraries/ui/QVSymbolEditorWindow.h"
#include "libraries/ui/QVSymbolPaletteView.h"
#include "libraries/ui/QVSymbolPointsTableView.h"
#include "libraries/ui/QVSymbolPreviewView.h"
#include "platform/Paths.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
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

// Opens the sheet's symbol editor with its button, acts on it and ends it with OK.
void drawInSymbolEditor(QVKeyEntrySheet &sheet, std::function<void(QVSymbolEditorWindow &)> act)
{
    whenShown([act](QDialog *dialog) {
        auto *editor = dialog->findChild<QVSymbolEditorWindow *>();
        ASSERT_NE(editor, nullptr);
        act(*editor);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    sheet.editSymbolButton()->click();
}

// Clicks or drags in the editor's preview, at points in its own coordinates (y up).
void mouseInPreview(QVSymbolPreviewView &view, QPointF from, QPointF to)
{
    const auto at = [&view](QPointF point) { return QPoint(int(point.x()), view.height() - int(point.y())); };
    QTest::mousePress(&view, Qt::LeftButton, {}, at(from));
    if (to != from)
        QTest::mouseMove(&view, at(to));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, at(to));
}

std::vector<std::tuple<int, double, double>> pointsOf(const QVSymbol &symbol)
{
    std::vector<std::tuple<int, double, double>> points;
    for (const QVSymbolPointPtr &point : symbol.points())
        points.emplace_back(point->opIntValue(), point->xFloatValue(), point->yFloatValue());
    return points;
}

// Instruments of the key's selected type on the plot's first layer, at the points; the plot's
// undo history is empty again.
QList<std::shared_ptr<QVLight>> lightsAt(QVDocument &doc, std::initializer_list<QPointF> points)
{
    QVLayer *layer = doc.layerManager()->layerAtIndex(0);
    QList<std::shared_ptr<QVLight>> lights;
    for (const QPointF point : points) {
        lights.append(QVLight::lightWithContainer(layer));
        layer->addObject(lights.last());
        lights.last()->setLocation(point);
    }
    RunLoop::runUntilIdle();
    doc.undoManager()->removeAllActions();
    return lights;
}

// The plot saved in either format and read back: the check for each reading.
void eachReadBack(QVDocument &doc, const std::function<void(QVDocument &)> &check)
{
    QVDocumentError error;
    for (const QString &format :
         {QVDocumentController::xmlTypeName(), QVDocumentController::plotTypeName()}) {
        SCOPED_TRACE(format.toStdString());
        const std::optional<QByteArray> data = doc.dataOfType(format, &error);
        ASSERT_TRUE(data) << error.failureReason.toStdString();
        QVDocument read;
        QString reason;
        ASSERT_TRUE(format == QVDocumentController::xmlTypeName() ? read.loadXMLData(*data, &reason)
                                                                  : read.loadArchiveData(*data, &reason))
            << reason.toStdString();
        check(read);
    }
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
    key->addEntry(makeEntry(QStringLiteral("zers"), QStringLiteral("Z"), QStringLiteral("Zoom")), -1,
                  nullptr);
    const QVKeyEntryPtr s26 = key->entryWithKeyID(QStringLiteral("S26"));
    s26->setObject(QStringLiteral("575"), QStringLiteral("watts"));
    const QVSymbolPtr symbolA = s26->symbol();
    const QVSymbolPtr symbolB = symbols->symbolForIndex(5);
    ASSERT_NE(symbolA, symbolB);
    key->selectEntryWithKeyID(QStringLiteral("S26"));
    const QList<std::shared_ptr<QVLight>> lights = lightsAt(*doc, {QPointF(100, 100), QPointF(160, 100)});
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
    eachReadBack(*doc, [&](QVDocument &read) {
        const QVKeyEntryPtr stored = read.key()->entryWithKeyID(QStringLiteral("S26"));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->stringForKey(QStringLiteral("watts")), QStringLiteral("750"));
        EXPECT_EQ(stored->symbolID(), symbolB->identifier());
    });
}

TEST(QVKeyEntrySheetWindowTest, ASymbolDrawnInTheSymbolEditorIsTheTypesOwnOnEveryInstrument)
{
    registerApplicationClasses();
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    auto doc = plotWithOneInstrumentType();
    const QVKeyPtr key = doc->key();
    const QVSymbolPtr library = key->entryWithKeyID(QStringLiteral("S26"))->symbol();
    ASSERT_TRUE(library);
    const auto libraryPoints = pointsOf(*library);
    const QList<std::shared_ptr<QVLight>> lights = lightsAt(*doc, {QPointF(150, 200), QPointF(300, 200)});
    ShownPlot shown(doc, QSize(1100, 700));
    choose(shown.window, QStringLiteral("toggleInspector:"));
    ASSERT_TRUE(inspectorHasOpened(shown.window));
    auto *pane = qobject_cast<QVInspectorView *>(shown.window.inspectorPane());
    ASSERT_NE(pane, nullptr);
    QTest::mouseClick(pane->cell(QVInspector::cellForTab(QVInspector::SymbolTab)), Qt::LeftButton);
    RunLoop::runUntilIdle();
    const QVSymbolPaletteView *palette = pane->symbolView();
    ASSERT_EQ(palette->paths().size(), 1);
    const QRectF paletteBefore = palette->paths().first().bounds();
    const QRectF lightBefore = lights.first()->bounds();
    QVKeyEntrySheet::registerWithDocuments();

    // A point at (40, 0), dragged to (40, 20).
    auto drawn = libraryPoints;
    drawn.emplace_back(QVSymbolPoint::LineTo, 40, 20);
    const auto draw = [&](QVSymbolEditorWindow &editor) {
        // The inspector's palette picks nothing while the type is being edited.
        EXPECT_FALSE(shown.window.inspector()->canSelectSymbol());
        editor.magnifyField()->setValue(1);
        QVSymbolPreviewView &preview = *editor.preview();
        mouseInPreview(preview, {135, 85}, {135, 85});
        editor.pointsTable()->selectRow(editor.pointsTable()->model()->rowCount() - 1);
        mouseInPreview(preview, {135, 85}, {135, 105});
        EXPECT_EQ(pointsOf(*editor.symbol()), drawn);
    };

    // Drawn and accepted, then the sheet cancelled: the plot is as it was, byte for byte.
    const QByteArray before = doc->documentContentsAsXMLData();
    onKeyEntrySheet([&](QVKeyEntrySheet &sheet) {
        drawInSymbolEditor(sheet, draw);
        EXPECT_TRUE(sheet.wizard()->keyEntry()->hasCustomSymbol());
        sheet.cancelButton()->click();
    });
    choose(shown.window, QStringLiteral("editKeyEntry:"));
    EXPECT_EQ(doc->documentContentsAsXMLData(), before);
    EXPECT_EQ(key->entryWithKeyID(QStringLiteral("S26"))->symbol(), library);

    // The plan redraws with the type's change and with its undo.
    int redraws = 0;
    const ObserverToken redrawn = NotificationCenter::defaultCenter().addObserverForName(
        QVDocument::RefreshViewsNotification, doc->notificationObject(),
        [&](const Notification &) { ++redraws; });
    onKeyEntrySheet([&](QVKeyEntrySheet &sheet) {
        drawInSymbolEditor(sheet, draw);
        saveScreenshot(sheet, QStringLiteral("instrument-type-sheet-own-symbol"));
        sheet.okButton()->click();
    });
    choose(shown.window, QStringLiteral("editKeyEntry:"));
    EXPECT_GE(redraws, 1);
    const QVKeyEntryPtr edited = key->entryWithKeyID(QStringLiteral("S26"));
    ASSERT_TRUE(edited->hasCustomSymbol());
    const QVSymbolPtr own = edited->symbol();
    EXPECT_EQ(pointsOf(*own), drawn);
    EXPECT_NE(own->identifier(), library->identifier());
    EXPECT_EQ(edited->symbolID(), own->identifier());
    EXPECT_EQ(pointsOf(*library), libraryPoints);
    for (const auto &light : lights) {
        EXPECT_EQ(light->keyEntry()->symbol(), own);
        // The point 40 out reaches past the library symbol.
        EXPECT_GT(light->bounds().width() * light->bounds().height(),
                  lightBefore.width() * lightBefore.height());
    }
    ASSERT_EQ(palette->paths().size(), 1);
    EXPECT_NE(palette->paths().first().bounds(), paletteBefore);
    saveScreenshot(shown.window, QStringLiteral("instrument-type-own-symbol-plot"));

    // One step of the document.
    redraws = 0;
    choose(shown.window, QStringLiteral("undo:"));
    NotificationCenter::defaultCenter().removeObserver(redrawn);
    EXPECT_GE(redraws, 1);
    for (const auto &light : lights)
        EXPECT_EQ(light->bounds().size(), lightBefore.size());
    choose(shown.window, QStringLiteral("redo:"));
    EXPECT_EQ(lights.first()->keyEntry()->symbol()->identifier(), own->identifier());

    // Saved in either format and read back, the type and its instruments keep the symbol.
    eachReadBack(*doc, [&](QVDocument &read) {
        const QVKeyEntryPtr stored = read.key()->entryWithKeyID(QStringLiteral("S26"));
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->hasCustomSymbol());
        EXPECT_EQ(stored->symbolID(), own->identifier());
        EXPECT_EQ(pointsOf(*stored->symbol()), drawn);
        QVShapeList readLights;
        read.layerManager()->addLightsToList(readLights, true, QString(), false);
        ASSERT_EQ(readLights.size(), lights.size());
        for (const QVShapeRef &light : readLights)
            EXPECT_EQ(light->bounds().size(), lights.first()->bounds().size());
    });

    // So does a key file.
    const QVKeyPtr fromFile = QVKey::keyWithXMLObject(*key->xmlObjectIncludingDatabase(false, true));
    ASSERT_TRUE(fromFile && fromFile->entryWithKeyID(QStringLiteral("S26")));
    EXPECT_TRUE(fromFile->entryWithKeyID(QStringLiteral("S26"))->hasCustomSymbol());
    EXPECT_EQ(pointsOf(*fromFile->entryWithKeyID(QStringLiteral("S26"))->symbol()), drawn);
}
