// Key libraries: the user's folder replaces shipped libraries of the same name, the default is
// the first shipped library by name, and the menu is sorted whatever the folders' order; a
// library too large for a key file is passed over unread.
#include "KeyTestSupport.h"
#include "ProcessReads.h"

#include "database/QVKeyManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{
// Writes the smallest library these tests need: one entry whose name tells which file it came
// from. Missing folders are made on the way.
void writeKey(const QString &folder, const QString &file, const QString &entryName)
{
    QDir().mkpath(folder);
    QFile out(folder + '/' + file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QStringLiteral("<key>\n<kentry>\n<kind>ers</kind>\n<id>1</id>\n<name>%1</name>\n</kentry>\n"
                             "<filevers>3.500000</filevers>\n</key>\n")
                  .arg(entryName)
                  .toUtf8());
}
} // namespace

class QVKeyManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureSharedFieldDatabase(); }
    QTemporaryDir dir;
};

// Both folders hold A, and the user's wins, while B exists in the user's alone. The manager maps
// each name to one path, so the shipped A is out of reach for searches as well.
TEST_F(QVKeyManagerTest, UserLibrariesReplaceShippedOnes)
{
    const QString resources = dir.path() + "/res", user = dir.path() + "/user";
    writeKey(resources, "A.qvkey", "ShippedA");
    writeKey(user, "B.qvkey", "UserB");
    writeKey(user, "A.qvkey", "UserA");
    // The extension is matched with its case, so this file is not listed.
    writeKey(user, "C.QVKEY", "Ignored");
    QVKeyManager manager;
    EXPECT_TRUE(manager.addKeysFromLibraryDirectories(resources, user));
    EXPECT_EQ(manager.keys().keys(), QStringList({"A", "B"}));
    EXPECT_EQ(manager.keys().value("A"), user + "/A.qvkey");
    EXPECT_EQ(manager.defaultKeyName(), "A");
    EXPECT_EQ(manager.defaultKey()->entryAtIndex(0)->stringForKey("name"), "UserA");

    EXPECT_EQ(manager.searchKeysForName("UserB")->stringForKey("name"), "UserB");
    EXPECT_EQ(manager.searchKeysForName("nobody"), nullptr);
    StatusRecorder log;
    // Finds UserA and UserB: this search matches part of a name and ignores case.
    EXPECT_EQ(manager.searchKeysForString("user"), 2);
}

TEST_F(QVKeyManagerTest, DefaultIsFirstByNameAndMenuIsSorted)
{
    const QString user = dir.path() + "/user";
    for (const char *name : {"zeta", "Beta", "alpha"})
        writeKey(user, QString(name) + ".qvkey", name);
    QVKeyManager manager;
    // A missing folder is no failure as long as the other one yields a library.
    EXPECT_TRUE(manager.addKeysFromLibraryDirectories(dir.path() + "/none", user));
    // Names compare by character code, where capitals come before small letters, so Beta precedes
    // alpha.
    EXPECT_EQ(manager.defaultKeyName(), "Beta");
    // An empty title sets the libraries apart from the import command.
    EXPECT_EQ(manager.keyMenuTitles(), QStringList({"Beta", "alpha", "zeta", "", "Import..."}));
}

TEST_F(QVKeyManagerTest, NoFoldersGiveOnlyTheFallback)
{
    QVKeyManager manager;
    // False tells the caller that neither folder gave a library, and the fallback is then added in
    // a separate call.
    EXPECT_FALSE(manager.addKeysFromLibraryDirectories(dir.path() + "/a", dir.path() + "/b"));
    manager.addBundleKey();
    EXPECT_EQ(manager.keys().keys(), QStringList{"all"});
    EXPECT_EQ(manager.defaultKeyName(), "all");
    EXPECT_EQ(manager.keyMenuTitles(), QStringList({"all", "", "Import..."}));
    EXPECT_FALSE(manager.defaultKey()->entries().isEmpty()); // the shipped library
}

TEST_F(QVKeyManagerTest, UnreadableLibrariesGiveEmptyKeys)
{
    const QString user = dir.path() + "/user";
    QDir().mkpath(user);
    // Empty, cut short, no XML at all, and long runs of opening brackets that could be taken for
    // very deep nesting.
    const QList<QByteArray> damaged = {"", "<key><kentry><kind>ers", "not xml at all",
                                       QByteArray(1 << 20, '<'), QByteArray(2000, '<') + "key>"};
    QVKeyManager manager;
    for (int i = 0; i < damaged.size(); ++i) {
        QFile out(user + QStringLiteral("/d%1.qvkey").arg(i));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(damaged[i]);
    }
    manager.addKeysFromLibraryDirectory(user);
    // A damaged library still gives a key object, so callers need not handle null for a listed
    // name.
    for (int i = 0; i < damaged.size(); ++i)
        EXPECT_TRUE(manager.keyForName(QStringLiteral("d%1").arg(i), nullptr, false)) << i;
    // An unknown name gives an empty key as well, not null.
    EXPECT_TRUE(manager.keyForName("missing", nullptr, false)->entries().isEmpty());
}

// A library over the key file bound (sparse: it takes no room) is not read, whether chosen by
// name or searched with the others; the library beside it still answers.
TEST_F(QVKeyManagerTest, ALibraryOverTheBoundIsNotRead)
{
    const QString user = dir.path() + "/user";
    writeKey(user, "Small.qvkey", "Kept");
    {
        QFile huge(user + "/Huge.qvkey");
        // One byte over the bound, set by length alone.
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(QVKey::MaximumFileBytes + 1));
    }
    QVKeyManager manager;
    manager.addKeysFromLibraryDirectory(user);
    // The large library is listed like any other, since its content plays no part until it is
    // asked for.
    ASSERT_EQ(manager.keys().keys(), QStringList({"Huge", "Small"}));
    // Counting begins after the folders were listed, so it covers just the direct request and the
    // search.
    const std::optional<qint64> before = bytesReadByProcess();
    EXPECT_TRUE(manager.keyForName("Huge", nullptr, false)->entries().isEmpty());
    // The search meets Huge first in name order, and has to go on past it to find the entry in
    // Small.
    EXPECT_EQ(manager.searchKeysForName("Kept")->stringForKey("name"), "Kept");
    if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
        // Far less than the large file would cost, with room for the small library and other
        // reads.
        EXPECT_LT(*after - *before, qint64(1) << 20);
    }
}

TEST_F(QVKeyManagerTest, ShippedLibraryReads)
{
    QVKeyManager manager;
    // Asserted, because without any library the loop below would pass while checking nothing.
    ASSERT_TRUE(manager.addKeysFromLibraryDirectory(QVKeyManager::resourcesKeysFolder()));
    for (const QString &name : manager.keys().keys()) {
        const auto key = manager.keyForName(name, nullptr, false);
        // More than five entries show that the file was really read, as a library that fails to
        // read gives an empty key.
        EXPECT_GT(key->entries().size(), 5) << qPrintable(name);
        for (const auto &entry : key->entries())
            EXPECT_FALSE(entry->isMisc()) << qPrintable(entry->stringForKey("name"));
    }
}
