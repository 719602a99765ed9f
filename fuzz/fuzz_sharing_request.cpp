// libFuzzer harness for the sharing server's request handling: a method, a request target and a
// body as a peer sends them. Any input is routed or refused; nothing crashes or hangs, and a
// routed path is always the decoded target's, less one trailing "/".
//
//   make fuzz
//   build/fuzz/fuzz_sharing_request -max_len=65536 -timeout=10 build/fuzz/sharing_request
//
// Input: first byte picks the method, then the target up to the first line feed, then the body.
#include "FuzzSupport.h"

#include "document/QVSharingConnection.h"
#include "network/QVNetSharingController.h"
#include "network/QVNetSharingDelegate.h"
#include "network/QVSharingRequest.h"

#include <QUrl>

#include <cstdlib>

namespace {

class CountingConnection : public QVSharingConnection
{
public:
    qsizetype written = 0;
    void writeData(const QByteArray &bytes) override { written += bytes.size(); }
    void closeFile() override {}
};

class CheckingDelegate : public QVNetSharingDelegate
{
public:
    void writeSharingDataToFileHandleForGETRequest(QVSharingConnection &connection, const QString &path) override
    {
        connection.writeData(path.toUtf8());
    }
    void writeSharingDataToFileHandleForPOSTRequest(QVSharingConnection &connection, const QString &path,
                                                    const QMap<QString, QString> &args) override
    {
        for (auto it = args.begin(); it != args.end(); ++it)
            connection.writeData(it.key().toUtf8() + it.value().toUtf8());
    }
    void writeSharingDataToFileHandleForPUTRequest(QVSharingConnection &connection, const QString &path,
                                                   const QString &dataString) override
    {
        // The path line ends at the first line feed.
        if (path.contains(QLatin1Char('\n')))
            std::abort();
        connection.writeData(dataString.toUtf8());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::startInput();
    if (size > 0) {
        const QByteArray bytes = FuzzSupport::bytesOf(data + 1, size - 1);
        const qsizetype lineEnd = bytes.indexOf('\n');
        const QByteArray target = lineEnd < 0 ? bytes : bytes.left(lineEnd);
        const QByteArray body = lineEnd < 0 ? QByteArray() : bytes.mid(lineEnd + 1);
        using Method = QVNetSharingController::Method;
        const Method methods[] = {Method::Get, Method::Post, Method::Put, Method::Other};
        const std::optional<QString> path = QVSharingRequest::requestPath(QString::fromUtf8(target));
        CheckingDelegate delegate;
        CountingConnection connection;
        QVNetSharingController::answerRequest(delegate, methods[data[0] % 4], path.value_or(QString()), body,
                                              connection);
        // One trailing "/" goes, except from the root: "a//" is routed as "a/".
        if (path && path->size() > 1 && path->endsWith(QLatin1Char('/')) &&
            !QUrl(QString::fromUtf8(target)).path(QUrl::FullyDecoded).endsWith(QLatin1String("//")))
            std::abort();
    }
    FuzzSupport::endInput();
    return 0;
}
