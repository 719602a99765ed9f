// Printing, page layout and size in pages, without a window. Guards: a new document is one
// printable page of the printer; whole pages round up except for a hair over a whole number;
// page arithmetic never divides by a zero page or scale; the pre-print choice sets the two
// printing flags and only the plan's own zoom change is put back; an accepted page layout raises
// margins to the printer's minimum and keeps the size in pages (or in points for mode 4); the
// options printing adds travel in "fpinfo" without changing older files' bytes.
#include "document/QVDocumentPrinting.h"
#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "foundation/ZQItemChooser.h"
#include "platform/KeyedArchiver.h"
#include "InsetPrinter.h"
#include "platform/PrinterInfo.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class FakeCanvas : public QVPrintedCanvas
{
public:
    double zoom() const override { return currentZoom; }
    void setZoom(double zoom) override
    {
        currentZoom = zoom;
        zooms.append(zoom);
    }
    QRectF visibleRect() const override { return visible; }
    void scrollRectToVisible(const QRectF &rect) override { scrolledTo = rect; }

    double currentZoom = 2.5;
    QRectF visible{100, 200, 300, 150};
    QList<double> zooms;
    std::optional<QRectF> scrolledTo;
};

QMarginsF marginsOf(const QVDocument &doc)
{
    return doc.effectivePrintInfo().margins(QPageLayout::Point);
}

class QVDocumentPrintingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrinterInfo::setShared(&printer);
        Dialogs::setShared(&dialogs);
    }

    std::shared_ptr<QVShape> addBox(QVDocument &doc, QRectF rect)
    {
        auto box = std::make_shared<QVShape>();
        box->init();
        doc.currentLayer()->addObject(box);
        box->setLocation(rect.topLeft());
        box->setSize(rect.size());
        return box;
    }

    InsetPrinter printer{18};
    ScriptedDialogs dialogs;
};

TEST_F(QVDocumentPrintingTest, ANewDocumentIsOnePrintablePageOfThePrinter)
{
    QVDocument doc;
    EXPECT_EQ(marginsOf(doc), QMarginsF(18, 18, 18, 18));
    EXPECT_EQ(doc.world()->documentSize(), QSizeF(576, 756));
    EXPECT_EQ(doc.world()->origin(), QPointF(288, 378));
    EXPECT_EQ(doc.viewSettings()->modelPoint(), QPointF(288, 378));
    EXPECT_FALSE(doc.printOptions().horizontallyCentered);
    EXPECT_FALSE(doc.printOptions().verticallyCentered);
    EXPECT_EQ(doc.documentSizeInPages(), QSizeF(1, 1));
}

TEST_F(QVDocumentPrintingTest, SizesRoundUpToWholePagesExceptAHairAbove)
{
    QVDocument doc;
    const struct {
        double pages;
        double expected;
    } cases[] = {{2, 2}, {2.000005, 2}, {2.00002, 3}, {1.6, 2}, {1.4, 2}, {0.3, 1}};
    for (const auto &c : cases) {
        const QSizeF size(c.pages * 576, c.pages * 756);
        EXPECT_EQ(doc.sizeInPagesUsingSize(size), QSizeF(c.expected, c.expected)) << c.pages;
    }
}

TEST_F(QVDocumentPrintingTest, APageWithoutPrintableAreaOrAZeroScaleNeverDividesByZero)
{
    QVDocument doc;
    const QSizeF size = doc.world()->documentSize();
    // Margins that eat the whole width, as a damaged file may hold.
    doc.setPageMarginsTop(18, 306, 18, 306);
    EXPECT_EQ(doc.sizeInPagesUsingSize(QSizeF(1000, 756)), QSizeF(1, 1));
    doc.setDocumentSizeWithPages(QSizeF(2, 2), 0);
    EXPECT_EQ(doc.world()->documentSize(), size) << "no page to count in";
    EXPECT_FALSE(QVPrintedPages::pagesForExtent(QSizeF(1000, 1000), QSizeF(0, 700), doc.printOptions()));

    // A scaling factor of 0 computes as 100 %.
    doc.setPageMarginsTop(18, 18, 18, 18);
    QVPrintOptions zero = doc.printOptions();
    zero.scalingFactor = 0;
    doc.setPrintOptions(zero);
    EXPECT_EQ(doc.printablePageSize(), QSizeF(576, 756));
    EXPECT_EQ(doc.sizeInPagesUsingSize(QSizeF(1152, 756)), QSizeF(2, 1));
    const auto pages = QVPrintedPages::pagesForExtent(QSizeF(1152, 756), QSizeF(576, 756), zero);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->tiles.size(), 2);

    // A run too large to print is refused, not tiled.
    EXPECT_FALSE(QVPrintedPages::pagesForExtent(QSizeF(1e9, 1e9), QSizeF(576, 756), QVPrintOptions()));
}

TEST_F(QVDocumentPrintingTest, PagesTileFromTheTopOrFitOnOne)
{
    QVPrintOptions options;
    auto tiled = QVPrintedPages::pagesForExtent(QSizeF(1152, 756), QSizeF(576, 756), options);
    ASSERT_TRUE(tiled);
    EXPECT_EQ(tiled->tiles, (QList<QRectF>{QRectF(0, 0, 576, 756), QRectF(576, 0, 576, 756)}));
    EXPECT_EQ(tiled->scale, 1);

    options.horizontalPagination = options.verticalPagination = QVPrintOptions::FitPagination;
    options.horizontallyCentered = options.verticallyCentered = true;
    auto fitted = QVPrintedPages::pagesForExtent(QSizeF(1152, 756), QSizeF(576, 756), options);
    ASSERT_TRUE(fitted);
    ASSERT_EQ(fitted->tiles.size(), 1);
    EXPECT_DOUBLE_EQ(fitted->scale, 0.5);
    EXPECT_EQ(fitted->offset, QPointF(0, 189)) << "half as high, centred down the page";

    // Fitting never enlarges a small drawing.
    auto small = QVPrintedPages::pagesForExtent(QSizeF(100, 100), QSizeF(576, 756), options);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->scale, 1);
}

TEST_F(QVDocumentPrintingTest, ThePrePrintChooserOffersThreeChoicesAndSetsTheFlags)
{
    QVDocument doc;
    QVDocumentWorldSpace &space = *doc.world();
    // Preselection follows the flags.
    const struct {
        bool onePage, zoomed;
        int preselected;
    } shown[] = {{true, true, 1}, {false, true, 2}, {false, false, 0}};
    for (const auto &c : shown) {
        space.setScaleToOnePageBeforePrinting(c.onePage);
        space.setAllowZoomedPrinting(c.zoomed);
        dialogs.answerItemChooser(0);
        doc.runPrePrintOptionsSheet(nullptr);
        EXPECT_EQ(dialogs.itemChoosers().last().selectedIndex, c.preselected);
    }
    EXPECT_EQ(dialogs.itemChoosers().last().items.size(), 3);
    EXPECT_EQ(dialogs.itemChoosers().last().message,
              Strings::localized(QStringLiteral("choose_print_options")));

    // The choice sets the flags; Cancel prints nothing and allows zoomed printing.
    const struct {
        int choice;
        bool prints, onePage, zoomed;
    } chosen[] = {
        {0, true, false, false}, {1, true, true, false}, {2, true, false, true}, {-1, false, false, true}};
    for (const auto &c : chosen) {
        space.setScaleToOnePageBeforePrinting(!c.onePage);
        space.setAllowZoomedPrinting(!c.zoomed);
        dialogs.answerItemChooser(c.choice);
        EXPECT_EQ(doc.runPrePrintOptionsSheet(nullptr), c.prints) << c.choice;
        EXPECT_EQ(space.scaleToOnePageBeforePrinting(), c.onePage) << c.choice;
        EXPECT_EQ(space.allowZoomedPrinting(), c.zoomed) << c.choice;
        EXPECT_EQ(doc.chooser(), nullptr) << "the sheet is let go when it ends";
    }
    EXPECT_EQ(doc.chooserMode(), QVDocument::PrintOptionsChooserMode);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(u'\n').toStdString();

    // Another mode leaves the pop-up empty.
    doc.setChooserMode(7);
    ZQItemChooser other;
    other.addItemWithTitle(QStringLiteral("old"));
    other.setMessage(QStringLiteral("kept"));
    doc.setupZQItemChooser(other);
    EXPECT_TRUE(other.itemTitles().isEmpty());
    EXPECT_EQ(other.message(), QStringLiteral("kept"));
}

TEST_F(QVDocumentPrintingTest, OnlyAPlanPrintedAtZoomOneHasItsZoomAndScrollPutBack)
{
    QVDocument doc;
    QVDocumentWorldSpace &space = *doc.world();

    // One page: printed at zoom 1, fitted, then zoom and scroll come back.
    space.setScaleToOnePageBeforePrinting(true);
    space.setAllowZoomedPrinting(false);
    FakeCanvas canvas;
    doc.preparePlanPrinting(canvas);
    EXPECT_EQ(canvas.currentZoom, 1.0);
    EXPECT_EQ(doc.printOptions().horizontalPagination, QVPrintOptions::FitPagination);
    EXPECT_EQ(doc.printOptions().verticalPagination, QVPrintOptions::FitPagination);
    doc.documentDidPrint(false, canvas);
    EXPECT_EQ(canvas.currentZoom, 2.5);
    EXPECT_EQ(canvas.scrolledTo, QRectF(100, 200, 300, 150));
    EXPECT_FALSE(space.restoreZoomAfterPrinting());

    // Current zoom: nothing changed, nothing put back, pages tiled.
    space.setScaleToOnePageBeforePrinting(false);
    space.setAllowZoomedPrinting(true);
    FakeCanvas zoomed;
    doc.preparePlanPrinting(zoomed);
    doc.documentDidPrint(true, zoomed);
    EXPECT_TRUE(zoomed.zooms.isEmpty());
    EXPECT_FALSE(zoomed.scrolledTo);
    EXPECT_EQ(doc.printOptions().horizontalPagination, QVPrintOptions::AutoPagination);
}

TEST_F(QVDocumentPrintingTest, AnAcceptedPageLayoutRaisesMarginsAndKeepsTheSizeInPages)
{
    QVDocument doc;
    doc.setDocumentSizeWithPages(QSizeF(2, 1), 0);
    ASSERT_EQ(doc.world()->documentSize(), QSizeF(1152, 756));
    doc.updateChangeCount(QVDocument::ChangeCleared);

    // Smaller paper (A5) with a top margin of 0, which the printer cannot print: mode 0.
    UserDefaults::standard().setInteger(0, QStringLiteral("resize_doc_mode"));
    dialogs.answerPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait,
                                         QMarginsF(18, 0, 18, 18), QPageLayout::Point));
    dialogs.answerAlert(0);
    doc.runDocumentPageLayout(nullptr);
    EXPECT_EQ(marginsOf(doc), QMarginsF(18, 18, 18, 18));
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().first().messageText, QStringLiteral("Margin Reset"));
    const QSizeF a5 = QPageSize(QPageSize::A5).size(QPageSize::Point);
    const double pageWidth = std::floor(a5.width() - 36), pageHeight = std::floor(a5.height() - 36);
    EXPECT_EQ(doc.world()->documentSize(), QSizeF(2 * pageWidth, pageHeight));
    EXPECT_EQ(doc.documentSizeInPages(), QSizeF(2, 1));
    EXPECT_TRUE(doc.isDocumentEdited());
    EXPECT_FALSE(doc.runningPageSetup());

    // Mode 4 keeps the size in points; margins at the minimum raise no alert.
    UserDefaults::standard().setInteger(4, QStringLiteral("resize_doc_mode"));
    const QSizeF before = doc.world()->documentSize();
    dialogs.answerPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(18, 18, 18, 18), QPageLayout::Point));
    doc.runDocumentPageLayout(nullptr);
    EXPECT_EQ(doc.world()->documentSize(), before);
    EXPECT_EQ(dialogs.alerts().size(), 1);

    // Cancel changes nothing.
    const QPageLayout kept = doc.effectivePrintInfo();
    dialogs.answerPageLayout(std::nullopt);
    doc.runDocumentPageLayout(nullptr);
    EXPECT_TRUE(doc.effectivePrintInfo().isEquivalentTo(kept));
    EXPECT_EQ(doc.world()->documentSize(), before);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(u'\n').toStdString();
}

TEST_F(QVDocumentPrintingTest, PagesSmallerThanTheDrawingAskBeforeClipping)
{
    QVDocument doc;
    addBox(doc, QRectF(10, 10, 900, 100));
    // The default keeps the drawing whole: the width grows to the drawing's.
    dialogs.answerAlert(0);
    doc.setDocumentSizeWithPages(QSizeF(1, 1), 0);
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().first().messageText, QStringLiteral("Clip contents?"));
    EXPECT_EQ(dialogs.alerts().first().defaultButton, 0);
    EXPECT_EQ(doc.world()->documentSize(), QSizeF(900, 756));

    // OK takes the size asked for.
    dialogs.answerAlert(1);
    doc.setDocumentSizeWithPages(QSizeF(1, 1), 0);
    EXPECT_EQ(doc.world()->documentSize(), QSizeF(576, 756));
}

TEST_F(QVDocumentPrintingTest, SetPageMarginTakesOnlyTheFourSides)
{
    QVDocument doc;
    const struct {
        int index;
        QMarginsF expected; // left, top, right, bottom
    } cases[] = {{0, {18, 40, 18, 18}}, {1, {40, 18, 18, 18}}, {2, {18, 18, 18, 40}},
                 {3, {18, 18, 40, 18}}, {4, {18, 18, 18, 18}}, {-1, {18, 18, 18, 18}}};
    for (const auto &c : cases) {
        doc.setPageMarginsTop(18, 18, 18, 18);
        doc.setPageMargin(40, c.index);
        EXPECT_EQ(marginsOf(doc), c.expected) << c.index;
    }
}

TEST_F(QVDocumentPrintingTest, ThePaperTurnsToTheDocumentsOrientation)
{
    const struct {
        QSizeF size;
        QPageLayout::Orientation paper, expected;
    } cases[] = {
        {{800, 600}, QPageLayout::Portrait, QPageLayout::Landscape},
        {{600, 800}, QPageLayout::Landscape, QPageLayout::Portrait},
        {{600, 800}, QPageLayout::Portrait, QPageLayout::Portrait},
        {{700, 700}, QPageLayout::Landscape, QPageLayout::Landscape},
    };
    for (const auto &c : cases) {
        QVDocument doc;
        QPageLayout layout = doc.effectivePrintInfo();
        layout.setOrientation(c.paper);
        doc.setPrintInfo(layout);
        doc.setPageOrientationToBestMatchDocument(c.size);
        EXPECT_EQ(doc.effectivePrintInfo().orientation(), c.expected)
            << c.size.width() << "x" << c.size.height();
    }
}

TEST_F(QVDocumentPrintingTest, PrintOptionsTravelWithThePlotAndOlderPageSetUpsKeepTheirBytes)
{
    // A page set-up without the new keys writes back as it was read.
    const QByteArray older = *KeyedArchiver::archivedData(QVariant(
        QVDocument::dictionaryWithPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                                         QMarginsF(20, 30, 40, 50), QPageLayout::Point))));
    QVDocument doc;
    doc.setPrintInfoData(older);
    EXPECT_EQ(doc.printInfoData(), older);
    EXPECT_EQ(doc.printOptions().scalingFactor, 1);

    // Options other than the defaults, in both plot formats; a zero scale is kept as read.
    QVPrintOptions options;
    options.scalingFactor = 0;
    options.horizontallyCentered = true;
    options.verticallyCentered = true;
    doc.setPrintOptions(options);
    QVDocument fromXML;
    ASSERT_TRUE(fromXML.setupDocumentWithXMLObject(doc.xmlObject()));
    EXPECT_EQ(fromXML.printOptions().scalingFactor, 0);
    EXPECT_TRUE(fromXML.printOptions().horizontallyCentered);
    EXPECT_EQ(fromXML.printInfoData(), doc.printInfoData());
    QVDocument fromData;
    fromData.setPrintInfoData(doc.printInfoData());
    EXPECT_EQ(fromData.printOptions().scalingFactor, 0);
    EXPECT_EQ(fromData.printInfoData(), doc.printInfoData());

    // Values of the wrong kind or out of reason read as the defaults.
    QVariantMap damaged = QVDocument::dictionaryWithPageLayout(doc.effectivePrintInfo());
    damaged.insert(QVPrintOptions::ScalingFactorKey, std::nan(""));
    damaged.insert(QVPrintOptions::HorizontalPaginationKey, 9);
    damaged.insert(QVPrintOptions::VerticallyCenteredKey, QStringLiteral("yes"));
    const QVPrintOptions read = QVPrintOptions::fromDictionary(damaged);
    EXPECT_EQ(read.scalingFactor, 1);
    EXPECT_EQ(read.horizontalPagination, QVPrintOptions::AutoPagination);
    EXPECT_FALSE(read.verticallyCentered);
}

} // namespace
