// A value table as the data source of a profile editor's table, the colour finder's delegate for
// labels typed into a colour table, and the source of the defined-value menus.
#include "dmx/QVDMXTable.h"
#include "dmx/QVDeviceChannels.h"

#include "foundation/ZQStringUtilities.h"
#include "platform/RunLoop.h"
#include "platform/TableDataSourceModel.h"

#include <QMimeData>

namespace
{
const QString kDefinedValueSelected = QStringLiteral("definedValueSelected:");
}

QVariant QVDMXTable::objectValue(const TableDataSourceModel &, const QString &column, qint64 row) const
{
    const QVDMXTableEntryPtr entry = dmxTableEntryAtIndex(row);
    if (!entry)
        return {};
    if (column == LevelColumn) {
        if (dmxLevelDisplay())
            return QString::number(level2int(entry->level));
        return entry->level == 100.0f ? QStringLiteral("100") : levelString(entry->level);
    }
    if (column == ValueColumn)
        return valueForIndex(row);
    if (column == LabelColumn)
        return labelForIndex(row, isColorTable()).value_or(QString());
    return {};
}

bool QVDMXTable::isEditable(const TableDataSourceModel &, const QString &column, qint64 row) const
{
    return dmxTableEntryAtIndex(row) &&
           (column == LevelColumn || column == ValueColumn || column == LabelColumn);
}

void QVDMXTable::setObjectValue(TableDataSourceModel &, const QVariant &value, const QString &column,
                                qint64 row)
{
    const QVDMXTableEntryPtr entry = dmxTableEntryAtIndex(row);
    if (!entry)
        return;
    const QString text = value.toString();
    if (column == ValueColumn) {
        setValue(text, entry, _tableUndo);
    } else if (column == LevelColumn) {
        // A plain number typed while levels show on 0..255 means that scale.
        const bool dmx = !text.isEmpty() && dmxLevelDisplay() && !containsNonNumericCharacter(text);
        setLevel(dmx ? QStringLiteral("d") + text : text, entry, _tableUndo);
    } else if (column == LabelColumn && isColorTable()) {
        // Several matches open a chooser, a window of its own: the search runs once the table's
        // commit is over, never inside it, where the chooser would take the focus from the
        // editor the commit is still using.
        RunLoop::performOnMain([table = weak_from_this(), entry, text] {
            if (const QVDMXTablePtr self = table.lock())
                self->findColorForLabel(entry, text);
        });
    } else if (column == LabelColumn) {
        setLabel(text, entry, _tableUndo);
    }
}

void QVDMXTable::findColorForLabel(const QVDMXTableEntryPtr &entry, const QString &text)
{
    // The row may have gone meanwhile.
    if (!_entries.contains(entry))
        return;
    _finderEntry = entry;
    const auto finder = QVColorEntryFinder::colorEntryFinderWithDelegate(this, QVariant());
    finder->setPrefixListWithDefaults();
    // The chooser of several matches is modal: its choice has arrived through the delegate.
    if (finder->findColorEntryWithString(text, nullptr, _tableUndo)) {
        _finderEntry.reset();
        return;
    }
    if (finder->selectedEntry()) {
        setValue(finder->selectedName(), entry, _tableUndo);
    } else {
        setValue(QStringLiteral("   "), entry, _tableUndo);
        setLabel(text, entry, _tableUndo);
    }
    _finderEntry.reset();
}

std::shared_ptr<QVColorLibrary> QVDMXTable::colorsForColorEntryFinder(QVColorEntryFinder &)
{
    // The document key's own colours are not reachable from a table; the shared library is searched.
    return nullptr;
}

void QVDMXTable::resultReturnedFromQVColorEntryFinder(QVColorEntryFinder &finder)
{
    if (_finderEntry)
        setValue(finder.selectedName(), _finderEntry, finder.undoManager());
}

QMimeData *QVDMXTable::writeRows(const TableDataSourceModel &, const QList<qint64> &rows) const
{
    return rows.isEmpty() ? nullptr : QVDeviceChannels::rowDragData(rows, RowDragType);
}

bool QVDMXTable::validateDrop(const TableDataSourceModel &, const QMimeData *data, qint64) const
{
    return data && data->hasFormat(RowDragType);
}

bool QVDMXTable::acceptDrop(TableDataSourceModel &table, const QMimeData *data, qint64 row)
{
    if (!data || !data->hasFormat(RowDragType))
        return false;
    // moveEntryAtIndex leaves an index outside the table alone.
    if (const std::optional<QList<qint64>> rows = QVDeviceChannels::draggedRows(data, RowDragType)) {
        moveEntryAtIndex(rows->first(), std::clamp<qint64>(row, 0, _entries.size()));
        table.reloadData();
    }
    return true;
}

QList<QVDeviceMenuItem> QVDMXTable::menuOfDefinedValues() const
{
    QList<QVDeviceMenuItem> menu;
    for (const QVDMXTableEntryPtr &entry : _entries)
        if (const QString title = entry->titleForMenu(); !title.isNull())
            menu.append({title, kDefinedValueSelected});
    return menu;
}

QList<QVDeviceMenuItem> QVDMXTable::menuOfDefinedValuesWithSelector(const QString &action) const
{
    QList<QVDeviceMenuItem> menu;
    for (const QVDMXTableEntryPtr &entry : _entries)
        if (const QString title = entry->titleForMenu(); !title.isNull())
            menu.append({QStringLiteral("%1 %2").arg(menu.size() + 1).arg(title), action});
    return menu;
}

void QVDMXTable::addValuesToMenu(QList<QVDeviceMenuItem> &menu, bool isColor, const QString &action) const
{
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        QString title = valueForIndex(i);
        if (const std::optional<QString> label = labelForIndex(i, isColor))
            title = QStringLiteral("%1 %2").arg(title, *label);
        if (!title.isNull())
            menu.append({title, action});
    }
}
