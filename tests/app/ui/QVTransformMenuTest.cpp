// Guards the document window's transform and convert commands on a shown plot: a small rig of a
// position with its instruments is mirrored across the origin line and flipped in place, a row
// of boxes is aligned and distributed, and a rectangle becomes a position and a path, each
// undone from the Edit menu. Pictures of each stage are written for looking at.
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVDocumentWorldSpace.h"
#include "platform/Color.h"

#include <QAction>
#include <QMenu>

TEST(QVTransformMenuTest, MirrorFlipAlignDistributeAndConvertFromTheMenusUndoStepByStep)
{
    auto doc = plotWithOneInstrumentType();
    QVLayer *layer = doc->currentLayer();
    const QRectF page = doc->documentBounds();
    doc->world()->setOrigin(QPointF(page.center().x(), page.y() + 60));

    // The rig: a pipe with three instruments, left of the origin line.
    auto pipe = std::make_shared<QVPosition>();
    pipe->initWithDefaults();
    layer->addObject(pipe);
    pipe->setStart(QPointF(page.x() + 60, page.y() + 300));
    pipe->setEnd(QPointF(page.x() + 240, page.y() + 300));
    pipe->setIsCreating(false);
    pipe->setInitialValuesForNew(true);
    pipe->setInfo(QStringLiteral("1E"), QVPosition::NameKey);
    QVShapeList rig{pipe};
    for (int i = 0; i < 3; ++i) {
        auto light = QVLight::lightWithContainer(layer);
        layer->addObject(light);
        light->setLocation(QPointF(page.x() + 100 + 50 * i, page.y() + 300));
        light->setPosition(pipe.get());
        rig << light;
    }
    // The row: four boxes at uneven places and heights.
    QVShapeList row;
    const Color colours[] = {Color(0.85, 0.2, 0.2), Color(0.2, 0.7, 0.3), Color(0.2, 0.35, 0.85),
                             Color(0.8, 0.6, 0.1)};
    const double xs[] = {60, 90, 200, 300}, ys[] = {120, 150, 110, 140};
    for (int i = 0; i < 4; ++i) {
        auto box = std::make_shared<QVShape>();
        box->init();
        layer->addObject(box);
        box->setLocation(QPointF(page.x() + xs[i], page.y() + ys[i]));
        box->setSize(QSizeF(30, 30));
        box->setFillColor(colours[i]);
        row << box;
    }
    auto rect = std::make_shared<QVShape>();
    rect->init();
    layer->addObject(rect);
    rect->setLocation(QPointF(page.x() + 400, page.y() + 120));
    rect->setSize(QSizeF(120, 60));
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();

    ShownPlot shown(doc, QSize(560, 620));
    QVDocumentWindow &window = shown.window;
    window.view()->setDocumentZoom(0.75);
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*doc);
    const auto run = [&](const char *action) { choose(window, QString::fromLatin1(action)); };
    const auto undo = [&] { choose(window, QStringLiteral("undo:")); };
    const auto selectOnly = [&](const QVShapeList &objects) {
        selection.deselectAllSendChange(false);
        for (const auto &object : objects)
            selection.selectObject(object);
        RunLoop::runUntilIdle();
    };

    // Nothing selected: the commands that need objects are off.
    EXPECT_FALSE(menuItem(window, QStringLiteral("mirrorObjectsLR:"))->isEnabled());
    EXPECT_TRUE(menuItem(window, QStringLiteral("distributeHObjectsVertically:"))->isEnabled());
    saveScreenshot(window, QStringLiteral("transform_start"));

    // The rig mirrored across the origin line: copies alone selected, hung on the copied pipe.
    const qsizetype before = layer->objects().size();
    selectOnly(rig);
    run("mirrorObjectsLR:");
    ASSERT_EQ(layer->objects().size(), before + 4);
    EXPECT_EQ(selection.selectionCount(), 4);
    const double originX = doc->world()->origin().x();
    EXPECT_DOUBLE_EQ(selection.selection().first()->bounds().center().x(),
                     2 * originX - pipe->bounds().center().x());
    const auto *copiedLight = dynamic_cast<const QVLight *>(selection.selection().last().get());
    ASSERT_TRUE(copiedLight);
    EXPECT_EQ(copiedLight->position(), selection.selection().first().get());
    saveScreenshot(window, QStringLiteral("transform_rig_mirrored"));
    undo();
    EXPECT_EQ(layer->objects().size(), before);

    // The rig flipped in place about the middle of its bounds: the pipe stays, the first
    // instrument turns up where the last one was.
    selectOnly(rig);
    const QRectF pipeBounds = pipe->bounds();
    const double first = rig.at(1)->bounds().center().x(), lastOne = rig.last()->bounds().center().x();
    run("flipObjectsLR:");
    EXPECT_EQ(pipe->bounds(), pipeBounds);
    EXPECT_NEAR(rig.at(1)->bounds().center().x(), lastOne, 1e-9);
    saveScreenshot(window, QStringLiteral("transform_rig_flipped"));
    undo();
    EXPECT_NEAR(rig.at(1)->bounds().center().x(), first, 1e-9);

    // The row aligned on one centre line, then spaced evenly between its ends.
    selectOnly(row);
    run("alignObjectsVertically:");
    run("distributeObjectsHorizontally:");
    for (const auto &box : row)
        EXPECT_DOUBLE_EQ(box->bounds().center().y(), row.first()->bounds().center().y());
    EXPECT_DOUBLE_EQ(row.at(1)->location().x() - row.at(0)->location().x(), 80);
    EXPECT_DOUBLE_EQ(row.at(2)->location().x() - row.at(1)->location().x(), 80);
    saveScreenshot(window, QStringLiteral("transform_row_aligned_distributed"));
    undo();
    EXPECT_DOUBLE_EQ(row.at(1)->location().x(), page.x() + 90);
    undo();
    EXPECT_DOUBLE_EQ(row.at(1)->location().y(), page.y() + 150);

    // The rectangle to a position, the position to a path; undo brings each back.
    selectOnly({rect});
    run("convertToPositions:");
    ASSERT_EQ(selection.selectionCount(), 1);
    EXPECT_EQ(selection.selection().first()->className(), QStringLiteral("QVPathPosition"));
    saveScreenshot(window, QStringLiteral("transform_rect_to_position"));
    run("convertToPositions:");
    EXPECT_EQ(selection.selection().first()->className(), QStringLiteral("QVPathShape"));
    undo();
    EXPECT_EQ(selection.selection().first()->className(), QStringLiteral("QVPathPosition"));
    undo();
    EXPECT_TRUE(layer->containsObject(rect.get()));
    saveScreenshot(window, QStringLiteral("transform_all_undone"));
}
