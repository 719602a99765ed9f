// Reads the whole contents of a plot's address: a file, or an http or https address fetched
// with QtNetwork. Every other scheme is refused, and so is anything over the size limit.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

class QVURLContents
{
public:
    // file, http and https.
    static bool isAllowedScheme(const QUrl &url);
    // None, with the reason, when the address cannot be read. A fetch runs the event loop
    // until it ends. A reader names its own limit (bytes): a file over it is refused from its
    // size without being read, a fetch (held to the overall limit too) as soon as it is known
    // to be.
    static std::optional<QByteArray> contentsOfURL(const QUrl &url, QString *reason = nullptr,
                                                   qint64 readerLimit = 0);

    // The largest contents fetched, and read from a file for a caller naming no limit (bytes).
    static qint64 maximumSize();
    static void setMaximumSizeForTesting(qint64 bytes);
    // How long a fetch may go without receiving anything (milliseconds).
    static void setTransferTimeoutForTesting(int milliseconds);
};
