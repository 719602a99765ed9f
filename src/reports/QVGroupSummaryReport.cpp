/*
 * Builds the summary by gathering the lights that have a channel, sorting them and folding them
 * into entries, which become the report's rows. A reload with the table goes on to fit the purpose
 * columns to the fullest group and then works out the heights again. No separate entry list is
 * kept: entries() reads it back from the rows, so the fitting has to follow the reload.
 */
#include "reports/QVGroupSummaryReport.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "instruments/QVBasicChannelLightSortSpecifier.h"
#include "instruments/QVLight.h"
#include "reports/QVReportColumnCommands.h"

#include <QSet>

namespace
{
const QString ChannelKey = QStringLiteral("chan");
const QString UseKey = QStringLiteral("use");

// The purpose column's number, or -1 for another column.
int useColumnNumber(const QString &key)
{
    // "usecol3" gives 3. "usecol" alone, "usecolx" and "usecol-1" give -1, as the whole rest of
    // the key must read as a number from 0 up.
    if (!key.startsWith(QVGroupSummaryReport::UseColumnPrefix))
        return -1;
    bool ok = false;
    const int n = key.mid(QVGroupSummaryReport::UseColumnPrefix.size()).toInt(&ok);
    return ok && n >= 0 ? n : -1;
}
} // namespace

void QVGroupSummaryReport::initDefaultReport()
{
    setColumns({QVReportColumn::columnWithKey(GroupColumn, GroupColumnWidth)});
    setRowHeight(SummaryRowHeight);
}

std::shared_ptr<QVGroupSummaryReport> QVGroupSummaryReport::defaultReport()
{
    auto report = std::make_shared<QVGroupSummaryReport>();
    report->initDefaultReport();
    return report;
}

void QVGroupSummaryReport::registerReportClass()
{
    QVReport::registerReportClass(ClassName, [] { return std::make_shared<QVGroupSummaryReport>(); });
}

std::shared_ptr<QVReport> QVGroupSummaryReport::copy() const
{
    auto copied = std::make_shared<QVGroupSummaryReport>();
    copyInto(*copied);
    return copied;
}

QString QVGroupSummaryReport::headerStringForColumnKey(const QString &key) const
{
    if (key != GroupColumn)
        return QStringLiteral("");
    const QVDatabaseManager *database = QVReportColumnCommands::databaseForReport(*this);
    return database ? database->titleForReportColumnKey(key, true) : key;
}

void QVGroupSummaryReport::reloadReport()
{
    QVGroupSummaryEntries entries;
    const QVDocument *document = qvdocument();
    // Without a document or layer manager the entries stay empty, and the rows are still replaced
    // below.
    if (const QVLayerManager *layers = document ? document->layerManager().get() : nullptr) {
        QVShapeList positions;
        layers->addPositionsToList(positions, false);
        QList<const QVShape *> order;
        order.reserve(positions.size());
        for (const auto &position : std::as_const(positions))
            order.append(position.get());
        QVShapeList lights;
        layers->addLightsToList(lights, false, ChannelKey, true);
        // Entries are made in the order their groups are first met, so this sort decides the order
        // of the rows. The specifier gets bare pointers, which "positions" keeps alive here.
        sortLightsWithContext(lights, QVBasicChannelLightSortSpecifier::specifierWithPositions(order));
        for (const auto &shape : std::as_const(lights))
            if (const auto *light = dynamic_cast<const QVLight *>(shape.get()))
                entries.addGroup(light->infoForKey(QVGroupSummaryEntry::GroupKey), light->infoForKey(UseKey),
                                 light->infoForKey(ChannelKey));
    }
    QList<QVReportRowRef> rows;
    for (const QVGroupSummaryEntryRef &entry : entries.entries())
        rows.append(entry);
    setRows(rows);
    // setRows keeps the old heights for no rows; none are left to be as tall as.
    if (rows.isEmpty())
        resetHeights();
}

void QVGroupSummaryReport::reloadReportWithTableView(QVReportTable *)
{
    // The table shows the report's columns: it takes the fitted ones when it reloads next.
    reloadReport();
    fitColumnsToUses(entries().maxUseColumns());
    // The heights follow the cells of the columns now shown.
    findHeightsForRows();
}

void QVGroupSummaryReport::fitColumnsToUses(qsizetype uses)
{
    QList<QVReportColumnRef> list = columns();
    // One column more than the purposes, for "grp". With "grp", "usecol0" to "usecol2" and two
    // purposes, three are wanted and "usecol2" goes.
    const qsizetype wanted = uses + 1;
    // Purpose columns past the fullest group go first, then whatever else is too many, from the
    // end; "grp" always stays, wherever the user moved it.
    for (qsizetype i = list.size() - 1; i >= 0 && list.size() > wanted; --i)
        if (useColumnNumber(list.at(i)->identifier()) >= uses)
            list.removeAt(i);
    for (qsizetype i = list.size() - 1; i >= 0 && list.size() > wanted; --i)
        if (list.at(i)->identifier() != GroupColumn)
            list.removeAt(i);
    // Other columns put -1 into the set, which does no harm since the numbers tried start at 0.
    QSet<int> shown;
    for (const QVReportColumnRef &column : std::as_const(list))
        shown.insert(useColumnNumber(column->identifier()));
    // The lowest free numbers fill the gaps: with "grp" and "usecol1" left and three purposes,
    // "usecol0" and "usecol2" are appended.
    for (int n = 0; list.size() < wanted; ++n)
        if (!shown.contains(n))
            list.append(QVReportColumn::columnWithKey(UseColumnPrefix + QString::number(n), UseColumnWidth));
    // Kept columns are the same objects, so a list that already fits compares equal and is not set
    // again.
    if (list != columns())
        setColumns(list);
}
