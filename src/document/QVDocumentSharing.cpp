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

#include <functional>

namespace
{

const QString TabsMarker = QStringLiteral("/tabs/");

const QByteArray ReportTabMissing = "HTTP/1.0 404 Not Found\n\nRWC Resource Not Found";

// The PDF of the tab the selection picks, drawn with it selected; the tab selected before is
// selected again in any case. False when the selection finds no tab. A view without a PDF (a
// report without columns) answers the short 404, so a browser says why the link shows nothing.
bool writeTabPDF(QVDocumentWindowSide &window, const std::function<bool()> &select,
                 QVSharingConnection &connection)
{
    const int remembered = window.selectedTabIndex();
    const auto reselect = qScopeGuard([&window, remembered] {
        if (window.selectedTabIndex() != remembered)
            window.selectTabAtIndex(remembered);
    });
    if (!select())
        return false;
    // Quality 10 asks the view for its PDF rather than a picture.
    const std::optional<QByteArray> pdf = window.selectedTabPreviewDataWithQuality(10);
    if (pdf && !pdf->isEmpty())
        connection.writePDF(*pdf);
    else
        connection.writeData(QVSharingConnection::NotFoundAnswer);
    return true;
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
        // A report page goes to the report tab of that label: "<label>/report.html". A label
        // that is only the suffix names no tab.
        static const QLatin1String reportPages[] = {QLatin1String("/report.jshtml"), QLatin1String("/report.data"),
                                                    QLatin1String("/report.html")};
        for (const QLatin1String &suffix : reportPages) {
            if (!label.endsWith(suffix.mid(1)))
                continue;
            QVTabController *controller =
                _window && label.endsWith(suffix)
                    ? _window->identifierForTabWithLabel(label.chopped(suffix.size()))
                    : nullptr;
            if (!controller || controller->tabKind() != QVTabController::Kind::Report ||
                !QVSharedWindows::answerForTab(*controller, connection, path))
                connection.writeData(ReportTabMissing);
            return;
        }
        if (!_window ||
            !writeTabPDF(
                *_window, [this, &label] { return _window->selectTabWithLabel(label); }, connection))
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
    if (path.endsWith(QLatin1String("/plot.pdf")) && _window)
        writeTabPDF(
            *_window,
            [this] {
                const QList<QVDocumentWindowSide::Tab> list = _window->tabs();
                for (int i = 0; i < list.size(); ++i)
                    if (list.at(i).kind == QVDocumentWindowSide::Tab::Plan) {
                        _window->selectTabAtIndex(i);
                        return true;
                    }
                return false;
            },
            connection);
}
