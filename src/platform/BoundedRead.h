#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Reads up to maxBytes from the device in steps, so that a reader's limit (hundreds of
// megabytes) is never allocated up front for a small file. An error leaves what was read so far;
// the caller asks the device.
QByteArray readAtMost(QIODevice &device, qint64 maxBytes);

// A reader's size limit in words, exactly: "4 GiB" or "256 MiB" for whole units, else "4000 bytes".
QString sizeLimitText(qint64 bytes);

// Why a file a user names is not read, in one sentence ("The path names a pipe, not a file."),
// or empty for a regular file, a link to one, or a path that names nothing (opening it then says
// why). A folder, pipe, device or socket is refused before it is opened: opening a pipe waits
// for a writer, and a device can be read without end.
QString notAFileReason(const QString &path);

// Opens a file a user names for reading, refusing what notAFileReason refuses, also when the
// path came to name one between the look and the open (it is opened without waiting, and what
// was opened is asked again). On failure, reason holds the refusal or the system's error.
std::unique_ptr<QFile> openRegularFile(const QString &path, QString *reason);

// The reason a read gives for a file over its limit, as a clause ("could not be read: the file
// is too large").
QString fileTooLargeReason();

// Moves the bytes of a piece just read that a reader keeps to the piece's front; answers how many.
using KeepBytes = std::function<qsizetype(char *piece, qsizetype size)>;

// The rest of the device, read a piece at a time, each piece given to keep (when given) before
// it is added, so that what a reader drops anyway is never held. None, with why in reason, on a
// read error, or with fileTooLargeReason() as soon as more than maxBytes were read (a file may
// grow while it is read).
std::optional<QByteArray> readPieces(QIODevice &device, qint64 maxBytes, const KeepBytes &keep,
                                     QString *reason);

// The whole of a file a user names, when it holds at most maxBytes: opened as openRegularFile
// opens it, refused from its size before anything is read, and refused again when it grew past
// the limit while read. On failure, reason holds why: the refusal, the system's error or
// fileTooLargeReason().
std::optional<QByteArray> readWholeFile(const QString &path, qint64 maxBytes, QString *reason);

// The largest picture file a reader takes (placed pictures and gobo images, and the files that
// carry gobo pictures): a photograph or a scan is a few tens of megabytes, and its pixels are
// bounded apart (MaximumPicturePixels, PictureDecoding.h), so a larger file is refused from its
// size, not read for a minute.
constexpr qint64 MaximumPictureFileBytes = qint64(256) << 20;
