// Drives the inspector's field editing from the real plan, as a new user would: with an
// instrument selected, c opens its channel in the Info tab and Return puts the keyboard back on
// the plan; C shows the channel labels as one Edit ▸ Undo step; Tab on the Measurement tab opens
// the measurement table's first value; a double-click on a purpose opens the text sheet, whose OK
// reaches the instrument as one undo step, and a double-click on a channel opens its cell.
// The Tools tab numbers and duplicates through the canvas. Pictures of the window and each
// sheet are written for looking at.
#include "DocumentWindowPlot.h"
#include "DialogDriving.h"
#include "Screenshot.h"

#include "app/ui/QVTextViewSheet.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "database/QVDatabaseManager.h"
#include "database/QVListSheetController.h"
#include "database/ui/QVListSheetDialog.h"
#include "document/QVTextViewSheetController.h"
#include "inspector/QVInspector.h"
#include "inspector/QVModelDataTextController.h"
#include "inspector/QVSelectionInfoProperties.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "inspector/ui/QVInspectorView.h"
#include "inspector/ui/QVModelDataTextSheet.h"
#include "inspector/ui/QVSelectionInfoPropertyTableView.h"
#include "inspector/ui/QVSelectionPropertyTableView.h"
#include "sections/ui/QVModelDataSheet.h"
#include "text/QVInfoTextFields.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QSlider>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{

struct KeysPlot {
    KeysPlot() : doc(plotWithOneInstrumentType())
    {
        QVLayer *layer = doc->currentLayer();
        for (int i = 0; i < 2; ++i) {
            auto light = QVLight::lightWithContainer(layer);
            layer->addObject(light);
            light->setLocation(QPointF(150 + 150 * i, 200));
            light->setInfo(QString::number(i + 1), QStringLiteral("chan"));
            lights << light;
        }
        doc->undoManager()->removeAllActions();
        QVSelectionInfoProperties::setCategoryExpanded(doc->databaseManager()->categoryIndexForKey("chan"), true);
        QVSelectionInfoProperties::setCategoryExpanded(doc->databaseManager()->categoryIndexForKey("use"), true);
    }
    std::shared_ptr<QVDocument> doc;
    QList<std::shared_ptr<QVLight>> lights;
};

void showInspector(QVDocumentWindow &window)
{
    choose(window, QStringLiteral("toggleInspector:"));
    ASSERT_TRUE(inspectorHasOpened(window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace

TEST(QVInfoEditingKeysWindowTest, LettersReturnAndTabInThePlanEditTheInspectorAndGiveTheKeyboardBack)
{
    KeysPlot plot;
    ShownPlot shown(plot.doc, QSize(1000, 650));
    QVDocumentWindow &window = shown.window;
    showInspector(window);
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*plot.doc);
    selection.selectIndividualObject(plot.lights[0]);
    RunLoop::runUntilIdle();
    QVViewScrollArea *plan = window.scrollArea();
    plan->setFocus();

    // c: the Info tab with the channel open, its text selected.
    QTest::keyClick(plan, 'c');
    EXPECT_EQ(window.inspector()->currentTab(), QVInspector::InfoTab);
    QVSelectionInfoPropertyTableView *outline = window.infoOutline();
    ASSERT_TRUE(outline->isEditingCell());
    auto *editor = qobject_cast<QPlainTextEdit *>(outline->indexWidget(outline->currentIndex()));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->textCursor().selectedText(), "1");
    saveScreenshot(window, QStringLiteral("info_keys_1_channel_open"));
    QTest::keyClicks(editor, "21");
    QTest::keyClick(editor, Qt::Key_Return);
    RunLoop::runUntilIdle();
    EXPECT_EQ(plot.lights[0]->infoForKey("chan"), "21");
    EXPECT_EQ(plot.lights[1]->infoForKey("chan"), "2");
    EXPECT_EQ(QApplication::focusWidget(), plan) << "the keyboard is back on the plan";

    // C: the channel labels of the selection, one undo step.
    selection.setSelection({plot.lights[0], plot.lights[1]});
    RunLoop::runUntilIdle();
    QTest::keyClick(plan, 'C', Qt::ShiftModifier);
    RunLoop::runUntilIdle();
    for (const auto &light : plot.lights)
        EXPECT_TRUE(light->infoTextFields()->hasFieldForKey("chan"));
    saveScreenshot(window, QStringLiteral("info_keys_2_labels_shown"));
    choose(window, QStringLiteral("undo:"));
    for (const auto &light : plot.lights)
        EXPECT_FALSE(light->infoTextFields()->hasFieldForKey("chan"));
    choose(window, QStringLiteral("undo:")); // the selection
    choose(window, QStringLiteral("undo:"));
    EXPECT_EQ(plot.lights[0]->infoForKey("chan"), "1");

    // Tab on the Measurement tab: the measurement table's first value opens, not the outline's.
    auto *pane = qobject_cast<QVInspectorView *>(window.inspectorPane());
    ASSERT_NE(pane, nullptr);
    QTest::mouseClick(pane->cell(QVInspector::cellForTab(QVInspector::MeasurementTab)), Qt::LeftButton);
    ASSERT_EQ(window.inspector()->currentTab(), QVInspector::MeasurementTab);
    plan->setFocus();
    QTest::keyClick(plan, Qt::Key_Tab);
    QVSelectionPropertyTableView *table = window.measurementTable();
    ASSERT_TRUE(table->isEditingCell());
    EXPECT_EQ(table->currentIndex().row(), 0);
    EXPECT_EQ(table->currentIndex().column(), 1);
    EXPECT_FALSE(outline->isEditingCell());
    saveScreenshot(window, QStringLiteral("info_keys_3_tab_in_measurement"));
}

TEST(QVInfoEditingKeysWindowTest, DoubleClickedPurposeOpensTheTextSheetAndChannelItsCell)
{
    QVTextViewSheet::registerWithControllers();
    KeysPlot plot;
    plot.lights[0]->setInfo(QStringLiteral("front wash"), QStringLiteral("use"));
    plot.doc->undoManager()->removeAllActions();
    ShownPlot shown(plot.doc, QSize(1000, 650));
    QVDocumentWindow &window = shown.window;
    showInspector(window);
    QVSelectionManager::selectionManagerOf(*plot.doc)->selectIndividualObject(plot.lights[0]);
    RunLoop::runUntilIdle();
    window.inspector()->setCurrentTab(QVInspector::InfoTab);
    QVSelectionInfoPropertyTableView *outline = window.infoOutline();
    QVSelectionInfoProperties &list = *outline->dataSource();
    const auto doubleClick = [&](const char *key) {
        const QModelIndex name = list.indexForKey(QString::fromLatin1(key));
        ASSERT_TRUE(name.isValid()) << key;
        outline->scrollTo(name);
        const QPoint at = outline->visualRect(name).center();
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(outline->viewport(), Qt::LeftButton, {}, at);
    };

    // The purpose: the text sheet, its text typed over, OK.
    bool sawSheet = false;
    whenShown([&](QDialog *dialog) {
        auto *sheet = qobject_cast<QVTextViewSheet *>(dialog);
        ASSERT_NE(sheet, nullptr);
        sawSheet = true;
        EXPECT_EQ(sheet->textView()->toPlainText(), "front wash");
        sheet->textView()->selectAll();
        QTest::keyClicks(sheet->textView(), "side wash");
        saveScreenshot(*sheet, QStringLiteral("info_keys_4_text_sheet"));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    doubleClick("use");
    RunLoop::runUntilIdle();
    EXPECT_TRUE(sawSheet);
    EXPECT_EQ(plot.lights[0]->infoForKey("use"), "side wash");
    EXPECT_EQ(window.inspector()->textSheetController(), nullptr);
    choose(window, QStringLiteral("undo:"));
    EXPECT_EQ(plot.lights[0]->infoForKey("use"), "front wash");

    // A conventional instrument's channel: the cell.
    doubleClick("chan");
    EXPECT_TRUE(outline->isEditingCell());
    EXPECT_EQ(list.propertyForItem(outline->currentIndex())->key(), "chan");
}

// The sheets as they look, for the eye: the channel list and the least model-data sheet.
TEST(QVInfoEditingKeysWindowTest, SheetPictures)
{
    auto list = std::make_shared<QVListSheetController>();
    list->awakeFromNib();
    list->setParametersFromString(QStringLiteral("101;102;103"));
    QVListSheetDialog listSheet(list);
    listSheet.show();
    saveScreenshot(listSheet, QStringLiteral("info_keys_5_channel_list_sheet"));
    QVModelDataTextController model;
    model.setupUsingString(QStringLiteral("%;l10.0;r12.5;w"));
    QVModelDataTextSheet modelSheet(model);
    modelSheet.show();
    EXPECT_EQ(modelSheet.field()->text(), "%;l10.0;r12.5;w");
    saveScreenshot(modelSheet, QStringLiteral("info_keys_6_model_data_sheet"));
}

// Two instruments, a double-click on their beam-model data, a shutter moved, Edit ▸ Undo: the
// sections' sheet applies each change to both at once, and Cancel puts the first text back.
TEST(QVInfoEditingKeysWindowTest, BeamModelDataSheetAppliesToBothInstrumentsAndUndoes)
{
    QVModelDataSheet::registerWithInspectors();
    KeysPlot plot;
    for (const auto &light : plot.lights)
        light->setInfo(QStringLiteral("%;l10.0"), QStringLiteral("glr"));
    plot.doc->undoManager()->removeAllActions();
    ShownPlot shown(plot.doc, QSize(1000, 650));
    QVDocumentWindow &window = shown.window;
    showInspector(window);
    QVSelectionManager::selectionManagerOf(*plot.doc)->setSelection({plot.lights[0], plot.lights[1]});
    RunLoop::runUntilIdle();
    window.inspector()->setCurrentTab(QVInspector::InfoTab);
    QVSelectionInfoPropertyTableView *outline = window.infoOutline();
    QVSelectionInfoProperties &list = *outline->dataSource();
    const auto model = list.propertyForKey(QStringLiteral("glr"));
    ASSERT_NE(model, nullptr);
    const QModelIndex name = list.indexForKey(QStringLiteral("glr"));
    if (name.isValid()) {
        outline->expand(name.parent());
        outline->scrollTo(name);
    }

    bool sawSheet = false;
    whenShown([&](QDialog *dialog) {
        auto *sheet = qobject_cast<QVModelDataSheet *>(dialog);
        ASSERT_NE(sheet, nullptr);
        sawSheet = true;
        EXPECT_EQ(sheet->cutSlider(QVModelDataController::Left)->value(), 10 * QVModelDataSheet::SliderScale);
        EXPECT_TRUE(sheet->highShadowBiasBox()->isChecked() == false);
        // Each change is an event of its own, as the user's are.
        sheet->cutSlider(QVModelDataController::Top)->setValue(55);
        RunLoop::runUntilIdle();
        saveScreenshot(*sheet, QStringLiteral("info_keys_7_model_data_sheet"));
        EXPECT_EQ(plot.lights[0]->infoForKey("glr"), "%;l10.0;t5.5");
        EXPECT_EQ(plot.lights[1]->infoForKey("glr"), "%;l10.0;t5.5");
        sheet->patternUsedBox()->click();
        RunLoop::runUntilIdle();
        EXPECT_EQ(plot.lights[1]->infoForKey("glr"), "%;l10.0;t5.5;p");
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    });
    if (name.isValid()) {
        const QPoint at = outline->visualRect(name).center();
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(outline->viewport(), Qt::LeftButton, {}, at);
    } else {
        // The key's category is not shown: the outline's "Edit Value..." reaches the same.
        window.inspector()->doInfoDoubleClick(std::dynamic_pointer_cast<QVSelectionInfoProperty>(model));
    }
    RunLoop::runUntilIdle();
    ASSERT_TRUE(sawSheet);
    EXPECT_EQ(plot.lights[0]->infoForKey("glr"), "%;l10.0");
    EXPECT_EQ(plot.lights[1]->infoForKey("glr"), "%;l10.0");
    EXPECT_EQ(window.inspector()->modelDataController(), nullptr);
    // Each change stays in the history: undo the Cancel, then the pattern.
    choose(window, QStringLiteral("undo:"));
    EXPECT_EQ(plot.lights[0]->infoForKey("glr"), "%;l10.0;t5.5;p");
    choose(window, QStringLiteral("undo:"));
    EXPECT_EQ(plot.lights[1]->infoForKey("glr"), "%;l10.0;t5.5");
}

// The Tools tab in the real window: six instruments numbered from the tab's fields and its
// Number button, the start field moving on; Duplicate from the pull-down with the tab's copies,
// distance and direction.
TEST(QVInfoEditingKeysWindowTest, ToolsTabNumbersAndDuplicatesThroughTheCanvas)
{
    KeysPlot plot;
    QVLayer *layer = plot.doc->currentLayer();
    while (plot.lights.size() < 6) {
        auto light = QVLight::lightWithContainer(layer);
        layer->addObject(light);
        light->setLocation(QPointF(150 + 100 * plot.lights.size(), 300));
        plot.lights << light;
    }
    plot.doc->undoManager()->removeAllActions();
    ShownPlot shown(plot.doc, QSize(1000, 650));
    QVDocumentWindow &window = shown.window;
    showInspector(window);
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*plot.doc);
    QList<std::shared_ptr<QVShape>> all(plot.lights.begin(), plot.lights.end());
    selection.setSelection(all);
    RunLoop::runUntilIdle();
    auto *pane = qobject_cast<QVInspectorView *>(window.inspectorPane());
    QTest::mouseClick(pane->cell(QVInspector::cellForTab(QVInspector::ToolsTab)), Qt::LeftButton);
    const auto typeInto = [&](const char *name, const QString &text) {
        auto *field = pane->findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    auto *fields = pane->findChild<QComboBox *>(QStringLiteral("fieldPopup"));
    const int channel = fields->findText(plot.doc->databaseManager()->humanKeyForLightInfoKey("chan"));
    ASSERT_GE(channel, 0);
    fields->setCurrentIndex(channel);
    Q_EMIT fields->activated(channel);
    typeInto("startwithField", "1");
    typeInto("changebyField", "10");
    typeInto("changeeveryField", "2");
    pane->findChild<QCheckBox *>(QStringLiteral("appendsubdivisionButton"))->setChecked(true);
    pane->findChild<QPushButton *>(QStringLiteral("autofillButton"))->click();
    RunLoop::runUntilIdle();
    QStringList channels;
    for (const auto &light : plot.lights)
        channels << light->infoForKey("chan");
    EXPECT_EQ(channels, (QStringList{"1a", "1b", "11a", "11b", "21a", "21b"}));
    EXPECT_EQ(pane->findChild<QLineEdit *>(QStringLiteral("startwithField"))->text(), "31");
    saveScreenshot(window, QStringLiteral("info_keys_8_tools_tab_numbered"));

    // Duplicate one instrument three times, 36 points to the right each.
    selection.setSelection({plot.lights[0]});
    RunLoop::runUntilIdle();
    typeInto("copiesField", "3");
    // The distance in points, by its stepper (the field takes lengths at the plot's scale).
    pane->findChild<QDoubleSpinBox *>(QStringLiteral("distanceStepper"))->setValue(36);
    typeInto("directionField", "90");
    ASSERT_FLOAT_EQ(QVInspector::distance(), 36);
    QMenu *menu = pane->findChild<QToolButton *>(QStringLiteral("moveDuplicateMenu"))->menu();
    for (QAction *item : menu->actions())
        if (item->data() == "duplicateObjects:")
            item->trigger();
    RunLoop::runUntilIdle();
    const QList<std::shared_ptr<QVShape>> copies = selection.selection();
    ASSERT_EQ(copies.size(), 3);
    QList<double> offsets;
    for (const auto &copy : copies)
        offsets << copy->location().x() - plot.lights[0]->location().x();
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets, (QList<double>{36, 72, 108}));
}
