#pragma once

#include "database/QVPropertyFieldsTableModel.h"
#include "platform/NotificationCenter.h"

class QVKeyEntryWizard;

// The key-entry sheet's table of the type's own fields: one row per key field of its kind (less
// those the sheet shows apart), the field database's name and the type's value. Values are
// edited through the wizard, so the sheet's undo follows them; names are not edited and rows
// are not dragged. A field with a list of values offers it under ChoicesRole.
class QVKeyEntryFieldsModel : public QVPropertyFieldsTableModel
{
    Q_OBJECT
public:
    static inline const QString ValueColumn = QStringLiteral("value");
    static constexpr int ChoicesRole = Qt::UserRole + 1;
    static constexpr int NameColumnIndex = 0;
    static constexpr int ValueColumnIndex = 1;

    explicit QVKeyEntryFieldsModel(QVKeyEntryWizard &wizard, QObject *parent = nullptr);
    ~QVKeyEntryFieldsModel() override;

    // The field key of a row; empty outside the table.
    QString fieldKeyAtRow(int row) const;
    // The row of a field key; -1 when the type has no such row.
    int rowOfFieldKey(const QString &key) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::IgnoreAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::IgnoreAction; }
    bool canDropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &) const override
    {
        return false;
    }

private:
    // Rows follow the type's kind; values follow every change, undone ones too.
    void entryChanged();
    QStringList rowKeys() const;

    QVKeyEntryWizard &m_wizard;
    ObserverToken m_observer;
};
