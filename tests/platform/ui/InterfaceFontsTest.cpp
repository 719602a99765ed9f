// Guards keepInterfaceFontsApart: once text of a menu font's pixel size has been measured and
// drawn in points on a 72-dot device, menus and combo-box lists still find their font at its own
// point size, the size their items are laid out for, so no title is drawn larger and cut short.
#include "platform/PointText.h"
#include "platform/ui/WindowConventions.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

TEST(InterfaceFontsTest, MenusAndListsKeepTheirPointSizeAfterTextInPoints)
{
    // A size of its own, so that no earlier test has made the engines already.
    const QFont keptMenu = QApplication::font("QMenu"), keptCombo = QApplication::font("QComboBox");
    QFont odd = keptMenu;
    odd.setPointSizeF(10.5);
    QApplication::setFont(odd, "QMenu");
    QApplication::setFont(odd, "QComboBox");
    WindowConventions::keepInterfaceFontsApart();

    QMenu menu;
    QComboBox combo;
    menu.ensurePolished();
    combo.ensurePolished();
    const double pixels = menu.font().pointSizeF() * menu.logicalDpiY() / 72;
    ASSERT_NE(pixels, menu.font().pointSizeF()) << "the screen has 72 dots an inch: nothing to tell apart";

    // Plan text of that many points, measured and drawn as the plan does.
    QFont planFont = menu.font();
    planFont.setStyleStrategy(QFont::PreferDefault);
    planFont.setPointSizeF(std::round(pixels));
    EXPECT_GT(PointText::metrics(planFont).horizontalAdvance(QStringLiteral("Flip Top to Bottom")), 0);
    QImage page(200, 50, QImage::Format_RGB32);
    page.setDotsPerMeterX(int(std::lround(72 / 0.0254)));
    page.setDotsPerMeterY(int(std::lround(72 / 0.0254)));
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        PointText::setFont(painter, planFont);
        painter.drawText(5, 30, QStringLiteral("Flip Top to Bottom"));
    }

    EXPECT_DOUBLE_EQ(QFontInfo(menu.font()).pointSizeF(), 10.5);
    EXPECT_DOUBLE_EQ(QFontInfo(combo.font()).pointSizeF(), 10.5);

    QApplication::setFont(keptMenu, "QMenu");
    QApplication::setFont(keptCombo, "QComboBox");
}
