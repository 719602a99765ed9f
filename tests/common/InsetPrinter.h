// Letter paper on a printer that cannot print within `inset` points of any edge.
#pragma once

#include "platform/PrinterInfo.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

class InsetPrinter : public PrinterInfo
{
public:
    explicit InsetPrinter(double inset = 18) : m_inset(inset) {}
    QPageLayout defaultPageLayout() const override
    {
        return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
    }
    QRectF imageableRect(const QPageLayout &layout) const override
    {
        const QSizeF paper = layout.fullRect(QPageLayout::Point).size();
        return QRectF(m_inset, m_inset, paper.width() - 2 * m_inset, paper.height() - 2 * m_inset);
    }

private:
    double m_inset;
};
