/*
 * Reads files and devices while keeping the bytes held in memory under a caller's limit. A path is
 * judged by name, opened without waiting, judged again through its descriptor, and then read in
 * pieces of 1 MiB. Failures come back as an empty result with the cause in the reason string.
 * readAtMost instead stops quietly at its limit, so its result alone does not tell a cut-off
 * device from a finished one.
 */
#include "platform/BoundedRead.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString reasonForMode(mode_t mode)
{
    const char *kind = S_ISDIR(mode)                    ? "a folder"
                       : S_ISFIFO(mode)                 ? "a pipe"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : nullptr;
    return kind ? QStringLiteral("The path names %1, not a file.").arg(QLatin1String(kind))
                : QStringLiteral("The path names no regular file.");
}

} // namespace

QByteArray readAtMost(QIODevice &device, qint64 maxBytes)
{
    constexpr qint64 step = qint64(1) << 20;
    QByteArray bytes;
    while (bytes.size() < maxBytes) {
        // The last request shrinks to what the limit leaves: with a limit of 1.5 MiB the reads ask
        // for 1 MiB, then 512 KiB.
        const QByteArray chunk = device.read(std::min(step, maxBytes - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return bytes;
}

QString sizeLimitText(qint64 bytes)
{
    // Largest unit first: 4 GiB would also divide evenly by MiB. 1.5 GiB is no whole number of GiB
    // and comes out as "1536 MiB". Zero divides by every unit, hence the test for a positive size.
    for (const auto &[shift, unit] : {std::pair{30, "GiB"}, {20, "MiB"}, {10, "KiB"}}) {
        if (bytes > 0 && bytes % (qint64(1) << shift) == 0)
            return QStringLiteral("%1 %2").arg(bytes >> shift).arg(QLatin1String(unit));
    }
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString notAFileReason(const QString &path)
{
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return QString();
    return reasonForMode(info.st_mode);
}

std::unique_ptr<QFile> openRegularFile(const QString &path, QString *reason)
{
    QString ignored;
    QString &why = reason ? *reason : ignored;
    if (QString refusal = notAFileReason(path); !refusal.isEmpty()) {
        why = refusal;
        return nullptr;
    }
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer; the flag is taken off
    // again once the descriptor proves to be a regular file.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        why = qt_error_string(errno);
        return nullptr;
    }
    struct stat info;
    const bool known = ::fstat(descriptor, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        // errno is read before the close, which could overwrite it.
        why = known ? reasonForMode(info.st_mode) : qt_error_string(errno);
        ::close(descriptor);
        return nullptr;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    // From a successful open on, the QFile owns the descriptor and closes it.
    if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        why = file->errorString();
        ::close(descriptor);
        return nullptr;
    }
    return file;
}

QString fileTooLargeReason()
{
    return QStringLiteral("the file is too large");
}

// reason is written without a null test, so callers must pass a string, as readWholeFile does with
// its local one.
std::optional<QByteArray> readPieces(QIODevice &device, qint64 maxBytes, const KeepBytes &keep,
                                     QString *reason)
{
    constexpr qint64 step = qint64(1) << 20;
    QByteArray bytes;
    // All of a file is kept: its room is taken once.
    if (!keep && !device.isSequential())
        bytes.reserve(std::clamp<qint64>(device.size() - device.pos(), 0, maxBytes));
    QByteArray piece(step, Qt::Uninitialized);
    qint64 read = 0;
    while (true) {
        const qint64 got = device.read(piece.data(), step);
        if (got < 0) {
            *reason = device.errorString();
            return std::nullopt;
        }
        if (got == 0)
            break;
        read += got;
        // Counts bytes read, not bytes kept, so a keep that drops much does not stretch the limit.
        // With a limit of 10, a file of 10 bytes passes and one of 11 fails.
        if (read > maxBytes) {
            *reason = fileTooLargeReason();
            return std::nullopt;
        }
        bytes.append(piece.constData(), keep ? keep(piece.data(), got) : got);
    }
    return bytes;
}

std::optional<QByteArray> readWholeFile(const QString &path, qint64 maxBytes, QString *reason)
{
    QString ignored;
    QString &why = reason ? *reason : ignored;
    const std::unique_ptr<QFile> file = openRegularFile(path, &why);
    if (!file)
        return std::nullopt;
    if (file->size() > maxBytes) {
        why = fileTooLargeReason();
        return std::nullopt;
    }
    return readPieces(*file, maxBytes, {}, &why);
}
