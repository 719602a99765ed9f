// The shared test main must give every test an offscreen Qt application.
#include <gtest/gtest.h>

#include <QGuiApplication>

TEST(TestMainTest, ApplicationObjectIsOffscreen)
{
    ASSERT_NE(QGuiApplication::instance(), nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}
