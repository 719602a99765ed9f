// Guards: an unset key reads false, 0 or none (none distinct from a value of ""); a registered
// default is read until a value is set and again after removal; typed reads convert as the
// preferences code expects; a persisted store gives back what was written, types included;
// every write is announced on the writing thread with its store and key; changes in a row reach
// the file in one write when idle; a failed write loses no value, is retried, makes synchronize()
// answer false and is told to the user once, with the system's reason; an unchanged value is not
// written again.
#include <gtest/gtest.h>

#include "FileSizeLimit.h"

#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Exercises UserDefaults from plain reads to saving, failure and notification. A store given a
// path writes its JSON file when the run loop goes idle, on synchronize() or when it is destroyed,
// so the tests take one of these steps before they look at the file. Reading the file through a
// second store shows what was saved rather than what the first still holds in memory. The failure
// tests cap the file size and install scripted dialogs as the shared ones, which they reset to
// null at the end.
const QString dataFolder = QStringLiteral(ZEPHLOT_TEST_DATA "/platform/defaults");

// A file that cannot be opened gives empty bytes, just like an empty file, so a check that some
// text is absent also passes when there is no file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(UserDefaultsTest, UnsetKeysReadFalseZeroOrNone)
{
    UserDefaults defaults;
    EXPECT_FALSE(defaults.boolForKey("never_set"));
    EXPECT_EQ(defaults.integerForKey("never_set"), 0);
    EXPECT_EQ(defaults.doubleForKey("never_set"), 0.0);
    EXPECT_FALSE(defaults.stringForKey("never_set").has_value());
    EXPECT_FALSE(defaults.arrayForKey("never_set").has_value());
    EXPECT_FALSE(defaults.dictionaryForKey("never_set").has_value());
    EXPECT_FALSE(defaults.objectForKey("never_set").has_value());

    // A null QString inside a QVariant is still a value and is kept as "", unlike an invalid
    // QVariant, which removes the key.
    defaults.setObject(QString(), "empty");
    ASSERT_TRUE(defaults.stringForKey("empty").has_value());
    EXPECT_EQ(*defaults.stringForKey("empty"), "");
    defaults.setObject(QVariantList(), "emptyList");
    ASSERT_TRUE(defaults.arrayForKey("emptyList").has_value());
    EXPECT_TRUE(defaults.arrayForKey("emptyList")->isEmpty());
}

TEST(UserDefaultsTest, RegisteredDefaultUntilSetAndAfterRemoval)
{
    UserDefaults defaults;
    defaults.registerDefaults({{"universeSeparator", "."}, {"key_block_rows", 12}});
    EXPECT_EQ(defaults.stringForKey("universeSeparator"), QString("."));
    EXPECT_FALSE(defaults.hasValueForKey("universeSeparator")) << "registered only";
    defaults.setObject("/", "universeSeparator");
    defaults.setInteger(3, "key_block_rows");
    EXPECT_TRUE(defaults.hasValueForKey("universeSeparator"));
    EXPECT_EQ(defaults.stringForKey("universeSeparator"), QString("/"));
    EXPECT_EQ(defaults.integerForKey("key_block_rows"), 3);
    // Removal uncovers the registered default again instead of leaving the key without a value.
    defaults.removeObjectForKey("universeSeparator");
    defaults.setObject(QVariant(), "key_block_rows"); // a null value removes too
    EXPECT_EQ(defaults.stringForKey("universeSeparator"), QString("."));
    EXPECT_EQ(defaults.integerForKey("key_block_rows"), 12);
    EXPECT_FALSE(defaults.hasValueForKey("universeSeparator"));
}

TEST(UserDefaultsTest, TypedReadsConvert)
{
    // Each row is one stored value with the answer of the four typed reads; nullopt means that the
    // value has no string form.
    struct Case {
        QVariant value;
        bool asBool;
        qint64 asInteger;
        double asDouble;
        std::optional<QString> asString;
    };
    // Strings are read by their leading number: " 3.5e2x" skips the blank, takes 3.5e2 and drops
    // the x, giving 350 for the integer read too. Fractions are cut toward zero, so -2.75 reads as
    // -2, and 1e300 is held to the largest qint64. The boolean does not follow the integer: 0.5 is
    // true though its integer is 0, and "YES" is true though it holds no number.
    const Case cases[] = {
        {true, true, 1, 1.0, std::nullopt},
        {0, false, 0, 0.0, QString("0")},
        {42, true, 42, 42.0, QString("42")},
        {-2.75, true, -2, -2.75, QString("-2.75")},
        {0.5, true, 0, 0.5, QString("0.5")},
        {"YES", true, 0, 0.0, QString("YES")},
        {"true", true, 0, 0.0, QString("true")},
        {"no", false, 0, 0.0, QString("no")},
        {"12abc", true, 12, 12.0, QString("12abc")},
        {" 3.5e2x", true, 350, 350.0, QString(" 3.5e2x")},
        {"", false, 0, 0.0, QString("")},
        {QVariantList{1}, false, 0, 0.0, std::nullopt},
        {1e300, true, std::numeric_limits<qint64>::max(), 1e300, QString("1e+300")},
    };
    UserDefaults defaults;
    for (const Case &c : cases) {
        // The same key is used for each row, so a new value also has to replace one of another
        // type.
        defaults.setObject(c.value, "k");
        const QString label = c.value.toString();
        EXPECT_EQ(defaults.boolForKey("k"), c.asBool) << qPrintable(label);
        EXPECT_EQ(defaults.integerForKey("k"), c.asInteger) << qPrintable(label);
        EXPECT_EQ(defaults.doubleForKey("k"), c.asDouble) << qPrintable(label);
        EXPECT_EQ(defaults.stringForKey("k"), c.asString) << qPrintable(label);
    }
    defaults.setObject(QVariantMap{{"a", 1}}, "map");
    EXPECT_FALSE(defaults.arrayForKey("map").has_value());
    EXPECT_EQ(defaults.dictionaryForKey("map")->value("a").toInt(), 1);
    EXPECT_FALSE(defaults.stringForKey("map").has_value());
}

TEST(UserDefaultsTest, RegistersEveryFileOfAFolderAndReportsBrokenOnes)
{
    UserDefaults defaults;
    QString error;
    // The answer is false as soon as some file is bad, yet the good files are still registered, as
    // the reads below show.
    EXPECT_FALSE(defaults.registerDefaultsFromFolder(dataFolder, &error));
    EXPECT_TRUE(error.contains("c_broken.json"));
    EXPECT_TRUE(error.contains("d_array.json"));
    EXPECT_FALSE(defaults.objectForKey("truncated").has_value());
    // Files are read in name order, so the later file's value stands.
    EXPECT_EQ(defaults.integerForKey("key_block_rows"), 14);
    EXPECT_EQ(defaults.stringForKey("universeSeparator"), QString("."));
    EXPECT_EQ(defaults.doubleForKey("palette_zoom_level"), 1.5);
    EXPECT_TRUE(defaults.boolForKey("useCommaDelimiter"));
    EXPECT_EQ(defaults.arrayForKey("recent_list"), (QVariantList{"one", "two"}));
    EXPECT_EQ(defaults.dictionaryForKey("panel")->value("width").toInt(), 300);

    // A folder that does not exist counts as nothing to register and succeeds, while a single
    // missing file is an error.
    EXPECT_TRUE(defaults.registerDefaultsFromFolder(dataFolder + "/missing"));
    EXPECT_FALSE(defaults.registerDefaultsFromFile(dataFolder + "/missing.json", &error));
}

TEST(UserDefaultsTest, PersistedValuesComeBackWithTheirTypes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. The 0xff byte is not valid UTF-8 either, so the bytes cannot go into JSON as ordinary
    // text.
    const QByteArray data("\x00\xff\x10zz", 5);
    {
        UserDefaults defaults(path);
        defaults.setBool(true, "show_key_use_counts");
        defaults.setInteger(8080, "net_sharing_port");
        defaults.setDouble(0.25, "palette_zoom_level");
        defaults.setObject("", "recent_url_0");
        defaults.setObject(QVariantList{"a", 2, QVariantMap{{"x", false}}}, "list");
        defaults.setObject(data, "blob");
        defaults.setObject("gone", "removed");
        defaults.removeObjectForKey("removed");
        EXPECT_TRUE(defaults.synchronize());
    }
    UserDefaults reread(path);
    // The stored type is checked as well, since boolForKey would also answer true for a number
    // such as 1.
    EXPECT_EQ(reread.objectForKey("show_key_use_counts")->typeId(), QMetaType::Bool);
    EXPECT_TRUE(reread.boolForKey("show_key_use_counts"));
    EXPECT_EQ(reread.integerForKey("net_sharing_port"), 8080);
    EXPECT_EQ(reread.doubleForKey("palette_zoom_level"), 0.25);
    EXPECT_EQ(reread.stringForKey("recent_url_0"), QString(""));
    EXPECT_EQ(reread.arrayForKey("list"), (QVariantList{"a", 2, QVariantMap{{"x", false}}}));
    EXPECT_EQ(reread.objectForKey("blob")->toByteArray(), data);
    EXPECT_FALSE(reread.objectForKey("removed").has_value());
}

TEST(UserDefaultsTest, ChangesInARowReachTheFileTogetherWhenIdle)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    UserDefaults writer(path);
    // Both stores are opened before the file exists, so the reader starts empty and learns of the
    // writer's values only through its own synchronize().
    UserDefaults reader(path);
    for (int i = 0; i < 50; ++i)
        writer.setInteger(i, QStringLiteral("key_%1").arg(i));
    // Set and removed before the first write, this key must not reach the file. The search for
    // "key_7" below is exact only while the loop stays short: with 71 keys, "key_70" would match
    // it too.
    writer.removeObjectForKey("key_7");
    EXPECT_FALSE(QFile::exists(path)) << "written before the event loop was idle";
    RunLoop::runUntilIdle();
    const QByteArray written = fileBytes(path);
    EXPECT_TRUE(written.contains("\"key_0\": 0"));
    EXPECT_TRUE(written.contains("\"key_49\": 49"));
    EXPECT_FALSE(written.contains("key_7"));

    // synchronize() writes what is pending at once, and takes in what another process wrote.
    writer.setInteger(5, "shared");
    // Two stores on one file do not share values in memory.
    EXPECT_FALSE(reader.objectForKey("shared").has_value());
    EXPECT_TRUE(writer.synchronize());
    EXPECT_TRUE(fileBytes(path).contains("\"shared\": 5"));
    // The reader has nothing of its own to save here; the call brings in the writer's values.
    EXPECT_TRUE(reader.synchronize());
    EXPECT_EQ(reader.integerForKey("shared"), 5);
    EXPECT_EQ(reader.integerForKey("key_49"), 49);

    // A store that goes writes what it still holds.
    {
        UserDefaults leaving(path);
        leaving.setObject("last", "leaving");
    }
    // The run loop has not run since the value was set, so it was the store's destruction that
    // wrote it.
    EXPECT_TRUE(fileBytes(path).contains("\"leaving\": \"last\""));
    // Idle work still queued runs now, after the store that went out of scope is gone, and must
    // not touch it.
    RunLoop::runUntilIdle();
}

// A write waits for the disk, which a loaded machine makes slow: setting the value a key holds
// already, or removing a key the store lacks, writes nothing; a changed value is written.
TEST(UserDefaultsTest, AnUnchangedValueIsNotWrittenAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    UserDefaults store(path);
    store.setObject("k1", "last_key_id");
    store.setBool(true, "flag");
    RunLoop::runUntilIdle();
    // With the file deleted, a write of any kind shows, because it would create the file again.
    ASSERT_TRUE(QFile::remove(path));

    store.setObject("k1", "last_key_id");
    store.setBool(true, "flag");
    store.removeObjectForKey("absent");
    RunLoop::runUntilIdle();
    EXPECT_FALSE(QFile::exists(path));

    store.setObject("k2", "last_key_id");
    RunLoop::runUntilIdle();
    EXPECT_TRUE(fileBytes(path).contains("\"last_key_id\": \"k2\""));
    // Removing a key the store does hold is a change, unlike the removal of "absent" above, so it
    // is written.
    store.removeObjectForKey("flag");
    RunLoop::runUntilIdle();
    EXPECT_FALSE(fileBytes(path).contains("flag"));
}

TEST(UserDefaultsTest, AFailedWriteLosesNothingRetriesAndIsToldOnce)
{
    ScriptedDialogs dialogs;
    // The shared dialogs are process-wide and point at a local object, so they are set back to
    // null before it goes out of scope.
    Dialogs::setShared(&dialogs);
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    UserDefaults defaults(path);
    defaults.setObject("small", "before");
    // This write has to succeed, as its bytes give both the size limit and the content that must
    // survive the failures.
    ASSERT_TRUE(defaults.synchronize());
    const QByteArray old = fileBytes(path);
    {
        // The file cannot grow past what it holds now.
        const FileSizeLimit full(rlim_t(old.size()));
        // If the limit did not take hold, the writes below would succeed and the test would prove
        // nothing.
        ASSERT_TRUE(full.active());
        // The 200 extra characters push the file over the limit. Two idle writes and one
        // synchronize() then fail in a row, and together they may raise only one alert.
        defaults.setObject(QString(200, u'x'), "failed");
        RunLoop::runUntilIdle();
        defaults.setInteger(3, "failed_too");
        RunLoop::runUntilIdle();
        EXPECT_FALSE(defaults.synchronize());
        // A failed write leaves the previous file as it was, byte for byte, not cut short or half
        // replaced.
        EXPECT_EQ(fileBytes(path), old);
    }
    // The values that could not be saved can still be read from the store.
    EXPECT_EQ(defaults.stringForKey("failed"), QString(200, u'x'));
    EXPECT_EQ(defaults.integerForKey("failed_too"), 3);
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().first().messageText, "Your preferences could not be saved.");
    // EFBIG is the system's error for a write past the file size limit. Taking the text from
    // strerror keeps the check independent of the system's language.
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    EXPECT_TRUE(dialogs.alerts().first().informativeText.contains(reason))
        << dialogs.alerts().first().informativeText.toStdString();

    // The next change writes the ones that failed as well.
    defaults.setBool(true, "after");
    RunLoop::runUntilIdle();
    // A fresh store sees only the file, so these reads prove that the earlier values were saved
    // along with the new one.
    UserDefaults reread(path);
    EXPECT_EQ(reread.stringForKey("before"), QString("small"));
    EXPECT_EQ(reread.stringForKey("failed"), QString(200, u'x'));
    EXPECT_EQ(reread.integerForKey("failed_too"), 3);
    EXPECT_TRUE(reread.boolForKey("after"));
    EXPECT_TRUE(defaults.synchronize());

    // A new run of failures is told again, here by synchronize() at quit.
    {
        const FileSizeLimit full(rlim_t(fileBytes(path).size()));
        // The new value is 100 characters longer than the 200 it replaces, so the file would have
        // to grow and the write fails again. The successful write in between is what allows a
        // second alert.
        defaults.setObject(QString(300, u'y'), "failed");
        EXPECT_FALSE(defaults.synchronize());
    }
    EXPECT_EQ(dialogs.alerts().size(), 2);
    // The limit ended with the scope, so the value that failed is written now without being set
    // again.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(path).stringForKey("failed"), QString(300, u'y'));
    Dialogs::setShared(nullptr);
}

// The failure alert runs an event loop: a write that fails on another thread is told on the
// main thread, once.
TEST(UserDefaultsTest, AFailureOnAnotherThreadIsToldOnTheMainThread)
{
    // Notes the thread on which each alert is run, then lets ScriptedDialogs answer it as usual.
    struct ThreadDialogs : ScriptedDialogs {
        AlertResponse runAlert(const Alert &alert, QObject *window) override
        {
            threads.push_back(std::this_thread::get_id());
            return ScriptedDialogs::runAlert(alert, window);
        }
        std::vector<std::thread::id> threads;
    } dialogs;
    Dialogs::setShared(&dialogs);
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("prefs.json"));
    defaults.setObject("small", "before");
    ASSERT_TRUE(defaults.synchronize());
    {
        const FileSizeLimit full(rlim_t(QFile(dir.filePath("prefs.json")).size()));
        ASSERT_TRUE(full.active());
        // The write both starts and fails on the worker. Joining it first means the failure has
        // happened before the main thread's loop runs.
        std::thread([&] {
            defaults.setObject(QString(200, u'x'), "failed");
            EXPECT_FALSE(defaults.synchronize());
        }).join();
        // The alert may need the main loop to be delivered. The size limit still holds here, so a
        // retry made in this turn fails as well and must not raise another alert.
        RunLoop::runUntilIdle();
    }
    // Comparing the whole list checks the count and the thread at once: exactly one alert, on this
    // thread.
    EXPECT_EQ(dialogs.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    Dialogs::setShared(nullptr);
}

TEST(UserDefaultsTest, UnreadableFileIsKeptAside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The JSON stops after the colon, so it cannot be parsed.
    file.write("{ \"half\": ");
    file.close();
    UserDefaults defaults(path);
    EXPECT_FALSE(defaults.objectForKey("half").has_value());
    // Opening the store was enough to put the bad file's content under this name, so a later save
    // cannot destroy what the user had.
    QFile kept(path + ".unreadable");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{ \"half\": "));
}

TEST(UserDefaultsTest, StandardStoreStartsEmptyInTests)
{
    UserDefaults::standard().setObject("x", "standard_test_key");
    EXPECT_EQ(UserDefaults::standard().stringForKey("standard_test_key"), QString("x"));
    // The standard store is shared by the whole process; this call leaves it empty, so values set
    // by one test do not reach the next.
    UserDefaults::useInMemoryStoreForTesting();
    EXPECT_FALSE(UserDefaults::standard().stringForKey("standard_test_key").has_value());
}

TEST(UserDefaultsTest, EveryWriteIsAnnouncedOnTheWritingThread)
{
    // One record for each notification, in order of arrival. valueVisible tells whether the store
    // held a value for the key while the observer ran.
    struct Seen {
        const void *store;
        QString key;
        std::thread::id thread;
        bool valueVisible;
    };
    // The observer runs on whichever thread writes, so the list is guarded.
    std::mutex mutex;
    QList<Seen> seen;
    UserDefaults memory;
    QTemporaryDir dir;
    UserDefaults persisted(dir.filePath("prefs.json"));
    // The null object means posts from both stores arrive here, which is why each record keeps its
    // sender.
    NotificationCenter::defaultCenter().addObserverForName(
        UserDefaults::DidChangeNotification, nullptr, [&](const Notification &n) {
            const QString key = n.userInfo.value(UserDefaults::KeyUserInfoKey).toString();
            // The observer may read the store: the new value is already there.
            const bool visible = n.objectAs<UserDefaults>()->objectForKey(key).has_value();
            // The lock is taken only after the store has been read, so it is not held during a
            // call into the store.
            std::lock_guard<std::mutex> lock(mutex);
            seen.append({n.object, key, std::this_thread::get_id(), visible});
        });

    std::thread::id worker;
    // Joining before the main thread writes fixes the order: the worker's two records come first.
    std::thread([&] {
        worker = std::this_thread::get_id();
        memory.setBool(true, "a");
        persisted.setInteger(2, "b");
    }).join();
    memory.setObject("same", "c");
    memory.setObject("same", "c"); // an unchanged value is a write too
    memory.removeObjectForKey("a");
    memory.setObject(QVariant(), "c");

    // Six writes give six records. The last two are removals, one by removeObjectForKey and one by
    // a null value; they are announced like other writes, but the key has no value by then.
    const QList<Seen> expected = {{&memory, "a", worker, true},
                                  {&persisted, "b", worker, true},
                                  {&memory, "c", std::this_thread::get_id(), true},
                                  {&memory, "c", std::this_thread::get_id(), true},
                                  {&memory, "a", std::this_thread::get_id(), false},
                                  {&memory, "c", std::this_thread::get_id(), false}};
    // The loop indexes both lists, so a difference in length has to end the test here.
    ASSERT_EQ(seen.size(), expected.size());
    for (qsizetype i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].store, expected[i].store);
        EXPECT_EQ(seen[i].key, expected[i].key);
        EXPECT_EQ(seen[i].thread, expected[i].thread);
        EXPECT_EQ(seen[i].valueVisible, expected[i].valueVisible);
    }
}
