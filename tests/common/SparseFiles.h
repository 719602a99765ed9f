// Large files for tests of readers' bounds that take no room: the bytes given, then zero bytes
// to the size asked for, left as a hole in the file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>

// False when the file could not be written.
inline bool writeSparseFile(const QString &path, const QByteArray &bytes, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.resize(std::max(size, qint64(bytes.size())));
}
