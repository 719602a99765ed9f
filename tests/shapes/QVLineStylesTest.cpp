// Guards the line style table: dash patterns, arrow heads, dimension ticks and hashes, waves and
// double lines.
#include "shapes/QVLineStyles.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Element = BezierPath::Element;

// The tolerance can be this tight because most expected points come from the same helper function
// or from plain sums; checks against exact trigonometry pass a wider one.
void expectPoint(const QPointF &actual, const QPointF &expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// The end points of every move/line pair of the figure.
std::vector<std::pair<QPointF, QPointF>> strokes(const BezierPath &path)
{
    std::vector<std::pair<QPointF, QPointF>> result;
    const auto &e = path.elements();
    // Starts at 1 because each stroke begins at the element before it. Taking points[0] of that
    // element is right only for moves and lines; a curve ends at points[2], so this does not suit
    // the waves.
    for (size_t i = 1; i < e.size(); ++i)
        if (e[i].type == BezierPath::LineToElement)
            result.emplace_back(e[i - 1].points[0], e[i].points[0]);
    return result;
}

TEST(QVLineStylesTest, DashPatterns)
{
    const std::pair<qint64, QList<double>> cases[] = {
        {1, {9, 9}},
        {10, {6, 9, 12, 9}},
        {11, {4, 5}},
        {12, {1, 5}},
        {13, {24, 9, 6, 9, 6, 9}},
        {0, {}},
        {2, {}},
        {5, {}},
        {9, {}},
        {14, {}},
    };
    for (const auto &[style, dash] : cases) {
        BezierPath path;
        // The preset dash tells two outcomes apart: a dashed style replaces it, while a style
        // without dashes must leave it as it was. linePathFrom starts from a new path, so there
        // the same styles give an empty pattern.
        path.setLineDash({2, 3}, 1);
        QVLineStyles::setBezierPath(path, style);
        EXPECT_EQ(path.lineDashPattern(), dash.isEmpty() ? QList<double>({2, 3}) : dash) << style;
        EXPECT_EQ(QVLineStyles::linePathFrom({0, 0}, {50, 0}, style, 1).lineDashPattern(), dash) << style;
    }
}

TEST(QVLineStylesTest, ArrowHeads)
{
    const QPointF s(0, 0), e(100, 0);
    const BezierPath end = QVLineStyles::linePathFrom(s, e, 2, 1);
    // The segment takes two elements and a head three: one barb's end, the tip, and the other
    // barb's end. Style 4 has a head at both ends, hence 2 + 3 + 3 = 8 below.
    ASSERT_EQ(end.elementCount(), 5);
    expectPoint(end.elements()[2].points[0], arrowPointFromPoints(e, s, 10, 30));
    expectPoint(end.elements()[3].points[0], e);
    expectPoint(end.elements()[4].points[0], arrowPointFromPoints(e, s, 10, -30));
    // 10 long at 30 degrees either side of the line.
    expectPoint(end.elements()[2].points[0], QPointF(100 - 10 * std::cos(M_PI / 6), 5), 1e-3);
    EXPECT_EQ(end.lineCapStyle(), BezierPath::SquareLineCap);

    EXPECT_EQ(QVLineStyles::linePathFrom(s, e, 3, 1).elementCount(), 5);
    EXPECT_EQ(QVLineStyles::linePathFrom(s, e, 4, 1).elementCount(), 8);
    // Equal ends: the bare segment.
    for (const qint64 style : {2, 3, 4, 5, 6})
        EXPECT_EQ(QVLineStyles::linePathFrom(s, s, style, 1).elementCount(), 2) << style;
}

TEST(QVLineStylesTest, DimensionTicksAndHashes)
{
    // These defaults are shared by the whole process, so the key changed below is removed again at
    // the end of the test.
    UserDefaults &defaults = UserDefaults::standard();
    const QPointF s(0, 0), e(100, 0);
    const BezierPath six = QVLineStyles::linePathFrom(s, e, 6, 0.5);
    // Segment, two heads 4.5 long, two ticks 6.5 to each side.
    ASSERT_EQ(six.elementCount(), 2 + 3 + 3 + 2 + 2);
    expectPoint(six.elements()[2].points[0], arrowPointFromPoints(e, s, 4.5, 30));
    // The tick at the start is perpendicular to the line, with one end at 90 degrees and the other
    // at -90, so the two y values are opposite.
    expectPoint(six.elements()[8].points[0], arrowPointFromPoints(s, e, 6.5, 90));
    expectPoint(six.elements()[9].points[0], arrowPointFromPoints(s, e, 6.5, -90));
    EXPECT_NEAR(std::abs(six.elements()[8].points[0].y()), 6.5, 1e-3);
    EXPECT_NEAR(six.elements()[8].points[0].y(), -six.elements()[9].points[0].y(), 1e-3);

    // The key is set explicitly both ways, so the result does not hang on its default. Turning it
    // on adds four elements to style 5, from 6 to 10.
    defaults.setBool(false, QVLineStyles::DimensionHashesKey);
    EXPECT_EQ(QVLineStyles::linePathFrom(s, e, 5, 0.5).elementCount(), 6);
    defaults.setBool(true, QVLineStyles::DimensionHashesKey);
    const BezierPath hashed = QVLineStyles::linePathFrom(s, e, 5, 0.5);
    ASSERT_EQ(hashed.elementCount(), 10);
    // The angles 45 and 225 are opposite, so the two points form one slanted stroke, 5 long in
    // all, with its middle on the start point.
    expectPoint(hashed.elements()[6].points[0], arrowPointFromPoints(s, e, 2.5, 45));
    expectPoint(hashed.elements()[7].points[0], arrowPointFromPoints(s, e, 2.5, 225));
    EXPECT_NEAR(distanceBetweenPoints(hashed.elements()[6].points[0], s), 2.5, 1e-9);
    EXPECT_EQ(QVLineStyles::linePathFrom(s, e, 6, 0.5).elementCount(), 12); // never hashed
    defaults.removeObjectForKey(QVLineStyles::DimensionHashesKey);
}

TEST(QVLineStylesTest, Waves)
{
    const BezierPath wave = QVLineStyles::linePathFrom({0, 0}, {90, 0}, 7, 1);
    // One move, then two curves for each half wave. A half wave is 9 long here, so a line of 90
    // holds ten of them.
    ASSERT_EQ(wave.elementCount(), 1 + 2 * 10);
    for (int i = 0; i < 10; ++i) {
        const Element &crest = wave.elements()[1 + 2 * i];
        const Element &end = wave.elements()[2 + 2 * i];
        // Half waves alternate sides. The first curve of each ends at the crest, 4.5 along and
        // 2.25 to the side, and the second returns to the line at the next multiple of 9;
        // points[2] is the end of a curve.
        const double sign = i % 2 == 0 ? 1 : -1;
        expectPoint(crest.points[2], QPointF(9 * i + 4.5, sign * 2.25), 1e-9);
        expectPoint(end.points[2], QPointF(9 * (i + 1), 0), 1e-9);
    }
    // Style 8 has the same shape with twice the height, 4.5 instead of 2.25.
    EXPECT_EQ(QVLineStyles::linePathFrom({0, 0}, {90, 0}, 8, 1).elements()[1].points[2].y(), 4.5);
    const BezierPath shortWave = QVLineStyles::linePathFrom({3, 4}, {7, 4}, 7, 1);
    ASSERT_EQ(shortWave.elementCount(), 1);
    expectPoint(shortWave.elements()[0].points[0], QPointF(3, 4));
    // A vertical wave starts on the left of its direction of travel.
    const BezierPath up = QVLineStyles::linePathFrom({0, 0}, {0, 90}, 7, 1);
    // Travelling towards positive y, left is negative x, so the first crest has x = -2.25.
    expectPoint(up.elements()[1].points[2], QPointF(-2.25, 4.5), 1e-9);
}

TEST(QVLineStylesTest, DoubleLines)
{
    // At width 1 each strand runs 1.7 to the side of the given line. The first is on the right of
    // the direction of travel and the second on the left, where rounding calls for a looser
    // comparison.
    const auto vertical = strokes(QVLineStyles::linePathFrom({0, 0}, {0, 10}, 9, 1));
    ASSERT_EQ(vertical.size(), 2u);
    EXPECT_EQ(vertical[0].first, QPointF(1.7, 0));
    EXPECT_EQ(vertical[0].second, QPointF(1.7, 10));
    expectPoint(vertical[1].first, QPointF(-1.7, 0), 1e-4);
    expectPoint(vertical[1].second, QPointF(-1.7, 10), 1e-4);
    // With equal ends there is no direction to offset the strands along, so a single stroke of no
    // length is left.
    const auto dot = strokes(QVLineStyles::linePathFrom({2, 2}, {2, 2}, 9, 1));
    ASSERT_EQ(dot.size(), 1u);
    EXPECT_EQ(dot[0].first, dot[0].second);
}

} // namespace
