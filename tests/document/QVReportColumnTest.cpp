// Guards the parts a report is made of: the <report_column> element (required children, widths
// as the shortest decimal, fonts only when set and installed) and the page border items (the
// default six, lookup by place, placeholders by human name, both stored forms, independent
// copies, place numbers outside the page kept).
#include "database/FieldFormat.h"
#include "document/QVReportBorderItems.h"
#include "document/QVReportColumn.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/TableDataSourceModel.h"

#include <gtest/gtest.h>

namespace
{

// Callers here dereference the result without checking it, so the text passed in has to parse.
ZQXMLObjectPtr element(const QString &text)
{
    return ZQXMLObject::rootWithString(text);
}

// Flattens the list to one text per item, such as "%PAGE%@0,2" for text, line and column, so a
// single comparison covers content, places and order.
QStringList itemTexts(const QVReportBorderItems &items)
{
    QStringList texts;
    // The arg calls are chained, so an item text holding %2 or %3 would itself be filled in by the
    // later calls. Placeholders such as %PAGE% have no digit after a percent sign and pass through
    // unchanged.
    for (const QVReportBorderItemRef &item : items.items())
        texts << QStringLiteral("%1@%2,%3").arg(item->string()).arg(item->line()).arg(item->column());
    return texts;
}

} // namespace

TEST(QVReportColumnTest, TheElementNeedsIdentAlignmentAndWidth)
{
    struct Case {
        QString children;
        bool read;
    };
    // The first case has all three required children; the others leave out one each, so a
    // rejection can be put down to that child alone.
    const Case cases[] = {
        {"<ident>chan</ident><width>72</width><alignment>1</alignment>", true},
        {"<width>72</width><alignment>1</alignment>", false},
        {"<ident>chan</ident><width>72</width>", false},
        {"<ident>chan</ident><alignment>1</alignment>", false},
    };
    for (const Case &c : cases) {
        const auto column = QVReportColumn::columnWithXMLObject(
            *element(QStringLiteral("<report_column>%1</report_column>").arg(c.children)));
        EXPECT_EQ(column != nullptr, c.read) << c.children.toStdString();
    }

    // The family of the label font is used because it is a face that resolves on the machine
    // running the test; a fixed name might not be installed.
    const QString family = FieldFormat::labelFontOfSize(10).family();
    struct FontCase {
        QString children;
        bool hasFont;
    };
    // A font needs a name, a size and an installed face. The second case fails on the face, the
    // third on the missing size.
    const FontCase fonts[] = {
        {QStringLiteral("<font_name>%1</font_name><font_size>9</font_size>").arg(family), true},
        {QStringLiteral("<font_name>No Such Face</font_name><font_size>9</font_size>"), false},
        {QStringLiteral("<font_name>%1</font_name>").arg(family), false},
    };
    for (const FontCase &c : fonts) {
        const auto column = QVReportColumn::columnWithXMLObject(*element(
            QStringLiteral("<report_column><ident>a</ident><width>5</width><alignment>0</alignment>%1</report_column>")
                .arg(c.children)));
        // An unusable font must not cost the column: it is still read, just without a font.
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->font().has_value(), c.hasFont) << c.children.toStdString();
    }
}

TEST(QVReportColumnTest, WritingAndReadingGivesTheSameColumnAndBytes)
{
    const auto plain = QVReportColumn::columnWithKey(QStringLiteral("chan"), 72, 1);
    // Pins the exact bytes: the children in this order, 72 without decimals, and no font children
    // when no font is set.
    EXPECT_EQ(plain->xmlObject()->xmlString(),
              QStringLiteral("<report_column>\n<ident>chan</ident>\n<width>72</width>\n<alignment>1</alignment>\n"
                             "</report_column>\n"));
    // 72.5 has an exact binary form, so it passes through the float parameter unchanged and can be
    // compared exactly further down.
    auto fonted = QVReportColumn::columnWithKey(QStringLiteral("type"), 72.5f, 2);
    fonted->setFont(FieldFormat::labelFontOfSize(9.5));
    const QString written = fonted->xmlObject()->xmlString();
    EXPECT_TRUE(written.contains(QStringLiteral("<width>72.5</width>")));
    EXPECT_TRUE(written.contains(QStringLiteral("<font_size>9.5</font_size>")));
    const auto read = QVReportColumn::columnWithXMLObject(*fonted->xmlObject());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->identifier(), QStringLiteral("type"));
    EXPECT_EQ(read->width(), 72.5);
    EXPECT_EQ(read->alignment(), 2);
    EXPECT_EQ(read->font()->family(), fonted->font()->family());
    EXPECT_EQ(read->xmlObject()->xmlString(), written);

    // A copy carries identifier, width, alignment and font.
    const auto copied = fonted->copy();
    // Comparing the written text checks all the stored fields of the copy at once.
    EXPECT_EQ(copied->xmlObject()->xmlString(), written);
    copied->setWidth(10);
    EXPECT_EQ(fonted->width(), 72.5);
}

TEST(QVReportBorderItemsTest, TheDefaultSixAndLookupByPlace)
{
    auto items = QVReportBorderItems::reportBorderItems();
    EXPECT_EQ(itemTexts(*items), (QStringList{"%TITLE%@0,0", "%PAGE%@0,2", "%SHOW%@1,0", "%VENUE%@2,0",
                                              "%DESIGNER%@3,0", "%TIMESTAMP%@4,2"}));
    EXPECT_EQ(items->borderStringForLine(0, 2), QStringLiteral("%PAGE%"));
    // A place without an item answers with empty text.
    EXPECT_EQ(items->borderStringForLine(1, 1), QStringLiteral(""));
    // The new item takes the place %PAGE% already holds. Lookup goes by list order, so the earlier
    // item still answers.
    items->setItems(items->items() + QList{QVReportBorderItem::reportBorderItem(QStringLiteral("Later"), 0, 2)});
    EXPECT_EQ(items->borderStringForLine(0, 2), QStringLiteral("%PAGE%"));

    // A copy changes apart from its source.
    const auto copied = items->copy();
    // The edit goes through an item, not the list, so it shows that the items themselves are
    // copied and not shared.
    copied->items().first()->setString(QStringLiteral("Changed"));
    EXPECT_EQ(items->items().first()->string(), QStringLiteral("%TITLE%"));

    // The list now has seven items, indexes 0 to 6. Both -1 and 7 lie just outside it and are
    // ignored.
    items->removeBorderItemAtIndex(-1);
    items->removeBorderItemAtIndex(7);
    EXPECT_EQ(items->items().size(), 7);
    items->removeBorderItemAtIndex(6);
    items->addBorderItem();
    EXPECT_EQ(itemTexts(*items).last(), QStringLiteral("@1,0"));
}

TEST(QVReportBorderItemsTest, TheTableShowsAndTakesHumanNames)
{
    auto items = QVReportBorderItems::reportBorderItems();
    // The first list names the properties the table asks the data source for, the second gives the
    // headings. The model is declared after the items it points to, so it is destroyed before
    // them.
    TableDataSourceModel table({"string", "line", "column"}, {"Text", "Line", "Column"});
    table.setDataSource(items.get());
    EXPECT_EQ(table.data(table.index(1, 0)).toString(), QStringLiteral("Page"));
    EXPECT_EQ(table.data(table.index(5, 2)).toInt(), 2);
    items->addBorderItem();
    // The item was added to the list directly, so the table has to reload before row 6 is
    // addressed.
    table.reloadData();
    // What is typed is the human name; what is stored is the placeholder, as the check on the last
    // item shows.
    EXPECT_TRUE(table.setData(table.index(6, 0), QStringLiteral("Venue")));
    EXPECT_TRUE(table.setData(table.index(6, 1), 7));
    EXPECT_EQ(items->items().last()->string(), QStringLiteral("%VENUE%"));
    EXPECT_EQ(items->items().last()->line(), 7);
    EXPECT_EQ(QVReportBorderItems::objectValueForBorderItemString(QStringLiteral("%TIMESTAMP%")),
              QStringLiteral("Date & Time"));
    // Text that matches no placeholder is the user's own and passes through unchanged.
    EXPECT_EQ(QVReportBorderItems::objectValueForBorderItemString(QStringLiteral("Tour")), QStringLiteral("Tour"));
    EXPECT_EQ(QVReportBorderItems::stringForBorderItemString(QStringLiteral("Page")), QStringLiteral("%PAGE%"));
    EXPECT_EQ(QVReportBorderItems::stringForBorderItemString(QStringLiteral("Report Title")),
              QStringLiteral("%TITLE%"));
}

TEST(QVReportBorderItemsTest, BothStoredFormsReadWhatTheyWrite)
{
    struct Case {
        QString children;
        QStringList items;
    };
    // In the first case only one of three items survives: one has no text and one has empty text.
    // In the second, the missing line and column read as 0.
    const Case cases[] = {
        {"<bi><s>A</s><r>2</r><c>1</c></bi><bi><r>1</r></bi><bi><s></s></bi>", {"A@2,1"}},
        {"<bi><s>Only</s></bi>", {"Only@0,0"}},
        {"", {}},
        // Places off the page are kept, so the file writes back as it was.
        {"<bi><s>Far</s><r>9</r><c>-1</c></bi>", {"Far@9,-1"}},
    };
    for (const Case &c : cases) {
        QVReportBorderItems items;
        items.setItemsWithXMLObject(*element(QStringLiteral("<borderItems>%1</borderItems>").arg(c.children)));
        EXPECT_EQ(itemTexts(items), c.items) << c.children.toStdString();
    }
    QVReportBorderItems far;
    far.setItemsWithXMLObject(*element(QStringLiteral("<borderItems><bi><s>Far</s><r>9</r><c>-1</c></bi></borderItems>")));
    EXPECT_FALSE(far.items().first()->isOnPage());
    EXPECT_TRUE(QVReportBorderItems::reportBorderItems()->items().last()->isOnPage());

    const auto defaults = QVReportBorderItems::reportBorderItems();
    QVReportBorderItems fromXML;
    fromXML.setItemsWithXMLObject(*defaults->xmlobject());
    EXPECT_EQ(itemTexts(fromXML), itemTexts(*defaults));
    EXPECT_EQ(fromXML.xmlobject()->xmlString(), defaults->xmlobject()->xmlString());

    const QByteArray data = KeyedArchiver::archivedData(ArchivableRef(defaults)).value();
    const auto read =
        KeyedUnarchiver::unarchivedObjectOfClass<QVReportBorderItems>(data, QVReportBorderItems::archiveClasses());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(itemTexts(*read), itemTexts(*defaults));
    // Archiving what was read gives the same bytes, so opening and saving does not alter stored
    // data.
    EXPECT_EQ(KeyedArchiver::archivedData(ArchivableRef(read)).value(), data);
}
