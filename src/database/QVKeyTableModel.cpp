/*
 * Shows a key's entries as a flat, one-column table and lets its rows be reordered by drag and
 * drop. A drag packs row numbers into an archive with mimeData; dropMimeData unpacks them and
 * hands them to moveEntries, which changes the key itself, as the model holds no copy of the
 * entries. Changes made elsewhere arrive through a notification of the key's owner and reset the
 * model, while m_moving holds that reset back during the model's own moves.
 */
#include "database/QVKeyTableModel.h"

#include "database/QVKeyOwner.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/ModelReset.h"
#include "platform/UndoGuards.h"

#include <QScopedValueRollback>

#include <algorithm>

QVKeyTableModel::QVKeyTableModel(QVKeyPtr key, QObject *parent) : QAbstractTableModel(parent)
{
    setKey(std::move(key));
}

QVKeyTableModel::~QVKeyTableModel()
{
    // The observer's callback captures this, so it must not outlive the model.
    NotificationCenter::defaultCenter().removeObserver(m_observer);
}

void QVKeyTableModel::setKey(QVKeyPtr key)
{
    {
        const ModelReset reset(*this);
        m_key = std::move(key);
    }
    // Observes only after the new key is in place, since the owner to listen to is taken from it.
    observeKey();
}

void QVKeyTableModel::observeKey()
{
    auto &center = NotificationCenter::defaultCenter();
    center.removeObserver(m_observer);
    m_observer = {};
    // The owner is looked up only here: a key that gets its owner later is not observed until
    // setKey is called again.
    if (!m_key || !m_key->owner())
        return;
    // Types added, removed or moved elsewhere, or by undo, show at once.
    m_observer =
        center.addObserverForName(QVKey::SymbolsChangedNotification, m_key->owner()->keyNotificationObject(),
                                  [this](const Notification &) {
                                      // During a move moveEntries already has a reset open, and a
                                      // second one must not start inside it.
                                      if (!m_moving) {
                                          const ModelReset reset(*this);
                                      }
                                  });
}

int QVKeyTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_key ? 0 : int(m_key->entries().size());
}

int QVKeyTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant QVKeyTableModel::data(const QModelIndex &index, int role) const
{
    // With no key rowCount() is 0, so this test also keeps the null key from being used below.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return m_key->entries().at(index.row())->labelText();
}

Qt::ItemFlags QVKeyTableModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space outside the rows; accepting drops there lets entries
    // be dropped at the end.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList QVKeyTableModel::mimeTypes() const
{
    return {DragType};
}

QMimeData *QVKeyTableModel::mimeData(const QModelIndexList &indexes) const
{
    QList<qint64> rows;
    for (const QModelIndex &index : indexes) {
        // A selection can name a row more than once, but each is packed once: 4, 1, 4 ends up as
        // 1, 4.
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    QVariantList list;
    for (qint64 row : rows)
        list.append(row);
    auto *data = new QVKeyEntryDragData(this);
    if (const auto bytes = KeyedArchiver::archivedData(QVariant(list)))
        data->setData(DragType, *bytes);
    return data;
}

bool QVKeyTableModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                      const QModelIndex &) const
{
    // The cast gives null for data of any other kind, such as a drag from another program.
    const auto *drag = qobject_cast<const QVKeyEntryDragData *>(data);
    return drag && drag->source() == this;
}

bool QVKeyTableModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                   const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent) || !data->hasFormat(DragType))
        return false;
    const auto decoded = KeyedUnarchiver::unarchivedObject(data->data(DragType), {});
    // The archive must hold a list; values in it that don't convert to a number are passed over
    // below.
    if (!decoded.ok() || decoded.value.metaType() != QMetaType::fromType<QVariantList>())
        return false;
    QList<qint64> rows;
    for (const QVariant &value : decoded.value.toList()) {
        bool ok = false;
        const qint64 index = value.toLongLong(&ok);
        if (ok)
            rows.append(index);
    }
    // A drop on a row puts the entries before it; a drop after the last row, at the end.
    const qint64 dropRow = row >= 0 ? row : parent.isValid() ? parent.row() : rowCount();
    return moveEntries(rows, dropRow);
}

bool QVKeyTableModel::moveEntries(QList<qint64> rows, qint64 dropRow)
{
    if (!m_key)
        return false;
    const qint64 count = m_key->entries().size();
    // Sorting comes first because unique only drops neighbouring duplicates, and the steps below
    // count on ascending rows.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([count](qint64 row) { return row < 0 || row >= count; });
    if (rows.isEmpty())
        return false;

    // Every dragged row above the drop row moves it up by one once the rows are taken out.
    dropRow = std::clamp<qint64>(dropRow, 0, count);
    const qint64 above =
        std::count_if(rows.begin(), rows.end(), [dropRow](qint64 row) { return row < dropRow; });
    // For A B C D E with rows 1 and 3 dropped at 4, both lie above, so the target is 4 - 2 = 2 and
    // the result is A C B D E.
    const qint64 target = dropRow - above;
    // Rows dropped where they stand (a row onto itself) move nothing and leave no step.
    bool inPlace = true;
    // Row 2 dropped at 2 or at 3 gives target 2 both times, so neither counts as a move.
    for (qsizetype i = 0; i < rows.size(); ++i)
        inPlace = inPlace && rows.at(i) == target + i;
    if (inPlace)
        return false;

    QVKeyEntryList moved;
    // Collected before anything is deleted, as the row numbers fit only the old order.
    for (qint64 row : rows)
        moved.append(m_key->entryAtIndex(row));
    UndoManager *undo = m_key->owner() ? m_key->owner()->keyUndoManager() : nullptr;

    {
        // One step for Edit > Undo however many entries moved.
        const UndoGroup group(undo);
        const ModelReset reset(*this);
        const QScopedValueRollback<bool> moving(m_moving, true);
        // Deletes from the highest row down, so the rows still to go keep their numbers; taking
        // out row 1 first would shift row 3 to 2.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            m_key->deleteEntryAtIndex(*it, undo);
        // Adding upwards from the target keeps the moved entries in their former order.
        for (qint64 i = 0; i < moved.size(); ++i)
            m_key->addEntry(moved[i], target + i, undo);
    }
    m_key->symbolsChanged();
    // Comes last, after the resets, because a model reset clears a view's selection and would undo
    // one made in answer to this signal.
    Q_EMIT entriesMoved(int(target), int(target + moved.size() - 1));
    return true;
}

bool QVKeyTableModel::canSelectRow(qint64 row) const
{
    if (!m_key || row < 0 || row >= m_key->entries().size())
        return false;
    const QVKeyOwner *owner = m_key->owner();
    // A key without an owner has no sheet to wait for, so its rows can be selected.
    return !owner || !owner->hasKeyEntryWizard();
}

bool QVKeyTableModel::shouldSelectRow(qint64 row)
{
    if (!canSelectRow(row))
        return false;
    // The row is selected already: the owner makes its type the chosen one first, so that the
    // palette, told next to show the chosen type, shows this one and does not choose the old
    // type back into the list.
    QVKeyOwner *owner = m_key->owner();
    if (owner)
        owner->tableSelectedKeyEntryAtIndex(row);
    NotificationCenter::defaultCenter().post(QVKey::SymbolShouldBeSelectedNotification,
                                             owner ? owner->keyNotificationObject() : nullptr);
    return true;
}
