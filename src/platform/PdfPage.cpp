/*
 * Renders a single PDF page into memory. The size is checked, a writer is set up over a byte
 * buffer, the callback paints, and the bytes are handed back only if every step succeeded.
 */
#include "platform/PdfPage.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

std::optional<QByteArray> pdfPage(const QSizeF &size, const std::function<bool(QPainter &, QString *)> &draw,
                                  QString *reason)
{
    QString ignored;
    QString &why = reason ? *reason : ignored;
    // Infinity would pass the test for being positive, so finiteness is asked for separately.
    if (!(std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0)) {
        why = QStringLiteral("The page has no size.");
        return std::nullopt;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the painter and then the writer before the finished bytes are
        // returned; the buffer they write to outlives both.
        QPdfWriter writer(&buffer);
        // At 72 dots an inch one painter unit is one point, so the callback can draw in the same
        // units as the size.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // ExactMatch keeps the size as given instead of snapping it to a standard paper of nearly
        // the same size.
        if (!writer.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch))) {
            why = QStringLiteral("The page size is not possible in PDF.");
            return std::nullopt;
        }
        QPainter painter;
        if (!painter.begin(&writer)) {
            why = QStringLiteral("The PDF could not be started.");
            return std::nullopt;
        }
        const bool drawn = draw(painter, &why);
        // Ended before the answer is looked at, so the painter is finished with the writer on both
        // paths.
        painter.end();
        if (!drawn)
            return std::nullopt;
    }
    return bytes;
}
