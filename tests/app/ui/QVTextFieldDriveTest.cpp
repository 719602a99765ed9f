// Drives in-place text editing in a plot's window as a new user would, with real Qt events:
// Tools ▸ New Text ▸ Plain Text Field, the text tool by its key, a click on the plan and typing,
// a word made bold in the font panel (Ctrl+T), a click elsewhere that turns the field into a
// styled area, and Edit ▸ Undo bringing the field back. Pictures of each step are written for
// looking at.
#include "DocumentWindowPlot.h"
#include "FontDialogChoice.h"
#include "Screenshot.h"

#include "app/ui/QVAppActions.h"
#include "app/ui/QVToolsPalette.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVFontPanel.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVLayer.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"

#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>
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

TEST(QVTextFieldDriveTest, TypeBoldAWordInTheFontPanelAndUndo)
{
    if (QFontInfo(QVTextfield::defaultFont()).family() != QLatin1String("DejaVu Sans"))
        GTEST_SKIP() << "the walk-through picks DejaVu Sans Bold (fonts-dejavu-core)";
    registerTextShapeClasses();
    QVAppDelegate delegate;
    QVAppMenus menus{delegate};
    QVAppActions actions(delegate, nullptr);
    QVDocumentController controller;
    QVDocumentWindows windows{controller, &delegate, &menus, &actions};
    windows.setQuitsWithLastWindow(false);
    // As the program does at start: a change in the font panel goes to the window in front.
    QVDocumentWindow::installFontPanelHandler();
    auto doc = plotWithOneInstrumentType();
    doc->qvviewSettings()->setShowInspector(false);
    doc->qvviewSettings()->setZoom(1);
    controller.addDocument(doc);
    windows.showDocument(doc);
    RunLoop::runUntilIdle();
    QVDocumentWindow *window = QVDocumentWindow::windowForDocument(doc.get());
    ASSERT_TRUE(window);
    window->resize(820, 620);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Without a window manager (a bare X server) the window is made active by hand.
    QApplication::setActiveWindow(window);
    QTest::qWaitForWindowActive(window, 1000);
    QVViewScrollArea *area = window->scrollArea();
    QWidget *canvas = area->viewport();
    area->scrollToPoint(QPointF(0, 0));
    RunLoop::runUntilIdle();
    const auto pixel = [&](double x, double y) { return area->documentTransform().map(QPointF(x, y)).toPoint(); };
    QVLayer *layer = doc->currentLayer();

    // Tools ▸ New Text ▸ Plain Text Field.
    UserDefaults::standard().setInteger(1, QStringLiteral("new_text_field_mode"));
    QAction *plain = nullptr;
    for (QAction *entry : window->menuBar()->actions())
        if (entry->text().remove(u'&') == QLatin1String("Tools") && !plain)
            plain = titled(entry->menu(), QStringLiteral("Plain Text Field"));
    ASSERT_TRUE(plain);
    QMenu *newText = qobject_cast<QMenu *>(plain->parent());
    ASSERT_TRUE(newText);
    Q_EMIT newText->aboutToShow();
    plain->trigger();
    RunLoop::runUntilIdle();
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
    EXPECT_TRUE(area->hasFocus() || canvas->hasFocus()) << "the canvas has the keyboard again";
    saveScreenshot(*window, QStringLiteral("text_drive_5_area"));

    // Edit ▸ Undo.
    choose(*window, QStringLiteral("undo:"));
    EXPECT_TRUE(layer->containsObject(field)) << "the field is back";
    EXPECT_FALSE(layer->containsObject(styled));
    EXPECT_EQ(field->text(), QStringLiteral("Front Boom"));
    saveScreenshot(*window, QStringLiteral("text_drive_6_undone"));
}

} // namespace
