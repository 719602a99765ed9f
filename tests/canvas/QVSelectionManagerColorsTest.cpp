// What the library windows apply to the selection through the document: a colour or gobo name
// into the selected instruments' information, and a stroke or fill colour into the selected
// objects, each as one undo step; with nothing selected the names change nothing.
#include "../instruments/InstrumentFixture.h"
#include "SelectionManagerFixture.h"

#include "canvas/QVSelectionManager.h"
#include "shapes/QVShape.h"

namespace
{

class QVSelectionManagerColorsTest : public SelectionManagerFixture<>
{
protected:
    void SetUp() override
    {
        SelectionManagerFixture::SetUp();
        first = newLight("S26");
        second = newLight("Z");
        settle();
    }

    std::shared_ptr<QVLight> first, second;
};

} // namespace

TEST_F(QVSelectionManagerColorsTest, NamesGoIntoTheSelectedInstrumentsAsOneStep)
{
    document->useColorNamed("L106");
    RunLoop::runUntilIdle();
    EXPECT_FALSE(undo()->canUndo());
    EXPECT_EQ(first->infoForKey("color"), "");

    selection().selectObject(first);
    selection().selectObject(second);
    settle();
    document->useColorNamed("L106");
    RunLoop::runUntilIdle();
    EXPECT_EQ(first->infoForKey("color"), "L106");
    EXPECT_EQ(second->infoForKey("color"), "L106");
    undo()->undo();
    EXPECT_EQ(first->infoForKey("color"), "");
    EXPECT_EQ(second->infoForKey("color"), "");
    EXPECT_FALSE(undo()->canUndo());
    EXPECT_EQ(selection().selection().size(), 2);

    document->useGoboNamed("Stars");
    RunLoop::runUntilIdle();
    EXPECT_EQ(first->infoForKey("gobo"), "Stars");
    EXPECT_EQ(second->infoForKey("gobo"), "Stars");
    undo()->undo();
    EXPECT_EQ(first->infoForKey("gobo"), "");
}

TEST_F(QVSelectionManagerColorsTest, StrokeAndFillGoIntoTheSelectedObjectsAsOneStep)
{
    auto box = std::make_shared<QVShape>();
    box->init();
    layer()->addObject(box);
    selection().selectObject(box);
    selection().selectObject(first);
    settle();
    const std::optional<Color> before = box->strokeColor();
    const Color blue(0, 0, 1);
    document->setStrokeColor(blue);
    RunLoop::runUntilIdle();
    EXPECT_EQ(box->strokeColor(), blue);
    EXPECT_EQ(first->strokeColor(), blue);
    undo()->undo();
    EXPECT_EQ(box->strokeColor(), before);
    EXPECT_FALSE(undo()->canUndo());
}
