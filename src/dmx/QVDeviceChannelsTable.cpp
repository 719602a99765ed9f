// The channel list as the data source of a profile editor's table: cells by column, edits through
// the undoable list edits, and row drags.
#include "dmx/QVDeviceChannels.h"
#include "dmx/QVDeviceInfo.h"

#include "foundation/ZQStringUtilities.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/TableDataSourceModel.h"

#include <QMimeData>

#include <algorithm>

// A row for which the list gives no channel and a column of another name both give an empty
// variant.
QVariant QVDeviceChannels::objectValue(const TableDataSourceModel &, const QString &column, qint64 row) const
{
    const QVDeviceChannel *channel = deviceChannelAtIndex(row);
    if (!channel)
        return {};
    if (column == OffsetColumn)
        return channel->offset();
    // A channel without its own sub-channel shows the default one, so the cell holds a number even
    // where the channel stores none.
    if (column == SubindexColumn)
        return channel->subindex().value_or(defaultSubindexForDeviceChannel(*channel, keyNames()));
    // With an owner the cell shows the schema's name for the row; a list without an owner has only
    // the raw key to show, empty when the channel has none.
    if (column == KeyColumn)
        return _owner ? _owner->humanKeyForIndex(row, keyNames()) : channel->key().value_or(QString());
    if (column == FineColumn)
        return channel->fine();
    if (column == MinColumn)
        return channel->min();
    if (column == MaxColumn)
        return channel->max();
    return {};
}

bool QVDeviceChannels::isEditable(const TableDataSourceModel &, const QString &column, qint64 row) const
{
    static const QStringList columns = {OffsetColumn, SubindexColumn, KeyColumn, FineColumn, MinColumn, MaxColumn};
    return deviceChannelAtIndex(row) && columns.contains(column);
}

void QVDeviceChannels::setObjectValue(TableDataSourceModel &, const QVariant &value, const QString &column, qint64 row)
{
    // The bounds test must come first, since at() requires an index within the list.
    if (row < 0 || row >= _channels.size() || !_channels.at(row))
        return;
    // Holding a shared pointer of its own keeps the channel alive for the whole edit, whatever
    // happens to the list meanwhile.
    const QVDeviceChannelPtr channel = _channels.at(row);
    const QString text = value.toString();
    if (column == OffsetColumn) {
        setOffset(value, channel, _tableUndo);
    } else if (column == SubindexColumn) {
        // A cleared cell stores the default number, which below 50 selects the schema's
        // parameter of that number again.
        setSubindex(text.isEmpty() ? QString::number(defaultSubindexForDeviceChannel(*channel, keyNames())) : text, channel,
                    _tableUndo);
    } else if (column == KeyColumn) {
        // The reverse of the name shown by objectValue. A text that matches no name is stored as
        // the key itself.
        setKey(_owner ? _owner->keyForHumanKey(text, keyNames()) : text, channel, _tableUndo);
    } else if (column == FineColumn) {
        // Text goes by its leading integer, so "00" means coarse, where toBool would answer true
        // for it. Other types go by toBool.
        setFine(value.typeId() == QMetaType::QString ? leadingInt(text) != 0 : value.toBool(), channel, _tableUndo);
    } else if (column == MinColumn) {
        setMin(text, channel, _tableUndo);
    } else if (column == MaxColumn) {
        setMax(text, channel, _tableUndo);
    }
}

// Archives a sorted copy of the rows as a variant list. The result has no parent, so the caller
// owns it; it is created only after archiving succeeded, and a failure gives null.
QMimeData *QVDeviceChannels::rowDragData(const QList<qint64> &rows, const QString &type)
{
    QList<qint64> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    QVariantList numbers;
    for (qint64 row : std::as_const(sorted))
        numbers.append(row);
    const std::optional<QByteArray> archived = KeyedArchiver::archivedData(QVariant(numbers));
    if (!archived)
        return nullptr;
    auto *data = new QMimeData;
    data->setData(type, *archived);
    return data;
}

std::optional<QList<qint64>> QVDeviceChannels::draggedRows(const QMimeData *data, const QString &type)
{
    if (!data || !data->hasFormat(type))
        return std::nullopt;
    // A drag may come from another program: plain numbers only, no class of any kind.
    const KeyedUnarchiver::Result read = KeyedUnarchiver::unarchivedObject(data->data(type), {});
    if (!read.ok() || read.value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<qint64> rows;
    for (const QVariant &number : read.value.toList()) {
        bool ok = false;
        // One element that is no number rejects the whole drag, so a partly read selection is
        // never moved. Negative or too large rows do pass here; the caller must check them against
        // its list.
        const qint64 row = number.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        rows.append(row);
    }
    if (rows.isEmpty())
        return std::nullopt;
    // Sorted again because the data need not come from rowDragData; acceptDrop relies on first()
    // being the smallest row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QMimeData *QVDeviceChannels::writeRows(const TableDataSourceModel &, const QList<qint64> &rows) const
{
    return rows.isEmpty() ? nullptr : rowDragData(rows, RowDragType);
}

// Looks only at the format, not at the content, which acceptDrop reads. With fewer than two
// channels there is nothing to reorder.
bool QVDeviceChannels::validateDrop(const TableDataSourceModel &, const QMimeData *data, qint64) const
{
    return _channels.size() >= 2 && data && data->hasFormat(RowDragType);
}

bool QVDeviceChannels::acceptDrop(TableDataSourceModel &table, const QMimeData *data, qint64 row)
{
    if (_channels.size() < 2 || !data || !data->hasFormat(RowDragType))
        return false;
    const std::optional<QList<qint64>> rows = draggedRows(data, RowDragType);
    // Taken, but nothing to move: a drag that does not read or names no channel of the list.
    if (!rows || rows->first() < 0 || rows->first() >= _channels.size())
        return true;
    const qint64 from = rows->first();
    const qint64 to = std::clamp<qint64>(row, 0, _channels.size());
    // Taking the channel out shifts those behind it down by one, so a target behind it shrinks by
    // one. In A B C D, moving 0 to 2 inserts at 1 and gives B A C D; moving 3 to 1 needs no shift
    // and gives A D B C.
    _channels.insert(from < to ? to - 1 : to, _channels.takeAt(from));
    // Runs after the move, as offsets are assigned from the new positions, and before the reload,
    // so that the table shows them.
    autoAssignOffsets();
    table.reloadData();
    return true;
}
