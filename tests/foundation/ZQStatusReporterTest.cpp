// Every message reaches the observers whatever its level; the system log gets it unless 0x10 is
// set; severities below 10 are posted as ZQSTATUS_UPDATE_NOTIF on the main thread, later and in
// the order reported, also from worker threads.
#include "QtPrinters.h"
#include "StatusRecorder.h"

#include "foundation/ZQSystemLog.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

#include <gtest/gtest.h>

#include <QThread>

#include <thread>

namespace
{

// Catches system log lines and the posted notifications (message, level, thread) while it lives.
class StatusChannels
{
public:
    StatusChannels()
    {
        // Delivers what earlier tests left queued, so that it can't be counted in posted.
        RunLoop::runUntilIdle();
        m_previousSink = zqSetSystemLogSink([this](const QString &line) { logged.append(line); });
        m_token = NotificationCenter::defaultCenter().addObserverForName(
            ZQStatusReporter::UpdateNotification, nullptr, [this](const Notification &n) {
                // Text and level are copied out during the callback, so posted doesn't depend on
                // how long the reporter lives.
                const auto *reporter = n.objectAs<ZQStatusReporter>();
                posted.emplace_back(reporter->status(), reporter->level());
                // One delivery off the main thread turns the flag false for good.
                onMainThread = onMainThread && RunLoop::isMainThread();
            });
    }
    // The sink and the observer both captured this, so both must go before the members do.
    ~StatusChannels()
    {
        NotificationCenter::defaultCenter().removeObserver(m_token);
        zqSetSystemLogSink(m_previousSink);
    }

    QStringList logged;
    std::vector<std::pair<QString, quint64>> posted;
    bool onMainThread = true;

private:
    ZQSystemLogSink m_previousSink;
    ObserverToken m_token;
};

} // namespace

TEST(ZQStatusReporterTest, ObserversSeeMessagesAndLevels)
{
    StatusRecorder recorder;
    ZQStatusReporter::reportStatus(QStringLiteral("plain"));
    ZQStatusReporter::reportStatus(QStringLiteral("flagged"), true);
    ZQStatusReporter::reportStatus(QStringLiteral("not flagged"), false);
    // The cast selects the overload that takes a level; a plain int would convert equally well to
    // bool.
    ZQStatusReporter::reportStatus(QStringLiteral("quiet error"), quint64(0x11));
    ZQStatusReporter::alertUserToStatus(QStringLiteral("look"), 2);

    // A true flag gives level 11, and a false one reports nothing. The alert adds 0x20 to its
    // severity, 2 + 0x20 = 0x22, and is followed by an empty message at 0x50.
    const std::vector<std::pair<QString, quint64>> expected{
        {"plain", 10}, {"flagged", 11}, {"quiet error", 0x11}, {"look", 0x22}, {QString(), 0x50}};
    EXPECT_EQ(recorder.messages, expected);
    // Posts for the low severities are still queued here; draining them keeps them out of the next
    // test.
    RunLoop::runUntilIdle();
}

TEST(ZQStatusReporterTest, LevelDecidesLogAndPost)
{
    // The low four bits are the severity. 0x1C is 0x10 + 12 and reaches neither channel, 0x11 is
    // 0x10 + 1 and is only posted, and 12 and 15 are only logged.
    const struct {
        quint64 level;
        bool logged;
        bool posted;
    } cases[] = {
        {12, true, false}, {0x1C, false, false}, {0x11, false, true},
        {1, true, true},   {9, true, true},      {15, true, false},
    };
    for (const auto &c : cases) {
        // New channels for each case, so the log and the posts start empty.
        StatusChannels channels;
        ZQStatusReporter::reportStatus(QStringLiteral("m"), c.level);
        EXPECT_EQ(channels.logged, c.logged ? QStringList{"m"} : QStringList{}) << c.level;
        EXPECT_TRUE(channels.posted.empty()) << "posted inside the call, level " << c.level;
        RunLoop::runUntilIdle();
        EXPECT_EQ(channels.posted.size(), c.posted ? 1u : 0u) << c.level;
    }
}

TEST(ZQStatusReporterTest, MissingMessageLogsAsNull)
{
    StatusChannels channels;
    ZQStatusReporter::reportStatus(QString(), quint64(10));
    EXPECT_EQ(channels.logged, QStringList{"(null)"});
}

TEST(ZQStatusReporterTest, AlertPostsMessageThenCheck)
{
    StatusChannels channels;
    ZQStatusReporter::alertUserToStatus(QStringLiteral("look"), 1);
    RunLoop::runUntilIdle();
    // The second entry carries 0x10 within 0x50, so it is posted but not logged; that is why the
    // log below holds "look" alone.
    const std::vector<std::pair<QString, quint64>> expected{{"look", 0x21}, {QString(), 0x50}};
    EXPECT_EQ(channels.posted, expected);
    EXPECT_EQ(channels.logged, QStringList{"look"});
}

TEST(ZQStatusReporterTest, WorkerThreadMessagesArriveOnMainThreadInOrder)
{
    StatusChannels channels;
    std::thread worker([] {
        for (int i = 0; i < 50; ++i)
            ZQStatusReporter::reportStatus(QString::number(i), quint64(3));
    });
    // Joining first means that all 50 reports are made before the loop delivers them, and that the
    // worker no longer touches logged when it is read.
    worker.join();
    RunLoop::runUntilIdle();
    // Stops the test on a wrong count, since the loop below indexes up to 49.
    ASSERT_EQ(channels.posted.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(channels.posted[i].first, QString::number(i));
    EXPECT_TRUE(channels.onMainThread);
    EXPECT_EQ(channels.logged.size(), 50);
}

TEST(ZQStatusReporterTest, LevelBits)
{
    // 0x61 is 0x40 + 0x20 + 1. Level 1 keeps the severity but drops both flags, and both answers
    // turn false.
    ZQStatusReporter reporter(QStringLiteral("m"), 0x61);
    EXPECT_TRUE(reporter.shouldInformUser());
    EXPECT_TRUE(reporter.checkAndAlertUser());
    reporter.setLevel(1);
    EXPECT_FALSE(reporter.shouldInformUser());
    EXPECT_FALSE(reporter.checkAndAlertUser());
}
