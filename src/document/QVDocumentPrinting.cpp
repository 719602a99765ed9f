// Printing, page layout and the document's size in pages: the model half of the print flow.
// The panels come through Dialogs, the printer's imageable area through PrinterInfo; the print
// panel and the drawing of pages are the window side's (app/ui QVPrintController).

#include "document/QVDocumentPrinting.h"

#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionController.h"
#include "foundation/ZQItemChooser.h"
#include "platform/Dialogs.h"
#include "platform/PrinterInfo.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace
{

// Turns a drawing's extent, the page layout and the print options into page tiles, and keeps the
// document's size, margins and orientation in line with the paper. Layout changes start from a
// copy given by effectivePrintInfo and are stored in _printInfo. Sizes in points and in pages
// convert through printablePageSize, the area inside the margins divided by the scaling factor.
// For printing, the options sheet leaves two flags in the world space; preparePlanPrinting acts on
// them, and documentDidPrint has to follow it to restore the view. Page setup notes the size in
// pages before its panel runs and applies it to the new paper afterwards.
constexpr double kWholePageTolerance = 0.00001;

// A page side that can be divided by: positive and finite.
bool usableLength(double length)
{
    return std::isfinite(length) && length > 0;
}

QSizeF orientedPaper(const QPageLayout &layout)
{
    // The full rectangle follows the orientation: A4 gives about 595 × 842 points upright and 842
    // × 595 in landscape.
    return layout.fullRect(QPageLayout::Point).size();
}

// The paper inside the margins, in points, before any scaling.
QSizeF printableArea(const QPageLayout &layout)
{
    const QSizeF paper = orientedPaper(layout);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    // Margins wider than the paper make this zero or negative, so code that divides by it has to
    // check it with usableLength first.
    return QSizeF(paper.width() - margins.left() - margins.right(),
                  paper.height() - margins.top() - margins.bottom());
}

// -1 portrait, 1 landscape, 0 square.
int sizeClass(QSizeF size)
{
    if (size.width() < size.height())
        return -1;
    if (size.width() > size.height())
        return 1;
    return 0;
}

} // namespace

// Options

double QVPrintOptions::effectiveScalingFactor() const
{
    // A stored factor of 0 is kept for saving but must not reach a division, so it computes as 1.
    return usableLength(scalingFactor) ? scalingFactor : 1.0;
}

void QVPrintOptions::addToDictionary(QVariantMap &dict) const
{
    const QVPrintOptions defaults;
    // A value equal to its default is written only if its key was present when the options were
    // read. Saving a document thus neither adds keys it did not have nor drops those it had.
    auto add = [&](const QString &key, const QVariant &value, bool isDefault) {
        if (!isDefault || readKeys.contains(key))
            dict.insert(key, value);
    };
    add(ScalingFactorKey, scalingFactor, scalingFactor == defaults.scalingFactor);
    add(HorizontalPaginationKey, horizontalPagination, horizontalPagination == defaults.horizontalPagination);
    add(VerticalPaginationKey, verticalPagination, verticalPagination == defaults.verticalPagination);
    add(HorizontallyCenteredKey, horizontallyCentered, horizontallyCentered == defaults.horizontallyCentered);
    add(VerticallyCenteredKey, verticallyCentered, verticallyCentered == defaults.verticallyCentered);
}

void applyPrintInfoDictionary(QVDocument &document, const QVariantMap &dict)
{
    // When the dictionary gives no layout, the options fall back to their defaults too, so that
    // none remain from the previous layout.
    const std::optional<QPageLayout> layout = QVDocument::pageLayoutWithDictionary(dict);
    document.setPrintInfo(layout);
    document.setPrintOptions(layout ? QVPrintOptions::fromDictionary(dict) : QVPrintOptions());
}

QVPrintOptions QVPrintOptions::fromDictionary(const QVariantMap &dict)
{
    QVPrintOptions options;
    auto number = [&dict](const QString &key, bool *ok) {
        const QVariant value = dict.value(key);
        // The type is checked before converting, since a text such as "2" or a boolean would also
        // convert to a number. Those leave the default in place.
        const bool isNumber = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float ||
                              value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
        *ok = isNumber;
        return isNumber ? value.toDouble() : 0.0;
    };
    bool ok = false;
    // A factor out of all reason reads as 100 %; 0 is kept (it round-trips) and computes as 100 %.
    const double scale = number(ScalingFactorKey, &ok);
    // Factors from 0 to 100 are accepted: 1.5 is taken, while -1 and 101 leave the default.
    if (ok && std::isfinite(scale) && scale >= 0 && scale <= 100)
        options.scalingFactor = scale;
    auto pagination = [&](const QString &key, int &field) {
        const double value = number(key, &ok);
        // Compared as a double, so 1.5 matches no mode and the conversion to int below loses
        // nothing.
        if (ok && (value == AutoPagination || value == FitPagination || value == ClipPagination))
            field = int(value);
    };
    pagination(HorizontalPaginationKey, options.horizontalPagination);
    pagination(VerticalPaginationKey, options.verticalPagination);
    auto flag = [&dict](const QString &key, bool &field) {
        // A missing key gives an invalid value, whose type is not Bool, so the default stays.
        if (dict.value(key).typeId() == QMetaType::Bool)
            field = dict.value(key).toBool();
    };
    flag(HorizontallyCenteredKey, options.horizontallyCentered);
    flag(VerticallyCenteredKey, options.verticallyCentered);
    // Keys are noted even when their value was rejected; addToDictionary then writes them back
    // with the value in use.
    for (const QString &key : {ScalingFactorKey, HorizontalPaginationKey, VerticalPaginationKey,
                               HorizontallyCenteredKey, VerticallyCenteredKey}) {
        if (dict.contains(key))
            options.readKeys.insert(key);
    }
    return options;
}

// Pages

double wholePagesForQuotient(double quotient)
{
    // Absorbs rounding noise just above a whole number: 2.000004 gives 2, whereas 2.2 exceeds 2 by
    // more than the tolerance and gives 3. 2.7 rounds to 3 directly. A quotient near zero gives 0,
    // so callers that need a page must apply a minimum of 1.
    const double nearest = std::round(quotient);
    return quotient - nearest > kWholePageTolerance ? std::ceil(quotient) : nearest;
}

// Settles the scale first, then counts pages at that scale, lays the tiles out row by row from the
// left and finally centres. An extent of 1000 × 700 on a printable 500 × 400 at factor 1 with
// automatic pagination gives 2 pages across and, from 1.75, 2 down: four tiles. Lengths that
// cannot be divided by, or too many pages, give no result.
std::optional<QVPrintedPages> QVPrintedPages::pagesForExtent(QSizeF extent, QSizeF printable,
                                                             const QVPrintOptions &options)
{
    if (!usableLength(extent.width()) || !usableLength(extent.height()) || !usableLength(printable.width()) ||
        !usableLength(printable.height()))
        return std::nullopt;
    const bool fitAcross = options.horizontalPagination == QVPrintOptions::FitPagination;
    const bool fitDown = options.verticalPagination == QVPrintOptions::FitPagination;
    // Clipping also puts a direction on one page, but without shrinking: what goes past the page
    // is cut off.
    const bool oneAcross = fitAcross || options.horizontalPagination == QVPrintOptions::ClipPagination;
    const bool oneDown = fitDown || options.verticalPagination == QVPrintOptions::ClipPagination;
    const double factor = options.effectiveScalingFactor();
    // Fitting shrinks the drawing onto the page, never enlarges it.
    double fit = 1;
    // Both directions share one scale, which keeps the proportions, so the smaller ratio wins.
    // Fitting 1000 × 700 onto 500 × 400 at factor 1 gives 0.5 across and about 0.57 down, hence
    // 0.5.
    if (fitAcross)
        fit = std::min(fit, printable.width() / (extent.width() * factor));
    if (fitDown)
        fit = std::min(fit, printable.height() / (extent.height() * factor));
    QVPrintedPages pages;
    pages.scale = factor * fit;
    if (!usableLength(pages.scale))
        return std::nullopt;
    // The page measured in drawing units: at a scale of 0.5, 500 printable points hold 1000 units.
    const double pageWidth = printable.width() / pages.scale;
    const double pageHeight = printable.height() / pages.scale;
    // A tiny extent can round to 0 pages; the minimum of 1 makes sure there is a first tile for
    // the centring below.
    const double across = oneAcross ? 1 : std::max(1.0, wholePagesForQuotient(extent.width() / pageWidth));
    const double down = oneDown ? 1 : std::max(1.0, wholePagesForQuotient(extent.height() / pageHeight));
    // Tested before the counts are converted to int and the tiles are made. Written as a negation
    // so that a product that is not a number is refused too.
    if (!(across * down <= MaximumPages))
        return std::nullopt;
    for (int row = 0; row < int(down); ++row) {
        for (int column = 0; column < int(across); ++column) {
            const double x = column * pageWidth, y = row * pageHeight;
            // The last tile of a direction holds what is left: 700 units on pages of 400 give 400
            // and 300. The upper bound cuts a clipped direction at the page, and the lower one
            // keeps rounding from producing a negative side.
            pages.tiles.append(QRectF(x, y, std::clamp(extent.width() - x, 0.0, pageWidth),
                                      std::clamp(extent.height() - y, 0.0, pageHeight)));
        }
    }
    // Centring applies only where the direction has a single page. The offset is in paper points,
    // half of what the scaled tile leaves free: 300 points on 500 start at 100.
    if (options.horizontallyCentered && across == 1)
        pages.offset.setX(std::max(0.0, (printable.width() - pages.tiles.first().width() * pages.scale) / 2));
    if (options.verticallyCentered && down == 1)
        pages.offset.setY(
            std::max(0.0, (printable.height() - pages.tiles.first().height() * pages.scale) / 2));
    return pages;
}

QSizeF QVDocument::printablePageSize() const
{
    const QSizeF area = printableArea(effectivePrintInfo());
    const double scale = _printOptions.effectiveScalingFactor();
    // Dividing by the factor gives the drawing area one page covers: 540 points at 0.5 cover 1080.
    return QSizeF(area.width() / scale, area.height() / scale);
}

QSizeF QVDocument::sizeInPagesUsingSize(QSizeF size) const
{
    const QSizeF page = printablePageSize();
    // A page with no printable length counts the whole side as one page.
    auto pages = [](double length, double pageLength) {
        if (!usableLength(pageLength) || !std::isfinite(length))
            return 1.0;
        return wholePagesForQuotient(length / pageLength);
    };
    return QSizeF(pages(size.width(), page.width()), pages(size.height(), page.height()));
}

QSizeF QVDocument::documentSizeInPages() const
{
    return sizeInPagesUsingSize(_world->documentSize());
}

// Resizes the document to a number of pages of the current layout. Requests that cannot be
// computed are ignored, and the user is asked before a size that is smaller than the drawing is
// applied.
void QVDocument::setDocumentSizeWithPages(QSizeF pages, int mode)
{
    const QSizeF page = printablePageSize();
    // Page sides are rounded down, so that the size converts back to the same page count. With a
    // page of 559.3 points, 2 pages make 1118, and 1118 / 559.3 rounds to 2 again.
    const double pageWidth = std::floor(page.width());
    const double pageHeight = std::floor(page.height());
    // No printable page, or no pages asked for: a document of no size is no document.
    if (!usableLength(pageWidth) || !usableLength(pageHeight) || !usableLength(pages.width()) ||
        !usableLength(pages.height()))
        return;
    QSizeF size(pages.width() * pageWidth, pages.height() * pageHeight);
    const QRectF drawing = _layers ? _layers->boundsOfObjectsInVisibleLayers() : QRectF();
    // Compares sizes, not positions, and considers visible layers only. Unless OK is chosen, each
    // side grows to the drawing's where that is larger: 500 × 800 asked for with a drawing of 600
    // × 700 gives 600 × 800.
    if (drawing.width() > size.width() || drawing.height() > size.height()) {
        Alert alert;
        alert.messageText = Strings::localized(QStringLiteral("Clip contents?"));
        alert.informativeText =
            Strings::localized(QStringLiteral("The requested document size may hide some of the drawing."));
        alert.buttons = {Strings::localized(QStringLiteral("Cancel")),
                         Strings::localized(QStringLiteral("OK"))};
        alert.defaultButton = 0;
        // Application-modal, and its default keeps the drawing whole.
        if (Dialogs::shared().runAlert(alert).button != 1)
            size = size.expandedTo(drawing.size());
    }
    resizeReloadingSection(size, mode);
}

// Margins

void QVDocument::setPageMarginsTop(double top, double left, double bottom, double right)
{
    // One margin that is not finite rejects the whole call, so the four margins change together or
    // not at all.
    for (double margin : {top, left, bottom, right}) {
        if (!std::isfinite(margin))
            return;
    }
    QPageLayout layout = effectivePrintInfo();
    // Margins are ours to keep, not the layout's to check against a device.
    layout.setMode(QPageLayout::FullPageMode);
    // QMarginsF takes left, top, right, bottom, unlike this method's top, left, bottom, right.
    // Negative margins become 0.
    layout.setMargins(
        QMarginsF(std::max(left, 0.0), std::max(top, 0.0), std::max(right, 0.0), std::max(bottom, 0.0)));
    // The change is not counted on the document here; setPageMargin does that for itself.
    _printInfo = layout;
}

void QVDocument::setPageMargin(double margin, int index)
{
    if (index < 0 || index > 3)
        return;
    const QMarginsF m = effectivePrintInfo().margins(QPageLayout::Point);
    // Index 0 is top, 1 left, 2 bottom and 3 right. minimumPageMargins and
    // insureMinimumPageMargins use the same order, and the three must stay in agreement.
    double values[4] = {m.top(), m.left(), m.bottom(), m.right()};
    // An unchanged margin returns early, so the document is not marked as changed for it.
    if (values[index] == margin)
        return;
    values[index] = margin;
    setPageMarginsTop(values[0], values[1], values[2], values[3]);
    updateChangeCount(ChangeDone);
}

// The imageable rectangle is measured from the lower left corner, so its y is the bottom margin
// and the top is what remains above it. On paper 842 high, y 20 and height 800 give 20 at the
// bottom and 22 at the top. Negative results become 0.
std::array<double, 4> QVDocument::minimumPageMargins() const
{
    const QPageLayout layout = effectivePrintInfo();
    const QSizeF paper = orientedPaper(layout);
    const QRectF imageable = PrinterInfo::shared().imageableRect(layout);
    return {
        std::max(0.0, paper.height() - (imageable.y() + imageable.height())),
        std::max(0.0, imageable.x()),
        std::max(0.0, imageable.y()),
        std::max(0.0, paper.width() - (imageable.x() + imageable.width())),
    };
}

// Raises margins below the printer's minimum and leaves larger ones alone. The answer tells
// whether any was raised, which page setup uses to inform the user.
bool QVDocument::insureMinimumPageMargins()
{
    const QPageLayout layout = effectivePrintInfo();
    const std::array<double, 4> minimum = minimumPageMargins();
    const QMarginsF m = layout.margins(QPageLayout::Point);
    double values[4] = {m.top(), m.left(), m.bottom(), m.right()};
    bool raised = false;
    for (int i = 0; i < 4; ++i) {
        if (values[i] < minimum[i]) {
            values[i] = minimum[i];
            raised = true;
        }
    }
    setPageMarginsTop(values[0], values[1], values[2], values[3]);
    return raised;
}

void QVDocument::initDocumentSize()
{
    // Margins go to zero first, so that the next call brings them to exactly the printer's minimum
    // instead of keeping larger old ones. The document size is taken after that, as it depends on
    // them.
    setPageMarginsTop(0, 0, 0, 0);
    insureMinimumPageMargins();
    _printOptions.horizontallyCentered = false;
    _printOptions.verticallyCentered = false;
    // Taken from the unscaled area, so the scaling factor does not influence the initial size. The
    // origin and the model point then go to its centre.
    const QSizeF size = printableArea(effectivePrintInfo());
    _world->setDocumentSize(size);
    const QPointF centre(size.width() / 2, size.height() / 2);
    _world->setOrigin(centre);
    if (_viewsettings)
        _viewsettings->setModelPoint(centre);
}

// Turns the paper only when it and the given size lie in different directions. A square size or
// square paper has no better orientation, so the layout is left alone.
void QVDocument::setPageOrientationToBestMatchDocument(QSizeF size)
{
    const int wanted = sizeClass(size);
    if (wanted == 0)
        return;
    QPageLayout layout = effectivePrintInfo();
    const int paper = sizeClass(orientedPaper(layout));
    if (paper == 0 || paper == wanted)
        return;
    layout.setOrientation(wanted > 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    _printInfo = layout;
}

// The pre-print options sheet

class QVDocument::ChooserOwner : public ZQItemChooserOwner
{
public:
    explicit ChooserOwner(QVDocument &document) : m_document(document) {}
    void setupZQItemChooser(ZQItemChooser &chooser) override { m_document.setupZQItemChooser(chooser); }

private:
    QVDocument &m_document;
};

ZQItemChooser *QVDocument::chooser() const
{
    return _chooser.get();
}

std::shared_ptr<ZQItemChooser> QVDocument::chooserForMode(int mode)
{
    // The mode has to be set first, because setupZQItemChooser picks the items by it.
    setChooserMode(mode);
    if (_chooser) {
        setupZQItemChooser(*_chooser);
    } else {
        // The chooser gets a plain pointer to its owner, so the owner is created first and is kept
        // in a member for as long as the chooser.
        _chooserOwner = std::make_shared<ChooserOwner>(*this);
        _chooser = std::make_shared<ZQItemChooser>(_chooserOwner.get());
        _chooser->awakeFromNib();
    }
    return _chooser;
}

void QVDocument::releaseChooser()
{
    // The owner goes once the chooser's run is over; the runner holds the chooser until then.
    _chooser.reset();
    _chooserOwner.reset();
}

void QVDocument::setupZQItemChooser(ZQItemChooser &chooser)
{
    // The same chooser can be filled again for another mode, so earlier items have to go.
    chooser.removeAllItems();
    switch (_chooserMode) {
    case LayerChooserMode:
        // Every layer, hidden and locked ones too.
        for (const QVLayerRef &layer : _layers->layers())
            chooser.addItemWithTitle(layer->name());
        chooser.setMessage(Strings::localized(QStringLiteral("Choose Layer:")));
        chooser.selectItemAtIndex(0);
        break;
    case PrintOptionsChooserMode: {
        for (const char *key : {"print_actual_size", "print_one_page", "print_current_size"})
            chooser.addItemWithTitle(Strings::localized(QLatin1String(key)));
        chooser.setMessage(Strings::localized(QStringLiteral("choose_print_options")));
        const QVDocumentWorldSpace *space = world();
        // The indexes follow the order of the items above: 0 actual size, 1 one page, 2 current
        // size. One page takes precedence if both flags are set. didEndPrePrintOptionsSheet reads
        // its return code by the same order, so the two must change together.
        chooser.selectItemAtIndex(space->scaleToOnePageBeforePrinting() ? 1
                                  : space->allowZoomedPrinting()        ? 2
                                                                        : 0);
        break;
    }
    case ExportSizesChooserMode:
        for (const char *key : {"export_actual_size", "export_half_size", "export_double_size", "export_current_size"})
            chooser.addItemWithTitle(Strings::localized(QLatin1String(key)));
        chooser.setMessage(Strings::localized(QStringLiteral("export_PDF_size")));
        break;
    default:
        break;
    }
}

bool QVDocument::runPrePrintOptionsSheet(QObject *window)
{
    // The chooser stays alive through its own run; the end handler lets go of it.
    const std::shared_ptr<ZQItemChooser> running = chooserForMode(PrintOptionsChooserMode);
    return didEndPrePrintOptionsSheet(running->runModalForWindow(window));
}

// Stores the choice as flags: 0 clears both, 1 sets scaling to one page and 2 allows printing at
// the current zoom. A negative code makes the result false.
bool QVDocument::didEndPrePrintOptionsSheet(qint64 returnCode)
{
    QVDocumentWorldSpace *space = world();
    space->setScaleToOnePageBeforePrinting(returnCode == 1);
    space->setAllowZoomedPrinting(returnCode != 0 && returnCode != 1);
    releaseChooser();
    return returnCode >= 0;
}

// Printing the plan

void QVDocument::setupPrintInfoForUnknownPageRange()
{
    // Both directions get the same mode, either one page for the whole drawing or as many pages as
    // it needs. This replaces the pagination held in the print options.
    const int pagination = world()->scaleToOnePageBeforePrinting() ? QVPrintOptions::FitPagination
                                                                   : QVPrintOptions::AutoPagination;
    _printOptions.horizontalPagination = pagination;
    _printOptions.verticalPagination = pagination;
}

void QVDocument::preparePlanPrinting(QVPrintedCanvas &canvas)
{
    QVDocumentWorldSpace *space = world();
    if (space->allowZoomedPrinting()) {
        // Printing at the current zoom leaves the canvas as it is, so documentDidPrint must have
        // nothing to restore.
        space->setRestoreZoomAfterPrinting(false);
    } else {
        space->setRestoreZoomAfterPrinting(true);
        // Zoom and visible area are saved before the zoom is set to 1; afterwards the canvas would
        // report the printing state.
        space->setSavedZoomWhilePrinting(canvas.zoom());
        space->setRectVisibleBeforePrinting(canvas.visibleRect());
        canvas.setZoom(1.0);
    }
    setupPrintInfoForUnknownPageRange();
}

// Restores the view whether or not printing succeeded, which is why the first argument has no
// name.
void QVDocument::documentDidPrint(bool, QVPrintedCanvas &canvas)
{
    QVDocumentWorldSpace *space = world();
    if (space->restoreZoomAfterPrinting()) {
        // The zoom comes back before the scrolling, since the saved rectangle was visible at that
        // zoom.
        canvas.setZoom(space->savedZoomWhilePrinting());
        canvas.scrollRectToVisible(space->rectVisibleBeforePrinting());
    }
    // Cleared so that a further call does not bring back an outdated view.
    space->setRestoreZoomAfterPrinting(false);
}

// Page layout

void QVDocument::runDocumentPageLayout(QObject *window)
{
    // Keeps a second request from opening another panel, and from overwriting the saved page
    // count, while one is running.
    if (_runningpagesetup)
        return;
    _runningpagesetup = true;
    // Measured with the old layout. A document of 1118 × 783 on pages of 559 × 783 is 2 × 1 pages;
    // once the paper is turned to 783 × 559, the same count makes it 1566 × 559.
    _savSizeInPages = documentSizeInPages();
    QPageLayout layout = effectivePrintInfo();
    const bool accepted = Dialogs::shared().runPageLayout(layout, window);
    if (accepted) {
        layout.setMode(QPageLayout::FullPageMode);
        // Compared before the new layout is stored. Accepting the panel without a change does not
        // mark the document as changed, unless it had no layout of its own yet.
        if (!_printInfo || !_printInfo->isEquivalentTo(layout) ||
            _printInfo->margins(QPageLayout::Point) != layout.margins(QPageLayout::Point))
            updateChangeCount(ChangeDone);
        _printInfo = layout;
    }
    documentDidRunModalPageLayout(accepted, window);
}

void QVDocument::documentDidRunModalPageLayout(bool accepted, QObject *window)
{
    // Cleared before the early return, or cancelling would block page setup from then on.
    _runningpagesetup = false;
    if (!accepted)
        return;
    // Margins are raised before the pages are converted to a size below, because the printable
    // page depends on them.
    if (insureMinimumPageMargins()) {
        Alert alert;
        alert.style = AlertStyle::Informational;
        alert.messageText = Strings::localized(QStringLiteral("Margin Reset"));
        alert.informativeText = Strings::localized(QStringLiteral(
            "One or more of the margins were set to the minimum for the printable area of the page."));
        alert.buttons = {Strings::localized(QStringLiteral("OK"))};
        Dialogs::shared().runAlert(alert, window);
    }
    const qint64 mode = UserDefaults::standard().integerForKey(QStringLiteral("resize_doc_mode"));
    // A preference above 3 keeps the document's size and just refreshes the views. Other values
    // are passed on as the resize mode.
    if (mode > 3)
        refreshAllViews();
    else
        setDocumentSizeWithPages(_savSizeInPages, int(mode));
}
