// Guards the inspector's Drawing tab: an edit reaches every selected object as one undo step
// and, with a drawing tool current, the tool's default too (with the arrow only the objects); a
// mixed check box clicked once turns on; a transparency moved back to the selection's value is
// not sent again unless the selection is mixed; with nothing selected the symbol tool's stroke
// colour takes the slider's alpha; a well clicked over mixed colours gives them its colour
// first; rotations are brought into [0, 360).
#include "InspectorTabFixture.h"

#include "document/QVToolPalette.h"
#include "libraries/ui/QVColorWell.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QSlider>
#include <QSpinBox>

namespace
{
class QVInspectorDrawingTabTest : public InspectorTabFixture
{
protected:
    void SetUp() override
    {
        InspectorTabFixture::SetUp();
        inspector.setCurrentTab(QVInspector::DrawingTab);
    }
    qsizetype sentOf(const QString &key) const
    {
        return std::count_if(selection().sent.cbegin(), selection().sent.cend(),
                             [&](const auto &sent) { return sent.first == key; });
    }
};

TEST_F(QVInspectorDrawingTabTest, AMixedFillBoxFillsEveryShapeAsOneUndoStep)
{
    auto filled = addShape();
    auto empty = addShape();
    filled->setDrawFill(true);
    empty->setDrawFill(false);
    document->undoManager()->removeAllActions();
    select({filled, empty});
    auto *box = control<QCheckBox>("fillButton");
    ASSERT_EQ(box->checkState(), Qt::PartiallyChecked);
    box->click();
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_TRUE(filled->drawFill());
    EXPECT_TRUE(empty->drawFill());
    undo();
    EXPECT_TRUE(filled->drawFill());
    EXPECT_FALSE(empty->drawFill());
    // A box that is not mixed never becomes mixed from a click.
    select({empty});
    box->click();
    EXPECT_EQ(box->checkState(), Qt::Checked);
}

TEST_F(QVInspectorDrawingTabTest, AWidthReachesTheToolDefaultOnlyWithADrawingTool)
{
    struct Case {
        int tool;
        float toolWidth;
    } const cases[] = {
        {QVToolPalette::RectangleTool, 7},
        {QVToolPalette::ArrowTool, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool);
        QVInspector::setStrokeWidth(3, &tools);
        auto rectangle = addShape();
        select({rectangle});
        tools.current = c.tool;
        type("strokeWidthField", "7");
        EXPECT_DOUBLE_EQ(rectangle->strokeWidth(), 7);
        EXPECT_FLOAT_EQ(QVInspector::strokeWidthForType(QVToolPalette::RectangleTool), c.toolWidth);
        EXPECT_EQ(control<QSpinBox>("strokeWidthStepper")->value(), 7);
        tools.current = QVToolPalette::RectangleTool;
    }
}

TEST_F(QVInspectorDrawingTabTest, ATransparencyIsSentOnlyWhenItDiffersOrIsMixed)
{
    auto a = addShape();
    auto b = addShape();
    a->setFillColor(Color(1, 0, 0, 0.5));
    b->setFillColor(Color(0, 0, 1, 0.5));
    select({a, b});
    ASSERT_EQ(control<QSlider>("fillTransparencySlider")->value(), 50);
    slide("fillTransparencySlider", 30);
    EXPECT_EQ(sentOf("fl_trans"), 1);
    EXPECT_NEAR(a->fillColor()->alphaComponent(), 0.3, 1e-6);
    slide("fillTransparencySlider", 30);
    EXPECT_EQ(sentOf("fl_trans"), 1);
    // Mixed: always sent.
    b->setFillColor(Color(0, 0, 1, 0.9));
    select({a, b});
    slide("fillTransparencySlider", 30);
    EXPECT_EQ(sentOf("fl_trans"), 2);
    EXPECT_NEAR(b->fillColor()->alphaComponent(), 0.3, 1e-6);
}

TEST_F(QVInspectorDrawingTabTest, WithNothingSelectedTheSymbolToolTakesTheStrokeAlpha)
{
    tools.current = QVToolPalette::LightTool;
    QVInspector::setStrokeColor(Color(0, 0.5, 1, 1), &tools);
    select({});
    slide("strokeTransparencySlider", 40);
    ASSERT_TRUE(UserDefaults::standard().objectForKey(QStringLiteral("stColor4sym")).has_value());
    const Color color = QVInspector::strokeColorForType(QVToolPalette::LightTool);
    EXPECT_EQ(color, Color(0, 0.5, 1, 0.4));
    EXPECT_TRUE(selection().sent.isEmpty());
}

TEST_F(QVInspectorDrawingTabTest, AWellOverMixedColoursGivesThemItsColourFirst)
{
    auto red = addShape();
    auto blue = addShape();
    red->setStrokeColor(Color(1, 0, 0, 1));
    blue->setStrokeColor(Color(0, 0, 1, 1));
    select({red});
    auto *well = control<QVColorWell>("strokeColorWell");
    view.colorWell(well, well->color());
    EXPECT_TRUE(selection().sent.isEmpty());
    select({red, blue});
    view.colorWell(well, well->color());
    EXPECT_EQ(red->strokeColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(blue->strokeColor(), Color(1, 0, 0, 1));
}

TEST_F(QVInspectorDrawingTabTest, RotationsAreBroughtIntoOneTurn)
{
    auto shape = addShape();
    select({shape});
    struct Case {
        const char *typed;
        double stored;
        const char *shown;
    } const cases[] = {{"-90", 270, "270.00"}, {"360", 0, "0.00"}, {"725", 5, "5.00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        type("sfRotateField", c.typed);
        EXPECT_DOUBLE_EQ(shape->rotation(), c.stored);
        EXPECT_EQ(control<QLineEdit>("sfRotateField")->text(), c.shown);
        EXPECT_EQ(control<QLineEdit>("rotateField")->text(), c.shown);
        EXPECT_EQ(control<QSlider>("rotateSlider")->value(), int(c.stored));
    }
}

} // namespace
