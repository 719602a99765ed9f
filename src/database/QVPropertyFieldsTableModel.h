#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>

class QVPropertyFields;

// Shows one field list in a table: one row per field in list order, one column per field
// property, named by the property ("key", "humanKey", "reportable", "category" …). Rows are
// reordered by dragging them within the table.
class QVPropertyFieldsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    QVPropertyFieldsTableModel(std::shared_ptr<QVPropertyFields> fields, const QStringList &columnIdentifiers,
                               QObject *parent = nullptr);

    const std::shared_ptr<QVPropertyFields> &fields() const { return m_fields; }
    const QStringList &columnIdentifiers() const { return m_columns; }
    // Column titles; missing ones are the human words of the field properties.
    void setColumnTitles(const QStringList &titles) { m_titles = titles; }
    // The localised title of a field property's column ("humanKey" is "Name"); an unknown
    // identifier is its own title.
    static QString columnTitleForIdentifier(const QString &identifier);
    // Flag columns ("reportable", "inner" …) show a check box and no text.
    bool isBooleanColumn(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // An edit that asks the user first is made by a queued call once the table's commit is over
    // (and answers false here).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    // The drop row is the row the moved field ends at; dropping onto a row or below the last row
    // counts as that row or the end.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // Reloads the table after the list changed behind the model's back.
    void reload();

private:
    void rowChanged(int row);

    std::shared_ptr<QVPropertyFields> m_fields;
    QStringList m_columns;
    QStringList m_titles;
};
