// The list sheet edits a list of strings and hands it back as one ";"-separated string: what
// goes in as a string comes back the same, an entry holding ";" stays one entry, Cancel hands
// back nothing, and row drops move exactly one entry or are refused.
#include "ListSheetTestView.h"

#include "database/QVListSheetController.h"
#include "database/QVListSheetOwner.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

// Keeps the pointer the sheet hands over during its construction, so a test can check that the
// owner was given this very sheet. The pointer is borrowed, not owned.
struct RecordingOwner : QVListSheetOwner {
    QVListSheetController *controller = nullptr;
    void setQVListSheetController(QVListSheetController *c) override { controller = c; }
};

class QVListSheetControllerTest : public ::testing::Test
{
protected:
    QVListSheetControllerTest() : sheet(&owner)
    {
        // The view is attached first, so it is already in place when awakeFromNib runs.
        sheet.setView(&view);
        sheet.awakeFromNib();
    }
    // Members are built in this order and destroyed in reverse. The owner must stay above the
    // sheet, whose constructor takes its address, and owner and view both outlive the sheet.
    RecordingOwner owner;
    ListSheetTestView view;
    QVListSheetController sheet;
};

} // namespace

TEST_F(QVListSheetControllerTest, StringToRowsAndBack)
{
    // The output can differ from the input because OK writes one normal form: line ends become
    // ";", a trailing separator goes, and a lone backslash is doubled.
    struct Case {
        const char *in;
        QStringList rows;
        const char *out;
    };
    // A ";" ends an entry, so ";;" gives two empty rows, and joining those two needs just one ";".
    // In "c:\dmx" the backslash precedes an ordinary character and is kept as it is, but it comes
    // back as "c:\\dmx" so that the next reading is unambiguous.
    const Case cases[] = {
        {"a;b;c", {"a", "b", "c"}, "a;b;c"},
        {"a\nb\nc", {"a", "b", "c"}, "a;b;c"},
        {"a\r\nb\r\nc", {"a", "b", "c"}, "a;b;c"},
        {"a;b;", {"a", "b"}, "a;b"},
        {"a;;b", {"a", "", "b"}, "a;;b"},
        {";;", {"", ""}, ";"},
        {"", {}, ""},
        {"12", {"12"}, "12"},
        {"x\\;y;z", {"x;y", "z"}, "x\\;y;z"},
        {"x\\;y", {"x;y"}, "x\\;y"},
        {"c:\\dmx;2", {"c:\\dmx", "2"}, "c:\\\\dmx;2"},
    };
    // One sheet serves all the cases, so loading a string must replace the earlier rows and OK
    // must renew the earlier return string.
    for (const Case &c : cases) {
        sheet.setParametersFromString(QString::fromUtf8(c.in));
        EXPECT_EQ(sheet.parameters(), c.rows) << c.in;
        EXPECT_EQ(sheet.numberOfRows(QVListSheetTable::List), c.rows.size()) << c.in;
        sheet.okClicked();
        ASSERT_TRUE(sheet.returnString().has_value()) << c.in;
        EXPECT_EQ(*sheet.returnString(), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST_F(QVListSheetControllerTest, EntriesHoldingSeparatorsRoundTrip)
{
    // The second entry ends in a backslash, right before a separator. Unless it is doubled on
    // joining, it would escape that separator and fuse two entries. The empty entry survives
    // because "d" follows it.
    const QStringList entries = {"a;b", "c\\", "\\;", "", "d"};
    sheet.setParameters(entries);
    sheet.okClicked();
    sheet.setParametersFromString(*sheet.returnString());
    EXPECT_EQ(sheet.parameters(), entries);
}

TEST_F(QVListSheetControllerTest, AnyEntriesSurviveJoiningAndSplitting)
{
    // Entries made of letters, separators and backslashes; a list whose last entry is empty
    // loses it (as a trailing ";" adds no row), so the last entry is never empty here.
    std::mt19937 random(17);
    const QString alphabet = "a;\\";
    // The fixed seed makes a run repeat the same 2000 lists, so a failure can be reproduced.
    for (int round = 0; round < 2000; ++round) {
        QStringList entries;
        const int count = 1 + int(random() % 4);
        for (int e = 0; e < count; ++e) {
            QString entry;
            // Lengths run from 0 to 4, and from 1 to 5 for the last entry.
            const int length = int(random() % 5) + (e == count - 1 ? 1 : 0);
            for (int c = 0; c < length; ++c)
                entry += alphabet.at(int(random() % alphabet.size()));
            entries.append(entry);
        }
        const QString joined = QVListSheetController::joinedParameters(entries);
        ASSERT_EQ(QVListSheetController::parametersFromString(joined), entries) << joined.toStdString();
    }
}

TEST_F(QVListSheetControllerTest, OkAndCancelEndTheSheet)
{
    EXPECT_EQ(owner.controller, &sheet);
    EXPECT_TRUE(sheet.createsReturnString());

    // Cancel must yield no string even though there are rows to return.
    sheet.setParameters({"1", "2"});
    sheet.cancelClicked();
    EXPECT_FALSE(sheet.returnString().has_value());

    // With string creation off, OK still ends the sheet with code 1 but leaves the return string
    // unset. The codes 0 and 1 below are those of Cancel and OK, in click order.
    sheet.setCreatesStringOnOK(false);
    sheet.okClicked();
    EXPECT_FALSE(sheet.returnString().has_value());
    EXPECT_EQ(view.endCodes, (QList<int>{0, 1}));
    EXPECT_EQ(view.commits, 1);
}

TEST_F(QVListSheetControllerTest, AddDeleteAndEdit)
{
    sheet.setParameters({"a", "b"});
    // The new row is empty, goes to the end and is opened for editing at once: after two rows,
    // that is index 2.
    sheet.addClicked();
    EXPECT_EQ(sheet.parameters(), (QStringList{"a", "b", ""}));
    EXPECT_EQ(view.edited, 2);
    // Row 2 is the last row and row 3 is one past the end, where a write is dropped and a read
    // gives no value. Reading ignores the column name, as "any" shows.
    sheet.setObjectValue(QVListSheetTable::List, "c", "value", 2);
    sheet.setObjectValue(QVListSheetTable::List, "ignored", "value", 3);
    EXPECT_EQ(sheet.objectValue(QVListSheetTable::List, "any", 2), "c");
    EXPECT_FALSE(sheet.objectValue(QVListSheetTable::List, "value", 3).has_value());

    for (const int row : {-1, 3}) { // nothing selected, selection past the end
        view.selectedListRow = row;
        sheet.deleteClicked();
        EXPECT_EQ(sheet.parameters().size(), 3);
    }
    view.selectedListRow = 0;
    sheet.deleteClicked();
    EXPECT_EQ(sheet.parameters(), (QStringList{"b", "c"}));
}

TEST_F(QVListSheetControllerTest, DropMovesTheFirstDraggedRow)
{
    // The drop row names a gap between rows, counted before the dragged row is taken out.
    struct Case {
        QList<int> dragged;
        int dropRow;
        QStringList result;
    };
    // Dropping row 0 at gap 2 removes "a", which shifts the gap to index 1 and gives b, a, c. Gap
    // 3 is the end of the list. When rows 1 and 2 are dragged, just "b" moves.
    const Case cases[] = {
        {{0}, 2, {"b", "a", "c"}},
        {{2}, 0, {"c", "a", "b"}},
        {{0}, 3, {"b", "c", "a"}},
        {{1, 2}, 0, {"b", "a", "c"}},
    };
    for (const Case &c : cases) {
        sheet.setParameters({"a", "b", "c"});
        EXPECT_TRUE(sheet.acceptDrop(QVListSheetController::dragDataForRows(c.dragged), c.dropRow));
        EXPECT_EQ(sheet.parameters(), c.result);
    }
}

TEST_F(QVListSheetControllerTest, DropsRefused)
{
    // With a single entry there is nothing to reorder, so even well-formed drag data is refused.
    sheet.setParameters({"only"});
    EXPECT_FALSE(sheet.acceptDrop(QVListSheetController::dragDataForRows({0}), 0));

    sheet.setParameters({"a", "b", "c"});
    // In turn: no bytes, bytes that do not decode, an archive naming no row, a row past the end,
    // and an archive cut to its first byte.
    const QByteArray refused[] = {
        QByteArray(),
        QByteArray("not an archive"),
        QVListSheetController::dragDataForRows({}),
        QVListSheetController::dragDataForRows({7}),
        QVListSheetController::dragDataForRows({0}).left(1),
    };
    for (const QByteArray &data : refused)
        EXPECT_FALSE(sheet.acceptDrop(data, 1)) << data.toHex().constData();
    // Here the data is good but the drop row lies beyond the end gap, which is 3. The check after
    // it shows that no refusal disturbed the order.
    EXPECT_FALSE(sheet.acceptDrop(QVListSheetController::dragDataForRows({0}), 9));
    EXPECT_EQ(sheet.parameters(), (QStringList{"a", "b", "c"}));
}
