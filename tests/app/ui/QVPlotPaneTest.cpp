// Guards the stand-in window's centre: a plot shown there is drawn by its canvas, the document
// finds that canvas through its window side (and forgets it when another plot is shown), and the
// View menu's commands reach the canvas with titles and check marks that follow the settings.
// Pictures of the pane at two zooms with the grid on are written for looking at.
#include "Screenshot.h"

#include "app/ui/QVPlotPane.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVViewSettingsModel.h"
#include "platform/Color.h"
#include "shapes/QVShape.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>

#include <gtest/gtest.h>

namespace
{

QAction *itemNamed(QMenu *menu, const QString &name)
{
    for (QAction *item : menu->actions())
        if (item->objectName() == name)
            return item;
    return nullptr;
}

QAction *itemTitled(QMenu *menu, const QString &title)
{
    for (QAction *item : menu->actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

TEST(QVPlotPaneTest, ShowsThePlotAndDrivesItsCanvasFromTheViewMenu)
{
    QVSelectionManager::registerWithDocuments();
    QMainWindow window;
    auto *pane = new QVPlotPane(&window);
    window.setCentralWidget(pane);
    window.resize(700, 520);

    auto doc = std::make_shared<QVDocument>();
    doc->world()->setSpacing(36);
    auto box = std::make_shared<QVShape>();
    box->init();
    doc->currentLayer()->addObject(box);
    box->setLocation(QPointF(100, 100));
    box->setSize(QSizeF(144, 72));
    box->setFillColor(Color(0.9, 0.6, 0.1));
    pane->showDocument(doc);
    ASSERT_NE(pane->view(), nullptr);
    EXPECT_EQ(doc->view(), pane->view());
    EXPECT_EQ(QVSelectionManager::selectionManagerOf(*doc)->currentView(), pane->view());

    QMenu *menu = pane->viewMenu();
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(itemNamed(menu, "toggleGrid:")->text(), QStringLiteral("Show Grid"));
    itemNamed(menu, "toggleGrid:")->trigger();
    itemNamed(menu, "toggleRuler:")->trigger();
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(doc->qvviewSettings()->drawGrid());
    EXPECT_TRUE(doc->qvviewSettings()->showRulers());
    EXPECT_EQ(itemNamed(menu, "toggleGrid:")->text(), QStringLiteral("Hide Grid"));
    EXPECT_EQ(itemNamed(menu, "toggleRuler:")->text(), QStringLiteral("Hide Rulers"));
    EXPECT_TRUE(doc->isDocumentEdited());

    itemNamed(menu, "toggleSnapToGrid:")->trigger();
    EXPECT_TRUE(doc->qvviewSettings()->snapToGrid());
    EXPECT_TRUE(itemNamed(menu, "toggleSnapToGrid:")->isChecked());

    pane->view()->zoomActual();
    pane->scrollArea()->scrollToPoint(QPointF(0, 1e9));
    EXPECT_FALSE(saveScreenshot(window, QStringLiteral("plot_pane_zoom_1")).isEmpty());
    itemTitled(menu, QStringLiteral("Zoom In"))->trigger();
    EXPECT_EQ(pane->view()->zoom(), 2);
    pane->scrollArea()->scrollToPoint(QPointF(60, 60));
    EXPECT_FALSE(saveScreenshot(window, QStringLiteral("plot_pane_zoom_2")).isEmpty());

    // Another plot takes the canvas; the first no longer finds one.
    auto other = std::make_shared<QVDocument>();
    pane->showDocument(other);
    EXPECT_EQ(doc->view(), nullptr);
    EXPECT_EQ(other->view(), pane->view());
    // Letting go keeps the widgets around the canvas, and the next plot takes its place.
    auto *below = new QLabel(QStringLiteral("status"));
    pane->addWidgetBelow(below);
    pane->closeDocument();
    EXPECT_EQ(other->view(), nullptr);
    EXPECT_EQ(pane->view(), nullptr);
    pane->showDocument(doc);
    EXPECT_EQ(doc->view(), pane->view());
    EXPECT_EQ(below->parent(), pane);
    EXPECT_EQ(pane->layout()->indexOf(below), pane->layout()->count() - 1);
}

} // namespace
