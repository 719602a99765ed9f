// Information fields: the five-part defaults text applies only when whole and only with a font
// the machine has; the listing writes it back; lookups of unknown keys never count as hidden.
#include "database/FieldFormat.h"
#include "database/QVInfoPropertyFields.h"

#include <gtest/gtest.h>

namespace
{

// Takes the family from the label font itself, so the tests need no fixed font name that a machine
// might lack.
QString sans()
{
    return FieldFormat::labelFontOfSize(12).family();
}

} // namespace

// A field built without arguments starts hidden and reportable, and already has a font.
TEST(QVInfoPropertyFieldTest, NewFieldIsHiddenWithTwelvePointLabelFont)
{
    QVInfoPropertyField f;
    EXPECT_TRUE(f.hidden());
    EXPECT_TRUE(f.reportable());
    EXPECT_EQ(f.subindexIntValue(), 0);
    ASSERT_TRUE(f.font().has_value());
    EXPECT_EQ(f.font()->family(), sans());
    EXPECT_EQ(f.font()->pointSizeF(), 12);
}

TEST(QVInfoPropertyFieldTest, DefaultsText)
{
    // Each row gives a text and the state expected afterwards. Three parts, or a sixth that is not
    // empty, change nothing, while a trailing comma is accepted. Empty numbers become 0, and only
    // a small y turns the flag on. An unknown family, or one with a space before it, keeps the
    // whole old font, size included, though the flag and numbers still apply: Serif stays at 14,
    // not 9.
    struct Case {
        QString text;
        bool inner;
        double angle, distance;
        QString family;
        double size;
    } cases[] = {
        {"y,45,20,%1,9", true, 45, 20, sans(), 9},    {"y,45,20,%1,9,", true, 45, 20, sans(), 9},
        {"y,45,20", false, 10, 5, "Serif", 14},       {"y,45,20,%1,9,x", false, 10, 5, "Serif", 14},
        {"n,,,%1,9", false, 0, 0, sans(), 9},         {"Y,1.5,2,No Such Font,9", false, 1.5, 2, "Serif", 14},
        {"y,45,20, %1,9", true, 45, 20, "Serif", 14},
    };
    for (const auto &c : cases) {
        // arg is called only when the placeholder is there, since Qt prints a warning when it
        // finds none.
        const QString text = c.text.contains("%1") ? c.text.arg(sans()) : c.text;
        QVInfoPropertyField f("chan", "Channel", 3);
        // The starting values 10, 5 and Serif 14 differ from those in the texts, so an untouched
        // field can be told from a changed one.
        f.setAngleFloatValue(10);
        f.setDistanceFloatValue(5);
        f.setFont(QFont("Serif", 14));
        f.setSingleBoolValue(true);
        f.setFieldDefaultsWithString(text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(f.innerBoolValue(), c.inner);
        EXPECT_EQ(f.angleFloatValue(), c.angle);
        EXPECT_EQ(f.distanceFloatValue(), c.distance);
        EXPECT_EQ(f.font()->family(), c.family);
        EXPECT_EQ(f.font()->pointSizeF(), c.size);
        // Category, the single flag and the human key are not part of the text and must survive
        // it.
        EXPECT_EQ(f.categoryIntValue(), 3);
        EXPECT_TRUE(f.singleBoolValue());
        EXPECT_EQ(f.humanKey(), "Channel");
    }
}

TEST(QVInfoPropertyFieldTest, DefaultsListing)
{
    auto a = std::make_shared<QVInfoPropertyField>("key", "Key", 1);
    a->setAngleFloatValue(45);
    a->setDistanceFloatValue(12.5);
    a->setDefaultFontOfSize(9);
    auto b = std::make_shared<QVInfoPropertyField>("dim", "Dimmer", 1);
    b->setFieldDefaultsWithString(QString("y,-90,0.25,%1,10.5").arg(sans()));
    QVInfoPropertyFields list;
    list.setFields({a, b});
    QString text;
    list.addFieldsToString(text);
    // Fields are written in list order, one per line, in the form the defaults text is read in.
    // Fractions such as 12.5 and 0.25 get no padding zeros.
    EXPECT_EQ(text, QString("!key=n,45,12.5,%1,9\n!dim=y,-90,0.25,%1,10.5\n").arg(sans()));
}

TEST(QVInfoPropertyFieldTest, ListLookups)
{
    auto chan = std::make_shared<QVInfoPropertyField>("chan", "Channel", 2);
    chan->setSingleBoolValue(true);
    chan->setNumericBoolValue(true);
    auto user2 = std::make_shared<QVInfoPropertyField>("user2", "User 2", 0);
    QVInfoPropertyFields list;
    list.setFields({chan, user2});
    // Called after the list is set and before the lookups by key. The table test below works by
    // row and does without it.
    list.setFieldDictionaryWithFieldsArray();

    EXPECT_EQ(list.categoryForKey("chan"), 2);
    EXPECT_EQ(list.categoryForKey("none"), QVPropertyFields::NotFound);
    // An unknown key reports not hidden, although a new field such as user2 starts out hidden.
    EXPECT_FALSE(list.hiddenForKey("none"));
    EXPECT_TRUE(list.hiddenForKey("user2"));
    EXPECT_TRUE(list.singleForKey("chan"));
    EXPECT_TRUE(list.numericForKey("chan"));
    EXPECT_FALSE(list.singleForKey("none"));
    list.setFieldDefaultsWithString("y,1,2,x,3", "chan");
    // Defaults for an unknown key must pass without effect on chan.
    list.setFieldDefaultsWithString("y,1,2,x,3", "none");
    EXPECT_TRUE(chan->innerBoolValue());
}

TEST(QVInfoPropertyFieldTest, TableSettersUseNumberForms)
{
    auto f = std::make_shared<QVInfoPropertyField>("chan", "Channel", 2);
    QVInfoPropertyFields list;
    list.setFields({f});
    EXPECT_TRUE(list.tableViewSetObjectValue(0.1, "angle", 0));
    // The angle is narrowed to float on the way in, so 0.1 comes back as about 0.1000000015 and
    // must be compared with the widened float.
    EXPECT_EQ(f->angleFloatValue(), double(0.1f));
    EXPECT_TRUE(list.tableViewSetObjectValue(qint64(0x100000005), "category", 0));
    // Only the low 32 bits are kept: 0x100000005 becomes 5.
    EXPECT_EQ(f->categoryIntValue(), 5);
    EXPECT_TRUE(list.tableViewSetObjectValue(true, "single", 0));
    EXPECT_TRUE(list.tableViewObjectValue("single", 0).toBool());
    EXPECT_FALSE(list.tableViewObjectValue("hidden", 0).toBool());
}

// Very small and very large values must be written without an exponent, where Qt's default number
// format would give 1e-05 and 1e+17.
TEST(QVInfoPropertyFieldTest, PlainDecimals)
{
    struct Case {
        double value;
        const char *text;
    } cases[] = {{45, "45"},   {12.5, "12.5"},       {0, "0"},
                 {-90, "-90"}, {0.00001, "0.00001"}, {1e17, "100000000000000000"}};
    for (const auto &c : cases)
        EXPECT_EQ(FieldFormat::plainDecimal(c.value), c.text);
}
