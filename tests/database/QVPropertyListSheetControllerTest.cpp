// The property-list and parameter sheets edit key/value pairs: a ";"-separated text comes in and
// goes back with escapes, pairs copied from the reference list are independent copies, and the
// parameter sheet shows and stores its keys under readable labels.
#include "ListSheetTestView.h"

#include "database/QVParameterSheetController.h"
#include "database/QVPropertyListLibrary.h"
#include "database/QVPropertyListSheetController.h"
#include "foundation/ZQPropertiesListItems.h"

#include <gtest/gtest.h>

namespace
{

QStringList column(const QVListSheetController &sheet, QVListSheetTable table, const QString &identifier)
{
    QStringList values;
    for (int row = 0; row < sheet.numberOfRows(table); ++row)
        values.append(sheet.objectValue(table, identifier, row).value_or("<none>"));
    return values;
}

// Shares one setup between both sheet types. The view is declared before the sheet and so outlives
// it, and it is attached before awakeFromNib runs.
template <class Sheet> class SheetFixture : public ::testing::Test
{
protected:
    SheetFixture()
    {
        sheet.setView(&view);
        sheet.awakeFromNib();
    }
    ListSheetTestView view;
    Sheet sheet;
};

using QVPropertyListSheetControllerTest = SheetFixture<QVPropertyListSheetController>;
using QVParameterSheetControllerTest = SheetFixture<QVParameterSheetController>;

} // namespace

TEST_F(QVPropertyListSheetControllerTest, PairsInAndOut)
{
    // The trailing ";" closes the second pair and adds no third one.
    sheet.setParametersFromString("a=1;b=2;");
    EXPECT_EQ(column(sheet, QVListSheetTable::List, "key"), (QStringList{"a", "b"}));
    EXPECT_EQ(column(sheet, QVListSheetTable::List, "value"), (QStringList{"1", "2"}));
    EXPECT_FALSE(sheet.objectValue(QVListSheetTable::List, "other", 0).has_value());

    // Row 0 gets a value holding ";" and row 1 a key holding "=". Both are escaped on the way out,
    // so the one plain "=" in c\=d=2 is where the key ends.
    sheet.setObjectValue(QVListSheetTable::List, "x;y", "value", 0);
    sheet.setObjectValue(QVListSheetTable::List, "c=d", "key", 1);
    sheet.okClicked();
    ASSERT_TRUE(sheet.returnString().has_value());
    EXPECT_EQ(*sheet.returnString(), "a=x\\;y;c\\=d=2");

    sheet.setParametersFromString(*sheet.returnString());
    EXPECT_EQ(column(sheet, QVListSheetTable::List, "key"), (QStringList{"a", "c=d"}));
    EXPECT_EQ(column(sheet, QVListSheetTable::List, "value"), (QStringList{"x;y", "2"}));

    // An empty list gives an empty string, which is present, unlike the unset result of Cancel.
    sheet.setParametersFromString("");
    sheet.okClicked();
    EXPECT_EQ(sheet.returnString(), "");
}

TEST_F(QVPropertyListSheetControllerTest, AddDeleteAndReorderPairs)
{
    sheet.setParametersFromString("a=1;b=2;c=3");
    // The blank pair is added after the three others and opened for editing at index 3.
    sheet.addClicked();
    EXPECT_EQ(view.edited, 3);
    EXPECT_EQ(column(sheet, QVListSheetTable::List, "key"), (QStringList{"a", "b", "c", ""}));
    // Row 4 is one past the end, so this delete does nothing. The next one removes the blank pair;
    // had the first removed anything, the final lists would be shorter.
    view.selectedListRow = 4;
    sheet.deleteClicked();
    view.selectedListRow = 3;
    sheet.deleteClicked();
    // Gap 2 is counted with "a" still in place, so the pair ends up at index 1. Key and value move
    // together.
    EXPECT_TRUE(sheet.acceptDrop(QVListSheetController::dragDataForRows({0}), 2));
    EXPECT_EQ(column(sheet, QVListSheetTable::List, "key"), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(column(sheet, QVListSheetTable::List, "value"), (QStringList{"2", "1", "3"}));
}

TEST_F(QVPropertyListSheetControllerTest, CopiesFromTheReferenceList)
{
    auto library = std::make_shared<QVPropertyListLibrary>();
    library->setProperty("575", "HPL 575");
    library->setProperty("1000", "FEL");
    sheet.setLibrary(library);
    EXPECT_EQ(column(sheet, QVListSheetTable::Library, "key"), (QStringList{"HPL 575", "FEL"}));

    sheet.addToDocumentClicked(); // nothing selected
    EXPECT_EQ(sheet.numberOfRows(QVListSheetTable::List), 0);
    // The recorded tab is still -1, so with nothing selected no switch to another tab takes place.
    EXPECT_EQ(view.tabShown, -1);

    // Row 1 is FEL with 1000. Copying it also brings tab 0 forward.
    view.selectedLibraryRow = 1;
    sheet.addToDocumentClicked();
    EXPECT_EQ(view.tabShown, 0);
    // The first edit changes the copied pair, which must not reach the library. The second is
    // aimed at the reference table itself and is ignored: the library still says 1000.
    sheet.setObjectValue(QVListSheetTable::List, "1200", "value", 0);
    sheet.setObjectValue(QVListSheetTable::Library, "9", "value", 1);
    EXPECT_EQ(column(sheet, QVListSheetTable::List, "value"), (QStringList{"1200"}));
    EXPECT_EQ(library->objectForKey("FEL"), "1000");
}

TEST_F(QVParameterSheetControllerTest, KeysUnderLabels)
{
    // The test stops here if the count differs, since the loop below relies on seven labels.
    ASSERT_EQ(sheet.numberOfItemsInComboBoxCell(), 7);
    const QStringList labels = {"setup pan",    "setup tilt x", "setup tilt y", "reverse pan",
                                "reverse tilt", "iris tight",   "iris wide"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(sheet.comboBoxCell(i), labels[i]);
    // An index just past either end gives an empty label.
    EXPECT_EQ(sheet.comboBoxCell(7), "");
    EXPECT_EQ(sheet.comboBoxCell(-1), "");

    // A key with a label is shown under it, as "ipan" is under "setup pan". "zoom" has none and is
    // shown as it is.
    sheet.setParametersFromString("ipan=10;zoom=5");
    EXPECT_EQ(column(sheet, QVListSheetTable::List, "key"), (QStringList{"setup pan", "zoom"}));
    sheet.addClicked();
    // A label chosen as key is turned back into its stored key, itilt_y. Text that is not a label,
    // such as "custom", is stored as typed, and the value 5 in that row stays.
    sheet.setObjectValue(QVListSheetTable::List, "setup tilt y", "key", 2);
    sheet.setObjectValue(QVListSheetTable::List, "-45", "value", 2);
    sheet.setObjectValue(QVListSheetTable::List, "custom", "key", 1);
    sheet.okClicked();
    EXPECT_EQ(sheet.returnString(), "ipan=10;custom=5;itilt_y=-45");
}

TEST_F(QVParameterSheetControllerTest, OkReturnsBothPairs)
{
    // The pairs come in on separate lines and go back joined by ";". The single end code 1 shows
    // that OK ended the sheet once.
    sheet.setParametersFromString("ipan=1\nrev_pan=y");
    sheet.okClicked();
    EXPECT_EQ(sheet.returnString(), "ipan=1;rev_pan=y");
    EXPECT_EQ(view.endCodes, QList<int>{1});
}
