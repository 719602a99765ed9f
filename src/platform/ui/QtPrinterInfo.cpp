/*
 * Answers page set-up from the default printer, looked up again on each call, and falls back to
 * the base class when there is no printer or, for the default layout, no valid paper.
 */
#include "platform/ui/QtPrinterInfo.h"

#include <QPrinter>
#include <QPrinterInfo>

QPageLayout QtPrinterInfo::defaultPageLayout() const
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    const QPageSize paper = printer.isNull() ? QPageSize() : printer.defaultPageSize();
    if (!paper.isValid())
        return PrinterInfo::defaultPageLayout();
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
}

QRectF QtPrinterInfo::imageableRect(const QPageLayout &layout) const
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return PrinterInfo::imageableRect(layout);
    const QString key = QStringLiteral("%1/%2").arg(layout.pageSize().key()).arg(int(layout.orientation()));
    auto found = m_minimumMargins.constFind(key);
    if (found == m_minimumMargins.constEnd()) {
        // A QPrinter is built only on a miss. It takes the layout's paper and orientation first,
        // so the margins read from it belong to this key.
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setPageSize(layout.pageSize());
        printer.setPageOrientation(layout.orientation());
        QPageLayout device = printer.pageLayout();
        device.setUnits(QPageLayout::Point);
        found = m_minimumMargins.insert(key, device.minimumMargins());
    }
    const QMarginsF m = *found;
    // This size already follows the orientation. Paper of 595 by 842 points with margins of 12 all
    // round gives (12, 12, 571, 818).
    const QSizeF paper = layout.fullRect(QPageLayout::Point).size();
    // Qt's margins run from the top; the imageable rectangle is y up from the lower left.
    return QRectF(m.left(), m.bottom(), paper.width() - m.left() - m.right(),
                  paper.height() - m.top() - m.bottom());
}
