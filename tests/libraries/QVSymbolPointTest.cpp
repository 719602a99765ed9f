// Symbol points: their XML, property-list and archive forms read every number at single
// precision and never as a non-finite value; the points table shows and takes the unit of
// "symbol_edit_units"; polar points follow "point_units" and land on whole points.
#include "libraries/QVSymbolPoint.h"
#include "ArchiveSupport.h"

#include "libraries/QVSymbol.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QtMath>

#include <cmath>

namespace
{

// Lets a case be written on one line: a line break goes between adjacent tags and one at the end,
// so "<pt></pt>" reaches the parser as two lines.
ZQXMLObjectPtr parse(const QString &text)
{
    return ZQXMLObject::rootWithString(QString(text).replace(QStringLiteral("><"), QStringLiteral(">\n<")) +
                                       QLatin1Char('\n'));
}

QString childText(const ZQXMLObject &pt, const QString &tag)
{
    const auto child = pt.oneForQuery(QStringLiteral("<pt><%1>").arg(tag));
    return child ? child->data().value_or(QString()) : QStringLiteral("<none>");
}

} // namespace

TEST(QVSymbolPointTest, ReadsXMLLeniently)
{
    // Absent numbers read as 0. An operation is read from its leading digits, so " 3junk" gives 3
    // and "abc" gives 0, and 99999999999 is held at the largest 32-bit value. A coordinate that is
    // not a number or overflows single precision becomes 0, and -1e-50 is too small for it and
    // also ends at zero.
    struct Case {
        const char *xml;
        int op;
        double x, y;
    } cases[] = {
        {"<pt><op>6</op><x>2.5</x></pt>", 6, 2.5, 0},
        {"<pt></pt>", 0, 0, 0},
        {"<pt><op> 3junk</op><x>-10</x><y>1e39</y></pt>", 3, -10, 0}, // past single precision
        {"<pt><op>abc</op><x>nan</x><y>-1e-50</y></pt>", 0, 0, -0.0},
        {"<pt><op>99999999999</op><x>1e38</x><y>0.1</y></pt>", 2147483647, double(1e38f), double(0.1f)},
        {"<pt><x>1</x><x>2</x><op>7</op></pt>", 7, 1, 0}, // the first of a name counts
    };
    for (const auto &c : cases) {
        const auto root = parse(c.xml);
        ASSERT_TRUE(root) << c.xml;
        const auto point = QVSymbolPoint::symbolPointWithXMLObject(*root);
        EXPECT_EQ(point->opIntValue(), c.op) << c.xml;
        // Exact equality works because the expected values were narrowed to float first: 0.1 is
        // stored as double(0.1f), which differs from the double 0.1.
        EXPECT_EQ(point->xFloatValue(), c.x) << c.xml;
        EXPECT_EQ(point->yFloatValue(), c.y) << c.xml;
    }
}

TEST(QVSymbolPointTest, WritesWholeNumbersBareAndOthersShortest)
{
    // The source has no y, yet the written form includes one as 0: writing fills in what reading
    // left at its default.
    const auto pt = parse("<pt><op>6</op><x>2.5</x></pt>");
    const auto written = QVSymbolPoint::symbolPointWithXMLObject(*pt)->xmlObject();
    EXPECT_EQ(childText(*written, "op"), "6");
    EXPECT_EQ(childText(*written, "x"), "2.5");
    EXPECT_EQ(childText(*written, "y"), "0");

    // Negative zero loses its sign in the text. The double 0.1 and the float 0.1f give the same
    // "0.1", since both are held at single precision and the shortest text for that value is
    // chosen.
    struct Case {
        double value;
        const char *text;
    } cases[] = {
        {10, "10"},       {-10, "-10"},     {-0.0, "0"},  {0.1f, "0.1"},
        {-2.25, "-2.25"}, {1e-7f, "1e-07"}, {0.1, "0.1"},
    };
    for (const auto &c : cases) {
        const QVSymbolPoint point(c.value, 0, 1);
        EXPECT_EQ(childText(*point.xmlObject(), "x"), c.text) << c.value;
    }
    // Whatever the text, reading it back gives the stored value again.
    for (const float value : {1.0f / 3, 123456.789f, 3.4e38f, -7.3e-30f, 16777217.0f, 0.3f}) {
        // These values are hard to write briefly: 1/3 has no finite decimal form, 3.4e38 is close
        // to the float limit, and 16777217 is already rounded to 16777216 when it becomes a float.
        const QVSymbolPoint point(value, value, 1);
        const auto again = QVSymbolPoint::symbolPointWithXMLObject(*point.xmlObject());
        EXPECT_EQ(again->xFloatValue(), double(value)) << value;
        // Writing the value read back must give the same text, so repeated loading and saving does
        // not let a coordinate drift.
        EXPECT_EQ(again->xmlObject()->xmlString(), point.xmlObject()->xmlString()) << value;
    }
}

TEST(QVSymbolPointTest, PropertyListAndArchiveForms)
{
    // Both coordinates can be held exactly at single precision, so the dictionary can be compared
    // with plain double values.
    const QVSymbolPoint point(2.5, -10, QVSymbolPoint::BCurveTo);
    const QVariantMap dictionary = point.dictionary();
    EXPECT_EQ(dictionary, (QVariantMap{{"op", 6}, {"x", 2.5}, {"y", -10.0}}));
    const auto fromDictionary = QVSymbolPoint::symbolPointWithDictionary(dictionary);
    EXPECT_EQ(fromDictionary->dictionary(), dictionary);

    // Missing keys give 0; texts and wide numbers are taken at single precision.
    const auto lenient = QVSymbolPoint::symbolPointWithDictionary({{"op", "4"}, {"x", "0.1"}, {"y", 1e300}});
    EXPECT_EQ(lenient->opIntValue(), 4);
    EXPECT_EQ(lenient->xFloatValue(), double(0.1f));
    // 1e300 is past single precision and becomes 0, not infinity, as with the XML form.
    EXPECT_EQ(lenient->yFloatValue(), 0);
    EXPECT_EQ(QVSymbolPoint::symbolPointWithDictionary({})->dictionary(),
              (QVariantMap{{"op", 0}, {"x", 0.0}, {"y", 0.0}}));

    // The symbol's set of archive classes is used because it has to admit points too, which are
    // archived inside symbols.
    const auto decoded = archivedCopy(fromDictionary, QVSymbol::archiveClasses());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->dictionary(), dictionary);
}

TEST(QVSymbolPointTest, ArchiveOfTheWrongShapeFailsTheRead)
{
    // The archive needs a list of three numbers. A list of two, a text in place of a number and a
    // single text holding three numbers must each fail the read, with no default filled in.
    for (const QVariant &values : {QVariant(QVariantList{1, 2.0}), QVariant(QVariantList{1, "x", 3.0}),
                                   QVariant(QStringLiteral("1 2 3"))})
        EXPECT_FALSE(readsArchiveHolding<QVSymbolPoint>(values, QVSymbol::archiveClasses()));
    // The last entry is a whole number where the cases above use 3.0, and it is accepted: the
    // check asks for a number, not for a floating-point type.
    EXPECT_TRUE(readsArchiveHolding<QVSymbolPoint>(QVariantList{1, 2.0, 3}, QVSymbol::archiveClasses()));
}

TEST(QVSymbolPointTest, OpByNameAndNumber)
{
    QVSymbolPoint point;
    // The position of a name in this list is its operation number, so the order must follow the
    // numbering of the operations.
    const QStringList names{"move to", "line to", "curve to",  "rev curve to",
                            "set c1",  "set c2",  "B curve to"};
    for (int op = 0; op < names.size(); ++op) {
        point.setOpstring(names[op]);
        EXPECT_EQ(point.opIntValue(), op);
        EXPECT_EQ(point.opstring(), names[op]);
    }
    // Names match in full and by case. Whatever does not match becomes operation 6, so "move"
    // turns into a "B curve to" and not a "move to".
    for (const char *unknown : {"b curve to", "", "move"}) {
        point.setOpstring(QString::fromLatin1(unknown));
        EXPECT_EQ(point.opIntValue(), 6) << unknown;
    }
    // Only 0 to 6 have a name. The numbers just outside on both sides give no text at all, not the
    // fallback used for unknown names.
    point.setOpIntValue(7);
    EXPECT_FALSE(point.opstring());
    point.setOpIntValue(-1);
    EXPECT_FALSE(point.opstring());

    // The operation can be set from loosely typed values: the text "3" becomes the integer 3, 5.9
    // is cut to 5 and not rounded, and -1e20 is held at the smallest 32-bit value.
    point.setOp(QStringLiteral("3"));
    EXPECT_EQ(point.op(), QVariant(3));
    point.setOp(5.9);
    EXPECT_EQ(point.opIntValue(), 5);
    point.setOp(-1e20);
    EXPECT_EQ(point.opIntValue(), std::numeric_limits<qint32>::min());
}

TEST(QVSymbolPointTest, PointsTableUnits)
{
    // Unit 1 counts 1.5 points, so 15 stored shows as 10 and entering 2 stores 3. Unit 2 counts
    // 0.0567 points, so 0.567 shows as 10. Unit 0 and the unknown unit 9 pass the value through
    // unchanged.
    struct Case {
        int units;
        double stored;
        double shown;
        double entered;
        double storedAfter;
    } cases[] = {
        {1, 15, 10, 2, 3},
        {2, 0.567, 10, 10, 0.567},
        {0, 15, 15, 2, 2},
        {9, 15, 15, 2, 2},
    };
    for (const auto &c : cases) {
        // The setting is process-wide and decides both directions of the conversion, so it is set
        // before the point is shown or changed.
        UserDefaults::standard().setInteger(c.units, "symbol_edit_units");
        QVSymbolPoint point(c.stored, c.stored, 1);
        EXPECT_NEAR(point.tablex().toDouble(), c.shown, 1e-9) << c.units;
        EXPECT_NEAR(point.tabley().toDouble(), c.shown, 1e-9) << c.units;
        point.setTablex(c.entered);
        // x is entered as a number and y as text, since the table setters have to take both.
        point.setTabley(QString::number(c.entered));
        // The stored value is in single precision, where 0.567 is not exact, hence a wider
        // tolerance than for the shown value.
        EXPECT_NEAR(point.xFloatValue(), c.storedAfter, 1e-6) << c.units;
        EXPECT_NEAR(point.yFloatValue(), c.storedAfter, 1e-6) << c.units;
    }
}

TEST(QVSymbolPointTest, PolarLineLandsOnWholePoints)
{
    // The distance is first converted by the unit: 10 becomes 10 * 1.5 = 15 with unit 1, and 1000
    // becomes 1000 * 0.0567 = 56.7, which lands on 57, with unit 2. The start is added before the
    // last rounding, so a distance of 0 can still move the end from 1.5 to 2.
    struct Case {
        int units;
        double x, y, distance, radians;
        double expectedX, expectedY;
    } cases[] = {
        {0, 0, 0, 10, 0, 10, 0},     {0, 0, 0, 10, M_PI / 2, 0, 10},
        {0, 0.4, 0, 2.5, 0, 3, 0},   // round(0.4 + round(2.5))
        {0, 0, 0, 2.5, M_PI, -3, 0}, // halves away from zero
        {0, 1.5, 0, 0, 0, 2, 0},     // the start is rounded as well
        {1, 0, 0, 10, 0, 15, 0},     // "point_units" 1
        {2, 0, 0, 1000, 0, 57, 0},   // "point_units" 2
    };
    for (const auto &c : cases) {
        UserDefaults::standard().setInteger(c.units, "point_units");
        // The start carries another operation on purpose: the new point must be a "line to" and
        // not inherit it.
        const QVSymbolPoint start(c.x, c.y, QVSymbolPoint::SetC1);
        const auto end = start.polarLineWithDistance(c.distance, c.radians);
        EXPECT_EQ(end->opIntValue(), QVSymbolPoint::LineTo);
        // Exact comparison is possible because the result is rounded. The tiny remainders of sine
        // and cosine at M_PI and M_PI / 2 disappear with it.
        EXPECT_EQ(end->xFloatValue(), c.expectedX) << c.x << " " << c.distance;
        EXPECT_EQ(end->yFloatValue(), c.expectedY) << c.x << " " << c.distance;
    }
}
