// The world space: units and what follows from them, origin, grid and snapping, flips, and the
// binary plot form. Grid arithmetic must never divide by a zero spacing.
#include "document/QVDocumentWorldSpace.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <cmath>

using WS = QVDocumentWorldSpace;

namespace
{

// The spacing is the single-precision value of 14.173 widened to double. The height is 28 times
// that spacing, worked out in double, and has no exact single-precision form. Exact comparisons
// below depend on these digits.
constexpr double kMetricSpacing = 14.17300033569336;
constexpr double kMetricHeight = 396.84400939941406;

// A world with every saved setting away from its initial value.
WS everySettingChanged()
{
    // Both round-trip tests start from this world, so a setting that is not written or not read
    // back shows up as its initial value. A newly saved setting needs a line here too. The origin
    // values are exact in single precision, while 2.835 is not, and the tests compare accordingly.
    WS w;
    w.setDocumentSize(QSizeF(1728, 1296));
    w.setRulerUnits("Scale Meters");
    w.setOrigin(QPointF(864.5, 648.25));
    w.setHexcircleSize(10);
    w.setHexcircleWidth(0.75);
    w.setShouldRound(true);
    w.setScaleToOnePageBeforePrinting(true);
    w.setAllowZoomedPrinting(true);
    w.setRounding(2.835);
    w.setFlip(true);
    w.setMinimumSectionBottom(-36);
    w.setMinimumSectionTop(720);
    w.setDefaultHeight(396.84400939941406);
    return w;
}

} // namespace

TEST(QVDocumentWorldSpaceTest, NewWorldHasNoUnitAndInitialValues)
{
    auto w = WS::qvdocumentWorldSpace();
    // A world without a unit has a null string, and its spacing stays 0 until a unit or a spacing
    // is set.
    EXPECT_TRUE(w->rulerUnits().isNull());
    EXPECT_EQ(w->spacing(), 0);
    // The value -1 stands for "no rounding chosen"; 0 is a real choice, as the initRounding test
    // shows.
    EXPECT_EQ(w->rounding(), -1);
    EXPECT_EQ(w->defaultHeight(), 360);
    EXPECT_EQ(w->hexcircleSize(), 8);
    EXPECT_EQ(w->hexcircleWidth(), 0.5);
    EXPECT_FALSE(w->flip());
    EXPECT_EQ(w->origin(), QPointF(0, 0));
    EXPECT_EQ(w->documentSize(), QSizeF(0, 0));
}

TEST(QVDocumentWorldSpaceTest, PerUnitTable)
{
    struct Row {
        QString units;
        double spacing, rounding, height;
        int index;
        double qvgl;
    };
    const Row rows[] = {
        {"Scale Feet", 18, 4.5, 360, 1, 18},
        {"Inches", 18, 9, 360, 2, 18},
        {"Centimeters", kMetricSpacing, 2.835, kMetricHeight, 3, 18},
        {"Scale Meters", kMetricSpacing, 2.835, kMetricHeight, 4, 17.28},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.units.toStdString());
        // A fresh world for each row keeps the spacing of one unit from passing for that of the
        // next.
        WS w;
        w.setRulerUnits(r.units);
        EXPECT_EQ(w.spacing(), r.spacing);
        EXPECT_EQ(w.initialRounding(), r.rounding);
        // Setting the unit leaves the default height at 360, so the metric heights appear only
        // after this call.
        w.initializeDefaultHeight();
        EXPECT_EQ(w.defaultHeight(), r.height);
        EXPECT_EQ(w.indexOfCurrentDocUnits(), r.index);
        EXPECT_EQ(WS::typeOfUnitsForRulerUnits(r.units), r.index);
        EXPECT_EQ(w.qvglScaleConversionFactor(), r.qvgl);
        EXPECT_EQ(w.rounding(), -1) << "setting the unit touches nothing but the spacing";
    }
}

TEST(QVDocumentWorldSpaceTest, UnknownUnitKeepsSpacingAndFallsBack)
{
    WS w;
    w.setRulerUnits("Inches");
    // The name is taken as given, but each derived value falls back in its own way: the spacing
    // stays at the 18 that Inches set, the rounding is the metric 2.835, and the index is 1, the
    // one of Scale Feet.
    w.setRulerUnits("Points");
    EXPECT_EQ(w.rulerUnits(), "Points");
    EXPECT_EQ(w.spacing(), 18);
    EXPECT_EQ(w.initialRounding(), 2.835);
    EXPECT_EQ(w.indexOfCurrentDocUnits(), 1);
    EXPECT_FALSE(w.usesMetricSystem());
    EXPECT_FALSE(w.usesScaledRuler());
}

TEST(QVDocumentWorldSpaceTest, InsureRulerUnitsFollowsTheLocaleOnce)
{
    struct Row {
        const char *locale;
        QString units;
        double spacing, height;
    };
    const Row rows[] = {
        {"de_DE", "Scale Meters", kMetricSpacing, kMetricHeight},
        {"en_GB", "Scale Meters", kMetricSpacing, kMetricHeight},
        {"en_US", "Scale Feet", 18, 360},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.locale);
        WS w;
        w.insureRulerUnits(QLocale(r.locale));
        EXPECT_EQ(w.rulerUnits(), r.units);
        EXPECT_EQ(w.spacing(), r.spacing);
        EXPECT_EQ(w.defaultHeight(), r.height);

        // A height that no unit yields, together with a locale of the other system, shows that the
        // second call changes nothing once a unit is set.
        w.setDefaultHeight(100);
        w.insureRulerUnits(QLocale(r.units == "Scale Feet" ? "de_DE" : "en_US"));
        EXPECT_EQ(w.rulerUnits(), r.units);
        EXPECT_EQ(w.defaultHeight(), 100);
    }
}

TEST(QVDocumentWorldSpaceTest, InitRoundingOnlyWhenNoneChosen)
{
    WS w;
    w.setRulerUnits("Inches");
    // Zero must survive initRounding. Only -1 is replaced, here by 9, the rounding for Inches.
    w.setRounding(0);
    w.initRounding();
    EXPECT_EQ(w.rounding(), 0);
    w.setRounding(-1);
    w.initRounding();
    EXPECT_EQ(w.rounding(), 9);
}

TEST(QVDocumentWorldSpaceTest, GridOffsetAndSnapping)
{
    WS w;
    w.setSpacing(18);
    w.setOrigin(QPointF(100, 50));
    // The offset is the origin minus its nearest multiple of the spacing: 100 - 6 * 18 = -8 and 50
    // - 3 * 18 = -4. It can therefore be negative.
    EXPECT_EQ(w.gridOffset(), QPointF(-8, -4));
    // Points snap in steps of half the spacing, 9 here, on lines that pass through the origin: 10
    // = 100 - 10 * 9 and 5 = 50 - 5 * 9.
    EXPECT_EQ(w.snappedPoint(QPointF(10, 10)), QPointF(10, 5));
    // Halves go away from zero on both sides of the origin.
    w.setOrigin(QPointF(0, 0));
    // With a step of 9, 4.5 lies exactly halfway; it goes to 9, and -4.5 goes to -9.
    EXPECT_EQ(w.snappedPoint(QPointF(4.5, -4.5)), QPointF(9, -9));
    // The offset follows a change of spacing as well as of origin.
    w.setOrigin(QPointF(100, 50));
    w.setRulerUnits("Centimeters");
    // The origin was set before the unit, so the offset has to use the new spacing: 100 / 14.173
    // is about 7.06, which makes 7 the nearest multiple.
    EXPECT_NEAR(w.gridOffset().x(), 100 - 7 * kMetricSpacing, 1e-12);
}

TEST(QVDocumentWorldSpaceTest, OriginChangeUndoesAndRedoes)
{
    UndoManager undo;
    // No run loop closes groups in this test. With grouping by event off, each setOrigin is a step
    // of its own and can be undone singly.
    undo.setGroupsByEvent(false);
    WS w;
    w.setRulerUnits("Scale Feet");
    w.setOrigin(QPointF(100, 50), &undo);
    w.setOrigin(QPointF(200, 60), &undo);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(w.origin(), QPointF(100, 50));
    // Undo has to restore the offset along with the origin, or snapping would go on using the grid
    // of the undone origin.
    EXPECT_EQ(w.gridOffset(), QPointF(-8, -4));
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(w.origin(), QPointF(0, 0));
    ASSERT_TRUE(undo.redo());
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(w.origin(), QPointF(200, 60));
    // The step carries no action name.
    EXPECT_EQ(undo.undoActionName(), "");
}

TEST(QVDocumentWorldSpaceTest, ZeroSpacingNeverDividesByZero)
{
    WS w;
    w.setOrigin(QPointF(100, 50));
    // Without a spacing there is no grid: the offset is zero and a point comes back unchanged,
    // where a division would give NaN or infinity.
    EXPECT_EQ(w.gridOffset(), QPointF(0, 0));
    EXPECT_EQ(w.snappedPoint(QPointF(10.3, 7.7)), QPointF(10.3, 7.7));
    w.setRulerUnits("Scale Feet");
    // The origin set while the spacing was 0 was kept, and the offset follows from it as soon as a
    // unit supplies a spacing.
    EXPECT_EQ(w.gridOffset(), QPointF(-8, -4));
    w.setSpacing(0);
    EXPECT_EQ(w.gridOffset(), QPointF(0, 0));
}

TEST(QVDocumentWorldSpaceTest, FlipsAndOriginOperations)
{
    WS w;
    w.setDocumentSize(QSizeF(600, 800));
    EXPECT_EQ(w.documentBounds(), QRectF(0, 0, 600, 800));
    EXPECT_EQ(w.flipYifNeeded(100, 20), 100);
    EXPECT_EQ(w.flipYifNeeded(100), 100);
    w.setFlip(true);
    // Flipping mirrors within the document height and takes off the height of the object: 800 -
    // 100 - 20 = 680. Without a second argument that height counts as 0, giving 700.
    EXPECT_EQ(w.flipYifNeeded(100, 20), 680);
    EXPECT_EQ(w.flipYifNeeded(100), 700);

    w.setRulerUnits("Scale Feet");
    w.setOrigin(QPointF(100, 200));
    w.scaleOriginBy(1.04);
    EXPECT_EQ(w.origin(), QPointF(104, 208));
    w.flipOrigin();
    // The origin is mirrored in y only, from 208 to 800 - 208 = 592.
    EXPECT_EQ(w.origin(), QPointF(104, 592));
    EXPECT_EQ(w.gridOffset(), QPointF(104 - 108, 592 - 594));
    // These are distances to the mirror image across the origin, twice the gap: 2 * (104 - 4) =
    // 200 and 2 * (592 - 600) = -16.
    EXPECT_EQ(w.dxFromMirrorPoint(QPointF(4, 0)), 200);
    EXPECT_EQ(w.dyFromMirrorPoint(QPointF(0, 600)), -16);
}

TEST(QVDocumentWorldSpaceTest, DictionaryRoundTripThroughSinglePrecision)
{
    WS a = everySettingChanged();
    a.setSavedZoomWhilePrinting(2); // print-time state is not saved

    QVariantMap dict;
    a.addToDictionary(dict);
    EXPECT_EQ(dict.value("units").toString(), "Scale Meters");
    // The dictionary still holds the full double. Precision is lost on reading, which is why the
    // rounding below is compared with 2.835f.
    EXPECT_EQ(dict.value("round").toDouble(), 2.835);

    WS b;
    b.setupWithDictionary(dict);
    EXPECT_EQ(b.documentSize(), a.documentSize());
    EXPECT_EQ(b.rulerUnits(), "Scale Meters");
    EXPECT_EQ(b.spacing(), kMetricSpacing);
    EXPECT_EQ(b.origin(), a.origin());
    EXPECT_EQ(b.gridOffset(), a.gridOffset());
    EXPECT_EQ(b.hexcircleSize(), 10);
    EXPECT_EQ(b.hexcircleWidth(), 0.75);
    EXPECT_TRUE(b.shouldRound());
    EXPECT_TRUE(b.scaleToOnePageBeforePrinting());
    EXPECT_TRUE(b.allowZoomedPrinting());
    EXPECT_EQ(b.rounding(), double(2.835f));
    EXPECT_TRUE(b.flip());
    EXPECT_EQ(b.minimumSectionBottom(), -36);
    EXPECT_EQ(b.minimumSectionTop(), 720);
    // The height set was 396.844009..., which lies between two single-precision values; it comes
    // back as the lower one, about 396.843994.
    EXPECT_EQ(b.defaultHeight(), double(396.844f));
    EXPECT_EQ(b.savedZoomWhilePrinting(), 0);
}

TEST(QVDocumentWorldSpaceTest, DictionaryWithoutOptionalKeys)
{
    // A world without a unit writes no unit, and reads back without one.
    WS a;
    QVariantMap dict;
    a.addToDictionary(dict);
    EXPECT_FALSE(dict.contains("units"));

    WS b;
    // Values other than the initial ones are set first, so that a kept value can be told from a
    // reset one.
    b.setHexcircleSize(12);
    b.setRulerUnits("Inches");
    b.setupWithDictionary(QVariantMap{{"units", "Scale Feet"}, {"docwidth", "not a number"}});
    EXPECT_EQ(b.documentSize(), QSizeF(0, 0));
    EXPECT_EQ(b.hexcircleSize(), 12) << "absent keys of the optional group leave the value";
    EXPECT_EQ(b.defaultHeight(), 360) << "a missing default height follows from the unit";

    WS c;
    c.setupWithDictionary(QVariantMap{});
    EXPECT_TRUE(c.rulerUnits().isEmpty());
    // Even the initial 360 is not kept: a missing height is derived anew, and a spacing of 0
    // yields 0.
    EXPECT_EQ(c.defaultHeight(), 0) << "no unit yet, so no spacing to derive it from";
}

// XML plot form -----------------------------------------------------------------------------------

namespace
{

// Sets the default locale for the life of the guard, so that a plot without a unit gets a known one.
class DefaultLocale
{
public:
    // Members are initialized before the constructor body runs, so m_saved already holds the
    // previous default when this line replaces it.
    explicit DefaultLocale(const char *name) { QLocale::setDefault(QLocale(name)); }
    ~DefaultLocale() { QLocale::setDefault(m_saved); }

private:
    // A default-constructed QLocale copies the default locale of that moment. Guards in one scope
    // are destroyed in reverse order, so each restores what it found.
    QLocale m_saved;
};

ZQXMLObjectPtr plotWith(const QString &children)
{
    // The children are pasted in as they are, so they must already be well-formed XML with any
    // special characters escaped.
    return ZQXMLObject::rootWithString("<qvplot>\n" + children + "</qvplot>");
}

} // namespace

TEST(QVDocumentWorldSpaceTest, XMLWritesElementsInOrderWithSixDecimals)
{
    WS w;
    w.setDocumentSize(QSizeF(1728, 1296));
    w.setRulerUnits("Scale Feet");
    w.setOrigin(QPointF(864, 648.5));
    w.setFlip(true);
    auto root = ZQXMLObject::objectWithIdent("qvplot");
    w.addToXMLRoot(*root);

    // The order is part of the format. Flags are written as y or n, an unchosen rounding as -1,
    // and there is no element for the spacing, which a reader gets back from the unit.
    const QStringList expected = {"docwidth:1728.000000",
                                  "docheight:1296.000000",
                                  "units:Scale Feet",
                                  "originx:864.000000",
                                  "originy:648.500000",
                                  "fieldstylesize:8.000000",
                                  "fieldstylewidth:0.500000",
                                  "flip:y",
                                  "shouldrnd:n",
                                  "singlepage:n",
                                  "allowZoomedPrinting:n",
                                  "round:-1.000000",
                                  "min_sect_bottom:0.000000",
                                  "min_sect_top:0.000000",
                                  "default_height:360.000000"};
    QStringList written;
    // An element without data is compared as an empty string.
    for (const ZQXMLObjectPtr &child : root->children())
        written << child->ident() + ":" + child->data().value_or("");
    EXPECT_EQ(written, expected);
}

TEST(QVDocumentWorldSpaceTest, XMLRoundTripIsByteForByte)
{
    WS a = everySettingChanged();
    // The -36 set by the helper is exact in single precision and would hide the narrowing; -56.7
    // is not.
    a.setMinimumSectionBottom(-56.7);
    auto write = [](const WS &w) {
        auto root = ZQXMLObject::objectWithIdent("qvplot");
        w.addToXMLRoot(*root);
        return root->nsdataWithDocType(std::nullopt).toStdString();
    };
    auto read = [](const std::string &bytes) {
        WS w;
        w.setupWithXMLRoot(*ZQXMLObject::rootWithData(QByteArray::fromStdString(bytes)));
        return w;
    };

    // Numbers come back at single precision: -56.7 is written once as typed, then as the
    // nearest single-precision value, which from then on reads and writes the same.
    const std::string typed = write(a);
    const WS b = read(typed);
    const std::string saved = write(b);
    EXPECT_NE(saved.find("<min_sect_bottom>-56.700001</min_sect_bottom>"), std::string::npos);
    // The first save may change digits, but every later one must repeat the same bytes, or an
    // untouched document would differ each time it is saved.
    EXPECT_EQ(write(read(saved)), saved);
    // Only the two narrowed numbers may differ between both texts, so they are cut out and the
    // rest must match. The rounding needs no such treatment: 2.835 prints as 2.835000 before and
    // after narrowing.
    EXPECT_EQ(QString::fromStdString(saved).remove("-56.700001").remove("396.843994"),
              QString::fromStdString(typed).remove("-56.700000").remove("396.844009"));
    EXPECT_EQ(b.rounding(), double(2.835f));
    EXPECT_EQ(b.gridOffset(), a.gridOffset());
    EXPECT_TRUE(b.allowZoomedPrinting());
}

TEST(QVDocumentWorldSpaceTest, XMLAbsentElementsKeepOrDerive)
{
    DefaultLocale metric("de_DE");
    WS w;
    w.setDocumentSize(QSizeF(100, 200));
    w.setHexcircleSize(12);
    // One half of each pair is given alone, and neither half is taken over: the size stays as set
    // above and the origin stays at zero.
    w.setupWithXMLRoot(*plotWith("<docwidth>500</docwidth><originx>10</originx>"));
    EXPECT_EQ(w.documentSize(), QSizeF(100, 200)) << "the size needs both elements";
    EXPECT_EQ(w.origin(), QPointF(0, 0)) << "the origin needs both elements";
    EXPECT_EQ(w.rulerUnits(), "Scale Meters") << "no unit: the locale's";
    // The height comes from the unit the locale supplied, not from the 360 of a new world. Being
    // derived rather than read, it keeps its double digits.
    EXPECT_EQ(w.defaultHeight(), 396.84400939941406);
    EXPECT_EQ(w.hexcircleSize(), 12);

    // This replaces the locale set by the first guard, but the two worlds below name their units,
    // so the locale does not decide their results.
    DefaultLocale imperial("en_US");
    WS u;
    u.setupWithXMLRoot(*plotWith("<units>Inches</units><default_height>72</default_height>"));
    EXPECT_EQ(u.rulerUnits(), "Inches");
    // A height in the file wins over the 360 that Inches would give.
    EXPECT_EQ(u.defaultHeight(), 72);
    WS v;
    v.setupWithXMLRoot(*plotWith("<units>Centimeters</units>"));
    EXPECT_EQ(v.defaultHeight(), 396.84400939941406);
}

TEST(QVDocumentWorldSpaceTest, XMLHandWrittenAndMalformedValues)
{
    DefaultLocale imperial("en_US");
    WS w;
    // The second docwidth stands at the end, so code that lets later elements overwrite earlier
    // ones would end with a width of 1. The 1e400 is beyond the range of a double and has no
    // expected value here; the height after it must still be read.
    w.setupWithXMLRoot(*plotWith("<docwidth>1728.000000</docwidth><docheight>1296</docheight>"
                                 "<flip>Y</flip><units>Scale Feet</units><originx>abc</originx>"
                                 "<originy>12.5xyz</originy><fieldstylesize>9</fieldstylesize>"
                                 "<fieldstylewidth></fieldstylewidth><shouldrnd>y</shouldrnd>"
                                 "<singlepage>yes</singlepage><allowZoomedPrinting>y</allowZoomedPrinting>"
                                 "<round>4.5</round><min_sect_bottom>-18</min_sect_bottom>"
                                 "<min_sect_top>1e400</min_sect_top><default_height>400</default_height>"
                                 "<docwidth>1</docwidth>"));
    EXPECT_EQ(w.documentSize(), QSizeF(1728, 1296)) << "the first of repeated elements counts";
    EXPECT_FALSE(w.flip()) << "only \"y\" is true";
    // Text with no leading number reads as 0, and trailing text is ignored: "abc" gives 0 and
    // "12.5xyz" gives 12.5.
    EXPECT_EQ(w.origin(), QPointF(0, 12.5));
    EXPECT_EQ(w.hexcircleSize(), 9);
    // An element that is present but empty sets 0, whereas an absent one would leave the initial
    // 0.5.
    EXPECT_EQ(w.hexcircleWidth(), 0);
    EXPECT_TRUE(w.shouldRound());
    // The flag test compares the whole text, so "yes" is false just as "Y" is.
    EXPECT_FALSE(w.scaleToOnePageBeforePrinting());
    EXPECT_TRUE(w.allowZoomedPrinting());
    EXPECT_EQ(w.rounding(), 4.5);
    EXPECT_EQ(w.minimumSectionBottom(), -18);
    EXPECT_EQ(w.defaultHeight(), 400);

    // An empty unit element leaves the plot without a unit until the window picks one.
    WS empty;
    // An empty unit element differs from a missing one: the default locale is not consulted on
    // reading, although a known one is set above.
    empty.setupWithXMLRoot(*plotWith("<units/>"));
    EXPECT_TRUE(empty.rulerUnits().isEmpty());
    empty.insureRulerUnits(QLocale("en_US"));
    EXPECT_EQ(empty.rulerUnits(), "Scale Feet");

    // Elements elsewhere in the tree are not the world's.
    WS nested;
    // Both size elements are present, so it is only their place under layers that keeps the size
    // at zero. The world reads direct children of the root.
    nested.setupWithXMLRoot(*plotWith("<layers><docwidth>5</docwidth><docheight>5</docheight></layers>"));
    EXPECT_EQ(nested.documentSize(), QSizeF(0, 0));
}
