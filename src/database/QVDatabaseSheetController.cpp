#include "database/QVDatabaseSheetController.h"

#include "platform/SharedState.h"

namespace
{

QVDatabaseSheetController::SheetRunner &sheetRunner()
{
    static QVDatabaseSheetController::SheetRunner runner;
    return runner;
}

} // namespace

QVDatabaseSheetController::QVDatabaseSheetController(const QVDatabaseManager *database)
    : m_database(database ? database->copy() : std::make_shared<QVDatabaseManager>())
{
}

void QVDatabaseSheetController::setSheetRunner(SheetRunner runner)
{
    sheetRunner() = std::move(runner);
    SharedState::addReset(&sheetRunner(), [] { sheetRunner() = nullptr; });
}

int QVDatabaseSheetController::runSheet(QObject *window)
{
    return sheetRunner() ? sheetRunner()(*this, window) : 0;
}

void QVDatabaseSheetController::cancelButtonClicked()
{
    // Copied first: the window may drop its ender while it closes.
    if (const auto ender = m_ender)
        ender(0);
}
