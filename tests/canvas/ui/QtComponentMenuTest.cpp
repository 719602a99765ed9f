// Guards the Components menu as the user sees it: the library fills a real menu as it opens,
// items show their names as written with built-in ones first, sub-folders become submenus, and
// choosing an item hands its name and kind to the window. Renders the open menu for looking at.
#include "canvas/ui/QtComponentMenu.h"

#include "canvas/QVComponentManager.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "LibraryFolders.h"
#include "Screenshot.h"

namespace
{

QStringList texts(const QMenu &menu)
{
    QStringList result;
    for (const QAction *action : menu.actions())
        result << action->text();
    return result;
}

TEST(QtComponentMenuTest, TheLibraryFillsTheMenuAndItemsInsertByNameAndKind)
{
    LibraryFolders folders;
    const QByteArray clip = "<?xml version=\"1.0\"?>\n<qv_clip><shapes></shapes></qv_clip>\n";
    ASSERT_TRUE(QDir().mkpath(folders.resources() + QStringLiteral("/defaults")));
    ASSERT_TRUE(QDir().mkpath(folders.user()));
    for (const char *name : {"Truss.qvclip", "Boom.qvclip"})
        LibraryFolders::write(folders.resources() + QStringLiteral("/components"), QString::fromLatin1(name), clip);
    for (const char *name : {"Truss.qvclip", "Booms/Left.qvclip", "Booms/Right.qvclip", "Sound & Light.qvclip"})
        LibraryFolders::write(folders.user() + QStringLiteral("/components"), QString::fromLatin1(name), clip);

    QMenu menu(QStringLiteral("Components"));
    QtComponentMenu items(&menu);
    QList<QPair<QString, QVComponentMenu::Action>> chosen;
    items.setHandler([&chosen](const QString &title, QVComponentMenu::Action action) { chosen.append({title, action}); });
    QVComponentManager::setComponentMenu(&items);
    QObject::connect(&menu, &QMenu::aboutToShow, [] { QVComponentManager::reloadComponents(); });

    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(texts(menu), QStringList({"Boom", "Truss", "Booms", "Sound && Light", "Truss"}));
    QMenu *booms = menu.actions().at(2)->menu();
    ASSERT_NE(booms, nullptr);
    EXPECT_EQ(texts(*booms), QStringList({"Left", "Right"}));
    saveScreenshot(menu, QStringLiteral("components_menu"));
    menu.hide();

    menu.actions().at(1)->trigger();
    menu.actions().at(4)->trigger();
    menu.actions().at(3)->trigger();
    booms->actions().at(0)->trigger();
    using A = QVComponentMenu::Action;
    EXPECT_EQ(chosen, (QList<QPair<QString, A>>{{"Truss", A::InsertComponent},
                                                 {"Truss", A::InsertUserComponent},
                                                 {"Sound & Light", A::InsertUserComponent},
                                                 {"Left", A::InsertUserComponent}}));

    // A file added on disk shows at the next opening; the old submenu goes with its items.
    LibraryFolders::write(folders.user() + QStringLiteral("/components"), QStringLiteral("Ladder.qvclip"), clip);
    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(texts(menu), QStringList({"Boom", "Truss", "Booms", "Ladder", "Sound && Light", "Truss"}));
    EXPECT_EQ(menu.findChildren<QMenu *>().size(), 1);
    menu.hide();
    QVComponentManager::setComponentMenu(nullptr);
}

} // namespace
