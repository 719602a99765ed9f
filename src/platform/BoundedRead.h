#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>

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
