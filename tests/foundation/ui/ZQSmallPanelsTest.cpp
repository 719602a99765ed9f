// The process panel tells its owner, centres itself on the main screen and spins only while it
// is on screen; a text field cell takes a double-click beside its text as a click on the text.
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ui/ZQProcessHUDController.h"
#include "foundation/ui/ZQTextFieldCell.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace
{

struct HUDOwner : ZQProcessHUDOwner {
    void setupZQProcessHUD(ZQProcessHUDController *controller) override { setUp = controller; }
    ZQProcessHUDController *setUp = nullptr;
};

} // namespace

TEST(ZQProcessHUDControllerTest, CentresAndSpinsWhileShown)
{
    HUDOwner owner;
    ZQProcessHUDController hud(&owner);
    hud.awakeFromNib();
    EXPECT_EQ(owner.setUp, &hud);

    const QRectF visible = mainScreenVisibleFrame();
    const QRectF frame = flipYForScreen(QRectF(hud.window()->geometry()));
    EXPECT_NEAR(frame.center().x(), visible.center().x(), 1.0);
    EXPECT_NEAR(frame.center().y(), visible.center().y(), 1.0);

    EXPECT_FALSE(hud.progress()->isVisibleTo(hud.window()));
    hud.window()->show();
    EXPECT_TRUE(hud.progress()->isVisible());
    hud.setMessage(QStringLiteral("Reading plot"));
    EXPECT_EQ(hud.messageField()->text(), QStringLiteral("Reading plot"));
    hud.close();
    EXPECT_FALSE(hud.window()->isVisible());
    EXPECT_FALSE(hud.progress()->isVisibleTo(hud.window()));
}

TEST(ZQTextFieldCellTest, DoubleClickBesideTextHitsTheText)
{
    const QRectF text(10, 0, 40, 16);
    const struct {
        QPointF point;
        int clicks;
        int hit;
    } cases[] = {
        {{20, 8}, 1, ZQTextFieldCell::ContentArea | ZQTextFieldCell::EditableTextArea},
        {{20, 8}, 2, ZQTextFieldCell::ContentArea | ZQTextFieldCell::EditableTextArea},
        {{80, 8}, 1, ZQTextFieldCell::NoHit},
        {{80, 8}, 2, ZQTextFieldCell::EditableTextArea},
        {{80, 8}, 3, ZQTextFieldCell::NoHit},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZQTextFieldCell::hitTestForEvent(c.point, c.clicks, text), c.hit)
            << c.point.x() << " clicks " << c.clicks;
}
