// The message window keeps a coloured log of status messages and shows itself only when a
// message asked to inform the user and a check followed, or for an error added directly. After
// quit, the class forwarders do nothing.
#include "foundation/ui/ZQMessageWindowController.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQSystemLog.h"
#include "platform/RunLoop.h"

#include "common/Screenshot.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPalette>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

namespace
{

// Each test gets its own controller, which is reached directly or through ZQStatusReporter and the
// class forwarders. Reported messages arrive by way of the run loop, so tests run it until idle
// before they check the log or the window.
class ZQMessageWindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousSink = zqSetSystemLogSink([](const QString &) {});
        // Uses up work queued by earlier tests while the new controller does not exist yet, so
        // none of it can end up in this test's log.
        RunLoop::runUntilIdle();
        controller = new ZQMessageWindowController;
        controller->awakeFromNib();
    }
    // The order matters: the controller is shut down, queued work runs, then deferred deletions
    // are sent explicitly, since running events does not by itself guarantee them. The old sink
    // returns last, so anything logged during shutdown still goes to the silent one.
    void TearDown() override
    {
        ZQMessageWindowController::applicationWillTerminate();
        RunLoop::runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        zqSetSystemLogSink(m_previousSink);
    }

    bool windowShown() const { return controller->window()->isVisible(); }
    // The colour a log colour is shown in on the window's palette.
    Color shade(const Color &color) const
    {
        // Goes through QColor and back just as shownColorAt does, so both sides are rounded alike
        // and can be compared for equality.
        return Color::fromQColor(
            ZQMessageWindowController::displayColor(color, controller->messages()->palette()).toQColor());
    }
    QString shownText() const { return controller->messages()->toPlainText(); }
    // Foreground colour of the shown text at a position, none when it has no colour of its own.
    std::optional<Color> shownColorAt(int position) const
    {
        QTextCursor cursor(controller->messages()->document());
        // charFormat describes the character before the cursor, so the cursor is put one past the
        // wanted character: position 0 needs cursor position 1.
        cursor.setPosition(position + 1);
        const QTextCharFormat format = cursor.charFormat();
        // Without this check, text that has no colour of its own would come back as the default
        // brush's black.
        if (!format.hasProperty(QTextFormat::ForegroundBrush))
            return std::nullopt;
        return Color::fromQColor(format.foreground().color());
    }

    ZQMessageWindowController *controller = nullptr;

private:
    ZQSystemLogSink m_previousSink;
};

// Colours as the log stores them; what the window draws is compared through shade instead.
const Color red(1, 0, 0), yellow(1, 1, 0), green(0, 1, 0), grey(0.5, 0.5, 0.5);

} // namespace

TEST_F(ZQMessageWindowControllerTest, ErrorLevelShowsWindowWithRedLine)
{
    // The qint64 argument selects a level rather than a colour, and the controller adds the line
    // break seen in the shown text.
    controller->addMessage(QStringLiteral("failed"), qint64(1));
    RunLoop::runUntilIdle();
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(shownText(), QStringLiteral("failed\n"));
    EXPECT_EQ(shownColorAt(0), shade(red));
}

TEST_F(ZQMessageWindowControllerTest, DirectLevelsColourWithoutShowing)
{
    // Level 1 is left out because it opens the window. This table differs from the one for
    // reported severities: 2 is green here but yellow when reported.
    const struct {
        qint64 level;
        Color color;
    } cases[] = {{0, Color::whiteColor()}, {2, green}, {3, yellow}, {4, grey}, {7, Color::blackColor()}};
    for (const auto &c : cases)
        controller->addMessage(QStringLiteral("x"), c.level);
    RunLoop::runUntilIdle();
    EXPECT_FALSE(windowShown());
    // Stops on a wrong count, so the loop below cannot index past the end of the log.
    ASSERT_EQ(controller->messageString().size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(controller->messageString()[i], (ZQMessageLine{"x\n", cases[i].color})) << cases[i].level;
}

TEST_F(ZQMessageWindowControllerTest, StatusNotificationsColourBySeverity)
{
    for (quint64 severity : {1, 2, 3, 4, 5, 0})
        ZQStatusReporter::reportStatus(QString::number(severity), severity);
    // Adds no line: the expected log ends with the message for severity 0.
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
    // "earlier" and its line break take positions 0 to 7, so 8 is the first letter of "look here".
    EXPECT_EQ(shownColorAt(8), shade(yellow));
    // Showing the window uses up the request, so a later check does not open it again by itself.
    EXPECT_FALSE(controller->shouldShowMessages());
}

TEST_F(ZQMessageWindowControllerTest, InformWithoutCheckWaitsForOne)
{
    // This status only leaves the request standing; the window stays hidden until
    // alertUserIfNeeded makes the check.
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
    // Level 1 opens the window, which puts "old" into the text view before it is hidden.
    controller->addMessage(QStringLiteral("old"), qint64(1));
    RunLoop::runUntilIdle();
    controller->window()->hide();
    controller->clearMessages();
    // A null string is logged as "(null)". The clear and this message change the log at once or
    // when the loop runs, but the hidden text view catches up only at showWindow.
    controller->addMessage(QString());
    RunLoop::runUntilIdle();
    EXPECT_EQ(shownText(), QStringLiteral("old\n"));
    controller->showWindow();
    RunLoop::runUntilIdle();
    EXPECT_EQ(shownText(), QStringLiteral("(null)\n"));
    // A message added without level or colour gets no foreground, so it follows the palette's text
    // colour.
    EXPECT_EQ(shownColorAt(0), std::nullopt);
}

// A build clears the log and reports; two builds in one event leave the second's messages once,
// and a message reported after the last clear stays.
TEST_F(ZQMessageWindowControllerTest, AClearTakesItsTurnWithTheMessagesReported)
{
    ZQStatusReporter::reportStatus(QStringLiteral("from before"), quint64(2));
    for (int build = 0; build < 2; ++build) {
        // The clear has to keep its place among the queued reports. If it ran ahead of them, "from
        // before" and both warnings would remain, three lines instead of one.
        ZQMessageWindowController::clearSharedMessages();
        ZQStatusReporter::reportStatus(QStringLiteral("warning channel 2000 left out"), quint64(3));
    }
    RunLoop::runUntilIdle();
    ASSERT_EQ(controller->messageString().size(), 1);
    EXPECT_EQ(controller->messageString().first().text, QStringLiteral("warning channel 2000 left out\n"));
}

TEST_F(ZQMessageWindowControllerTest, ForwardersDoNothingAfterTermination)
{
    ZQMessageWindowController::addMessageToShared(QStringLiteral("before"));
    RunLoop::runUntilIdle();
    EXPECT_EQ(controller->messageString().size(), 1);

    // Running the loop after termination may delete the controller, so from here on the test uses
    // this pointer, which then turns null, and not the fixture's member.
    QPointer<ZQMessageWindowController> old(controller);
    ZQMessageWindowController::applicationWillTerminate();
    EXPECT_EQ(ZQMessageWindowController::sharedMessages(), nullptr);
    EXPECT_TRUE(old->isClosing());
    // Level 1 would open the window if the forwarder still reached a controller.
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
    // A second controller, separate from the fixture's, so its log holds just the one late
    // message. Level 1 would normally open the window; after close the line is still logged in
    // red.
    ZQMessageWindowController closing;
    closing.close();
    closing.addMessage(QStringLiteral("late"), qint64(1));
    RunLoop::runUntilIdle();
    EXPECT_EQ(closing.messageString(), (ZQMessageLog{{"late\n", red}}));
    EXPECT_FALSE(closing.window()->isVisible());
}

TEST_F(ZQMessageWindowControllerTest, EveryLevelReadsOnLightAndDarkBackgrounds)
{
    // Each colour of both tables, as the log keeps it.
    const QList<Color> logColors{red, yellow, green, grey, Color::whiteColor(), Color::blackColor()};
    int line = 0;
    // Thirty messages go through the six colours five times, starting with red. The first reads
    // "1: Boom 1 SL, unit 1: channel 100 patched to dimmer 2/100".
    for (int i = 0; i < 30; ++i) {
        const QString text = QStringLiteral("%1: Boom %2 SL, unit %3: channel 1%4 patched to dimmer 2/%5")
                                 .arg(i + 1)
                                 .arg(i % 4 + 1)
                                 .arg(i % 7 + 1)
                                 .arg(i, 2, 10, QLatin1Char('0'))
                                 .arg(100 + i);
        controller->addMessage(text, logColors[i % logColors.size()]);
    }
    // Messages added with a colour are not relied on to open the window, and a hidden one does not
    // refresh its text.
    controller->showWindow();
    RunLoop::runUntilIdle();

    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
    dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    const struct {
        const char *name;
        QPalette palette;
    } palettes[] = {{"light", light}, {"dark", dark}};
    for (const auto &p : palettes) {
        // The text is already shown, so this also tests that existing lines are recoloured when
        // the palette changes.
        controller->window()->setPalette(p.palette);
        RunLoop::runUntilIdle();
        const Color background = Color::fromQColor(controller->messages()->palette().color(QPalette::Base));
        // Despite its name, this is the character offset where the current message starts. The
        // first message has 57 characters and a line break, so the second starts at 58.
        line = 0;
        for (const ZQMessageLine &message : controller->messageString()) {
            const std::optional<Color> shown = shownColorAt(line);
            ASSERT_TRUE(shown.has_value());
            // White drawn as logged on the light background would have a ratio of 1, so the shown
            // shade has to depend on the background.
            EXPECT_GE(Color::contrastRatio(*shown, background), 4.5)
                << p.name << ": " << message.text.toStdString();
            line += int(message.text.size());
        }
        // Red stays red.
        const Color shownRed = *shownColorAt(0);
        // The first message is red, and the margin keeps a readable shade from passing if it has
        // faded towards grey.
        EXPECT_GT(shownRed.redComponent(), shownRed.greenComponent() + 0.3) << p.name;
        saveScreenshot(*controller->window(), QStringLiteral("ZQMessageWindow-%1").arg(p.name));
    }
}
