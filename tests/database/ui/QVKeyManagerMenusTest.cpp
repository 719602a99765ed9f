// The key menu: library names sorted, a separator, then the import item; choosing an item hands
// its action to the document's handler.
#include "database/QVKeyManager.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

TEST(QVKeyManagerMenusTest, MenuListsSortedNamesThenImport)
{
    QVKeyManager manager;
    manager.addKey("/x/zeta.qvkey", "zeta");
    manager.addKey("/x/Beta.qvkey", "Beta");
    QMenu menu;
    menu.addAction("stale");
    QString chosen;
    manager.setupKeyMenu(
        &menu, [&](QAction *action) { chosen = action->text(); }, &menu);

    QStringList titles;
    for (QAction *action : menu.actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, QStringList({"Beta", "zeta", "-", "Import..."}));
    menu.actions().at(1)->trigger();
    EXPECT_EQ(chosen, "zeta");
}
