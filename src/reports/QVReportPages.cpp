/*
 * Splits a report's table into pages and paints it with QPainter, on a paged device or into PDF
 * bytes. Row heights are summed into row tops, those are split into page starts, and a page's rows
 * are drawn from its start on, with the border texts around them. Lengths are points divided by
 * the print scale, as the painter is scaled before a page is drawn. Nothing computed is kept, so
 * row tops and page starts handed from method to method must come from the same state of the
 * report.
 */
#include "reports/QVReportPages.h"

#include "document/QVReportBorderItem.h"
#include "document/QVReportBorderItems.h"
#include "platform/PointText.h"
#include "platform/Strings.h"
#include "text/QVTextfield.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace
{
double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

QColor grey(double white)
{
    return QColor::fromRgbF(float(white), float(white), float(white));
}

constexpr double CellPadding = 2;
} // namespace

QVReportPages::QVReportPages(const QVReport &report, double intercellSpacingHeight)
    : _report(report), _spacing(intercellSpacingHeight)
{
}

double QVReportPages::scale() const
{
    // Other methods divide by this, so a factor that is zero, negative, infinite or not a number
    // counts as 1.
    const double s = float(_report.printOptions().effectiveScalingFactor());
    return std::isfinite(s) && s > 0 ? s : 1.0;
}

double QVReportPages::rowPitch() const
{
    return _report.lineHeight() + _spacing;
}

// Rounds down to whole rows of the usual height, but at least one. With a pitch of 20, 698
// printable points at scale 1 hold 34 rows and give 680; at scale 0.5 they are 1396 units, 69 rows
// and 1380.
double QVReportPages::heightPerPage() const
{
    const double pitch = rowPitch();
    // The negated test also catches a pitch that is not a number; pageTops answers the 0 with a
    // single page.
    if (!(pitch > 0))
        return 0;
    const QPageLayout &layout = _report.printInfo();
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const double printable =
        (layout.fullRect(QPageLayout::Point).height() - margins.top() - margins.bottom()) / scale();
    const double rows = std::floor(finiteOr(printable / pitch, 1));
    return pitch * std::max(1.0, rows);
}

// One entry per row and a last one for the content's end, so the list is never empty. Two rows of
// 17 with a spacing of 3 give 0, 20, 37; no rows give 0 alone.
QList<double> QVReportPages::rowTops() const
{
    const qint64 rows = _report.numberOfRowsInTableView();
    QList<double> tops;
    tops.reserve(rows + 1);
    double y = 0;
    for (qint64 i = 0; i < rows; ++i) {
        tops.append(y);
        y += _report.heightForRow(i) + _spacing;
    }
    // The spacing after the last row is no content.
    tops.append(rows > 0 ? y - _spacing : 0.0);
    return tops;
}

double QVReportPages::contentHeight() const
{
    return rowTops().constLast();
}

// Opens pages until each row's bottom, without its spacing, fits. With pages of 40, rows of 17 and
// a spacing of 3, the third row spans 40 to 57 and starts page two at 40. The start 0 is there
// even without rows, so an empty report has one page.
QList<double> QVReportPages::pageTops(const QList<double> &tops) const
{
    const double page = heightPerPage();
    QList<double> starts = {0.0};
    if (!(page > 0))
        return starts;
    // Rows summed from their heights may miss a page's end by a rounding error.
    constexpr double slack = 1e-6;
    for (qsizetype row = 0; row + 1 < tops.size(); ++row) {
        const double top = tops.at(row);
        const double bottom = top + _report.heightForRow(row);
        // A row moves to a new page first and is split only if it is taller than that: with pages
        // of 40, a row from 20 to 120 adds the starts 20, 60 and 100.
        while (bottom > starts.constLast() + page + slack) {
            // A row that does not fit begins the next page; one taller than a page runs on, a
            // page at a time.
            if (top > starts.constLast() + slack)
                starts.append(top);
            else
                starts.append(starts.constLast() + page);
        }
    }
    return starts;
}

QList<double> QVReportPages::pageTops() const
{
    return pageTops(rowTops());
}

qint64 QVReportPages::numberOfPages() const
{
    return pageTops().size();
}

double QVReportPages::tableWidth() const
{
    double width = 0;
    // With 0.0 as first argument, std::max also turns a width that is not a number into 0;
    // drawRows must clamp the same way for its columns to fill this width.
    for (const QVReportColumnRef &column : _report.columns())
        width += std::max(0.0, column->width());
    return width;
}

double QVReportPages::printableWidth() const
{
    const QPageLayout &layout = _report.printInfo();
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    return (layout.fullRect(QPageLayout::Point).width() - margins.left() - margins.right()) / scale();
}

QRectF QVReportPages::rectForPage(qint64 page) const
{
    return rectForPage(page, pageTops());
}

// Pages count from 1. With starts 0 and 30 and a page height of 40, page 1 is 30 high, page 2
// spans 30 to 70, and page 3, past the end, begins at 70.
QRectF QVReportPages::rectForPage(qint64 page, const QList<double> &starts) const
{
    const double height = heightPerPage();
    // The same width the page's clip has.
    const double printable = printableWidth();
    const double width = std::isfinite(printable) ? std::min(tableWidth(), printable) : tableWidth();
    const qsizetype index = std::clamp<qsizetype>(page - 1, 0, starts.size() - 1);
    const double top = page - 1 < starts.size() ? starts.at(index)
                                                 : starts.constLast() + double(page - starts.size()) * height;
    // A page ends where the next begins: the row that did not fit is not drawn twice.
    const double end = page < starts.size() ? starts.at(page) : top + height;
    return QRectF(0, top, width, std::min(height, end - top));
}

// The y values are tops of text lines, not baselines. With a title height of 20, a descent of 4
// and a header height of 12, d is -4 and the first four are 16, 36, 48 and 60.
QVReportPages::Border QVReportPages::borderGeometry(QSizeF pageSize) const
{
    const double s = scale();
    const QPageLayout &layout = _report.printInfo();
    const QSizeF paper = layout.fullRect(QPageLayout::Point).size();
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const QFontMetricsF title = PointText::metrics(_report.titleFont());
    const QFontMetricsF header = PointText::metrics(_report.headerFont());
    const double d = -title.descent();
    const double tH = title.height();
    const double hH = header.height();
    // The footer keeps off the paper's bottom edge as the margins keep off the sides.
    const double edge = _report.pageEdges().bottom();

    Border border;
    border.x[0] = margins.left() / s;
    // The right column ends where the table's printable width does, at the right margin.
    border.x[2] = finiteOr((paper.width() - margins.right()) / s, border.x[0]);
    border.x[1] = (border.x[0] + border.x[2]) / 2;
    border.y[0] = tH + d;
    for (int line = 1; line <= 3; ++line)
        border.y[line] = tH + line * hH - d;
    border.y[4] = (pageSize.height() - edge) / s - hH;
    return border;
}

QString QVReportPages::pageString(qint64 page)
{
    return Strings::localized(QStringLiteral("page")) + QLatin1Char(' ') + QString::number(page);
}

std::optional<QVReportPages::BorderText> QVReportPages::borderText(const QVReportBorderItem &item,
                                                                   const Border &border, qint64 page) const
{
    // Only the five lines and three columns exist.
    if (!item.isOnPage())
        return std::nullopt;
    BorderText text;
    text.font = _report.headerFont();
    if (item.string() == QVReportBorderItems::PagePlaceholder) {
        text.text = pageString(page);
    } else {
        if (item.string() == QVReportBorderItems::TitlePlaceholder)
            text.font = _report.titleFont();
        text.text = _report.stringForBorderString(item.string()).value_or(QString());
    }
    // Measured only once the font is chosen: around a middle of 300, a text 80 wide starts at 260.
    const double width = PointText::metrics(text.font).horizontalAdvance(text.text);
    const double x = item.column() == 0   ? border.x[0]
                     : item.column() == 1 ? border.x[1] - width / 2
                                          : border.x[2] - width;
    text.at = QPointF(x, border.y[std::size_t(item.line())]);
    return text;
}

double QVReportPages::rightPageEdge() const
{
    // Where the printed page cuts the rows.
    return printableWidth();
}

// Gives each line of the text a slot one pitch high; without a positive pitch the whole cell is
// one slot. In a cell 40 high with a pitch of 20, a third line would start at the bottom edge and
// is dropped.
QList<QVReportPages::CellLine> QVReportPages::cellLines(const QString &text, const QFontMetricsF &metrics,
                                                      const QRectF &cell, double linePitch)
{
    QList<CellLine> lines;
    if (text.isEmpty() || !(cell.width() > 0) || !(cell.height() > 0))
        return lines;
    const double pitch = linePitch > 0 ? linePitch : cell.height();
    const QStringList parts = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const double top = cell.top() + double(i) * pitch;
        if (top >= cell.bottom())
            break;
        const QString line = QVTextfield::shownLine(parts.at(i));
        // An empty line keeps its slot, since tops are computed from the line's index.
        if (line.isEmpty())
            continue;
        lines.append({metrics.elidedText(line, Qt::ElideRight, cell.width()),
                      QRectF(cell.left(), top, cell.width(), std::min(pitch, cell.bottom() - top))});
    }
    return lines;
}

Qt::Alignment QVReportPages::cellAlignment(const QVReportColumn &column)
{
    return column.alignment() == 1 ? Qt::AlignRight : column.alignment() == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

QFont QVReportPages::cellFont(const QVReportColumn &column) const
{
    return column.font().value_or(QFont());
}

void QVReportPages::drawRows(QPainter &painter, const QRectF &rect) const
{
    drawRows(painter, rect, rowTops());
}

// Draws in table coordinates; the caller's transform puts the rows in place. The tops must ascend
// and end with the closing entry of rowTops, which the search leaves out because it is no row.
void QVReportPages::drawRows(QPainter &painter, const QRectF &rect, const QList<double> &tops) const
{
    const double right = tableWidth();
    const bool alternating = _report.alternatingBackground();
    // The first row that may meet the rectangle: the last one starting at or above its top.
    const auto first = std::upper_bound(tops.cbegin(), std::prev(tops.cend()), rect.top());
    // With tops 0, 20, 40, 57 and a rectangle from 30, the search finds index 2 and the loop
    // begins at row 1. A rectangle above the table would give -1, hence the max.
    for (qint64 row = std::max<qint64>(0, qint64(first - tops.cbegin()) - 1); row + 1 < tops.size(); ++row) {
        const QRectF r(0, tops.at(row), right, _report.heightForRow(row) + _spacing);
        if (r.bottom() <= rect.top())
            continue;
        if (r.top() >= rect.bottom())
            break;
        if (alternating) {
            if (_report.backgroundForRow(row)) {
                painter.fillRect(r, grey(0.75));
                painter.setPen(QPen(grey(0.6), 1));
                painter.drawLine(QPointF(0, r.bottom()), QPointF(r.right(), r.bottom()));
                painter.setPen(QPen(grey(0.9), 1));
                painter.drawLine(QPointF(0, r.top()), QPointF(right, r.top()));
            } else {
                painter.fillRect(r, Qt::white);
            }
        }
        if (_report.borderForRow(row)) {
            painter.setPen(QPen(Qt::black, 1));
            painter.drawLine(QPointF(0, r.top()), QPointF(r.right(), r.top()));
        }
        painter.setPen(Qt::black);
        double x = 0;
        for (const QVReportColumnRef &column : _report.columns()) {
            const double width = std::max(0.0, column->width());
            const QString text = _report.stringValueForColumnIdentifier(column->identifier(), row);
            if (!text.isEmpty()) {
                // Each line ends in "…" where it is wider than its cell, as the table shows it.
                const QFont font = cellFont(*column);
                PointText::setFont(painter, font);
                // A column 50 wide at x 100 has text from 102 to 148; at 4 or less, cellLines
                // returns nothing.
                const QRectF cell(x + CellPadding, r.top(), width - 2 * CellPadding, r.height());
                for (const CellLine &line : cellLines(text, PointText::metrics(font), cell, rowPitch()))
                    painter.drawText(line.rect, int(cellAlignment(*column) | Qt::AlignTop) | Qt::TextSingleLine,
                                     line.text);
            }
            x += width;
        }
    }
}

void QVReportPages::drawPage(QPainter &painter, qint64 page) const
{
    const QList<double> tops = rowTops();
    drawPage(painter, page, tops, pageTops(tops));
}

// Takes the tops and starts ready-made so that print computes them once for all pages. Save and
// restore keep scale, translation and clip from adding up from page to page.
void QVReportPages::drawPage(QPainter &painter, qint64 page, const QList<double> &tops,
                             const QList<double> &starts) const
{
    const double s = scale();
    const QPageLayout &layout = _report.printInfo();
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    painter.save();
    painter.scale(s, s);
    const Border border = borderGeometry(layout.fullRect(QPageLayout::Point).size());
    // Drawn before the translation and the clip, as these texts are placed from the page's origin
    // and may lie outside the table's part.
    if (const QVReportBorderItemsRef &items = _report.borderItems())
        for (const QVReportBorderItemRef &item : items->items())
            if (const std::optional<BorderText> text = borderText(*item, border, page)) {
                PointText::setFont(painter, text->font);
                painter.setPen(Qt::black);
                // drawText at a point expects the baseline, hence the ascent added to the line's
                // top.
                painter.drawText(text->at + QPointF(0, PointText::metrics(text->font).ascent()), text->text);
            }
    // The table's part of the page, at the margins, never wider than the printable width.
    const QRectF part = rectForPage(page, starts);
    const double clipWidth = finiteOr(printableWidth(), part.width());
    // Brings the page's first row to the top margin: at scale 0.5, with a margin of 72 and a part
    // from 680, y 680 lands at 144, which is 72 after scaling.
    painter.translate(margins.left() / s, margins.top() / s - part.y());
    painter.setClipRect(QRectF(part.x(), part.y(), clipWidth, part.height()));
    drawRows(painter, part, tops);
    painter.restore();
}

bool QVReportPages::print(QPagedPaintDevice &device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QList<double> tops = rowTops();
    const QList<double> starts = pageTops(tops);
    for (qint64 page = 1; page <= starts.size(); ++page) {
        // The painter begins on page 1, so a new page is asked for only from the second on.
        if (page > 1 && !device.newPage())
            return false;
        drawPage(painter, page, tops, starts);
    }
    return painter.end();
}

std::optional<QByteArray> QVReportPages::printedPDF() const
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one device unit is one point, the unit of the layout.
        writer.setResolution(72);
        writer.setPageLayout(_report.printInfo());
        if (!print(writer))
            return std::nullopt;
    }
    return data;
}

// Puts the whole table on a single page of its own size, without scale, margins or border texts.
// Two rows of 17 with a spacing of 3 give a page 37 high.
std::optional<QByteArray> QVReportPages::pdfData() const
{
    const double width = tableWidth();
    if (!(width > 0))
        return std::nullopt;
    // Without rows the content height is 0, and the row pitch gives the page its height.
    const double height = std::max(contentHeight(), rowPitch());
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point), QPageLayout::Portrait,
                                         QMarginsF(), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        drawRows(painter, QRectF(0, 0, width, height));
        if (!painter.end())
            return std::nullopt;
    }
    return data;
}
