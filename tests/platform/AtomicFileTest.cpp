// Guards the one way files are written: the new bytes arrive whole or not at all. A failure, a
// full device among them, leaves the old file byte for byte, leaves no temporary file behind and
// answers the system's own reason; a replaced file keeps its permissions and a link stays a link.
// Both ways of making the temporary file are checked: unnamed until complete, and named where
// the file system refuses unnamed files or /proc is missing. A writer killed midway leaves no
// file behind.
#include "FileSizeLimit.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The named temporary file for the life of one case, as on a file system without unnamed files.
class TemporaryFileKind
{
public:
    explicit TemporaryFileKind(bool unnamed) { AtomicFile::setUnnamedTemporaryFilesForTesting(unnamed); }
    ~TemporaryFileKind() { AtomicFile::setUnnamedTemporaryFilesForTesting(true); }
    TemporaryFileKind(const TemporaryFileKind &) = delete;
    TemporaryFileKind &operator=(const TemporaryFileKind &) = delete;
};

bool folderTakesUnnamedFiles(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

TEST(AtomicFileTest, WritesNewAndReplacesOldFiles)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        const TemporaryFileKind kind(unnamed);
        QTemporaryDir dir;
        const QString path = dir.filePath("plot.qvxplot");
        ASSERT_TRUE(AtomicFile::write(path, "first"));
        EXPECT_EQ(contents(path), "first");
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QString error;
        ASSERT_TRUE(AtomicFile::write(path, "second, longer", &error)) << error.toStdString();
        EXPECT_EQ(contents(path), "second, longer");
        EXPECT_EQ(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                QFile::WriteUser | QFile::ReadGroup);
        ASSERT_TRUE(AtomicFile::write(path, QByteArray()));
        EXPECT_EQ(contents(path), QByteArray());
        EXPECT_EQ(entries(dir), QStringList{"plot.qvxplot"});
    }
}

// In a container or chroot without /proc an unnamed file cannot be named: the write still
// succeeds, through the named temporary file, and leaves nothing else behind.
TEST(AtomicFileTest, WithoutProcTheNamedTemporaryFileServes)
{
    struct NoProc {
        NoProc() { AtomicFile::setDescriptorFolderForTesting("/nonexistent/proc/self/fd"); }
        ~NoProc() { AtomicFile::setDescriptorFolderForTesting(nullptr); }
    } noProc;
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.qvxplot");
    QString error;
    ASSERT_TRUE(AtomicFile::write(path, "first", &error)) << error.toStdString();
    ASSERT_TRUE(AtomicFile::write(path, "second", &error)) << error.toStdString();
    EXPECT_EQ(contents(path), "second");
    EXPECT_EQ(entries(dir), QStringList{"plot.qvxplot"});
}

TEST(AtomicFileTest, ALinkStaysALinkToTheNewBytes)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("real.qvkey");
    const QString link = dir.filePath("link.qvkey");
    ASSERT_TRUE(AtomicFile::write(target, "old"));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(AtomicFile::write(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(target), "new");
}

TEST(AtomicFileTest, FailuresLeaveTheOldFileAndSayWhy)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        const TemporaryFileKind kind(unnamed);
        QTemporaryDir dir;
        const QString folder = dir.filePath("folder");
        ASSERT_TRUE(QDir().mkpath(folder));
        const struct {
            QString path;
            int reason;
        } cases[] = {
            {dir.filePath("missing/plot.qvxplot"), ENOENT},
            {folder, EISDIR},
            {QString(), ENOENT},
        };
        for (const auto &c : cases) {
            QString error;
            int code = 0;
            EXPECT_FALSE(AtomicFile::write(c.path, "bytes", &error, &code)) << c.path.toStdString();
            EXPECT_EQ(code, c.reason) << c.path.toStdString();
            EXPECT_EQ(error, systemReason(c.reason)) << c.path.toStdString();
        }
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(entries(dir), QStringList());
    }
}

TEST(AtomicFileTest, AFullDeviceLeavesTheOldFileWhole)
{
    // Below and above the 16 KB a buffered writer holds back until it closes.
    for (const bool unnamed : {true, false})
        for (const qsizetype size : {qsizetype(6000), qsizetype(1) << 20}) {
            SCOPED_TRACE(unnamed ? "unnamed" : "named");
            const TemporaryFileKind kind(unnamed);
            QTemporaryDir dir;
            const QString path = dir.filePath("plot.qvplot");
            const QByteArray old(3000, 'o');
            ASSERT_TRUE(AtomicFile::write(path, old));
            QString error;
            int code = 0;
            {
                const FileSizeLimit full(4096);
                ASSERT_TRUE(full.active());
                EXPECT_FALSE(AtomicFile::write(path, QByteArray(size, 'n'), &error, &code)) << size;
            }
            EXPECT_EQ(code, EFBIG) << size;
            EXPECT_EQ(error, systemReason(EFBIG)) << size;
            EXPECT_EQ(contents(path), old) << size;
            EXPECT_EQ(entries(dir), QStringList{"plot.qvplot"}) << size;
        }
}

TEST(AtomicFileDeathTest, AWriterKilledMidwayLeavesNothingBehind)
{
    QTemporaryDir dir;
    if (!folderTakesUnnamedFiles(dir.path()))
        GTEST_SKIP() << "the file system of " << dir.path().toStdString() << " has no unnamed files";
    const QString path = dir.filePath("plot.qvplot");
    ASSERT_TRUE(AtomicFile::write(path, "old"));
    // Past a file-size limit, SIGXFSZ at its default action kills the writer inside its write.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &limit);
            AtomicFile::write(path, QByteArray(1 << 20, 'n'));
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(entries(dir), QStringList{"plot.qvplot"});
}
