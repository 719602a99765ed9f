// The key table: one row per instrument type of a key, reordered by dragging rows inside the
// same table. Moves go through the owner document's undo manager.
#pragma once

#include "database/QVKey.h"
#include "platform/NotificationCenter.h"

#include <QAbstractTableModel>
#include <QMimeData>

class QVKeyTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static inline const QString DragType = QStringLiteral("keyEntryDragDataType");

    explicit QVKeyTableModel(QVKeyPtr key = nullptr, QObject *parent = nullptr);
    ~QVKeyTableModel() override;

    const QVKeyPtr &key() const { return m_key; }
    void setKey(QVKeyPtr key);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Every column shows the type's label text.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QStringList mimeTypes() const override;
    // The dragged rows as a keyed archive under DragType.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    // Only drags that started in this same table.
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // Moves the entries at rows (in row order) to stand together before the entry at dropRow
    // (rowCount() for the end). False when no row is valid or the rows already stand there.
    bool moveEntries(QList<qint64> rows, qint64 dropRow);

    // Whether the row may be selected: a row of the key while no key-entry sheet is up.
    bool canSelectRow(qint64 row) const;
    // The user chose the row: when it may be selected, it is made the document's selected type
    // (which gives that type to the selected instruments). False when it may not.
    bool shouldSelectRow(qint64 row);

Q_SIGNALS:
    // Rows first … last hold the entries a drop just moved.
    void entriesMoved(int first, int last);

private:
    void observeKey();

    QVKeyPtr m_key;
    ObserverToken m_observer;
    bool m_moving = false;
};

// The drag data of a key table, which knows the table it came from.
class QVKeyEntryDragData : public QMimeData
{
    Q_OBJECT
public:
    explicit QVKeyEntryDragData(const QVKeyTableModel *source) : m_source(source) {}
    const QVKeyTableModel *source() const { return m_source; }

private:
    const QVKeyTableModel *m_source;
};
