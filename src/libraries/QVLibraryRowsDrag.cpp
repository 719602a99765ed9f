/*
 * Packs row numbers into drag data and reads them back for a drop. writeRows builds the Data
 * object, comesFrom compares its source address, and draggedRows turns the bytes into rows inside
 * the receiving list.
 */
#include "libraries/QVLibraryRowsDrag.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <set>

QMimeData *QVLibraryRowsDrag::writeRows(const QString &type, const QList<qint64> &rows, const void *source)
{
    QVariantList list;
    for (qint64 row : rows)
        list.append(row);
    const std::optional<QByteArray> archive = KeyedArchiver::archivedData(QVariant(list));
    // A failed archive gives null and no data object; otherwise the object is new and the caller
    // has to hand it on or delete it.
    if (!archive)
        return nullptr;
    auto *data = new Data(source);
    data->setData(type, *archive);
    return data;
}

bool QVLibraryRowsDrag::comesFrom(const QMimeData *data, const void *source)
{
    const auto *rows = dynamic_cast<const Data *>(data);
    return rows && source && rows->source == source;
}

std::optional<QList<qint64>> QVLibraryRowsDrag::draggedRows(const QMimeData *data, const QString &type,
                                                            qint64 count)
{
    if (!data || !data->hasFormat(type))
        return std::nullopt;
    const KeyedUnarchiver::Result read = KeyedUnarchiver::unarchivedObject(data->data(type), {});
    if (!read.ok() || read.value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    // The set sorts and drops repeats: with count 4, stored 3, 1, 3, 7 gives 1, 3. If nothing
    // usable is left, the result is an empty list, not none.
    std::set<qint64> rows;
    for (const QVariant &value : read.value.toList()) {
        const int kind = value.typeId();
        if (kind != QMetaType::Int && kind != QMetaType::LongLong && kind != QMetaType::UInt &&
            kind != QMetaType::ULongLong)
            continue;
        const qint64 row = value.toLongLong();
        if (row >= 0 && row < count)
            rows.insert(row);
    }
    return QList<qint64>(rows.begin(), rows.end());
}
