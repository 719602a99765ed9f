/*
 * Holds the working field database for the sheet, falling back to an empty one when given null.
 */
#include "database/QVDatabaseSheetController.h"

QVDatabaseSheetController::QVDatabaseSheetController(const QVDatabaseManager *database)
    : m_database(database ? database->copy() : std::make_shared<QVDatabaseManager>())
{
}

