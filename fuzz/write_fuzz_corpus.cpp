// Writes the seed plots of the plot harnesses into fuzz/corpus/: the tests' sample plot in both
// formats (and as XML with a key field no instrument type can hold), a bare plot, a plot whose
// section sheets carry their own settings and platform state, and the sample plot's key as a key
// file; small value-table files; a small device profile in both forms; the tests' DXF drawings
// and one whose handle begins with a byte-order mark; one face text of each kind; fly lists, a
// display configuration and a stage file.
//
//   build/fuzz/write_fuzz_corpus fuzz/corpus
#include "text/SamplePlot.h"

#include "FuzzSupport.h"

#include "dmx/QVDeviceInfo.h"
#include "dmx/QVMultiMasterChannels.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "document/QVSectionLayer.h"
#include "document/QVViewSettingsModel.h"
#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>

#include <cstdio>

namespace
{

bool put(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QString error;
    if (QDir().mkpath(folder) && AtomicFile::write(QDir(folder).filePath(name), bytes, &error))
        return true;
    std::fprintf(stderr, "%s/%s: %s\n", qPrintable(folder), qPrintable(name), qPrintable(error));
    return false;
}

// Both sheets with a names font, a window frame, a visible rectangle and their own toggles.
void setUpSections(QVDocument &doc)
{
    for (QVSectionLayer *section : {doc.layerManager()->frontSectionLayer(), doc.layerManager()->sideSectionLayer()}) {
        section->setFont(QStringLiteral("DejaVu Sans"), section->isFront() ? 12 : 7.5);
        QVViewSettingsModel &settings = *section->viewSettings();
        settings.setWindowFrameRect(QRectF(40, 60, 900, 640));
        settings.setDocumentVisibleRect(QRectF(0, 0, 880, 600));
        settings.setDrawGrid(true);
        settings.setSnapToGrid(section->isFront());
        settings.setZoom(section->isFront() ? 1.5 : 0.5);
        section->setReversed(!section->isFront());
    }
}

} // namespace

// Qt keeps its font caches to the end of the process; what they hold then is no leak of ours.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    FuzzSupport::initialize(&argc, &argv);
    FuzzSupport::startInput();
    if (!SamplePlot::registerReaders()) {
        std::fprintf(stderr, "the shipped field database could not be read\n");
        return 1;
    }
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    const auto sample = SamplePlot::make();
    QVDocument bare;
    QVDocument sections;
    setUpSections(sections);
    bool written =
        put(corpus.filePath("xml_plot"), "sample.qvxplot", sample->documentContentsAsXMLData()) &&
        put(corpus.filePath("xml_plot"), "bare.qvxplot", bare.documentContentsAsXMLData()) &&
        put(corpus.filePath("binary_plot"), "sample.qvplot", sample->documentArchiveData().value_or("")) &&
        put(corpus.filePath("binary_plot"), "bare.qvplot", bare.documentArchiveData().value_or("")) &&
        put(corpus.filePath("xml_plot"), "sections.qvxplot", sections.documentContentsAsXMLData()) &&
        put(corpus.filePath("binary_plot"), "sections.qvplot", sections.documentArchiveData().value_or(""));
    // The sample plot whose "misc" kind names a key field no instrument type can hold.
    {
        QByteArray xml = sample->documentContentsAsXMLData();
        const qsizetype misc = xml.indexOf("<key>misc</key>");
        const qsizetype id = misc < 0 ? -1 : xml.indexOf("<fid>id</fid>", misc);
        written = written && id > misc &&
                  put(corpus.filePath("xml_plot"), "unholdable_field.qvxplot",
                      xml.replace(id, 13, QByteArray("<fid>i\xC2\xA3</fid>")));
    }
    // The preview harness reads its first byte as the content type (0 binary, 1 XML) and, in its
    // high bit, the output kind; seeds with and without a stored preview image.
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        QVariantMap stored;
        stored.insert(QVDocument::PreviewKey, jpeg);
        const QByteArray xmlStored = "<qvplot><preview>" + jpeg.toBase64() + "</preview></qvplot>";
        const QString folder = corpus.filePath("plot_preview");
        written = written &&
                  put(folder, "sample.qvplot", QByteArray(1, '\0') + sample->documentArchiveData().value_or("")) &&
                  put(folder, "sample.qvxplot", QByteArray(1, '\1') + sample->documentContentsAsXMLData()) &&
                  put(folder, "stored.qvplot",
                      QByteArray(1, '\0') + KeyedArchiver::archivedData(QVariant(stored)).value_or("")) &&
                  put(folder, "stored.qvxplot", QByteArray(1, '\1') + xmlStored) &&
                  put(folder, "stored_vector.qvxplot", QByteArray(1, '\x81') + xmlStored);
    }
    // The library harness reads its first byte as the reader: 0 is a key file.
    written =
        written &&
        put(corpus.filePath("library_files"), "sample.qvkey",
            QByteArray(1, '\0') +
                sample->key()->xmlObjectIncludingDatabase(false, true)->nsdataWithDocType(std::nullopt));
    // The value-table harness reads its first byte as the kind: 0 "dmxvalues", 1 "txt", 2 "csv".
    const QByteArray values = "Level,Value,Label\n0,Open\n12.5,R02,Straw\n25,\"L201, full\",\"say \"\"blue\"\"\"\n";
    QByteArray tabbed = values;
    tabbed.replace(',', '\t');
    written = written &&
              put(corpus.filePath("dmx_values"), "wheel.dmxvalues",
                  QByteArray(1, '\0') + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dmxtable><dmxentry><lv>0</lv><v>Open</v></dmxentry>"
                  "<dmxentry><lv>12.5</lv><v>R02</v><lbl>Straw</lbl><lbl>Straw full</lbl></dmxentry></dmxtable>\n") &&
              put(corpus.filePath("dmx_values"), "wheel.txt", "\1" + tabbed) &&
              put(corpus.filePath("dmx_values"), "wheel.csv", "\2" + values);
    // The profile harness reads its first byte as the form: 0 XML, 1 archive.
    const QByteArray profile =
        "<device><dchans><devicechan><os>0</os><si>60</si><key>mpan</key><fine>n</fine><min>-270</min>"
        "<max>270</max><dmxtable/></devicechan><devicechan><os>1</os><key>fpan</key></devicechan>"
        "<devicechan><os>2</os><key>color</key><dmxtable><dmxentry><lv>0</lv><v>Open</v></dmxentry>"
        "<dmxentry><lv>25.5</lv><v>R26</v><lbl>Red</lbl></dmxentry></dmxtable></devicechan></dchans></device>\n";
    const ZQXMLObjectPtr profileRoot = ZQXMLObject::rootWithString(QString::fromUtf8(profile));
    written = written && profileRoot &&
              put(corpus.filePath("device_profile"), "mover.xml", QByteArray(1, '\0') + profile) &&
              put(corpus.filePath("device_profile"), "mover.archive",
                  QByteArray(1, '\1') + KeyedArchiver::archivedData(ArchivableRef(QVDeviceInfo::deviceInfoWithXMLObject(
                                                                        *profileRoot)))
                                             .value_or(QByteArray()));
    // The patch harness reads its first byte as the reader: 0 the grammar (separator ".", not
    // exclusive), 6 the grammar (separator ",", exclusive), 1 <master_channels>.
    written = written &&
              put(corpus.filePath("patch_text"), "grammar.txt", QByteArray(1, '\0') + "1, 3>5, 2.17@50, 9@h80, 10 A") &&
              put(corpus.filePath("patch_text"), "grammar_commas.txt", QByteArray(1, '\6') + "2,1; 2,5@d128; 1>4") &&
              put(corpus.filePath("patch_text"), "channels.xml",
                  QByteArray(1, '\1') + "<master_channels><chan><number>1</number><group>Front</group><use>Wash</use>"
                  "<color>R02</color><patch><a>1</a><a>2.17@50</a></patch><home>100.000000</home><park>40.000000</park>"
                  "<dmxtable><dmxentry><lv>0</lv><v>Open</v></dmxentry></dmxtable></chan><chan><number>3</number>"
                  "</chan></master_channels>\n");
    // The sub-channel harness reads its first byte as the reader: 0 <srefs>, 1 the tab file.
    written = written &&
              put(corpus.filePath("subchannels"), "srefs.xml",
                  QByteArray(1, '\0') + "<srefs><sref><si>0</si><i>0</i><k>intensity</k></sref><sref><si>2</si><i>1</i>"
                  "<k>Pan</k><o>0</o></sref><sref><si>3</si><i>2</i><k>Pan (fine)</k><o>1</o></sref><sref><si>23</si>"
                  "<i>3</i></sref></srefs>\n") &&
              put(corpus.filePath("subchannels"), "params.txt", QByteArray(1, '\1') + "2\tPan\n502\tPan fine\n4\tTilt\n\"60\"\t\"Zoom, wide\"\n");
    // The summary harness reads its first byte as the reader (even the summary, odd one channel)
    // and the import mode; the seeds are what the channel export writes.
    {
        QVMultiMasterChannels hookup;
        hookup.patchAddress(QStringLiteral("7"), hookup.masterChannelForString(QStringLiteral("3"), true, QString()));
        QVMasterChannel *pan = hookup.masterChannelForString(QStringLiteral("3.2"), true, QStringLiteral("Pan"));
        pan->setGroup(QStringLiteral("Movers"));
        pan->setPark(40);
        hookup.patchAddress(QStringLiteral("2.8@50"), pan);
        hookup.setChannelString(QStringLiteral("3"), 0);
        hookup.setChannelString(QStringLiteral("3.2"), 1);
        hookup.patchAddress(QStringLiteral("20"), hookup.masterChannelForString(QStringLiteral("4.23"), true, QStringLiteral("red")));
        hookup.multiMasterChannelForNumber(4)->setVirtualIntensity(true);
        const QByteArray summary = hookup.xmlObject()->stringWithDocType(std::nullopt).toUtf8();
        const QByteArray channel = hookup.multiMasterChannelForNumber(3)->xmlObjectWithNumber(3)->stringWithDocType(std::nullopt).toUtf8();
        written = written && put(corpus.filePath("channel_summary"), "summary.qvchannels", QByteArray(1, '\2') + summary) &&
                  put(corpus.filePath("channel_summary"), "summary_vdim.qvchannels", QByteArray(1, '\4') + summary) &&
                  put(corpus.filePath("channel_summary"), "channel.qvchannel", QByteArray(1, '\3') + channel) &&
                  put(corpus.filePath("channel_summary"), "old.xml",
                      QByteArray(1, '\2') + "<master_channels><chan><number>1</number><group>A</group><patch><a>5</a>"
                      "</patch></chan><chan><number>2</number><color>R02</color></chan></master_channels>\n");
    }
    // The sharing harness reads its first byte as the method (0 GET, 1 POST, 2 PUT, 3 other),
    // then the target up to a line feed, then the body.
    written = written &&
              put(corpus.filePath("sharing_request"), "get.txt", QByteArray(1, '\0') + "/plot/layers/") &&
              put(corpus.filePath("sharing_request"), "get_escaped.txt", QByteArray(1, '\0') + "/a%20b/%2e%2e/c?x=1") &&
              put(corpus.filePath("sharing_request"), "post.txt",
                  QByteArray(1, '\1') + "/report\nkey=Channel&value=1%2C2&=v&") &&
              put(corpus.filePath("sharing_request"), "put.txt",
                  QByteArray(1, '\2') + "/upload\nPUT plots/a.qvxplot\n<qvplot>\n</qvplot>\n") &&
              put(corpus.filePath("sharing_request"), "other.txt", QByteArray(1, '\3') + "http://host//x//");
    // OSC datagrams: a message of every tag, and a bundle of two messages.
    written = written &&
              put(corpus.filePath("osc_packet"), "message.bin",
                  QByteArray("/1/dmx/5\0\0\0\0,ifdtsbTFIN\0\0", 24) + QByteArray("\0\0\0\x2a\x3f\0\0\0", 8) +
                      QByteArray(16, '\x40') + QByteArray("go\0\0\0\0\0\x02\x01\x02\0\0", 12)) &&
              put(corpus.filePath("osc_packet"), "bundle.bin",
                  QByteArray("#bundle\0\0\0\0\0\0\0\0\x01\0\0\0\x0c/a\0\0,i\0\0\0\0\0\x01"
                             "\0\0\0\x08/b\0\0,T\0\0",
                             44));
    // The DXF harness: the tests' drawings made with ezdxf, a cut one among them.
    // The conversion harness reads its first byte as the units item.
    for (const char *name :
         {"plan_r12.dxf", "plan_r2000.dxf", "empty_r12.dxf", "plan_r12_cut.dxf", "kinds_r12.dxf", "kinds_r2000.dxf",
          "texts_blocks_r12.dxf", "texts_blocks_r2000.dxf"}) {
        QFile file(QStringLiteral(ZEPHLOT_TEST_DATA_DXF "/") + QLatin1String(name));
        const QByteArray drawing = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        written = written && !drawing.isEmpty() && put(corpus.filePath("dxf_read"), name, drawing) &&
                  put(corpus.filePath("dxf_convert"), name, QByteArray(1, '\2') + drawing);
    }
    // A handle that begins with a byte-order mark and a blank.
    written = written && put(corpus.filePath("dxf_read"), "marked_handle.dxf",
                             "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n\xEF\xBB\xBF D1\n0\nENDSEC\n0\nEOF\n");
    // Small valid sign-in redirects, answers, endpoints and a file name, each behind its reader's byte.
    {
        const QString folder = corpus.filePath("cloud_redirect");
        const QByteArray state = "0F0E0D0C-0B0A-0908-0706-050403020100";
        written = written &&
                  put(folder, "dropbox_redirect.txt",
                      QByteArray(1, '\0') + "db-key-desktop://dropbox_redirect#access_token=T&token_type=bearer&state=" +
                          state) &&
                  put(folder, "box_redirect.txt", "\1box-client://box_redirect?code=C&state=" + state) &&
                  put(folder, "answer.json",
                      "\2{\"rev\":\"1\",\"access_token\":\"T\",\"entries\":[{\"name\":\"My Plot.qvplot\",\"id\":\"1\"}]}") &&
                  put(folder, "endpoint.txt", "\3http://127.0.0.1:8080") &&
                  put(folder, "file_name.txt", "\4My \"Plot\" \xc3\xa9.qvplot");
    }
    // One text of each kind of 3-D face element, as face shapes store them.
    written = written &&
              put(corpus.filePath("face_text"), "triangle_face.txt",
                  "TF, 0.000000, 0.000000, 0.000000, 10.000000, 0.000000, 0.000000, 0.000000, 10.000000, 0.000000, "
                  "0.000000, 0.000000, 1.000000") &&
              put(corpus.filePath("face_text"), "quad_face.txt",
                  "QF, 0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0.5, 0, 0, 1") &&
              put(corpus.filePath("face_text"), "vector_line.txt", "VL, 1.5, -2, 3, 4, 5, 6e2") &&
              put(corpus.filePath("face_text"), "colour.txt", "FC, 0.250000, 0.500000, 0.750000, 1.000000") &&
              put(corpus.filePath("face_text"), "triangle.txt",
                  "0, 0, 0, 0, 0, 1, 10, 0, 0, 0, 0, 1, 0, 10, 0, 0, 0, 1");
    // Fly lists: pipes, setting rows, quoting, Mac OS Roman.
    written = written &&
              put(corpus.filePath("fly_csv"), "pipes.csv",
                  "Name,Distance,Note,Height\n1 Elec,10',Front,20'\nBorder 1,12'\n") &&
              put(corpus.filePath("fly_csv"), "settings.csv",
                  "Name,Distance\nOFFSET_Y,1'\nSTART_X,-20'\nEND_X,20'\n\"Say \"\"Hi\"\"\",3m\n") &&
              put(corpus.filePath("fly_csv"), "roman.csv", "Name,Distance\r\nB\x9Fhne,6'-6\"\r\n");
    // Display configurations and stage files: every element of each format once.
    written = written &&
              put(corpus.filePath("display_config"), "console.qvdconfig",
                  "<?xml version=\"1.0\"?>\n<dc><chm>256</chm><wch>y</wch><name>Desk</name><chan_boxes>"
                  "<cb><x>10</x><y>20</y><w>40</w><h>40</h><c>12</c></cb></chan_boxes><chan_box_ht>60</chan_box_ht>"
                  "<graphics><g><x>5</x><y>6</y><ex>300</ex><ey>400</ey><t>1</t></g>"
                  "<g><x>50</x><y>60</y><s>FOH &amp; rig</s><t>2</t></g></graphics></dc>\n") &&
              put(corpus.filePath("stage_plugin"), "rig.stage",
                  "<?xml version=\"1.0\"?>\n<Stage version=\"1.0\"><Layers><Layer name=\"Fixtures\">"
                  "<Fixture HVX-Export=\"1\" channel_id=\"12\" fixture_id=\"1E#3\" name=\"Type A.1\">"
                  "<HVX_UUID>6F1C7B8A-5D2E-4C3B-9A10-112233445566</HVX_UUID><LibraryFixture>Type A</LibraryFixture>"
                  "<Location x=\"2.5\" y=\"-3\" z=\"20\"/><Rotation x=\"0\" y=\"10\" z=\"90\"/>"
                  "<HVX_COLOR r=\"1\" g=\"0.5\" b=\"0\"/><Address>1.101</Address></Fixture>"
                  "<Fixture><HVX-Export>1</HVX-Export><LibraryFixture>Type B</LibraryFixture>"
                  "<HVX_UUID>6F1C7B8A-5D2E-4C3B-9A10-112233445566</HVX_UUID></Fixture></Layer>"
                  "<Layer name=\"Empty\"/></Layers></Stage>\n");
    FuzzSupport::endInput();
    // The beam-model data harness reads the text as it stands: the sheet's own examples, the
    // blank text and a rotation too large for repeated folding.
    const std::pair<const char *, const char *> modelData[] = {
        {"empty", ""},
        {"blank", "%; "},
        {"full", "%;l10.0;r12.5;q45.0;s-30;P3;w"},
        {"negative", "%;l10.0;t5.5;s-30;P12;w"},
        {"left", "%;l5.0;w"},
        {"huge", "%;s1e300;p"},
    };
    for (const auto &[name, text] : modelData)
        written = written && put(corpus.filePath("model_data"), QString::fromLatin1(name), QByteArray(text));
    return written ? 0 : 1;
}
