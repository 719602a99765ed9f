// Guards defined-value tables where a user meets them: inside the device profile of an
// instrument type. A plot whose type has a colour table writes back byte for byte in both
// formats, the table read back reaches the plot's key for full colour names, and the hookup's
// channels carry their own copy of the table, written without automatic labels.
#include "InstrumentFixture.h"

#include "dmx/QVDeviceInfo.h"
#include "dmx/QVMultiMasterChannels.h"
#include "foundation/ZQXMLObject.h"

namespace
{

// Puts a two-channel device profile on the MOVER type and one instrument of that type on the first
// layer, so the tests can follow a single colour table through saving, loading and the hookup.
class QVDMXTablePlotTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        // Must come first: it makes the document and the key, with the MOVER type the profile is
        // attached to.
        InstrumentFixture::SetUp();
        // The intensity channel has no table, and of the three colour entries just the middle one
        // has a label. Its ampersand has to survive XML escaping both ways.
        const ZQXMLObjectPtr device = ZQXMLObject::rootWithString(QStringLiteral(
            "<device>\n<dchans>\n"
            "<devicechan>\n<os>0</os>\n<key>intensity</key>\n</devicechan>\n"
            "<devicechan>\n<os>1</os>\n<key>color</key>\n<min>0</min>\n<max>100</max>\n<dmxtable>\n"
            "<dmxentry>\n<lv>0</lv>\n<v>Open</v>\n</dmxentry>\n"
            "<dmxentry>\n<lv>12.5</lv>\n<v>R02</v>\n<lbl>Straw &amp; more</lbl>\n</dmxentry>\n"
            "<dmxentry>\n<lv>25</lv>\n<v>R26</v>\n</dmxentry>\n"
            "</dmxtable>\n</devicechan>\n</dchans>\n</device>\n"));
        ASSERT_TRUE(device);
        key->entryWithKeyID(QStringLiteral("MOVER"))->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*device));
        auto light = newLight("MOVER");
        light->setInfo(QStringLiteral("20"), QStringLiteral("chan"));
        light->setInfo(QStringLiteral("101"), QStringLiteral("dim"));
        document->world()->setRulerUnits(QStringLiteral("Scale Meters"));
        settle();
    }

    // Gives null when the type, its device info or the colour channel is absent, so a caller needs
    // to check one pointer.
    static QVDMXTablePtr colorTable(const QVDocument &plot)
    {
        const QVKeyEntryPtr type = plot.key()->entryWithKeyID(QStringLiteral("MOVER"));
        if (!type || !type->deviceInfo())
            return nullptr;
        const QVDeviceChannel *channel = type->deviceInfo()->deviceChannelForKey(QStringLiteral("color"));
        return channel ? channel->dmxTable() : nullptr;
    }
};

} // namespace

TEST_F(QVDMXTablePlotTest, APlotWithAColourTableWritesBackUnchangedInBothFormats)
{
    QVLayerManager::registerArchiveClasses();
    QString error;
    // What a read plot writes: a new instrument's own first write differs elsewhere.
    QVDocument read;
    ASSERT_TRUE(read.loadXMLData(document->documentContentsAsXMLData(), &error)) << qPrintable(error);
    const QByteArray xml = read.documentContentsAsXMLData();
    // Without this check the comparisons below could pass on plots that had all lost the table.
    ASSERT_TRUE(xml.contains("<v>R02</v>\n<lbl>Straw &amp; more</lbl>\n</dmxentry>\n"));
    QVDocument fromXML;
    ASSERT_TRUE(fromXML.loadXMLData(xml, &error)) << qPrintable(error);
    EXPECT_EQ(fromXML.documentContentsAsXMLData().toStdString(), xml.toStdString());

    const std::optional<QByteArray> first = read.documentArchiveData(&error);
    ASSERT_TRUE(first) << qPrintable(error);
    QVDocument fromArchive;
    ASSERT_TRUE(fromArchive.loadArchiveData(*first, &error)) << qPrintable(error);
    // Comparing the archive's plot as XML holds both formats to the same baseline text.
    EXPECT_EQ(fromArchive.documentContentsAsXMLData().toStdString(), xml.toStdString());
    const std::optional<QByteArray> second = fromArchive.documentArchiveData();
    ASSERT_TRUE(second);
    QVDocument again;
    ASSERT_TRUE(again.loadArchiveData(*second, &error)) << qPrintable(error);
    // Archives are compared one generation on: the bytes written after reading the first archive
    // must come out the same after another read.
    EXPECT_EQ(again.documentArchiveData(), second);

    for (const QVDocument *plot : {&fromXML, &fromArchive}) {
        const QVDMXTablePtr table = colorTable(*plot);
        ASSERT_TRUE(table);
        // An entry reads as its value, then a space and its label if it has one: R02 with "Straw &
        // more" gives "R02 Straw & more", while Open stays as it is.
        EXPECT_EQ(table->arrayOfDefinedValues(), (QStringList{"Open", "R02 Straw & more", "R26"}));
        EXPECT_EQ(table->qvkey(), plot->key().get()) << "the table reaches the plot's key";
        EXPECT_EQ(table->fullColorNameForName("R02"), plot->key()->fullNameForColorName("R02"));
    }
}

TEST_F(QVDMXTablePlotTest, TheHookupHoldsACopyWrittenWithoutAutomaticLabels)
{
    const QVLight *light = nullptr;
    // A failed cast sets the pointer back to null, so it stays null after the loop if the layer
    // holds no instrument.
    for (const auto &shape : layer()->objects())
        if ((light = dynamic_cast<const QVLight *>(shape.get())))
            break;
    ASSERT_TRUE(light);
    const QVDMXTablePtr table = light->DMXTableForIndex(1);
    ASSERT_TRUE(table);
    // Compares pointers, so an equal copy of the table would fail here.
    EXPECT_EQ(table, colorTable(*document)) << "the instrument answers its type's table";
    EXPECT_FALSE(light->DMXTableForIndex(0)) << "an empty table is none";

    QVMultiMasterChannels hookup;
    ASSERT_TRUE(light->addToMasterChannels(hookup));
    const QString written = hookup.xmlObject()->xmlString();
    EXPECT_TRUE(written.contains("<dmxtable>\n<dmxentry>\n<lv>0</lv>\n<v>Open</v>\n</dmxentry>\n<dmxentry>\n<lv>12.5</lv>\n"
                                 "<v>R02</v>\n<lbl>Straw &amp; more</lbl>\n</dmxentry>\n"))
        << written.toStdString();
    // The one label is R02's own; labels made up for Open and R26 would raise the count.
    EXPECT_EQ(written.count("<lbl>"), 1) << "no automatic labels";
}
