// Guards dragging positions in a section view: an unmapped position grabbed by an end moves whole
// (in height only without Shift), a mapped one seen end-on cannot be grabbed by an end, a mapped
// end changes its map height and with Shift its place along the (mirrored) section, a gesture is
// one undo step, and a locked position stays.
#include "../positions/PositionFixture.h"
#include "../positions/SectionViewFakes.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVSectionLayer.h"
#include "shapes/QVDragState.h"

namespace
{

class QVPositionSectionEditingTest : public PositionFixture
{
protected:
    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        PositionFixture::SetUp();
        front = document->layerManager()->frontSectionLayer();
        front->setSectionSize(QSizeF(1000, 500));
    }

    std::shared_ptr<QVPosition> selected(const QPointF &start, const QPointF &end)
    {
        auto position = newPosition(start, end, QStringLiteral("Boom"));
        QVSelectionManager::selectionManagerOf(*document)->selectObject(position);
        settle();
        return position;
    }

    double number(const QVPosition &position, const QString &key) const
    {
        return position.infoObjectForKey(key).toDouble();
    }

    QVSectionLayer *front = nullptr;
};

} // namespace

TEST_F(QVPositionSectionEditingTest, AnUnmappedPositionGrabbedByAnEndMovesWhole)
{
    const auto position = selected(QPointF(100, 50), QPointF(300, 50));
    FakeSectionView view(front);
    const double height = number(*position, QVPosition::HeightKey);
    const QPointF end = position->endPointInSection(front);
    sectionGesture(*position, view, *undo(), end, end + QPointF(30, 12), false);
    EXPECT_EQ(number(*position, QVPosition::HeightKey), height + 12);
    EXPECT_EQ(position->start(), QPointF(100, 50));
    EXPECT_EQ(position->end(), QPointF(300, 50));
    sectionGesture(*position, view, *undo(), end, end + QPointF(30, 0), true);
    EXPECT_EQ(position->start(), QPointF(130, 50));
    EXPECT_EQ(position->end(), QPointF(330, 50));
}

TEST_F(QVPositionSectionEditingTest, AMappedEndChangesItsHeightAndWithShiftItsPlace)
{
    struct Case {
        bool reversed;
        bool shift;
        double endX; // "map_ed_x" after dragging the end 10 right and 20 up
    };
    for (const Case &c : {Case{false, false, 300}, Case{false, true, 310}, Case{true, true, 290}}) {
        const auto position = selected(QPointF(100, 50), QPointF(300, 50));
        setMap(*position, QVPoint3d(100, 50, 200), QVPoint3d(300, 50, 200));
        settle();
        front->setReversed(c.reversed);
        FakeSectionView view(front);
        const QPointF end = position->endPointInSection(front);
        sectionGesture(*position, view, *undo(), end, end + QPointF(10, 20), c.shift);
        EXPECT_EQ(number(*position, QVPosition::MapEndZKey), 220) << c.reversed << c.shift;
        EXPECT_EQ(number(*position, QVPosition::MapEndXKey), c.endX) << c.reversed << c.shift;
        EXPECT_EQ(number(*position, QVPosition::MapStartZKey), 200);
        // The gesture is one step.
        ASSERT_TRUE(undo()->undo());
        EXPECT_EQ(number(*position, QVPosition::MapEndZKey), 200);
        EXPECT_EQ(number(*position, QVPosition::MapEndXKey), 300);
        EXPECT_FALSE(undo()->canUndo());
        QVSelectionManager::selectionManagerOf(*document)->deselectObject(position);
    }
}

TEST_F(QVPositionSectionEditingTest, AMappedPositionSeenEndOnMovesWholeAndALockedOneStays)
{
    // Mapped along y at one x and height: one point in the front section.
    const auto position = selected(QPointF(100, 50), QPointF(100, 150));
    setMap(*position, QVPoint3d(100, 50, 200), QVPoint3d(100, 150, 200));
    settle();
    FakeSectionView view(front);
    const QPointF end = position->endPointInSection(front);
    ASSERT_EQ(end, position->startPointInSection(front));
    position->mouseDown(end, &view);
    EXPECT_EQ(QVDragState::dragState(), 0);
    sectionGesture(*position, view, *undo(), end, end + QPointF(0, 15), false);
    EXPECT_EQ(number(*position, QVPosition::MapStartZKey), 215);
    EXPECT_EQ(number(*position, QVPosition::MapEndZKey), 215);
    EXPECT_EQ(number(*position, QVPosition::MapEndYKey), 150);

    position->setLocked(true);
    sectionGesture(*position, view, *undo(), end, end + QPointF(0, 15), false);
    EXPECT_EQ(number(*position, QVPosition::MapStartZKey), 215);
}
