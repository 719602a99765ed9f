/*
 * Runs a modal pick-one menu and reports the outcome as a number. The owner fills the chooser, a
 * run packs its items into a request for the shared Dialogs, and the reply goes through okClicked
 * or cancelClicked. Both finish in end, so the owner hears the value before the caller gets it.
 */
#include "foundation/ZQItemChooser.h"

#include "platform/Dialogs.h"

void ZQItemChooser::awakeFromNib()
{
    if (m_owner)
        m_owner->setupZQItemChooser(*this);
}

void ZQItemChooser::addItemWithTitle(const QString &title, qint64 tag)
{
    m_items.append(Item{title, tag});
}

void ZQItemChooser::removeAllItems()
{
    m_items.clear();
    m_selected = 0;
}

void ZQItemChooser::addSeparatorItem()
{
    m_items.append(Item{QString(), 0, true});
}

QStringList ZQItemChooser::itemTitles() const
{
    QStringList titles;
    for (const Item &item : m_items)
        titles.append(item.title);
    return titles;
}

qint64 ZQItemChooser::tagOfItemAtIndex(qsizetype index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).tag : -1;
}

qint64 ZQItemChooser::runModalForWindow(QObject *window)
{
    ItemChooserRequest request{m_message, itemTitles(), int(m_selected), {}};
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // Separators keep their place among the titles, so indexes match m_items: for A, a line
        // and B, separatorIndexes is [1] and a reply of 2 means B.
        if (m_items.at(i).separator)
            request.separatorIndexes.append(int(i));
    }
    const int chosen = Dialogs::shared().runItemChooser(request, window);
    // A cancelled run leaves the earlier selection as it was.
    if (chosen < 0 || chosen >= m_items.size())
        return cancelClicked();
    m_selected = chosen;
    return okClicked();
}

qint64 ZQItemChooser::okClicked()
{
    // An empty menu has nothing to choose.
    if (m_selected < 0 || m_selected >= m_items.size())
        return cancelClicked();
    return end(m_returnsTag ? m_items.at(m_selected).tag : qint64(m_selected));
}

qint64 ZQItemChooser::cancelClicked()
{
    return end(-1);
}

qint64 ZQItemChooser::end(qint64 value)
{
    if (m_owner)
        m_owner->endZQItemChooser(*this, value);
    return value;
}
