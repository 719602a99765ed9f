// The plot window's answers to the sharing server: its lines of the gateway page, the PDF of any
// tab (shown while it is drawn, then the tab selected before comes back), a report tab's pages
// through the tab, and the plot file in either form.

#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVSharedWindows.h"
#include "document/QVSharingConnection.h"
#include "document/QVTabController.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"

#include <QScopeGuard>

namespace
{

const QString TabsMarker = QStringLiteral("/tabs/");

const QByteArray ReportTabMissing = "HTTP/1.0 404 Not Found\n\nRWC Resource Not Found";

int indexOfTab(const QList<QVDocumentWindowSide::Tab> &tabs,
               const std::function<bool(const QVDocumentWindowSide::Tab &)> &test)
{
    for (int i = 0; i < tabs.size(); ++i)
        if (test(tabs.at(i)))
            return i;
    return -1;
}

// The tab's PDF, drawn with the tab selected; the tab selected before is selected again in any
// case. A view without a PDF (a report without columns) answers the short 404, so a browser
// says why the link shows nothing.
void writeTabPDF(QVDocumentWindowSide &window, int index, QVSharingConnection &connection)
{
    const int remembered = window.selectedTabIndex();
    const auto reselect = qScopeGuard([&window, remembered] {
        if (window.selectedTabIndex() != remembered)
            window.selectTabAtIndex(remembered);
    });
    window.selectTabAtIndex(index);
    // Quality 10 asks the view for its PDF rather than a picture.
    const std::optional<QByteArray> pdf = window.selectedTabPreviewDataWithQuality(10);
    if (pdf && !pdf->isEmpty())
        connection.writePDF(*pdf);
    else
        connection.writeData(QVSharingConnection::NotFoundAnswer);
}

} // namespace

void QVDocument::appendGatewayHTMLDataToString(QString &html) const
{
    if (!_window)
        return;
    const QString title = displayName();
    for (const QVDocumentWindowSide::Tab &tab : _window->tabs()) {
        const QString href =
            QVSharedWindows::hrefText(title) + TabsMarker + QVSharedWindows::hrefText(tab.label);
        html += QStringLiteral("<a href=\"%1\">%2 - %3</a>")
                    .arg(href, HTMLSafeString(title), HTMLSafeString(tab.label));
        if (tab.kind == QVDocumentWindowSide::Tab::Report) {
            html +=
                QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"%1/report.html\">html</a>").arg(href);
            html += QStringLiteral(
                        "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"%1/report.jshtml\">javascript jshtml</a>")
                        .arg(href);
        }
        html += QStringLiteral("</a><BR><BR>");
    }
}

void QVDocument::writeSharingDataToFileHandle(QVSharingConnection &connection, const QString &path)
{
    const QString name = path.mid(1);
    const qsizetype tabs = name.indexOf(TabsMarker);
    if (tabs >= 0) {
        const QString label = name.mid(tabs + TabsMarker.size());
        const QList<QVDocumentWindowSide::Tab> list =
            _window ? _window->tabs() : QList<QVDocumentWindowSide::Tab>();
        // A report page goes to the report tab of that label: "<label>/report.html". A label
        // that is only the suffix names no tab.
        static const QLatin1String reportPages[] = {QLatin1String("/report.jshtml"), QLatin1String("/report.data"),
                                                    QLatin1String("/report.html")};
        for (const QLatin1String &suffix : reportPages) {
            if (!label.endsWith(suffix.mid(1)))
                continue;
            const bool named = label.endsWith(suffix);
            const QString tabLabel = named ? label.chopped(suffix.size()) : QString();
            const int index =
                named ? indexOfTab(list, [&tabLabel](const auto &tab) { return tab.label == tabLabel; }) : -1;
            QVTabController *controller = index >= 0 ? list.at(index).controller : nullptr;
            if (!controller || controller->tabKind() != QVTabController::Kind::Report ||
                !QVSharedWindows::answerForTab(*controller, connection, path))
                connection.writeData(ReportTabMissing);
            return;
        }
        const int index = indexOfTab(list, [&label](const auto &tab) { return tab.label == label; });
        if (index >= 0)
            writeTabPDF(*_window, index, connection);
        else
            connection.writeData(QVSharingConnection::NotFoundAnswer);
        return;
    }
    if (path.endsWith(QLatin1String(".qvplot")) || path.endsWith(QLatin1String(".qvx")) ||
        path.endsWith(QLatin1String(".qvxplot"))) {
        const QString type = path.endsWith(QLatin1String(".qvplot")) ? QVDocumentController::plotTypeName()
                                                                     : QVDocumentController::xmlTypeName();
        QVDocumentError error;
        if (const std::optional<QByteArray> data = dataOfType(type, &error)) {
            connection.writeInlineFile("text/xml", *data);
            return;
        }
        // The reason stays here; the peer only learns there is no file.
        ZQStatusReporter::reportStatus(
            QStringLiteral("The plot could not be shared: %1").arg(error.failureReason), quint64(1));
        connection.writeData(QVSharingConnection::NotFoundAnswer);
        return;
    }
    // The cache manifest lists this page for every plot window: the plan tab's PDF.
    if (path.endsWith(QLatin1String("/plot.pdf")) && _window) {
        const int plan = indexOfTab(
            _window->tabs(), [](const auto &tab) { return tab.kind == QVDocumentWindowSide::Tab::Plan; });
        if (plan >= 0)
            writeTabPDF(*_window, plan, connection);
    }
}
