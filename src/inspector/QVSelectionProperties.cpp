/*
 * Gathers the properties that selected objects report into one ordered list, and serves and edits
 * that list as a table. setSelectionManager empties the list and lets the selection report through
 * addProperty and its wrappers, or through absorbGatheredInfoReport for fields already listed. The
 * list, the key index and the gathering cache describe the same entries, so they are emptied
 * together. An edited cell takes the way back: setObjectValue stores the value in the entry and
 * hands the entry to the selection.
 */
#include "inspector/QVSelectionProperties.h"

#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "inspector/QVLightInfoProperty.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "inspector/QVSelectionProperty.h"
#include "platform/TableDataSourceModel.h"

void QVSelectionProperties::addSelectionProperty(const QVariant &value, const QString &key)
{
    addProperty(QVSelectionProperty::propertyWith(value, key));
}

void QVSelectionProperties::addInfoProperty(const QVariant &value, const QString &key, bool hasField)
{
    addProperty(QVLightInfoProperty::propertyWith(value, key, hasField));
}

void QVSelectionProperties::addProperty(const std::shared_ptr<QVShapeSelectionProperty> &property)
{
    if (!property)
        return;
    const QString key = property->key();
    const auto listed = _indexByKey.constFind(key);
    // A listed entry that refuses the merge is kept; the new property is then appended and the
    // index points to it from then on.
    if (listed != _indexByKey.cend() && _properties.at(*listed)->canAbsorbProperty(*property))
        return;
    auto entry = std::dynamic_pointer_cast<QVSelectionProperty>(property);
    // The size before appending is the new entry's place: with three entries listed, the fourth is
    // indexed as 3.
    _indexByKey.insert(key, _properties.size());
    _properties.append(entry ? entry : QVSelectionProperty::propertyWith(property->object(), key));
}

bool QVSelectionProperties::absorbGatheredInfoReport(GatheredFields &gathered, qsizetype index, const QVariant &value,
                                                     bool hasField)
{
    // The pointers are borrowed from the list, which owns the entries. They are sized on first
    // use, one null per key, and filled as keys are found.
    if (gathered.entries.size() != gathered.keys.size())
        gathered.entries.fill(nullptr, gathered.keys.size());
    QVSelectionInfoProperty *&entry = gathered.entries[index];
    if (!entry) {
        const auto listed = _indexByKey.constFind(gathered.keys.at(index));
        if (listed == _indexByKey.cend())
            return false;
        // A listed entry that is no information property leaves the pointer null, and the next
        // report looks the key up again.
        entry = dynamic_cast<QVSelectionInfoProperty *>(_properties.at(*listed).get());
        if (!entry)
            return false;
    }
    entry->replyWithObject(value);
    entry->setHasTextFieldWithBool(hasField);
    return true;
}

void QVSelectionProperties::removeAllProperties()
{
    _properties.clear();
    _indexByKey.clear();
    // The cached entry pointers would dangle once the entries are gone, so the cache goes with
    // them.
    _gatheringCache.clear();
}

qsizetype QVSelectionProperties::indexOfPropertyForKey(const QString &key) const
{
    return _indexByKey.value(key, -1);
}

std::shared_ptr<QVSelectionProperty> QVSelectionProperties::propertyAtIndex(qsizetype index) const
{
    return index >= 0 && index < _properties.size() ? _properties.at(index) : nullptr;
}

std::shared_ptr<QVSelectionProperty> QVSelectionProperties::propertyForKey(const QString &key) const
{
    return propertyAtIndex(indexOfPropertyForKey(key));
}

void QVSelectionProperties::setSelectionManager(QVDocumentSelection *selection)
{
    _selectionManager = selection;
    removeAllProperties();
    if (selection)
        addPropertiesOfSelection(*selection);
    if (_table)
        _table->reloadData();
}

const QVDatabaseManager *QVSelectionProperties::databaseManager() const
{
    const auto *document = _selectionManager ? dynamic_cast<const QVDocument *>(_selectionManager->document())
                                             : nullptr;
    return document ? document->databaseManager() : nullptr;
}

void QVSelectionProperties::makeDataSourceAndDelegateOfTableView(TableDataSourceModel *table)
{
    _table = table;
    if (table)
        table->setDataSource(this);
}

void QVSelectionProperties::setEndingEdit(bool ending)
{
    _endingEdit = ending;
    if (ending)
        _editing = false;
}

bool QVSelectionProperties::shouldEditTableColumn(const QString &column, qint64 row)
{
    if (column != ValueColumn)
        return false;
    _editing = true;
    return true;
}

QVariant QVSelectionProperties::objectValue(const TableDataSourceModel &, const QString &column, qint64 row) const
{
    const std::shared_ptr<QVSelectionProperty> entry = propertyAtIndex(row);
    if (_endingEdit || !entry)
        return {};
    if (column == NameColumn)
        return entry->humanKeyForTableWithDatabase(databaseManager());
    if (column == ValueColumn)
        return entry->object();
    return {};
}

bool QVSelectionProperties::isEditable(const TableDataSourceModel &, const QString &column, qint64 row) const
{
    return column == ValueColumn && row >= 0 && row < count();
}

void QVSelectionProperties::setObjectValue(TableDataSourceModel &, const QVariant &value, const QString &column,
                                           qint64 row)
{
    // Lowered before any check, since objectValue answers nothing while it is up and a refused
    // value would leave the cells blank.
    _endingEdit = false;
    const std::shared_ptr<QVSelectionProperty> entry = propertyAtIndex(row);
    if (column != ValueColumn || !entry)
        return;
    // The entry takes the value first, because the selection is given the entry itself, not the
    // value.
    entry->setObject(value);
    if (_selectionManager)
        applyToSelection(*_selectionManager, *entry);
}

void QVSelectionProperties::addPropertiesOfSelection(QVDocumentSelection &selection)
{
    selection.addToInspectableProperties(*this);
}

void QVSelectionProperties::applyToSelection(QVDocumentSelection &selection, const QVSelectionProperty &property)
{
    selection.setWithSelectionProperty(property);
}
