#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Reads up to maxBytes from the device in steps, so that a reader's limit (hundreds of
// megabytes) is never allocated up front for a small file. An error leaves what was read so far;
// the caller asks the device.
QByteArray readAtMost(QIODevice &device, qint64 maxBytes);

// A reader's size limit in words, exactly: "4 GiB" or "256 MiB" for whole units, else "4000 bytes".
QString sizeLimitText(qint64 bytes);
