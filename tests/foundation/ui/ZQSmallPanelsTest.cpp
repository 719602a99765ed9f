// The process panel tells its owner, centres itself on the main screen and spins only while it
// is on screen; a text field cell takes a double-click beside its text as a click on the text.
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ui/ZQProcessHUDController.h"
#include "foundation/ui/ZQTextFieldCell.h"

#include "common/Screenshot.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <cstdlib>

namespace
{

// Checks the process panel's position and progress bar from loading to closing, and the hit test
// of a text field cell. Each panel test builds the controller with an owner and calls
// awakeFromNib, after which the owner has been handed the controller and the window is centred.
// Showing and closing the window then show and hide the bar. The cell test needs no window, as the
// hit test is static and gets the point, the click count and the text's rectangle.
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
    // The window's geometry is flipped to run in the same vertical direction as the visible frame,
    // or the y centres could not be compared.
    const QRectF frame = flipYForScreen(QRectF(hud.window()->geometry()));
    EXPECT_NEAR(frame.center().x(), visible.center().x(), 1.0);
    EXPECT_NEAR(frame.center().y(), visible.center().y(), 1.0);

    // isVisibleTo asks whether the bar would show along with its window; isVisible would be false
    // for any child of a hidden window.
    EXPECT_FALSE(hud.progress()->isVisibleTo(hud.window()));
    hud.window()->show();
    EXPECT_TRUE(hud.progress()->isVisible());
    hud.setMessage(QStringLiteral("Reading plot"));
    EXPECT_EQ(hud.messageField()->text(), QStringLiteral("Reading plot"));
    hud.close();
    EXPECT_FALSE(hud.window()->isVisible());
    EXPECT_FALSE(hud.progress()->isVisibleTo(hud.window()));
}

TEST(ZQProcessHUDControllerTest, LongMessageWrapsAndStaysCentred)
{
    HUDOwner owner;
    ZQProcessHUDController hud(&owner);
    hud.awakeFromNib();
    hud.window()->show();
    const QRect before = hud.window()->geometry();
    saveScreenshot(*hud.window(), QStringLiteral("ZQProcessHUD"));

    hud.setMessage(QStringLiteral("Building the channel hookup for 1,240 instruments on 38 positions, "
                                  "with 612 multi-parameter devices and their DMX footprints…"));
    const QRect after = hud.window()->geometry();
    EXPECT_EQ(after.width(), before.width()) << "wraps instead of widening";
    EXPECT_GT(after.height(), before.height());
    // QRect centres are whole numbers, so a size that grows by an odd amount can move the centre
    // by one.
    EXPECT_LE(std::abs(after.center().x() - before.center().x()), 1);
    EXPECT_LE(std::abs(after.center().y() - before.center().y()), 1);
    EXPECT_FALSE(hud.window()->windowTitle().isEmpty());
    saveScreenshot(*hud.window(), QStringLiteral("ZQProcessHUD-long-message"));
    hud.close();
}

TEST(ZQTextFieldCellTest, DoubleClickBesideTextHitsTheText)
{
    // The text covers x 10 to 50, so x 20 is on it and x 80 beside it; of the click counts tried,
    // just two clicks turn the second into a hit.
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
