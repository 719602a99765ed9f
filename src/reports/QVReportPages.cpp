#include "reports/QVReportPages.h"

#include "document/QVReportBorderItem.h"
#include "document/QVReportBorderItems.h"
#include "platform/PrinterInfo.h"
#include "platform/Strings.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace
{
// Text measured in points, as the 72-dot devices the pages are drawn on measure it.
QFontMetricsF pointMetrics(const QFont &font)
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(72 / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return QFontMetricsF(font, &device);
}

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
    const double s = float(_report.printOptions().effectiveScalingFactor());
    return std::isfinite(s) && s > 0 ? s : 1.0;
}

double QVReportPages::rowPitch() const
{
    return _report.rowHeight() + _spacing;
}

double QVReportPages::heightPerPage() const
{
    const double pitch = rowPitch();
    if (!(pitch > 0))
        return 0;
    const QPageLayout &layout = _report.printInfo();
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const double printable =
        (layout.fullRect(QPageLayout::Point).height() - margins.top() - margins.bottom()) / scale();
    const double rows = std::floor(finiteOr(printable / pitch, 1));
    return pitch * std::max(1.0, rows);
}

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

qint64 QVReportPages::numberOfPages() const
{
    const double page = heightPerPage();
    const double content = contentHeight();
    if (!(page > 0) || page > content)
        return 1;
    // A content height of whole pages ends on its last page, not on a blank one.
    return std::max<qint64>(1, qint64(std::ceil(content / page - 1e-9)));
}

double QVReportPages::tableWidth() const
{
    double width = 0;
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
    const double height = heightPerPage();
    // The same width the page's clip has.
    const double printable = printableWidth();
    const double width = std::isfinite(printable) ? std::min(tableWidth(), printable) : tableWidth();
    return QRectF(0, double(page - 1) * height, width, height);
}

QVReportPages::Border QVReportPages::borderGeometry(QSizeF pageSize) const
{
    const double s = scale();
    const QPageLayout &layout = _report.printInfo();
    const QRectF ib = PrinterInfo::shared().imageableRect(layout);
    const QSizeF paper = layout.fullRect(QPageLayout::Point).size();
    const QFontMetricsF title = pointMetrics(_report.titleFont());
    const QFontMetricsF header = pointMetrics(_report.headerFont());
    const double d = -title.descent();
    const double tH = title.height();
    const double hH = header.height();
    const double top = paper.height() - (ib.y() + ib.height());
    const double u = std::isfinite(top) && top > 0 ? top : 0.0;

    Border border;
    border.x[0] = layout.margins(QPageLayout::Point).left() / s;
    border.x[2] = (ib.x() + ib.width()) / s;
    border.x[1] = (border.x[0] + border.x[2]) / 2;
    border.y[0] = tH + d;
    for (int line = 1; line <= 3; ++line)
        border.y[line] = tH + line * hH - d;
    border.y[4] = (pageSize.height() - u) / s - hH;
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
    const double width = pointMetrics(text.font).horizontalAdvance(text.text);
    const double x = item.column() == 0   ? border.x[0]
                     : item.column() == 1 ? border.x[1] - width / 2
                                          : border.x[2] - width;
    text.at = QPointF(x, border.y[std::size_t(item.line())]);
    return text;
}

double QVReportPages::rightPageEdge() const
{
    const QRectF ib = PrinterInfo::shared().imageableRect(_report.printInfo());
    return (ib.x() + ib.width()) / scale() - _report.leftMargin();
}

QFont QVReportPages::cellFont(const QVReportColumn &column) const
{
    return column.font().value_or(QFont());
}

void QVReportPages::drawRows(QPainter &painter, const QRectF &rect) const
{
    drawRows(painter, rect, rowTops());
}

void QVReportPages::drawRows(QPainter &painter, const QRectF &rect, const QList<double> &tops) const
{
    const double right = tableWidth();
    const bool alternating = _report.alternatingBackground();
    // The first row that may meet the rectangle: the last one starting at or above its top.
    const auto first = std::upper_bound(tops.cbegin(), std::prev(tops.cend()), rect.top());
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
                const int horizontal = column->alignment() == 1   ? Qt::AlignRight
                                       : column->alignment() == 2 ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft;
                painter.setFont(cellFont(*column));
                painter.drawText(QRectF(x + CellPadding, r.top(), width - 2 * CellPadding, r.height()),
                                 horizontal | Qt::AlignTop, text);
            }
            x += width;
        }
    }
}

void QVReportPages::drawPage(QPainter &painter, qint64 page) const
{
    drawPage(painter, page, rowTops());
}

void QVReportPages::drawPage(QPainter &painter, qint64 page, const QList<double> &tops) const
{
    const double s = scale();
    const QPageLayout &layout = _report.printInfo();
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    painter.save();
    painter.scale(s, s);
    const Border border = borderGeometry(layout.fullRect(QPageLayout::Point).size());
    if (const QVReportBorderItemsRef &items = _report.borderItems())
        for (const QVReportBorderItemRef &item : items->items())
            if (const std::optional<BorderText> text = borderText(*item, border, page)) {
                painter.setFont(text->font);
                painter.setPen(Qt::black);
                painter.drawText(text->at + QPointF(0, pointMetrics(text->font).ascent()), text->text);
            }
    // The table's part of the page, at the margins, never wider than the printable width.
    const QRectF part = rectForPage(page);
    const double clipWidth = finiteOr(printableWidth(), part.width());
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
    const qint64 pages = numberOfPages();
    const QList<double> tops = rowTops();
    for (qint64 page = 1; page <= pages; ++page) {
        if (page > 1 && !device.newPage())
            return false;
        drawPage(painter, page, tops);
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
        writer.setResolution(72);
        writer.setPageLayout(_report.printInfo());
        if (!print(writer))
            return std::nullopt;
    }
    return data;
}

std::optional<QByteArray> QVReportPages::pdfData() const
{
    const double width = tableWidth();
    if (!(width > 0))
        return std::nullopt;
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
