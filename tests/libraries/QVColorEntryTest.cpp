// A colour filter reads every colour form a library file may hold, writes only the current
// one, and round-trips through both file forms; its orderings are strict weak orders even for
// entries without a colour; its spectrum gives a screen colour only when it has the samples.
#include "ColorTestSupport.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Entries are built from XML text or through setters, then followed through reading, writing,
// archiving, deriving a colour from the spectrum, and sorting. The tests share no state, and most
// are tables whose rows are named in the failure message. An absent colour or transmission is an
// empty optional throughout, distinct from black or zero, and several tests check that this
// difference survives.
TEST(QVColorEntryTest, ReadsEachColourForm)
{
    struct Case {
        const char *name;
        const char *children;
        std::optional<Color> color;
    };
    // The forms rank from 16-bit numbers through fractions to the colour string, the later
    // replacing the earlier as a whole: a red of 65535 with fred 0.25 and fblue 0.5 gives (0.25,
    // 0, 0.5). 16-bit values are divided by 65535, so 32767.5 is 0.5, and a missing component is
    // 0. An unreadable string leaves the earlier colour, while an empty one means no colour.
    const Case cases[] = {
        {"16-bit red alone", "<red>65535</red>", Color(1, 0, 0)},
        {"16-bit components", "<red>0</red><green>32767.5</green><blue>65535</blue>", Color(0, 0.5, 1)},
        {"fractions replace 16-bit", "<red>65535</red><fred>0.25</fred><fblue>0.5</fblue>",
         Color(0.25, 0, 0.5)},
        {"colour string replaces both",
         "<red>65535</red><fcolor>0.000000 , 0.000000 , 1.000000 , 1.000000</fcolor>", Color(0, 0, 1)},
        {"colour string keeps alpha", "<fcolor>0.1,0.2,0.3,0.5</fcolor>", Color(0.1f, 0.2f, 0.3f, 0.5)},
        {"unparsable string keeps the earlier", "<fred>1</fred><fcolor>red</fcolor>", Color(1, 0, 0)},
        {"empty string is no colour", "<fcolor></fcolor>", std::nullopt},
        {"no colour element", "<cname>R02</cname>", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto entry = entryFromXML(QStringLiteral("<color>%1</color>").arg(QLatin1String(c.children)));
        EXPECT_EQ(entry->color(), c.color) << c.name;
    }
}

TEST(QVColorEntryTest, ReadsWhatIsPresentAndLeavesTheRestEmpty)
{
    // An entry read from a file starts out empty and does not take on the defaults of a new entry
    // checked at the end of this test.
    const auto bare = entryFromXML("<color/>");
    EXPECT_EQ(bare->name(), "");
    EXPECT_EQ(bare->fullName(), "");
    EXPECT_FALSE(bare->transmission());
    EXPECT_TRUE(bare->transmissionValues().isEmpty());

    // The transmission is read despite the leading space and the percent sign. Samples of both
    // spectrum elements are joined in file order, and "x" becomes 0 instead of being skipped, so
    // the samples after it keep their positions.
    const auto full = entryFromXML("<color><cname>R02</cname><full_cname>Pale &amp; Warm</full_cname>"
                                   "<trans> 42.5%</trans><spectrum><t>10</t><t>x</t><t>-3.25</t></spectrum>"
                                   "<spectrum><t>7</t></spectrum></color>");
    EXPECT_EQ(full->name(), "R02");
    EXPECT_EQ(full->fullName(), "Pale & Warm");
    EXPECT_EQ(full->transmission(), 42.5);
    EXPECT_EQ(full->transmissionValues(), QList<double>({10, 0, -3.25, 7}));

    // A new entry is a full, white, clear filter.
    const QVColorEntry fresh;
    EXPECT_EQ(fresh.name(), "????");
    EXPECT_EQ(fresh.fullName(), "untitled");
    EXPECT_EQ(fresh.color(), Color::whiteColor());
    EXPECT_EQ(fresh.transmission(), 100);
    EXPECT_EQ(fresh.transmissionValues(), QList<double>(10, 100.0));
}

TEST(QVColorEntryTest, WritesTheCurrentFormAndRoundTrips)
{
    QVColorEntry entry;
    entry.setName("R02");
    entry.setFullName("Pale <Amber>");
    entry.setColor(Color(1, 0.5, 0.25));
    entry.setTransmissionValues({10, 20.5, 30, 40, 50, 60, 70, 80, 90, 100});
    const QString written = entry.xmlObject()->xmlString();
    EXPECT_TRUE(written.contains("<cname>R02</cname>"));
    EXPECT_TRUE(written.contains("<fcolor>1.000000 , 0.500000 , 0.250000 , 1.000000</fcolor>"));
    // This is the new entry's default of 100; setting the samples leaves the overall transmission
    // alone.
    EXPECT_TRUE(written.contains("<trans>100</trans>"));
    EXPECT_TRUE(written.contains("<t>20.5</t>"));
    EXPECT_FALSE(written.contains("<red>"));
    const auto root = parseXML(written);
    ASSERT_TRUE(root);
    QStringList tags;
    for (const auto &child : root->children())
        tags << child->ident();
    // Comparing the whole list fixes the order of the elements and shows that only one colour form
    // is written.
    EXPECT_EQ(tags, QStringList({"cname", "full_cname", "fcolor", "trans", "spectrum"}));
    EXPECT_EQ(root->allForQuery("<color><spectrum><t>").size(), 10u);

    entry.setTransmission(42.5);
    EXPECT_TRUE(entry.xmlObject()->xmlString().contains("<trans>42.5</trans>"));

    // Written, read and written again: the same bytes, also for the empty fields.
    QVColorEntry empty;
    // A missing colour, transmission and spectrum must come back missing, not as the white, 100
    // and ten samples of a new entry.
    empty.setColor(std::nullopt);
    empty.setTransmission(std::nullopt);
    empty.setTransmissionValues({});
    for (const QVColorEntry *original : {&entry, &empty}) {
        const QString first = original->xmlObject()->xmlString();
        const auto reread = QVColorEntry::colorEntryWithXMLObject(*parseXML(first));
        EXPECT_EQ(reread->xmlObject()->xmlString(), first);
        EXPECT_EQ(reread->color(), original->color());
        EXPECT_EQ(reread->transmission(), original->transmission());
    }
}

TEST(QVColorEntryTest, ArchiveRoundTripsAndRefusesWrongKinds)
{
    const QSet<QString> allowed = QVColorLibrary::archiveClasses();
    // The second pass clears the optional fields after filling them, so absent values are archived
    // as well as present ones. The alpha of 0.5 in the first pass shows that alpha is kept too.
    for (const bool empty : {false, true}) {
        auto entry = QVColorEntry::colorEntry();
        entry->setName("L201");
        entry->setFullName("CT Blue");
        entry->setColor(Color(0.2, 0.4, 1, 0.5));
        entry->setTransmission(36.25);
        if (empty) {
            entry->setColor(std::nullopt);
            entry->setTransmission(std::nullopt);
            entry->setTransmissionValues({});
        }
        const auto data = KeyedArchiver::archivedData(ArchivableRef(entry));
        ASSERT_TRUE(data);
        const auto decoded = KeyedUnarchiver::unarchivedObjectOfClass<QVColorEntry>(*data, allowed);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->name(), entry->name());
        EXPECT_EQ(decoded->fullName(), entry->fullName());
        EXPECT_EQ(decoded->color(), entry->color());
        EXPECT_EQ(decoded->transmission(), entry->transmission());
        // As vectors: Qt compares two empty lists with a null pointer given to memcmp.
        const auto &a = decoded->transmissionValues(), &b = entry->transmissionValues();
        EXPECT_EQ(std::vector<double>(a.begin(), a.end()), std::vector<double>(b.begin(), b.end()));
    }

    // A colour that is text, a spectrum holding text: a failed read, not a half entry.
    for (const auto &[key, value] :
         {std::pair{QVColorEntry::ColorKey, QVariant(QStringLiteral("red"))},
          std::pair{QVColorEntry::SpectrumKey, QVariant(QVariantList{1.0, "x"})}}) {
        const auto data = archivedStandIn(QStringLiteral("QVColorEntry"), {{key, value}});
        ASSERT_TRUE(data);
        QString error;
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<QVColorEntry>(*data, allowed, &error))
            << key.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(QVColorEntryTest, SpectrumGivesTheScreenColour)
{
    struct Case {
        const char *name;
        QList<double> spectrum;
        // Empty when the spectrum has fewer than nine samples.
        std::optional<Color> color;
    };
    // A sample level of 75 already counts as full: a flat 30 gives 30 / 75 = 0.4, and a flat 100
    // is capped at 1. In the reds row, 30, 60 and 90 average 60, and 60 / 75 is the red of 0.8;
    // the green of 0.1 equals 30 / 4 / 75, so the far samples reach into green as well. The first
    // and last of ten samples have no effect, which is why nine are enough.
    const Case cases[] = {
        {"flat 75 %", QList<double>(10, 75.0), Color(1, 1, 1)},
        {"flat 100 % is capped", QList<double>(10, 100.0), Color(1, 1, 1)},
        {"only the reds", {0, 0, 0, 0, 0, 0, 30, 60, 90, 0}, Color(0.8, 0.1, 0)},
        {"the ends do not count", {100, 0, 0, 0, 0, 0, 0, 0, 0, 100}, Color(0, 0, 0)},
        {"not a number becomes 1", {0, NAN, 0, 0, 0, 0, 0, 0, 0, 0}, Color(0, 0, 1)},
        {"nine samples are enough", QList<double>(9, 30.0), Color(0.4, 0.4, 0.4)},
        {"eight are not", QList<double>(8, 30.0), std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        QVColorEntry entry;
        entry.setTransmissionValues(c.spectrum);
        const auto color = entry.colorWithTransmissionValues();
        // Has to stop the test on a mismatch, as the block below reads the expected colour
        // whenever a colour was returned.
        ASSERT_EQ(color.has_value(), c.color.has_value()) << c.name;
        if (color) {
            EXPECT_NEAR(color->redComponent(), c.color->redComponent(), 1e-12) << c.name;
            EXPECT_NEAR(color->greenComponent(), c.color->greenComponent(), 1e-12) << c.name;
            EXPECT_NEAR(color->blueComponent(), c.color->blueComponent(), 1e-12) << c.name;
            EXPECT_EQ(color->alphaComponent(), 1) << c.name;
        }
        // A new entry is white, so the rows with too few samples show that this call clears the
        // colour and does not leave the old one in place.
        entry.setScreenColorWithTransmissionValues();
        EXPECT_EQ(entry.color(), color) << c.name;
    }
}

TEST(QVColorEntryTest, SamplesAndWavelengthsStayInsideTheSpectrum)
{
    QVColorEntry entry;
    // The value comes first and the index second. The two calls after it use indexes just outside
    // the ten samples and must neither grow the list nor fail.
    entry.setTransmissionValue(42, 3);
    entry.setTransmissionValue(1, 10);
    entry.setTransmissionValue(1, -1);
    EXPECT_EQ(entry.transmissionValueAtIndex(3), 42);
    EXPECT_EQ(entry.transmissionValues().size(), 10);
    EXPECT_FALSE(entry.transmissionValueAtIndex(10));
    EXPECT_FALSE(entry.transmissionValueAtIndex(-1));
    // The ten samples run from 340 to 700, an even step of 40 if spread equally: 340 + 9 * 40 =
    // 700.
    EXPECT_EQ(QVColorEntry::transmissionWavelengthForIndex(0), 340);
    EXPECT_EQ(QVColorEntry::transmissionWavelengthForIndex(9), 700);
    EXPECT_FALSE(QVColorEntry::transmissionWavelengthForIndex(10));
    EXPECT_FALSE(QVColorEntry::transmissionWavelengthForIndex(-1));
}

TEST(QVColorEntryTest, OrdersByName)
{
    struct Case {
        const char *a, *b;
        int order;
    };
    // The first character decides before any number, so L99 comes before R1 and 14 before 2. After
    // that numbers count by value, putting R2 before R14. Leading zeros, fractions and trailing
    // text make no difference: R02 ties with R2, 2.9 with 2.1 and R5x with R5y. Text without a
    // number counts as 0, so RX ties with R0. Numbers too large for an int, as in R99999999999,
    // must still sort high and not wrap round.
    const Case cases[] = {
        {"R2", "R14", -1},  {"L201", "L202", -1}, {"14", "2", -1},
        {"R", "R5", -1},    {"R02", "R2", 0},     {"R", "R", 0},
        {"", "R", -1},      {"", "", 0},          {"L99", "R1", -1},
        {"R5x", "R5y", 0},  {"2.9", "2.1", 0},    {"-3", "-10", 1},
        {"1e400", "19", 1}, {"RX", "R0", 0},      {"R99999999999", "R1", 1},
    };
    for (const Case &c : cases) {
        QVColorEntry a, b;
        a.setName(QString::fromUtf8(c.a));
        b.setName(QString::fromUtf8(c.b));
        EXPECT_EQ(a.compareByName(b), c.order) << c.a << " vs " << c.b;
        // Swapping the two must flip the sign, or a sort would depend on which one it happened to
        // pass first.
        EXPECT_EQ(b.compareByName(a), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(QVColorEntryTest, OrdersByFullNameAndHue)
{
    QVColorEntry a, b;
    a.setFullName("Amber");
    b.setFullName("amber");
    // Names that differ only in case are not ties; the capital comes first.
    EXPECT_EQ(a.compareByFullName(b), -1);
    EXPECT_EQ(b.compareByFullName(b), 0);

    // No colour, and a colour whose components overflowed, count as hue 0: never NaN.
    const std::optional<Color> colors[] = {Color::colorWithHue(0.5, 1, 1), std::nullopt,
                                           Color(INFINITY, INFINITY, 0), Color::colorWithHue(0.25, 1, 1),
                                           Color(0.5, 0.5, 0.5)};
    QVColorEntryList entries;
    for (const auto &color : colors) {
        entries.append(QVColorEntry::colorEntry());
        entries.last()->setColor(color);
    }
    // Entries 1, 2 and 4 are the missing, the overflowed and the grey colour, which all tie at hue
    // 0. Entries 3 and 0 have hues 0.25 and 0.5.
    EXPECT_EQ(entries[1]->compareByColor(*entries[2]), 0);
    EXPECT_EQ(entries[1]->compareByColor(*entries[4]), 0);
    EXPECT_EQ(entries[3]->compareByColor(*entries[0]), -1);
    // A NaN hue would be neither less nor greater than any other and so seem equal to all of them,
    // although 0.25 and 0.5 differ. That breaks the order std::sort relies on, and trying every
    // triple of entries would expose it.
    EXPECT_TRUE(
        isStrictWeakOrder(entries, [](const auto &x, const auto &y) { return x->compareByColor(*y) < 0; }));
}

TEST(QVColorEntryTest, PointsInTheColourCylinder)
{
    // Hue is the angle, starting at +y and turning toward +x, twice the saturation is the radius,
    // and brightness is the height. A quarter turn at full saturation is therefore (2, 0, 1). The
    // comparison is exact, so y may not keep the tiny remainder that a cosine of a rounded right
    // angle leaves.
    const QVPoint3d quarter = QVColorEntry::pointFromColor(Color::colorWithHue(0.25, 1, 1));
    EXPECT_EQ(quarter.x(), 2);
    EXPECT_EQ(quarter.y(), 0);
    EXPECT_EQ(quarter.z(), 1);
    const QVPoint3d red = QVColorEntry::pointFromColor(Color(0.5, 0, 0));
    EXPECT_EQ(red.x(), 0);
    EXPECT_EQ(red.y(), 2);
    EXPECT_EQ(red.z(), 0.5);
    // Grey has no saturation, so it lies on the axis whatever its hue.
    const QVPoint3d grey = QVColorEntry::pointFromColor(Color(0.3, 0.3, 0.3));
    EXPECT_TRUE(grey.isEqualToPoint(QVPoint3d(0, 0, 0.3), 1e-12));

    // A saturation step counts twice a brightness step.
    QVColorEntry entry;
    entry.setColor(Color(1, 1, 1));
    // White is at (0, 0, 1) and this grey at (0, 0, 0.5), which makes 0.5. The pink on the next
    // line has saturation 0.5 at full brightness, so it lies 2 * 0.5 = 1 from the axis at the same
    // height.
    EXPECT_NEAR(entry.differenceWithColor(QVColorEntry::pointFromColor(Color(0.5, 0.5, 0.5))), 0.5, 1e-12);
    EXPECT_NEAR(entry.differenceWithColor(QVColorEntry::pointFromColor(Color(1, 0.5, 0.5))), 1.0, 1e-12);
    entry.setColor(std::nullopt);
    // An entry without a colour measures 0 from black, whose point is (0, 0, 0).
    EXPECT_EQ(entry.differenceWithColor(QVColorEntry::pointFromColor(Color(0, 0, 0))), 0);
    entry.setColor(Color(NAN, INFINITY, 0));
    // A NaN difference would fail every comparison with another difference, so broken components
    // must still give something that can be ranked.
    EXPECT_FALSE(std::isnan(entry.differenceWithColor(QVColorEntry::pointFromColor(Color(1, 0, 0)))));
}
