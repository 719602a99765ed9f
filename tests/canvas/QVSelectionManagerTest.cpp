// Guards moving the selection in a section view: the section's horizontal offset goes along the
// plan axis it shows (negated when mirrored) and the vertical one into heights; a view that is
// neither the objects' plan view nor a section moves nothing. A body drag of a 3-D line in a
// section moves the selection in height only unless Shift is held, as one undo step.
#include "../positions/SectionViewFakes.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "platform/RunLoop.h"
#include "positions/QVLine3d.h"
#include "positions/QVPositionShapeClasses.h"

#include <gtest/gtest.h>

namespace
{

class QVSelectionManagerTest : public ::testing::Test
{
protected:
    std::unique_ptr<QVDocument> doc;
    std::shared_ptr<QVLine3d> line;
    std::shared_ptr<QVShape> box;

    void SetUp() override
    {
        registerPositionShapeClasses();
        QVSelectionManager::registerWithDocuments();
        doc = std::make_unique<QVDocument>();
        line = std::make_shared<QVLine3d>();
        line->init();
        doc->currentLayer()->addObject(line);
        line->setStart(QPointF(100, 40));
        line->setEnd(QPointF(300, 60));
        line->setEndZ(200);
        box = std::make_shared<QVShape>();
        box->init();
        doc->currentLayer()->addObject(box);
        box->setSize(QSizeF(10, 10));
        selection().selectObject(line);
        selection().selectObject(box);
        RunLoop::runUntilIdle();
        doc->undoManager()->removeAllActions();
    }

    QVSelectionManager &selection() { return *QVSelectionManager::selectionManagerOf(*doc); }
};

TEST_F(QVSelectionManagerTest, SectionMovesGoAlongTheShownAxisAndInHeight)
{
    struct Case {
        bool front, reversed;
        QPointF planStep;
    };
    for (const Case &c : {Case{true, false, {10, 0}}, Case{true, true, {-10, 0}}, Case{false, false, {0, 10}},
                          Case{false, true, {0, -10}}}) {
        QVSectionLayer *layer =
            c.front ? doc->layerManager()->frontSectionLayer() : doc->layerManager()->sideSectionLayer();
        layer->setReversed(c.reversed);
        const QPointF start = line->start(), at = box->location();
        const double startz = line->startZ();
        FakeSectionView view(layer);
        doc->offsetSelectionByX(10, 5, &view);
        EXPECT_EQ(line->start(), start + c.planStep) << c.front << c.reversed;
        EXPECT_EQ(box->location(), at + c.planStep) << "plain shapes move in plan too";
        EXPECT_EQ(line->startZ(), startz + 5) << c.front << c.reversed;
    }

    // A view that is neither their plan view nor a section moves nothing.
    FakeSectionView other(nullptr);
    const QPointF start = line->start();
    doc->offsetSelectionByX(10, 5, &other);
    EXPECT_EQ(line->start(), start);
}

TEST_F(QVSelectionManagerTest, BodyDragInASectionIsHeightOnlyWithoutShift)
{
    QVSectionLayer *front = doc->layerManager()->frontSectionLayer();
    FakeSectionView view(front);
    // The middle of the section bounds, away from every handle.
    const QPointF body(200, 60);
    ASSERT_EQ(line->sectionHandleAtPoint(body, &view), 0);
    sectionGesture(*line, view, *doc->undoManager(), body, body + QPointF(30, 20), false);
    EXPECT_EQ(line->start(), QPointF(100, 40));
    EXPECT_EQ(line->startZ(), 20);
    EXPECT_EQ(line->endZ(), 220);

    sectionGesture(*line, view, *doc->undoManager(), body, body + QPointF(30, 20), true);
    EXPECT_EQ(line->start(), QPointF(130, 40));
    EXPECT_EQ(line->end(), QPointF(330, 60));
    EXPECT_EQ(line->startZ(), 40);

    // Each gesture is one step.
    doc->undo();
    EXPECT_EQ(line->start(), QPointF(100, 40));
    EXPECT_EQ(line->startZ(), 20);
    doc->undo();
    EXPECT_EQ(line->startZ(), 0);
    EXPECT_EQ(line->endZ(), 200);
}

} // namespace
