// Drives in-place text editing in a plot's window as a new user would, with real Qt events:
// Tools ▸ New Text ▸ Plain Text Field, the text tool by its key, a click on the plan and typing,
// a word made bold in the font panel (Ctrl+T), a click elsewhere that turns the field into a
// styled area, and Edit ▸ Undo bringing the field back; a styled area and a channel field
// through the menus. Pictures of each step are written for looking at.
#include "DocumentWindowPlot.h"
#include "FontDialogChoice.h"
#include "Screenshot.h"

#include "app/ui/QVAppActions.h"
#include "app/ui/QVToolsPalette.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVFontPanel.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "inspector/QVLightInfoProperty.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"

#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>
#include <QRegularExpression>
#include <QListView>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace
{

// The item of that title in the menu or its submenus, mnemonics ignored.
QAction *titled(QMenu *menu, const QString &title)
{
    if (!menu)
        return nullptr;
    for (QAction *entry : menu->actions()) {
        if (entry->text().remove(u'&') == title)
            return entry;
        if (QAction *inner = titled(entry->menu(), title))
            return inner;
    }
    return nullptr;
}

// A plot with one instrument type in its window at 100 %, without the inspector, active.
class QVTextFieldDriveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QFontInfo(QVTextfield::defaultFont()).family() != QLatin1String("DejaVu Sans"))
            GTEST_SKIP() << "the walk-through picks DejaVu Sans Bold (fonts-dejavu-core)";
        registerTextShapeClasses();
        windows.setQuitsWithLastWindow(false);
        // As the program does at start: a change in the font panel goes to the window in front.
        QVDocumentWindow::installFontPanelHandler();
        doc = plotWithOneInstrumentType();
        doc->qvviewSettings()->setShowInspector(false);
        doc->qvviewSettings()->setZoom(1);
        controller.addDocument(doc);
        windows.showDocument(doc);
        RunLoop::runUntilIdle();
        window = QVDocumentWindow::windowForDocument(doc.get());
        ASSERT_TRUE(window);
        window->resize(820, 620);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Without a window manager (a bare X server) the window is made active by hand.
        QApplication::setActiveWindow(window);
        (void)QTest::qWaitForWindowActive(window, 1000);
        scroll = window->scrollArea();
        canvas = scroll->viewport();
        scroll->scrollToPoint(QPointF(0, 0));
        RunLoop::runUntilIdle();
        layer = doc->currentLayer();
    }

    QPoint pixel(double x, double y) const { return scroll->documentTransform().map(QPointF(x, y)).toPoint(); }

    // The text tool of that kind clicked at the point: the field it opens for typing, or none.
    QVTextfield *clickNewText(const QString &kind, const QPoint &at)
    {
        if (!pickNewText(kind))
            return nullptr;
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_8);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        return dynamic_cast<QVTextfield *>(window->view()->editingField());
    }

    // Tools ▸ New Text ▸ the kind, as its menu shows it.
    QMenu *pickNewText(const QString &kind)
    {
        QAction *item = nullptr;
        for (QAction *entry : window->menuBar()->actions())
            if (entry->text().remove(u'&') == QLatin1String("Tools") && !item)
                item = titled(entry->menu(), kind);
        if (!item)
            return nullptr;
        auto *menu = qobject_cast<QMenu *>(item->parent());
        if (menu)
            Q_EMIT menu->aboutToShow();
        item->trigger();
        RunLoop::runUntilIdle();
        return menu;
    }

    QVAppDelegate delegate;
    QVAppMenus menus{delegate};
    QVAppActions actions{delegate, nullptr};
    QVDocumentController controller;
    QVDocumentWindows windows{controller, &delegate, &menus, &actions};
    std::shared_ptr<QVDocument> doc;
    QVDocumentWindow *window = nullptr;
    QVViewScrollArea *scroll = nullptr;
    QWidget *canvas = nullptr;
    QVLayer *layer = nullptr;
};

TEST_F(QVTextFieldDriveTest, TypeBoldAWordInTheFontPanelAndUndo)
{
    // Tools ▸ New Text ▸ Plain Text Field.
    UserDefaults::standard().setInteger(1, QStringLiteral("new_text_field_mode"));
    QMenu *newText = pickNewText(QStringLiteral("Plain Text Field"));
    ASSERT_TRUE(newText);
    EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("new_text_field_mode")), 0);
    newText->popup(window->mapToGlobal(QPoint(200, 40)));
    QCoreApplication::processEvents();
    saveScreenshot(*newText, QStringLiteral("text_drive_1_new_text_menu"));
    newText->hide();

    // The text tool by its key, a click on the plan, typing.
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_8);
    ASSERT_EQ(window->toolsPalette()->tools().tool(), 7);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(300, 300));
    auto *field = dynamic_cast<QVTextfield *>(window->view()->editingField());
    ASSERT_TRUE(field);
    const std::shared_ptr<QVShape> kept = field->shared_from_this();
    auto *editor = qobject_cast<QTextEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << "the one-line editor has the keyboard";
    QTest::keyClicks(editor, QStringLiteral("Front Boom"));
    EXPECT_EQ(field->text(), QStringLiteral("Front Boom"));
    saveScreenshot(*window, QStringLiteral("text_drive_2_typed"));

    // The last word selected, Font ▸ Show Fonts by its key, Bold in the panel.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("Boom"));
    const auto fontDefaults = [] {
        return std::pair(UserDefaults::standard().objectForKey(QVTextfield::DefaultFontNameKey),
                         UserDefaults::standard().objectForKey(QVTextfield::DefaultFontSizeKey));
    };
    const auto before = fontDefaults();
    QTest::keySequence(editor, QKeySequence(Qt::CTRL | Qt::Key_T));
    RunLoop::runUntilIdle();
    QFontDialog *panel = QVFontPanel::sharedFontPanel().dialog();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->currentFont().pointSizeF(), field->font()->pointSizeF()) << "the panel shows the run's font";
    ASSERT_TRUE(chooseInFontDialog(*panel, QStringLiteral("Bold")));
    RunLoop::runUntilIdle();
    saveScreenshot(*panel, QStringLiteral("text_drive_3_font_panel"));
    panel->hide();
    QApplication::setActiveWindow(window);
    editor->setFocus();
    RunLoop::runUntilIdle();
    EXPECT_EQ(fontDefaults(), before) << "the font of new text stays";
    saveScreenshot(*window, QStringLiteral("text_drive_4_bold_word"));

    // A click elsewhere: the field is now a styled area, and the canvas has the keyboard.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(600, 500));
    RunLoop::runUntilIdle();
    EXPECT_FALSE(window->view()->editingField());
    EXPECT_FALSE(layer->containsObject(field));
    ASSERT_FALSE(layer->objects().isEmpty());
    auto *styled = dynamic_cast<QVTextarea *>(layer->objects().last().get());
    ASSERT_TRUE(styled);
    ASSERT_EQ(styled->text().runs().size(), 2);
    EXPECT_EQ(styled->text().runs()[1].text, QStringLiteral("Boom"));
    EXPECT_TRUE(styled->text().runs()[1].attributes.bold);
    EXPECT_FALSE(styled->text().runs()[0].attributes.bold);
    EXPECT_TRUE(scroll->hasFocus() || canvas->hasFocus()) << "the canvas has the keyboard again";
    saveScreenshot(*window, QStringLiteral("text_drive_5_area"));

    // Edit ▸ Undo.
    choose(*window, QStringLiteral("undo:"));
    EXPECT_TRUE(layer->containsObject(field)) << "the field is back";
    EXPECT_FALSE(layer->containsObject(styled));
    EXPECT_EQ(field->text(), QStringLiteral("Front Boom"));
    saveScreenshot(*window, QStringLiteral("text_drive_6_undone"));
}

// Edit ▸ Undo while typing ends the typing first, so the field and what was typed never differ.
TEST_F(QVTextFieldDriveTest, UndoWhileTypingEndsTheTypingFirst)
{
    QVTextfield *field = clickNewText(QStringLiteral("Plain Text Field"), pixel(300, 300));
    ASSERT_TRUE(field);
    const std::shared_ptr<QVShape> kept = field->shared_from_this();
    auto *editor = qobject_cast<QTextEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("Short"));
    RunLoop::runUntilIdle();
    QTest::keyClicks(editor, QStringLiteral("XY"));
    RunLoop::runUntilIdle();
    EXPECT_EQ(field->text(), QStringLiteral("ShortXY"));

    choose(*window, QStringLiteral("undo:"));
    EXPECT_FALSE(window->view()->editingField());
    EXPECT_EQ(field->text(), QStringLiteral("Short"));
    doc->undoManager()->removeAllActions();
}

// Tools ▸ New Text ▸ Styled Text Area, the text tool, a dragged box, two typed lines (Return
// breaks the line), Text ▸ Align Right and Font ▸ Show Fonts on the selected area, each undone
// in one step, the plot written and read back in both formats; then a channel field made with
// the text tool, its value and label box set as the inspector sets them, View ▸ Show Channel
// Levels, copy and paste with increasing numbers.
TEST_F(QVTextFieldDriveTest, StyledAreaAndChannelFieldInTheWindow)
{
    UndoManager *undo = doc->undoManager();

    // Tools ▸ New Text ▸ Styled Text Area, the text tool, a dragged box, two lines.
    ASSERT_TRUE(pickNewText(QStringLiteral("Styled Text Area")));
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_8);
    ASSERT_EQ(window->toolsPalette()->tools().tool(), 7);
    QTest::mousePress(canvas, Qt::LeftButton, {}, pixel(200, 300));
    QTest::mouseMove(canvas, pixel(260, 280));
    QTest::mouseMove(canvas, pixel(360, 240));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, pixel(360, 240));
    RunLoop::runUntilIdle();
    auto *area = dynamic_cast<QVTextarea *>(window->view()->editingField());
    ASSERT_TRUE(area) << "the styled area is open for typing";
    const std::shared_ptr<QVShape> kept = area->shared_from_this();
    auto *editor = qobject_cast<QTextEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("House left"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(window->view()->editingField(), area) << "Return breaks the line";
    QTest::keyClicks(editor, QStringLiteral("Boom"));
    saveScreenshot(*window, QStringLiteral("area_drive_1_typed"));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(600, 500));
    RunLoop::runUntilIdle();
    ASSERT_FALSE(window->view()->editingField());
    EXPECT_EQ(area->text().string().split(QRegularExpression(QStringLiteral("[\n\u2029\u2028]"))),
              (QStringList{"House left", "Boom"}));
    EXPECT_EQ(area->text().attributesAt(0).fontFamily, QStringLiteral("DejaVu Sans"));

    // Selected, Text ▸ Align Right, then Edit ▸ Undo.
    window->toolsPalette()->tools().setTool(0);
    doc->selectionManager()->selectIndividualObject(kept);
    RunLoop::runUntilIdle();
    const StyledText typed = area->text();
    choose(*window, QStringLiteral("alignRight:"));
    for (const TextRun &run : area->text().runs())
        EXPECT_EQ(run.attributes.alignment, TextAlignment::Right);
    saveScreenshot(*window, QStringLiteral("area_drive_2_aligned_right"));
    choose(*window, QStringLiteral("undo:"));
    EXPECT_EQ(area->text(), typed);

    // Font ▸ Show Fonts, Bold in the panel, one undo back.
    const QRectF box(area->location(), area->size());
    choose(*window, QStringLiteral("orderFrontFontPanel:"));
    QFontDialog *panel = QVFontPanel::sharedFontPanel().dialog();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(chooseInFontDialog(*panel, QStringLiteral("Bold")));
    RunLoop::runUntilIdle();
    panel->hide();
    QApplication::setActiveWindow(window);
    RunLoop::runUntilIdle();
    for (const TextRun &run : area->text().runs())
        EXPECT_TRUE(run.attributes.bold);
    saveScreenshot(*window, QStringLiteral("area_drive_3_bold"));
    choose(*window, QStringLiteral("undo:"));
    EXPECT_EQ(area->text(), typed);
    EXPECT_EQ(QRectF(area->location(), area->size()), box);

    // Written and read back, in both plot formats.
    QVLayerManager::registerArchiveClasses();
    for (const QString &format : {QVDocumentController::xmlTypeName(), QVDocumentController::plotTypeName()}) {
        QVDocumentError error;
        const std::optional<QByteArray> data = doc->dataOfType(format, &error);
        ASSERT_TRUE(data) << format.toStdString();
        auto reread = plotWithOneInstrumentType();
        ASSERT_TRUE(reread->readFromData(*data, format, &error)) << format.toStdString();
        QList<QVTextarea *> areas;
        for (const auto &object : reread->currentLayer()->objects())
            if (auto *read = dynamic_cast<QVTextarea *>(object.get()))
                areas.append(read);
        ASSERT_EQ(areas.size(), 1) << format.toStdString();
        EXPECT_EQ(areas.first()->text(), typed) << format.toStdString();
    }

    // A channel field with the text tool.
    doc->selectionManager()->deselectAllSendChange(true);
    auto *channel = dynamic_cast<QVChannelTextField *>(clickNewText(QStringLiteral("Channel Field"), pixel(500, 400)));
    ASSERT_TRUE(channel);
    const std::shared_ptr<QVShape> field = channel->shared_from_this();
    editor = qobject_cast<QTextEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("12"));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(700, 550));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(layer->containsObject(channel));
    window->toolsPalette()->tools().setTool(0);
    doc->selectionManager()->selectIndividualObject(field);
    // The inspector's value and label box go through the selection manager.
    doc->selectionManager()->setWithInfoProperty(
        *QVLightInfoProperty::propertyWith(QStringLiteral("12"), QStringLiteral("chan"), false));
    EXPECT_EQ(channel->channelString(), QStringLiteral("12"));

    // View ▸ Show Channel Levels.
    choose(*window, QStringLiteral("toggleShowChannelLevels:"));
    EXPECT_TRUE(doc->viewSettings()->showChannelLevels());
    saveScreenshot(*window, QStringLiteral("area_drive_4_channel_levels"));

    doc->selectionManager()->addInfoTextFieldForKey(QStringLiteral("chan"));
    EXPECT_TRUE(channel->consoleMode());
    saveScreenshot(*window, QStringLiteral("area_drive_5_console_mode"));
    choose(*window, QStringLiteral("undo:"));
    EXPECT_FALSE(channel->consoleMode());

    // Copy and paste with the paste numbering on.
    UserDefaults::standard().setBool(true, QStringLiteral("increment_pasted_cfields"));
    choose(*window, QStringLiteral("copy:"));
    choose(*window, QStringLiteral("paste:"));
    auto *pasted = dynamic_cast<QVChannelTextField *>(layer->objects().last().get());
    ASSERT_TRUE(pasted);
    EXPECT_NE(pasted, channel);
    EXPECT_EQ(pasted->channelString(), QStringLiteral("13"));
    EXPECT_EQ(pasted->text(), QStringLiteral("13"));
    saveScreenshot(*window, QStringLiteral("area_drive_6_pasted"));

    // A circuit field, its label box ticked: used, crossed out.
    doc->selectionManager()->deselectAllSendChange(true);
    ASSERT_TRUE(pickNewText(QStringLiteral("Circuit Field")));
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_8);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(400, 400));
    auto *circuit = dynamic_cast<QVCircuitTextField *>(window->view()->editingField());
    ASSERT_TRUE(circuit);
    const std::shared_ptr<QVShape> circuitField = circuit->shared_from_this();
    editor = qobject_cast<QTextEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("A7"));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(700, 550));
    RunLoop::runUntilIdle();
    EXPECT_EQ(circuit->circuitString(), QStringLiteral("A7")) << "typing sets the circuit";
    window->toolsPalette()->tools().setTool(0);
    doc->selectionManager()->selectIndividualObject(circuitField);
    doc->selectionManager()->addInfoTextFieldForKey(QStringLiteral("cir"));
    EXPECT_TRUE(circuit->used());
    saveScreenshot(*window, QStringLiteral("area_drive_7_used_circuit"));
    undo->removeAllActions();
}

} // namespace
