// What the saved views ask of a menu they fill: the application's Views menu, the tool palette's
// saved-view pop-up and the canvas's contextual menu. The widgets side implements it over a
// QMenu (src/app/ui); each item sends its action to the document whose views it lists.
#pragma once

#include <QList>
#include <QStringList>
#include <QString>
#include <QtGlobal>

class QVUserViewMenu
{
public:
    // The document's saved-view actions; an item of SelectSavedView applies the view of its title.
    enum class Action { SelectSavedView, SaveCurrentView, RenameSavedView, DeleteSavedView };

    virtual ~QVUserViewMenu() = default;

    virtual qsizetype numberOfItems() const = 0;
    virtual void removeItemAtIndex(qsizetype index) = 0;
    virtual void insertItemAtIndex(qsizetype index, const QString &title, Action action) = 0;
    virtual void insertSeparatorAtIndex(qsizetype index) = 0;

    void addItem(const QString &title, Action action) { insertItemAtIndex(numberOfItems(), title, action); }
    void addSeparator() { insertSeparatorAtIndex(numberOfItems()); }
};

// A menu kept as a list of items: what the tool palette shows in its pop-up, and what tests read.
class QVUserViewMenuItems : public QVUserViewMenu
{
public:
    struct Item {
        QString title;
        Action action = Action::SelectSavedView;
        bool separator = false;
        bool operator==(const Item &) const = default;
    };

    qsizetype numberOfItems() const override { return items.size(); }
    void removeItemAtIndex(qsizetype index) override { items.removeAt(index); }
    void insertItemAtIndex(qsizetype index, const QString &title, Action action) override
    {
        items.insert(index, Item{title, action, false});
    }
    void insertSeparatorAtIndex(qsizetype index) override { items.insert(index, Item{QString(), {}, true}); }
    // The titles, a separator as an empty one.
    QStringList titles() const
    {
        QStringList list;
        for (const Item &item : items)
            list.append(item.title);
        return list;
    }

    QList<Item> items;
};
