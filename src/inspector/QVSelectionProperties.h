// QVSelectionProperties: the properties of the selection as the inspector lists them, one entry
// per key in the order the keys were first reported. The selected objects report into it in
// turn; a report of a key already listed merges into that entry (QVSelectionProperty::
// canAbsorbProperty), so the entry keeps the first value and notes differing or missing ones.
//
// It is also the measurement table's data source: a name column ("humanKeyForTable", marked
// " (...)" where the objects differ) and a value column ("object") whose edits go to every
// selected object.
#pragma once

#include "inspector/QVSelectionProperty.h"
#include "platform/TableDataSource.h"
#include "platform/TableDataSourceModel.h"

#include <QHash>
#include <QPair>
#include <QStringList>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QVDatabaseManager;
class QVDocumentSelection;
class QVSelectionInfoProperty;

class QVSelectionProperties : public QVShapeSelectionProperties, public TableDataSource
{
public:
    // The table's column identifiers, name then value; other code edits the value column.
    static inline const QString NameColumn = QStringLiteral("humanKeyForTable");
    static inline const QString ValueColumn = QStringLiteral("object");

    // A property of the value and key.
    void addSelectionProperty(const QVariant &value, const QString &key) override;
    // Merged into the entry of its key, else appended; a property that is no QVSelectionProperty
    // is listed as one of its value and key.
    void addProperty(const std::shared_ptr<QVShapeSelectionProperty> &property) override;
    // As an instrument's field: a QVLightInfoProperty with the label state.
    void addInfoProperty(const QVariant &value, const QString &key, bool hasField) override;
    void removeAllProperties();
    // What objects of one kind work out once per gathering (an instrument type's shown fields,
    // with whether many objects are selected), by a key of their choosing; emptied with the list.
    using GatheringKey = QPair<const void *, bool>;
    struct GatheredFields {
        QStringList keys;
        // Each key's entry once it is listed: later reports merge without looking the key up.
        QList<QVSelectionInfoProperty *> entries;
    };
    QHash<GatheringKey, GatheredFields> &gatheringCache() { return _gatheringCache; }
    // The index-th gathered key's report merged into the listed entry of its key, as an
    // information property of the value and label state would be, without making one; false when
    // no entry has the key yet (the reporter then adds its property). A merge leaves the set of
    // keys as it was.
    bool absorbGatheredInfoReport(GatheredFields &gathered, qsizetype index, const QVariant &value, bool hasField);

    qsizetype count() const { return _properties.size(); }
    const QList<std::shared_ptr<QVSelectionProperty>> &properties() const { return _properties; }
    // -1 when no entry has the key.
    qsizetype indexOfPropertyForKey(const QString &key) const;
    std::shared_ptr<QVSelectionProperty> propertyAtIndex(qsizetype index) const;
    // None when no entry has the key.
    std::shared_ptr<QVSelectionProperty> propertyForKey(const QString &key) const;

    // The selection the list shows. Setting it, even to the same one, empties the list, lets
    // every selected object report again and reloads the table; none leaves the list empty.
    QVDocumentSelection *selectionManager() const { return _selectionManager; }
    virtual void setSelectionManager(QVDocumentSelection *selection);
    // The field database of the selection's document; none without one.
    const QVDatabaseManager *databaseManager() const;
    // The table to reload after a rebuild; not owned, and forgotten when it goes.
    TableDataSourceModel *table() const { return _table; }
    void setTable(TableDataSourceModel *table) { _table = table; }
    // Becomes the table's data source and remembers it.
    void makeDataSourceAndDelegateOfTableView(TableDataSourceModel *table);

    // A value cell is open.
    bool editing() const { return _editing; }
    void setEditing(bool editing) { _editing = editing; }
    // Between the end of typing and the table handing the value over; every cell then answers
    // nothing. Raising it ends editing.
    bool endingEdit() const { return _endingEdit; }
    void setEndingEdit(bool ending);
    // Only the value column opens, and opening it raises editing.
    bool shouldEditTableColumn(const QString &column, qint64 row);

    // TableDataSource.
    qint64 numberOfRows(const TableDataSourceModel &table) const override { return count(); }
    QVariant objectValue(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    bool isEditable(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    // The typed value becomes the entry's and goes to every selected object, as one undo step.
    void setObjectValue(TableDataSourceModel &table, const QVariant &value, const QString &column,
                        qint64 row) override;

protected:
    // What a rebuild asks of the selection, and where an edited entry goes: the measurements.
    virtual void addPropertiesOfSelection(QVDocumentSelection &selection);
    virtual void applyToSelection(QVDocumentSelection &selection, const QVSelectionProperty &property);

private:
    QList<std::shared_ptr<QVSelectionProperty>> _properties;
    // Key to place in the list, so that a report finds its entry without a walk; entries keep
    // their keys once listed.
    QHash<QString, qsizetype> _indexByKey;
    QHash<GatheringKey, GatheredFields> _gatheringCache;
    QVDocumentSelection *_selectionManager = nullptr;
    QPointer<TableDataSourceModel> _table;
    bool _editing = false;
    bool _endingEdit = false;
};
