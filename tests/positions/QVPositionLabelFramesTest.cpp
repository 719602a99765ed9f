// Guards the rebuilding of label frames after the document's frame size changes: the hexagon
// and circle frames of a position's labels follow at once, on a layer and inside a group, as
// those of instruments do.
#include "PositionFixture.h"

#include "shapes/QVGroup.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

namespace
{
class QVPositionLabelFramesTest : public PositionFixture
{
};

TEST_F(QVPositionLabelFramesTest, FramesFollowTheDocumentsFrameSize)
{
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped);
        auto position = newPosition(QPointF(100, 100), QPointF(300, 100), QStringLiteral("FOH"));
        position->addInfoTextFieldForKey(QVPosition::NameKey);
        auto *label = position->infoTextFields()->labelForKey(QVPosition::NameKey).get();
        ASSERT_NE(label, nullptr);
        if (grouped)
            layer()->addObject(QVGroup::groupWithArray({position}, layer()));
        world()->setHexcircleSize(8);
        label->setFieldStyle(QVInfoTextField::Hexagon);
        label->createPath();
        ASSERT_TRUE(label->stylePath());
        const double before = label->stylePath()->bounds().width();

        world()->setHexcircleSize(24);
        document->layerManager()->createPathsForFieldStyles();
        ASSERT_TRUE(label->stylePath());
        EXPECT_GT(label->stylePath()->bounds().width(), before);
    }
}

} // namespace
