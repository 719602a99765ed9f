/*
 * Keeps a window's tabs in order with the index of the selected one, and tells one optional
 * listener what changed. List and index are settled together before a removal or a move is
 * reported, while adding a tab reports the insertion first and the new selection second. An index
 * out of range changes nothing and reports nothing.
 */
#include "app/QVDocumentTabs.h"

#include <algorithm>

QVDocumentTabs::QVDocumentTabs(const void *document, const QString &planLabel)
{
    _items.append(Item{document, nullptr, planLabel});
    _selected = 0;
}

const QVDocumentTabs::Item *QVDocumentTabs::selectedTabViewItem() const
{
    return _selected >= 0 && _selected < _items.size() ? &_items.at(_selected) : nullptr;
}

int QVDocumentTabs::indexOfTabViewItemWithIdentifier(const void *identifier) const
{
    // Once clearIdentifiers has run, a search for null would otherwise match the first tab.
    if (!identifier)
        return -1;
    for (int i = 0; i < _items.size(); ++i)
        if (_items.at(i).identifier == identifier)
            return i;
    return -1;
}

int QVDocumentTabs::indexOfTabWithLabel(const QString &label) const
{
    for (int i = 0; i < _items.size(); ++i)
        if (_items.at(i).label == label)
            return i;
    return -1;
}

void QVDocumentTabs::addTabViewItem(const Item &item)
{
    _items.append(item);
    if (_listener)
        _listener->tabItemInserted(int(_items.size()) - 1);
    selectTabViewItemAtIndex(int(_items.size()) - 1);
}

bool QVDocumentTabs::selectTabViewItemAtIndex(int index)
{
    if (index < 0 || index >= _items.size() || index == _selected)
        return false;
    _selected = index;
    if (_listener)
        _listener->selectedTabItemChanged(index);
    return true;
}

void QVDocumentTabs::removeTabViewItemAtIndex(int index)
{
    if (index < 0 || index >= _items.size())
        return;
    _items.removeAt(index);
    const int oldSelected = _selected;
    // With four tabs and 2 selected, removing 0 gives 1 (same tab) and removing 2 keeps 2, now the
    // right neighbour. With 3 selected, removing 3 gives 2.
    if (_items.isEmpty())
        _selected = -1;
    else if (index < _selected)
        --_selected;
    else if (index == _selected)
        _selected = std::min(index, int(_items.size()) - 1);
    if (_listener) {
        _listener->tabItemRemoved(index);
        // Also reported when the same tab merely shifted to a lower index.
        if (_selected >= 0 && (index == oldSelected || _selected != oldSelected))
            _listener->selectedTabItemChanged(_selected);
    }
}

bool QVDocumentTabs::moveTabViewItem(int from, int to)
{
    const int n = int(_items.size());
    if (from <= 0 || to <= 0 || from >= n || to >= n || from == to)
        return false;
    const int selectedIndex = _selected;
    _items.move(from, to);
    // With 2 selected, moving 1 to 3 gives 1, and moving 3 to 1 gives 3.
    if (selectedIndex == from)
        _selected = to;
    else if (from < selectedIndex && to >= selectedIndex)
        --_selected;
    else if (from > selectedIndex && to <= selectedIndex)
        ++_selected;
    if (_listener)
        _listener->tabItemMoved(from, to);
    return true;
}

void QVDocumentTabs::setLabelAtIndex(int index, const QString &label)
{
    if (index < 0 || index >= _items.size())
        return;
    _items[index].label = label;
    if (_listener)
        _listener->tabItemLabelChanged(index);
}

void QVDocumentTabs::clearIdentifiers()
{
    for (Item &item : _items) {
        item.identifier = nullptr;
        item.controller = nullptr;
    }
}
