// Builds archive bytes whose root is one inline value record, for feeding damaged records to readers.
#pragma once

#include "platform/KeyedArchiveFormat.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

inline QByteArray archiveWithInlineValue(const QCborMap &record)
{
    QCborMap top;
    top.insert(QStringLiteral("root"), QCborValue(KeyedArchiveFormat::kTagValue, record));
    QCborMap archive;
    archive.insert(QStringLiteral("$archiver"), QString::fromLatin1(KeyedArchiveFormat::kArchiverName));
    archive.insert(QStringLiteral("$version"), KeyedArchiveFormat::kVersion);
    archive.insert(QStringLiteral("$top"), top);
    archive.insert(QStringLiteral("$objects"), QCborArray());
    return QCborValue(archive).toCbor();
}
