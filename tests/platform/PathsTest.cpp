// Guards: resources are found in the source tree from the build tree; the user folder follows
// $XDG_DATA_HOME and is not made on demand; lookups try the resources first, then the user folder,
// and never leave the folder they were asked about.
#include <gtest/gtest.h>

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

const QString testResources = QStringLiteral(ZEPHLOT_TEST_DATA "/platform/resources");

struct PathsTest : ::testing::Test {
    QTemporaryDir dataHome;
    QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");

    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        Paths::setResourcesFolderForTesting(testResources);
    }
    void TearDown() override
    {
        Paths::setResourcesFolderForTesting(QString());
        if (savedDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedDataHome);
    }
    static void writeFile(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("user");
    }
};

} // namespace

TEST_F(PathsTest, ResourcesOfTheSourceTreeFromTheBuildTree)
{
    Paths::setResourcesFolderForTesting(QString());
    EXPECT_EQ(Paths::resourcesFolder(), QDir::cleanPath(ZEPHLOT_SOURCE_RESOURCES));
}

TEST_F(PathsTest, UserFolderFollowsXdgDataHomeAndIsNotCreated)
{
    // The application makes the folder at launch; asking for it makes nothing.
    const QString expected = dataHome.path() + "/Zephlot";
    EXPECT_EQ(Paths::userFolder(), expected);
    EXPECT_FALSE(QFileInfo::exists(expected));
}

TEST_F(PathsTest, ResourcesFirstThenUserFolder)
{
    writeFile(dataHome.path() + "/Zephlot/scripts/both.txt");
    writeFile(dataHome.path() + "/Zephlot/scripts/mine.txt");

    EXPECT_EQ(Paths::searchFolders("scripts"),
              QStringList({testResources + "/scripts", dataHome.path() + "/Zephlot/scripts"}));
    EXPECT_EQ(Paths::searchFolders("nowhere"), QStringList());
    EXPECT_EQ(Paths::findFile("scripts", "both.txt"), testResources + "/scripts/both.txt");
    EXPECT_EQ(Paths::findFile("scripts", "mine.txt"), dataHome.path() + "/Zephlot/scripts/mine.txt");
    EXPECT_FALSE(Paths::findFile("scripts", "none.txt").has_value());
}

TEST_F(PathsTest, FileNamesThatLeaveTheFolderAreNotFound)
{
    for (const char *name : {"../strings/text.json", "..", ".", "", "/etc/passwd"})
        EXPECT_FALSE(Paths::findFile("scripts", name).has_value()) << qPrintable(name);
}
