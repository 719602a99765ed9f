// Symbol library files: reading empties the <symbols> root of its <symbol> children, the file
// round-trips byte for byte, and damaged, truncated, oversized or deeply nested files give
// fewer or no symbols, never a crash or a hang. The palette grid is the one every palette uses.
#include "ArchiveSupport.h"

#include "libraries/QVSymbolLibrary.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace
{

// Makes a symbol of two points, a move to the origin and a line to (size, size), so a test can
// tell symbols apart by identifier and, where needed, by extent.
QVSymbolPtr numbered(const QString &identifier, double size = 10)
{
    auto symbol = QVSymbol::symbol();
    symbol->setIdentifier(identifier);
    symbol->setPoints({QVSymbolPoint::symbolPointWithX(0, 0, QVSymbolPoint::MoveTo),
                       QVSymbolPoint::symbolPointWithX(size, size, QVSymbolPoint::LineTo)});
    return symbol;
}

// Adds the symbols one at a time in the given order. Repeated identifiers are kept, which the
// lookup and sorting test relies on.
QVSymbolLibraryPtr libraryOf(const QStringList &identifiers)
{
    auto library = QVSymbolLibrary::symbolLibrary();
    for (const QString &identifier : identifiers)
        library->addSymbolsFromArray({numbered(identifier)});
    return library;
}

QStringList identifiers(const QVSymbolLibrary &library)
{
    QStringList result;
    for (const auto &symbol : library.symbols())
        result << symbol->identifier();
    return result;
}

// Gives in memory the same bytes that writeToXMLFile puts in a file, so libraries can be compared
// as text.
QByteArray fileText(const QVSymbolLibrary &library)
{
    return library.xmlObject()->nsdataWithDocType(std::nullopt);
}

// Null means the parser refused the bytes; bytes that parse but hold no symbols give an empty
// library instead.
QVSymbolLibraryPtr readBytes(const QByteArray &bytes)
{
    const auto root = ZQXMLObject::rootWithData(bytes);
    return root ? QVSymbolLibrary::symbolLibraryWithXMLObject(*root) : nullptr;
}

} // namespace

// Reading changes the tree it is given: the <symbol> children of the root are taken out and
// everything else stays. A caller that needs the tree intact has to read from a copy.
TEST(QVSymbolLibraryTest, ReadingTakesTheSymbolsOutOfTheTree)
{
    const auto root =
        ZQXMLObject::rootWithString("<symbols>\n<note>kept</note>\n<symbol>\n<id>1</id>\n</symbol>\n"
                                    "<symbol>\n<id>2</id>\n<points>\n<pt>\n<op>0</op>\n</pt>\n"
                                    "</points>\n</symbol>\n<other>\n<symbol>\n<id>3</id>\n"
                                    "</symbol>\n</other>\n</symbols>\n");
    ASSERT_TRUE(root);
    const auto library = QVSymbolLibrary::symbolLibraryWithXMLObject(*root);
    // Symbol 3 sits inside <other>, not directly under the root, so it is not read.
    EXPECT_EQ(identifiers(*library), (QStringList{"1", "2"}));
    EXPECT_EQ(library->symbolAtIndex(1)->points().size(), 1);
    EXPECT_TRUE(root->allForQuery("<symbols><symbol>").empty());
    // The <note> and <other> children are left.
    EXPECT_EQ(root->numberOfChildren(), 2u);

    // No symbols, an empty root and a root of another name each give an empty library, not null.
    for (const char *text : {"<symbols>\n<note>x</note>\n</symbols>\n", "<symbols />\n",
                             "<library>\n<symbol>\n<id>1</id>\n</symbol>\n</library>\n"}) {
        const auto other = ZQXMLObject::rootWithString(text);
        ASSERT_TRUE(other) << text;
        EXPECT_TRUE(QVSymbolLibrary::symbolLibraryWithXMLObject(*other)->symbols().isEmpty()) << text;
    }
}

TEST(QVSymbolLibraryTest, FileRoundTripsByteForByte)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto library = libraryOf({"1", "2", "10a", "x"});
    // One fractional coordinate among whole numbers; 0.25 has an exact binary form, so its text
    // can be read back without rounding.
    library->symbolAtIndex(2)->pointAtIndex(1)->setXFloatValue(0.25);
    const QString path = folder.filePath("round.qvsymbols");
    ASSERT_TRUE(library->writeToXMLFile(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Pins the layout of the file, one element to a line, so a change of format shows up here even
    // if reading and writing still agree with each other.
    EXPECT_TRUE(
        written.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<symbols>\n<symbol>\n<id>1</id>\n"
                           "<points>\n<pt>\n<op>0</op>\n<x>0</x>\n<y>0</y>\n</pt>\n"));
    const auto read = QVSymbolLibrary::symbolWithContentsOfXMLFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(fileText(*read), written);

    ASSERT_TRUE(read->symbolAtIndex(0)->writeToXMLFile(folder.filePath("one.xml")));
    EXPECT_FALSE(QVSymbolLibrary::symbolWithContentsOfXMLFile(folder.filePath("missing.qvsymbols")));
    // Writing does not create missing folders; it reports failure.
    EXPECT_FALSE(library->writeToXMLFile(folder.filePath("no/such/folder.qvsymbols")));
}

// Damaged input may be refused or read in part, so most checks set an upper bound on the symbols
// instead of an exact count.
TEST(QVSymbolLibraryTest, DamagedFilesGiveFewerSymbols)
{
    auto big = QVSymbolLibrary::symbolLibrary();
    for (int i = 0; i < 40; ++i)
        big->addSymbolsFromArray({numbered(QString::number(i), i)});
    const QByteArray whole = fileText(*big);

    // Cut anywhere: the parser refuses, or what parsed reads without a crash.
    for (qsizetype cut = 0; cut < whole.size(); cut += 7) {
        // Every seventh length is tried, which puts cuts inside tags, text and the header.
        if (const auto library = readBytes(whole.left(cut))) {
            EXPECT_LE(library->symbols().size(), 40);
        }
    }

    // Five thousand nested elements inside one coordinate would strain a reader that recurses for
    // each level. Refusing the file and reading its one symbol are both fine.
    const QByteArray deep = QByteArray("<symbols>\n<symbol>\n<points>\n<pt>\n<x>") +
                            QByteArray("<a>\n").repeated(5000) + QByteArray("</a>\n").repeated(5000) +
                            "</x>\n</pt>\n</points>\n</symbol>\n</symbols>\n";
    const auto nested = readBytes(deep);
    EXPECT_TRUE(!nested || nested->symbols().size() <= 1);

    struct Case {
        const char *name;
        QByteArray text;
        qsizetype atMost;
    } cases[] = {
        {"not XML", "\x01\x02 binary", 0},
        {"unclosed", "<symbols>\n<symbol>\n<id>1</id>\n", 1},
        {"huge numbers",
         "<symbols>\n<symbol>\n<points>\n<pt>\n<op>1e999</op>\n<x>" + QByteArray(100000, '9') +
             "</x>\n<y>-1e39</y>\n</pt>\n</points>\n</symbol>\n</symbols>\n",
         1},
        {"long identifier",
         "<symbols>\n<symbol>\n<id>" + QByteArray(1 << 20, 'i') + "</id>\n</symbol>\n</symbols>\n", 1},
    };
    for (const auto &c : cases) {
        const auto library = readBytes(c.text);
        EXPECT_LE(library ? library->symbols().size() : 0, c.atMost) << c.name;
    }
    // Cases 2 and 3 are used again by position, so the order of the table above matters.
    const auto huge = readBytes(cases[2].text);
    ASSERT_TRUE(huge);
    const auto point = huge->symbolAtIndex(0)->pointAtIndex(0);
    // The op keeps the leading 1 of 1e999. The coordinates do not fit single precision, whose
    // largest value is about 3.4e38, and read as 0 rather than infinity.
    EXPECT_EQ(point->opIntValue(), 1);
    EXPECT_EQ(point->xFloatValue(), 0);
    EXPECT_EQ(point->yFloatValue(), 0);
    EXPECT_EQ(readBytes(cases[3].text)->symbolAtIndex(0)->identifier().size(), 1 << 20);
}

// Two symbols share the identifier 2, at 1 and 6, and a lookup finds the first. Matching is exact:
// case counts and spaces are not trimmed.
TEST(QVSymbolLibraryTest, LookupsAndSorting)
{
    const auto library = libraryOf({"10", "2", "B", "A", "10a", "a", "2"});
    library->symbolAtIndex(6)->setPoints({});
    EXPECT_EQ(library->indexOfSymbolWithID("2"), 1);
    EXPECT_EQ(library->symbolForID("2"), library->symbolAtIndex(1));
    EXPECT_EQ(library->indexOfSymbolWithID("b"), QVSymbolLibrary::NotFound);
    EXPECT_EQ(library->indexOfSymbolWithID(" 2"), QVSymbolLibrary::NotFound);
    EXPECT_FALSE(library->symbolForID("b"));
    EXPECT_FALSE(library->symbolAtIndex(7));
    EXPECT_FALSE(library->symbolAtIndex(-1));

    // Held before sorting, since the two symbols named 2 can be told apart afterwards only by
    // pointer.
    const auto second2 = library->symbolAtIndex(6);
    library->sortSymbols();
    // Numbers come first by value, so 2 precedes 10, and capitals come before small letters.
    EXPECT_EQ(identifiers(*library), (QStringList{"2", "2", "10", "10a", "A", "B", "a"}));
    EXPECT_EQ(library->symbolAtIndex(1), second2); // ties keep their order
}

// Comparing the XML text covers the identifiers, points and order in one check.
TEST(QVSymbolLibraryTest, ArchiveRoundTrip)
{
    const auto library = libraryOf({"1", "7", "x"});
    const auto decoded = archivedCopy(library, QVSymbolLibrary::archiveClasses());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(fileText(*decoded), fileText(*library));
}

TEST(QVSymbolLibraryTest, PaletteGrid)
{
    // 5 symbols, 4 columns of 24 x 24 with a gap of 4: each path's origin one point in from its cell.
    const auto library = libraryOf({"1", "2", "3", "4", "5"});
    // Passed by reference and moved on by the call, so a second library could continue the same
    // grid.
    QPointF next(16, 16);
    const QList<BezierPath> paths = library->symbolPathArrayAtPoint(next, 4, QSizeF(24, 24), 1, 4);
    const QList<QPointF> cells{{16, 16}, {44, 16}, {72, 16}, {100, 16}, {16, 44}};
    // Columns are 24 + 4 = 28 apart, giving 16, 44, 72 and 100; the fifth symbol wraps to y 16 +
    // 28 = 44.
    ASSERT_EQ(paths.size(), cells.size());
    for (qsizetype i = 0; i < cells.size(); ++i)
        EXPECT_EQ(paths[i].elements()[0].points[0], cells[i] + QPointF(1, 1)) << i;
    // The cell after the fifth symbol, not the start of a new row.
    EXPECT_EQ(next, QPointF(44, 44));
    // Flipped for the palette's downward y.
    EXPECT_EQ(paths[0].elements()[1].points[0], QPointF(27, 7));

    // No columns: one row, never wrapping.
    QPointF row(0, 0);
    // Five cells of width 10 without a gap move x to 50.
    library->symbolPathArrayAtPoint(row, 0, QSizeF(10, 10), 1, 0);
    EXPECT_EQ(row, QPointF(50, 0));
}
