// The sheet in which a document's field database is edited. It works on a copy of the key's
// database, so Cancel leaves the key as it was; the document takes the copy on OK. The window
// side (the field tables) registers the runner and the way to end a showing sheet.
#pragma once

#include "database/QVDatabaseManager.h"
#include "platform/ModalSheet.h"

#include <functional>

class QObject;

class QVDatabaseSheetController : public ModalSheet<QVDatabaseSheetController>
{
public:
    // Edits a copy of the database; none gives an empty one.
    explicit QVDatabaseSheetController(const QVDatabaseManager *database);

    // The field database as edited in the sheet.
    const QVDatabaseManagerPtr &databaseManager() const { return m_database; }

private:
    QVDatabaseManagerPtr m_database;
};
