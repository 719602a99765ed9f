// The <fields>/<pfield> form of every field class: what a hand-written element reads as, what
// is written back (optional children only when they differ from the default), and that a
// written list reads back and writes the same bytes again.
#include "database/FieldFormat.h"
#include "database/QVInfoPropertyFields.h"
#include "database/QVKindList.h"

#include <gtest/gtest.h>

namespace
{

// The expected family is asked for at run time, because the font behind the label font depends on
// the machine that runs the tests.
QString sans()
{
    return FieldFormat::labelFontOfSize(12).family();
}

ZQXMLObjectPtr parse(const QString &xml)
{
    return ZQXMLObject::rootWithString("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + xml + "\n");
}

// If the XML doesn't parse, the failure is recorded and a default field comes back, so the caller
// can go on without testing for null.
template <class Field> std::shared_ptr<Field> readField(const QString &children)
{
    const auto element = parse("<pfield>" + children + "</pfield>");
    EXPECT_NE(element, nullptr);
    auto field = std::make_shared<Field>();
    if (element)
        field->initWithXMLObject(*element);
    return field;
}

// "tag=text" for each child, in order.
QString childrenOf(const ZQXMLObject &element)
{
    // A child without text and a child with empty text both give "tag=", so the two can't be told
    // apart in the expected strings.
    QStringList parts;
    for (const auto &child : element.children())
        parts << child->ident() + "=" + child->data().value_or(QString());
    return parts.join('|');
}

} // namespace

// A missing rpt means reportable. When present, "y" keeps it so, while "N", "no", "0" and an empty
// element all switch it off. The inverse element nr wins over rpt when both are there: nr=y with
// rpt=y is not reportable, nr=n with rpt=n is. On writing, nr is never used, and rpt=n appears
// just for fields that are not reportable. The key and hkey children are written even when empty.
TEST(QVPropertyFieldTest, ReadsAndWritesPfield)
{
    struct Case {
        QString children;
        bool reportable;
        QString written;
    } cases[] = {
        {"<key>chan</key>", true, "key=chan|hkey="},
        {"<key>chan</key><hkey>Channel</hkey><rpt>n</rpt>", false, "key=chan|hkey=Channel|rpt=n"},
        {"<key>k</key><rpt>y</rpt>", true, "key=k|hkey="},
        {"<key>k</key><rpt>N</rpt>", false, "key=k|hkey=|rpt=n"},
        {"<key>k</key><rpt>no</rpt>", false, "key=k|hkey=|rpt=n"},
        {"<key>k</key><rpt>0</rpt>", false, "key=k|hkey=|rpt=n"},
        {"<key>k</key><rpt/>", false, "key=k|hkey=|rpt=n"},
        {"<key>k</key><nr>y</nr>", false, "key=k|hkey=|rpt=n"},
        {"<key>k</key><nr>y</nr><rpt>y</rpt>", false, "key=k|hkey=|rpt=n"},
        {"<key>k</key><nr>n</nr><rpt>n</rpt>", true, "key=k|hkey="},
        {"<key>k</key><nr/>", true, "key=k|hkey="},
        {"<hkey>Only a name</hkey><unknown>x</unknown>", true, "key=|hkey=Only a name"},
    };
    for (const auto &c : cases) {
        // Names the failing case in the output, since the checks in the loop share their source
        // lines.
        SCOPED_TRACE(c.children.toStdString());
        const auto field = readField<QVPropertyField>(c.children);
        EXPECT_EQ(field->reportable(), c.reportable);
        EXPECT_EQ(childrenOf(*field->xmlobject()), c.written);
    }
}

// A negative number is kept in memory but left out on writing, so -3 would come back as 0 after a
// round trip. Text that is no number reads as 0.
TEST(QVPropertyFieldTest, SubindexIsWrittenOnlyAboveZero)
{
    struct Case {
        QString text;
        int subindex;
        QString written;
    } cases[] = {
        {"5", 5, "key=p|hkey=|subindex=5"}, {"0", 0, "key=p|hkey="}, {"-3", -3, "key=p|hkey="},
        {"abc", 0, "key=p|hkey="},          {"", 0, "key=p|hkey="},
    };
    for (const auto &c : cases) {
        const auto field = readField<QVSubindexField>("<key>p</key><subindex>" + c.text + "</subindex>");
        EXPECT_EQ(field->subindexIntValue(), c.subindex) << c.text.toStdString();
        EXPECT_EQ(childrenOf(*field->xmlobject()), c.written);
    }
}

// Unlike rpt and subindex, the children angle, dist, category, font_name and font_size are written
// even at their defaults. The font size has six decimals.
TEST(QVInfoPropertyFieldTest, ReadsPfieldWithOnlyKey)
{
    const auto field = readField<QVInfoPropertyField>("<key>chan</key>");
    EXPECT_TRUE(field->reportable());
    EXPECT_EQ(field->humanKey(), "");
    EXPECT_EQ(field->subindexIntValue(), 0);
    EXPECT_FALSE(field->singleBoolValue() || field->innerBoolValue() || field->numericBoolValue() ||
                 field->controlBoolValue());
    EXPECT_EQ(field->angleFloatValue(), 0);
    EXPECT_EQ(field->distanceFloatValue(), 0);
    EXPECT_EQ(field->categoryIntValue(), 0);
    // No hide element is needed for this: category 0, the default, already means hidden.
    EXPECT_TRUE(field->hidden());
    EXPECT_EQ(field->font()->family(), sans());
    EXPECT_EQ(field->font()->pointSizeF(), 12);
    EXPECT_EQ(
        childrenOf(*field->xmlobject()),
        QString("key=chan|hkey=|angle=0|dist=0|category=0|font_name=%1|font_size=12.000000").arg(sans()));
}

// These flags accept just the lower-case "y"; "Y" and "yes" read as false. A hide element sets the
// category to 0 whatever its text and on either side of the category element, so <hide>n</hide>
// with category 3 still gives 0. A font needs both name and size: one without the other leaves the
// 12 point default, and an unknown family falls back to the default family but keeps its size, 9
// in the example.
TEST(QVInfoPropertyFieldTest, ReadsEveryChild)
{
    struct Case {
        QString children;
        bool single, inner;
        double angle;
        qint64 category;
        QString family;
        double size;
    } cases[] = {
        {"<single>y</single><inner>y</inner><angle>45</angle><category>2</category>", true, true, 45, 2,
         sans(), 12},
        {"<single>Y</single><inner>yes</inner><angle>x</angle>", false, false, 0, 0, sans(), 12},
        {"<hide>n</hide><category>3</category>", false, false, 0, 0, sans(), 12},
        {"<category>3</category><hide/>", false, false, 0, 0, sans(), 12},
        {"<font_name>No Such Font</font_name><font_size>9</font_size>", false, false, 0, 0, sans(), 9},
        {"<font_name>DejaVu Serif</font_name>", false, false, 0, 0, sans(), 12},
        {"<font_size>9</font_size>", false, false, 0, 0, sans(), 12},
        {"<font_name>%1</font_name><font_size>10.5</font_size>", false, false, 0, 0, sans(), 10.5},
        {"<angle>-12.25</angle><category>1</category>", false, false, -12.25, 1, sans(), 12},
    };
    for (const auto &c : cases) {
        // The family name is filled in just where the case has a place for it, because
        // QString::arg warns when there is no marker to replace.
        const QString children = c.children.contains("%1") ? c.children.arg(sans()) : c.children;
        SCOPED_TRACE(children.toStdString());
        const auto field = readField<QVInfoPropertyField>("<key>k</key>" + children);
        EXPECT_EQ(field->singleBoolValue(), c.single);
        EXPECT_EQ(field->innerBoolValue(), c.inner);
        EXPECT_EQ(field->angleFloatValue(), c.angle);
        EXPECT_EQ(field->categoryIntValue(), c.category);
        EXPECT_EQ(field->font()->family(), c.family);
        EXPECT_EQ(field->font()->pointSizeF(), c.size);
    }
}

// The setters run in another order than the written children: inner is set after control but
// stands before numeric. The output order is therefore fixed by the writer. An angle is written as
// short as possible, 12.5, but the font size as 9.000000.
TEST(QVInfoPropertyFieldTest, WritesChildrenInOrder)
{
    QVInfoPropertyField field("user3", "User 3", 4);
    field.setReportable(false);
    field.setSubindexIntValue(12);
    field.setSingleBoolValue(true);
    field.setNumericBoolValue(true);
    field.setControlBoolValue(true);
    field.setInnerBoolValue(true);
    field.setAngleFloatValue(12.5);
    field.setDistanceFloatValue(20);
    field.setDefaultFontOfSize(9);
    EXPECT_EQ(
        childrenOf(*field.xmlobject()),
        QString("key=user3|hkey=User 3|rpt=n|subindex=12|single=y|inner=y|numeric=y|control=y|angle=12.5|"
                "dist=20|category=4|font_name=%1|font_size=9.000000")
            .arg(sans()));
}

// The fid entries are kept as they come, with duplicates and empty ones, so "chan", "chan" and an
// empty element make three entries. Both list elements are written even for a kind without
// entries.
TEST(QVKindTest, ReadsAndWritesKeyAndInfoFields)
{
    const auto bare = readField<QVKind>("<key>ers</key><hkey>Ellipsoidal</hkey>");
    EXPECT_TRUE(bare->keyFields().isEmpty());
    EXPECT_TRUE(bare->lightInfoFields().isEmpty());
    EXPECT_EQ(childrenOf(*bare->xmlobject()), "key=ers|hkey=Ellipsoidal|keyfields=|infofields=");

    const auto kind =
        readField<QVKind>("<key>rgb</key><rpt>n</rpt><keyfields><fid>mixtype</fid><fid>beam</fid>"
                          "</keyfields><infofields><fid>chan</fid><fid>chan</fid><fid/></infofields>");
    EXPECT_EQ(kind->keyFields(), (QStringList{"mixtype", "beam"}));
    EXPECT_EQ(kind->lightInfoFields(), (QStringList{"chan", "chan", ""}));
    const auto written = kind->xmlobject();
    // Shows the direct children alone; keyfields and infofields have no text of their own, so
    // their entries are counted separately by query.
    EXPECT_EQ(childrenOf(*written), "key=rgb|hkey=|rpt=n|keyfields=|infofields=");
    EXPECT_EQ(written->allForQuery("<pfield><keyfields><fid>").size(), 2u);
    EXPECT_EQ(written->allForQuery("<pfield><infofields><fid>").size(), 3u);
}

// Two fields share the key chan. Both stay in the list, but a lookup by key finds the later one,
// index 2 with "Channel again". The pfield inside <other> is not a direct child of the root and is
// not read, which leaves three fields.
TEST(QVPropertyFieldsTest, ReadsFieldsElementAndRoundTrips)
{
    const QString xml = QString("<fields><pfield><key>chan</key><hkey>Channel</hkey><category>1</category>"
                                "<font_name>%1</font_name><font_size>9</font_size></pfield>"
                                "<pfield><key>user2</key><hkey>User 2</hkey><hide/></pfield>"
                                "<pfield><key>chan</key><hkey>Channel again</hkey><angle>45</angle>"
                                "<dist>12.5</dist><category>2</category><single>y</single></pfield>"
                                "<other><pfield><key>nested</key></pfield></other></fields>")
                            .arg(sans());
    const auto root = parse(xml);
    ASSERT_NE(root, nullptr);
    QVInfoPropertyFields list;
    list.initWithXMLObject(*root);
    ASSERT_EQ(list.fields().size(), 3);
    EXPECT_EQ(list.humanKeyForKey("chan"), "Channel again");
    EXPECT_EQ(list.indexOfFieldWithKey("chan"), 2);
    EXPECT_TRUE(list.hiddenForKey("user2"));

    // The input itself can't be compared, because writing adds children it lacked, such as angle
    // and dist. Two successive writings must agree byte for byte.
    const QByteArray first = list.xmlobject()->nsdataWithDocType(std::nullopt);
    QVInfoPropertyFields again;
    again.initWithXMLObject(*ZQXMLObject::rootWithData(first));
    EXPECT_EQ(again.xmlobject()->nsdataWithDocType(std::nullopt), first);

    QVKindList kinds;
    kinds.initWithXMLObject(*parse("<fields><pfield><key>ers</key><keyfields><fid>beam</fid></keyfields>"
                                   "</pfield></fields>"));
    const QByteArray kindsXml = kinds.xmlobject()->nsdataWithDocType(std::nullopt);
    QVKindList kindsAgain;
    kindsAgain.initWithXMLObject(*ZQXMLObject::rootWithData(kindsXml));
    // The beam entry under keyfields is what makes the beam of this kind fixed, so this fails if
    // the entries are lost on the way.
    EXPECT_TRUE(kindsAgain.kindForKey("ers")->beamIsFixed());
    EXPECT_EQ(kindsAgain.xmlobject()->nsdataWithDocType(std::nullopt), kindsXml);
}

// A root with another tag gives no fields, but an empty pfield, or one whose key holds a nested
// element, still counts as a field. The last case has numbers out of range: a category beyond 64
// bits, an angle beyond double, a negative font size and a subindex one above the largest 32-bit
// int. What they turn into is left open; the field must exist and be writable.
TEST(QVPropertyFieldsTest, MalformedElementsReadAsDefaults)
{
    struct Case {
        QString xml;
        int count;
    } cases[] = {
        {"<other><pfield><key>a</key></pfield></other>", 0},
        {"<fields/>", 0},
        {"<fields><pfield/><pfield><key><key>x</key></key></pfield></fields>", 2},
        {"<fields><pfield><category>99999999999999999999999</category><angle>1e999</angle>"
         "<font_name></font_name><font_size>-4</font_size><subindex>2147483648</subindex></pfield></fields>",
         1},
    };
    for (const auto &c : cases) {
        const auto root = parse(c.xml);
        ASSERT_NE(root, nullptr) << c.xml.toStdString();
        QVInfoPropertyFields list;
        list.initWithXMLObject(*root);
        EXPECT_EQ(list.fields().size(), c.count) << c.xml.toStdString();
        for (const auto &field : list.fields())
            EXPECT_NE(field->xmlobject(), nullptr);
    }

    // A large list reads completely.
    QString big = "<fields>";
    // About 1.2 million characters in all, 5000 fields with names of 200 characters each.
    for (int i = 0; i < 5000; ++i)
        big += QString("<pfield><key>k%1</key><hkey>%2</hkey></pfield>").arg(i).arg(QString(200, 'x'));
    big += "</fields>";
    QVPropertyFields list;
    list.initWithXMLObject(*parse(big));
    EXPECT_EQ(list.fields().size(), 5000);
    // The last key must be found at the last index, so a list cut short or out of order would show
    // here.
    EXPECT_EQ(list.indexOfFieldWithKey("k4999"), 4999);
}
