// The printer as page set-up sees it: the paper a new document starts on and the part of a
// paper the printer can mark (its imageable area). The application installs one backed by the
// system's default printer; headless runs and tests get the plain answer below or inject one.
#pragma once

#include <QPageLayout>
#include <QRectF>

class PrinterInfo
{
public:
    virtual ~PrinterInfo() = default;

    // The paper, orientation and margins of a new page set-up.
    virtual QPageLayout defaultPageLayout() const;
    // The imageable rectangle of the layout's paper as oriented, in points, y up from the
    // paper's lower left corner. The plain answer is the whole paper.
    virtual QRectF imageableRect(const QPageLayout &layout) const;

    static const PrinterInfo &shared();
    // Not owned; nullptr returns to the plain answers.
    static void setShared(const PrinterInfo *info);
};
