// View settings: the defaults of a new manager, the bounce-distance rule, the inspector width
// taken off the stored frame and given back on reading, zoom 0 never kept, the <model_data>
// element, and the view-state dictionary of XML plots.

#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVViewSettingsModel.h"
#include "platform/Color.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace
{

// Makes a new, empty plot element for the settings to write into. Each test that writes uses its
// own, so elements from an earlier write can't mix in.
ZQXMLObjectPtr plotRoot()
{
    return ZQXMLObject::objectWithIdent(QStringLiteral("qvplot"));
}

class QVViewSettingsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The user defaults are shared by the whole process. These are the three keys the tests
        // here set, and leaving one behind would change the transparency or the export origin in a
        // later test.
        for (const char *key : {"beamtrans", "beamexport_use_modelpt", "beamexport_use_plane"})
            UserDefaults::standard().removeObjectForKey(QLatin1String(key));
    }
};

} // namespace

TEST_F(QVViewSettingsTest, NewManagerDefaults)
{
    // Has to be set before the manager is made, because the manager takes its transparency from
    // here.
    UserDefaults::standard().setDouble(0.4, QStringLiteral("beamtrans"));
    const auto settings = QVDocumentViewSettingsManager::qvdocumentViewSettings();
    EXPECT_TRUE(settings->shouldShowBeamPaths());
    for (bool flag :
         {settings->fullPDFQuality(), settings->overrideColor(), settings->disableFieldSelection(),
          settings->connectBeams(), settings->showPointByPoint(), settings->showChannelLevels(),
          settings->shouldShowAltBeamPaths(), settings->shouldShowBeamShutters(), settings->restoreModel(),
          settings->restoreFrontSection(), settings->restoreSideSection()})
        EXPECT_FALSE(flag);
    // The value -1 means that no distance has been chosen yet, and
    // initBounceDistanceWithRulerUnits fills it in.
    EXPECT_EQ(settings->bounceDistance(), -1);
    EXPECT_EQ(settings->modelPoint(), QPointF(0, 0));
    // A dictionary that was never set is told apart from an empty one: here there is none, while
    // reading an empty model_data element makes one.
    EXPECT_FALSE(settings->modelDictionary());
    EXPECT_FALSE(settings->restoreTabList());
    EXPECT_DOUBLE_EQ(settings->beamTransparency(), 0.4);

    const QVViewSettingsModel &model = *settings->viewSettings();
    EXPECT_TRUE(model.showInspector());
    EXPECT_EQ(model.zoom(), 1);
    EXPECT_FALSE(model.showRulers() || model.drawGrid() || model.snapToGrid() || model.showPageBreaks());
    EXPECT_EQ(model.windowFrameRect(), QRectF(0, 0, 0, 0));
}

TEST_F(QVViewSettingsTest, BounceDistanceIsChosenOnceByUnit)
{
    struct Case {
        const char *units;
        double distance;
    };
    for (const Case &c : {Case{"Centimeters", 113.4}, Case{"Scale Meters", 113.4}, Case{"Inches", 108},
                          Case{"Scale Feet", 108}}) {
        // Each case needs a manager of its own, since the distance is settled by the first call.
        QVDocumentViewSettingsManager settings;
        settings.initBounceDistanceWithRulerUnits(QLatin1String(c.units));
        EXPECT_DOUBLE_EQ(settings.bounceDistance(), c.distance) << c.units;
        // The second call asks for inches. For the metric units a repeated choice would turn 113.4
        // into 108, so those are the cases in which this check can fail.
        settings.initBounceDistanceWithRulerUnits(QStringLiteral("Inches"));
        EXPECT_DOUBLE_EQ(settings.bounceDistance(), c.distance) << "chosen once: " << c.units;
    }
}

TEST_F(QVViewSettingsTest, InspectorWidthIsTakenOffTheStoredFrameAndGivenBack)
{
    QVViewSettingsModel model;
    model.setShowInspector(true);
    model.setZoom(2.5);
    model.setShowRulers(true);
    QVariantMap dict;
    // With the inspector showing, its width of 270 is taken off the frame: 1000 - 270 = 730. The
    // model keeps the reduced width as well, not only the dictionary.
    model.addToDictionary(dict, QRectF(50, 60, 1000, 700), QRectF(1, 2, 300, 400));
    EXPECT_EQ(dict.value(QStringLiteral("wframew")).toDouble(), 730);
    EXPECT_EQ(model.windowFrameRect().width(), 730);
    EXPECT_EQ(dict.value(QStringLiteral("shoInspect")).toBool(), true);

    QVViewSettingsModel read;
    // Reading adds the width back, 730 + 270 = 1000, so the window returns at the size it had with
    // its inspector.
    read.setupWithDictionary(dict);
    EXPECT_EQ(read.windowFrameRect(), QRectF(50, 60, 1000, 700));
    EXPECT_EQ(read.documentVisibleRect(), QRectF(1, 2, 300, 400));
    EXPECT_EQ(read.zoom(), 2.5);
    EXPECT_TRUE(read.showRulers());

    // The width is added even when no frame was stored: 0 + 270 = 270. A caller can't take a width
    // above 0 as a sign that a frame was read.
    QVViewSettingsModel noFrame;
    noFrame.setupWithDictionary({{QStringLiteral("shoInspect"), true}});
    EXPECT_EQ(noFrame.windowFrameRect().width(), 270);
}

TEST_F(QVViewSettingsTest, ZoomZeroReadsAsOneAndWrongKindsAsZero)
{
    QVViewSettingsModel model;
    model.setZoom(3);
    // The text values check that kinds are not converted. Qt's own conversion would turn "yes"
    // into true and "12" into 12, but here a value of the wrong kind counts as false or 0.
    model.setupWithDictionary({{QStringLiteral("zoom"), 0.0},
                               {QStringLiteral("shogrid"), QStringLiteral("yes")},
                               {QStringLiteral("scrlocx"), QStringLiteral("12")}});
    EXPECT_EQ(model.zoom(), 1);
    EXPECT_FALSE(model.drawGrid());
    EXPECT_EQ(model.documentVisibleRect().x(), 0);

    // Absent and zero are different cases: a stored 0 becomes 1, while no entry at all leaves the
    // 3 that was set before.
    QVViewSettingsModel missing;
    missing.setZoom(3);
    missing.setupWithDictionary({});
    EXPECT_EQ(missing.zoom(), 3) << "a missing zoom leaves it";
}

TEST_F(QVViewSettingsTest, ModelDataRoundTripsThroughXML)
{
    QVDocumentViewSettingsManager settings;
    // One value of each kind the element can hold: a flag, a number, a text that needs escaping
    // and a colour. The key "unknown" is not one the writer knows, so it is dropped and four
    // entries are left after reading.
    settings.setModelDictionary(
        QVariantMap{{QStringLiteral("clamp_iris"), true},
                    {QStringLiteral("camera_x"), 12.5},
                    {QStringLiteral("QVGLmodel_name"), QStringLiteral("Stage & Fly")},
                    {QStringLiteral("floor_color"), QVariant::fromValue(Color(0.5, 0.25, 0, 1))},
                    {QStringLiteral("unknown"), 1}});
    const ZQXMLObjectPtr root = plotRoot();
    settings.addToXMLRoot(*root);
    const ZQXMLObjectPtr data = root->oneForQuery(QStringLiteral("<qvplot><model_data>"));
    ASSERT_TRUE(data);
    // The order of the elements is the writer's own and not the sorted order of the map, where
    // QVGLmodel_name would come first.
    EXPECT_EQ(
        data->xmlString().remove(QLatin1Char('\n')),
        QStringLiteral("<model_data><camera_x>12.500000</camera_x><clamp_iris>y</clamp_iris>"
                       "<QVGLmodel_name>Stage &amp; Fly</QVGLmodel_name>"
                       "<floor_color>0.500000 , 0.250000 , 0.000000 , 1.000000</floor_color></model_data>"));

    QVDocumentViewSettingsManager read;
    read.setupWithXMLRoot(*ZQXMLObject::rootWithString(root->xmlString()));
    ASSERT_TRUE(read.modelDictionary());
    const QVariantMap &dict = *read.modelDictionary();
    EXPECT_EQ(dict.value(QStringLiteral("clamp_iris")), QVariant(true));
    // Reading is not symmetrical for numbers: the flag comes back as a bool and the colour as a
    // Color, but 12.5 comes back as the text "12.500000". Code that uses the dictionary must
    // accept either kind.
    EXPECT_EQ(dict.value(QStringLiteral("camera_x")), QVariant(QStringLiteral("12.500000")));
    EXPECT_EQ(dict.value(QStringLiteral("floor_color")).value<Color>(), Color(0.5, 0.25, 0, 1));
    EXPECT_EQ(dict.size(), 4);

    // Written again, the text reads as the same number.
    const ZQXMLObjectPtr again = plotRoot();
    // The writer is now given text where it first had a number, and must still produce the same
    // output.
    read.addToXMLRoot(*again);
    EXPECT_EQ(again->oneForQuery(QStringLiteral("<qvplot><model_data>"))->xmlString(), data->xmlString());
}

TEST_F(QVViewSettingsTest, XMLElementsAndTheirAbsence)
{
    QVDocumentViewSettingsManager settings;
    settings.setShowChannelLevels(true);
    settings.setBounceDistance(113.4);
    settings.viewSettings()->setDrawGrid(true);
    const ZQXMLObjectPtr root = plotRoot();
    // The model and the manager write into the same root one after the other, so the order of
    // these two calls decides the order of the elements.
    settings.viewSettings()->addToXMLObject(*root);
    settings.addToXMLRoot(*root);
    // The model_data element is written although no dictionary was set.
    EXPECT_EQ(root->xmlString().remove(QLatin1Char('\n')).toStdString(),
              "<qvplot><show_grid>y</show_grid><snap2grid>n</snap2grid>"
              "<showchanlevels>y</showchanlevels><bounced>113.400000</bounced>"
              "<model_data /></qvplot>");

    // Absent elements leave the values; an empty <model_data> makes an empty dictionary.
    QVDocumentViewSettingsManager read;
    read.setBounceDistance(5);
    read.setupWithXMLRoot(*ZQXMLObject::rootWithString(
        QStringLiteral("<qvplot>\n<model_data/><restore_front_section/><tablist>r0,s1</tablist></qvplot>")));
    EXPECT_EQ(read.bounceDistance(), 5);
    // The element is empty, so its presence alone turns the flag on. The side section has no
    // element and stays off.
    EXPECT_TRUE(read.restoreFrontSection());
    EXPECT_FALSE(read.restoreSideSection());
    EXPECT_EQ(read.restoreTabList(), QStringLiteral("r0,s1"));
    ASSERT_TRUE(read.modelDictionary());
    EXPECT_TRUE(read.modelDictionary()->isEmpty());
}

TEST_F(QVViewSettingsTest, BinaryFormRoundTripsAtSinglePrecision)
{
    QVDocumentViewSettingsManager settings;
    settings.setOverrideColor(true);
    settings.setShouldShowBeamPaths(false);
    settings.setShowChannelLevels(true);
    settings.setIlluminationNormalOption(3);
    // The binary form stores this as a float, so 0.1 comes back as double(0.1f), which is slightly
    // more than 0.1. The other numbers used here, such as 108 and 12.25, fit a float exactly and
    // return unchanged.
    settings.setBeamPlane(0.1);
    settings.setBounceDistance(108);
    settings.setModelPoint(QPointF(12.25, -3));
    settings.setModelDictionary(QVariantMap{{QStringLiteral("cam_y"), 4.0}});
    QVariantMap dict;
    settings.addToDictionary(dict);
    // These two entries are put in by hand, so for them the test covers reading alone.
    dict.insert(QStringLiteral("restore_side_section"), true);
    dict.insert(QStringLiteral("tablist"), QStringLiteral("s2"));

    QVDocumentViewSettingsManager read;
    read.setupWithDictionary(dict);
    EXPECT_TRUE(read.overrideColor());
    EXPECT_FALSE(read.shouldShowBeamPaths());
    EXPECT_TRUE(read.showChannelLevels());
    EXPECT_EQ(read.illuminationNormalOption(), 3);
    EXPECT_EQ(read.beamPlane(), double(0.1f));
    EXPECT_EQ(read.bounceDistance(), 108);
    EXPECT_EQ(read.modelPoint(), QPointF(12.25, -3));
    EXPECT_EQ(read.modelDictionary(), settings.modelDictionary());
    EXPECT_TRUE(read.restoreSideSection());
    EXPECT_FALSE(read.restoreFrontSection());
    EXPECT_EQ(read.restoreTabList(), QStringLiteral("s2"));
}

TEST_F(QVViewSettingsTest, ViewStateDictionaryRestoresTheWindow)
{
    QVDocument doc;
    QVDocumentViewSettingsManager &settings = *doc.viewSettings();
    // With the inspector hidden, the frame's 800 is stored and read back as it is, without the 270
    // being taken off or added.
    settings.viewSettings()->setShowInspector(false);
    settings.viewSettings()->setZoom(1.5);
    settings.viewSettings()->setShowRulers(true);
    settings.setConnectBeams(true);
    settings.setShowChannelLevels(true);
    settings.setModelDictionary(QVariantMap{{QStringLiteral("show_cyc"), true}});
    const QVariantMap dict =
        settings.qvxDocumentDictionaryWithDocument(doc, QRectF(1, 2, 800, 600), QRectF(3, 4, 50, 60));
    // This dictionary leaves out channel levels and the grid. The first was turned on above, yet
    // the document that reads the dictionary has it off.
    EXPECT_FALSE(dict.contains(QStringLiteral("showchanlevels")));
    EXPECT_FALSE(dict.contains(QStringLiteral("shogrid")));
    EXPECT_EQ(dict.value(QStringLiteral("wframew")).toDouble(), 800) << "not narrowed";
    EXPECT_TRUE(dict.value(QStringLiteral("model_dict")).toByteArray().size() > 0);

    // A second document with untouched settings is the target, so what it shows afterwards beyond
    // the defaults came from the dictionary.
    QVDocument other;
    other.viewSettings()->setupDocument(other, dict);
    const QVViewSettingsModel &model = *other.qvviewSettings();
    EXPECT_EQ(model.windowFrameRect(), QRectF(1, 2, 800, 600));
    EXPECT_EQ(model.documentVisibleRect(), QRectF(3, 4, 50, 60));
    EXPECT_FALSE(model.showInspector());
    EXPECT_EQ(model.zoom(), 1.5);
    EXPECT_TRUE(model.showRulers());
    EXPECT_TRUE(other.viewSettings()->connectBeams());
    EXPECT_FALSE(other.viewSettings()->showChannelLevels());
    EXPECT_EQ(other.viewSettings()->modelDictionary(), settings.modelDictionary());
    EXPECT_TRUE(other.printInfo());

    QVariantMap zeroZoom = dict;
    // The document stands at 1.5 from the first setup, so a result of 1 shows that the zero was
    // replaced and not just ignored.
    zeroZoom.insert(QStringLiteral("zoom"), 0);
    other.viewSettings()->setupDocument(other, zeroZoom);
    EXPECT_EQ(other.qvviewSettings()->zoom(), 1);
}

TEST_F(QVViewSettingsTest, BeamExportOrigin)
{
    QVDocumentViewSettingsManager settings;
    settings.setModelPoint(QPointF(5, 6));
    settings.setBeamPlane(36);
    // Both switches are off, so the model point (5, 6) and the plane at 36 are ignored: the world
    // origin passes through with a height of 0.
    const QVPoint3d plain = settings.originForBeamExportWithWorldOrigin(QPointF(100, 200));
    EXPECT_EQ(plain.x(), 100);
    EXPECT_EQ(plain.y(), 200);
    EXPECT_EQ(plain.z(), 0);
    // The same manager gives a new answer after these two lines, so the switches are read at each
    // call and not kept. With both on, the model point replaces x and y and the beam plane becomes
    // z, giving (5, 6, 36).
    UserDefaults::standard().setBool(true, QStringLiteral("beamexport_use_modelpt"));
    UserDefaults::standard().setBool(true, QStringLiteral("beamexport_use_plane"));
    const QVPoint3d model = settings.originForBeamExportWithWorldOrigin(QPointF(100, 200));
    EXPECT_EQ(model.x(), 5);
    EXPECT_EQ(model.y(), 6);
    EXPECT_EQ(model.z(), 36);
}
