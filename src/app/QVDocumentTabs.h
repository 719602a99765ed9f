// The tabs of a document window in strip order: the plan tab first (identified by the document),
// then report and section tabs (identified by their controllers). The tab strip on screen
// mirrors this list through its listener; the window delegate acts on it.
#pragma once

#include <QList>
#include <QString>

class QVTabController;

class QVDocumentTabs
{
public:
    struct Item {
        // The document for the plan tab, the controller for the others; none once the window
        // closed.
        const void *identifier = nullptr;
        QVTabController *controller = nullptr;
        QString label;
    };

    // What the tab strip on screen follows.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void tabItemInserted(int index) = 0;
        virtual void tabItemRemoved(int index) = 0;
        virtual void tabItemMoved(int from, int to) = 0;
        virtual void selectedTabItemChanged(int index) = 0;
        virtual void tabItemLabelChanged(int index) {}
    };

    // The plan tab, selected.
    QVDocumentTabs(const void *document, const QString &planLabel);

    void setListener(Listener *listener) { _listener = listener; }

    int numberOfTabViewItems() const { return int(_items.size()); }
    const Item &tabViewItemAtIndex(int index) const { return _items.at(index); }
    // -1 when there are no tabs.
    int selectedIndex() const { return _selected; }
    const Item *selectedTabViewItem() const;
    // -1 when no tab has it.
    int indexOfTabViewItemWithIdentifier(const void *identifier) const;
    // The first tab in strip order whose label equals the text exactly; -1 for none.
    int indexOfTabWithLabel(const QString &label) const;

    // Appends and selects.
    void addTabViewItem(const Item &item);
    // Answers false when the selection did not change.
    bool selectTabViewItemAtIndex(int index);
    // Removing the selected tab selects its right neighbour, else its left one.
    void removeTabViewItemAtIndex(int index);
    // The plan tab stays first: a move of it, or of another tab before it, is refused.
    bool moveTabViewItem(int from, int to);
    void setLabelAtIndex(int index, const QString &label);
    // The window closes: no tab refers to the document or a controller any more.
    void clearIdentifiers();

private:
    QList<Item> _items;
    int _selected = -1;
    Listener *_listener = nullptr;
};
