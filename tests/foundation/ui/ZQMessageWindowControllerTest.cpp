// The message window keeps a coloured log of status messages and shows itself only when a
// message asked to inform the user and a check followed, or for an error added directly. After
// quit, the class forwarders do nothing.
#include "foundation/ui/ZQMessageWindowController.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQSystemLog.h"
#include "platform/RunLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

namespace
{

class ZQMessageWindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousSink = zqSetSystemLogSink([](const QString &) {});
        RunLoop::runUntilIdle();
        controller = new ZQMessageWindowController;
        controller->awakeFromNib();
    }
    void TearDown() override
    {
        ZQMessageWindowController::applicationWillTerminate();
        RunLoop::runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        zqSetSystemLogSink(m_previousSink);
    }

    bool windowShown() const { return controller->window()->isVisible(); }
    QString shownText() const { return controller->messages()->toPlainText(); }
    // Foreground colour of the shown text at a position, none when it has no colour of its own.
    std::optional<Color> shownColorAt(int position) const
    {
        QTextCursor cursor(controller->messages()->document());
        cursor.setPosition(position + 1);
        const QTextCharFormat format = cursor.charFormat();
        if (!format.hasProperty(QTextFormat::ForegroundBrush))
            return std::nullopt;
        return Color::fromQColor(format.foreground().color());
    }

    ZQMessageWindowController *controller = nullptr;

private:
    ZQSystemLogSink m_previousSink;
};

const Color red(1, 0, 0), yellow(1, 1, 0), green(0, 1, 0), grey(0.5, 0.5, 0.5);

} // namespace

TEST_F(ZQMessageWindowControllerTest, ErrorLevelShowsWindowWithRedLine)
{
    controller->addMessage(QStringLiteral("failed"), qint64(1));
    RunLoop::runUntilIdle();
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(shownText(), QStringLiteral("failed\n"));
    EXPECT_EQ(shownColorAt(0), red);
}

TEST_F(ZQMessageWindowControllerTest, DirectLevelsColourWithoutShowing)
{
    const struct {
        qint64 level;
        Color color;
    } cases[] = {{0, Color::whiteColor()}, {2, green}, {3, yellow}, {4, grey}, {7, Color::blackColor()}};
    for (const auto &c : cases)
        controller->addMessage(QStringLiteral("x"), c.level);
    RunLoop::runUntilIdle();
    EXPECT_FALSE(windowShown());
    ASSERT_EQ(controller->messageString().size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(controller->messageString()[i], (ZQMessageLine{"x\n", cases[i].color})) << cases[i].level;
}

TEST_F(ZQMessageWindowControllerTest, StatusNotificationsColourBySeverity)
{
    for (quint64 severity : {1, 2, 3, 4, 5, 0})
        ZQStatusReporter::reportStatus(QString::number(severity), severity);
    ZQStatusReporter::reportStatus(QStringLiteral("log only"), quint64(12));
    RunLoop::runUntilIdle();
    const ZQMessageLog expected{{"1\n", red},
                                {"2\n", yellow},
                                {"3\n", green},
                                {"4\n", Color::whiteColor()},
                                {"5\n", Color::blackColor()},
                                {"0\n", Color::blackColor()}};
    EXPECT_EQ(controller->messageString(), expected);
    EXPECT_FALSE(windowShown());
}

TEST_F(ZQMessageWindowControllerTest, AlertOpensWindowWithMessageAtEnd)
{
    ZQStatusReporter::reportStatus(QStringLiteral("earlier"), quint64(0x13));
    ZQStatusReporter::alertUserToStatus(QStringLiteral("look here"), 2);
    RunLoop::runUntilIdle();
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(shownText(), QStringLiteral("earlier\nlook here\n"));
    EXPECT_EQ(shownColorAt(8), yellow);
    EXPECT_FALSE(controller->shouldShowMessages());
}

TEST_F(ZQMessageWindowControllerTest, InformWithoutCheckWaitsForOne)
{
    ZQStatusReporter::reportStatus(QStringLiteral("later"), quint64(0x21));
    RunLoop::runUntilIdle();
    EXPECT_FALSE(windowShown());
    EXPECT_TRUE(controller->shouldShowMessages());
    ZQStatusReporter::alertUserIfNeeded();
    RunLoop::runUntilIdle();
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(shownText(), QStringLiteral("later\n"));
}

TEST_F(ZQMessageWindowControllerTest, HiddenWindowKeepsItsTextUntilShown)
{
    controller->addMessage(QStringLiteral("old"), qint64(1));
    RunLoop::runUntilIdle();
    controller->window()->hide();
    controller->clearMessages();
    controller->addMessage(QString());
    RunLoop::runUntilIdle();
    EXPECT_EQ(shownText(), QStringLiteral("old\n"));
    controller->showWindow();
    RunLoop::runUntilIdle();
    EXPECT_EQ(shownText(), QStringLiteral("(null)\n"));
    EXPECT_EQ(shownColorAt(0), std::nullopt);
}

TEST_F(ZQMessageWindowControllerTest, ForwardersDoNothingAfterTermination)
{
    ZQMessageWindowController::addMessageToShared(QStringLiteral("before"));
    RunLoop::runUntilIdle();
    EXPECT_EQ(controller->messageString().size(), 1);

    QPointer<ZQMessageWindowController> old(controller);
    ZQMessageWindowController::applicationWillTerminate();
    EXPECT_EQ(ZQMessageWindowController::sharedMessages(), nullptr);
    EXPECT_TRUE(old->isClosing());
    ZQMessageWindowController::addMessageToShared(QStringLiteral("after"), qint64(1));
    ZQMessageWindowController::setSharedMessagesShouldShowMessages(true);
    ZQMessageWindowController::showSharedMessages();
    RunLoop::runUntilIdle();
    if (old) {
        EXPECT_EQ(old->messageString().size(), 1);
        EXPECT_FALSE(old->window()->isVisible());
    }
}

TEST_F(ZQMessageWindowControllerTest, ClosedControllerLogsButNeverShows)
{
    ZQMessageWindowController closing;
    closing.close();
    closing.addMessage(QStringLiteral("late"), qint64(1));
    RunLoop::runUntilIdle();
    EXPECT_EQ(closing.messageString(), (ZQMessageLog{{"late\n", red}}));
    EXPECT_FALSE(closing.window()->isVisible());
}
