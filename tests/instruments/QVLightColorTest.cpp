// Guards the colours an instrument takes from its gel: the shape's fill and stroke follow a gel
// only under "auto_color" and "auto_color_stroke", as one undo step, with nearly black gels
// filling dark grey and nearly white ones stroking black; a colour-mixing type is coloured
// directly, while a colour frame that takes the gel leaves the shape alone; the beam colour is
// white and the rendering colour the fill, whatever nameless entry a colour list holds.
#include "InstrumentDrawing.h"

#include "dmx/QVDeviceInfo.h"
#include "dmx/QVLevelSender.h"
#include "libraries/QVColorLibrary.h"
#include "shapes/QVShapeDocument.h"

#include <QDir>

namespace
{

// Gives a test a colour library of two gels with known values, R02 as (1, 0.5, 0) and L201 as (0,
// 0.2, 1), so that expectations on gel names don't depend on installed colour files. The library
// is shared state, set up again before each test body.
class QVLightColorTest : public InstrumentDrawingFixture
{
protected:
    // The base fixture goes first, then the file is written and closed, and the library is loaded
    // last. Closing flushes the buffered text, without which the library could read an empty or
    // cut file. A failed assertion here makes the test framework skip the test body.
    void SetUp() override
    {
        InstrumentDrawingFixture::SetUp();
        ASSERT_TRUE(colorsDir.isValid() && QDir().mkpath(colorsDir.filePath(QStringLiteral("colors"))));
        QFile file(colorsDir.filePath(QStringLiteral("colors/test.qvcolors")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(parseXML(QStringLiteral("<color_library>") + color("R02", "1 , 0.5 , 0 , 1") +
                            color("L201", "0 , 0.2 , 1 , 1") + QStringLiteral("</color_library>"))
                       ->xmlString()
                       .toUtf8());
        file.close();
        QVColorLibrary::initSharedLibraryWithStandardFiles({colorsDir.path()});
    }

    // The two-argument form of arg fills both %1 places in one pass, so "R02" gives the short name
    // "R02" and the full name "R02 full". The colour text is four numbers parted by " , ", the
    // last being 1 in both gels.
    static QString color(const char *name, const char *fcolor)
    {
        return QStringLiteral("<color><cname>%1</cname><full_cname>%1 full</full_cname><fcolor>%2</fcolor>"
                              "</color>")
            .arg(QString::fromLatin1(name), QString::fromLatin1(fcolor));
    }

    // Writes both preferences on each call, so a case can't inherit one of them from the case
    // before it.
    static void setPreferences(bool fill, bool stroke)
    {
        UserDefaults::standard().setBool(fill, QStringLiteral("auto_color"));
        UserDefaults::standard().setBool(stroke, QStringLiteral("auto_color_stroke"));
    }

    // Removes its directory when the fixture is destroyed, so the library file lasts as long as
    // the test that uses it.
    QTemporaryDir colorsDir;
};

// The fill and stroke expected on an instrument whose colours were left alone, as the "neither"
// case below shows.
const Color kRed(1, 0, 0), kBlue(0, 0, 1);

// A missing colour ends this helper but not the calling test, which goes on to its next check.
// Alpha isn't compared.
void expectColor(const std::optional<Color> &actual, const Color &expected, const char *what)
{
    ASSERT_TRUE(actual) << what;
    EXPECT_NEAR(actual->redComponent(), expected.redComponent(), 1e-9) << what;
    EXPECT_NEAR(actual->greenComponent(), expected.greenComponent(), 1e-9) << what;
    EXPECT_NEAR(actual->blueComponent(), expected.blueComponent(), 1e-9) << what;
}

} // namespace

TEST_F(QVLightColorTest, AGelColoursTheShapeByThePreferences)
{
    // The fill expected in place of a nearly black gel. Writing 1.0 keeps the division out of
    // integers, where 1 / 3 would be 0 and give black.
    const Color grey = Color::colorWithCalibratedWhite(1.0 / 3);
    struct Case {
        const char *what;
        Color gel;
        bool autoFill, autoStroke;
        Color fill, stroke;
    };
    // The limits apply to the sum of the three components, and the limit itself still counts as a
    // normal colour. 0.1 + 0.1 + 0.05 = 0.25 is below 0.3, so the fill turns grey while the stroke
    // keeps the gel; 1 + 1 + 0.96 = 2.96 is above 2.95, so the stroke turns black while the fill
    // keeps the gel.
    const Case cases[] = {
        {"nearly black", Color(0.1, 0.1, 0.05), true, true, grey, Color(0.1, 0.1, 0.05)},
        {"exactly 0.3", Color(0.3, 0, 0), true, true, Color(0.3, 0, 0), Color(0.3, 0, 0)},
        {"nearly white", Color(1, 1, 0.96), true, true, Color(1, 1, 0.96), Color(0, 0, 0)},
        {"exactly 2.95", Color(1, 1, 0.95), true, true, Color(1, 1, 0.95), Color(1, 1, 0.95)},
        {"fill only", Color(0, 1, 0), true, false, Color(0, 1, 0), kBlue},
        {"stroke only", Color(0, 1, 0), false, true, kRed, Color(0, 1, 0)},
        {"neither", Color(0, 1, 0), false, false, kRed, kBlue},
    };
    for (const Case &c : cases) {
        setPreferences(c.autoFill, c.autoStroke);
        auto light = lightAt("S26", QPointF(0, 0));
        // Both are switched off first, so the checks below prove that colouring switches drawing
        // on for the part it colours, and leaves the other part off.
        light->setDrawFill(false);
        light->setDrawStroke(false);
        light->colorizeWithColor(c.gel);
        expectColor(light->fillColor(), c.fill, c.what);
        expectColor(light->strokeColor(), c.stroke, c.what);
        EXPECT_EQ(light->drawFill(), c.autoFill) << c.what;
        EXPECT_EQ(light->drawStroke(), c.autoStroke) << c.what;
    }
    // No colour changes nothing.
    setPreferences(true, true);
    auto light = lightAt("S26", QPointF(0, 0));
    light->colorizeWithColor(std::nullopt);
    expectColor(light->fillColor(), kRed, "none");
}

TEST_F(QVLightColorTest, AGelChangeIsOneUndoStepNamedByTheSchema)
{
    setPreferences(true, true);
    auto light = lightAt("S26", QPointF(0, 0));
    // The check after the undo expects an empty stack, so the making of the instrument must not be
    // left on it as a step.
    settle();
    light->setInfo(QStringLiteral("R02"), QLatin1String("color"));
    expectColor(light->fillColor(), Color(1, 0.5, 0), "gel fill");
    // Lets work left pending by the change run before the undo, so it can't add a step afterwards.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    // Nothing may remain after one undo: the gel name, the fill and the stroke must all have gone
    // back together.
    EXPECT_FALSE(undo()->canUndo());
    expectColor(light->fillColor(), kRed, "undone fill");
    expectColor(light->strokeColor(), kBlue, "undone stroke");
    EXPECT_EQ(light->infoForKey(QStringLiteral("color")), "");

    // Alone, the colour change is named by the schema's name of the last colour it sets.
    light->colorizeWithColor(Color(0, 1, 0));
    // The stroke's name is expected because both preferences are still on and the stroke is set
    // after the fill.
    EXPECT_EQ(undo()->undoActionName(), document->humanKeyForGraphicKey(QVShape::StrokeColorProperty));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_FALSE(undo()->canUndo());
    expectColor(light->fillColor(), kRed, "undone fill");
}

TEST_F(QVLightColorTest, MixingTypesTakeTheGelAndColourFramesLeaveTheShape)
{
    setPreferences(true, false);
    // A colour frame with two gels, L201 at level 10 and R02 at level 20. R02 is the gel asked for
    // below, so the frame can take it.
    const auto frame = parseXML(
        QStringLiteral("<device><dchans><devicechan><os>0</os><key>color</key><dmxtable>"
                       "<dmxentry><lv>10</lv><v>L201</v></dmxentry><dmxentry><lv>20</lv><v>R02</v></dmxentry>"
                       "</dmxtable></devicechan></dchans></device>"));
    ASSERT_TRUE(frame);
    struct Case {
        const char *kind;
        const char *mixType; // none when null
        bool frame;
        bool coloured;
    };
    // A mix type outranks the frame: with both present the shape is still coloured. "zzz" shows
    // that having a mix type is what counts, not whether its model is known. A frame keeps the
    // shape unchanged just where there is no mix type.
    const Case cases[] = {
        {"ers", nullptr, true, false},
        {"ers", nullptr, false, true},
        {"cmymvr", "rgba", true, true},
        {"cmymvr", "zzz", true, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Gives each case its own type, T0 to T3, so settings made on one type don't reach the
        // next case.
        const QByteArray id = "T" + QByteArray::number(n++);
        QVKeyEntryPtr type = addType(c.kind, id.constData(), {});
        if (c.mixType)
            type->setObject(QString::fromLatin1(c.mixType), QStringLiteral("mixtype"));
        if (c.frame)
            type->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*frame));
        auto light = lightAt(id.constData(), QPointF(0, 0));
        // The result tells whether the type mixes colours. Green is used here and R02 below, so a
        // fill taken from this call would show up as a wrong colour.
        EXPECT_EQ(light->setMixValuesWithColor(Color(0, 1, 0)), c.mixType != nullptr) << id.constData();
        light->colorizeWith(QStringLiteral("R02"));
        expectColor(light->fillColor(), c.coloured ? Color(1, 0.5, 0) : kRed, id.constData());
        // An unknown gel changes nothing.
        light->colorizeWith(QStringLiteral("G99"));
        expectColor(light->fillColor(), c.coloured ? Color(1, 0.5, 0) : kRed, id.constData());
    }
    // A frame with no table takes nothing.
    QVKeyEntryPtr bare = addType("ers", "BARE", {});
    bare->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*parseXML(
        QStringLiteral("<device><dchans><devicechan><key>color</key></devicechan></dchans></device>"))));
    // The channel has the key "color" but no table to look the gel up in, so the call must report
    // that nothing was taken.
    EXPECT_FALSE(lightAt("BARE", QPointF(0, 0))->colorizeWithFrameFor(Color(1, 0.5, 0)));
}

TEST_F(QVLightColorTest, TheBeamIsWhiteAndRenderingTakesTheFillEvenWithANamelessEntry)
{
    // A nameless entry with a transmission colour of its own in the document's list.
    key->colors()->addEntriesFromXMLObject(*parseXML(QStringLiteral(
        "<color_library><color><fcolor>0 , 1 , 0 , 1</fcolor><trans>50</trans><spectrum>"
        "<t>50</t><t>50</t><t>50</t><t>50</t><t>50</t><t>50</t><t>50</t><t>50</t><t>50</t><t>50</t>"
        "</spectrum></color></color_library>")));
    // Proves that the nameless entry was really stored; otherwise the checks below would pass
    // without testing it.
    ASSERT_EQ(key->colors()->count(), 1);
    for (const bool autoFill : {false, true}) {
        setPreferences(autoFill, false);
        // No gel, a gel in the library and an unknown one. The first and last are where a lookup
        // might wrongly land on the nameless green entry.
        for (const char *gel : {"", "R02", "G99"}) {
            auto light = lightAt("S26", QPointF(0, 0));
            light->setInfoObject(QString::fromLatin1(gel), QStringLiteral("color"));
            // Set after the gel, so that red is the fill whatever the gel did under the
            // preference, and rendering must return it.
            light->setFillColor(kRed);
            for (const bool transmission : {false, true})
                expectColor(light->colorForBeamUsingTransmission(transmission), Color(1, 1, 1), gel);
            expectColor(light->colorForRendering(), kRed, gel);
        }
    }
}

namespace
{
// Counts the brackets of level sends and the undo manager they were given.
class CountingSender : public QVLevelSender
{
public:
    int begun = 0, ended = 0;
    UndoManager *undo = nullptr;
    void beginCollectingChannelsWithUndo(UndoManager *u) override
    {
        ++begun;
        undo = u;
    }
    // The closing call must be given the same undo manager as the opening one.
    void endCollectingChannelsAndSendCommandWithUndo(UndoManager *u) override
    {
        ++ended;
        EXPECT_EQ(u, undo);
    }
};
// Has static storage because the finder installed below hands out its address, which must outlive
// the test.
CountingSender counting;
} // namespace

TEST_F(QVLightColorTest, LevelSendsAreBracketedOnlyWhenASenderExists)
{
    const auto frame = parseXML(QStringLiteral(
        "<device><dchans><devicechan><key>color</key><dmxtable><dmxentry><lv>20</lv><v>R02</v></dmxentry>"
        "</dmxtable></devicechan></dchans></device>"));
    addType("cmymvr", "RGB", {{"mixtype", "rgb"}});
    addType("ers", "FRAME", {})->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*frame));
    auto mixer = lightAt("RGB", QPointF(0, 0));
    auto scroller = lightAt("FRAME", QPointF(0, 0));
    // Clears the counts, as the object is shared by whatever runs in this process.
    counting = CountingSender();
    // Without a sender nothing is bracketed.
    EXPECT_TRUE(mixer->setMixValuesWithColor(Color(1, 0, 0)));
    EXPECT_EQ(counting.begun, 0);
    // Installed after the check without a sender, since the finder is static and applies from here
    // on.
    QVLevelSender::setSharedSenderFinder([]() -> QVLevelSender * { return &counting; });
    EXPECT_TRUE(mixer->setMixValuesWithColor(Color(1, 0, 0)));
    EXPECT_TRUE(scroller->colorizeWithFrameFor(Color(1, 0.5, 0)));
    // One bracket for the mixer and one for the scroller. The mixer's first call came before the
    // finder and isn't counted.
    EXPECT_EQ(counting.begun, 2);
    EXPECT_EQ(counting.ended, 2);
    EXPECT_EQ(counting.undo, undo());
}
