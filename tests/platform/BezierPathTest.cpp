// A path keeps its elements as given: a close element survives copying, transforming, appending,
// point replacement, reversal and flattening, and only painting turns it into Qt's form. Hit tests
// follow the winding rule for fills and the given width for strokes.
#include <gtest/gtest.h>

#include "platform/BezierPath.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include "InlineValueArchive.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

namespace
{

// A right triangle with legs of 10 along the axes. The edge from (0, 10) back to (0, 0) has no
// line element of its own: it exists through the close alone, so a lost close shows up as a
// missing edge.
BezierPath triangle()
{
    BezierPath p;
    p.moveToPoint(QPointF(0, 0));
    p.lineToPoint(QPointF(10, 0));
    p.lineToPoint(QPointF(0, 10));
    p.closePath();
    return p;
}

std::vector<BezierPath::ElementType> types(const BezierPath &p)
{
    std::vector<BezierPath::ElementType> out;
    for (qsizetype i = 0; i < p.elementCount(); ++i)
        out.push_back(p.elementAtIndex(i));
    return out;
}

using T = BezierPath::ElementType;
constexpr T M = BezierPath::MoveToElement, L = BezierPath::LineToElement, C = BezierPath::CurveToElement,
            Z = BezierPath::ClosePathElement;

// The default tolerance takes up the rounding of the sines and cosines behind arc points; 90
// degrees does not give an exact zero for x.
void expectNear(const QPointF &a, const QPointF &b, double tol = 1e-9)
{
    EXPECT_NEAR(a.x(), b.x(), tol);
    EXPECT_NEAR(a.y(), b.y(), tol);
}

} // namespace

TEST(BezierPathTest, ClosedTriangleKeepsItsClose)
{
    BezierPath moved = triangle();
    // Qt applies the rotation to the points first and the shift after it. Neither matters here,
    // since the kinds of element are all that is compared.
    moved.transformUsingAffineTransform(QTransform().translate(5, 5).rotate(30));
    EXPECT_EQ(types(moved), (std::vector<T>{M, L, L, Z}));

    BezierPath joined = triangle();
    joined.appendBezierPath(triangle());
    EXPECT_EQ(types(joined), (std::vector<T>{M, L, L, Z, M, L, L, Z}));

    BezierPath edited = triangle();
    const QPointF replacement[] = {QPointF(20, 0)};
    edited.setAssociatedPoints(replacement, 1);
    edited.setAssociatedPoints(replacement, 3); // a close has no points to replace
    EXPECT_EQ(types(edited), (std::vector<T>{M, L, L, Z}));
    // Three slots because a curve hands back three points; a line fills just the first.
    QPointF pts[3];
    EXPECT_EQ(edited.elementAtIndex(1, pts), L);
    EXPECT_EQ(pts[0], QPointF(20, 0));

    const BezierPath copy = edited;
    EXPECT_EQ(copy, edited);
    // Reversing has to move the close to the new end. Left where it stood, it would come first,
    // ahead of any move.
    EXPECT_EQ(types(triangle().bezierPathByReversingPath()), (std::vector<T>{M, L, L, Z}));
    EXPECT_EQ(types(triangle().bezierPathByFlatteningPath()), (std::vector<T>{M, L, L, Z}));
    EXPECT_EQ(triangle().elementAtIndex(99), Z); // outside the path
}

TEST(BezierPathTest, CurrentPointFollowsCloseAndImplicitStart)
{
    BezierPath p;
    EXPECT_EQ(p.currentPoint(), QPointF(0, 0));
    p.lineToPoint(QPointF(3, 4)); // no move: starts at the origin
    // Without the implicit start the path would hold the single point (3, 4) and its box would
    // have no size.
    EXPECT_EQ(p.bounds(), QRectF(0, 0, 3, 4));
    p = triangle();
    p.moveToPoint(QPointF(50, 50));
    p.lineToPoint(QPointF(60, 50));
    p.closePath();
    // A close returns to the start of its own subpath: not to the line's end at (60, 50), nor to
    // the first subpath's start at (0, 0).
    EXPECT_EQ(p.currentPoint(), QPointF(50, 50));
}

TEST(BezierPathTest, FillHonoursWindingRule)
{
    // Two nested squares drawn the same way round: the inner one is a hole only for even-odd.
    BezierPath p = BezierPath::bezierPathWithRect(QRectF(0, 0, 30, 30));
    p.appendBezierPathWithRect(QRectF(10, 10, 10, 10));
    const QPointF centre(15, 15), ring(5, 5), outside(35, 5);
    // Both squares wind once round the centre in the same direction, so its count is 2: not zero,
    // hence inside. Under even-odd the same 2 is even and means outside, while the ring's count of
    // 1 is inside under both rules.
    EXPECT_TRUE(p.containsPoint(centre));
    EXPECT_TRUE(p.containsPoint(ring));
    EXPECT_FALSE(p.containsPoint(outside));
    p.setWindingRule(BezierPath::EvenOddWindingRule);
    EXPECT_FALSE(p.containsPoint(centre));
    EXPECT_TRUE(p.containsPoint(ring));

    // The inner square reversed cancels the winding: a hole under both rules.
    BezierPath q = BezierPath::bezierPathWithRect(QRectF(0, 0, 30, 30));
    q.appendBezierPath(BezierPath::bezierPathWithRect(QRectF(10, 10, 10, 10)).bezierPathByReversingPath());
    // The rule of q is still the default one, and the count at the centre is now 1 - 1 = 0.
    EXPECT_FALSE(q.containsPoint(centre));

    // An open subpath fills as if closed; curves are followed closely.
    BezierPath open;
    open.moveToPoint(QPointF(0, 0));
    open.lineToPoint(QPointF(10, 0));
    open.lineToPoint(QPointF(10, 10));
    // The missing edge would run along the diagonal from (10, 10) to (0, 0); (8, 2) lies between
    // it and the two drawn edges.
    EXPECT_TRUE(open.containsPoint(QPointF(8, 2)));
    const BezierPath oval = BezierPath::bezierPathWithOvalInRect(QRectF(0, 0, 100, 100));
    // The oval is a circle of radius 50 about (50, 50). Both points lie on its 45 degree diagonal,
    // 0.1 inside and 0.1 outside the edge, so a coarse polygon in place of the curve would get one
    // of them wrong.
    EXPECT_TRUE(oval.containsPoint(QPointF(50 + 49.9 / std::sqrt(2.0), 50 + 49.9 / std::sqrt(2.0))));
    EXPECT_FALSE(oval.containsPoint(QPointF(50 + 50.1 / std::sqrt(2.0), 50 + 50.1 / std::sqrt(2.0))));
    EXPECT_FALSE(BezierPath().containsPoint(QPointF(0, 0)));
}

TEST(BezierPathTest, StrokeHitTestAtWidth)
{
    BezierPath line;
    line.moveToPoint(QPointF(0, 0));
    line.lineToPoint(QPointF(100, 0));
    // A width of 2 reaches 1 to either side of the line, so 0.9 hits on both sides and 1.1 misses.
    EXPECT_TRUE(line.strokeContainsPoint(QPointF(50, 0.9), 2));
    EXPECT_TRUE(line.strokeContainsPoint(QPointF(50, -0.9), 2));
    EXPECT_FALSE(line.strokeContainsPoint(QPointF(50, 1.1), 2));

    // The closing edge is stroked only when the subpath is closed.
    BezierPath open = triangle();
    // Start over with the triangle's own three points but no close, so that the close is the one
    // difference between the two hit tests below.
    open.removeAllPoints();
    open.moveToPoint(QPointF(0, 0));
    open.lineToPoint(QPointF(10, 0));
    open.lineToPoint(QPointF(0, 10));
    // The point is 0.5 from the closing edge, within the half width of 1, but 5 from the base and
    // about 3.2 from the slanted edge. No other edge can account for a hit.
    EXPECT_FALSE(open.strokeContainsPoint(QPointF(0.5, 5), 2));
    EXPECT_TRUE(triangle().strokeContainsPoint(QPointF(0.5, 5), 2));
}

TEST(BezierPathTest, BoundsAndControlPointBounds)
{
    BezierPath p;
    p.moveToPoint(QPointF(0, 0));
    // The end point comes first, then the two control points. Here y(t) = 30t(1 - t), which peaks
    // at 7.5 for t = 0.5, though the control points lie at 10.
    p.curveToPoint(QPointF(10, 0), QPointF(0, 10), QPointF(10, 10));
    const QRectF b = p.bounds();
    EXPECT_NEAR(b.height(), 7.5, 1e-12); // the curve's peak, not its control points
    EXPECT_EQ(b.width(), 10);
    EXPECT_EQ(p.controlPointBounds(), QRectF(0, 0, 10, 10));
    EXPECT_EQ(BezierPath().bounds(), QRectF());

    const BezierPath oval = BezierPath::bezierPathWithOvalInRect(QRectF(-5, -10, 10, 20));
    // One curve for each quarter, then a close.
    EXPECT_EQ(types(oval), (std::vector<T>{M, C, C, C, C, Z}));
    const QRectF ob = oval.bounds();
    EXPECT_NEAR(ob.x(), -5, 1e-12);
    EXPECT_NEAR(ob.y(), -10, 1e-12);
    EXPECT_NEAR(ob.width(), 10, 1e-12);
    EXPECT_NEAR(ob.height(), 20, 1e-12);
}

TEST(BezierPathTest, ArcRunsCounterClockwiseByDefault)
{
    BezierPath quarter;
    quarter.appendBezierPathWithArcWithCenter(QPointF(0, 0), 10, 0, 90);
    // Stop here if the arc is too short, as the checks below read its first element.
    ASSERT_GE(quarter.elementCount(), 2);
    QPointF pts[3];
    EXPECT_EQ(quarter.elementAtIndex(0, pts), M);
    expectNear(pts[0], QPointF(10, 0));
    expectNear(quarter.currentPoint(), QPointF(0, 10));
    EXPECT_GT(quarter.bounds().y(), -1e-9); // went through the upper half

    BezierPath cw;
    cw.appendBezierPathWithArcWithCenter(QPointF(0, 0), 10, 0, 90, true);
    expectNear(cw.currentPoint(), QPointF(0, 10));
    EXPECT_NEAR(cw.bounds().y(), -10, 1e-3); // three quarters round through the bottom

    BezierPath wrap; // end below start wraps forward
    wrap.appendBezierPathWithArcWithCenter(QPointF(0, 0), 10, 270, 0);
    // 270 to 0 is taken as 270 to 360, from (0, -10) to (10, 0), which is 10 wide. The long way
    // round through 180 degrees would be 20 wide.
    expectNear(wrap.currentPoint(), QPointF(10, 0));
    EXPECT_NEAR(wrap.bounds().width(), 10, 1e-3);

    BezierPath full;
    full.appendBezierPathWithArcWithCenter(QPointF(1, 1), 10, 0, 360);
    // Start and end fall on the same point, yet the arc must be the whole circle and not nothing:
    // from 1 - 10 = -9, 20 wide.
    const QRectF fb = full.bounds();
    EXPECT_NEAR(fb.x(), -9, 1e-3);
    EXPECT_NEAR(fb.width(), 20, 1e-3);

    BezierPath joined = triangle(); // on a path with a current point the arc starts with a line
    joined.appendBezierPathWithArcWithCenter(QPointF(0, 0), 5, 0, 90);
    // The triangle takes up indices 0 to 3, so 4 is the first element the arc adds. A move there
    // would begin a new subpath instead of joining on.
    EXPECT_EQ(joined.elementAtIndex(4), L);

    BezierPath nothing;
    // An angle that is not finite adds nothing at all, not even the opening move.
    nothing.appendBezierPathWithArcWithCenter(QPointF(0, 0), 5, qInf(), 90);
    EXPECT_TRUE(nothing.isEmpty());
}

TEST(BezierPathTest, FlatteningFollowsTheCurveWithinFlatness)
{
    BezierPath p;
    p.moveToPoint(QPointF(0, 0));
    p.curveToPoint(QPointF(300, 0), QPointF(0, 300), QPointF(300, 300));
    p.closePath();
    p.setFlatness(0.5);
    p.setLineWidth(3);
    // Flattening takes its tolerance from the path's own flatness, and the result keeps the stroke
    // settings, as the width shows.
    const BezierPath flat = p.bezierPathByFlatteningPath();
    EXPECT_EQ(flat.lineWidth(), 3);
    EXPECT_GT(flat.elementCount(), 10);
    EXPECT_EQ(flat.elementAtIndex(flat.elementCount() - 1), Z);
    QPointF end[3];
    // The element before the close is the last piece of the flattened curve. It must end exactly
    // on the curve's end point, with no tolerance, or the closing edge would start from a shifted
    // corner.
    flat.elementAtIndex(flat.elementCount() - 2, end);
    EXPECT_EQ(end[0], QPointF(300, 0));
    for (qsizetype i = 0; i < flat.elementCount(); ++i)
        EXPECT_NE(flat.elementAtIndex(i), C);
    // Every point of the true curve lies within the flatness of the polyline.
    const QPointF peak(150, 225);
    // The curve at t = 0.5 is (150, 225), as 0.75 * 300 = 225. A stroke of width 2 * 0.5 reaches
    // 0.5 to each side, so a hit means that the polyline passes within the flatness of that point.
    EXPECT_TRUE(flat.strokeContainsPoint(peak, 2 * 0.5));

    BezierPath degenerate; // no flatness at all still ends
    degenerate.moveToPoint(QPointF(0, 0));
    degenerate.curveToPoint(QPointF(1e9, 0), QPointF(0, 1e9), QPointF(1e9, 1e9));
    // Straight pieces cannot meet a tolerance of zero on a curve, least of all one this large, so
    // the number of elements needs a bound that does not depend on the flatness.
    degenerate.setFlatness(0);
    EXPECT_LE(degenerate.bezierPathByFlatteningPath().elementCount(), 5000);
}

TEST(BezierPathTest, ReversedPathRunsBackwards)
{
    BezierPath p;
    p.moveToPoint(QPointF(0, 0));
    p.lineToPoint(QPointF(10, 0));
    p.curveToPoint(QPointF(20, 10), QPointF(12, 0), QPointF(20, 8));
    const BezierPath r = p.bezierPathByReversingPath();
    // The curve was last and now comes first. The order is asserted because the points read below
    // depend on it.
    ASSERT_EQ(types(r), (std::vector<T>{M, C, L}));
    QPointF pts[3];
    r.elementAtIndex(0, pts);
    EXPECT_EQ(pts[0], QPointF(20, 10));
    r.elementAtIndex(1, pts);
    // The two control points change places, and the curve now ends where it used to begin, at (10,
    // 0).
    EXPECT_EQ(pts[0], QPointF(20, 8));
    EXPECT_EQ(pts[1], QPointF(12, 0));
    EXPECT_EQ(pts[2], QPointF(10, 0));
    EXPECT_EQ(r.bezierPathByReversingPath(), p);
}

TEST(BezierPathTest, PenCarriesWidthCapsJoinsAndDash)
{
    BezierPath p = triangle();
    p.setLineWidth(2);
    p.setLineCapStyle(BezierPath::SquareLineCap);
    p.setLineJoinStyle(BezierPath::RoundLineJoin);
    p.setLineDash({9, 9}, 3);
    // Dash lengths and phase are set in path units but divided by the width for the pen: 9 / 2 =
    // 4.5 and 3 / 2 = 1.5.
    QPen pen = p.toQPen(Qt::red);
    EXPECT_EQ(pen.widthF(), 2);
    EXPECT_EQ(pen.capStyle(), Qt::SquareCap);
    EXPECT_EQ(pen.joinStyle(), Qt::RoundJoin);
    EXPECT_EQ(pen.dashPattern(), (QList<qreal>{4.5, 4.5})); // Qt counts in pen widths
    EXPECT_EQ(pen.dashOffset(), 1.5);
    EXPECT_EQ(pen.color(), QColor(Qt::red));

    p.setLineDash({6, 9, 12}); // an odd pattern repeats
    // Qt wants an even number of entries, so three become six: 6, 9, 12 over 2 give 3, 4.5, 6,
    // written twice.
    EXPECT_EQ(p.toQPen(Qt::black).dashPattern(), (QList<qreal>{3, 4.5, 6, 3, 4.5, 6}));
    // Empty, all zero, negative and not a number: each must give a solid line. The path still
    // holds the valid dash from above on the first pass, so ignoring a bad pattern and keeping the
    // old one would fail too.
    for (const QList<double> &bad :
         {QList<double>{}, QList<double>{0, 0}, QList<double>{5, -1}, QList<double>{qQNaN(), 2}}) {
        p.setLineDash(bad);
        EXPECT_EQ(p.toQPen(Qt::black).style(), Qt::SolidLine);
    }
}

TEST(BezierPathTest, PaintsFillStrokeAndClip)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        // The clip keeps x below 20, while the filled square runs from 5 to 35. Hence (10, 10)
        // turns blue and (30, 10) stays white.
        BezierPath::bezierPathWithRect(QRectF(0, 0, 20, 40)).setClip(painter);
        painter.setBrush(Qt::blue);
        BezierPath::bezierPathWithRect(QRectF(5, 5, 30, 30)).fill(painter);
        // The triangle is drawn from x = 20 on, to the right of the clip, and would be cut away if
        // clipping stayed on.
        painter.setClipping(false);
        painter.setPen(Qt::red);
        BezierPath closed = triangle();
        closed.transformUsingAffineTransform(QTransform::fromTranslate(20, 20));
        // At width 2 the closing edge covers x from 19 to 21, which takes in the whole of pixel
        // column 20. The colour comes from the painter's pen, the width from the path.
        closed.setLineWidth(2);
        closed.stroke(painter);
    }
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::white)); // clipped away
    // The closing edge from (20, 30) back to (20, 20) is stroked.
    EXPECT_EQ(image.pixelColor(20, 25).red(), 255);
    // White has full red as well, so the drop in green is what proves the stroke.
    EXPECT_LT(image.pixelColor(20, 25).green(), 128);
}

TEST(BezierPathTest, ArchiveRoundTripKeepsElementsAndStroke)
{
    BezierPath p = triangle();
    // These numbers show any loss of precision: a third has no exact binary form, and 1e-300 would
    // become zero in single precision. The comparison below allows no tolerance.
    p.curveToPoint(QPointF(0.5, 1.0 / 3), QPointF(-1, 2), QPointF(1e-300, -7));
    p.setLineWidth(2.5);
    p.setLineCapStyle(BezierPath::RoundLineCap);
    p.setLineJoinStyle(BezierPath::BevelLineJoin);
    p.setWindingRule(BezierPath::EvenOddWindingRule);
    p.setFlatness(0.2);
    p.setMiterLimit(4);
    p.setLineDash({9, 9}, 1.5);
    const auto data = KeyedArchiver::archivedData(QVariant::fromValue(p));
    ASSERT_TRUE(data.has_value());
    const auto result = KeyedUnarchiver::unarchivedObject(*data, {});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value.value<BezierPath>(), p);

    // Truncated archives fail or decode, never crash.
    for (qsizetype n = 0; n < data->size(); ++n)
        (void)KeyedUnarchiver::unarchivedObject(data->left(n), {});
}

TEST(BezierPathTest, DamagedArchivedPathFails)
{
    // Builds the stored form by hand, with one byte in kinds for each element and the coordinates
    // as a flat list of x and y. The byte arrays passed in give their length because they contain
    // a zero byte, at which a plain C string would end.
    const auto record = [](QByteArray kinds, QCborArray points) {
        QCborMap r;
        r.insert(QStringLiteral("$class"), QStringLiteral("BezierPath"));
        r.insert(QStringLiteral("kinds"), kinds);
        r.insert(QStringLiteral("points"), points);
        return r;
    };
    const QCborArray twoPoints{0.0, 0.0, 1.0, 1.0};
    // The undamaged record must decode, or the failures below would prove nothing. It also shows
    // that the stroke settings may be left out.
    EXPECT_TRUE(KeyedUnarchiver::unarchivedObject(
                    archiveWithInlineValue(record(QByteArray("\0\1", 2), twoPoints)), {})
                    .ok());

    QCborMap badCap = record(QByteArray("\0\1", 2), twoPoints);
    // The setting may be absent, but a value that is present has to be a known one.
    badCap.insert(QStringLiteral("cap"), 7);
    QCborMap kindsAsText = record({}, twoPoints);
    // Replaces the byte string under the same key with text, so the fault lies in the type of the
    // value.
    kindsAsText.insert(QStringLiteral("kinds"), QStringLiteral("ml"));
    const QCborMap damaged[] = {
        record(QByteArray("\0\7", 2), twoPoints),                          // unknown kind
        record(QByteArray("\0\2", 2), twoPoints),                          // a curve without its points
        record(QByteArray("\0", 1), twoPoints),                            // points left over
        record(QByteArray("\0", 1), QCborArray{0.0, QStringLiteral("y")}), // not a number
        badCap,
        kindsAsText,
    };
    for (const QCborMap &r : damaged) {
        const auto result = KeyedUnarchiver::unarchivedObject(archiveWithInlineValue(r), {});
        EXPECT_FALSE(result.ok());
        // A failed decode must not hand back the part of the path read so far.
        EXPECT_FALSE(result.value.isValid());
    }
}

namespace
{
// The same elements and winding rule built anew, so that nothing derived is carried over.
BezierPath rebuilt(const BezierPath &path)
{
    BezierPath fresh;
    fresh.setWindingRule(path.windingRule());
    // An element stores a curve's control points at 0 and 1 and its end at 2, while curveToPoint
    // takes the end first, hence the changed order in the curve branch.
    for (const BezierPath::Element &e : path.elements()) {
        if (e.type == BezierPath::MoveToElement)
            fresh.moveToPoint(e.points[0]);
        else if (e.type == BezierPath::LineToElement)
            fresh.lineToPoint(e.points[0]);
        else if (e.type == BezierPath::CurveToElement)
            fresh.curveToPoint(e.points[2], e.points[0], e.points[1]);
        else
            fresh.closePath();
    }
    return fresh;
}
} // namespace

// The box and painter path are kept between paints: each change must show in them, and a copy's
// change must not show in the original.
TEST(BezierPathTest, BoundsAndPainterPathFollowEveryChange)
{
    // One way to alter a path, with the name that a failed check prints.
    struct Change {
        const char *what;
        std::function<void(BezierPath &)> apply;
    };
    // Well outside the starting path, whose coordinates all stay within 30, so a box kept from
    // before the change would be too small.
    const QPointF far(100, 80);
    const Change changes[] = {
        {"move", [&](BezierPath &p) { p.moveToPoint(far); }},
        {"line", [&](BezierPath &p) { p.lineToPoint(far); }},
        {"curve", [&](BezierPath &p) { p.curveToPoint(far, QPointF(50, -40), QPointF(60, 90)); }},
        {"close", [](BezierPath &p) { p.closePath(); }},
        {"rect", [](BezierPath &p) { p.appendBezierPathWithRect(QRectF(-20, -20, 5, 5)); }},
        {"oval", [](BezierPath &p) { p.appendBezierPathWithOvalInRect(QRectF(30, 30, 50, 10)); }},
        {"arc", [](BezierPath &p) { p.appendBezierPathWithArcWithCenter(QPointF(0, 0), 40, 0, 90); }},
        {"append",
         [](BezierPath &p) { p.appendBezierPath(BezierPath::bezierPathWithRect(QRectF(5, 5, 90, 2))); }},
        {"points", [&](BezierPath &p) { p.setAssociatedPoints(&far, 1); }},
        {"transform", [](BezierPath &p) { p.transformUsingAffineTransform(QTransform::fromScale(3, -2)); }},
        {"winding", [](BezierPath &p) { p.setWindingRule(BezierPath::EvenOddWindingRule); }},
        {"reversed", [](BezierPath &p) { p = p.bezierPathByReversingPath(); }},
        {"flattened", [](BezierPath &p) { p = p.bezierPathByFlatteningPath(); }},
        {"emptied", [](BezierPath &p) { p.removeAllPoints(); }},
    };
    for (const Change &change : changes) {
        BezierPath path = triangle();
        // Leaves an open subpath after the closed triangle, so that the close below has something
        // to close and the reversal meets both kinds.
        path.curveToPoint(QPointF(5, 5), QPointF(20, 30), QPointF(-10, 15));
        (void)path.bounds();
        (void)path.toQPainterPath();
        // The copy is made after the box and painter path have been asked for, so that results
        // already kept are present when the two paths part.
        const BezierPath original = path;
        const QRectF originalBounds = original.bounds();
        change.apply(path);
        // Nothing has been asked of this path yet, so its box and painter path are worked out from
        // the elements as they now stand.
        const BezierPath fresh = rebuilt(path);
        EXPECT_EQ(path.bounds(), fresh.bounds()) << change.what;
        EXPECT_EQ(path.toQPainterPath(), fresh.toQPainterPath()) << change.what;
        // A new winding rule moves no point and leaves the box as it was; the fill rule is where a
        // stale painter path would show.
        EXPECT_EQ(path.toQPainterPath().fillRule(), fresh.toQPainterPath().fillRule()) << change.what;
        EXPECT_EQ(original.bounds(), originalBounds) << change.what;
        EXPECT_EQ(original.toQPainterPath(), rebuilt(original).toQPainterPath()) << change.what;
    }
}
