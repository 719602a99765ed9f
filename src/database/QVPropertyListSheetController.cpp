/*
 * Backs an editor with two tables: the List table shows the pairs in m_items, and the Library
 * table shows a reference library that may be unset. A table argument picks the source for row
 * counts and cell reads, while cell edits are accepted for the List table alone. The protected
 * overrides give the base class its entry operations on the same m_items, which the constructor
 * and setter keep non-null.
 */
#include "database/QVPropertyListSheetController.h"

#include "database/QVPropertyListLibrary.h"
#include "foundation/ZQPropertiesFileParser.h"
#include "foundation/ZQPropertiesListItems.h"

QVPropertyListSheetController::QVPropertyListSheetController(QVListSheetOwner *owner)
    : QVListSheetController(owner), m_items(std::make_shared<ZQPropertiesListItems>())
{
}

QVPropertyListSheetController::~QVPropertyListSheetController() = default;

void QVPropertyListSheetController::setItems(std::shared_ptr<ZQPropertiesListItems> items)
{
    m_items = items ? std::move(items) : std::make_shared<ZQPropertiesListItems>();
}

void QVPropertyListSheetController::setParametersFromString(const QString &string)
{
    // A null parse result becomes an empty list in setItems, so the previous pairs are replaced
    // either way.
    setItems(ZQPropertiesFileParser::propertyListItemsWithString(string, true));
}

void QVPropertyListSheetController::addToDocumentClicked()
{
    // Without a view the row is -1 and the guard below returns, which is why view() needs no
    // further test after it.
    const int row = view() ? view()->selectedRow(QVListSheetTable::Library) : -1;
    if (!m_library || row < 0 || row >= m_library->numberOfProperties())
        return;
    // A copy goes in, so editing the new pair leaves the reference library as it was. Inserting at
    // the current count appends: with 3 pairs the new one gets index 3.
    m_items->insertProperty(m_library->propertyAtIndex(row)->copy(), m_items->numberOfProperties());
    view()->reloadData();
    view()->showFirstTab();
}

int QVPropertyListSheetController::numberOfRows(QVListSheetTable table) const
{
    if (table == QVListSheetTable::List)
        return int(m_items->numberOfProperties());
    return m_library ? m_library->numberOfProperties() : 0;
}

std::optional<QString> QVPropertyListSheetController::objectValue(QVListSheetTable table,
                                                                  const QString &column, int row) const
{
    // An unset library counts 0 rows, so no row passes this test and m_library is not dereferenced
    // below.
    if (row < 0 || row >= numberOfRows(table))
        return std::nullopt;
    const auto item =
        table == QVListSheetTable::List ? m_items->propertyAtIndex(row) : m_library->propertyAtIndex(row);
    if (column == QVListSheetController::KeyColumn)
        return item->key();
    if (column == QVListSheetController::ValueColumn)
        return item->property();
    return std::nullopt;
}

void QVPropertyListSheetController::setObjectValue(QVListSheetTable table, const QString &value,
                                                   const QString &column, int row)
{
    if (table != QVListSheetTable::List || row < 0 || row >= m_items->numberOfProperties())
        return;
    // The item is changed in place through its shared pointer, so nothing is written back to the
    // list.
    const auto item = m_items->propertyAtIndex(row);
    if (column == QVListSheetController::KeyColumn)
        item->setKey(value);
    else if (column == QVListSheetController::ValueColumn)
        item->setProperty(value);
}

int QVPropertyListSheetController::numberOfEntries() const
{
    return int(m_items->numberOfProperties());
}

void QVPropertyListSheetController::appendEmptyEntry()
{
    m_items->addNewProperty();
}

void QVPropertyListSheetController::removeEntry(int row)
{
    m_items->removePropertyAtIndex(row);
}

QString QVPropertyListSheetController::listString() const
{
    return m_items->parameterListString();
}

void QVPropertyListSheetController::moveEntry(int from, int to)
{
    // The pointer keeps the item alive across the removal. The target row counts in the shortened
    // list: moving 0 to 2 in A B C D leaves B C D, then gives B C A D, with A at row 2.
    const auto item = m_items->propertyAtIndex(from);
    m_items->removePropertyAtIndex(from);
    m_items->insertProperty(item, to);
}
