// Guards fitOnScreen, which every window calls before it shows: the window ends wholly inside
// the free area of its owner's screen, shrunk no further than the screen needs and moved no
// further than onto it; a window that fits where it is stays there.
#include "platform/ui/WindowConventions.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{
// A window whose content asks for a size, as a laid-out window does.
class Hinted : public QWidget
{
public:
    QSize hint;
    QSize sizeHint() const override { return hint; }
};
} // namespace

TEST(WindowPlacementTest, AWindowOpensWhollyOnItsOwnersScreen)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    QWidget owner;
    owner.setGeometry(QRect(area.topLeft() + QPoint(40, 40), QSize(300, 200)));
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    // Frames are drawn by the platform: the checks are on the outer rectangle's edges.
    const QPoint ownerCentre = owner.frameGeometry().center();
    struct Case {
        const char *name;
        std::optional<QRect> before; // none: never placed nor sized
        QSize hint;
        std::function<void(const QWidget &)> check;
    } cases[] = {
        {"fits where it is",
         QRect(area.topLeft() + QPoint(10, 20), QSize(200, 100)),
         {},
         [&](const QWidget &w) {
             EXPECT_EQ(w.geometry(), QRect(area.topLeft() + QPoint(10, 20), QSize(200, 100)));
         }},
        {"partly below the edge moves up",
         QRect(QPoint(area.left() + 30, area.bottom() - 50), QSize(200, 100)),
         {},
         [&](const QWidget &w) {
             EXPECT_EQ(w.frameGeometry().bottom(), area.bottom());
             EXPECT_EQ(w.size(), QSize(200, 100));
         }},
        {"partly right of the edge moves left",
         QRect(QPoint(area.right() - 10, area.top() + 50), QSize(200, 100)),
         {},
         [&](const QWidget &w) {
             EXPECT_EQ(w.frameGeometry().right(), area.right());
             EXPECT_EQ(w.size(), QSize(200, 100));
         }},
        {"taller than the screen shrinks",
         QRect(area.topLeft(), QSize(200, area.height() + 300)),
         {},
         [&](const QWidget &w) {
             EXPECT_EQ(w.frameGeometry().height(), area.height());
             EXPECT_EQ(w.width(), 200);
         }},
        {"never placed opens over its owner", std::nullopt, QSize(100, 80),
         [&](const QWidget &w) {
             EXPECT_EQ(w.size(), QSize(100, 80));
             EXPECT_LE((w.frameGeometry().center() - ownerCentre).manhattanLength(), 4);
         }},
        {"never placed and too large fills the screen", std::nullopt, area.size() * 2,
         [&](const QWidget &w) { EXPECT_EQ(w.frameGeometry(), area); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Hinted window;
        window.hint = c.hint;
        if (c.before)
            window.setGeometry(*c.before);
        WindowConventions::fitOnScreen(&window, &owner);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(area.contains(window.frameGeometry()));
        c.check(window);
    }
}
