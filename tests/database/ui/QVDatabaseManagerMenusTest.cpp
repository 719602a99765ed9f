// Field choosers built from a field database: schema order, schema names, which fields each
// chooser offers, and whether a chooser is cleared first.
#include "database/QVDatabaseManager.h"

#include "platform/Strings.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

#include <gtest/gtest.h>

namespace
{

// A separator that a chooser adds as a titled item appears here as its text, so tests can check
// its place.
QStringList items(const QComboBox &popup)
{
    QStringList titles;
    for (int i = 0; i < popup.count(); ++i)
        titles << popup.itemText(i);
    return titles;
}

// The fields uuid, id and dim carry rpt n, which keeps them out of the report chooser. A field's
// category is a zero-based index into the categories list, so user2 with 0 is Hidden and the other
// light fields with 1 are Instrument. Titles come from hkey, while lookups go by key.
QVDatabaseManagerPtr schema()
{
    const auto root = ZQXMLObject::rootWithString(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<qvdatabase>"
        "<report_fields><fields><pfield><key>pdist</key><hkey>Offset</hkey></pfield>"
        "<pfield><key>uuid</key><hkey>UUID</hkey><rpt>n</rpt></pfield></fields></report_fields>"
        "<key_fields><fields><pfield><key>name</key><hkey>Type</hkey></pfield>"
        "<pfield><key>id</key><hkey>Type ID</hkey><rpt>n</rpt></pfield></fields></key_fields>"
        "<kinds><fields><pfield><key>ers</key><hkey>Ellipsoidal</hkey></pfield>"
        "<pfield><key>par</key><hkey>PAR</hkey></pfield><pfield><key>fres</key><hkey>Fresnel</hkey></pfield>"
        "</fields></kinds>"
        "<categories><c>Hidden</c><c>Instrument</c></categories>"
        "<lt_info_fields><fields>"
        "<pfield><key>num</key><hkey>Unit</hkey><category>1</category></pfield>"
        "<pfield><key>chan</key><hkey>Channel</hkey><category>1</category></pfield>"
        "<pfield><key>user2</key><hkey>User 2</hkey><category>0</category></pfield>"
        "<pfield><key>dim</key><hkey>Dimmer</hkey><rpt>n</rpt><category>1</category></pfield>"
        "<pfield><key>cir</key><hkey>Circuit</hkey><category>1</category></pfield>"
        "</fields></lt_info_fields>"
        "<pos_info_fields><fields><pfield><key>pname</key><hkey>Position</hkey></pfield></fields>"
        "</pos_info_fields></qvdatabase>");
    auto database = std::make_shared<QVDatabaseManager>();
    // The ASSERT macros need a function returning void, so a failed parse is only recorded here
    // and the guard below avoids dereferencing null.
    EXPECT_NE(root, nullptr);
    if (root)
        database->initWithXMLObject(*root);
    return database;
}

TEST(QVDatabaseManagerMenusTest, ReportChooserOffersVisibleReportableFields)
{
    const auto database = schema();
    QComboBox popup;
    popup.addItem("stale");
    // The order is light fields, key fields, report fields. User 2 drops out as hidden; Dimmer,
    // Type ID and UUID drop out through rpt n, which leaves five titles.
    database->setupReportKeysForPopup(&popup);
    // Hidden light fields stay out; key and report fields are not tested for hidden.
    EXPECT_EQ(items(popup), QStringList({"Unit", "Channel", "Circuit", "Type", "Offset"}));
    EXPECT_EQ(popup.currentIndex(), 0);

    // A database without fields still clears the titles of the previous fill.
    QVDatabaseManager empty;
    empty.setupReportKeysForPopup(&popup);
    EXPECT_EQ(popup.count(), 0);
    EXPECT_EQ(popup.currentIndex(), -1);
}

TEST(QVDatabaseManagerMenusTest, FindAndKindChoosersAppendWithoutClearing)
{
    const auto database = schema();
    const QString separator = Strings::localized("----");
    QComboBox find;
    database->setupKeysForFindPopup(&find);
    EXPECT_EQ(items(find),
              QStringList({"Unit", "Channel", "User 2", "Dimmer", "Circuit", separator, "Position"}));
    // One fill adds five light fields, the separator and one position field, so two fills give 2 ×
    // 7 = 14. Neither the hidden category nor rpt n filters this chooser: User 2 and Dimmer are
    // both in it.
    database->setupKeysForFindPopup(&find);
    EXPECT_EQ(find.count(), 14);

    QComboBox emptyFind;
    // The separator is added even with no field on either side of it.
    QVDatabaseManager().setupKeysForFindPopup(&emptyFind);
    EXPECT_EQ(items(emptyFind), QStringList({separator}));

    QComboBox kinds;
    database->setupKindPopup(&kinds);
    database->setupKindPopup(&kinds);
    EXPECT_EQ(items(kinds), QStringList({"Ellipsoidal", "PAR", "Fresnel", "Ellipsoidal", "PAR", "Fresnel"}));
}

TEST(QVDatabaseManagerMenusTest, ClearingChoosers)
{
    const auto database = schema();
    QComboBox popup;
    popup.addItem("stale");
    database->setupLightInfoKeysForPopup(&popup);
    EXPECT_EQ(items(popup), QStringList({"Unit", "Channel", "User 2", "Dimmer", "Circuit"}));

    // The rename shows that titles are read from the field when the chooser is filled. Autofill
    // has its own order, with Unit last although num is first in the schema, and it leaves User 2
    // out.
    database->fieldForLightInfoKey("chan")->setHumanKey("Kanal");
    database->setupAutofillTitlesForPopup(&popup);
    EXPECT_EQ(items(popup), QStringList({"Kanal", "Dimmer", "Circuit", "Unit"}));

    database->setupCategoryPopup(&popup);
    EXPECT_EQ(items(popup), QStringList({"Hidden", "Instrument"}));
    EXPECT_DOUBLE_EQ(popup.font().pointSizeF(), 10);
}

TEST(QVDatabaseManagerMenusTest, AddKindsMenuTagsFromTheBaseTag)
{
    const auto database = schema();
    QMenu menu;
    menu.addAction("Existing");
    QObject target;
    QList<int> chosen;
    // Tags count up from the base by the kind's position: 100, 101, 102. They travel in the
    // action's data, where the handler reads them, and items already in the menu stay in front.
    database->appendAddKindsToMenu(
        &menu, "New ", 100, [&](QAction *action) { chosen << action->data().toInt(); }, &target);
    const auto actions = menu.actions();
    ASSERT_EQ(actions.size(), 4);
    QStringList titles;
    QList<int> tags;
    for (int i = 1; i < actions.size(); ++i) {
        titles << actions.at(i)->text();
        tags << actions.at(i)->data().toInt();
        EXPECT_TRUE(actions.at(i)->shortcut().isEmpty());
    }
    EXPECT_EQ(titles, QStringList({"New Ellipsoidal", "New PAR", "New Fresnel"}));
    EXPECT_EQ(tags, QList<int>({100, 101, 102}));
    // Action 3 is Fresnel, the kind at position 2, hence tag 100 + 2.
    actions.at(3)->trigger();
    EXPECT_EQ(chosen, QList<int>({102}));
}

} // namespace
