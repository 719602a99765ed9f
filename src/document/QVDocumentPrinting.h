// What printing adds to a document's page set-up, and the arithmetic of printed pages. The page
// layout (paper, orientation, margins) is the document's printInfo; the options below travel
// with it in the "fpinfo" dictionary under keys of their own, each written only when the file
// had it or its value is not the default, so older plots write back byte for byte.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <optional>

struct QVPrintOptions {
    // Pagination: automatic tiles the drawing over as many pages as it needs, fit scales it
    // onto one page.
    static constexpr int AutoPagination = 0;
    static constexpr int FitPagination = 1;
    static constexpr int ClipPagination = 2;

    static inline const QString ScalingFactorKey = QStringLiteral("NSScalingFactor");
    static inline const QString HorizontalPaginationKey = QStringLiteral("NSHorizontalPagination");
    static inline const QString VerticalPaginationKey = QStringLiteral("NSVerticalPagination");
    static inline const QString HorizontallyCenteredKey = QStringLiteral("NSHorizontallyCentered");
    static inline const QString VerticallyCenteredKey = QStringLiteral("NSVerticallyCentered");

    double scalingFactor = 1;
    int horizontalPagination = AutoPagination;
    int verticalPagination = AutoPagination;
    bool horizontallyCentered = false;
    bool verticallyCentered = false;
    // The keys the page set-up was read with.
    QSet<QString> readKeys;

    // The scaling factor to compute with: a factor that is not a positive number (a file may
    // hold 0) counts as 100 %.
    double effectiveScalingFactor() const;
    // Adds the options to a page set-up dictionary, or reads them from one; values of the wrong
    // kind or out of range read as the defaults.
    void addToDictionary(QVariantMap &dict) const;
    static QVPrintOptions fromDictionary(const QVariantMap &dict);

    bool operator==(const QVPrintOptions &other) const = default;
};

class QVDocument;

// Gives the document the page layout of a print-info dictionary, and the options in it only
// when it holds a layout.
void applyPrintInfoDictionary(QVDocument &document, const QVariantMap &dict);

// What printing the plan asks of the canvas showing it: its zoom (set as the document sets it)
// and the visible part of the page in document points.
class QVPrintedCanvas
{
public:
    virtual ~QVPrintedCanvas() = default;
    virtual double zoom() const = 0;
    virtual void setZoom(double zoom) = 0;
    virtual QRectF visibleRect() const = 0;
    virtual void scrollRectToVisible(const QRectF &rect) = 0;
};

// The pages a drawing of a given extent prints on.
struct QVPrintedPages {
    // The most pages one print run makes; a larger run is refused rather than tiled.
    static constexpr int MaximumPages = 10000;

    // Extent units (points of the drawing at its zoom) to page points.
    double scale = 1;
    // Each page's part of the extent, y down from the extent's top left corner, row by row
    // from the top, left to right.
    QList<QRectF> tiles;
    // Where a tile's corner lands, from the printable area's top left corner, in page points
    // (centring of a drawing that fits across or down).
    QPointF offset;

    // None when the printable area has no size, the extent is empty or the run would take more
    // than MaximumPages pages.
    static std::optional<QVPrintedPages> pagesForExtent(QSizeF extent, QSizeF printable,
                                                        const QVPrintOptions &options);
};

// The whole pages a length takes: rounded up, except that a quotient at most 0.00001 above a
// whole number counts as that number.
double wholePagesForQuotient(double quotient);
