// Symbols: the path starts at the first "move to"; curves take their control points from the
// path's current point or from the process-wide control points, mirrored with the flip; placing
// turns, scales and moves in that order with round joins and square caps; the extent always
// holds the origin; the XML, archive and property-list forms round-trip.
#include "ArchiveSupport.h"

#include "libraries/QVSymbol.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The operation comes last, so a case reads like a call of symbolPointWithX: x, y, op.
struct P {
    double x, y;
    int op;
};

// Operations are passed on as plain numbers without a check, which lets the tests build points
// with values such as 7 or -1 that have no name.
QVSymbolPtr symbolOf(std::initializer_list<P> points, const QString &identifier = QString())
{
    auto symbol = QVSymbol::symbol();
    QVSymbolPointList list;
    for (const P &p : points)
        list.append(QVSymbolPoint::symbolPointWithX(p.x, p.y, p.op));
    symbol->setPoints(list);
    symbol->setIdentifier(identifier);
    return symbol;
}

using E = BezierPath::Element;
E move(double x, double y)
{
    return {BezierPath::MoveToElement, {QPointF(x, y)}};
}
E line(double x, double y)
{
    return {BezierPath::LineToElement, {QPointF(x, y)}};
}
// The two control points come first and the end point last, in the order the elements of a path
// hold them.
E curve(QPointF c1, QPointF c2, QPointF end)
{
    return {BezierPath::CurveToElement, {c1, c2, end}};
}

::testing::AssertionResult near(QPointF actual, QPointF expected)
{
    // Turning by right angles goes through sine and cosine, which leave tiny remainders instead of
    // exact zeros, so placed points are compared within 1e-9.
    if (std::abs(actual.x() - expected.x()) < 1e-9 && std::abs(actual.y() - expected.y()) < 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ") instead of ("
                                         << expected.x() << ", " << expected.y() << ")";
}

} // namespace

TEST(QVSymbolTest, PathBeginsAtTheFirstMove)
{
    // For "curve to" the first control point takes the x of the current point and the y of the
    // end: from (0, 0) to (10, 10) it is (0, 10). "rev curve to" swaps the roles and gives (10,
    // 0). In both, the second control point is the end itself. The flip negates y before this, so
    // a start at (0, 2) and an end at (10, 10) give (0, -10).
    struct Case {
        const char *name;
        QVSymbolPtr symbol;
        bool flip;
        std::vector<E> elements;
    } cases[] = {
        {"lead-in skipped", symbolOf({{5, 5, 1}, {0, 0, 0}, {10, 0, 1}}), false, {move(0, 0), line(10, 0)}},
        {"only lines", symbolOf({{5, 5, 1}, {10, 0, 1}}), false, {}},
        {"empty", symbolOf({}), false, {}},
        {"curve to",
         symbolOf({{0, 0, 0}, {10, 10, 2}}),
         false,
         {move(0, 0), curve({0, 10}, {10, 10}, {10, 10})}},
        {"rev curve to",
         symbolOf({{0, 0, 0}, {10, 10, 3}}),
         false,
         {move(0, 0), curve({10, 0}, {10, 10}, {10, 10})}},
        {"flipped curve to",
         symbolOf({{0, 2, 0}, {10, 10, 2}}),
         true,
         {move(0, -2), curve({0, -10}, {10, -10}, {10, -10})}},
        {"other ops draw nothing",
         symbolOf({{0, 0, 0}, {3, 3, 7}, {4, 4, -1}, {1, 1, 1}}),
         false,
         {move(0, 0), line(1, 1)}},
    };
    for (const auto &c : cases) {
        const BezierPath path = c.symbol->pathWithFlip(c.flip);
        // Elements are compared exactly, since no turning or scaling is involved yet. A symbol
        // without any "move to" must give no elements at all, even when it has lines.
        EXPECT_EQ(path.elements(), c.elements) << c.name;
        EXPECT_EQ(path.windingRule(), BezierPath::NonZeroWindingRule);
    }
}

TEST(QVSymbolTest, BCurveUsesTheControlPointsLastStored)
{
    // The control points are shared by the whole process and are expected at zero here, so nothing
    // run earlier may have stored any.
    const auto bare = symbolOf({{0, 0, 0}, {10, 0, 6}});
    EXPECT_EQ(bare->pathWithFlip(false).elements().back(), curve({0, 0}, {0, 0}, {10, 0}));

    // Set before the first move: skipped like every other lead-in point.
    symbolOf({{1, 1, 4}, {0, 0, 0}})->pathWithFlip(false);
    EXPECT_EQ(QVSymbolPoint::controlPointOne(), QPointF(0, 0));

    // Left by another symbol, stored mirrored when flipped.
    symbolOf({{0, 0, 0}, {1, 2, 4}, {3, 4, 5}})->pathWithFlip(true);
    // Operations 4 and 5 draw nothing themselves. They only store a point for later curves, with y
    // negated when the path is built flipped, so (1, 2) is kept as (1, -2).
    EXPECT_EQ(QVSymbolPoint::controlPointOne(), QPointF(1, -2));
    EXPECT_EQ(QVSymbolPoint::controlPointTwo(), QPointF(3, -4));
    // The curve of the other symbol is built unflipped but takes the stored points as they are.
    // Drawing order therefore matters: the same symbol gives another path than it did at the top
    // of this test.
    EXPECT_EQ(bare->pathWithFlip(false).elements().back(), curve({1, -2}, {3, -4}, {10, 0}));
}

TEST(QVSymbolTest, PlacementTurnsScalesAndMoves)
{
    // A single point 10 above the symbol's origin is enough: where it lands shows the turn, the
    // scale, the flip and the move.
    const auto symbol = symbolOf({{0, 10, 0}});
    const QPointF at(100, 100);
    // The turn is 90 minus the angle, so 90 means upright and 180 carries (0, 10) to (10, 0),
    // which the move takes to (110, 100). With the flip the turn runs the other way: (0, -10) at
    // 180 also lands on (110, 100). Whole turns change nothing, so 450 and -270 behave like 90.
    struct Case {
        double angle;
        bool flip;
        QPointF expected;
    } cases[] = {
        {90, false, {100, 110}}, {180, false, {110, 100}}, {0, false, {90, 100}},     {90, true, {100, 90}},
        {180, true, {110, 100}}, {450, false, {100, 110}}, {-270, false, {100, 110}},
    };
    for (const auto &c : cases) {
        const BezierPath path = symbol->pathAtPoint(at, c.angle, c.flip);
        ASSERT_EQ(path.elementCount(), 1);
        EXPECT_TRUE(near(path.elements()[0].points[0], c.expected)) << c.angle << (c.flip ? " flipped" : "");
        EXPECT_EQ(path.lineJoinStyle(), BezierPath::RoundLineJoin);
        EXPECT_EQ(path.lineCapStyle(), BezierPath::SquareLineCap);
    }

    // At 180 the point turns to (10, 0), doubles to (20, 0) and moves to (120, 100). Scaling after
    // the move would also scale the position and place the symbol elsewhere.
    EXPECT_TRUE(near(symbol->pathAtPoint(at, 180, 2, false).elements()[0].points[0], {120, 100}));
    // This form takes no angle and leaves the symbol upright: the flip gives (0, -10), the scale
    // (0, -20) and the move (100, 80).
    EXPECT_TRUE(near(symbol->pathAtPointWithScale(at, 2, true).elements()[0].points[0], {100, 80}));
    EXPECT_EQ(symbol->pathAtPointWithScale(at, 2, true).lineCapStyle(), BezierPath::SquareLineCap);
    // Only placing sets the square caps. The bare path keeps the default of a new BezierPath.
    EXPECT_EQ(symbol->pathWithFlip(false).lineCapStyle(), BezierPath().lineCapStyle());

    const BezierPath square = QVSymbol::defaultSymbol()->pathAtPoint(QPointF(50, 50), 90, false);
    EXPECT_EQ(square.bounds(), QRectF(40, 40, 20, 20));
}

TEST(QVSymbolTest, CellPlacementFitsTheSymbol)
{
    // 40 wide: fitted to a 20 x 20 cell at half scale, origin one point in from the corner.
    const auto wide = symbolOf({{-20, 0, 0}, {20, 0, 1}});
    // The scale is 20 / 40 = 0.5, so the line reaches from -10 to 10 around its origin. The origin
    // lies at 10 + 1 = 11, which puts the left end at 1.
    EXPECT_EQ(wide->pathAtPoint(QPointF(10, 10), QSizeF(20, 20), true).bounds(), QRectF(1, 11, 20, 0));
    // A limit below the fitting scale wins: at 0.25 the line is 10 wide and starts at 11 - 5 = 6.
    EXPECT_EQ(wide->pathAtPoint(QPointF(10, 10), QSizeF(20, 20), 0.25, true).bounds(), QRectF(6, 11, 10, 0));
    // The larger cell would allow a scale of 2, but the limit of 1 keeps the line at 40, starting
    // at 11 - 20 = -9.
    EXPECT_EQ(wide->pathAtPoint(QPointF(10, 10), QSizeF(80, 80), 1, true).bounds(), QRectF(-9, 11, 40, 0));
}

TEST(QVSymbolTest, DefaultSymbolIsANewSquareEachTime)
{
    const auto a = QVSymbol::defaultSymbol();
    const auto b = QVSymbol::defaultSymbol();
    EXPECT_NE(a, b);
    EXPECT_EQ(a->identifier(), "");
    EXPECT_EQ(a->xmlObject()->xmlString(), b->xmlObject()->xmlString());
    EXPECT_EQ(a->rectangleEnclosingPoints(), QRectF(-10, -10, 20, 20));
    // Changing a point of one square must not reach squares made later, so the default may not be
    // a shared object or share its points.
    a->pointAtIndex(0)->setXFloatValue(99);
    EXPECT_EQ(QVSymbol::defaultSymbol()->pointAtIndex(0)->xFloatValue(), -10);
}

TEST(QVSymbolTest, ExtentAndFit)
{
    // The smaller ratio decides: 48 / 200 = 0.24 against 48 / 100 = 0.48. A limit can only reduce
    // the result: the single point at (5, 5) would fit at 9.6, yet a limit of 3 still gives 1,
    // while 0.5 is taken. An extent of zero in one or both directions must not spoil the division,
    // so the flat line and the empty symbol give 1.
    struct Case {
        const char *name;
        QVSymbolPtr symbol;
        double limit;
        double scale;
    } cases[] = {
        {"default square", QVSymbol::defaultSymbol(), 1, 1},
        {"200 x 100", symbolOf({{0, 0, 0}, {200, 100, 1}}), 1, 0.24},
        {"single point, limit below 1", symbolOf({{5, 5, 0}}), 0.5, 0.5},
        {"single point, limit above 1", symbolOf({{5, 5, 0}}), 3, 1},
        {"flat line", symbolOf({{0, 0, 0}, {12, 0, 1}}), 9, 1},
        {"empty", symbolOf({}), 2, 1},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(c.symbol->scaleToFitSize(QSizeF(48, 48), c.limit), c.scale) << c.name;

    // The origin counts in the extent, not in the enclosing rectangle; control points count in both.
    const auto right = symbolOf({{5, -3, 0}, {15, 4, 4}, {10, 1, 1}});
    // The width runs from the origin at 0 to the control point at 15, and the height from -3 to 4,
    // although the last drawn point is only at (10, 1).
    EXPECT_EQ(right->size(), QSizeF(15, 7));
    EXPECT_EQ(right->minX(), 0);
    EXPECT_EQ(right->maxX(), 15);
    EXPECT_EQ(right->minY(), -3);
    EXPECT_EQ(right->maxY(), 4);
    EXPECT_EQ(right->rectangleEnclosingPoints(), QRectF(5, -3, 10, 7));
    // Without points there is nothing to enclose, and the result is a null rectangle rather than
    // one around the origin.
    EXPECT_EQ(symbolOf({})->rectangleEnclosingPoints(), QRectF());

    // A coordinate that is not a number is left out on its own. The x range now starts at 10, but
    // the y of the same point still counts, so the top and height stay at -3 and 7.
    right->pointAtIndex(0)->setXFloatValue(std::nan(""));
    EXPECT_EQ(right->size(), QSizeF(15, 7));
    EXPECT_EQ(right->rectangleEnclosingPoints(), QRectF(10, -3, 5, 7));
}

TEST(QVSymbolTest, CompareOrdersNumbersThenTexts)
{
    // When both identifiers start with a number, the numbers decide: "2" comes before "10", " 7"
    // counts as 7, and "10a" equals "10b" because the rest is ignored. When one has no number, the
    // texts are compared by case, which puts "10" before "A" and "A" before "a".
    struct Case {
        const char *a, *b;
        int order;
    } cases[] = {
        {"2", "10", -1}, {"10", "10", 0},  {"10a", "10b", 0}, {"A", "B", -1},  {"10", "A", -1},
        {"B", "A", 1},   {" 7", "10", -1}, {"", "1", -1},     {"0x", "1", -1}, {"a", "A", 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(symbolOf({}, c.a)->compare(*symbolOf({}, c.b)), c.order) << c.a << " " << c.b;
        // Swapping the sides must turn the sign around, which a sort based on this comparison
        // depends on.
        EXPECT_EQ(symbolOf({}, c.b)->compare(*symbolOf({}, c.a)), -c.order) << c.b << " " << c.a;
    }
}

TEST(QVSymbolTest, StoredFormsRoundTrip)
{
    // Holds each operation from 0 to 6 once, a negative and a fractional coordinate and an
    // identifier that is not a plain number, so a form that drops any of these fails.
    const auto symbol =
        symbolOf({{-5, 0, 0}, {5, 0.5, 1}, {1, 2, 4}, {3, 4, 5}, {6, 6, 6}, {2, 2, 2}, {1, 1, 3}}, "12a");
    const ZQXMLObjectPtr xml = symbol->xmlObject();
    EXPECT_EQ(*xml->oneForQuery("<symbol><id>")->data(), "12a");
    const auto fromXML = QVSymbol::symbolWithXMLObject(*xml);
    // The written text stands in for comparing the symbols, as it covers the identifier and all
    // points in order.
    EXPECT_EQ(fromXML->xmlObject()->xmlString(), xml->xmlString());

    const auto decoded = archivedCopy(symbol, QVSymbol::archiveClasses());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->xmlObject()->xmlString(), xml->xmlString());
    const auto data = KeyedArchiver::archivedData(ArchivableRef(symbol));
    ASSERT_TRUE(data);
    // Archiving the decoded symbol again must give the same bytes, so the archive depends on the
    // content alone and not on the object it came from.
    EXPECT_EQ(KeyedArchiver::archivedData(ArchivableRef(decoded)), data);

    // The property list holds the points only, one dictionary each. The identifier is not part of
    // it and has to be set separately before the comparison.
    QVariantList plist;
    for (const auto &point : symbol->points())
        plist.append(point->dictionary());
    auto fromPlist = QVSymbol::symbol();
    fromPlist->setPointsWithPlistArray(plist);
    fromPlist->setIdentifier("12a");
    EXPECT_EQ(fromPlist->xmlObject()->xmlString(), xml->xmlString());

    // A point class outside the allowed set refuses the archive.
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<QVSymbol>(*data, {"QVSymbol"}));
}

TEST(QVSymbolTest, ReadsWhatItFindsOfTheXMLForm)
{
    // The points of both <points> blocks are joined in order and the unknown <junk> child is
    // skipped, which leaves two. The first point has no coordinates, the second no operation, and
    // there is no <id>, so the defaults have to fill in.
    const auto root = ZQXMLObject::rootWithString("<symbol>\n<points>\n<pt>\n<op>0</op>\n</pt>\n<junk />\n"
                                                  "</points>\n<points>\n<pt>\n<x>4</x>\n</pt>\n</points>\n"
                                                  "</symbol>\n");
    ASSERT_TRUE(root);
    const auto symbol = QVSymbol::symbolWithXMLObject(*root);
    EXPECT_EQ(symbol->identifier(), "");
    ASSERT_EQ(symbol->points().size(), 2);
    EXPECT_EQ(symbol->pointAtIndex(1)->xFloatValue(), 4);
    // Two points mean valid indexes 0 and 1. An index past the end or below zero gives none
    // instead of failing.
    EXPECT_FALSE(symbol->pointAtIndex(2));
    EXPECT_FALSE(symbol->pointAtIndex(-1));
}

TEST(QVSymbolTest, ArchiveOfTheWrongShapeFailsTheRead)
{
    // The accepted shape is a list of points followed by the identifier as text. The cases below
    // leave out the identifier, give it as a number, mix a number into the points, and swap the
    // two parts.
    const auto point = archivableVariant(QVSymbolPoint::symbolPoint());
    for (const QVariant &values :
         {QVariant(QVariantList{QVariantList{point}}), QVariant(QVariantList{QVariantList{point}, 5}),
          QVariant(QVariantList{QVariantList{point, 3}, "1"}), QVariant(QVariantList{"1", QVariantList{}})})
        EXPECT_FALSE(readsArchiveHolding<QVSymbol>(values, QVSymbol::archiveClasses()));
    // The well-formed list shows that the failures above come from the shape and not from the way
    // the point was wrapped.
    EXPECT_TRUE(
        readsArchiveHolding<QVSymbol>(QVariantList{QVariantList{point}, "1"}, QVSymbol::archiveClasses()));
}

TEST(QVSymbolTest, CopiesOwnTheirPoints)
{
    // Points are changed in place, so a copy that shared them would alter the original as well.
    const auto symbol = symbolOf({{1, 2, 0}, {3, 4, 1}}, "7");
    const auto copy = symbol->copy();
    EXPECT_EQ(copy->identifier(), "7");
    // One point is moved and the other scaled: (1, 2) becomes (11, 12) and (3, 4) becomes (6, 8).
    // The original's first point is read after that, and it would show 11 and 12 if the points
    // were shared.
    copy->pointAtIndex(0)->translateByX(10, 10);
    copy->pointAtIndex(1)->scale(2);
    EXPECT_EQ(symbol->pointAtIndex(0)->dictionary(), (QVariantMap{{"op", 0}, {"x", 1.0}, {"y", 2.0}}));
    EXPECT_EQ(copy->pointAtIndex(0)->dictionary(), (QVariantMap{{"op", 0}, {"x", 11.0}, {"y", 12.0}}));
    EXPECT_EQ(copy->pointAtIndex(1)->dictionary(), (QVariantMap{{"op", 1}, {"x", 6.0}, {"y", 8.0}}));
}
