#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::atomic<bool> unnamedTemporaryFiles{true};
// Where the process's open files have names, through which a complete unnamed file is linked.
const char *const DescriptorFolder = "/proc/self/fd";
std::atomic<const char *> descriptorFolder{DescriptorFolder};

struct Outcome {
    QString *error;
    int *code;
    bool fail(int errorNumber) const
    {
        if (error)
            *error = qt_error_string(errorNumber);
        if (code)
            *code = errorNumber;
        return false;
    }
};

// The file the bytes end up in: a link is followed, so that it stays a link.
QString targetOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

QByteArray temporaryNameBeside(const QFileInfo &target)
{
    return QFile::encodeName(target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp")
            .arg(target.fileName())
            .arg(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFF, 12, 16, QLatin1Char('0'))));
}

// A new named file beside the target, made with the user's usual permissions (umask applies).
int createNamedTemporary(const QString &target, QByteArray *name)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = temporaryNameBeside(info);
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

#ifdef O_TMPFILE
// A file without a name in the target's folder: a process killed while writing it leaves
// nothing behind. -1 with errno when it cannot be made.
int createUnnamedTemporary(const QString &target)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// An unnamed file can only be named through the descriptor folder: without it (no /proc in a
// container or chroot) the named temporary file is taken from the start.
bool unnamedCanBeNamed()
{
    return ::access(descriptorFolder.load(), X_OK) == 0;
}

// The file system or kernel has no unnamed files: the named temporary file does instead.
bool unnamedRefused(int errorNumber)
{
    // EISDIR: a kernel that does not know the flag opened the folder itself.
    return errorNumber == EOPNOTSUPP || errorNumber == EISDIR || errorNumber == EINVAL;
}

// Gives the complete unnamed file a unique temporary name beside the target; 0 or errno.
int nameUnnamed(int fd, const QString &target, QByteArray *name)
{
    const QByteArray self = QByteArray(descriptorFolder.load()) + '/' + QByteArray::number(fd);
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = temporaryNameBeside(info);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name->constData(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}
#endif

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A regular file that takes nothing has no room left.
            errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

bool AtomicFile::write(const QString &path, const QByteArray &bytes, QString *error, int *code)
{
    const Outcome outcome{error, code};
    if (path.isEmpty())
        return outcome.fail(ENOENT);
    const QString target = targetOf(path);
    const QByteArray targetName = QFile::encodeName(target);

    bool unnamed = false;
    int fd = -1;
    QByteArray temporary;
#ifdef O_TMPFILE
    if (unnamedTemporaryFiles && unnamedCanBeNamed()) {
        fd = createUnnamedTemporary(target);
        if (fd < 0 && !unnamedRefused(errno))
            return outcome.fail(errno);
        unnamed = fd >= 0;
    }
#endif
    if (!unnamed)
        fd = createNamedTemporary(target, &temporary);
    if (fd < 0)
        return outcome.fail(errno);
    const auto abandon = [&](int failed) {
        ::close(fd);
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return outcome.fail(failed);
    };

    // A file that is replaced keeps its permissions.
    struct stat old;
    if (::stat(targetName.constData(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(fd, old.st_mode & 07777) != 0)
        return abandon(errno);
    if (!writeAll(fd, bytes))
        return abandon(errno);
    if (::fsync(fd) != 0)
        return abandon(errno);
#ifdef O_TMPFILE
    // Named only when whole; renamed over the target below, so the replace stays atomic.
    if (unnamed) {
        if (const int failed = nameUnnamed(fd, target, &temporary))
            return abandon(failed);
    }
#endif
    if (::close(fd) != 0) {
        const int failed = errno;
        ::unlink(temporary.constData());
        return outcome.fail(failed);
    }
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        const int failed = errno;
        ::unlink(temporary.constData());
        return outcome.fail(failed);
    }
    // The new name is on the disk once its folder is; a folder that cannot be flushed (some
    // network file systems) still holds the new file.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::setUnnamedTemporaryFilesForTesting(bool on)
{
    unnamedTemporaryFiles = on;
}

void AtomicFile::setDescriptorFolderForTesting(const char *folder)
{
    descriptorFolder = folder ? folder : DescriptorFolder;
}
