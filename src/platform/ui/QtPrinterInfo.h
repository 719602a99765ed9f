// The system's default printer as page set-up sees it: its default paper and, for a paper, the
// margins it cannot print in. Without a printer the plain answers hold (the whole paper).
#pragma once

#include "platform/PrinterInfo.h"

#include <QHash>
#include <QMarginsF>
#include <QString>

class QtPrinterInfo : public PrinterInfo
{
public:
    QPageLayout defaultPageLayout() const override;
    QRectF imageableRect(const QPageLayout &layout) const override;

private:
    // Asking a printer is slow; its minimum margins are kept by paper and orientation.
    mutable QHash<QString, QMarginsF> m_minimumMargins;
};
