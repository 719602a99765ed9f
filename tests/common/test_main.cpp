// Shared main of every test executable: an offscreen Qt application object (a QApplication only
// for the ui/ tests), then GoogleTest, with every test starting from a clean process: no shared
// managers, observers, queued notifications or pending work left by the test before, and the
// preferences back to the shipped defaults in memory.
#include <gtest/gtest.h>

#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/RunLoop.h"
#include "platform/SharedState.h"
#include "platform/UserDefaults.h"

#include <QtGlobal>
#ifdef ZEPHLOT_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

// Qt and fontconfig keep one-time allocations for the life of the process; real leaks in
// our own code are still reported.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libQt6Core\n"
           "leak:libQt6Gui\n"
           "leak:libQt6Widgets\n"
           "leak:libdbus\n"
           "leak:libglib\n";
}

namespace
{

void startClean()
{
    // Shared managers and the shared dialogs first: releasing them may post or observe.
    SharedState::resetAll();
    NotificationCenter::defaultCenter().removeAllObservers();
    NotificationQueue::defaultQueue().dequeueNotificationsMatching(Notification{}, 0);
    // Work left by the test before runs now, with nobody listening; what it captured it holds
    // weakly or keeps alive itself.
    RunLoop::runUntilIdle();
    // No test reads or writes the user's own preferences.
    UserDefaults::useInMemoryStoreForTesting();
}

class CleanStart : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { startClean(); }
    void OnTestProgramEnd(const ::testing::UnitTest &) override { startClean(); }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName("Zephlot");
    TestApplication::setApplicationName("ZephlotTests");
    UserDefaults::useInMemoryStoreForTesting();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanStart);
    return RUN_ALL_TESTS();
}
