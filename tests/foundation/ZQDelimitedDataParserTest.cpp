// Delimited text from users and other programs: quoted values, doubled quotes, line ends of any
// kind, and a clear "none" for broken quoting. Everything the value writer appends reads back.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "foundation/QVDelimitedData.h"
#include "foundation/ZQDelimitedDataParser.h"
#include "foundation/ZQStringUtilities.h"

#include "platform/NotificationCenter.h"

#include <QFile>
#include <QTemporaryDir>

using Lines = ZQDelimitedDataParser::Lines;

TEST(ZQDelimitedDataParserTest, ReadsLinesAndValues)
{
    // Blank lines give no line at all, but a quoted empty value does: "\n\r\n" reads as an empty
    // list, while a pair of quotes reads as one line holding one empty value. A quote opens a
    // quoted value only at the value's start, so ab"c keeps its quote. Spaces stay part of the
    // value, and the control characters 0x01 and 0x1F are dropped.
    const struct {
        QString text;
        Lines lines;
    } cases[] = {
        {"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"a,b\r\n\r\n\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"a,,c", {{"a", "", "c"}}},
        {"a,", {{"a", ""}}},
        {"\"a,b\",c", {{"a,b", "c"}}},
        {"\"a\"\"b\"", {{"a\"b"}}},
        {"\"\"", {{""}}},
        {"\"x\ny\",z\n", {{"x\ny", "z"}}},
        {"ab\"c", {{"ab\"c"}}},
        {" a , b ", {{" a ", " b "}}},
        {QString("a\x01,b\x1f"), {{"a", "b"}}},
        {"", {}},
        {"\n\r\n", {}},
    };
    // The parser returns an optional, and none differs from an empty list, so the two cases
    // without lines also prove that such text is accepted rather than rejected.
    for (const auto &c : cases)
        EXPECT_EQ(ZQDelimitedDataParser::parseString(c.text, ','), c.lines) << c.text.toStdString();
    // With a tab as the delimiter the comma is ordinary text and needs no quotes.
    EXPECT_EQ(ZQDelimitedDataParser::parseString("a,b\tc", '\t'), Lines({{"a,b", "c"}}));
}

TEST(ZQDelimitedDataParserTest, RejectsBrokenQuoting)
{
    // After a closing quote even a space before the delimiter is an error. In the fifth case the
    // last two quotes pair up as one doubled quote, so the value is still open at the end. The
    // last case has a good first line, yet the whole text is refused: no partial result comes
    // back.
    for (const QString text :
         {"\"a\" ,b", "\"a\"x", "\"open", "a,\"open\nline\n", "\"a\"\"", "x\n\"a\"b\"c\""})
        EXPECT_EQ(ZQDelimitedDataParser::parseString(text, ','), std::nullopt) << text.toStdString();
}

TEST(ZQDelimitedDataParserTest, ReadsBackWhatTheValueWriterAppends)
{
    // These values hold what could be mistaken for structure: both delimiters, quotes at the
    // start, middle and end, bare and paired line ends, and an empty value between others.
    const QStringList values = {"plain",    "with,comma", "say \"hi\"", "\"quoted\"", "two\nlines",
                                "cr\r\nlf", "",           "tab\there",  "trailing\""};
    for (const QChar delimiter : {QChar(','), QChar('\t')}) {
        QString text;
        // The last argument is false for the first value only, so separators fall between values
        // and no empty value appears in front.
        for (qsizetype i = 0; i < values.size(); ++i)
            addStringToMutableStringWithSeparator(values[i], text, QString(delimiter), i > 0);
        // The same line is written twice, so its last value, which ends in a quote, must close
        // correctly both before a line end and at the end of the text.
        EXPECT_EQ(ZQDelimitedDataParser::parseString(text + "\n" + text, delimiter), Lines({values, values}))
            << text.toStdString();
    }
}

TEST(ZQDelimitedDataParserTest, LargeInputReadsInOnePass)
{
    QString text;
    // A single arg() call replaces each %1, so a line carries its number three times: quoted,
    // plain, and inside doubled quotes.
    for (int i = 0; i < 20000; ++i)
        text += QString("\"%1\",value %1,\"quote \"\"%1\"\"\"\r\n").arg(i);
    const auto lines = ZQDelimitedDataParser::parseString(text, ',');
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 20000);
    EXPECT_EQ(lines->last(), QStringList({"19999", "value 19999", "quote \"19999\""}));
    // One open quote at the start swallows everything and fails.
    EXPECT_EQ(ZQDelimitedDataParser::parseString("\"" + QString(100000, 'x'), ','), std::nullopt);
}

TEST(QVDelimitedDataTest, FirstLineGivesTheColumnKeys)
{
    // A single line is not enough for a table: the keys stay unset and both counts answer 0
    // instead of failing.
    const auto headerOnly = QVDelimitedData::delimitedDataWithString("chan\tdim\n", '\t');
    EXPECT_FALSE(headerOnly->columnKeys());
    EXPECT_EQ(headerOnly->numberOfRows(), 0);
    EXPECT_EQ(headerOnly->numberOfColumns(), 0);
    EXPECT_FALSE(QVDelimitedData::delimitedDataWithString("\"a\n", '\t')->rows());

    // The header repeats "chan", the first row is shorter than the header and the second is
    // longer, with six values for four columns. The blank line at the end adds no row.
    const auto table = QVDelimitedData::delimitedDataWithString(
        "chan\tdim\tcolor\tchan\n1\t2\n3\t4\tR02\t5\t6\t7\n\n", '\t');
    ASSERT_EQ(table->numberOfRows(), 2);
    // The column count follows the header, not the longest row, yet values beyond it can still be
    // read by index, as "6" at index 4 shows.
    EXPECT_EQ(table->numberOfColumns(), 4);
    EXPECT_EQ(table->titleForColumnAtIndex(2), "color");
    EXPECT_EQ(table->dataForRow(1, 4), "6");
    // A row's title joins at most its first three values with spaces; a short row uses what it
    // has.
    EXPECT_EQ(table->titleForDataAtRow(0), "1 2");
    EXPECT_EQ(table->titleForDataAtRow(1), "3 4 R02");
    // A short row yields no entry for a column it does not reach. With a repeated key the later
    // column wins, so "chan" is "5" from column 3 and not "3", and values without a key are left
    // out.
    EXPECT_EQ(table->dictionaryForRow(0), (QMap<QString, QString>{{"chan", "1"}, {"dim", "2"}}));
    EXPECT_EQ(table->dictionaryForRow(1),
              (QMap<QString, QString>{{"chan", "5"}, {"dim", "4"}, {"color", "R02"}}));

    // An invalid or one-line text leaves the table as it was.
    table->getTabbedDataFromString("x\ty\n");
    EXPECT_EQ(table->numberOfRows(), 2);
}

TEST(QVDelimitedDataTest, TitlesOfShortRows)
{
    QVDelimitedData table;
    // Rows can be set without any column keys. The empty third row has no title at all, which
    // differs from an empty title.
    table.setRows(QList<QStringList>{{"A", "B", "C", "D"}, {"A"}, {}});
    EXPECT_EQ(table.titleForDataAtRow(0), "A B C");
    EXPECT_EQ(table.titleForDataAtRow(1), "A");
    EXPECT_EQ(table.titleForDataAtRow(2), std::nullopt);
}

TEST(QVDelimitedDataTest, EditingPostsOneChangePerCall)
{
    const auto table = QVDelimitedData::delimitedDataWithString("a,b\n1,2\n", ',');
    int posts = 0;
    // The observer is tied to this table and captures the counter by reference, so it is removed
    // before the counter goes out of scope.
    const ObserverToken token = NotificationCenter::defaultCenter().addObserverForName(
        "DataModelChange", table.get(), [&](const Notification &) { ++posts; });
    // The arguments are value, row, column: "x" lands in the second column and "y" in the first.
    table->setData("x", 0, 1);
    table->setData("y", 0, 0);
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(table->rows()->at(0), QStringList({"y", "x"}));
}

TEST(QVDelimitedDataTest, ReadsFilesAsUtf8OrMacRoman)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        QByteArray bytes;
        QString value;
    } cases[] = {
        {"name\nB\xc3\xbchne\n", "B\u00fchne"},
        // Not UTF-8: Mac OS Roman 0x9F is u-umlaut.
        {"name\nB\x9fhne\n", "B\u00fchne"},
    };
    for (const auto &c : cases) {
        // Both cases use one file name. Opening for writing only truncates the file, so the second
        // case does not see bytes of the first.
        QFile file(dir.filePath("t.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const auto table = QVDelimitedData::delimitedDataWithContentsOfFile(file.fileName(), '\t');
        ASSERT_EQ(table->numberOfRows(), 1);
        EXPECT_EQ(table->dataForRow(0, 0), c.value);
    }
    // A file that cannot be read still gives a table object, one without column keys, so callers
    // test the keys and not the pointer.
    EXPECT_FALSE(
        QVDelimitedData::delimitedDataWithContentsOfFile(dir.filePath("missing.txt"), '\t')->columnKeys());
}
