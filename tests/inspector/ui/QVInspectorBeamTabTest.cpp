// Guards the inspector's Beam tab: the beam slider shows and sets the zoom from its narrow to its
// wide end; the intensity changes no instrument and the slider shows their value again after
// the refill; a display switch inverts the stored flag whatever the box showed and posts
// "updateAllBeams"; the beam plane is a length shown back, posting "updateBeams" with the
// document; the transparency is stored as default and in the document; the defined-value pop-up
// lists the chosen channel's values, keeps its state for a channel without any and is off
// without a channel.
#include "InspectorTabFixture.h"

#include "NotificationRecorder.h"

#include "dmx/QVDMXTable.h"
#include "dmx/QVDeviceChannel.h"
#include "dmx/QVDeviceChannels.h"
#include "dmx/QVDeviceInfo.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

namespace
{
// An instrument with a zoom: the fraction of the way from its narrow to its wide angle.
class ZoomingFixture : public FakeFixture
{
public:
    double zoom = 0.25;
    QVariant getObjectForKey(const QString &key) const override
    {
        return key == QStringLiteral("vbm_per") ? QVariant(zoom) : FakeFixture::getObjectForKey(key);
    }
    bool setObject(const QVariant &value, const QString &key) override
    {
        if (key != QStringLiteral("vbm_per"))
            return FakeFixture::setObject(value, key);
        zoom = value.toDouble();
        return true;
    }
};

class QVInspectorBeamTabTest : public InspectorTabFixture
{
protected:
    void SetUp() override
    {
        InspectorTabFixture::SetUp();
        inspector.setCurrentTab(QVInspector::BeamTab);
    }

    // A new instrument, the only one selected.
    template <class Fake> std::shared_ptr<Fake> selectedInstrument()
    {
        auto light = std::make_shared<Fake>();
        layer().addObject(light);
        select({light});
        return light;
    }
};

TEST_F(QVInspectorBeamTabTest, IntensityChangesNoInstrumentAndShowsTheirsAgain)
{
    auto light = selectedInstrument<FakeFixture>();
    auto *slider = control<QSlider>("intensitySlider");
    ASSERT_TRUE(slider->isEnabled());
    ASSERT_EQ(slider->value(), 50);
    slide("intensitySlider", 80);
    RunLoop::runUntilIdle();
    EXPECT_DOUBLE_EQ(light->intensity, 50);
    EXPECT_EQ(slider->value(), 50);
}

TEST_F(QVInspectorBeamTabTest, TheBeamSliderRunsFromTheNarrowToTheWideEndOfTheZoom)
{
    auto light = selectedInstrument<ZoomingFixture>();
    auto *slider = control<QSlider>("vbeamSlider");
    ASSERT_TRUE(slider->isEnabled());
    EXPECT_EQ(slider->value(), 25);
    slide("vbeamSlider", 75);
    EXPECT_DOUBLE_EQ(light->zoom, 0.75);
    RunLoop::runUntilIdle();
    EXPECT_EQ(slider->value(), 75);
    for (const int end : {slider->minimum(), slider->maximum()}) {
        slide("vbeamSlider", end);
        EXPECT_DOUBLE_EQ(light->zoom, end == slider->minimum() ? 0 : 1);
    }
}

TEST_F(QVInspectorBeamTabTest, SwitchesInvertTheStoredFlagAndAnnounce)
{
    QVDocumentViewSettingsManager &settings = *document->viewSettings();
    settings.setShouldShowBeamPaths(true);
    auto *box = control<QCheckBox>("showBeamsButton");
    // The box disagrees with the flag.
    box->setChecked(false);
    NotificationRecorder all(QVDocument::UpdateAllBeamsNotification);
    box->click();
    EXPECT_FALSE(settings.shouldShowBeamPaths());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(all.countFor(document->notificationObject()), 1);
    control<QCheckBox>("showShuttersButton")->click();
    EXPECT_TRUE(settings.shouldShowBeamShutters());

    slide("beamTransparencySlider", 40);
    EXPECT_FLOAT_EQ(QVInspector::beamTransparency(), 0.4f);
    EXPECT_DOUBLE_EQ(settings.beamTransparency(), 0.4);
    EXPECT_EQ(all.countFor(document->notificationObject()), 3);
}

TEST_F(QVInspectorBeamTabTest, TheBeamPlaneIsALengthAnnouncedForTheDocument)
{
    document->world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
    NotificationRecorder beams(QVDocument::UpdateBeamsNotification);
    type("beamPlaneField", "4'");
    EXPECT_EQ(beams.countFor(document->notificationObject()), 1);
    EXPECT_EQ(control<QLineEdit>("beamPlaneField")->text(), document->beamPlaneString());
    EXPECT_DOUBLE_EQ(document->viewSettings()->beamPlane(),
                     document->world()->floatWithUnitsObject(QStringLiteral("4'")));
}

TEST_F(QVInspectorBeamTabTest, DefinedValuesFollowTheChosenChannel)
{
    // A type whose profile has a zoom channel without defined values and a gobo channel with two.
    auto profile = std::make_shared<QVDeviceInfo>();
    QVDeviceChannels &channels = *profile->deviceChannels();
    for (const char *name : {"zoom", "gobo"}) {
        auto channel = std::make_shared<QVDeviceChannel>();
        channel->setKey(QString::fromLatin1(name));
        channels.addDeviceChannel(channel, channels.numberOfChannels(), nullptr);
    }
    QVDeviceChannel *gobo = channels.deviceChannelAtIndex(1);
    gobo->setDMXTable(
        QVDMXTable::DMXTableWithDataArray({{"level", "value"}, {"10", "Stars"}, {"60", "Leaves"}}, gobo));
    auto entry = makeEntry(QStringLiteral("conv"), QStringLiteral("MOVER"));
    entry->setDeviceInfo(profile);
    document->key()->addEntry(entry, -1, nullptr);
    document->key()->selectEntryWithKeyID("MOVER");

    auto *address = control<QComboBox>("addressPopUp");
    address->addItems({"Zoom", "Gobo"});
    auto *values = control<QComboBox>("valuePopUp");
    struct Case {
        int channel;
        bool enabledBefore;
        bool enabledAfter;
        int items;
    } const cases[] = {
        {0, true, true, 0},   // no defined values: the state stays
        {0, false, false, 0}, //
        {1, false, true, 2},  // the gobo's two values
        {-1, true, false, 0}, // no channel: off
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channel);
        address->setCurrentIndex(c.channel);
        values->setEnabled(c.enabledBefore);
        inspector.deviceAddressPopupChanged();
        EXPECT_EQ(values->isEnabled(), c.enabledAfter);
        EXPECT_EQ(values->count(), c.items);
    }
}

} // namespace
