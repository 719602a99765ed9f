// A report in a window of its own is served by the sharing routes while the window is open,
// under the window's title, through the report answers the application registered; a report
// tab is reached through its plot window instead.
#include "document/QVDocument.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVReport.h"
#include "document/QVSharedWindows.h"
#include "document/QVSharingConnection.h"
#include "foundation/ZQXMLObject.h"
#include "reports/QVReportWindowController.h"

#include <gtest/gtest.h>

namespace
{

class Connection : public QVSharingConnection
{
public:
    QByteArray bytes;
    void writeData(const QByteArray &data) override { bytes += data; }
    void closeFile() override {}
};

std::shared_ptr<QVReportWindowController> openReport(QVDocument &document, bool tornOff)
{
    document.reports()->pushReport(QVReport::reportWithXMLObject(*ZQXMLObject::rootWithString(
                                       QStringLiteral("<qvreport><title>Hookup</title></qvreport>"))),
                                   tornOff);
    return QVReportWindowController::initWithDocument(document);
}

} // namespace

TEST(QVReportWindowSharingTest, ATornOffReportIsSharedWhileItsWindowIsOpen)
{
    QVSharedWindows::setReportAnswers(
        [](QVTabController &tab, QVSharingConnection &connection, const QString &path) {
            connection.writeData(tab.tabLabel().toUtf8() + " " + path.toUtf8());
            return true;
        },
        {});
    QVDocument document;
    auto tab = openReport(document, false);
    ASSERT_TRUE(tab);
    EXPECT_TRUE(QVSharedWindows::windows().isEmpty());

    auto window = openReport(document, true);
    ASSERT_TRUE(window);
    ASSERT_EQ(QVSharedWindows::windows().size(), 1);
    const std::optional<QVSharedWindows::Entry> entry =
        QVSharedWindows::firstWindowTitled(window->windowTitle());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind, QVSharedWindows::Kind::Report);
    EXPECT_TRUE(entry->post);
    Connection connection;
    entry->get(connection, QStringLiteral("/x/report.data"));
    EXPECT_EQ(connection.bytes, "Hookup /x/report.data");

    window->windowWillClose();
    EXPECT_TRUE(QVSharedWindows::windows().isEmpty());
}
