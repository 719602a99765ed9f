/*
 * Checks an address, settles the size limit that applies to it, then reads it as a local file or
 * fetches it over the network. Both ways return the bytes, or nothing with a reason, and both test
 * the size before and during the transfer, because a size stated beforehand may be absent or
 * wrong. The default limit and the timeout are shared by the whole process.
 */
#include "document/QVURLContents.h"

#include "platform/BoundedRead.h"
#include "platform/SharedState.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <atomic>

namespace
{

// Larger than any plot a designer draws, small enough that a hostile server cannot fill memory.
// A file is held to its reader's limit alone.
constexpr qint64 DefaultMaximumSize = qint64(512) * 1024 * 1024;
constexpr int DefaultTransferTimeout = 30000;

std::atomic<qint64> maximumContentsSize{DefaultMaximumSize};
std::atomic<int> transferTimeout{DefaultTransferTimeout};

std::optional<QByteArray> readFile(const QUrl &url, QString *reason, qint64 limit,
                                   const QVURLContents::HeadCheck &checkHead)
{
    const std::unique_ptr<QFile> opened = QVURLContents::openFile(url.toLocalFile(), reason);
    if (!opened)
        return std::nullopt;
    QFile &file = *opened;
    KeepBytes keep;
    if (checkHead) {
        // Peeking leaves the read position at the start, so the reading below still gets these
        // bytes.
        std::optional<QVURLContents::Reading> reading =
            checkHead(file.peek(QVURLContents::HeadBytes), reason);
        if (!reading)
            return std::nullopt;
        // The limit from the head check replaces the caller's, whether larger or smaller.
        limit = reading->limit;
        keep = std::move(reading->keep);
    }
    if (file.size() > limit) {
        *reason = QVURLContents::tooLargeReason(limit);
        return std::nullopt;
    }
    std::optional<QByteArray> data = readPieces(file, limit, keep, reason);
    // The general message of the bounded read is exchanged for the one that names the limit; other
    // reasons pass unchanged.
    if (!data && *reason == fileTooLargeReason())
        *reason = QVURLContents::tooLargeReason(limit);
    return data;
}

// Makes an asynchronous request look synchronous by running a local event loop until the reply
// finishes. The handlers capture this function's locals by reference, which stay alive while the
// loop runs.
std::optional<QByteArray> fetch(const QUrl &url, QString *reason, qint64 limit)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(transferTimeout);
    QNetworkReply *reply = manager.get(request);

    QByteArray data;
    QString failure;
    QEventLoop loop;
    // A declared length over the limit ends the transfer before the body is collected. The reason
    // is set before abort(), which itself finishes the reply with an error, so that the size is
    // reported and not the cancellation.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit) {
            failure = QVURLContents::tooLargeReason(limit);
            reply->abort();
        }
    });
    // Counts what really arrives, for replies that declare no length or a wrong one.
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        data += reply->readAll();
        if (data.size() > limit) {
            failure = QVURLContents::tooLargeReason(limit);
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would send no further signal to quit the loop. User input
    // is held back meanwhile, but timers and other events still run, so callers can be re-entered
    // through those.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Takes any bytes still buffered when the reply finished; the size is therefore tested once
    // more below.
    if (failure.isEmpty() && reply->error() == QNetworkReply::NoError)
        data += reply->readAll();
    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError)
        failure = reply->errorString();
    if (failure.isEmpty() && data.size() > limit)
        failure = QVURLContents::tooLargeReason(limit);
    delete reply;
    if (!failure.isEmpty()) {
        *reason = failure;
        return std::nullopt;
    }
    return data;
}

} // namespace

// Whole megabytes, rounded down: a limit of 1572864 bytes is given as 1 MB.
QString QVURLContents::tooLargeReason(qint64 limit)
{
    return QStringLiteral("The plot is too large: it is over %1 MB.").arg(limit / (1024 * 1024));
}

bool QVURLContents::isAllowedScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("file") || scheme == QLatin1String("http") ||
           scheme == QLatin1String("https");
}

std::unique_ptr<QFile> QVURLContents::openFile(const QString &path, QString *reason)
{
    return openRegularFile(path, reason);
}

// With the default maximum of 512 MB, a reader's limit of 600 MB holds in full for a local file
// but is cut to 512 MB for a fetch. A reader's limit of 0 means the maximum for both. The head
// check applies to local files only.
std::optional<QByteArray> QVURLContents::contentsOfURL(const QUrl &url, QString *reason, qint64 readerLimit,
                                                       const HeadCheck &checkHead)
{
    // A file the program saved is read back whole whatever its size; only a server is held to
    // the overall limit.
    const qint64 limit = readerLimit > 0 && url.isLocalFile() ? readerLimit
                         : readerLimit > 0 ? std::min(readerLimit, maximumContentsSize.load())
                                           : maximumContentsSize.load();
    // Lets the code below write a reason without testing whether the caller wants one.
    QString ignored;
    QString &why = reason ? *reason : ignored;
    if (!url.isValid() || !isAllowedScheme(url)) {
        why = QStringLiteral("Only files and http or https addresses can be opened.");
        return std::nullopt;
    }
    if (url.isLocalFile())
        return readFile(url, &why, limit, checkHead);
    if (url.host().isEmpty()) {
        why = QStringLiteral("The address names no server.");
        return std::nullopt;
    }
    return fetch(url, &why, limit);
}

qint64 QVURLContents::maximumSize()
{
    return maximumContentsSize;
}

void QVURLContents::setMaximumSizeForTesting(qint64 bytes)
{
    maximumContentsSize = bytes > 0 ? bytes : DefaultMaximumSize;
    // The registered reset restores the default, so a value set by one test need not carry over to
    // the next.
    SharedState::addReset(&maximumContentsSize, [] { maximumContentsSize = DefaultMaximumSize; });
}

void QVURLContents::setTransferTimeoutForTesting(int milliseconds)
{
    transferTimeout = milliseconds > 0 ? milliseconds : DefaultTransferTimeout;
    SharedState::addReset(&transferTimeout, [] { transferTimeout = DefaultTransferTimeout; });
}
