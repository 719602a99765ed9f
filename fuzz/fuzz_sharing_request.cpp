// libFuzzer harness for the sharing server's request handling: a method, a request target and a
// body as a peer sends them. Any input is routed or refused; nothing crashes or hangs, and a
// routed path is always the decoded target's, less one trailing "/". The same request then goes
// through the application's routes over shared windows whose titles and tab labels hold "/",
// "%", "/tabs/", bare suffixes, a long name and the body's first line: a window only ever gets a
// path that names it, and every answer is empty or an HTTP answer.
//
//   make fuzz
//   build/fuzz/fuzz_sharing_request -max_len=65536 -timeout=10 build/fuzz/sharing_request
//
// Input: first byte picks the method, then the target up to the first line feed, then the body.
#include "../tests/common/SharingTabsWindow.h"
#include "FuzzSupport.h"

#include "app/QVAppDelegate.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVSharedWindows.h"

#include "document/QVSharingConnection.h"
#include "network/QVNetSharingController.h"
#include "network/QVNetSharingDelegate.h"
#include "network/QVSharingRequest.h"

#include <QUrl>

#include <cstdlib>

namespace
{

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
    void writeSharingDataToFileHandleForGETRequest(QVSharingConnection &connection,
                                                   const QString &path) override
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

// The name a window is addressed by in a GET path, as the routes find it.
QString windowNameOf(QString name)
{
    const qsizetype tabs = name.indexOf(QLatin1String("/tabs/"));
    if (tabs >= 0)
        return name.left(tabs);
    for (const char *suffix : {"/plot.pdf", "/section.pdf", ".html", ".data", ".jshtml", "/plot.qvx",
                               "/plot.qvxplot", "/plot.qvplot"})
        if (name.endsWith(QLatin1String(suffix))) {
            name.chop(qsizetype(strlen(suffix)));
            break;
        }
    return name;
}

// Joins a window that checks the paths it is given against its title.
void joinChecking(const void *id, const QString &title, QVSharedWindows::Kind kind)
{
    QVSharedWindows::Entry entry;
    entry.kind = kind;
    entry.title = [title] { return title; };
    entry.get = [title](QVSharingConnection &connection, const QString &path) {
        if (windowNameOf(path.mid(1)) != title)
            std::abort();
        connection.writeData("HTTP/1.1 200 OK\n\n");
    };
    entry.post = [title](QVSharingConnection &connection, const QString &path,
                         const QMap<QString, QString> &) {
        QString name = path.mid(1);
        if (name.endsWith(QLatin1String("/plot.pdf")))
            name.chop(9);
        if (name != title)
            std::abort();
        connection.writeData("HTTP/1.1 200 OK\n\n");
    };
    QVSharedWindows::join(id, std::move(entry));
}

class AnswerConnection : public QVSharingConnection
{
public:
    QByteArray bytes;
    void writeData(const QByteArray &data) override { bytes += data; }
    void closeFile() override {}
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
        // The application's routes over shared windows, POST and PUT allowed every other input.
        UserDefaults::standard().setBool(data[0] & 4, QVAppDelegate::AllowPostAndPutDefault);
        UserDefaults::standard().setBool(data[0] & 8, QVAppDelegate::UseCacheManifestDefault);
        static int ids[8];
        const QString bodyTitle =
            QString::fromUtf8(body.left(body.indexOf('\n') < 0 ? body.size() : body.indexOf('\n')));
        const QString titles[] = {QStringLiteral("My Plot"),      QStringLiteral("a/b"),
                                  QStringLiteral("%41"),          QStringLiteral("x/tabs/y"),
                                  QStringLiteral("/plot.pdf"),    QStringLiteral(".html"),
                                  QString(300, QLatin1Char('L')), bodyTitle};
        for (int i = 0; i < 8; ++i)
            joinChecking(&ids[i], titles[i], QVSharedWindows::Kind(i % 3));
        QVDocument plot;
        SharingTabsWindow tabs;
        for (const char *label : {"Plot", "a/tabs/b", "report.html", "/report.data", "%41", "", "Empty"})
            tabs.addTab(QString::fromUtf8(label));
        plot.setWindowSide(&tabs);
        QVSharedWindows::Entry plotEntry;
        plotEntry.title = [] { return QStringLiteral("Untitled"); };
        plotEntry.get = [&plot](QVSharingConnection &c, const QString &p) {
            plot.writeSharingDataToFileHandle(c, p);
        };
        plotEntry.appendGatewayHTMLDataToString = [&plot](QString &html) {
            plot.appendGatewayHTMLDataToString(html);
        };
        QVSharedWindows::join(&plot, plotEntry);
        QVAppDelegate::registerSharingAnswers();
        {
            QVAppDelegate routes;
            AnswerConnection answer;
            QVNetSharingController::answerRequest(routes, methods[data[0] % 4], path.value_or(QString()),
                                                  body, answer);
            if (!answer.bytes.isEmpty() && !answer.bytes.startsWith("HTTP/1.") &&
                answer.bytes != "Unrecognized Request" && answer.bytes != "Bad or Incomplete Request")
                std::abort();
            if (tabs.selected != 0 || tabs.selectedOutside)
                std::abort();
        }
        QVSharedWindows::leave(&plot);
        plot.setWindowSide(nullptr);

        // One trailing "/" goes, except from the root: "a//" is routed as "a/".
        if (path && path->size() > 1 && path->endsWith(QLatin1Char('/')) &&
            !QUrl(QString::fromUtf8(target)).path(QUrl::FullyDecoded).endsWith(QLatin1String("//")))
            std::abort();
    }
    FuzzSupport::endInput();
    return 0;
}
