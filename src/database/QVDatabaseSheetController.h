// The sheet in which a document's field database is edited. It works on a copy of the key's
// database, so Cancel leaves the key as it was; the document takes the copy on OK. The window
// side (the field tables) registers the runner and the way to end a showing sheet.
#pragma once

#include "database/QVDatabaseManager.h"

#include <functional>

class QObject;

class QVDatabaseSheetController
{
public:
    // Edits a copy of the database; none gives an empty one.
    explicit QVDatabaseSheetController(const QVDatabaseManager *database);

    // The field database as edited in the sheet.
    const QVDatabaseManagerPtr &databaseManager() const { return m_database; }

    // Shows the sheet modal to the window and waits: 1 for OK, 0 for Cancel. Without a runner
    // the sheet answers Cancel.
    using SheetRunner = std::function<int(QVDatabaseSheetController &, QObject *window)>;
    static void setSheetRunner(SheetRunner runner);
    int runSheet(QObject *window);

    // Set by the showing window: ends it with a return code.
    void setSheetEnder(std::function<void(int)> ender) { m_ender = std::move(ender); }
    // Ends a showing sheet as cancelled; nothing when none shows.
    void cancelButtonClicked();

private:
    QVDatabaseManagerPtr m_database;
    std::function<void(int)> m_ender;
};
