// The reporter hands every message with its level to its observers, whatever the severity.
#include "StatusRecorder.h"

#include <gtest/gtest.h>

TEST(ZQStatusReporterTest, ObserversSeeMessagesAndLevels)
{
    StatusRecorder recorder;
    ZQStatusReporter::reportStatus(QStringLiteral("plain"));
    ZQStatusReporter::reportStatus(QStringLiteral("flagged"), true);
    ZQStatusReporter::reportStatus(QStringLiteral("not flagged"), false);
    ZQStatusReporter::reportStatus(QStringLiteral("quiet error"), quint64(0x11));
    ZQStatusReporter::alertUserToStatus(QStringLiteral("look"), 2);

    const std::vector<std::pair<QString, quint64>> expected{
        {"plain", 10}, {"flagged", 11}, {"quiet error", 0x11}, {"look", 0x22}, {QString(), 0x50}};
    EXPECT_EQ(recorder.messages, expected);
}

TEST(ZQStatusReporterTest, LevelBits)
{
    ZQStatusReporter reporter(QStringLiteral("m"), 0x61);
    EXPECT_TRUE(reporter.shouldInformUser());
    EXPECT_TRUE(reporter.checkAndAlertUser());
    reporter.setLevel(1);
    EXPECT_FALSE(reporter.shouldInformUser());
    EXPECT_FALSE(reporter.checkAndAlertUser());
}
