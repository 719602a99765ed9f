// Lengths and weights as the user sees and types them. What is typed in the document's own unit
// must show again as typed; texts the parser cannot use read as 0, never as a crash or a hang.
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQStringUtilities.h"

#include <gtest/gtest.h>

using WS = QVDocumentWorldSpace;

namespace
{

// A fresh world that differs only in its units. The name is passed on as it stands, so tests can
// also use ones such as "Points" that have no ruler format.
WS worldWithUnits(const QString &units)
{
    WS w;
    w.setRulerUnits(units);
    return w;
}

} // namespace

// Rounding is switched off, so the step of 4.5 passed along must have no effect: 20.25 points
// stays 1'-1.5".
TEST(LengthFormattingTest, FormatsPointsInEachUnit)
{
    struct Row {
        QString units;
        double points;
        QString text;
    };
    // Scale feet take 18 points to the foot, so 27 is 1.5 feet, or 1'-6". Inches are then cut to
    // quarters: 18.6 points leaves 0.4", shown as 0.5". A remainder that rounds up to 12" carries
    // into the feet, so 17.99 shows 1'-0" and not 0'-12". The sign is written before the number is
    // formatted, which is why -0.1 gives "-0" and -100 in a unit without a format gives a bare
    // "-". Unit names are case-sensitive.
    const Row rows[] = {
        {"Scale Feet", 0, "0'-0\""},
        {"Scale Feet", 27, "1'-6\""},
        {"Scale Feet", 99, "5'-6\""},
        {"Scale Feet", -27, "-1'-6\""},
        {"Scale Feet", 17.99, "1'-0\""},
        {"Scale Feet", 20.25, "1'-1.5\""},
        {"Scale Feet", 18.6, "1'-0.5\""},
        {"Scale Feet", 1000, "55'-6.75\""},
        {"Scale Feet", 1e12, "55555555555'-6.75\""},
        {"Inches", 36, "0.5\""},
        {"Inches", 100, "1.39\""},
        {"Inches", 9, "0.13\""},
        {"Inches", -0.1, "-0\""},
        {"Centimeters", 28.35, "1cm"},
        {"Centimeters", 100, "3.53cm"},
        {"Scale Meters", 113.4, "2m"},
        {"Scale Meters", 100, "1.76m"},
        {"Points", 100, ""},
        {"Points", -100, "-"},
        {"scale feet", 100, ""},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(WS::rulerStringFromFloat(r.points, false, 4.5, r.units), r.text)
            << r.units.toStdString() << " " << r.points;
    }
}

TEST(LengthFormattingTest, NumbersMatchTheSharedNumberText)
{
    // The formatter writes its numbers itself for speed; they must read exactly like the
    // number texts everywhere else.
    for (int i = -3000; i <= 3000; ++i) {
        // Sweeps about 197 inches either side of zero in uneven steps, so the second decimal takes
        // many values. At i = 0 no sign is expected.
        const double points = i * 4.731;
        const QString inches = WS::rulerStringFromFloat(points, false, 0, "Inches");
        const QString expected =
            (points < 0 ? "-" : "") + fixPrecisionFloat2str(100, std::abs(points) / 72) + "\"";
        // Stops at the first mismatch; a broken formatter would otherwise report thousands.
        ASSERT_EQ(inches, expected) << points;
    }
    // The points lie beyond single precision, whose limit is about 3.4e38, while the metres still
    // fit. The division has to happen in double before the number is narrowed.
    EXPECT_EQ(WS::rulerStringFromFloat(1.7e38 * 56.7, false, 0, "Scale Meters"), float2str(1.7e38f) + "m");
}

TEST(LengthFormattingTest, RoundsToEachUnitsDefaultStep)
{
    struct Row {
        QString units;
        QString text;
    };
    // All four are 100 points taken to the nearest step: 5'-6" and 1.38" are 99 points, 3.5cm and
    // 1.75m are 99.225.
    const Row rows[] = {
        {"Scale Feet", "5'-6\""}, {"Inches", "1.38\""}, {"Centimeters", "3.5cm"}, {"Scale Meters", "1.75m"}};
    for (const Row &r : rows) {
        WS w = worldWithUnits(r.units);
        // The default step depends on the ruler units, so these must be set before the call.
        w.initRounding();
        w.setShouldRound(true);
        EXPECT_EQ(w.rulerStringFromFloat(100), r.text) << r.units.toStdString();
        // The unrounded text ignores the step for this one call, and the check after it makes sure
        // that rounding is still on for later calls.
        EXPECT_NE(w.unroundedRulerStringFromFloat(100), r.text) << r.units.toStdString();
        EXPECT_TRUE(w.shouldRound());
    }
    // A step of 0 or below means no step.
    EXPECT_EQ(WS::rulerStringFromFloat(100, true, 0, "Inches"), "1.39\"");
}

TEST(LengthFormattingTest, StringsRelativeToTheOrigin)
{
    WS w = worldWithUnits("Scale Feet");
    w.setOrigin(QPointF(36, 72));
    w.setRounding(4.5);
    w.setShouldRound(true);
    w.setDefaultHeight(361);
    // A point is measured from the origin: 63 - 36 = 27 points is 1'-6", and 0 - 72 = -72 is
    // -4'-0". The origin's own texts are its plain distances, 36 and 72 points.
    EXPECT_EQ(w.stringFromPoint(QPointF(63, 0)), "1'-6\" , -4'-0\"");
    EXPECT_EQ(w.originXString(), "2'-0\"");
    EXPECT_EQ(w.originYString(), "4'-0\"");
    EXPECT_EQ(w.roundingString(), "0'-3\"");
    // 361 points is rounded to the 4.5 step, giving 360 points or 20 feet.
    EXPECT_EQ(w.defaultHeightString(), "20'-0\"");

    // Shapes may see the world only through this interface, so the call is made through the base
    // type to show that it uses the same units.
    const QVKeyDistanceConverter &converter = w;
    EXPECT_EQ(converter.rulerStringFromFloat(27), "1'-6\"");
}

TEST(LengthFormattingTest, ParsesTypedLengthsWithTheirUnits)
{
    struct Row {
        QString units;
        QString typed;
        double points;
    };
    // A bare number takes the document's unit and a mark overrides it: 2.54cm in an inch document
    // is 2.54 x 28.35 = 72.009. In scale feet a metre is first turned into feet, 3.2823 x 18 =
    // 59.0814, not the 56.7 of a metre document. Reading stops at a second decimal point, so
    // "1.5.3" is 1.5 feet. A unit without a parser of its own, such as "Points", counts as scale
    // feet.
    const Row rows[] = {
        {"Scale Feet", "10", 180},
        {"Scale Feet", "5'-6\"", 99},
        {"Scale Feet", "5'6\"", 99},
        {"Scale Feet", "5' 6\"", 99},
        {"Scale Feet", "-2'", -36},
        {"Scale Feet", "-1'-6\"", -27},
        {"Scale Feet", "6\"", 9},
        {"Scale Feet", "1m", 59.0814},
        {"Scale Feet", "50cm", 29.5407},
        {"Scale Feet", "20 ft", 360},
        {"Scale Feet", "1.5.3", 27},
        {"Scale Feet", "", 0},
        {"Scale Feet", "abc", 0},
        {"Scale Feet", ".", 0},
        {"Inches", "2", 144},
        {"Inches", "1'", 864},
        {"Inches", "2.54cm", 72.009},
        {"Centimeters", "3", 85.05},
        {"Centimeters", "30mm", 85.05},
        {"Scale Meters", "3", 170.1},
        {"Scale Meters", "10'", 172.8},
        {"Scale Meters", "250mm", 14.175},
        {"Points", "10", 180},
    };
    for (const Row &r : rows) {
        const WS w = worldWithUnits(r.units);
        EXPECT_NEAR(w.floatWithUnitsObject(r.typed), r.points, 1e-3)
            << r.units.toStdString() << " " << r.typed.toStdString();
    }
}

TEST(LengthFormattingTest, TypedMetricLengthShowsAsTyped)
{
    // The lengths have at most two decimals in either unit, 30mm being 0.03m or 3cm. Formatting to
    // hundredths therefore loses nothing, and a difference would come from the conversion factors.
    for (const QString units : {"Scale Meters", "Centimeters"}) {
        const WS w = worldWithUnits(units);
        for (const char *typed : {"3.25m", "0.5m", "12cm", "30mm"}) {
            const double points = w.floatWithUnitsObject(QString(typed));
            const double back = w.floatWithUnitsObject(w.rulerStringFromFloat(points));
            EXPECT_NEAR(back, points, 1e-4) << units.toStdString() << " " << typed;
        }
    }
    EXPECT_EQ(worldWithUnits("Scale Meters")
                  .rulerStringFromFloat(worldWithUnits("Scale Meters").floatWithUnitsObject(QString("3"))),
              "3m");
}

// Unlike floatWithUnitsObject, this reader does not convert between unit systems. "1m" in a
// scale-feet document is the number 1, so one foot or 18 points, and "1'" in an inch document is
// one inch.
TEST(LengthFormattingTest, ParsesInTheDocumentsUnit)
{
    struct Row {
        QString units;
        QString typed;
        double points;
    };
    const Row rows[] = {
        {"Scale Feet", "6\"", 9},     {"Scale Feet", "5'6\"", 99}, {"Scale Feet", "1m", 18},
        {"Inches", "1'", 72},         {"Inches", "6\"", 432},      {"Centimeters", "2", 56.7},
        {"Scale Meters", "3", 170.1}, {"Points", "12.5", 12.5},
    };
    for (const Row &r : rows) {
        const WS w = worldWithUnits(r.units);
        EXPECT_NEAR(w.floatFromRulerObject(r.typed), r.points, 1e-4)
            << r.units.toStdString() << " " << r.typed.toStdString();
    }
    WS w = worldWithUnits("Scale Feet");
    w.setDefaultHeightWithString(QString("22'-6\""));
    // 22.5 feet at 18 points each.
    EXPECT_EQ(w.defaultHeight(), 405);
}

TEST(LengthFormattingTest, NumberObjectsReadAsTheirValue)
{
    const WS w = worldWithUnits("Scale Feet");
    EXPECT_EQ(w.floatWithUnitsObject(QVariant(2.5)), 45);
    EXPECT_EQ(w.floatWithUnitsObject(QVariant(-3)), -54);
    // An exponent must not turn into a hyphen between feet and inches.
    EXPECT_NEAR(w.floatWithUnitsObject(QVariant(1e-5)), 18e-5, 1e-9);
    // The value passes through single precision, so the expected number is the float nearest to
    // 1e20 and not 1e20 itself.
    EXPECT_EQ(WS::floatWithAnnotatedObject(QVariant(1e20), false), double(1e20f));
}

TEST(LengthFormattingTest, UnitDetectionAndClassParsers)
{
    struct Row {
        QString typed;
        int type;
    };
    // The second argument is the answer for a text without a recognised mark. A hyphen means feet
    // and inches only between digits, so "5-6" is detected and "-5" falls back. The words "ft" and
    // "in" are not marks.
    const Row rows[] = {
        {"", 3},    {"5'", 1},  {"5-6", 1}, {"-5", 3},   {"6\"", 2},
        {"5cm", 3}, {"5mm", 5}, {"5m", 4},  {"5 ft", 3}, {"5 in", 3},
    };
    for (const Row &r : rows)
        EXPECT_EQ(WS::typeOfUnitsForObject(r.typed, 3), r.type) << r.typed.toStdString();

    // The class parser takes the unit type as an argument in place of a document's units: 2 inches
    // at 1.5 points each give 3.
    EXPECT_EQ(WS::floatWithUnitsObject(QString("2"), WS::kInchesType), 3);
    EXPECT_NEAR(WS::floatWithUnitsObject(QString("1m"), WS::kFeetType), 56.7, 1e-9);
    // A lone inch figure becomes feet only when the flag is true: 6 / 12 = 0.5. With false the
    // typed 6 comes back.
    EXPECT_EQ(WS::floatWithAnnotatedObject(QString("6\""), true), 0.5);
    EXPECT_EQ(WS::floatWithAnnotatedObject(QString("6\""), false), 6);
}

TEST(LengthFormattingTest, MalformedAndOversizedTextReadsSafely)
{
    const WS w = worldWithUnits("Scale Feet");
    const QString huge = QString(100000, u'9');
    const QString tiny = "0." + QString(100000, u'0') + "1";
    // Long runs of marks without a single digit, to show that the parser's time does not explode
    // with its input.
    const QString noise = QString(200000, u'-') + QString(200000, u'\'') + QString(200000, u'"');
    for (const QString &text : {huge, tiny, noise, QString(2, QChar(0)), QString("--5"), QString("5--6")}) {
        const double v = w.floatWithUnitsObject(text);
        EXPECT_TRUE(std::isfinite(v)) << text.left(20).toStdString();
        EXPECT_TRUE(std::isfinite(w.floatFromRulerObject(text)));
    }
    EXPECT_EQ(w.floatWithUnitsObject(huge), 0) << "a number beyond range reads as none";
    // Lengths far beyond any venue still format, with no overflow on the way.
    for (const QString units : {"Scale Feet", "Inches", "Scale Meters"}) {
        // The casts matter: INFINITY and NAN are floats, and a braced list of mixed types would
        // not compile in this loop.
        for (const double points : {1e300, -1e300, double(INFINITY), double(NAN)})
            EXPECT_FALSE(WS::rulerStringFromFloat(points, true, 4.5, units).isEmpty());
    }
    // Only the first 15 digits are compared, about as many as a double holds.
    EXPECT_TRUE(WS::rulerStringFromFloat(1e300, false, 0, "Scale Feet").startsWith("555555555555555"));
    // Repeated hyphens collapse: "--5" is -5 feet, or -90 points, and "5--6" reads as 5'-6", or
    // 99.
    EXPECT_EQ(w.floatWithUnitsObject(QString("--5")), -90);
    EXPECT_EQ(w.floatWithUnitsObject(QString("5--6")), 99);
}

TEST(LengthFormattingTest, StageRectangle)
{
    const WS w = worldWithUnits("Scale Feet");
    // The arguments are the right, left, near and far edges in feet. Width is 10 - (-10) = 20
    // feet, or 360 points.
    EXPECT_EQ(w.rectWithSL(QString("10"), QString("-10"), QString("0"), QString("20")),
              QRectF(-180, 0, 360, 360));
    WS shifted = worldWithUnits("Scale Feet");
    shifted.setOrigin(QPointF(100, 50));
    // The origin is added to the edges: x is 100 - 90 = 10 and y is 50 - 18 = 32.
    EXPECT_EQ(shifted.rectWithSL(QString("5'"), QString("-5'"), QString("-1'"), QString("1'")),
              QRectF(10, 32, 180, 36));
}

TEST(LengthFormattingTest, Weights)
{
    struct Row {
        QString text;
        double pounds;
    };
    const Row rows[] = {
        {"10kg", 22}, {"15 lbs", 15}, {"15lb", 15}, {" 7.5", 7.5},  {"-2kg", -4.4},
        {"kg", 0},    {"heavy", 0},   {"", 0},      {"1e2lb", 100},
    };
    for (const Row &r : rows)
        EXPECT_NEAR(WS::weightWithString(r.text), r.pounds, 1e-6) << r.text.toStdString();
    // Tighter than the table on purpose. A factor of 2.2 held in single precision gives an error
    // of about 5e-7 here, which passes 1e-6 but not 1e-9.
    EXPECT_NEAR(WS::weightWithString("10kg"), 22, 1e-9);

    // One decimal is shown, with halves going up, and metric documents divide the pounds by 2.2:
    // 1100 becomes 500.0kg.
    EXPECT_EQ(worldWithUnits("Scale Feet").weightString(22), "22.0lb");
    EXPECT_EQ(worldWithUnits("Scale Feet").weightString(0.25), "0.3lb");
    EXPECT_EQ(worldWithUnits("Scale Meters").weightString(22), "10.0kg");
    EXPECT_EQ(worldWithUnits("Centimeters").weightString(1100), "500.0kg");
}

TEST(LengthFormattingTest, UnitQuestions)
{
    struct Row {
        QString units;
        bool metric, scaled;
        double scaled720;
    };
    // A unit that is none of the four scales like metres here, although floatWithUnitsObject reads
    // the same "Points" as feet. Changing one fallback does not change the other.
    const Row rows[] = {
        {"Scale Feet", false, true, 40},      {"Scale Meters", true, true, 720 / 56.7},
        {"Inches", false, false, 10},         {"Centimeters", true, false, 720 / 28.35},
        {"Points", false, false, 720 / 56.7},
    };
    for (const Row &r : rows) {
        const WS w = worldWithUnits(r.units);
        EXPECT_EQ(w.usesMetricSystem(), r.metric) << r.units.toStdString();
        EXPECT_EQ(w.usesScaledRuler(), r.scaled) << r.units.toStdString();
        EXPECT_DOUBLE_EQ(w.scaleFloatWithFloat(720), r.scaled720) << r.units.toStdString();
    }
}

TEST(LengthFormattingTest, ExponentsReadAsTheirNumberAndUnreadableTextIsFlagged)
{
    struct Row {
        QString typed;
        bool readable;
        double number; // floatWithAnnotatedObject, forScale false
    };
    // An exponent counts only when digits follow, so "1e" is a readable 1. Being readable and
    // having a value are separate answers: "1,5" still gives 15 and "5-6-7" gives 5 feet and 67
    // inches, but both are flagged. A number out of range is flagged and reads as 0.
    const Row rows[] = {
        {"1e9", true, 1e9},
        {"1e2", true, 100},
        {"2.5E1'", true, 25},
        {"1.5e+1", true, 15},
        {"5e-1m", true, 0.5},
        {"-2e1", true, -20},
        {"1e", true, 1},
        {"5'-6\"", true, 5.5},
        {"5 ft", true, 5},
        {"--5", true, -5},
        {"5--6", true, 5.5},
        {"", true, 0},
        {"12.5cm", true, 12.5},
        {"1'-0.5\"", true, 1 + 0.5 / 12},
        // Digits joined across a gap are read as before, but flagged.
        {"1x9", false, 19},
        {"5 6", false, 56},
        {"1,5", false, 15},
        {"1e9e9", false, 0},
        {"abc", false, 0},
        {"none", false, 0},
        {"1e999", false, 0},
        {"5-6-7", false, 5 + 67 / 12.0},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(WS::isReadableLength(r.typed), r.readable) << r.typed.toStdString();
        // Compared as floats because the reader hands its number back through single precision.
        EXPECT_FLOAT_EQ(float(WS::floatWithAnnotatedObject(r.typed, false)), float(r.number))
            << r.typed.toStdString();
    }
    EXPECT_FALSE(WS::isReadableLength(QString(100000, u'9')));
    EXPECT_TRUE(WS::isReadableLength(QVariant(1e-5)));

    // In a scale-feet plot 1e2 is a hundred feet; an unreadable default height changes nothing.
    WS w = worldWithUnits("Scale Feet");
    EXPECT_EQ(w.floatWithUnitsObject(QString("1e2")), 1800);
    // The hyphen inside the exponent must not be taken for the one between feet and inches; the
    // final m decides.
    EXPECT_EQ(WS::typeOfUnitsForObject(QString("5e-1m"), WS::kFeetType), WS::kMetersType);
    EXPECT_EQ(WS::typeOfUnitsForObject(QString("5e-1"), WS::kMetersType), WS::kMetersType);
    w.setDefaultHeightWithString(QString("22'-6\""));
    for (const char *typed : {"1x9", "abc", "1e999"}) {
        // Each refused text has to leave the 405 points set above, not the 0 or 19 feet that the
        // lenient reader would give.
        w.setDefaultHeightWithString(QString(typed));
        EXPECT_EQ(w.defaultHeight(), 405) << typed;
    }
}
