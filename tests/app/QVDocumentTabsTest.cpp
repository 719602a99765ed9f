// The tab list of a document window: the plan tab stays first whatever is moved, and removing a
// tab keeps a sensible selection that the strip on screen is told about.
#include "app/QVDocumentTabs.h"

#include <gtest/gtest.h>

namespace
{

// Writes the calls down in the order they come, so a test can check that a removal is announced
// before the new selection.
class RecordingListener : public QVDocumentTabs::Listener
{
public:
    QStringList events;
    void tabItemInserted(int index) override { events.append(QStringLiteral("insert %1").arg(index)); }
    void tabItemRemoved(int index) override { events.append(QStringLiteral("remove %1").arg(index)); }
    void tabItemMoved(int from, int to) override { events.append(QStringLiteral("move %1 %2").arg(from).arg(to)); }
    void selectedTabItemChanged(int index) override { events.append(QStringLiteral("select %1").arg(index)); }
};

// The labels are single letters, so the strip reads as one word, such as "Pabc" with the plan
// first.
QString order(const QVDocumentTabs &tabs)
{
    QString text;
    for (int i = 0; i < tabs.numberOfTabViewItems(); ++i)
        text += tabs.tabViewItemAtIndex(i).label;
    return text;
}

TEST(QVDocumentTabsTest, ThePlanTabStaysFirstAndTheSelectionFollowsMovesAndRemovals)
{
    // Only the addresses of these numbers matter: they serve as four different identifiers.
    int plan = 0, a = 0, b = 0, c = 0;
    QVDocumentTabs tabs(&plan, QStringLiteral("P"));
    RecordingListener listener;
    tabs.setListener(&listener);
    tabs.addTabViewItem({&a, nullptr, QStringLiteral("a")});
    tabs.addTabViewItem({&b, nullptr, QStringLiteral("b")});
    tabs.addTabViewItem({&c, nullptr, QStringLiteral("c")});
    EXPECT_EQ(tabs.selectedIndex(), 3);

    // Each move starts from the order the one before it left. The target is the index the tab has
    // afterwards: from "Pabc", 3 to 1 gives "Pcab". The selected tab is c throughout, so the
    // selection goes 3, 1, 1, 3 with it. Moves from or to 0 and to 4, past the end, are refused.
    struct Move {
        int from, to;
        bool moved;
        QString order;
        int selected;
    } moves[] = {
        {0, 2, false, QStringLiteral("Pabc"), 3}, {2, 0, false, QStringLiteral("Pabc"), 3},
        {3, 1, true, QStringLiteral("Pcab"), 1},  {2, 3, true, QStringLiteral("Pcba"), 1},
        {1, 3, true, QStringLiteral("Pbac"), 3},  {1, 4, false, QStringLiteral("Pbac"), 3},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(testing::Message() << m.from << "->" << m.to);
        EXPECT_EQ(tabs.moveTabViewItem(m.from, m.to), m.moved);
        EXPECT_EQ(order(tabs), m.order);
        EXPECT_EQ(tabs.selectedIndex(), m.selected);
    }

    // The selected last tab goes: its left neighbour is selected; one before it: the index shifts.
    listener.events.clear();
    // The strip is "Pbac" with c selected, so a at index 2 takes over. Removing b then shifts a to
    // 1 without changing which tab is selected.
    tabs.removeTabViewItemAtIndex(3);
    EXPECT_EQ(listener.events, (QStringList{QStringLiteral("remove 3"), QStringLiteral("select 2")}));
    tabs.removeTabViewItemAtIndex(1);
    EXPECT_EQ(order(tabs), QStringLiteral("Pa"));
    EXPECT_EQ(tabs.selectedIndex(), 1);
    EXPECT_EQ(tabs.indexOfTabViewItemWithIdentifier(&a), 1);
    EXPECT_EQ(tabs.indexOfTabViewItemWithIdentifier(nullptr), -1);

    // The tabs and their labels stay; just the pointers go, so that nothing can be found through
    // them any more.
    tabs.clearIdentifiers();
    EXPECT_EQ(tabs.indexOfTabViewItemWithIdentifier(&plan), -1);
    EXPECT_EQ(tabs.tabViewItemAtIndex(1).identifier, nullptr);
}

} // namespace
