// Guards the document window's arrange commands on a shown plot: items need a selection;
// restacking overlapping shapes, locking one (a drag then leaves it in place) and duplicating a
// row of instruments three times at an offset each undo as one step from the Edit menu.
// Pictures of each stage are written for looking at.
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "inspector/QVInspector.h"
#include "platform/Color.h"

#include <QAction>
#include <QMenu>

TEST(QVArrangeMenuTest, RestackLockAndDuplicateFromTheMenusUndoStepByStep)
{
    auto doc = plotWithOneInstrumentType();
    QVLayer *layer = doc->currentLayer();
    QList<std::shared_ptr<QVShape>> boxes;
    const Color colours[] = {Color(0.85, 0.2, 0.2), Color(0.2, 0.7, 0.3), Color(0.2, 0.35, 0.85)};
    for (int i = 0; i < 3; ++i) {
        auto box = std::make_shared<QVShape>();
        box->init();
        layer->addObject(box);
        box->setLocation(QPointF(60 + 40 * i, 60 + 30 * i));
        box->setSize(QSizeF(120, 80));
        box->setFillColor(colours[i]);
        boxes << box;
    }
    QList<std::shared_ptr<QVShape>> row;
    for (int i = 0; i < 4; ++i) {
        auto light = QVLight::lightWithContainer(layer);
        layer->addObject(light);
        light->setLocation(QPointF(320 + 36 * i, 80));
        row << light;
    }
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();

    ShownPlot shown(doc, QSize(760, 520));
    QVDocumentWindow &window = shown.window;
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*doc);
    // The pictures show the objects and the room the copies take above the row.
    auto corner = std::make_shared<QVShape>();
    corner->init();
    layer->addObject(corner);
    corner->setLocation(QPointF(40, 340));
    corner->setSize(QSizeF(1, 1));
    selection.selectObject(corner);
    selection.selectObject(boxes[0]);
    window.view()->scrollToSelection();
    layer->removeObject(corner);
    selection.deselectAllSendChange(false);
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();
    const auto undo = [&] { choose(window, QStringLiteral("undo:")); };

    QAction *front = menuItem(window, QStringLiteral("bringToFront:"));
    ASSERT_NE(front, nullptr);
    EXPECT_FALSE(front->isEnabled());

    // The bottom shape to the front, and back by undo.
    selection.selectObject(boxes[0]);
    RunLoop::runUntilIdle();
    EXPECT_TRUE(menuItem(window, QStringLiteral("bringToFront:"))->isEnabled());
    QMenu *arrange = window.menuTitled(QStringLiteral("Arrange"));
    ASSERT_NE(arrange, nullptr);
    saveScreenshot(*arrange, QStringLiteral("arrange_menu_items"));
    choose(window, QStringLiteral("bringToFront:"));
    EXPECT_EQ(layer->objects().at(6), boxes[0]);
    saveScreenshot(window, QStringLiteral("arrange_red_to_front"));
    undo();
    EXPECT_EQ(layer->objects().at(0), boxes[0]);

    // A locked shape refuses the move a drag makes; undo unlocks it.
    choose(window, QStringLiteral("lock:"));
    EXPECT_TRUE(boxes[0]->isLocked());
    const QPointF before = boxes[0]->location();
    selection.offsetSelectionByX(50, 0, window.view());
    EXPECT_EQ(boxes[0]->location(), before);
    undo();
    EXPECT_FALSE(boxes[0]->isLocked());

    // The row three times, one offset further each time, then undone at once.
    selection.deselectAllSendChange(false);
    for (const auto &light : row)
        selection.selectObject(light);
    QVInspector::setDistance(72);
    QVInspector::setDirection(layer->isFlipped() ? 180 : 0);
    QVInspector::setCopies(3);
    RunLoop::runUntilIdle();
    choose(window, QStringLiteral("duplicateObjects:"));
    EXPECT_EQ(layer->objects().size(), 3 + 4 * 4);
    EXPECT_EQ(selection.selectionCount(), 12);
    saveScreenshot(window, QStringLiteral("arrange_row_duplicated"));
    undo();
    EXPECT_EQ(layer->objects().size(), 3 + 4);
    EXPECT_EQ(selection.selectionCount(), 4);
    saveScreenshot(window, QStringLiteral("arrange_row_undone"));
}
