// Guards the plot writers against unnoticed change: two plots of our own in tests/data/ (one
// XML, one binary), holding every drawable class, several layers, both section layers, a key
// with instrument types, notes, document info and view settings, read and written again give
// the file's bytes. A writer that changes what or in which order it writes shows as a failure
// here. With ZEPHLOT_WRITE_GOLDEN_PLOTS set, the test writes the files anew from the sample plot
// first (then read them by eye before committing them).
#include "../text/SamplePlot.h"

#include "instruments/QVInstrumentShapeClasses.h"
#include "instruments/QVLight.h"

#include "dmx/QVDeviceInfo.h"
#include "document/QVDocumentSelection.h"
#include "foundation/ZQUUID.h"
#include "foundation/ZQXMLObject.h"
#include "platform/AtomicFile.h"
#include "positions/QVLine3d.h"
#include "positions/QVPathPosition.h"
#include "positions/QVPosition.h"
#include "positions/QVPositionShapeClasses.h"
#include "positions/QVShape3d.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"
#include "text/QVInfoTextFields.h"
#include "text/QVKeyBlock.h"
#include "text/QVTextarea.h"
#include "text/QVTitleBlock.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{

class PlotGoldenFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SamplePlot::registerReaders());
        registerPositionShapeClasses();
        registerInstrumentShapeClasses();
    }

    // The sample plot with the drawable classes of the folders above the text model.
    std::unique_ptr<QVDocument> goldenPlot()
    {
        auto doc = SamplePlot::make();
        doc->key()->addEntry(SamplePlot::instrumentType(QStringLiteral("S26"), QStringLiteral("Source Four")),
                             -1, nullptr);
        // A moving light's type carries a device profile, so that both writers are held to it.
        auto mover = SamplePlot::instrumentType(QStringLiteral("M1"), QStringLiteral("Mover"));
        mover->setObject(QStringLiteral("1"), QVKeyEntry::ScrollKey);
        const ZQXMLObjectPtr device = ZQXMLObject::rootWithString(QStringLiteral(
            "<device><dchans><devicechan><os>0</os><key>mpan</key><min>-270</min><max>270</max></devicechan>"
            "<devicechan><os>1</os><si>502</si><key>mpan</key><fine>y</fine><min>-270</min><max>270</max></devicechan>"
            "<devicechan><os>2</os><key>color</key><max>100</max><dmxtable><dmxentry><lv>0</lv><v>Open</v>"
            "</dmxentry><dmxentry><lv>25.5</lv><v>R26</v><lbl>Red</lbl></dmxentry></dmxtable></devicechan>"
            "</dchans></device>"));
        mover->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*device));
        doc->key()->addEntry(mover, -1, nullptr);
        doc->key()->selectEntryWithKeyID(QStringLiteral("S26"));
        QVLayer *lights = doc->layerManager()->layerAtIndex(1);
        auto light = QVLight::lightWithContainer(lights);
        lights->addObject(light);
        light->setLocation(QPointF(300, 150));
        light->setRotation(45);
        light->setInfo(QStringLiteral("12"), QStringLiteral("chan"));
        light->infoTextFields()->addFieldForKey(QStringLiteral("chan"));
        // A fixed identity, so that the file is the same each time it is written.
        light->setUUID(ZQUUID::zquuidWithString(QStringLiteral("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9")));

        auto channel = std::make_shared<QVChannelTextField>();
        channel->initForAlgorithm();
        lights->addObject(channel);
        channel->setLocation(QPointF(560, 150));
        channel->autofillInfo(QStringLiteral("14"), QStringLiteral("chan"));
        auto circuit = std::make_shared<QVCircuitTextField>();
        circuit->initForAlgorithm();
        lights->addObject(circuit);
        circuit->setLocation(QPointF(560, 110));
        circuit->autofillInfo(QStringLiteral("2.17"), QStringLiteral("cir"));
        circuit->setUsed(true);
        auto notes = std::make_shared<QVTextarea>();
        notes->init();
        lights->addObject(notes);
        notes->setLocation(QPointF(560, 40));
        notes->setSize(QSizeF(120, 50));
        TextAttributes bold;
        bold.bold = true;
        StyledText text(QStringLiteral("Booms on\n"));
        text.append(QStringLiteral("both sides"), bold);
        notes->setText(text);

        auto line = std::make_shared<QVLine3d>();
        line->init();
        line->setStart(QPointF(100, 300));
        line->setEnd(QPointF(500, 300));
        line->setStartZ(216);
        line->setEndZ(216);
        lights->addObject(line);
        auto box = std::make_shared<QVShape3d>();
        box->init();
        box->setLocation(QPointF(100, 320));
        box->setSize(QSizeF(400, 24));
        box->setEndZ(96);
        doc->layerManager()->layerAtIndex(0)->addObject(box);

        auto pipe = std::make_shared<QVPosition>();
        pipe->initWithDefaults();
        lights->addObject(pipe);
        pipe->setStart(QPointF(100, 220));
        pipe->setEnd(QPointF(500, 220));
        pipe->setIsCreating(false);
        pipe->setInitialValuesForNew(true);
        pipe->setInfo(QStringLiteral("1st Electric"), QVPosition::NameKey);
        pipe->mapToAsDrawn();
        pipe->addInfoTextFieldForKey(QVPosition::NameKey);

        BezierPath arc;
        arc.moveToPoint(QPointF(100, 400));
        arc.curveToPoint(QPointF(500, 400), QPointF(200, 480), QPointF(400, 480));
        auto truss = std::make_shared<QVPathPosition>();
        truss->initWithDefaults();
        lights->addObject(truss);
        truss->setPath(arc);
        truss->setIsCreating(false);
        truss->setInitialValuesForNew(true);
        truss->setInfo(QStringLiteral("Upstage Arc"), QVPosition::NameKey);
        truss->mapToAsDrawn();
        truss->addInfoTextFieldForKey(QVPosition::NameKey);

        // The generated blocks, of a fixed date; the key block's example from the light.
        QVTitleBlock::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QVTitleBlock::setClock([] { return QDateTime(QDate(2026, 3, 14), QTime(20, 0)); });
        lights->addObject(QVTitleBlock::titleBlockWithQVDocument(*doc));
        doc->selectionManager()->selectObject(light);
        lights->addObject(QVKeyBlock::keyBlockWithQVDocument(*doc));
        doc->undoManager()->removeAllActions();
        return doc;
    }
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(PlotGoldenFilesTest, EachFormatWritesBackTheBytesItRead)
{
    const QString folder = QStringLiteral(ZEPHLOT_TEST_DATA "/plots/");
    if (qEnvironmentVariableIsSet("ZEPHLOT_WRITE_GOLDEN_PLOTS")) {
        // Written as a read plot writes itself: some values come back as the texts files hold.
        const auto made = goldenPlot();
        QVDocument xml;
        QVDocument archive;
        ASSERT_TRUE(xml.loadXMLData(made->documentContentsAsXMLData()));
        ASSERT_TRUE(archive.loadArchiveData(made->documentArchiveData().value_or("")));
        ASSERT_TRUE(AtomicFile::write(folder + "golden.qvxplot", xml.documentContentsAsXMLData()));
        ASSERT_TRUE(AtomicFile::write(folder + "golden.qvplot", archive.documentArchiveData().value_or("")));
    }
    // Every drawable class built into the program stands in the plot.
    const QByteArray xml = contents(folder + "golden.qvxplot");
    for (const QString &name : QVShapeFactory::drawableClassNames()) {
        if (QVShapeFactory::isRegistered(name)) {
            EXPECT_TRUE(xml.contains("<class>" + name.toUtf8() + "</class>")) << name.toStdString();
        }
    }
    for (const bool binary : {false, true}) {
        const QString path = folder + (binary ? "golden.qvplot" : "golden.qvxplot");
        const QByteArray file = contents(path);
        ASSERT_FALSE(file.isEmpty()) << path.toStdString();
        QVDocument doc;
        QString error;
        ASSERT_TRUE(binary ? doc.loadArchiveData(file, &error) : doc.loadXMLData(file, &error))
            << path.toStdString() << ": " << error.toStdString();
        EXPECT_TRUE(doc.unreadObjects().isEmpty()) << path.toStdString();
        const QByteArray again =
            binary ? doc.documentArchiveData().value_or("") : doc.documentContentsAsXMLData();
        if (again != file) {
            // Where they part, for the reader of the failure.
            qsizetype at = 0;
            while (at < file.size() && at < again.size() && file[at] == again[at])
                ++at;
            ADD_FAILURE() << path.toStdString() << " is written differently from byte " << at << ": "
                          << (binary ? again.mid(at, 32).toHex() : again.mid(at, 200)).toStdString();
        }
    }
}

} // namespace

// "-0.000000" is what "%f" writes for negative zero and for a small negative number; either
// reads back as negative zero, which must be written as the file held it. (Bounds are written
// from the shape, not read, so they are left out.)
TEST_F(PlotGoldenFilesTest, NegativeZeroIsWrittenBackAsItWasRead)
{
    const QByteArray golden = contents(QStringLiteral(ZEPHLOT_TEST_DATA "/plots/golden.qvxplot"));
    ASSERT_FALSE(golden.isEmpty());
    for (const char *tag : {"rotate", "startx", "starty", "endx", "endy", "stz", "origin_x", "origin_y",
                            "srect_x", "srect_y", "ssize_w", "frame_x", "min_sect_top"}) {
        QByteArray file = golden;
        const QByteArray zero = QByteArray("<") + tag + ">0.000000<";
        ASSERT_TRUE(file.contains(zero)) << tag;
        file.replace(zero, QByteArray("<") + tag + ">-0.000000<");
        QVDocument doc;
        QString error;
        ASSERT_TRUE(doc.loadXMLData(file, &error)) << tag << ": " << error.toStdString();
        const QByteArray again = doc.documentContentsAsXMLData();
        qsizetype at = 0;
        while (at < file.size() && at < again.size() && file[at] == again[at])
            ++at;
        EXPECT_TRUE(again == file) << tag << " differs from byte " << at << ": " << again.mid(at - 20, 40).toStdString()
                                   << " | " << file.mid(at - 20, 40).toStdString();
    }
}

namespace
{

// The text with every piece between a start and an end (both included) taken out; the count of
// pieces taken.
int removeAll(QByteArray &text, const QByteArray &start, const QByteArray &end)
{
    int removed = 0;
    for (qsizetype at = text.indexOf(start); at >= 0; at = text.indexOf(start, at)) {
        const qsizetype stop = text.indexOf(end, at);
        if (stop < 0)
            break;
        text.remove(at, stop + end.size() - at);
        ++removed;
    }
    return removed;
}

} // namespace

// Plots written before the schema had the instrument's "note" and the position's "pnote" (the
// golden plots of that time) read whole; written back, they hold what they held, byte for byte,
// and only the two field definitions that their key's schema takes from the shipped one.
TEST_F(PlotGoldenFilesTest, APlotFromBeforeTheNoteFieldsWritesBackWithOnlyThoseAdded)
{
    const QString folder = QStringLiteral(ZEPHLOT_TEST_DATA "/plots/");
    const QByteArray old = contents(folder + "older-schema.qvxplot");
    ASSERT_FALSE(old.isEmpty());
    ASSERT_FALSE(old.contains("<key>pnote</key>"));
    QVDocument fromXML;
    QString error;
    ASSERT_TRUE(fromXML.loadXMLData(old, &error)) << error.toStdString();
    EXPECT_TRUE(fromXML.unreadObjects().isEmpty());
    const QByteArray written = fromXML.documentContentsAsXMLData();

    // Each kind names the note among its instrument fields; each list defines its field once.
    QByteArray without = written;
    const int kinds = int(old.count("</infofields>"));
    EXPECT_GT(kinds, 0);
    EXPECT_EQ(without.count("<fid>note</fid>\n"), kinds);
    without.replace("<fid>note</fid>\n", "");
    EXPECT_EQ(removeAll(without, "<pfield>\n<key>note</key>\n", "</pfield>\n"), 1);
    EXPECT_EQ(removeAll(without, "<pfield>\n<key>pnote</key>\n", "</pfield>\n"), 1);
    qsizetype at = 0;
    while (at < old.size() && at < without.size() && old[at] == without[at])
        ++at;
    EXPECT_TRUE(without == old) << "differs from byte " << at << ": " << without.mid(at, 200).toStdString();
    const qsizetype lightFields = written.indexOf("</lt_info_fields>");
    EXPECT_LT(written.indexOf("<key>note</key>"), lightFields);
    EXPECT_GT(written.indexOf("<key>pnote</key>"), lightFields);

    // The binary plot of that time reads whole, and its rewrite holds the same plot and is
    // written alike every time.
    QVDocument fromArchive;
    ASSERT_TRUE(fromArchive.loadArchiveData(contents(folder + "older-schema.qvplot"), &error))
        << error.toStdString();
    EXPECT_TRUE(fromArchive.unreadObjects().isEmpty());
    const QByteArray archive = fromArchive.documentArchiveData().value_or("");
    QVDocument again;
    ASSERT_TRUE(again.loadArchiveData(archive, &error)) << error.toStdString();
    EXPECT_TRUE(again.documentArchiveData().value_or("") == archive);
    EXPECT_TRUE(again.documentContentsAsXMLData() == fromArchive.documentContentsAsXMLData());
    const QByteArray text = again.documentContentsAsXMLData();
    EXPECT_EQ(text.count("<fid>note</fid>"), kinds);
    EXPECT_TRUE(text.contains("<key>pnote</key>"));
}
