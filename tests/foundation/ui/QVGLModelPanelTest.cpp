// The 3-D model panel is a titled window that takes the keyboard and can be the main window when
// shown, unlike a utility panel.
#include "foundation/ui/QVGLModelPanel.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

TEST(QVGLModelPanelTest, BecomesKeyAndMain)
{
    QVGLModelPanel panel;
    EXPECT_TRUE(panel.canBecomeKeyWindow());
    EXPECT_TRUE(panel.canBecomeMainWindow());
    EXPECT_TRUE(panel.isWindow());
    EXPECT_FALSE(panel.isModal());
    EXPECT_FALSE(panel.windowTitle().isEmpty());
    panel.show();
    panel.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_EQ(QApplication::activeWindow(), &panel);
}

} // namespace
