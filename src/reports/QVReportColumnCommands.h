// The column commands of the reports whose columns the user picks: add a column chosen from the
// schema's report keys (the foundation's item chooser) at the selected column, delete the
// selected column, each with its inverse registered for undo.
#pragma once

#include "document/QVReportColumn.h"
#include "foundation/ZQItemChooser.h"

#include <QString>

class QVDatabaseManager;
class QVReport;
class UndoManager;

class QVReportColumnCommands : public ZQItemChooserOwner
{
public:
    void addColumn();
    void setupZQItemChooser(ZQItemChooser &chooser) override;
    void didEndSheet(ZQItemChooser &chooser, qint64 returnCode);
    // At the index, or at the end for -1 (or an index past the end).
    void addReportColumn(const QVReportColumnRef &column, qint64 index);
    // Nothing for a column the report does not show.
    void deleteReportColumn(const QVReportColumnRef &column, qint64 index);
    void deleteColumn();

    // The report's document's schema, else the shared one.
    static const QVDatabaseManager *databaseForReport(const QVReport &report);

protected:
    virtual QVReport &columnsReport() = 0;
    const QVReport &columnsReport() const { return const_cast<QVReportColumnCommands *>(this)->columnsReport(); }
    virtual QString chooserMessage() const { return QStringLiteral("Choose Column To Add:"); }
    // The titles the chooser offers (the schema's report keys) and the key of a chosen title.
    virtual QStringList columnChoiceTitles() const;
    virtual QString keyForColumnChoice(const QString &title) const;
    // Whether the column may go; a kind keeps the column that names its rows.
    virtual bool canDeleteColumn(const QVReportColumn &column) const { return true; }
    // Where a column change registers its inverse: the document's, else the table's.
    virtual UndoManager *columnUndoManager() const;
    // After a column change: the report and its table.
    virtual void reloadAfterColumnChange();
};
