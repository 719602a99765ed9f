// Guards the measurement list as a table: it is rebuilt from the selection it is given (nothing
// selected, no rows; no entry left from a previous selection), a merged row shows the first
// value and marks its name " (...)" only when two objects gave different values (and tells when
// some answered without a value while others gave one), every cell is blank while an edit is
// being handed over, and only the value column opens and commits, its value going to the
// selection once.
#include "../database/KeyTestSupport.h"
#include "SelectionFakes.h"

#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "inspector/QVSelectionProperties.h"
#include "platform/TableDataSourceModel.h"

#include <gtest/gtest.h>

namespace
{

QVariant none()
{
    return {};
}

} // namespace

TEST(QVSelectionPropertiesTest, MergedRowsShowTheFirstValueAndMarkOnlyDisagreement)
{
    struct Case {
        const char *what;
        QList<QVariant> values; // one report of "size_w" per selected object
        QVariant shown;
        bool marked;
        bool mixed; // later replies both with and without a value
    } const cases[] = {
        {"equal values", {"2'", "2'"}, "2'", false, false},
        {"one differs", {"1", "2", "1"}, "1", true, false},
        {"none first", {none(), "5"}, "5", false, false},
        {"none last", {"5", none()}, "5", false, false},
        {"only none", {none(), none()}, none(), false, false},
        {"none between", {"5", none(), "5"}, "5", false, true},
        {"none around", {none(), "5", none()}, "5", false, true},
    };
    TableDataSourceModel table({QVSelectionProperties::NameColumn, QVSelectionProperties::ValueColumn},
                               {"", ""});
    for (const Case &c : cases) {
        ReportingSelection selection;
        for (const QVariant &value : c.values)
            selection.objects.append({{QStringLiteral("size_w"), value}});
        QVSelectionProperties list;
        list.makeDataSourceAndDelegateOfTableView(&table);
        list.setSelectionManager(&selection);
        ASSERT_EQ(table.rowCount(), 1) << c.what;
        EXPECT_EQ(table.data(table.index(0, 1)), c.shown) << c.what;
        EXPECT_EQ(table.data(table.index(0, 0)).toString(), c.marked ? "size_w (...)" : "size_w") << c.what;
        EXPECT_EQ(list.propertyAtIndex(0)->hasMixedResponse(), c.mixed) << c.what;
        list.setSelectionManager(nullptr);
    }

    // A key only one of two objects reports is listed with its value, unmarked, in report order.
    ReportingSelection two;
    two.objects = {{{"loc_x", "1"}, {"size_w", "3"}}, {{"size_h", "4"}, {"loc_x", "1"}}};
    QVSelectionProperties list;
    list.setSelectionManager(&two);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.propertyAtIndex(1)->key(), "size_w");
    EXPECT_EQ(list.propertyAtIndex(2)->key(), "size_h");
    EXPECT_EQ(list.propertyForKey("size_h")->object(), "4");
    EXPECT_FALSE(list.propertyForKey("size_w")->hasMultipleValues());
}

TEST(QVSelectionPropertiesTest, ARebuildStartsFromTheNewSelectionOnly)
{
    ReportingSelection first;
    first.objects = {{{"a", "1"}, {"b", "2"}}};
    ReportingSelection empty;
    QVSelectionProperties list;
    list.setSelectionManager(&first);
    EXPECT_EQ(list.indexOfPropertyForKey("b"), 1);

    list.setSelectionManager(&empty);
    EXPECT_EQ(list.count(), 0) << "nothing selected: no rows";
    EXPECT_EQ(list.indexOfPropertyForKey("b"), -1);
    EXPECT_EQ(list.propertyForKey("a"), nullptr);

    // Keys come back at their new places.
    first.objects = {{{"b", "7"}, {"c", "8"}}};
    list.setSelectionManager(&first);
    EXPECT_EQ(list.indexOfPropertyForKey("b"), 0);
    EXPECT_EQ(list.propertyForKey("b")->object(), "7");
    list.setSelectionManager(nullptr);
    EXPECT_EQ(list.count(), 0);
}

TEST(QVSelectionPropertiesTest, NamesComeFromTheDocumentsFieldDatabase)
{
    ensureSharedFieldDatabase();
    QVDocument document;
    document.setKey(std::make_shared<QVKey>());
    ASSERT_NE(document.databaseManager(), nullptr);
    const QString width = document.databaseManager()->humanKeyForGraphicKey("size_w");
    ASSERT_NE(width, "size_w");

    ReportingSelection selection(&document);
    selection.objects = {{{"size_w", "1"}}, {{"size_w", "2"}}};
    QVSelectionProperties list;
    list.setSelectionManager(&selection);
    EXPECT_EQ(list.databaseManager(), document.databaseManager());
    TableDataSourceModel table({QVSelectionProperties::NameColumn}, {""});
    EXPECT_EQ(list.objectValue(table, QVSelectionProperties::NameColumn, 0).toString(), width + " (...)");
    list.setSelectionManager(nullptr);
}

TEST(QVSelectionPropertiesTest, OnlyTheValueCellEditsAndItsCommitGoesToTheSelection)
{
    ReportingSelection selection;
    selection.objects = {{{"size_w", "1"}, {"size_h", "3"}}, {{"size_w", "2"}, {"size_h", "3"}}};
    TableDataSourceModel table({QVSelectionProperties::NameColumn, QVSelectionProperties::ValueColumn},
                               {"", ""});
    QVSelectionProperties list;
    list.makeDataSourceAndDelegateOfTableView(&table);
    list.setSelectionManager(&selection);

    EXPECT_FALSE(list.shouldEditTableColumn(QVSelectionProperties::NameColumn, 0));
    EXPECT_FALSE(list.editing());
    EXPECT_FALSE(table.flags(table.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(list.shouldEditTableColumn(QVSelectionProperties::ValueColumn, 0));
    EXPECT_TRUE(list.editing());

    // Between the end of typing and the hand-over every cell answers nothing.
    list.setEndingEdit(true);
    EXPECT_FALSE(list.editing());
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_FALSE(table.data(table.index(row, column)).isValid()) << row << column;

    EXPECT_TRUE(table.setData(table.index(0, 1), QStringLiteral("4'"), Qt::EditRole));
    EXPECT_FALSE(list.endingEdit());
    ASSERT_EQ(selection.applied.size(), 1);
    EXPECT_EQ(selection.applied.at(0),
              std::make_pair(QStringLiteral("size_w"), QVariant(QStringLiteral("4'"))));
    EXPECT_EQ(table.data(table.index(1, 1)), "3");

    // The name column takes no value.
    EXPECT_FALSE(table.setData(table.index(1, 0), QStringLiteral("x"), Qt::EditRole));
    list.setObjectValue(table, QStringLiteral("x"), QVSelectionProperties::NameColumn, 1);
    EXPECT_EQ(selection.applied.size(), 1);
    list.setSelectionManager(nullptr);
}
