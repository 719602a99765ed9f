// libFuzzer harness for what the Box and Dropbox sign-ins and uploads read from outside: the
// redirect that ends a sign-in, the services' JSON answers and the endpoint settings, and the
// request parts built from a file name. The first byte picks the reader (0 Dropbox redirect,
// 1 Box redirect, 2 JSON answer, 3 endpoint setting, 4 file name); the rest is the input. Nothing
// crashes; a value counts only with the awaited state; an answer gives a value or none; an
// allowed endpoint is https or loopback; a file name stays inside its header and quotes.
//
// The readers stand apart from the network: this harness builds them alone.
// Links: fuzz_foundation
// Sources: src/network/QVCloudRedirect.cpp
//
//   make fuzz
//   build/fuzz/fuzz_cloud_redirect -max_len=4096 -timeout=10 build/fuzz/cloud_redirect fuzz/corpus/cloud_redirect
#include "FuzzBasics.h"

#include "network/QVCloudRedirect.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>

namespace
{

const QString State = QStringLiteral("0F0E0D0C-0B0A-0908-0706-050403020100");

void checkRedirect(const QString &text, bool box)
{
    const QString scheme = box ? QStringLiteral("box-client") : QStringLiteral("db-key-desktop");
    const QString key = box ? QStringLiteral("code") : QStringLiteral("access_token");
    const auto part = box ? QVCloudRedirect::Part::Query : QVCloudRedirect::Part::Fragment;
    using Outcome = QVCloudRedirect::Result::Outcome;
    for (const QString &pending : {State, QString()}) {
        const QVCloudRedirect::Result result = QVCloudRedirect::readRedirect(text, scheme, part, key, pending);
        if (result.outcome == Outcome::Accepted) {
            if (pending.isEmpty())
                FuzzSupport::failWith("a redirect was accepted with no sign-in waiting", text);
            if (result.value.isEmpty() || !text.contains(QStringLiteral("state=") + State))
                FuzzSupport::failWith("a redirect was accepted without its state or value", text);
        } else if (!result.value.isEmpty()) {
            FuzzSupport::failWith("a refused redirect handed a value over", text);
        }
    }
}

void checkFileName(const QString &name)
{
    const QByteArray argument = QVCloudRedirect::dropboxUploadArgument(name);
    for (const char c : argument)
        if (c < 0x20 || c > 0x7e)
            FuzzSupport::failWith("the upload argument is no header text", name);
    if (QJsonDocument::fromJson(argument).object().value(QStringLiteral("path")).toString() != QLatin1Char('/') + name)
        FuzzSupport::failWith("the upload argument does not read back", name);
    const QByteArray body = QVCloudRedirect::boxUploadBody("x", name, QStringLiteral("1"), QStringLiteral("0"));
    const QByteArray head = body.left(body.indexOf("\r\nContent-Type:"));
    // One header line whose quoted name ends where it should.
    if (head.count("\r\n") != 1 || !head.endsWith("\";name=\"filename\""))
        FuzzSupport::failWith("the file name escaped its header", name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initializeCore(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes = FuzzSupport::bytesOf(data + 1, size - 1);
    const QString text = QString::fromUtf8(bytes);
    switch (data[0] % 5) {
    case 0:
        checkRedirect(text, false);
        break;
    case 1:
        checkRedirect(text, true);
        break;
    case 2:
        QVCloudRedirect::answerHasKey(bytes, QStringLiteral("rev"));
        if (const auto token = QVCloudRedirect::accessToken(bytes); token && token->isEmpty())
            FuzzSupport::failWith("an empty token was read", text);
        QVCloudRedirect::idOfEntryNamed(bytes, QStringLiteral("My Plot.qvplot"));
        break;
    case 3:
        if (const auto url = QVCloudRedirect::endpoint(text)) {
            const bool https = url->scheme() == QLatin1String("https");
            const QString host = url->host();
            if (!https && !(host == QLatin1String("localhost") || host == QLatin1String("::1") ||
                            host.startsWith(QLatin1String("127."))))
                FuzzSupport::failWith("a plain http endpoint off this machine was allowed", text);
        }
        break;
    default:
        checkFileName(text);
        break;
    }
    FuzzSupport::deliverQueuedWork();
    return 0;
}
