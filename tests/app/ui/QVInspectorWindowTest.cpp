// Drives the inspector pane in the document window as a new user would: View ▸ Inspector by its
// key; a drawn rectangle fills the Drawing tab; the Measurement tab shows the empty pane once
// nothing is selected and the table again when something is; the rectangle tool with nothing
// selected shows its defaults; a drawn position turns the Position tab to its position page; and
// Arrange ▸ Duplicate Objects shows the Tools tab. Each tab is pictured for looking at.
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "app/ui/QVToolsPalette.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVLayer.h"
#include "inspector/QVInspector.h"
#include "inspector/ui/QVInspectorView.h"
#include "shapes/QVShape.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(QVInspectorWindowTest, TabsFollowSelectionToolsAndArrangeCommands)
{
    auto doc = plotWithOneInstrumentType();
    doc->qvviewSettings()->setZoom(1);
    doc->qvviewSettings()->setShowInspector(false);
    QVDocumentWindow window(doc);
    window.resize(1000, 700);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    RunLoop::runUntilIdle();
    QVViewScrollArea *area = window.scrollArea();
    area->scrollToPoint(QPointF(0, 0));
    const auto pixel = [&](double x, double y) { return area->documentTransform().map(QPointF(x, y)).toPoint(); };
    const auto drag = [&](int tool, const QRectF &rect) {
        QTest::mouseClick(window.toolsPalette()->cellButton(tool), Qt::LeftButton);
        QTest::mousePress(area->viewport(), Qt::LeftButton, {}, pixel(rect.left(), rect.top()));
        QTest::mouseMove(area->viewport(), pixel(rect.right(), rect.bottom()));
        QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, pixel(rect.right(), rect.bottom()));
        RunLoop::runUntilIdle();
    };

    area->setFocus();
    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
    RunLoop::runUntilIdle();
    ASSERT_TRUE(window.inspectorShowing());
    ASSERT_TRUE(inspectorHasOpened(window));
    EXPECT_EQ(window.inspectorPane()->width(), QVDocumentWindow::InspectorWidth);
    auto *pane = qobject_cast<QVInspectorView *>(window.inspectorPane());
    ASSERT_NE(pane, nullptr);
    const auto shown = [&] { return pane->panelTabs()->currentIndex(); };
    const auto clickTab = [&](int tab) {
        QTest::mouseClick(pane->cell(QVInspector::cellForTab(tab)), Qt::LeftButton);
        RunLoop::runUntilIdle();
    };

    // A rectangle, left selected by the one-shot tool: the Drawing tab shows its stroke.
    drag(QVToolPalette::RectangleTool, QRectF(40, 40, 140, 60));
    ASSERT_EQ(doc->selectionManager()->selectionCount(), 1);
    EXPECT_EQ(shown(), QVInspector::DrawingTab);
    EXPECT_EQ(pane->findChild<QCheckBox *>("strokeButton")->checkState(), Qt::Checked);
    saveScreenshot(*pane, "inspector-drawing-rectangle");

    // The Measurement tab, then nothing selected: the empty pane; selected again: the table.
    clickTab(QVInspector::MeasurementTab);
    EXPECT_EQ(shown(), QVInspector::MeasurementTab);
    saveScreenshot(*pane, "inspector-measurement");
    choose(window, QStringLiteral("deselectAll:"));
    EXPECT_EQ(shown(), QVInspector::EmptyTab);
    saveScreenshot(*pane, "inspector-empty");
    choose(window, QStringLiteral("selectAll:"));
    EXPECT_EQ(shown(), QVInspector::MeasurementTab);

    // Nothing selected on the Drawing tab: the arrow shows the empty pane, the oval tool its
    // defaults.
    choose(window, QStringLiteral("deselectAll:"));
    clickTab(QVInspector::DrawingTab);
    EXPECT_EQ(shown(), QVInspector::EmptyTab);
    QTest::mouseClick(window.toolsPalette()->cellButton(QVToolPalette::OvalTool), Qt::LeftButton);
    RunLoop::runUntilIdle();
    EXPECT_EQ(shown(), QVInspector::DrawingTab);
    saveScreenshot(*pane, "inspector-drawing-oval-defaults");
    QTest::mouseClick(window.toolsPalette()->cellButton(QVToolPalette::ArrowTool), Qt::LeftButton);
    RunLoop::runUntilIdle();
    EXPECT_EQ(shown(), QVInspector::EmptyTab);

    // A position: its page of the Position tab.
    drag(QVToolPalette::PositionTool, QRectF(40, 300, 300, 0));
    clickTab(QVInspector::PositionTab);
    if (doc->selectionManager()->selectionCount() == 1) {
        EXPECT_EQ(pane->positionTabView()->currentIndex(), 0);
    }
    saveScreenshot(*pane, "inspector-position");

    // Every other tab once, with everything selected.
    choose(window, QStringLiteral("selectAll:"));
    for (int tab : {QVInspector::DocumentTab, QVInspector::LayersTab, QVInspector::SymbolTab, QVInspector::InfoTab,
                    QVInspector::BeamTab}) {
        clickTab(tab);
        EXPECT_EQ(shown(), tab);
        saveScreenshot(*pane, QStringLiteral("inspector-tab-%1").arg(tab));
    }

    // Arrange ▸ Duplicate Objects shows the Tools tab.
    clickTab(QVInspector::MeasurementTab);
    choose(window, QStringLiteral("duplicateObjects:"));
    EXPECT_EQ(window.inspector()->currentTab(), QVInspector::ToolsTab);
    EXPECT_EQ(shown(), QVInspector::ToolsTab);
    EXPECT_TRUE(pane->cell(QVInspector::cellForTab(QVInspector::ToolsTab))->isChecked());
    saveScreenshot(*pane, "inspector-tools");
    saveScreenshot(window, "inspector-window");
}
