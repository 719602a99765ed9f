// The sharing server's routes: the gateway page and the cache manifest, and every other request
// handed to the first shared window whose title the path names. Only windows that joined
// QVSharedWindows are served; a path never reaches the file system.

#include "app/QVAppDelegate.h"

#include "document/QVSharedWindows.h"
#include "document/QVSharingConnection.h"
#include "document/QVTabController.h"
#include "foundation/ZQStringUtilities.h"
#include "network/QVNetSharingController.h"
#include "platform/UserDefaults.h"
#include "reports/QVActiveMagicReport.h"
#include "reports/QVReportWindowController.h"

namespace
{

const QByteArray GatewayHeader = "HTTP/1.1 200 OK\nContent-Type: text/html; charset=UTF-8\n\n";
// The text runs on into the body: a cache manifest must begin with CACHE MANIFEST, so the paths
// can be appended as they are, one to a line.
const QByteArray ManifestHeader =
    "HTTP/1.1 200 OK\nContent-Type: text/cache-manifest; charset=UTF-8\n\nCACHE MANIFEST\n\n";
// Answers a POST while posts are switched off as well as one that names no window, so the sender
// can't tell the two apart.
const QByteArray BadRequest = "HTTP/1.0 404 Not Found\n\nBad or Incomplete Request";
const QByteArray PutRefused =
    "HTTP/1.1 404 Not Found\nContent-Type: text/plain; charset=UTF-8\n\nresource not found.";

// The window's name in a GET path: before "/tabs/", else less the first page suffix.
QString windowNameOf(QString name)
{
    // Looked for first, so whatever follows the tab part is dropped with it:
    // "Stage/tabs/2/plot.pdf" gives "Stage".
    const qsizetype tabs = name.indexOf(QLatin1String("/tabs/"));
    if (tabs >= 0)
        return name.left(tabs);
    // No entry is the tail of another, so their order doesn't matter; keep it so when adding one.
    static const QLatin1String suffixes[] = {QLatin1String("/plot.pdf"),     QLatin1String("/section.pdf"),
                                             QLatin1String(".html"),         QLatin1String(".data"),
                                             QLatin1String(".jshtml"),       QLatin1String("/plot.qvx"),
                                             QLatin1String("/plot.qvxplot"), QLatin1String("/plot.qvplot")};
    // One suffix at most is removed: "Stage/plot.pdf" gives "Stage", but "Stage.html.data" gives
    // "Stage.html".
    for (const QLatin1String &suffix : suffixes)
        if (name.endsWith(suffix)) {
            name.chop(suffix.size());
            break;
        }
    return name;
}

bool postAllowed()
{
    return UserDefaults::standard().boolForKey(QVAppDelegate::AllowPostAndPutDefault);
}

} // namespace

// The two hooks differ in who answers for a tab that is no report: the first writes nothing and
// returns false, leaving the answer to its caller, while the second writes the not-found answer
// itself.
void QVAppDelegate::registerSharingAnswers()
{
    // A report tab or window answers through its controller.
    QVSharedWindows::setReportAnswers(
        [](QVTabController &tab, QVSharingConnection &connection, const QString &path) {
            auto *report = dynamic_cast<QVReportWindowController *>(&tab);
            if (!report)
                return false;
            report->writeSharingDataToFileHandleForGETRequest(connection, path);
            return true;
        },
        [](QVTabController &tab, QVSharingConnection &connection, const QString &path,
           const QMap<QString, QString> &args) {
            if (auto *report = dynamic_cast<QVReportWindowController *>(&tab))
                report->writeSharingDataToFileHandleForPOSTRequest(connection, path, args);
            else
                connection.writeData(QVSharingConnection::NotFoundAnswer);
        });
}

QString QVAppDelegate::netSharingAddress() const
{
    return m_qvnetsharing ? m_qvnetsharing->internetAddressPortString() : QString();
}

QByteArray QVAppDelegate::sharingGatewayHTMLData()
{
    QString html;
    // The manifest's name ends in ".manifest", which is what the GET route looks for when the
    // browser asks for it.
    html += UserDefaults::standard().boolForKey(UseCacheManifestDefault)
                ? QStringLiteral("<html manifest=\"qv.manifest\">\n")
                : QStringLiteral("<html>\n");
    html += QStringLiteral("<head><title>QV HTTP</title></head><body><h2>Choose a window:<BR>");
    for (const QVSharedWindows::Entry &window : QVSharedWindows::windows()) {
        // An entry with its own writer gets no standard link. What it appends goes into the page
        // as it is, so it must escape its titles itself.
        if (window.appendGatewayHTMLDataToString) {
            window.appendGatewayHTMLDataToString(html);
            continue;
        }
        const QString title = window.title ? window.title() : QString();
        // The title is escaped in two ways, for the link's address and for the visible text. All
        // three values go in with a single arg call, so a "%1" inside a title is not taken for a
        // placeholder.
        html += QStringLiteral("<a href=\"%1%2\">%3</a><BR><BR>")
                    .arg(QVSharedWindows::hrefText(title),
                         window.kind == QVSharedWindows::Kind::Section ? QStringLiteral("/section.pdf")
                                                                       : QString(),
                         HTMLSafeString(title));
    }
    html += QStringLiteral("</body></html>");
    return GatewayHeader + html.toUtf8();
}

void QVAppDelegate::writeManifestToFileHandle(QVSharingConnection &connection)
{
    QString lines;
    for (const QVSharedWindows::Entry &window : QVSharedWindows::windows()) {
        // A window without a title function adds an empty name, so its line holds only the ending,
        // if its kind has one.
        lines += QVSharedWindows::pathText(window.title ? window.title() : QString());
        if (window.kind == QVSharedWindows::Kind::Plot)
            lines += QStringLiteral("/plot.pdf");
        else if (window.kind == QVSharedWindows::Kind::Section)
            lines += QStringLiteral("/section.pdf");
        lines += QLatin1Char('\n');
    }
    connection.writeData(ManifestHeader + lines.toUtf8());
}

void QVAppDelegate::writeSharingDataToFileHandleForGETRequest(QVSharingConnection &connection,
                                                              const QString &path)
{
    if (path == QLatin1String("/")) {
        connection.writeData(sharingGatewayHTMLData());
        return;
    }
    // The cue sheet page loads its script library from this server, at a fixed path.
    if (path == QVActiveMagicReport::ScriptLibraryPath) {
        QVActiveMagicReport::writeScriptLibraryToFileHandle(connection);
        connection.closeFile();
        return;
    }
    // Only the lookup uses the shortened name: "/Stage/section.pdf" looks for "Stage", while the
    // window is handed the full path and can tell from it which form was asked for.
    const QString name = windowNameOf(path.mid(1));
    // "qv.manifest" carries none of the page suffixes, so it arrives here whole; any name with
    // this ending gets the manifest, whatever comes before it.
    if (name.endsWith(QLatin1String(".manifest"))) {
        writeManifestToFileHandle(connection);
        return;
    }
    const std::optional<QVSharedWindows::Entry> window = QVSharedWindows::firstWindowTitled(
        name, [](const QVSharedWindows::Entry &entry) { return bool(entry.get); });
    if (window)
        window->get(connection, path);
    else
        connection.writeData(QVSharingConnection::NotFoundAnswer);
    connection.closeFile();
}

void QVAppDelegate::writeSharingDataToFileHandleForPOSTRequest(QVSharingConnection &connection,
                                                               const QString &path,
                                                               const QMap<QString, QString> &args)
{
    if (path == QLatin1String("/")) {
        connection.writeData(sharingGatewayHTMLData());
        return;
    }
    // Stays empty while posts are off, so no window is even looked up and the refusal below is
    // sent.
    std::optional<QVSharedWindows::Entry> window;
    if (postAllowed()) {
        // Of the page suffixes only "/plot.pdf", nine characters, is taken off here; any other
        // stays part of the name that is looked up.
        QString name = path.mid(1);
        if (name.endsWith(QLatin1String("/plot.pdf")))
            name.chop(9);
        window = QVSharedWindows::firstWindowTitled(
            name, [](const QVSharedWindows::Entry &entry) { return bool(entry.post); });
    }
    if (window)
        window->post(connection, path, args);
    else
        connection.writeData(BadRequest);
    connection.closeFile();
}

void QVAppDelegate::writeSharingDataToFileHandleForPUTRequest(QVSharingConnection &connection, const QString &,
                                                              const QString &)
{
    // No window takes a PUT, whether or not posts are allowed.
    connection.writeData(PutRefused);
    connection.closeFile();
}
