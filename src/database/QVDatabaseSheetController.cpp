#include "database/QVDatabaseSheetController.h"

#include "platform/SharedInstance.h"

namespace
{
using Runner = SharedInstance<QVDatabaseSheetController, QVDatabaseSheetController::SheetRunner>;
} // namespace

QVDatabaseSheetController::QVDatabaseSheetController(const QVDatabaseManager *database)
    : m_database(database ? database->copy() : std::make_shared<QVDatabaseManager>())
{
}

void QVDatabaseSheetController::setSheetRunner(SheetRunner runner)
{
    Runner::set(std::move(runner));
}

int QVDatabaseSheetController::runSheet(QObject *window)
{
    return Runner::get() ? Runner::get()(*this, window) : 0;
}

void QVDatabaseSheetController::cancelButtonClicked()
{
    // Copied first: the window may drop its ender while it closes.
    if (const auto ender = m_ender)
        ender(0);
}
