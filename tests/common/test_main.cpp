// Shared main of every test executable: an offscreen Qt application object, then GoogleTest.
#include <gtest/gtest.h>

#include "libraries/QVColorLibrary.h"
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
// Every test starts from the shipped preferences and without the shared libraries, so tests
// pass in any order and repeated.
class SharedStateReset : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        UserDefaults::useInMemoryStoreForTesting();
        QVColorLibrary::releaseSharedQVColorLibrary();
    }
};
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName("Zephlot");
    TestApplication::setApplicationName("ZephlotTests");
    // No test reads or writes the user's own preferences.
    UserDefaults::useInMemoryStoreForTesting();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SharedStateReset);
    return RUN_ALL_TESTS();
}
