// Reads the whole contents of a plot's address: a file, or an http or https address fetched
// with QtNetwork. Every other scheme is refused, and so is anything over the size limit.
#pragma once

#include "platform/BoundedRead.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QVURLContents
{
public:
    // file, http and https.
    static bool isAllowedScheme(const QUrl &url);
    // How much of a file a reader is shown before the rest is read: its first bytes.
    static constexpr qint64 HeadBytes = 4096;
    // How a reader takes a file: the limit it reads it to and, when given, what it keeps of each
    // piece as it is read (KeepBytes, platform/BoundedRead.h), so that it never holds what it
    // would drop.
    struct Reading {
        Reading(qint64 limit, KeepBytes keep = {}) : limit(limit), keep(std::move(keep)) {}
        qint64 limit;
        KeepBytes keep;
    };
    // A reader's answer to a file's first bytes (HeadBytes of them, all of a shorter file): how
    // it reads the file, or none, with the reason, when they can begin nothing it reads.
    using HeadCheck = std::function<std::optional<Reading>(const QByteArray &head, QString *reason)>;

    // None, with the reason, when the address cannot be read. A fetch runs the event loop
    // until it ends. A reader names its own limit (bytes): a file over it is refused from its
    // size without being read, a fetch (held to the overall limit too) as soon as it is known
    // to be. A file is opened by openFile; given a head check, its first bytes decide its limit
    // or refuse it before the rest is read. Addresses on the network are fetched as they are.
    static std::optional<QByteArray> contentsOfURL(const QUrl &url, QString *reason = nullptr,
                                                   qint64 readerLimit = 0, const HeadCheck &checkHead = {});

    // A local file opened to be read (openRegularFile): none, with one sentence, when the path
    // names no regular file (a folder, a pipe, a device, a socket; a link is followed, so a link
    // to a file opens). Every reading of a plot file goes through here.
    static std::unique_ptr<QFile> openFile(const QString &path, QString *reason);

    // What is said of a plot over a reader's limit (bytes).
    static QString tooLargeReason(qint64 limit);

    // The largest contents fetched, and read from a file for a caller naming no limit (bytes).
    static qint64 maximumSize();
    static void setMaximumSizeForTesting(qint64 bytes);
    // How long a fetch may go without receiving anything (milliseconds).
    static void setTransferTimeoutForTesting(int milliseconds);
};
