/*
 * Prints the selected tab of a document window, or the view of a torn-off section. A run first
 * settles what to draw and with which page layout, then hands Dialogs a PrintRequest whose print
 * function does the drawing once the panel calls it. Plan and section canvases are drawn by
 * printView, which reads the view's zoom at that moment, so the plan has to be prepared before the
 * panel runs. Reports draw through QVReportPages instead.
 */
#include "app/ui/QVPrintController.h"

#include "app/ui/QVDocumentWindow.h"
#include "canvas/QVView.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVReport.h"
#include "document/QVSectionController.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include "reports/QVReportPages.h"
#include "reports/QVReportWindowController.h"
#include "sections/QVSectionView.h"
#include "sections/QVSectionWindowController.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace
{

// The plan canvas as printing the plan changes and restores it.
class PrintedCanvas : public QVPrintedCanvas
{
public:
    explicit PrintedCanvas(QVView &view) : m_view(view) {}
    double zoom() const override { return m_view.zoom(); }
    void setZoom(double zoom) override { m_view.setDocumentZoom(zoom); }
    QRectF visibleRect() const override { return m_view.visibleRect(); }
    void scrollRectToVisible(const QRectF &rect) override { m_view.scrollRectToVisible(rect); }

private:
    // Held by reference, so an adapter must not outlive its view; both uses below are locals of
    // one call.
    QVView &m_view;
};

// A view passed in wins over the window side's main view. The result is null when there is no
// window side or its main view is not a QVView, so callers have to check it.
QVView *planView(const QVDocument &document, QVView *view)
{
    if (view)
        return view;
    return document.windowSide() ? dynamic_cast<QVView *>(document.windowSide()->mainView()) : nullptr;
}

// Called only for PrintResult::Failed, so a cancelled panel gives no message.
void reportPrintFailure(const QVDocument &document)
{
    ZQStatusReporter::reportStatus(
        QStringLiteral("The document \"%1\" could not be printed.").arg(document.displayName()),
        2 | ZQStatusReporter::InformUser);
}

} // namespace

void QVPrintController::runPageLayout(QVDocument &document, QWidget *window)
{
    // A report tab sets up its report's own pages.
    if (QVDocumentWindow *documentWindow = QVDocumentWindow::windowForDocument(&document))
        if (QVReportWindowController *report = documentWindow->selectedReportController()) {
            report->runPageLayout();
            return;
        }
    document.runDocumentPageLayout(window);
}

void QVPrintController::printDocument(QVDocument &document, QWidget *window, QVView *view)
{
    // How to print the plan is no question for a report tab.
    const QVDocumentWindowSide *side = document.windowSide();
    // Without a window side or a selected tab this is false, and the options sheet is shown as for
    // the plan.
    const bool report = side && side->selectedTab() && side->selectedTab()->kind == QVDocumentWindowSide::Tab::Report;
    // A false answer ends the command before the plan is prepared, so there is nothing to restore.
    if (!report && !document.runPrePrintOptionsSheet(window))
        return;
    printDocumentWithSettings(document, window, view);
}

PrintResult QVPrintController::printDocumentWithSettings(QVDocument &document, QWidget *window, QVView *view,
                                                         const DidPrint &didPrint)
{
    QVView *plan = planView(document, view);
    // Without a window or a selected tab the plan is printed.
    const QVDocumentWindowSide *side = document.windowSide();
    const QVDocumentWindowSide::Tab tab =
        side ? side->selectedTab().value_or(QVDocumentWindowSide::Tab{}) : QVDocumentWindowSide::Tab{};
    QVView *printed = nullptr;
    if (tab.kind == QVDocumentWindowSide::Tab::Report) {
        // The tab's report, through its printed pages and with its own page set-up.
        PrintResult result = PrintResult::Failed;
        // A report tab without a report skips the panel and keeps Failed, which is then reported.
        if (const QVReport *report = tab.report) {
            PrintRequest request;
            request.jobName = report->title().isEmpty() ? document.displayName() : report->title();
            request.pageLayout = report->printInfo();
            // The function captures the bare report pointer, so the report has to live until the
            // panel has finished with the request.
            request.print = [report](QPagedPaintDevice &device) { return QVReportPages(*report).print(device); };
            result = Dialogs::shared().runPrintPanel(request, window);
        }
        if (didPrint)
            didPrint(result == PrintResult::Printed);
        if (result == PrintResult::Failed)
            reportPrintFailure(document);
        return result;
    }
    if (tab.kind == QVDocumentWindowSide::Tab::Section) {
        // Has to come before effectivePrintInfo is read for the request below.
        document.setupPrintInfoForUnknownPageRange();
        QVSectionController *section = document.sectionController(!tab.front);
        // A missing section, or a section view that is not a QVView, leaves printed null and the
        // run ends as Failed without a panel.
        printed = section ? dynamic_cast<QVView *>(section->sectionView()) : nullptr;
    } else if (tab.kind == QVDocumentWindowSide::Tab::Plan && plan) {
        PrintedCanvas canvas(*plan);
        // Comes before the request is built, because both the page layout and the zoom that
        // printView reads may depend on it.
        document.preparePlanPrinting(canvas);
        printed = plan;
    }

    PrintResult result = PrintResult::Failed;
    if (printed) {
        PrintRequest request;
        request.jobName = document.displayName();
        request.pageLayout = document.effectivePrintInfo();
        request.print = [printed](QPagedPaintDevice &device) { return printView(*printed, device); };
        result = Dialogs::shared().runPrintPanel(request, window);
    }
    // Every run ends here, printed, cancelled or failed.
    const bool printedAll = result == PrintResult::Printed;
    // A callback replaces documentDidPrint, so a caller that passes one takes over whatever should
    // follow the run. Otherwise the plan is handed back to the document, also after a section was
    // printed.
    if (didPrint) {
        didPrint(printedAll);
    } else if (plan) {
        PrintedCanvas canvas(*plan);
        document.documentDidPrint(printedAll, canvas);
    }
    if (result == PrintResult::Failed)
        reportPrintFailure(document);
    return result;
}

void QVPrintController::printSection(QVSectionWindowController &controller)
{
    QVDocument *document = controller.document();
    QVSectionView *view = controller.qvSectionView();
    if (!document || !view)
        return;
    // A section shown as a tab goes through the window's usual path, options sheet included. The
    // torn-off case below runs the panel directly, with neither the sheet nor documentDidPrint.
    if (!controller.tornOff()) {
        QVDocumentWindow *window = QVDocumentWindow::windowForDocument(document);
        printDocument(*document, window, window ? window->view() : nullptr);
        return;
    }
    PrintRequest request;
    request.jobName = document->displayName();
    request.pageLayout = document->effectivePrintInfo();
    request.print = [view](QPagedPaintDevice &device) { return printView(*view, device); };
    if (Dialogs::shared().runPrintPanel(request, dynamic_cast<QWidget *>(controller.surface())) ==
        PrintResult::Failed)
        reportPrintFailure(*document);
}

bool QVPrintController::printView(QVView &view, QPagedPaintDevice &device)
{
    const QVDocument *document = view.document();
    const QVDocumentWorldSpace *space = view.world();
    if (!document || !space)
        return false;
    // All page geometry is in points until the painter transform. Paper of 612 by 792 with margins
    // of 36 leaves 540 by 720 printable.
    const QPageLayout layout = device.pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const QSizeF printable(paper.width() - margins.left() - margins.right(),
                           paper.height() - margins.top() - margins.bottom());
    const double zoom = view.zoom();
    const QSizeF size = space->documentSize();
    // The extent is the document size at the current zoom: 1000 by 800 at zoom 0.5 is paginated as
    // 500 by 400. This comes before the painter begins, so a refused pagination leaves the device
    // untouched.
    const std::optional<QVPrintedPages> pages =
        QVPrintedPages::pagesForExtent(size * zoom, printable, document->printOptions());
    if (!pages)
        return false;

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    // Device pixels per point; the painter starts at the paper's corner in full-page mode and
    // at the printable area's otherwise.
    const double pixels = device.logicalDpiX() / 72.0;
    // With a left margin of 36 and an offset of 10, the drawing starts at 46 in full-page mode and
    // at 10 otherwise, since the origin then already lies inside the margins.
    const QPointF corner = layout.mode() == QPageLayout::FullPageMode
                               ? QPointF(margins.left(), margins.top()) + pages->offset
                               : pages->offset;
    const QRectF page(QPointF(0, 0), size);
    bool first = true;
    for (const QRectF &tile : pages->tiles) {
        // Beginning the painter opened the first page, so a new one is requested only from the
        // second tile on.
        if (!first && !device.newPage()) {
            painter.end();
            return false;
        }
        first = false;
        // The clip below is in device pixels, so the previous tile's transform has to go first.
        // Setting the clip also replaces the previous tile's.
        painter.resetTransform();
        painter.setClipRect(QRectF(corner * pixels, tile.size() * pages->scale * pixels));
        // The last step added is the first applied to a point: zoom, tile origin, page scale, then
        // corner. At 144 dpi (2 pixels per point), scale 1, zoom 0.5, corner 36 and tile x 500,
        // document x 1200 becomes 600, then 100, then 200, and lands at pixel 272.
        QTransform t;
        t.translate(corner.x() * pixels, corner.y() * pixels);
        t.scale(pages->scale * pixels, pages->scale * pixels);
        t.translate(-tile.x(), -tile.y());
        // Extent to document points: y up unless the world is flipped, as on screen.
        if (view.isFlipped()) {
            t.scale(zoom, zoom);
        } else {
            // With height 800 and zoom 0.5, document y 800 maps to 0 at the top of the extent and
            // y 0 maps to 400 at its bottom.
            t.translate(0, size.height() * zoom);
            t.scale(zoom, -zoom);
        }
        painter.setTransform(t);
        // Now in document points, because the transform is set. It keeps drawing inside the
        // document where a tile reaches past its edge.
        painter.setClipRect(page, Qt::IntersectClip);
        // Maps the tile's device rectangle back to document points, so the view is asked only for
        // the part on this page.
        const QRectF dirty =
            t.inverted().mapRect(QRectF(corner * pixels, tile.size() * pages->scale * pixels));
        view.drawRect(painter, dirty.intersected(page), false);
    }
    return painter.end();
}
