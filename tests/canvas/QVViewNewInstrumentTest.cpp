// Guards an instrument made with the instrument tool on a hanging position: it hangs as the
// instrument beside it does, joins and is numbered on the position, and the whole gesture is one
// undo step named for the add.
#include "../instruments/InstrumentFixture.h"
#include "CanvasFakes.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/QVViewInput.h"
#include "document/QVViewSettingsModel.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <QLineF>

namespace
{

class QVViewNewInstrumentTest : public InstrumentFixture, protected CanvasParts
{
protected:
    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        InstrumentFixture::SetUp();
        surface.pixels = QSizeF(1000, 1000);
        showCanvasOf(*document);
        settle();
    }
    void TearDown() override
    {
        closeCanvasOf(*document);
        InstrumentFixture::TearDown();
    }

    // A click with the instrument tool; answers the instrument it made. Between the button's
    // down and up the type's mark label already stands by the new instrument.
    std::shared_ptr<QVLight> clickWithInstrumentTool(const QPointF &at)
    {
        palette.current = QVToolPalette::LightTool;
        key->selectEntryWithKeyID(QStringLiteral("S26"));
        QVMouseInput input;
        input.location = at;
        view->mouseDown(input);
        const auto making = std::dynamic_pointer_cast<QVLight>(layer()->objects().last());
        EXPECT_TRUE(making);
        if (const auto mark = making ? making->infoTextFields()->labelForKey(QStringLiteral("mk")) : nullptr)
            EXPECT_LT(QLineF(mark->bounds().center(), making->location()).length(), 60);
        else
            ADD_FAILURE() << "no mark label";
        view->mouseUp(input);
        palette.current = QVToolPalette::ArrowTool;
        return std::dynamic_pointer_cast<QVLight>(layer()->objects().last());
    }
};

} // namespace

TEST_F(QVViewNewInstrumentTest, ANewInstrumentOnAPositionHangsAsItsNeighbourAndUndoesAsOneAdd)
{
    auto pipe = newPosition(QStringLiteral("1st Electric"), QPointF(100, 300), QPointF(700, 300));
    auto first = lightOn(pipe.get(), QPointF(200, 300));
    auto second = lightOn(pipe.get(), QPointF(400, 300));
    first->setRotation(180);
    second->setRotation(90);
    document->layerManager()->autonumberAll();
    settle();
    const qsizetype before = layer()->objects().size();

    const auto made = clickWithInstrumentTool(QPointF(250, 300));
    ASSERT_TRUE(made);
    ASSERT_EQ(layer()->objects().size(), before + 1);
    // The nearer neighbour decides.
    EXPECT_EQ(made->rotation(), 180);
    EXPECT_EQ(made->position(), pipe.get());
    EXPECT_FALSE(made->infoForKey(QVLight::UnitNumberKey).isEmpty());

    RunLoop::runUntilIdle();
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Add Instrument"));
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(layer()->objects().size(), before);
    EXPECT_FALSE(undo()->canUndo());

    // Away from any position the inspector's rotation stays.
    const auto lone = clickWithInstrumentTool(QPointF(250, 600));
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->rotation(), 0);
    EXPECT_FALSE(lone->position());
}
