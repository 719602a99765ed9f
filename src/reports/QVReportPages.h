// The printed pages of a report, as its table prints them: whole rows per page (the report's
// own page filling stretches the last row of a page to its end), the page border from the
// report's border items (title, three header lines, footer), the rows with their alternating
// backgrounds, rules and cells, all at the print information's scale. It draws on any paged
// device (a PDF writer, the printer of the print panel) and makes the PDF of the whole table.
// Lengths are points; y grows downwards.
#pragma once

#include "document/QVReport.h"

#include <QByteArray>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

class QFontMetricsF;
class QPagedPaintDevice;
class QPainter;

class QVReportPages
{
public:
    // The height of the spacing between two rows, as the table keeps it.
    static constexpr double IntercellSpacingHeight = 2;

    explicit QVReportPages(const QVReport &report, double intercellSpacingHeight = IntercellSpacingHeight);

    // The print information's scaling factor; one that is no positive number counts as 1.
    double scale() const;
    // One line of a row (the row height, or the tallest cell font's line) plus the spacing.
    double rowPitch() const;
    // The printable height of one page (paper less top and bottom margins, over the scale) in
    // whole row pitches; at least one row pitch, so a page always holds a row.
    double heightPerPage() const;
    // The rows' heights and the spacings between them.
    double contentHeight() const;
    // Where each page begins in the table: a page holds whole rows, at most a page height of
    // them, and a row that does not fit begins the next page (only a row taller than a page is
    // cut). Rows that fill their pages exactly begin pages at whole page heights.
    QList<double> pageTops() const;
    // The pages the rows fill: one when they fit on a page, and no blank page after them.
    qint64 numberOfPages() const;
    // The part of the table printed on page n (1-based): from the page's top to the next page's,
    // at most a page height, as wide as the table and the printable width allow.
    QRectF rectForPage(qint64 page) const;
    // The table's width: its columns'.
    double tableWidth() const;
    // The printable width over the scale: paper less left and right margins.
    double printableWidth() const;

    // Where the border texts go on a page of the size: lines 0 (title) to 4 (footer) from the
    // top, columns 0 (left), 1 (centre) and 2 (right).
    struct Border {
        std::array<double, 5> y{};
        std::array<double, 3> x{};
    };
    Border borderGeometry(QSizeF pageSize) const;
    // One border item as drawn on the page: its text, font and the top left of the text;
    // none for an item off the five lines or the three columns.
    struct BorderText {
        QString text;
        QFont font;
        QPointF at;
    };
    std::optional<BorderText> borderText(const QVReportBorderItem &item, const Border &border, qint64 page) const;
    // "page" (localized), a space and the number.
    static QString pageString(qint64 page);
    // The x of the printable page's right edge in table coordinates: the printable width, where
    // the printed page cuts the rows.
    double rightPageEdge() const;

    // One line of a cell as the table shows and prints it: its text, ending in "…" where the
    // line is wider than the cell, and the rectangle it is drawn in (single line, at the top).
    struct CellLine {
        QString text;
        QRectF rect;
    };
    // A cell's text in its rectangle: a line for each line feed (other line breaks show as
    // spaces), one line pitch apart from the top, each shortened to the cell's width. A line
    // that would begin below the cell is not shown and the last one ends with the cell, so no
    // text draws outside its row or wraps into the next.
    static QList<CellLine> cellLines(const QString &text, const QFontMetricsF &metrics, const QRectF &cell,
                                     double linePitch);
    // The horizontal alignment of a report column's cells (0 left, 1 right, 2 centre).
    static Qt::Alignment cellAlignment(const QVReportColumn &column);

    // The y of each row's top in the table, and after the last row the content height.
    QList<double> rowTops() const;
    // Draws the rows that meet the rectangle of the table, in table coordinates.
    void drawRows(QPainter &painter, const QRectF &rect) const;
    // One printed page: border and rows, in the device's points.
    void drawPage(QPainter &painter, qint64 page) const;
    // Every page onto the device, which takes the report's page layout; false when the device
    // cannot be painted on.
    bool print(QPagedPaintDevice &device) const;
    // Every page as a PDF document.
    std::optional<QByteArray> printedPDF() const;
    // The whole table on one page of its own size (the preview of a report tab); none for a
    // table without columns or a PDF that could not be made.
    std::optional<QByteArray> pdfData() const;

private:
    QFont cellFont(const QVReportColumn &column) const;
    // As above, with the row tops worked out once for every page.
    void drawRows(QPainter &painter, const QRectF &rect, const QList<double> &tops) const;
    QList<double> pageTops(const QList<double> &tops) const;
    QRectF rectForPage(qint64 page, const QList<double> &starts) const;
    void drawPage(QPainter &painter, qint64 page, const QList<double> &tops, const QList<double> &starts) const;

    const QVReport &_report;
    double _spacing;
};
