// Field lists: the key map answers the later of two fields with one key, human-key lookups the
// first; a merge adds copies (never a field shared between two schemas) and merges or updates
// existing fields as asked; rows move the way a table drag moves them.
#include "database/QVPropertyFields.h"
#include "database/QVInfoPropertyFields.h"
#include "database/QVKindList.h"

#include <gtest/gtest.h>

namespace
{

// Returns a shared pointer, so a test can keep its own handle on a field it has put into a list.
QVPropertyFieldPtr field(const QString &key, const QString &human, bool reportable = true)
{
    return std::make_shared<QVPropertyField>(key, human, reportable);
}

// Lookups by key go through a map that setFieldDictionaryWithFieldsArray builds from the current
// fields, so it has to run after setFields.
void fill(QVPropertyFields &list, const QList<QVPropertyFieldPtr> &fields)
{
    list.setFields(fields);
    list.setFieldDictionaryWithFieldsArray();
}

} // namespace

TEST(QVPropertyFieldsTest, LookupsByKeyAndHumanKey)
{
    QVPropertyFields list;
    // Two fields share the key "chan" and two share the human key "Name", so both lookup rules can
    // be told apart.
    fill(list,
         {field("chan", "Channel"), field("dim", "Name"), field("chan", "Channel 2"), field("cir", "Name")});

    // The duplicates stay in the list; it is just the key map that holds one field for a key.
    EXPECT_EQ(list.fields().size(), 4);
    EXPECT_EQ(list.fieldForKey("chan")->humanKey(), "Channel 2");
    EXPECT_EQ(list.indexOfFieldWithKey("chan"), 2);
    EXPECT_EQ(list.humanKeyForKey("chan"), "Channel 2");
    EXPECT_EQ(list.fieldForHumanKey("Name")->key(), "dim");
    EXPECT_EQ(list.indexOfFieldWithHumanKey("Name"), 1);
    // Human keys are matched with case.
    EXPECT_EQ(list.indexOfFieldWithHumanKey("name"), QVPropertyFields::NotFound);

    EXPECT_EQ(list.fieldForKey("none"), nullptr);
    EXPECT_EQ(list.indexOfFieldWithKey("none"), QVPropertyFields::NotFound);
    EXPECT_TRUE(list.humanKeyForKey("none").isNull());
    // The new human key comes first and the key second.
    list.setHumanKey("Circuit", "cir");
    list.setHumanKey("Nothing", "none");
    EXPECT_EQ(list.fieldForKey("cir")->humanKey(), "Circuit");
}

TEST(QVPropertyFieldsTest, KeyMapIsASnapshotUntilRebuilt)
{
    QVPropertyFields list;
    fill(list, {field("a", "A")});
    // Adding a field does not touch the map, so "b" cannot be found until the rebuild below.
    list.addField(field("b", "B"));
    EXPECT_EQ(list.fieldForKey("b"), nullptr);
    // The table edit changes the field object itself, while the map still files it under "a".
    // Looking up "a" therefore returns a field whose key is now "c".
    EXPECT_TRUE(list.tableViewSetObjectValue(QString("c"), "key", 0));
    EXPECT_EQ(list.fieldForKey("a")->key(), "c");
    list.setFieldDictionaryWithFieldsArray();
    EXPECT_NE(list.fieldForKey("b"), nullptr);
    EXPECT_NE(list.fieldForKey("c"), nullptr);
}

TEST(QVPropertyFieldsTest, MergeAddsCopiesAndMergesOrUpdatesExisting)
{
    // Replace overwrites the name and the reportable flag of an existing field; update alone
    // leaves those and adds the missing info fields to a kind. Starting from {chan} and merging
    // {chan, dim}, both routes end at {chan, dim}, so the name tells them apart.
    struct Case {
        bool replace, update;
        QString chanName;
        bool chanReportable;
        QStringList kindInfo;
    } cases[] = {
        {false, false, "Channel", true, {"chan"}},
        {false, true, "Channel", true, {"chan", "dim"}},
        {true, false, "Chan", false, {"chan", "dim"}},
        {true, true, "Chan", false, {"chan", "dim"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("replace %1 update %2").arg(c.replace).arg(c.update).toStdString());
        // A merge changes the receiving list, so both lists are built afresh for each case.
        QVKindList mine, theirs;
        auto myKind = std::make_shared<QVKind>("ers", "Ellipsoidal");
        myKind->setLightInfoFields({"chan"});
        fill(mine, {field("chan", "Channel"), myKind});
        auto theirKind = std::make_shared<QVKind>("ers", "Profile");
        theirKind->setLightInfoFields({"chan", "dim"});
        auto added = std::make_shared<QVKind>("fres", "Fresnel");
        added->setKeyFields({"bm_t"});
        // The incoming list has two matches for existing keys, one new kind, and two new fields
        // that share a key.
        fill(theirs,
             {field("chan", "Chan", false), theirKind, added, field("new", "First"), field("new", "Second")});

        mine.mergeFieldsFromQVPropertyFields(theirs, c.replace, c.update);

        // The two own fields plus "fres" and both "new" fields make five: a key repeated within
        // the incoming list is not folded into one field.
        EXPECT_EQ(mine.fields().size(), 5);
        EXPECT_EQ(mine.fieldForKey("chan")->humanKey(), c.chanName);
        EXPECT_EQ(mine.fieldForKey("chan")->reportable(), c.chanReportable);
        EXPECT_EQ(mine.kindForKey("ers")->lightInfoFields(), c.kindInfo);
        EXPECT_EQ(mine.kindForKey("ers")->humanKey(), c.replace ? "Profile" : "Ellipsoidal");
        // The key map is not rebuilt by the test, so finding "new" shows that the merge refreshed
        // it. The later of the two duplicates wins, as in other key lookups.
        EXPECT_EQ(mine.fieldForKey("new")->humanKey(), "Second");

        // The added fields are this list's own: editing them leaves the other schema alone.
        const auto fres = mine.kindForKey("fres");
        ASSERT_NE(fres, nullptr);
        EXPECT_NE(fres, added);
        fres->setHumanKey("Changed");
        fres->setKeyFields({"beam"});
        EXPECT_EQ(added->humanKey(), "Fresnel");
        EXPECT_EQ(added->keyFields(), QStringList{"bm_t"});
        // In the replace cases this kind took its info fields from the other schema, so the edit
        // checks that the list was copied and is not shared.
        mine.kindForKey("ers")->setLightInfoFields({"num"});
        EXPECT_EQ(theirKind->lightInfoFields(), (QStringList{"chan", "dim"}));
    }
}

TEST(QVPropertyFieldsTest, MergeOfInfoFieldsCopiesFontAndSubindex)
{
    QVInfoPropertyFields mine, theirs;
    // This pointer is kept because the merge must update the existing field in place; the
    // expectations below read it directly instead of looking the field up.
    auto myChan = std::make_shared<QVInfoPropertyField>("chan", "Channel", 1);
    fill(mine, {myChan});
    auto theirChan = std::make_shared<QVInfoPropertyField>("chan", "Chan", 3);
    // These values are set on the incoming field alone, so finding them on the other one can only
    // come from the merge.
    theirChan->setSubindexIntValue(7);
    theirChan->setAngleFloatValue(90);
    theirChan->setDefaultFontOfSize(9);
    auto theirDim = std::make_shared<QVInfoPropertyField>("dim", "Dimmer", 1);
    fill(theirs, {theirChan, theirDim});

    mine.mergeFieldsFromQVPropertyFields(theirs, true, true);
    EXPECT_EQ(myChan->subindexIntValue(), 7);
    EXPECT_EQ(myChan->categoryIntValue(), 3);
    EXPECT_EQ(myChan->angleFloatValue(), 90);
    EXPECT_EQ(myChan->font()->pointSizeF(), 9);

    // The callback receives the current font and returns the one to store. Going from 9 to 20
    // points here must leave the incoming field's font at 9.
    myChan->changeFont([](const QFont &f) {
        QFont changed = f;
        changed.setPointSizeF(20);
        return changed;
    });
    EXPECT_EQ(theirChan->font()->pointSizeF(), 9);
    const auto dim = mine.infoFieldForKey("dim");
    ASSERT_NE(dim, nullptr);
    EXPECT_NE(dim, theirDim);
    // The added field is a copy, so setting its category to 0 leaves the source at 1.
    dim->setCategoryIntValue(0);
    EXPECT_EQ(theirDim->categoryIntValue(), 1);
}

TEST(QVPropertyFieldsTest, ListingIsACommentedTemplate)
{
    QVPropertyFields list;
    fill(list, {field("chan", "Channel"), field("dim", "")});
    // The listing is appended to text already there, which is why the string starts with a line of
    // its own. A field without a human key still gets its line, ending at "=".
    QString text = "head\n";
    list.addFieldsToString(text);
    EXPECT_EQ(text, "head\n!chan=Channel\n!dim=\n");
}

TEST(QVPropertyFieldsTest, TableReadsAndWritesPropertiesByName)
{
    QVSubindexFields list;
    auto f = std::make_shared<QVSubindexField>("pan", "Pan");
    fill(list, {f});
    EXPECT_EQ(list.numberOfRowsInTableView(), 1);
    // Columns are addressed by property name. An empty name or a row past the end reads as an
    // invalid value.
    EXPECT_EQ(list.tableViewObjectValue("humanKey", 0).toString(), "Pan");
    EXPECT_FALSE(list.tableViewObjectValue("", 0).isValid());
    EXPECT_FALSE(list.tableViewObjectValue("key", 1).isValid());

    // The written values are converted to the property's type. An empty or unknown property name
    // is refused with false.
    EXPECT_TRUE(list.tableViewSetObjectValue(12, "subindex", 0));
    EXPECT_TRUE(list.tableViewSetObjectValue(false, "reportable", 0));
    EXPECT_FALSE(list.tableViewSetObjectValue("x", "", 0));
    EXPECT_FALSE(list.tableViewSetObjectValue("x", "nosuch", 0));
    EXPECT_EQ(f->subindexIntValue(), 12);
    EXPECT_FALSE(f->reportable());
    EXPECT_EQ(list.subindexForKey("pan"), 12);
    EXPECT_EQ(list.keyForSubindex(12), "pan");
    // An unknown key answers 0 and an unknown subindex answers a null string.
    EXPECT_EQ(list.subindexForKey("tilt"), 0);
    EXPECT_TRUE(list.keyForSubindex(3).isNull());
}

TEST(QVPropertyFieldsTest, MovingRows)
{
    // The drop value is the index after the row has been taken out, unlike the gap used by the
    // list sheet. Moving 0 to 3 leaves 1,2,3,4 and inserts at index 3, giving 1,2,3,0,4. A drop of
    // 5 is past the four remaining rows and means the end.
    struct Case {
        int source, drop;
        QString order;
    } cases[] = {
        {0, 3, "1,2,3,0,4"}, {0, 5, "1,2,3,4,0"}, {4, 0, "4,0,1,2,3"},
        {1, 1, "0,1,2,3,4"}, {3, 1, "0,3,1,2,4"},
    };
    for (const auto &c : cases) {
        QVPropertyFields list;
        for (int i = 0; i < 5; ++i)
            list.addField(field(QString::number(i), ""));
        // A move that changes nothing, such as 1 onto 1, also counts as done.
        EXPECT_TRUE(list.moveFieldFromRow(c.source, c.drop));
        QStringList order;
        for (const auto &f : list.fields())
            order << f->key();
        EXPECT_EQ(order.join(','), c.order) << c.source << " onto " << c.drop;
    }
    QVPropertyFields list;
    list.addField(field("a", ""));
    // The source row has to exist: with one field, only row 0 does.
    EXPECT_FALSE(list.moveFieldFromRow(1, 0));
    EXPECT_FALSE(list.moveFieldFromRow(-1, 0));
}
