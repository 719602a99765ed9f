/*
 * Answers questions about paper through a replaceable object: the installed one if there is one,
 * otherwise a plain built-in one. The plain answers come from the locale and the layout alone.
 */
#include "platform/PrinterInfo.h"

#include "platform/SharedState.h"

#include <QLocale>

#include <atomic>

namespace
{
std::atomic<const PrinterInfo *> installed{nullptr};
} // namespace

QPageLayout PrinterInfo::defaultPageLayout() const
{
    // Only the US system selects Letter; metric locales and the UK's imperial one get A4.
    const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Point);
}

QRectF PrinterInfo::imageableRect(const QPageLayout &layout) const
{
    // The full rectangle already follows the orientation, so a landscape A4 gives 842 × 595
    // points.
    return QRectF(QPointF(0, 0), layout.fullRect(QPageLayout::Point).size());
}

const PrinterInfo &PrinterInfo::shared()
{
    static const PrinterInfo plain;
    // Loaded once, so the pointer tested is the pointer used even if another thread replaces it in
    // between.
    const PrinterInfo *info = installed.load();
    return info ? *info : plain;
}

void PrinterInfo::setShared(const PrinterInfo *info)
{
    // Only the pointer is stored: the object must stay alive until it is replaced and no caller
    // still holds the reference from shared().
    installed.store(info);
    if (info)
        SharedState::addReset(&installed, [] { installed.store(nullptr); });
    else
        SharedState::removeReset(&installed);
}
