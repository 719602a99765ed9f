// The symbol under edit: every undoable edit registers an inverse that restores exactly what was
// there (the same point object for a deletion, the same coordinates for a transform) and posts
// "symbol_changed"; transforms move the axes they name; drawn shapes import as the points their
// <shape> XML describes; identifiers are validated; row drags reorder points only within their
// own table and refuse drag data that names no rows of the list.
#include "SymbolEditingSupport.h"

#include "foundation/ZQXMLObject.h"
#include "libraries/QVSymbolPointsTableModel.h"
#include "platform/KeyedArchiver.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Builds the parsed tree for a test from a compact literal. A line break goes between a closing >
// and a following <, so <shape><class> becomes two lines while <id>7</id> stays on one. Callers
// dereference the result at once, so the text has to parse; when it does not, the failure message
// carries the text.
ZQXMLObjectPtr xml(const char *text)
{
    // One element to a line, as the plot writer puts them.
    QString lines = QString::fromUtf8(text).replace(QStringLiteral("><"), QStringLiteral(">\n<"));
    ZQXMLObjectPtr root = ZQXMLObject::rootWithString(lines + u'\n');
    EXPECT_TRUE(root) << text;
    return root;
}

} // namespace

// Shows that addPoint takes an index it cannot use as a request to append, and that the inverse it
// registers removes the point from where it really landed, not from the index that was passed.
TEST(QVMutableSymbolTest, AddingAtAnIndexOutsideTheListAppendsAndUndoRemovesIt)
{
    // With three points, 3 is the first index past the end, 99 lies far beyond it and -1 lies
    // before the start. All three have to give the same result.
    for (qsizetype index : {qsizetype(-1), qsizetype(3), qsizetype(99)}) {
        SCOPED_TRACE(index);
        auto symbol = symbolWith({{0, 0, 0}, {1, 0, 1}, {2, 0, 1}});
        UndoManager undo;
        symbol->addPoint(QVSymbolPoint::symbolPointWithX(9, 9, 1), index, &undo);
        EXPECT_EQ(xsOf(*symbol), (std::vector<double>{0, 1, 2, 9}));
        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(xsOf(*symbol), (std::vector<double>{0, 1, 2}));
        // Redo has to append again even though the index was out of range, so the order matches
        // the first edit exactly.
        ASSERT_TRUE(undo.redo());
        EXPECT_EQ(xsOf(*symbol), (std::vector<double>{0, 1, 2, 9}));
    }
    // Within the list it inserts, and undo takes out that one.
    auto symbol = symbolWith({{0, 0, 0}, {1, 0, 1}});
    UndoManager undo;
    symbol->addPoint(QVSymbolPoint::symbolPointWithX(9, 9, 1), 1, &undo);
    EXPECT_EQ(xsOf(*symbol), (std::vector<double>{0, 9, 1}));
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(xsOf(*symbol), (std::vector<double>{0, 1}));
}

// Undo of a deletion has to bring back the removed object itself, because other code may still
// hold a pointer to it. Comparing coordinates would not notice a replacement with equal values.
TEST(QVMutableSymbolTest, UndoingADeletionPutsTheSamePointBack)
{
    auto symbol = sixPoints();
    // Taken before the deletion, so the pointer can be compared with whatever undo puts back at
    // index 2.
    const QVSymbolPointPtr removed = symbol->pointAtIndex(2);
    UndoManager undo;
    symbol->deletePointAtIndex(2, &undo);
    EXPECT_EQ(xsOf(*symbol), (std::vector<double>{0, 1, 3, 4, 5}));
    ASSERT_TRUE(undo.undo());
    // This compares pointers, not coordinates: a fresh point with x equal to 2 would fail here.
    EXPECT_EQ(symbol->pointAtIndex(2), removed);
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(xsOf(*symbol), (std::vector<double>{0, 1, 3, 4, 5}));
    // Outside the list nothing happens and nothing is registered.
    symbol->deletePointAtIndex(5, &undo);
    // The redo has left five points, so 5 is the first index past the end and -1 lies before the
    // start. Both calls have to return without touching the list.
    symbol->deletePointAtIndex(-1, &undo);
    EXPECT_EQ(symbol->numberOfRows(), 5);
}

// Runs each whole-list edit through the same cycle of edit, undo and redo, comparing the full
// point list at each stage. The comparison is exact, with no tolerance.
TEST(QVMutableSymbolTest, WholeListTransformsUndoToTheExactEarlierCoordinates)
{
    using Edit = std::function<void(QVMutableSymbol &, UndoManager *)>;
    // The edits take different arguments, so each is wrapped in a lambda with one common
    // signature. An undoable whole-list edit added to the class can be covered by one more row
    // here.
    const std::pair<const char *, Edit> edits[] = {
        {"translate", [](QVMutableSymbol &s, UndoManager *u) { s.translatePointsByX(0.1, -7.3, u); }},
        {"flip", [](QVMutableSymbol &s, UndoManager *u) { s.flipPointsWithUndo(u); }},
        {"flip horizontally",
         [](QVMutableSymbol &s, UndoManager *u) { s.flipPointsHorizontallyWithUndo(u); }},
        {"rotate", [](QVMutableSymbol &s, UndoManager *u) { s.rotatePointsWithUndo(u); }},
        {"centre", [](QVMutableSymbol &s, UndoManager *u) { s.centerPointsWithUndo(u); }},
        {"centre horizontally",
         [](QVMutableSymbol &s, UndoManager *u) { s.centerPointsHorizontallyWithUndo(u); }},
        {"centre vertically",
         [](QVMutableSymbol &s, UndoManager *u) { s.centerPointsVerticallyWithUndo(u); }},
        {"scale", [](QVMutableSymbol &s, UndoManager *u) { s.scalePoints(0.3f, u); }},
        {"set points",
         [](QVMutableSymbol &s, UndoManager *u) { s.setPoints({QVSymbolPoint::symbolPoint()}, u); }},
    };
    for (const auto &[name, edit] : edits) {
        SCOPED_TRACE(name);
        // Values such as 1.1 and 7.77 have no exact binary form. An undo that applied the opposite
        // arithmetic, for example adding 7.3 back after subtracting it, could miss the old value
        // by a rounding error, so the earlier coordinates have to be remembered.
        auto symbol = symbolWith({{1.1, 2.7, 0}, {-3.3, 0.45, 1}, {7.77, -1.9, 6}});
        const auto before = pointsOf(*symbol);
        UndoManager undo;
        PostedNotifications posts({QVMutableSymbol::SymbolChangedNotification});
        edit(*symbol, &undo);
        const auto after = pointsOf(*symbol);
        // Guards the rest of the loop: an edit that did nothing would otherwise pass the undo and
        // redo comparisons.
        EXPECT_NE(after, before);
        // One edit posts once, however many points it moves; here three points change.
        EXPECT_EQ(posts.count(QVMutableSymbol::SymbolChangedNotification), 1);
        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(pointsOf(*symbol), before);
        ASSERT_TRUE(undo.redo());
        EXPECT_EQ(pointsOf(*symbol), after);
        // One post each for the edit, the undo and the redo, so observers also hear of changes
        // that come through the undo manager.
        EXPECT_EQ(posts.count(QVMutableSymbol::SymbolChangedNotification), 3);
    }
}

// The symbol starts with a generated identifier of 36 characters, not an empty one, so an undo
// that merely cleared the identifier would be caught.
TEST(QVMutableSymbolTest, IdentifierEditUndoes)
{
    auto symbol = QVMutableSymbol::symbolWithInitialPoint();
    const QString first = symbol->identifier();
    EXPECT_EQ(first.size(), 36);
    UndoManager undo;
    symbol->setIdentifier(QStringLiteral("Mine"), &undo);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(symbol->identifier(), first);
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(symbol->identifier(), QStringLiteral("Mine"));
}

// Pins the arithmetic of each transform through the overloads that take no undo manager. The op of
// a point is expected to stay as it was; only coordinates move.
TEST(QVMutableSymbolTest, TransformsMoveTheAxesTheyName)
{
    using Transform = void (QVMutableSymbol::*)();
    // Each case names a member function and the points before and after it. Centring works on the
    // bounding box: x from 10 to 30 and y from 0 to 10 has its middle at (20, 5), so (10, 0)
    // becomes (-10, -5) and (30, 10) becomes (10, 5). The one-axis forms subtract only their own
    // part. An empty list has no box and has to stay empty.
    struct Case {
        const char *name;
        Transform transform;
        std::vector<SymbolPoint> from, to;
    } cases[] = {
        {"rotate exchanges x and y", &QVMutableSymbol::rotatePoints, {{3, 1, 1}}, {{1, 3, 1}}},
        {"flip mirrors y", &QVMutableSymbol::flipPoints, {{3, 1, 1}}, {{3, -1, 1}}},
        {"flip horizontally mirrors x", &QVMutableSymbol::flipPointsHorizontally, {{3, 1, 1}}, {{-3, 1, 1}}},
        {"centre", &QVMutableSymbol::centerPoints, {{10, 0, 0}, {30, 10, 1}}, {{-10, -5, 0}, {10, 5, 1}}},
        {"centre horizontally",
         &QVMutableSymbol::centerPointsHorizontally,
         {{10, 0, 0}, {30, 10, 1}},
         {{-10, 0, 0}, {10, 10, 1}}},
        {"centre vertically",
         &QVMutableSymbol::centerPointsVertically,
         {{10, 0, 0}, {30, 10, 1}},
         {{10, -5, 0}, {30, 5, 1}}},
        {"centre of nothing", &QVMutableSymbol::centerPoints, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto symbol = QVMutableSymbol::symbol();
        // Index -1 appends, which keeps the points in the order of the case. The case without
        // points leaves the symbol empty.
        for (const SymbolPoint &p : c.from)
            symbol->addPoint(QVSymbolPoint::symbolPointWithX(p.x, p.y, p.op), -1);
        (symbol.get()->*c.transform)();
        EXPECT_EQ(pointsOf(*symbol), c.to);
    }
    // Rotation exchanges x and y, so doing it twice gives the start again. A true quarter turn
    // would not: two of them would turn (3, 1) into (-3, -1).
    auto twice = symbolWith({{3, 1, 0}, {-2, 5, 1}});
    twice->rotatePoints();
    twice->rotatePoints();
    EXPECT_EQ(pointsOf(*twice), (std::vector<SymbolPoint>{{3, 1, 0}, {-2, 5, 1}}));
}

// Covers both meanings of the index: -1 picks the last point as the one to copy, and another index
// picks that point and places the copy right after it.
TEST(QVMutableSymbolTest, OffsetCopyOfAPointNeedsAPointToCopy)
{
    UndoManager undo;
    auto empty = QVMutableSymbol::symbol();
    PostedNotifications posts({QVMutableSymbol::SymbolChangedNotification});
    // In an empty list neither -1 nor 0 names a point, so nothing is added and nothing is posted.
    empty->addPointOffsetByX(5, 5, -1, &undo);
    empty->addPointOffsetByX(5, 5, 0, &undo);
    EXPECT_EQ(empty->numberOfRows(), 0);
    EXPECT_EQ(posts.count(QVMutableSymbol::SymbolChangedNotification), 0);

    auto symbol = symbolWith({{0, 0, 0}, {10, 2, 2}, {20, 0, 1}});
    // The last point is (20, 0), so its copy lands at (21, 3) at the end of the list.
    symbol->addPointOffsetByX(1, 3, -1, &undo); // the last point
    // Copies (10, 2) to (6, 2) at index 2. The source has op 2 but the copy has op 1, so the op is
    // set and not carried over.
    symbol->addPointOffsetByX(-4, 0, 1, &undo); // after the copied one
    EXPECT_EQ(pointsOf(*symbol),
              (std::vector<SymbolPoint>{{0, 0, 0}, {10, 2, 2}, {6, 2, 1}, {20, 0, 1}, {21, 3, 1}}));
    // The observer was created before the empty symbol was tried, so the count spans both symbols:
    // none from the first, one for each of the two additions here.
    EXPECT_EQ(posts.count(QVMutableSymbol::SymbolChangedNotification), 2);
    // It registers no undo.
    EXPECT_FALSE(undo.canUndo());
}

// Feeds one shape of each class to the importer and compares the resulting points, including which
// op each gets. Shapes it does not recognise have to add nothing.
TEST(QVMutableSymbolTest, ShapesImportAsTheirPoints)
{
    // For a rectangle at (1, 2), 3 wide and 4 high, the corners run (1, 2), (4, 2), (4, 6), (1, 6)
    // and then back to (1, 2), so the outline is closed by a real fifth point. The oval works
    // alike with the middles of the four sides of its box, starting and ending at the left one.
    struct Case {
        const char *name;
        // Elements may be missing or unreadable: a line without a start, or with endx given as x,
        // reads those coordinates as 0. Numbers pass through single precision, so 0.1 is expected
        // as the double value of 0.1f.
        const char *shape;
        // A curve takes three points after its start: two control points with ops 4 and 5, then
        // the end with op 6. In the path, the cr element therefore yields (6, 1), (8, 4) and (9,
        // 9), while the cl element and the element without a t yield none.
        std::vector<SymbolPoint> points;
    } cases[] = {
        {"oval",
         "<shape><class>QVOvalShape</class><brectx>0</brectx><brecty>0</brecty><brectw>20</brectw>"
         "<brecth>10</brecth></shape>",
         {{0, 5, 0}, {10, 0, 2}, {20, 5, 3}, {10, 10, 2}, {0, 5, 3}}},
        {"rectangle",
         "<shape><class>QVShape</class><brectx>1</brectx><brecty>2</brecty><brectw>3</brectw>"
         "<brecth>4</brecth></shape>",
         {{1, 2, 0}, {4, 2, 1}, {4, 6, 1}, {1, 6, 1}, {1, 2, 1}}},
        {"line",
         "<shape><class>QVLineShape</class><startx>1.5</startx><starty>2</starty><endx>-3</endx>"
         "<endy>4</endy></shape>",
         {{1.5, 2, 0}, {-3, 4, 1}}},
        {"curve",
         "<shape><class>QVCurveShape</class><startx>0</startx><starty>0</starty><endx>9</endx>"
         "<endy>0</endy><conex>3</conex><coney>5</coney><ctwox>6</ctwox><ctwoy>5</ctwoy></shape>",
         {{0, 0, 0}, {3, 5, 4}, {6, 5, 5}, {9, 0, 6}}},
        {"path",
         "<shape><class>QVPathShape</class><path>"
         "<e><t>mv</t><x>0</x><y>0</y></e>"
         "<e><t>ln</t><x>5</x><y>0</y></e>"
         "<e><t>cr</t><x>9</x><y>9</y><cx>6</cx><cy>1</cy><dx>8</dx><dy>4</dy></e>"
         "<e><t>cl</t></e><e><x>1</x><y>1</y></e></path></shape>",
         {{0, 0, 0}, {5, 0, 1}, {6, 1, 4}, {8, 4, 5}, {9, 9, 6}}},
        {"missing coordinates read as 0",
         "<shape><class>QVLineShape</class><endx>x</endx></shape>",
         {{0, 0, 0}, {0, 0, 1}}},
        {"single precision",
         "<shape><class>QVLineShape</class><startx>0.1</startx></shape>",
         {{double(0.1f), 0, 0}, {0, 0, 1}}},
        {"unknown class", "<shape><class>QVGroup</class><brectw>10</brectw></shape>", {}},
        {"no class", "<shape><brectw>10</brectw></shape>", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto symbol = QVMutableSymbol::symbol();
        PostedNotifications posts({QVMutableSymbol::SymbolChangedNotification});
        symbol->addPointsFromXMLShape(*xml(c.shape));
        EXPECT_EQ(pointsOf(*symbol), c.points);
        // Importing adds points without posting, unlike the undoable edits, so a caller that needs
        // observers to know has to see to that itself.
        EXPECT_EQ(posts.count(QVMutableSymbol::SymbolChangedNotification), 0);
    }
}

// Compares the two ways of making a symbol from drawn shapes: a <shapes> list is merged and
// centred but gets no identifier, while a single <shape> keeps its coordinates and gets a new one.
TEST(QVMutableSymbolTest, SymbolsFromShapes)
{
    // With no <shape> child there is no symbol at all, rather than an empty one, and a child of
    // another name does not count.
    EXPECT_FALSE(QVMutableSymbol::symbolFromQVShapes(*xml("<shapes></shapes>")));
    EXPECT_FALSE(QVMutableSymbol::symbolFromQVShapes(*xml("<shapes><other/></shapes>")));

    // The line runs from (100, 50) to (120, 50) and the rectangle covers x 100 to 120 and y 40 to
    // 50, so the common middle is (110, 45).
    const auto shapes = QVMutableSymbol::symbolFromQVShapes(
        *xml("<shapes><shape><class>QVLineShape</class><startx>100</startx><starty>50</starty>"
             "<endx>120</endx><endy>50</endy></shape>"
             "<shape><class>QVShape</class><brectx>100</brectx><brecty>40</brecty><brectw>20</brectw>"
             "<brecth>10</brecth></shape></shapes>"));
    ASSERT_TRUE(shapes);
    EXPECT_EQ(shapes->identifier(), QString());
    // Both shapes move by the same (-110, -45), which keeps their relative position: the line
    // still lies on the edge of the rectangle at y 5. Centred separately, it would have ended up
    // at y 0.
    EXPECT_EQ(
        pointsOf(*shapes),
        (std::vector<SymbolPoint>{
            {-10, 5, 0}, {10, 5, 1}, {-10, -5, 0}, {10, -5, 1}, {10, 5, 1}, {-10, 5, 1}, {-10, -5, 1}}));

    const auto one = QVMutableSymbol::symbolWithShapeXMLObject(
        *xml("<shape><class>QVLineShape</class><startx>100</startx><endx>120</endx></shape>"));
    // Not centred: x stays at 100 and 120, and the missing y values read as 0.
    EXPECT_EQ(pointsOf(*one), (std::vector<SymbolPoint>{{100, 0, 0}, {120, 0, 1}}));
    EXPECT_EQ(one->identifier().size(), 36);
    // Two new symbols must not share an identifier, since a library finds its symbols by it.
    EXPECT_NE(one->identifier(), QVMutableSymbol::symbolWithInitialPoint()->identifier());

    const auto initial = QVMutableSymbol::symbolWithInitialPoint();
    EXPECT_EQ(pointsOf(*initial), (std::vector<SymbolPoint>{{0, 0, 0}}));
}

// The result is true for an identifier that has to be refused. An empty one is refused either way,
// while a plain number is refused only when the second argument asks for that check.
TEST(QVMutableSymbolTest, IdentifierValidation)
{
    struct Case {
        const char *identifier;
        // The number has to be the whole text to count as one: 12 and -1.5 are caught, but A12 and
        // a 12 with a trailing space pass.
        bool invalidWithCheck, invalidWithoutCheck;
    } cases[] = {
        {"12", true, false},   {"-1.5", true, false}, {"", true, true},
        {"A12", false, false}, {"12 ", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(QVMutableSymbol::invalidID(QString::fromLatin1(c.identifier), true), c.invalidWithCheck);
        EXPECT_EQ(QVMutableSymbol::invalidID(QString::fromLatin1(c.identifier), false),
                  c.invalidWithoutCheck);
    }
}

// Follows a symbol through copying, duplication and a file, checking each time whether the result
// can still be edited and whether it shares points with its source.
TEST(QVMutableSymbolTest, CopiesAndFilesStayEditable)
{
    auto symbol = symbolWith({{1, 2, 0}});
    // The qualified call picks the base class setter, which takes no undo manager, instead of the
    // undoable one.
    symbol->QVSymbol::setIdentifier(QStringLiteral("7"));
    const QVSymbolPtr copy = symbol->copy();
    // copy returns the base pointer type, so the cast is what shows that the object behind it is
    // still editable.
    ASSERT_TRUE(std::dynamic_pointer_cast<QVMutableSymbol>(copy));
    // Equal coordinates but separate point objects: editing a point of the copy must not move the
    // original.
    EXPECT_NE(copy->pointAtIndex(0), symbol->pointAtIndex(0));
    EXPECT_EQ(pointsOf(*copy), pointsOf(*symbol));
    EXPECT_FALSE(std::dynamic_pointer_cast<QVMutableSymbol>(symbol->immutableDuplicateSymbol()));
    EXPECT_EQ(QVSymbol::defaultSymbol()->mutableDuplicateSymbol()->numberOfRows(), 5);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString good = folder.filePath(QStringLiteral("good.xml"));
    ASSERT_TRUE(symbol->writeToXMLFile(good));
    const auto read = QVMutableSymbol::symbolWithContentsOfXMLFile(good);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->identifier(), QStringLiteral("7"));
    EXPECT_EQ(pointsOf(*read), pointsOf(*symbol));

    // The file object is destroyed when the lambda returns, which closes the file and flushes its
    // bytes before the reader opens it. The lambda returns a value, so it uses EXPECT_TRUE; the
    // ASSERT macros need a function returning void.
    const auto write = [&folder](const char *name, const QByteArray &bytes) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // A file cut off in the middle of a tag, one with another root element and one that does not
    // exist all give null, not a partly filled symbol.
    EXPECT_FALSE(
        QVMutableSymbol::symbolWithContentsOfXMLFile(write("truncated.xml", "<symbol><id>7</id><po")));
    EXPECT_FALSE(
        QVMutableSymbol::symbolWithContentsOfXMLFile(write("other.xml", "<shape><id>7</id></shape>")));
    EXPECT_FALSE(QVMutableSymbol::symbolWithContentsOfXMLFile(folder.filePath(QStringLiteral("none.xml"))));
}

// Takes drags through writeRows, validateDrop and acceptDrop, the order in which a table uses
// them, and checks that a single undo restores the list.
TEST(QVMutableSymbolTest, RowDragsReorderPointsWithinTheirTable)
{
    // Only the addresses matter. The two variables hold the same value but are distinct objects,
    // so they stand for two different tables.
    const int table = 0, otherTable = 0;
    struct Case {
        const char *name;
        QList<qsizetype> rows;
        // Counts positions in the list as it was before the move. Dropping rows 1 and 2 at 5 means
        // before point 5; once they are taken out that place has index 3, giving 0, 3, 4, 1, 2, 5.
        // Dragging up needs no such shift, and 6 is the end of the six points.
        qsizetype dropRow;
        std::vector<double> order;
    } cases[] = {
        {"down", {1, 2}, 5, {0, 3, 4, 1, 2, 5}},
        {"up", {3, 4}, 1, {0, 3, 4, 1, 2, 5}},
        {"to the end", {0}, 6, {1, 2, 3, 4, 5, 0}},
        {"to the top", {5}, 0, {5, 0, 1, 2, 3, 4}},
        {"unordered and repeated rows", {2, 1, 2}, 5, {0, 3, 4, 1, 2, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto symbol = sixPoints();
        UndoManager undo;
        // The unique_ptr takes over the object that writeRows returns as a plain pointer. Rows
        // given as 2, 1, 2 have to move as 1, 2, each point once and in list order.
        std::unique_ptr<QMimeData> data(symbol->writeRows(c.rows, &table));
        EXPECT_TRUE(QVMutableSymbol::validateDrop(data.get(), &table));
        EXPECT_FALSE(QVMutableSymbol::validateDrop(data.get(), &otherTable));
        PostedNotifications posts({QVMutableSymbol::SymbolChangedNotification});
        ASSERT_TRUE(symbol->acceptDrop(data.get(), c.dropRow, &undo));
        EXPECT_EQ(xsOf(*symbol), c.order);
        // Taking the points out and putting them in again counts as one change to observers.
        EXPECT_EQ(posts.count(QVMutableSymbol::SymbolChangedNotification), 1);
        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(xsOf(*symbol), (std::vector<double>{0, 1, 2, 3, 4, 5}));
    }

    // Drag data from another program, or from another table, moves nothing.
    QMimeData plain;
    // The rows are readable and the type is right, but the data did not come from writeRows, so
    // nothing ties it to this table and it is refused.
    plain.setData(QVMutableSymbol::TableDragType,
                  KeyedArchiver::archivedData(QVariantList{qint64(1)}).value());
    EXPECT_FALSE(QVMutableSymbol::validateDrop(&plain, &table));
    EXPECT_FALSE(QVMutableSymbol::validateDrop(nullptr, &table));
}

// acceptDrop is called directly here, without validateDrop before it, so it has to reject bad
// payloads by itself. A refusal must leave no trace: no moved point, no post and no undo entry.
TEST(QVMutableSymbolTest, DropsOfUnreadableRowsChangeNothing)
{
    const auto archived = [](const QVariant &rows) { return KeyedArchiver::archivedData(rows).value(); };
    // Rows 0 to 5 exist. In the first payload row 1 is valid and row 6 is not, and the whole drop
    // is refused instead of moving just row 1. Text and fractions are not converted to row
    // numbers. The garbage bytes are given with a length because they contain a zero byte, which
    // would otherwise end the string.
    const std::pair<const char *, QByteArray> payloads[] = {
        {"row past the list", archived(QVariantList{qint64(1), qint64(6)})},
        {"negative row", archived(QVariantList{qint64(-1)})},
        {"no rows", archived(QVariantList{})},
        {"text rows", archived(QVariantList{QStringLiteral("1")})},
        {"fractional rows", archived(QVariantList{1.5})},
        {"not a list", archived(QVariant(qint64(1)))},
        {"an object", KeyedArchiver::archivedData(ArchivableRef(QVSymbolPoint::symbolPoint())).value()},
        {"garbage", QByteArray("\xa1\x00\xff garbage", 12)},
        {"truncated", archived(QVariantList{qint64(1), qint64(2)}).chopped(3)},
        {"empty", QByteArray()},
    };
    for (const auto &[name, payload] : payloads) {
        SCOPED_TRACE(name);
        auto symbol = sixPoints();
        UndoManager undo;
        QMimeData data;
        data.setData(QVMutableSymbol::TableDragType, payload);
        PostedNotifications posts({QVMutableSymbol::SymbolChangedNotification});
        // Row 3 is a valid place to drop, so the refusal can come only from the payload.
        EXPECT_FALSE(symbol->acceptDrop(&data, 3, &undo));
        EXPECT_EQ(xsOf(*symbol), (std::vector<double>{0, 1, 2, 3, 4, 5}));
        EXPECT_TRUE(posts.posted.isEmpty());
        EXPECT_FALSE(undo.canUndo());
    }
    auto symbol = sixPoints();
    EXPECT_FALSE(symbol->acceptDrop(nullptr, 3, nullptr));
}

// A cell edit posts twice, once before and once after the value is stored. The first post carries
// a copy of the points, which lets an observer keep the earlier state.
TEST(QVMutableSymbolTest, CellEditsAnnounceThemselvesAroundTheChange)
{
    auto symbol = symbolWith({{0, 0, 0}, {10, 5, 1}});
    PostedNotifications posts(
        {QVMutableSymbol::SymbolWillChangeNotification, QVMutableSymbol::SymbolChangedNotification});
    std::vector<SymbolPoint> announced;
    // The handler uses local variables by reference, so the observer is removed below before they
    // go out of scope.
    const ObserverToken token = NotificationCenter::defaultCenter().addObserverForName(
        QVMutableSymbol::SymbolWillChangeNotification, symbol.get(), [&](const Notification &notification) {
            // Still the earlier value when announced, and a copy of it.
            auto copy = QVMutableSymbol::symbol();
            copy->QVSymbol::setPoints(QVMutableSymbol::pointsCopy(notification));
            // Overwritten by each announcement, so after two edits it holds the state before the
            // second one: x is already 12.5 while the op is still 1.
            announced = pointsOf(*copy);
            EXPECT_NE(copy->pointAtIndex(1), symbol->pointAtIndex(1));
        });
    symbol->setObjectValue(QStringLiteral("12.5"), QVMutableSymbol::XColumn, 1);
    // Ops are entered by their displayed name, and this one is stored as 2.
    symbol->setObjectValue(QStringLiteral("curve to"), QVMutableSymbol::OpColumn, 1);
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(announced, (std::vector<SymbolPoint>{{0, 0, 0}, {12.5, 5, 1}}));
    EXPECT_EQ(pointsOf(*symbol), (std::vector<SymbolPoint>{{0, 0, 0}, {12.5, 5, 2}}));
    const QList<std::pair<QString, const void *>> expected = {
        {QVMutableSymbol::SymbolWillChangeNotification, symbol.get()},
        {QVMutableSymbol::SymbolChangedNotification, symbol.get()},
        {QVMutableSymbol::SymbolWillChangeNotification, symbol.get()},
        {QVMutableSymbol::SymbolChangedNotification, symbol.get()},
    };
    EXPECT_EQ(posts.namesAndObjects(), expected);

    // Rows past the list and unknown columns are no edit.
    posts.posted.clear();
    // The symbol has two rows, so row 2 is the first past the end. The next call has a valid row
    // but a column that does not exist. Neither may post even the first notification.
    symbol->setObjectValue(QStringLiteral("1"), QVMutableSymbol::XColumn, 2);
    symbol->setObjectValue(QStringLiteral("1"), QStringLiteral("z"), 0);
    EXPECT_TRUE(posts.posted.isEmpty());
    EXPECT_FALSE(symbol->objectValue(QVMutableSymbol::XColumn, 2).isValid());
}

// The model shows stored coordinates converted to the unit in the user defaults and converts typed
// text back before storing it.
TEST(QVSymbolPointsTableModelTest, CellsShowTheTableUnitAndEditOnlyOnChange)
{
    SymbolOwner owner;
    owner.edited = symbolWith({{0, 0, 0}, {15, 0.1, 1}, {3, -4, 9}});
    QVSymbolPointsTableModel model;
    model.setOwner(&owner);
    ASSERT_EQ(model.rowCount(), 3);
    const auto text = [&model](int row, const QString &column) {
        return model.data(model.index(row, QVSymbolPointsTableModel::columnForIdentifier(column))).toString();
    };
    EXPECT_EQ(text(1, QVMutableSymbol::OpColumn), QStringLiteral("line to"));
    EXPECT_EQ(text(1, QVMutableSymbol::XColumn), QStringLiteral("15"));
    EXPECT_EQ(text(1, QVMutableSymbol::YColumn), QStringLiteral("0.1"));
    EXPECT_EQ(text(2, QVMutableSymbol::OpColumn), QString()); // an op without a name
    // The unit is looked up when a cell is read: the stored 15 now shows as 10 without the model
    // being reset.
    UserDefaults::standard().setInteger(1, QStringLiteral("symbol_edit_units"));
    EXPECT_EQ(text(1, QVMutableSymbol::XColumn), QStringLiteral("10"));

    PostedNotifications posts({QVMutableSymbol::SymbolChangedNotification});
    const QModelIndex x =
        model.index(1, QVSymbolPointsTableModel::columnForIdentifier(QVMutableSymbol::XColumn));
    // Typing the text already shown is accepted but is no edit, so leaving a cell unchanged
    // neither posts nor stores a reconverted value.
    EXPECT_TRUE(model.setData(x, QStringLiteral("10")));
    EXPECT_TRUE(posts.posted.isEmpty());
    EXPECT_TRUE(model.setData(x, QStringLiteral("2")));
    // The factor between the units is 1.5 here, as 15 shows as 10, so the typed 2 is stored as 3.
    EXPECT_EQ(owner.edited->pointAtIndex(1)->xFloatValue(), 3);
    EXPECT_EQ(posts.count(QVMutableSymbol::SymbolChangedNotification), 1);
}

// Both models show the same symbol of the same owner, so a refusal by the second can only come
// from the drag having started in another table.
TEST(QVSymbolPointsTableModelTest, RowsDropOnlyInTheTableTheyLeft)
{
    SymbolOwner owner;
    QVSymbolPointsTableModel model, other;
    model.setOwner(&owner);
    other.setOwner(&owner);
    // Views hand over one index for each selected cell. Row 1 appears here with two columns, and
    // has to be dragged once, together with row 2.
    const QModelIndexList rows = {model.index(1, 0), model.index(1, 2), model.index(2, 1)};
    std::unique_ptr<QMimeData> data(model.mimeData(rows));
    ASSERT_TRUE(data);
    EXPECT_FALSE(other.canDropMimeData(data.get(), Qt::MoveAction, 5, 0, {}));
    EXPECT_FALSE(other.dropMimeData(data.get(), Qt::MoveAction, 5, 0, {}));
    EXPECT_EQ(xsOf(*owner.edited), (std::vector<double>{0, 1, 2, 3, 4, 5}));
    // Between rows: before the row; onto a row: before it too; past the end: at the end.
    ASSERT_TRUE(model.dropMimeData(data.get(), Qt::MoveAction, 5, 0, {}));
    EXPECT_EQ(xsOf(*owner.edited), (std::vector<double>{0, 3, 4, 1, 2, 5}));
    // The drag data names rows 1 and 2 of the original order, so the order is restored before the
    // same data is dropped again.
    ASSERT_TRUE(owner.undo.undo());
    // Qt reports a drop onto an item as row and column -1 with that item as the parent; the row of
    // the parent then decides the place.
    ASSERT_TRUE(model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, model.index(5, 0)));
    EXPECT_EQ(xsOf(*owner.edited), (std::vector<double>{0, 3, 4, 1, 2, 5}));
    ASSERT_TRUE(owner.undo.undo());
    // With an invalid parent as well, the drop hit the empty area of the view, so the rows go to
    // the end.
    ASSERT_TRUE(model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, {}));
    EXPECT_EQ(xsOf(*owner.edited), (std::vector<double>{0, 3, 4, 5, 1, 2}));
}
