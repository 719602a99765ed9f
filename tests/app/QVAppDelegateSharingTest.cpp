// Guards the sharing routes: the gateway page (cache manifest or not, titles shown literally),
// the manifest, GET routing by title (first of two, suffixes, "/tabs/", 404 byte for byte, paths
// that look like files), the POST and PUT gates, and a plot window's own answers: tab PDFs with
// the selected tab restored, report pages through the tab, the plot file in both forms and the
// plan's PDF for "/plot.pdf".
#include "SharingTabsWindow.h"

#include "app/QVAppDelegate.h"
#include "app/QVClassRegistration.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVSharedWindows.h"
#include "document/QVSharingConnection.h"
#include "document/QVTabController.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/UserDefaults.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace
{

class Connection : public QVSharingConnection
{
public:
    QByteArray bytes;
    int closed = 0;
    void writeData(const QByteArray &data) override { bytes += data; }
    void closeFile() override { ++closed; }
};

class ReportTab : public QVTabController
{
public:
    Kind tabKind() const override { return Kind::Report; }
    QString tabLabel() const override { return QStringLiteral("Hookup"); }
    void tabClosed() override {}
    void tabSelected() override {}
};

class QVAppDelegateSharingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerApplicationClasses();
        // The report controllers' answers, stood in for: they name the path they were given.
        QVSharedWindows::setReportAnswers(
            [](QVTabController &, QVSharingConnection &connection, const QString &path) {
                connection.writeData("report " + path.toUtf8());
                return true;
            },
            [](QVTabController &, QVSharingConnection &connection, const QString &path,
               const QMap<QString, QString> &args) {
                connection.writeData("post " + path.toUtf8() + " " + args.value("k").toUtf8());
            });
    }

    // A window that answers by naming itself and the path.
    static void joinFake(const void *id, const QString &title, QVSharedWindows::Kind kind, bool post = false)
    {
        QVSharedWindows::Entry entry;
        entry.kind = kind;
        entry.title = [title] { return title; };
        entry.get = [id](QVSharingConnection &connection, const QString &path) {
            connection.writeData(QByteArray::number(quintptr(id)) + " " + path.toUtf8());
        };
        if (post)
            entry.post = [](QVSharingConnection &connection, const QString &path,
                            const QMap<QString, QString> &) {
                connection.writeData("posted " + path.toUtf8());
            };
        QVSharedWindows::join(id, std::move(entry));
    }
    // "My Plot" with tabs "Plot" and "Hookup" (a report), shared as its window would share it.
    void sharePlot(const QString &title = QStringLiteral("My Plot"))
    {
        plot.setFileName(QStringLiteral("/tmp/%1.qvxplot").arg(title));
        plot.world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
        window.addTab(QStringLiteral("Plot"));
        window.addTab(QStringLiteral("Hookup"), QVDocumentWindowSide::Tab::Report, &report);
        window.addTab(QStringLiteral("Empty"), QVDocumentWindowSide::Tab::Section);
        plot.setWindowSide(&window);
        QVSharedWindows::Entry entry;
        entry.title = [this] { return plot.displayName(); };
        entry.get = [this](QVSharingConnection &connection, const QString &path) {
            plot.writeSharingDataToFileHandle(connection, path);
        };
        entry.appendGatewayHTMLDataToString = [this](QString &html) {
            plot.appendGatewayHTMLDataToString(html);
        };
        QVSharedWindows::join(&plot, std::move(entry));
    }
    void TearDown() override { plot.setWindowSide(nullptr); }

    QByteArray get(const QString &path)
    {
        Connection connection;
        delegate.writeSharingDataToFileHandleForGETRequest(connection, path);
        return connection.bytes;
    }

    QVAppDelegate delegate;
    QVDocument plot;
    SharingTabsWindow window;
    ReportTab report;
};

const QByteArray NotFound = "HTTP/1.0 404 Not Found\n\nResource Not Found";
const QByteArray BadRequest = "HTTP/1.0 404 Not Found\n\nBad or Incomplete Request";
const QByteArray ReportTabMissing = "HTTP/1.0 404 Not Found\n\nRWC Resource Not Found";

} // namespace

TEST_F(QVAppDelegateSharingTest, TheGatewayListsEveryWindowWithItsTitleShownLiterally)
{
    sharePlot();
    int section = 0, reportWindow = 0, question = 0;
    joinFake(&section, QStringLiteral("My Plot-Front"), QVSharedWindows::Kind::Section);
    joinFake(&reportWindow, QStringLiteral("<b>x</b>&\""), QVSharedWindows::Kind::Report);
    joinFake(&question, QStringLiteral("Q?A"), QVSharedWindows::Kind::Report);

    const QByteArray page = get("/");
    const QByteArray header = "HTTP/1.1 200 OK\nContent-Type: text/html; charset=UTF-8\n\n";
    EXPECT_TRUE(page.startsWith(header + "<html>\n<head><title>QV HTTP</title></head>")) << page.constData();
    EXPECT_TRUE(page.contains("<a href=\"My%20Plot/tabs/Plot\">My Plot - Plot</a></a><BR><BR>"));
    EXPECT_TRUE(
        page.contains("<a href=\"My%20Plot/tabs/Hookup\">My Plot - Hookup</a>"
                      "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"My%20Plot/tabs/Hookup/report.html\">html</a>"
                      "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"My%20Plot/tabs/Hookup/report.jshtml\">"
                      "javascript jshtml</a></a><BR><BR>"));
    EXPECT_TRUE(page.contains("<a href=\"My%20Plot-Front/section.pdf\">My Plot-Front</a><BR><BR>"));
    // The crafted title is text, in the link and in the address alike.
    EXPECT_TRUE(page.contains("<a href=\"%3Cb%3Ex%3C/b%3E&amp;%22\">&lt;b&gt;x&lt;/b&gt;&amp;&quot;</a>"))
        << page.constData();
    EXPECT_FALSE(page.contains("<b>"));
    EXPECT_TRUE(page.contains("<a href=\"Q%3FA\">Q?A</a>")) << "a \"?\" would start a query";
    EXPECT_TRUE(page.endsWith("</body></html>"));

    UserDefaults::standard().setBool(true, QVAppDelegate::UseCacheManifestDefault);
    EXPECT_TRUE(get("/").startsWith(header + "<html manifest=\"qv.manifest\">\n"));

    // The manifest names every window by what it serves, by the same paths as the gateway.
    EXPECT_EQ(get("/qv.manifest"), "HTTP/1.1 200 OK\nContent-Type: text/cache-manifest; charset=UTF-8\n\n"
                                   "CACHE MANIFEST\n\nMy%20Plot/plot.pdf\nMy%20Plot-Front/section.pdf\n"
                                   "%3Cb%3Ex%3C/b%3E&%22\nQ%3FA\n");
}

TEST_F(QVAppDelegateSharingTest, GETGoesToTheFirstWindowOfTheTitleAndNothingElseIsServed)
{
    int first = 0, second = 0, other = 0;
    joinFake(&first, QStringLiteral("Twin"), QVSharedWindows::Kind::Plot);
    joinFake(&second, QStringLiteral("Twin"), QVSharedWindows::Kind::Plot);
    joinFake(&other, QStringLiteral("/etc/passwd"), QVSharedWindows::Kind::Report);
    const QByteArray firstId = QByteArray::number(quintptr(&first));
    const struct {
        const char *path;
        QByteArray answer;
    } cases[] = {
        {"/Twin/plot.qvplot", firstId + " /Twin/plot.qvplot"},
        {"/Twin/tabs/Lights/report.html", firstId + " /Twin/tabs/Lights/report.html"},
        {"/Twin.html", firstId + " /Twin.html"},
        {"/Twin/plot.pdf", firstId + " /Twin/plot.pdf"},
        {"/Twin", firstId + " /Twin"},
        {"/No Such Window/plot.qvplot", NotFound},
        {"/twin/plot.qvplot", NotFound},
        // Paths that name files name no window.
        {"/../../etc/passwd", NotFound},
        {"/../../etc/passwd/plot.qvplot", NotFound},
        {"/etc/passwd", NotFound},
        // Only the window whose title it is.
        {"//etc/passwd", QByteArray::number(quintptr(&other)) + " //etc/passwd"},
        {"", NotFound},
    };
    for (const auto &c : cases) {
        Connection connection;
        delegate.writeSharingDataToFileHandleForGETRequest(connection, QString::fromUtf8(c.path));
        EXPECT_EQ(connection.bytes, c.answer) << c.path;
        EXPECT_EQ(connection.closed, 1) << c.path;
    }
    QVSharedWindows::leave(&first);
    EXPECT_EQ(get("/Twin/plot.qvplot"), QByteArray::number(quintptr(&second)) + " /Twin/plot.qvplot");
}

TEST_F(QVAppDelegateSharingTest, POSTAndPUTPassOnlyWhenAllowed)
{
    sharePlot();
    int reportWindow = 0;
    joinFake(&reportWindow, QStringLiteral("Report Window"), QVSharedWindows::Kind::Report, true);
    const auto post = [this](const QString &path) {
        Connection connection;
        delegate.writeSharingDataToFileHandleForPOSTRequest(connection, path, {{"k", "v"}});
        return connection.bytes;
    };
    const auto put = [this](const QString &path) {
        Connection connection;
        delegate.writeSharingDataToFileHandleForPUTRequest(connection, path, QStringLiteral("data"));
        EXPECT_EQ(connection.closed, 1);
        return connection.bytes;
    };
    const QByteArray putRefused =
        "HTTP/1.1 404 Not Found\nContent-Type: text/plain; charset=UTF-8\n\nresource not found.";

    EXPECT_EQ(post("/Report Window/plot.pdf"), BadRequest);
    EXPECT_TRUE(post("/").startsWith("HTTP/1.1 200 OK\nContent-Type: text/html"));
    EXPECT_EQ(put("Report Window"), putRefused);

    UserDefaults::standard().setBool(true, QVAppDelegate::AllowPostAndPutDefault);
    EXPECT_EQ(post("/Report Window/plot.pdf"), "posted /Report Window/plot.pdf");
    EXPECT_EQ(post("/Report Window"), "posted /Report Window");
    // A plot window answers no POST; nor does a path with any other suffix.
    EXPECT_EQ(post("/My Plot"), BadRequest);
    EXPECT_EQ(post("/Report Window/report.html"), BadRequest);
    // No window answers PUT.
    EXPECT_EQ(put("Report Window"), putRefused);
    EXPECT_EQ(put("My Plot/plot.qvplot"), putRefused);
}

TEST_F(QVAppDelegateSharingTest, APlotServesItsTabsReportPagesAndFiles)
{
    sharePlot();
    window.selected = 1;
    const QByteArray pdfHeader =
        "HTTP/1.1 200 OK\nContent-Type:application/pdf\nContent-Disposition: inline\nContent-Length:";
    EXPECT_EQ(get("/My Plot/tabs/Plot"), pdfHeader + "9\n\n%PDF Plot");
    EXPECT_EQ(window.selected, 1);
    // The manifest's page for a plot is its plan.
    EXPECT_EQ(get("/My Plot/plot.pdf"), pdfHeader + "9\n\n%PDF Plot");
    EXPECT_EQ(window.shownForPDF, QStringList({"Plot", "Plot"}));
    // A tab without a PDF (a report without columns), and a tab that is not there, answer the
    // short 404, so a browser shows why; the selection stays.
    EXPECT_EQ(get("/My Plot/tabs/Empty"), NotFound);
    EXPECT_EQ(get("/My Plot/tabs/Lights"), NotFound);
    EXPECT_EQ(window.selected, 1);

    // Report pages go to the report tab, named before a "/"; the plan, a short label and a label
    // run into the suffix have none.
    const struct {
        const char *path;
        QByteArray answer;
    } reportPages[] = {
        {"/My Plot/tabs/Hookup/report.data", "report /My Plot/tabs/Hookup/report.data"},
        {"/My Plot/tabs/Hookup/report.jshtml", "report /My Plot/tabs/Hookup/report.jshtml"},
        {"/My Plot/tabs/Hookup/report.html", "report /My Plot/tabs/Hookup/report.html"},
        {"/My Plot/tabs/Plot/report.html", ReportTabMissing},
        {"/My Plot/tabs/Lights/report.html", ReportTabMissing},
        {"/My Plot/tabs/report.html", ReportTabMissing},
        {"/My Plot/tabs/report.jshtml", ReportTabMissing},
        {"/My Plot/tabs/Hookupxreport.html", ReportTabMissing},
        {"/My Plot/tabs/Hookupreport.data", ReportTabMissing},
        {"/My Plot/tabs/Hookup.report.jshtml", ReportTabMissing},
    };
    for (const auto &page : reportPages)
        EXPECT_EQ(get(page.path), page.answer) << page.path;

    // Both plot forms, with their exact length, read back as the same plot.
    for (const QString &type : {QVDocumentController::plotTypeName(), QVDocumentController::xmlTypeName()}) {
        const bool binary = type == QVDocumentController::plotTypeName();
        const QByteArray answer = get(binary ? "/My Plot/plot.qvplot" : "/My Plot/plot.qvxplot");
        const QByteArray header =
            "HTTP/1.1 200 OK\nContent-Type:text/xml\nContent-Disposition: inline\nContent-Length:";
        ASSERT_TRUE(answer.startsWith(header)) << answer.left(200).constData();
        const qsizetype bodyStart = answer.indexOf("\n\n") + 2;
        const QByteArray body = answer.mid(bodyStart);
        EXPECT_EQ(answer.mid(header.size(), bodyStart - 2 - header.size()).toInt(), body.size());
        QVDocument copy;
        QVDocumentError error;
        ASSERT_TRUE(copy.readFromData(body, type, &error)) << error.failureReason.toStdString();
        // Written beside the same tabs, the copy is the plot.
        copy.setWindowSide(&window);
        EXPECT_EQ(copy.dataOfType(QVDocumentController::xmlTypeName(), &error),
                  plot.dataOfType(QVDocumentController::xmlTypeName(), &error));
        copy.setWindowSide(nullptr);
    }
    EXPECT_EQ(get("/My Plot/plot.qvx").size(), get("/My Plot/plot.qvxplot").size());
    Connection other;
    plot.writeSharingDataToFileHandle(other, QStringLiteral("/My Plot/anything"));
    EXPECT_EQ(other.bytes, "");
}

namespace
{
// A plot whose file cannot be made.
class UnwritablePlot : public QVDocument
{
public:
    std::optional<QByteArray> documentArchiveData(QString *error) override
    {
        if (error)
            *error = QStringLiteral("no room at /home/someone");
        return std::nullopt;
    }
};
} // namespace

// A plot file that cannot be made is no file to the peer: the reason goes only to the log.
TEST_F(QVAppDelegateSharingTest, APlotFileThatCannotBeMadeIsNotFound)
{
    QStringList logged;
    const int observer = ZQStatusReporter::addStatusObserver([&logged](const QString &message, quint64) {
        if (!message.isEmpty())
            logged << message;
    });
    const auto stop = qScopeGuard([observer] { ZQStatusReporter::removeStatusObserver(observer); });
    UnwritablePlot unwritable;
    Connection connection;
    unwritable.writeSharingDataToFileHandle(connection, QStringLiteral("/Plot/plot.qvplot"));
    EXPECT_EQ(connection.bytes, NotFound);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains("no room at /home/someone")) << logged.first().toStdString();
}
