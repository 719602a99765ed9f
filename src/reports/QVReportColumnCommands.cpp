/*
 * Adds and deletes report columns through one pair of methods that are each other's inverse. A
 * choice in the item chooser travels as an index, then a title, then a key, and ends in
 * addReportColumn. Subclasses supply the report and may replace the choices, the undo manager and
 * the reload. A change replaces the report's whole column list and then reloads the report with
 * its table.
 */
#include "reports/QVReportColumnCommands.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVReport.h"
#include "document/QVReportTable.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"

const QVDatabaseManager *QVReportColumnCommands::databaseForReport(const QVReport &report)
{
    // The result is not owned by the caller and may be null, which the callers check.
    return report.qvdocument() ? report.qvdocument()->databaseManager()
                               : QVDatabaseManager::sharedQVDatabaseManager().get();
}

UndoManager *QVReportColumnCommands::columnUndoManager() const
{
    // When neither document nor table gives a manager, column changes still happen but cannot be
    // undone.
    const QVReport &report = columnsReport();
    if (report.qvdocument())
        return report.qvdocument()->undoManager();
    return report.table() ? report.table()->undoManager() : nullptr;
}

void QVReportColumnCommands::reloadAfterColumnChange()
{
    columnsReport().reloadReportAndTable();
}

void QVReportColumnCommands::addColumn()
{
    ZQItemChooser chooser(this);
    chooser.awakeFromNib();
    const QVReport &report = columnsReport();
    // The code is the index of the chosen title, or negative when the choice was given up.
    const qint64 code = chooser.runModalForWindow(report.table() ? report.table()->sheetWindow() : nullptr);
    didEndSheet(chooser, code);
}

QStringList QVReportColumnCommands::columnChoiceTitles() const
{
    const QVDatabaseManager *database = databaseForReport(columnsReport());
    return database ? database->reportKeyTitles() : QStringList();
}

QString QVReportColumnCommands::keyForColumnChoice(const QString &title) const
{
    const QVDatabaseManager *database = databaseForReport(columnsReport());
    return database ? database->keyForReportKeyTitle(title) : QString();
}

void QVReportColumnCommands::setupZQItemChooser(ZQItemChooser &chooser)
{
    chooser.removeAllItems();
    for (const QString &title : columnChoiceTitles())
        chooser.addItemWithTitle(title);
    chooser.setMessage(Strings::localized(chooserMessage()));
}

void QVReportColumnCommands::didEndSheet(ZQItemChooser &chooser, qint64 returnCode)
{
    if (returnCode < 0)
        return;
    const QStringList titles = chooser.itemTitles();
    // With three titles, code 2 takes the last and code 3 is refused.
    if (returnCode >= titles.size() || titles.at(returnCode).isEmpty())
        return;
    const QString key = keyForColumnChoice(titles.at(returnCode));
    if (key.isEmpty())
        return;
    const QVReport &report = columnsReport();
    addReportColumn(QVReportColumn::columnWithKey(key), report.table() ? report.table()->selectedColumn() : -1);
}

void QVReportColumnCommands::addReportColumn(const QVReportColumnRef &column, qint64 index)
{
    if (!column)
        return;
    QVReport &report = columnsReport();
    // The step holds the column itself, so undo takes out this very column even if others have
    // been added since. It targets the report, hence the cast back to the commands. The inverse
    // runs through deleteReportColumn, which registers its own counterpart in turn.
    if (UndoManager *undo = columnUndoManager())
        undo->registerUndoWithObject<QVReport>(report, [column, index](QVReport &target) {
            if (auto *commands = dynamic_cast<QVReportColumnCommands *>(&target))
                commands->deleteReportColumn(column, index);
        });
    QList<QVReportColumnRef> list = report.columns();
    // With four columns, index 2 inserts before the third, while -1, 4 and 9 all append.
    if (index >= 0 && index < list.size())
        list.insert(index, column);
    else
        list.append(column);
    report.setColumns(list);
    reloadAfterColumnChange();
}

void QVReportColumnCommands::deleteReportColumn(const QVReportColumnRef &column, qint64 index)
{
    if (!column || !canDeleteColumn(*column))
        return;
    QVReport &report = columnsReport();
    QList<QVReportColumnRef> list = report.columns();
    // Leaving before the registration keeps an undo step from being recorded for a column that was
    // not there. The column is found by reference; the index is only remembered for putting it
    // back.
    if (!list.removeOne(column))
        return;
    if (UndoManager *undo = columnUndoManager())
        undo->registerUndoWithObject<QVReport>(report, [column, index](QVReport &target) {
            if (auto *commands = dynamic_cast<QVReportColumnCommands *>(&target))
                commands->addReportColumn(column, index);
        });
    report.setColumns(list);
    reloadAfterColumnChange();
}

void QVReportColumnCommands::deleteColumn()
{
    const QVReport &report = columnsReport();
    // Without a table, or with no column selected, the index is -1 and the command does nothing.
    const qint64 index = report.table() ? report.table()->selectedColumn() : -1;
    if (index >= 0 && index < report.columns().size())
        deleteReportColumn(report.columns().at(index), index);
}
