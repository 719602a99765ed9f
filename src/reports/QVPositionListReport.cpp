/*
 * Lists the current layer's positions as table rows and turns edits and row drags in that table
 * back into changes of the positions and of the layer. The rows are the position objects
 * themselves, so a cell is read from and written to the position directly. The row order comes
 * from the layer alone, so a drop reorders a copy of the layer's object list, hands it to the
 * layer and then rebuilds the rows. The column commands come from QVReportColumnCommands, with
 * this class supplying the choices and protecting the "item" column.
 */
#include "reports/QVPositionListReport.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVReportTable.h"
#include "libraries/QVLibraryRowsDrag.h"
#include "platform/NotificationCenter.h"
#include "positions/QVPosition.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShapeRoles.h"

#include <algorithm>

QVPositionListReport::QVPositionListReport()
{
    // The document is looked up when a notification arrives, not here, because a report is
    // constructed before it has one. Until then notifications are ignored.
    NotificationCenter::defaultCenter().addObserver(this, QVLayerManager::LayerChangeNotification, nullptr,
                                                    [this](const Notification &n) {
                                                        // Only its own document's layers.
                                                        if (n.object && qvdocument() &&
                                                            n.object == qvdocument()->notificationObject())
                                                            reloadReportAndTable();
                                                    });
}

QVPositionListReport::~QVPositionListReport()
{
    // The observer captured a bare pointer to this report, so it must be gone before the report
    // is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void QVPositionListReport::initDefaultReport()
{
    setColumns({QVReportColumn::columnWithKey(ItemColumn)});
}

std::shared_ptr<QVPositionListReport> QVPositionListReport::defaultReport()
{
    auto report = std::make_shared<QVPositionListReport>();
    report->initDefaultReport();
    return report;
}

void QVPositionListReport::registerReportClass()
{
    QVReport::registerReportClass(ClassName, [] { return std::make_shared<QVPositionListReport>(); });
}

std::shared_ptr<QVReport> QVPositionListReport::copy() const
{
    // The copy is built by the constructor and therefore observes layer changes on its own
    // account.
    auto copied = std::make_shared<QVPositionListReport>();
    copyInto(*copied);
    return copied;
}

QVLayer *QVPositionListReport::currentLayer() const
{
    return qvdocument() ? qvdocument()->currentLayer() : nullptr;
}

void QVPositionListReport::reloadReport()
{
    QList<QVReportRowRef> rows;
    if (const QVLayer *layer = currentLayer()) {
        // From the object drawn on top down, positions inside groups too.
        QVShapeList positions;
        layer->addPositionsToList(positions, true);
        for (const auto &shape : std::as_const(positions))
            if (auto row = std::dynamic_pointer_cast<QVReportRowObject>(shape))
                rows.append(row);
    }
    // Also reached without a document or layer: the empty list then clears rows left from an
    // earlier layer.
    setRows(rows);
}

QString QVPositionListReport::positionKeyForColumn(const QString &column)
{
    // Only "item" differs between table and position; "ht" and "pnote" pass through unchanged.
    // Reading, editing and titling a cell all go through here, so they agree on the field.
    return column == ItemColumn ? QVPositionRole::NameKey : column;
}

QString QVPositionListReport::headerStringForColumnKey(const QString &key) const
{
    // A column of another key is titled with the key itself, as is one of the three when the
    // schema has no title for it.
    if (key != ItemColumn && key != HeightColumn && key != NoteColumn)
        return key;
    const QVDatabaseManager *database = databaseForReport(*this);
    const QString title = database ? database->humanKeyForPositionInfoKey(positionKeyForColumn(key)) : QString();
    return title.isEmpty() ? key : title;
}

QString QVPositionListReport::stringValueForColumnIdentifier(const QString &key, qint64 row) const
{
    const QVReportRowRef object = rowAtIndex(row);
    return object ? object->infoForKey(positionKeyForColumn(key)) : QString();
}

bool QVPositionListReport::shouldEditTableColumn(const QString &key, qint64) const
{
    return key == ItemColumn || key == HeightColumn || key == NoteColumn;
}

void QVPositionListReport::setObjectValue(TableDataSourceModel &, const QVariant &value, const QString &column,
                                          qint64 row)
{
    // An invalid variant would turn into a null string; the position gets an empty one instead,
    // which clears the field.
    tableViewSetObjectValue(value.isValid() ? value.toString() : QStringLiteral(""), column, row);
}

void QVPositionListReport::tableViewSetObjectValue(const QString &value, const QString &column, qint64 row)
{
    // A row index that no longer has an object, or a column that is shown but not editable, leaves
    // the position untouched.
    const QVReportRowRef object = rowAtIndex(row);
    if (!object || !shouldEditTableColumn(column, row))
        return;
    // An undoable change named after the field, for a key the position holds.
    object->setInfo(value, positionKeyForColumn(column));
    // Redrawing one row is enough, since no edited value decides a position's place in the list.
    if (table())
        table()->displayRow(row);
}

// ---- Columns ----

QStringList QVPositionListReport::columnChoiceTitles() const
{
    const QVDatabaseManager *database = databaseForReport(*this);
    if (!database)
        return {};
    // Only these two are offered, so the chooser cannot add a second "item" column.
    // keyForColumnChoice turns the chosen title back into its key.
    return {database->humanKeyForPositionInfoKey(HeightColumn), database->humanKeyForPositionInfoKey(NoteColumn)};
}

QString QVPositionListReport::keyForColumnChoice(const QString &title) const
{
    const QVDatabaseManager *database = databaseForReport(*this);
    return database ? database->keyForPositionInfoHumanKey(title) : QString();
}

bool QVPositionListReport::canDeleteColumn(const QVReportColumn &column) const
{
    return column.identifier() != ItemColumn;
}

// ---- Restacking by dragging rows ----

QMimeData *QVPositionListReport::writeRows(const TableDataSourceModel &table, const QList<qint64> &rows) const
{
    return QVLibraryRowsDrag::writeRows(TableDragType, rows, &table);
}

bool QVPositionListReport::validateDrop(const TableDataSourceModel &table, const QMimeData *data, qint64) const
{
    // Only the source table matters here; whether the target row is usable is decided in
    // acceptDropOfRows.
    return QVLibraryRowsDrag::comesFrom(data, &table);
}

bool QVPositionListReport::acceptDrop(TableDataSourceModel &table, const QMimeData *data, qint64 row)
{
    if (!QVLibraryRowsDrag::comesFrom(data, &table))
        return false;
    // The rows are decoded against the present row count, and a drag that cannot be decoded is
    // refused.
    const std::optional<QList<qint64>> rows =
        QVLibraryRowsDrag::draggedRows(data, TableDragType, numberOfRowsInTableView());
    return rows && acceptDropOfRows(*rows, row);
}

namespace
{
// The object of the layer's own list that holds the shape: itself, or its outermost group.
const QVShape *outermostObject(const QVShape *shape)
{
    // A position inside a group cannot be restacked alone, because the layer's list holds just the
    // outer group. For a position in group A that lies in group B, the climb ends at B. Null gives
    // null.
    while (shape)
        if (const auto *group = dynamic_cast<const QVGroup *>(shape->container()))
            shape = group;
        else
            break;
    return shape;
}

qint64 indexOfObject(const QVShapeList &list, const QVShape *object)
{
    // Compares by identity, and gives -1 for an object that is not directly in the list.
    for (qint64 i = 0; i < list.size(); ++i)
        if (list.at(i).get() == object)
            return i;
    return -1;
}
} // namespace

bool QVPositionListReport::acceptDropOfRows(const QList<qint64> &rows, qint64 row)
{
    QVLayer *layer = currentLayer();
    const qint64 count = numberOfRowsInTableView();
    // With fewer than two objects there is no order to change. A row equal to the count is valid
    // and means after the last row.
    if (!layer || layer->objects().size() < 2 || rows.isEmpty() || row < 0 || row > count)
        return false;
    // The moves are made on a copy, so the layer changes once, in restackObjects, or not at all.
    QVShapeList list = layer->objects();
    QList<qint64> dragged = rows;
    // Sorted, the first entry tells the drag's direction, and the moved positions keep their shown
    // order whatever order they were selected in.
    std::sort(dragged.begin(), dragged.end());
    const qint64 first = dragged.first();
    QList<const QVShape *> moved;
    for (const qint64 index : std::as_const(dragged))
        if (const auto *shape = dynamic_cast<const QVShape *>(rowAtIndex(index).get()))
            moved.append(shape);
    if (moved.isEmpty())
        return false;

    // The list shows the layer top down: a row's place becomes a place in the layer's list.
    const bool down = row > first;
    const bool atEnd = row == count;
    const bool atTop = row == 0;
    // The drop is measured from the row above the gap; at the top there is none, so row 0 itself
    // serves.
    const qint64 target = row > 0 ? row - 1 : row;
    const auto *targetShape = dynamic_cast<const QVShape *>(rowAtIndex(target).get());
    qint64 h = indexOfObject(list, outermostObject(targetShape));
    if (atEnd)
        --h;
    // Rows run opposite to the layer's list, so the place below the target row is one index lower.
    // For the list A, B, C, D the rows are D, C, B, A; dropping D at row 2 targets C at index 2
    // and gives 1.
    if (h > 0 && !atTop)
        --h;
    h = std::max<qint64>(h, -1);
    for (qsizetype i = moved.size() - 1; i >= 0; --i) {
        const QVShape *object = outermostObject(moved.at(i));
        const qint64 at = indexOfObject(list, object);
        if (at < 0)
            continue;
        const std::shared_ptr<QVShape> kept = list.takeAt(at);
        // Going down, the object is taken from above the target place, so the place moves up by
        // one. In the example, D leaves A, B, C, goes in at 2 and gives A, B, D, C, shown as C, D,
        // B, A. With several rows, each further one lands above the one before, which keeps their
        // shown order.
        if (down)
            ++h;
        // A place of -1 or past the end means the end of the list, which is the top row.
        if (h == -1 || h > list.size())
            h = list.size();
        list.insert(h, kept);
    }
    // One undoable change that marks the plot edited; the positions keep their instruments.
    if (!layer->restackObjects(list))
        return false;
    // The rows must be rebuilt before the loop below looks for the moved positions at their new
    // indices.
    reloadReportAndTable();
    if (QVReportTable *shown = table()) {
        QList<qint64> nowAt;
        for (qint64 i = 0; i < numberOfRowsInTableView(); ++i)
            if (moved.contains(dynamic_cast<const QVShape *>(rowAtIndex(i).get())))
                nowAt.append(i);
        shown->selectRowIndexes(nowAt);
    }
    if (QVDocument *document = qvdocument()) {
        if (QVDocumentSelection *selection = document->selectionManager())
            selection->selectionChange();
        document->refreshAllViews();
    }
    return true;
}
