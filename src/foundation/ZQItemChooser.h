#pragma once

#include <QList>
#include <QObject>
#include <QString>

class ZQItemChooser;

// The object a chooser works for: it fills the pop-up and the message when the chooser wakes.
class ZQItemChooserOwner
{
public:
    virtual ~ZQItemChooserOwner() = default;
    virtual void setupZQItemChooser(ZQItemChooser &chooser) = 0;
    // Told the value of every run as it ends.
    virtual void endZQItemChooser(ZQItemChooser &chooser, qint64 returnCode) {}
};

// A sheet with a message and a pop-up menu from which the user picks one item. The run answers
// the chosen item's index, or its tag when returnsTag is set, and -1 when cancelled.
class ZQItemChooser
{
public:
    explicit ZQItemChooser(ZQItemChooserOwner *owner = nullptr) : m_owner(owner) {}

    // Lets the owner fill the chooser.
    void awakeFromNib();

    // The pop-up menu.
    void addItemWithTitle(const QString &title, qint64 tag = 0);
    // A line between items; it counts as an item but cannot be chosen.
    void addSeparatorItem();
    void removeAllItems();
    QStringList itemTitles() const;
    qint64 tagOfItemAtIndex(qsizetype index) const;
    qsizetype indexOfSelectedItem() const { return m_selected; }
    void selectItemAtIndex(qsizetype index) { m_selected = index; }

    QString message() const { return m_message; }
    void setMessage(const QString &message) { m_message = message; }
    bool returnsTag() const { return m_returnsTag; }
    void setReturnsTag(bool returnsTag) { m_returnsTag = returnsTag; }

    // Runs the chooser modal to the window through the shared Dialogs.
    qint64 runModalForWindow(QObject *window);

    // The value of an OK for the selected item, and of a Cancel.
    qint64 okClicked();
    qint64 cancelClicked();

private:
    qint64 end(qint64 value);

    struct Item {
        QString title;
        qint64 tag = 0;
        bool separator = false;
    };
    ZQItemChooserOwner *m_owner = nullptr;
    QList<Item> m_items;
    qsizetype m_selected = 0;
    QString m_message;
    bool m_returnsTag = false;
};
