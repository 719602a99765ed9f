// Guards the 3-D side of a beam: the numeric and "Spotlight" light records (C-locale numbers, the
// hot-spot and fall-off fix-ups, the alternate-only beam, the reference point, a name that cannot
// break the record), POV-Ray lights checked by the renderer itself, the Collada exporter's calls,
// the candela through the gel and the illuminance at a point.
#include "BeamExportSupport.h"

#include "document/QVDocumentWorldSpace.h"
#include "libraries/QVColorEntry.h"
#include "libraries/QVColorLibrary.h"

#include <QLocale>

#include <cmath>

namespace
{

// Makes the record writer reachable.
class RecordBeam : public QVBeam
{
public:
    using QVBeam::appendRecord;
};

// A locale whose decimal separator is a comma, for the test's duration.
class CommaLocale
{
public:
    CommaLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~CommaLocale() { QLocale::setDefault(_saved); }

private:
    // A default-constructed QLocale takes the default locale in force, and members are initialised
    // before the constructor's body runs, so this holds the locale from before the switch to
    // German, ready for the destructor to put back.
    QLocale _saved;
};

const QVPoint3d origin3d(0, 0, 0);

class QVBeamExportTest : public InstrumentFixture
{
protected:
    // The template lets a test ask for RecordBeam and so reach appendRecord. The beam is given a
    // raw pointer to the light, so the caller holds its own shared pointer for as long as it uses
    // the beam.
    template <typename Beam = QVBeam> std::shared_ptr<Beam> beamOf(const std::shared_ptr<QVLight> &light)
    {
        auto beam = std::make_shared<Beam>();
        beam->initWithLight(light.get());
        layer()->addObject(beam);
        return beam;
    }

    // The transmission is a percentage: 20 lets a fifth of the light through. A light finds the
    // gel by this name, stored under its ColorKey.
    void addGel(const char *name, double transmission)
    {
        auto gel = QVColorEntry::colorEntry();
        gel->setName(QString::fromLatin1(name));
        gel->setTransmission(transmission);
        key->colors()->insertEntry(gel, -1);
    }

    // updateModel takes no format argument but follows this preference, so the format has to be
    // set before the call.
    static void setFormat(const char *format)
    {
        UserDefaults::standard().setObject(QString::fromLatin1(format), QVBeam::ExportFormatPreference);
    }
};

} // namespace

TEST_F(QVBeamExportTest, NumericRecordIsThirteenCLocaleFields)
{
    // The comma is also the field separator here: a number formatted through this default locale
    // would read 1,000000 and split into two fields.
    const CommaLocale comma;
    QString text = QStringLiteral("before\n");
    // With a scale of 18 the point (18, 36, 180) becomes 1, 2, 10. The full angle 30 is written as
    // its half, 15, and the level 0.5 as 50 percent. The text already in the string must stay,
    // since records are appended.
    QVBeam::addBeamToString(text, Color::whiteColor(), QVPoint3d(18, 36, 180), origin3d, origin3d, 30, 10000,
                            0.5, 1, 18);
    EXPECT_EQ(text, QStringLiteral("before\n1.000000,1.000000,1.000000,1.000000,2.000000,10.000000,0.000000,"
                                   "0.000000,0.000000,15.000000,10000.000000,50.000000,1.000000\n"));

    // No colour writes zeros; the reference point and scale move the points; nothing reads "nan".
    text.clear();
    // The reference comes off before the scale divides: (20, 4, 2) less (2, 2, 2) is (18, 2, 0),
    // and halved it is 9, 1, 0. The NaN angle and the infinite candela both come out as zero.
    QVBeam::addBeamToString(text, std::nullopt, QVPoint3d(20, 4, 2), QVPoint3d(2, 2, 2), QVPoint3d(2, 2, 2),
                            NAN, std::numeric_limits<double>::infinity(), 1, 0.5, 2);
    EXPECT_EQ(text, QStringLiteral("0.000000,0.000000,0.000000,9.000000,1.000000,0.000000,0.000000,0.000000,"
                                   "0.000000,0.000000,0.000000,100.000000,0.500000\n"));
}

TEST_F(QVBeamExportTest, SpotlightRecordWithNameAndWithout)
{
    const CommaLocale comma;
    QString text;
    QVBeam::addBeamToString(text, Color(1, 0.5, 0.2, 1), QVPoint3d(36, 18, 54), QVPoint3d(18, 0, 0),
                            QVPoint3d(18, 0, 0), 20, 21, 6000, 0.75, 18, QStringLiteral("FOH\r\n1#3\u2028x"));
    // The location (36, 18, 54) less the reference (18, 0, 0), divided by 18, gives 1, 1, 3. CR,
    // LF and U+2028 each turn into one space, because the record is read line by line and a break
    // in the name would shift what follows. Colour parts are cut, not rounded: 0.5 of 255 is 127.5
    // and is written as 127.
    EXPECT_EQ(text, QStringLiteral("Spotlight\n1.000000,1.000000,3.000000\n0.000000,0.000000,0.000000\n"
                                   "N\nFOH  1#3 x\nI\n0.750000\nH\n20.000000\nF\n21.000000\nC\n255,127,51\n"
                                   "P\nI\n6000.000000\nX\nX\n"));
    text.clear();
    // A null name drops the N line together with the name line, and a missing colour is written as
    // black.
    QVBeam::addBeamToString(text, std::nullopt, origin3d, origin3d, origin3d, 15, 16, 1, 1, 18, QString());
    EXPECT_FALSE(text.contains(QLatin1String("N\n")));
    EXPECT_TRUE(text.contains(QLatin1String("C\n0,0,0\n")));
}

TEST_F(QVBeamExportTest, SpotlightAnglesAreFixedUpAndTheReferenceCanBeTheDocumentOrigin)
{
    auto light = newLight("S26");
    auto beam = beamOf<RecordBeam>(light);
    light->setFocusPoint3d(QVPoint3d(180, 0, 0));
    struct Case {
        double main, alternate, hotSpot, fallOff;
    };
    // The alternate angle serves as the hot spot and the main angle as the fall-off, as 40 and 25
    // show. If one is zero, it is set one away from the other, so that the hot spot stays the
    // smaller: 20 gives 20 and 21, 30 gives 29 and 30. With both zero the pair is 15 and 16.
    const Case cases[] = {{0, 0, 15, 16}, {0, 20, 20, 21}, {30, 0, 29, 30}, {40, 25, 25, 40}};
    for (const Case &c : cases) {
        QString text;
        // A format that is neither csv nor txt gets the Spotlight form of the record.
        beam->appendRecord(text, QStringLiteral("dxf"), Color::whiteColor(), light->locationForBeam3d(),
                           light->focusForBeam3d(), origin3d, c.main, c.alternate);
        EXPECT_TRUE(
            text.contains(QStringLiteral("H\n%1\nF\n%2\n")
                              .arg(QString::asprintf("%f", c.hotSpot), QString::asprintf("%f", c.fallOff))))
            << text.toStdString();
    }

    // The reference point (0, 0, 0) instead of the one given, under the preference.
    const QVPoint3d ref(1800, 1800, 1800);
    for (const bool documentCoordinates : {false, true}) {
        UserDefaults::standard().setBool(documentCoordinates, QVBeam::ExportDocumentCoordinatesPreference);
        QString text;
        beam->appendRecord(text, QString(), std::nullopt, QVPoint3d(180, 0, 0), QVPoint3d(180, 0, 0), ref, 30,
                           30);
        // Section 2 is the third line of the record, the focus point. At a scale of 18, (180 -
        // 1800) / 18 is -90 and (0 - 1800) / 18 is -100; with the reference taken as zero, 180 /
        // 18 is 10.
        EXPECT_EQ(text.section(u'\n', 2, 2), documentCoordinates
                                                 ? QLatin1String("10.000000,0.000000,0.000000")
                                                 : QLatin1String("-90.000000,-100.000000,-100.000000"));
    }
}

TEST_F(QVBeamExportTest, RecordsOfABeamFollowTheFormatAndItsPaths)
{
    auto light = newLight("S26");
    auto beam = beamOf(light);
    beam->setLevel(0.5);
    const QVPoint3d hanging = light->locationForBeam3d();
    const double scale = document->world()->qvglScaleConversionFactor();
    struct Case {
        const char *format;
        bool mainPath, altPath;
        QString expected;
    };
    const QString from =
        QString::asprintf("%f,%f,%f", hanging.x() / scale, hanging.y() / scale, hanging.z() / scale);
    // In csv the colour stays at full strength and the level has its own field (50), while txt
    // multiplies the colour by the level, so white at 0.5 reads 0.5 throughout. The Spotlight
    // record carries the light's UIDForOwner as its name.
    const Case cases[] = {
        {"csv", true, false, QStringLiteral("1.000000,1.000000,1.000000,") + from},
        {"txt", true, false, QStringLiteral("0.500000,0.500000,0.500000,") + from},
        // Only the alternate outline: its angle (the instrument's 30) is the beam angle.
        {"csv", false, true, QStringLiteral(",15.000000,10000.000000,50.000000,1.000000\n")},
        {"", false, true, QStringLiteral("\nH\n30.000000\nF\n30.000000\nC\n255,255,255\n")},
        {"", true, true, QStringLiteral("N\n") + light->UIDForOwner() + QStringLiteral("\nI\n0.500000\n")},
    };
    for (const Case &c : cases) {
        setFormat(c.format);
        // One beam serves all the cases, so a path the case does not want must be cleared, or the
        // one from the case before would still count.
        beam->setPath(c.mainPath ? std::optional(squarePath(0, 0, 10)) : std::nullopt);
        beam->setAltPath(c.altPath ? std::optional(squarePath(0, 0, 10)) : std::nullopt);
        QString text;
        beam->updateModel(text, origin3d);
        EXPECT_TRUE(text.contains(c.expected)) << c.format << ": " << text.toStdString();
        // The line count shows that one call writes one record, even with both outlines set: a
        // numeric record is a single line, a named Spotlight record has 18.
        EXPECT_EQ(text.count(u'\n'), QString(c.format).isEmpty() ? 18 : 1);
    }
}

TEST_F(QVBeamExportTest, PovRayLightsByType)
{
    const CommaLocale comma;
    QString text;
    QVBeam::appendStringForPOVWithColor(text, Color(1, 0.5, 0, 1), QVPoint3d(10, 20, 30),
                                        QVPoint3d(0, 100, 0), 15, 2);
    // Coordinates are multiplied by 1.76367 and plan y and z change places, since POV-Ray by
    // convention has y pointing up: (10, 20, 30) becomes 17.6367, 52.9101, 35.2734. Type 2 writes
    // half the given angle as its falloff, 7.5 for 15.
    EXPECT_EQ(text.toStdString(), "\nlight_source {\n\t< 17.636700 , 52.9101 , 35.2734 >\n"
                                  "\tcolor rgb < 1.000000 , 0.500000 , 0.000000 >\n"
                                  "\tspotlight\n\tpoint_at < 0 , 0 , 176.367 >\n"
                                  "\tradius 15.000000\n\tfalloff 7.5\n\ttightness 30\n}\n");
    struct Case {
        int type;
        const char *tail;
    };
    // Type 1 has a tightness and no falloff line; type 7, which has no form of its own, is written
    // like type 0.
    for (const Case c : {Case{0, "\n\tradius 15.000000\n\tfalloff 15\n}\n"},
                         Case{1, "\n\tradius 15.000000\n\ttightness 100\n}\n"},
                         Case{7, "\n\tradius 15.000000\n\tfalloff 15\n}\n"}}) {
        text.clear();
        QVBeam::appendStringForPOVWithColor(text, std::nullopt, origin3d, origin3d, 15, c.type);
        EXPECT_TRUE(text.endsWith(QLatin1String(c.tail))) << c.type << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("rgb < 0.000000 , 0.000000 , 0.000000 >")));
    }
}

TEST_F(QVBeamExportTest, PovRayRendersABeamsLight)
{
    auto light = newLight("S26");
    light->setFocusPoint3d(QVPoint3d(200, 300, 0));
    auto beam = beamOf(light);
    QString text;
    beam->appendStringForPOV(text);
    // The world origin comes off the plan coordinates.
    document->world()->setOrigin(QPointF(100, 50));
    QString moved;
    beam->appendStringForPOV(moved);
    // The origin comes off before the conversion: (200 - 100) * 1.76367 is 176.367, and (300 - 50)
    // * 1.76367 is 440.9175, which stands third because y and z are swapped.
    EXPECT_TRUE(moved.contains(QLatin1String("point_at < 176.367 , 0 , 440.9175 >"))) << moved.toStdString();
    ASSERT_TRUE(text.contains(QLatin1String("falloff 15\n}")));

    // The text from before the origin moved is rendered. What counts is that POV-Ray accepts the
    // scene and exits with 0; the picture itself is not looked at.
    const PovRun run = renderWithPovRay(text, 32, 32);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QLatin1String("Parse Error"))) << run.output.toStdString();
}

TEST_F(QVBeamExportTest, ColladaGetsOneLightAndItsInstance)
{
    auto light = newLight("S26");
    light->setFocusPoint3d(QVPoint3d(180, 360, 0));
    auto beam = beamOf(light);
    beam->setLevel(0.25);
    const QVPoint3d hanging = light->locationForBeam3d();
    const double scale = document->world()->qvglScaleConversionFactor();
    RecordingColladaExporter exporter;
    // The reference point differs from zero so that the checks below notice if it is not
    // subtracted, or is subtracted after the scaling instead of before. The last argument must
    // reach the light's flags unchanged.
    beam->addToColladaExporter(exporter, QVPoint3d(18, 18, 18), 5);
    EXPECT_EQ(exporter.order, QLatin1String("LI"));
    ASSERT_EQ(exporter.lights.size(), 1u);
    // The exporter gets the full angle, not the half angle of the numeric record, and the level
    // apart from the candela and the colour, neither of which is dimmed by it.
    EXPECT_EQ(exporter.lights[0].angle, 30);
    EXPECT_EQ(exporter.lights[0].level, 0.25);
    EXPECT_EQ(exporter.lights[0].candela, 10000);
    EXPECT_EQ(exporter.lights[0].flags, 5);
    ASSERT_TRUE(exporter.lights[0].color);
    EXPECT_EQ(exporter.lights[0].color->redComponent(), 1);
    const auto &instance = exporter.instances.at(0);
    EXPECT_NEAR(instance.location.x(), (hanging.x() - 18) / scale, 1e-9);
    EXPECT_NEAR(instance.location.z(), (hanging.z() - 18) / scale, 1e-9);
    EXPECT_NEAR(instance.focus.y(), (360 - 18) / scale, 1e-9);
    EXPECT_NEAR(instance.focus.z(), -18 / scale, 1e-9);
}

TEST_F(QVBeamExportTest, CandelaThroughTheGel)
{
    addGel("L020", 20);
    addGel("L005", 5);
    addGel("L000", 0);
    auto light = newLight("S26");
    auto beam = beamOf(light);
    struct Case {
        const char *gel;
        double factor, lowLimit, expected;
    };
    // The result is 10000 * (1 - factor * (1 - transmission)): for L020 at 0.5 that is 10000 * (1
    // - 0.5 * 0.8) = 6000. The low limit lifts a smaller transmission, so L005 counts as 0.1 and
    // gives 5500 instead of 5250. A transmission of zero, or a factor of zero or less, leaves the
    // candela as it is.
    const Case cases[] = {
        {"L020", 0.5, 0, 6000},    {"L005", 0.5, 0.1, 5500}, {"L005", 0.5, 0, 5250},
        {"L000", 0.5, 0.1, 10000}, {"L020", 0, 0.1, 10000},  {"L020", -1, 0.1, 10000},
        {"L020", 1, 0, 2000},      {"", 0.5, 0, 10000}, // no gel passes everything
    };
    for (const Case &c : cases) {
        light->storeInfo(QString::fromLatin1(c.gel), QVLight::ColorKey);
        EXPECT_NEAR(beam->candelaModifiedByTransmission(c.factor, c.lowLimit), c.expected, 1e-3)
            << c.gel << " " << c.factor;
    }
    light->storeInfo(QStringLiteral("L005"), QVLight::ColorKey);
    UserDefaults::standard().setDouble(0.5, QVBeam::GelTransmissionFactorPreference);
    // 5500 rather than 5250 shows that the preferred value also applies a low limit of 0.1, not
    // just the stored factor.
    EXPECT_NEAR(beam->preferredCandelaModifiedByTransmission(), 5500, 1e-3);
}

TEST_F(QVBeamExportTest, IlluminanceFromAPointSource)
{
    const QVPoint3d lit(100, 100, 0);
    const double feet = document->world()->scaleFloatWithFloat(360);
    const double direct = 10000 / (feet * feet);
    const double diagonal = document->world()->scaleFloatWithFloat(360 * std::sqrt(2.0));
    // The weight is computed with 1.5707, slightly less than half of pi, so the expected value
    // uses the same constant. That is also why a source straight above gives about 0.0001 of the
    // direct light instead of exactly 0, and needs its wider tolerance below.
    const double slanted = 10000 / (diagonal * diagonal) * std::cos(1.5707 - std::atan(1.0));
    struct Case {
        QVPoint3d source;
        qint64 option;
        double expected, tolerance;
    };
    const Case cases[] = {
        {QVPoint3d(100, 100, 360), 0, direct, 1e-9},
        // Straight above with the normal up: the angle to the normal is 0, which weighs nearly 0.
        {QVPoint3d(100, 100, 360), 1, 0, direct * 1e-3},
        // Level with the point, beside it: a right angle to the up normal.
        {QVPoint3d(460, 100, 0), 1, 0, 0},
        // The weight is the sine of the angle to the normal: 45° above the point gives 0.7071 of
        // the light at that distance, along any of the normals; facing away gives 0.
        {QVPoint3d(460, 100, 360), 1, slanted, 1e-6},
        {QVPoint3d(460, 460, 0), 3, slanted, 1e-6},
        {QVPoint3d(460, -260, 0), 2, slanted, 1e-6},
        {QVPoint3d(-260, 100, -360), 4, slanted, 1e-6},
        {QVPoint3d(460, 100, -360), 5, slanted, 1e-6},
        {QVPoint3d(100, 460, -360), 6, slanted, 1e-6},
        {QVPoint3d(460, 100, 0), 4, 0, 0},
        // The source at the point, and options outside 0 to 6.
        {lit, 0, 0, 0},
        {QVPoint3d(100, 100, 360), 7, 0, 0},
        {QVPoint3d(100, 100, 360), -1, 0, 0},
    };
    for (const Case &c : cases) {
        const double e = QVBeam::illuminationAtPoint(lit, c.source, 10000, c.option, document.get());
        // With the source at the lit point the distance is 0, where the inverse-square division
        // would not give a finite number.
        EXPECT_TRUE(std::isfinite(e));
        EXPECT_NEAR(e, c.expected, c.tolerance) << c.option;
    }

    // A beam lights only what its outlines cover.
    auto light = newLight("S26");
    auto beam = beamOf(light);
    const QVPoint3d hanging = light->locationForBeam3d();
    const QVPoint3d under(hanging.x(), hanging.y(), 0);
    // Without an outline the beam gives nothing, even straight below the light.
    EXPECT_EQ(beam->illuminationAtPoint(under, 0), 0);
    // The square is centred under the light and reaches 5 to either side, so the point 50 away
    // lies outside it. The alternate outline is enough by itself; no main path is set.
    beam->setAltPath(squarePath(hanging.x() - 5, hanging.y() - 5, 10));
    const double d = document->world()->scaleFloatWithFloat(hanging.z());
    EXPECT_NEAR(beam->illuminationAtPoint(under, 0), 10000 / (d * d), 1e-9);
    EXPECT_EQ(beam->illuminationAtPoint(QVPoint3d(hanging.x() + 50, hanging.y(), 0), 0), 0);
}
