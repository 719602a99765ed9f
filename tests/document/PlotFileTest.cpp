// The two plot formats: the XML plot's rows in their order, the prolog preference, readers that
// refuse what is not a plot (another root, classes outside the allow-list, members of the wrong
// kind) without changing the document, a damaged view state ignored, the legacy binary keys, the
// tab restore string, and a filled plot that round-trips through both formats.

#include "DocumentFakes.h"
#include "FilledPlot.h"

#include "database/QVDefaultInfoFields.h"
#include "document/QVDocument.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVUserView.h"
#include "document/QVUserViewManager.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/QVGLFace.h"
#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQNotes.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVCurveShape.h"
#include "shapes/QVFaceShape.h"
#include "shapes/QVGroup.h"
#include "shapes/QVImage.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVOvalShape.h"
#include "shapes/QVShapeFactory.h"

#include <QImage>

#include <cmath>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace
{

using FilledPlot::filledDocument;
using FilledPlot::report;

// Lists the direct children only, in document order and with repeats, so a test can compare the
// row order of a whole plot.
QStringList childTags(const ZQXMLObject &root)
{
    QStringList tags;
    for (const ZQXMLObjectPtr &child : root.children())
        tags << child->ident();
    return tags;
}

// Shape classes, archive classes and preferences are shared by the whole process. The fixture puts
// them back around each test so that the tests do not depend on their order.
class PlotFileTest : public ::testing::Test
{
protected:
    // Registrations are reset before every test.
    void SetUp() override
    {
        // One test puts a throwing shape in place of "QVLight"; registering the real classes again
        // undoes that for whichever test comes next.
        QVShapeFactory::registerShapeClasses();
        QVLayerManager::registerArchiveClasses();
    }
    void TearDown() override
    {
        // The two preferences that tests here set. Left in place, they would change what later
        // tests write.
        for (const char *key : {"qvx_skip_xml_prolog", "preview_quality"})
            UserDefaults::standard().removeObjectForKey(QLatin1String(key));
        // Lets work that is still queued run now, so it does not surface in the middle of the next
        // test.
        RunLoop::runUntilIdle();
    }
};

} // namespace

// An empty plot shows which rows are written without condition. Notes, tab list, default fields
// and preview are missing from the list because there is nothing to put in them.
TEST_F(PlotFileTest, BarePlotWritesTheRowsInOrder)
{
    QVDocument doc;
    const ZQXMLObjectPtr root = doc.xmlObject();
    EXPECT_EQ(root->ident(), QStringLiteral("qvplot"));
    // The tags are joined into one text so that a failure prints the full order at once.
    EXPECT_EQ(childTags(*root).join(QLatin1Char(',')).toStdString(),
              "osx_dict,filevers,show,venue,ld,key,layers,docwidth,docheight,units,originx,originy,"
              "fieldstylesize,fieldstylewidth,flip,shouldrnd,singlepage,allowZoomedPrinting,round,"
              "min_sect_bottom,min_sect_top,default_height,show_grid,snap2grid,showchanlevels,bounced,"
              "model_data,userviews,current_view,reports");
    EXPECT_EQ(root->oneForQuery(QStringLiteral("<qvplot><filevers>"))->data(), QStringLiteral("3.500000"));
    EXPECT_TRUE(root->oneForQuery(QStringLiteral("<qvplot><current_view><userview><uvname>")));
}

// The same document is written twice, which shows that the preference is read at each write and
// not once when the document is made.
TEST_F(PlotFileTest, PrologUnlessThePreferenceSkipsIt)
{
    QVDocument doc;
    EXPECT_TRUE(doc.documentContentsAsXMLData().startsWith(R"(<?xml version="1.0" encoding="utf-8"?>)"));
    UserDefaults::standard().setBool(true, QStringLiteral("qvx_skip_xml_prolog"));
    EXPECT_TRUE(doc.documentContentsAsXMLData().startsWith("<qvplot>"));
}

// Writes a plot, reads it into a new document, checks a sample from each part, then writes and
// reads again to see that the text has settled.
TEST_F(PlotFileTest, FilledPlotRoundTripsThroughXML)
{
    const auto doc = filledDocument();
    const QByteArray first = doc->documentContentsAsXMLData();
    // Parsed apart from the document reader, so what was written can be checked even if loading is
    // what breaks.
    const ZQXMLObjectPtr tree = ZQXMLObject::rootWithData(first);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->oneForQuery(QStringLiteral("<qvplot><ZQNotes>")));
    EXPECT_EQ(tree->oneForQuery(QStringLiteral("<qvplot><tablist>"))->data(), QStringLiteral("s2"));

    QVDocument read;
    QString error;
    ASSERT_TRUE(read.loadXMLData(first, &error)) << error.toStdString();
    // The angle brackets in the venue come back only if the text is escaped on writing and
    // unescaped on reading.
    EXPECT_EQ(read.documentInfo()->venue(), QStringLiteral("Old Vic <main>"));
    EXPECT_EQ(read.layerManager()->layers().size(), 2);
    EXPECT_EQ(read.layerManager()->layerAtIndex(0)->objects().size(), 5);
    EXPECT_EQ(read.layerManager()->layerAtIndex(1)->objects().size(), 2);
    // The layers must point to the document that read them; shapes reach their document through
    // this link.
    EXPECT_EQ(read.layerManager()->layerAtIndex(0)->qvdocument(), &read);
    EXPECT_TRUE(read.layerManager()->layerAtIndex(1)->dim());
    EXPECT_EQ(read.world()->rulerUnits(), QStringLiteral("Scale Feet"));
    EXPECT_EQ(read.qvviewSettings()->zoom(), 2);
    EXPECT_TRUE(read.qvviewSettings()->drawGrid());
    EXPECT_EQ(read.qvviewSettings()->documentVisibleRect(), QRectF(10, 20, 300, 200));
    EXPECT_EQ(read.viewSettings()->modelPoint(), QPointF(12.5, 24));
    ASSERT_TRUE(read.notes());
    EXPECT_EQ(read.notes()->currentNote()->text().string(), QStringLiteral("Check the boom on SL 2."));
    EXPECT_EQ(read.userViewManager()->userViews().size(), 1);
    EXPECT_EQ(read.reports()->numberOfReports(), 1);
    EXPECT_EQ(read.reports()->reportAtIndex(0)->title(), QStringLiteral("Hookup"));
    // Loading sets many properties that would otherwise register undo actions. Registration has to
    // be on again afterwards, or the user's first edits could not be undone.
    EXPECT_TRUE(read.undoManager()->isUndoRegistrationEnabled()) << "a read restores registration";

    // The model settings come back as their texts, which the view state then archives as
    // texts: compare the second write with the third.
    const QByteArray second = read.documentContentsAsXMLData();
    QVDocument again;
    ASSERT_TRUE(again.loadXMLData(second));
    // Compared inside EXPECT_TRUE so that a failure does not print two whole plots.
    EXPECT_TRUE(again.documentContentsAsXMLData() == second);
    // The layers are free of the difference described above, so here even the first write must
    // equal the second.
    EXPECT_EQ(ZQXMLObject::rootWithData(second)->oneForQuery(QStringLiteral("<qvplot><layers>"))->xmlString(),
              tree->oneForQuery(QStringLiteral("<qvplot><layers>"))->xmlString());
}

// The archive counterpart of the XML round trip. It compares the two documents through their XML
// text and then the archives of two successive reads byte for byte.
TEST_F(PlotFileTest, FilledPlotRoundTripsThroughTheArchive)
{
    const auto doc = filledDocument();
    // Texts may begin with a byte-order mark, which comes back with them.
    const QString mark(QChar(0xFEFF));
    doc->changeDocumentInfo(mark + QStringLiteral("Tosca"), QStringLiteral("docinfo_show"));
    doc->layerManager()->layerAtIndex(0)->setName(mark + doc->layerManager()->layerAtIndex(0)->name());
    QString error;
    const std::optional<QByteArray> first = doc->documentArchiveData(&error);
    ASSERT_TRUE(first) << error.toStdString();

    QVDocument read;
    ASSERT_TRUE(read.loadArchiveData(*first, &error)) << error.toStdString();
    EXPECT_EQ(read.layerManager()->layerAtIndex(0)->qvdocument(), &read);
    EXPECT_EQ(read.documentInfo()->show(), mark + QStringLiteral("Tosca"));
    EXPECT_TRUE(read.layerManager()->layerAtIndex(0)->name().startsWith(mark));
    // Equal models: the XML form writes every number through single precision.
    EXPECT_EQ(QString::fromUtf8(read.documentContentsAsXMLData()),
              QString::fromUtf8(doc->documentContentsAsXMLData()));
    const std::optional<QByteArray> second = read.documentArchiveData();
    ASSERT_TRUE(second);
    QVDocument again;
    ASSERT_TRUE(again.loadArchiveData(*second));
    // Compares two optionals, so a failed write on the left shows up as a difference too.
    EXPECT_EQ(again.documentArchiveData(), second);
}

// One document takes all the bad inputs in turn, so a change left behind by any of them would also
// show in the cases that follow.
TEST_F(PlotFileTest, AnotherXMLRootIsRefusedAndChangesNothing)
{
    QVDocument doc;
    doc.documentInfo()->setShow(QStringLiteral("Keep"));
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // The second case holds a proper plot one level down. It is refused all the same: the root
    // itself has to be qvplot, and the reader does not search for one.
    for (const Case &c : {Case{"other root", "<key>\n<show>Other</show></key>\n"},
                          Case{"plot inside another root", "<x>\n<qvplot><show>Other</show></qvplot></x>\n"},
                          Case{"truncated", "<qvplot>\n<show>Other</sh"}, Case{"empty", ""},
                          Case{"not XML", "\x01\x02 plain bytes"}}) {
        QString error;
        EXPECT_FALSE(doc.loadXMLData(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(doc.documentInfo()->show(), QStringLiteral("Keep")) << c.name;
    }
}

// The message shown to the user must carry the cause found by the XML reader, or the root's name,
// and not just say that loading failed.
TEST_F(PlotFileTest, AnUnreadableFileNamesTheReadersReason)
{
    // 2000 tags are opened and none closed. The expected reason is the depth, so the reader has to
    // stop at its nesting limit before it reaches the missing end tags.
    QByteArray deep = "<qvplot>\n";
    for (int i = 0; i < 2000; ++i)
        deep += "<a>";
    const struct {
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {deep, "elements nested too deeply"},
        {"<qvplot>\n<show>x</shoe></qvplot>\n", "mismatched tag"},
        {"<key>\n</key>\n", "its root element is <key>"},
    };
    for (const auto &c : cases) {
        QVDocument doc;
        QString error;
        EXPECT_FALSE(doc.loadXMLData(c.bytes, &error)) << c.reason;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
}

// A size of zero written in the file is an error, while a file without the rows is not: the second
// document keeps the page size it was created with.
TEST_F(PlotFileTest, APlotWithoutPageSizeFailsToLoad)
{
    QVDocument doc;
    QString error;
    EXPECT_FALSE(
        doc.loadXMLData("<qvplot>\n<docwidth>0</docwidth><docheight>0</docheight></qvplot>\n", &error));
    EXPECT_FALSE(error.isEmpty());
    QVDocument bare;
    EXPECT_TRUE(bare.loadXMLData("<qvplot>\n</qvplot>\n")) << "the page made at creation is kept";
}

namespace
{
// A drawable class whose reader fails the way a broken one would: by throwing.
struct ThrowingShape : QVShape {
    // Throws as soon as the reader hands over the shape's element, at which point the load is
    // already under way.
    void initWithXMLObject(const ZQXMLObject &, QVShapeContainer *) override
    {
        throw std::runtime_error("unreadable shape");
    }
};
} // namespace

TEST_F(PlotFileTest, AReaderThatThrowsLeavesUndoRegistrationOn)
{
    // Takes over the name that the file below uses for its shape. It has to be registered before
    // the load, which looks the class up by that name.
    QVShapeFactory::registerShapeClass<ThrowingShape>(QStringLiteral("QVLight"));
    QVDocument doc;
    QString error;
    // The read fails with the reader's reason; the exception goes no further.
    EXPECT_FALSE(doc.loadXMLData("<qvplot>\n<layers><layer><name>A</name><shape><class>QVLight</class>"
                                 "</shape></layer></layers></qvplot>\n",
                                 &error));
    // The exception's own text has to arrive in the error, which shows that it was caught and
    // reported by the load.
    EXPECT_TRUE(error.contains(QLatin1String("unreadable shape"))) << error.toStdString();
    // Registration is switched off during a read, and an exception skips any plain statement that
    // would switch it on again. This guards the path on which the load does not reach its normal
    // end.
    EXPECT_TRUE(doc.undoManager()->isUndoRegistrationEnabled());
}

// The view state is a convenience, so losing it must not cost the user the plot. The rows around
// it have to be read as if it were absent.
TEST_F(PlotFileTest, DamagedViewStateIsIgnored)
{
    // View state that does not decode at all (another program's archive) is skipped; one that
    // decodes to the wrong kind refuses the plot (PlotReadingTest).
    const QString truncated = ZQBase64Codec::encodeDataAsBase64(
        KeyedArchiver::archivedData(QVariant(QVariantMap{{QStringLiteral("zoom"), 4.0}})).value().left(20));
    for (const QString &text :
         {QStringLiteral("not base64 at all!"), QStringLiteral("AAAA"), truncated, QString()}) {
        QVDocument doc;
        const QByteArray file =
            QStringLiteral(
                "<qvplot>\n<osx_dict>%1</osx_dict><show>Hamlet</show><show_grid>y</show_grid></qvplot>")
                .arg(text)
                .toUtf8();
        EXPECT_TRUE(doc.loadXMLData(file)) << text.toStdString();
        EXPECT_EQ(doc.documentInfo()->show(), QStringLiteral("Hamlet"));
        // The default zoom, not the 4 that was put in the damaged archive.
        EXPECT_EQ(doc.qvviewSettings()->zoom(), 1);
        // The grid setting has its own row in the file, so it survives even though the view state
        // is lost.
        EXPECT_TRUE(doc.qvviewSettings()->drawGrid());
    }
}

// Keys for parts the plot does not have are left out, and the reader must cope with their absence.
// The second list holds those written even for an empty plot.
TEST_F(PlotFileTest, BareBinaryPlotHasNoOptionalKeys)
{
    QVDocument doc;
    // The report is in the receiving document, not in the one that is written, so it shows what a
    // missing "reports" key does to existing reports.
    doc.reports()->addReport(report(QStringLiteral("Kept")));
    QVDocument bare;
    const QVariantMap dict = bare.documentDictionary();
    for (const char *key : {"d_notes", "default_fields", "reports", "preview"})
        EXPECT_FALSE(dict.contains(QLatin1String(key))) << key;
    for (const char *key :
         {"laymgr", "key", "uvmgrdata", "fpinfo", "tablist", "restore_model", "zoom", "whtfl"})
        EXPECT_TRUE(dict.contains(QLatin1String(key))) << key;
    EXPECT_EQ(dict.value(QStringLiteral("filevers")).toDouble(), 3.5);

    ASSERT_TRUE(doc.loadArchiveData(*KeyedArchiver::archivedData(QVariant(dict))));
    // Without the key the document still has a fields object, empty and owned by it, so callers
    // need no null check.
    EXPECT_EQ(doc.defaultInfoFields()->numberOfFields(), 0);
    EXPECT_EQ(doc.defaultInfoFields()->owner(), &doc);
    EXPECT_EQ(doc.reports()->numberOfReports(), 1) << "the reports made before stay";
}

// Builds an older file out of a current dictionary: the present keys for views and page setup are
// taken out, and the same content is put in under the old keys.
TEST_F(PlotFileTest, LegacyBinaryKeysAreRead)
{
    QVDocument source;
    QVariantMap dict = source.documentDictionary();
    // Removed so that the views and print settings can come only from "uvmgr" and "pinfo" below.
    dict.remove(QStringLiteral("uvmgrdata"));
    dict.remove(QStringLiteral("fpinfo"));
    auto oldNotes = ZQNotes::zqnotes();
    oldNotes->currentNote()->setText(StyledText(QStringLiteral("old")));
    // The old key holds the notes object directly in the dictionary, whereas "d_notes" further
    // down holds the bytes of an archive of its own.
    dict.insert(QStringLiteral("notes"), archivableVariant(oldNotes));
    auto views = QVUserViewManager::userViewManagerWithDocument(nullptr);
    views->addUserView(QVUserView::userViewWithName(QStringLiteral("Legacy"), source, false));
    dict.insert(QStringLiteral("uvmgr"), archivableVariant(views));
    // Paper, orientation and margins all differ from an ordinary portrait page, so a default
    // layout cannot pass for the one that was read.
    const QPageLayout landscape(QPageSize(QPageSize::Legal), QPageLayout::Landscape,
                                QMarginsF(18, 18, 18, 18), QPageLayout::Point);
    dict.insert(QStringLiteral("pinfo"), QVDocument::dictionaryWithPageLayout(landscape));

    QVDocument read;
    QString error;
    ASSERT_TRUE(read.loadArchiveData(*KeyedArchiver::archivedData(QVariant(dict)), &error))
        << error.toStdString();
    ASSERT_TRUE(read.notes());
    EXPECT_EQ(read.notes()->currentNote()->text().string(), QStringLiteral("old"));
    ASSERT_EQ(read.userViewManager()->userViews().size(), 1);
    EXPECT_EQ(read.userViewManager()->userViews().at(0)->name(), QStringLiteral("Legacy"));
    ASSERT_TRUE(read.printInfo());
    EXPECT_EQ(read.printInfo()->orientation(), QPageLayout::Landscape);
    EXPECT_EQ(read.printInfo()->pageSize().id(), QPageSize::Legal);

    // "d_notes" wins over "notes".
    auto current = ZQNotes::zqnotes();
    current->currentNote()->setText(StyledText(QStringLiteral("current")));
    // The old "notes" entry stays in the dictionary, so both are present and the reader has to
    // choose.
    dict.insert(QStringLiteral("d_notes"), *KeyedArchiver::archivedData(ArchivableRef(current)));
    QVDocument both;
    ASSERT_TRUE(both.loadArchiveData(*KeyedArchiver::archivedData(QVariant(dict))));
    EXPECT_EQ(both.notes()->currentNote()->text().string(), QStringLiteral("current"));
}

// Each case is a file that fails at a different stage: decoding the archive, checking its classes,
// finding the root, or checking the kind of a member. In all of them the document must keep its
// show name, its layer manager and its undo registration.
TEST_F(PlotFileTest, BinaryReaderRefusesWhatIsNotAPlot)
{
    // A registered class the plot reader does not allow.
    class Stranger : public Archivable
    {
    public:
        QString classForCoder() const override { return QStringLiteral("PlotFileTestStranger"); }
        void encodeWithCoder(KeyedArchiver &) const override {}
        bool initWithCoder(KeyedUnarchiver &) override { return true; }
    };
    // Registered, so the archive can be written and the class would be found on reading. Only the
    // allow-list of the plot reader is left to refuse it.
    ArchiveRegistry::registerClass<Stranger>(QStringLiteral("PlotFileTestStranger"));
    QVDocument source;
    QVariantMap stranger = source.documentDictionary();
    // Stored under a key of its own next to an otherwise complete plot: one foreign class anywhere
    // refuses the whole file.
    stranger.insert(QStringLiteral("extra"), archivableVariant(std::make_shared<Stranger>()));
    QVariantMap wrongKind = source.documentDictionary();
    // The key is present and decodes without trouble, but to a text. The reader has to check the
    // kind before it uses the value as a layer manager.
    wrongKind.insert(QStringLiteral("laymgr"), QStringLiteral("layers"));
    QVariantMap wrongReports = source.documentDictionary();
    // The list itself is right and only its element is wrong, so the check has to go into the
    // list.
    wrongReports.insert(QStringLiteral("reports"), QVariantList{archivableVariant(ZQNotes::zqnotes())});
    const QByteArray good = *KeyedArchiver::archivedData(QVariant(source.documentDictionary()));

    // A sound archive whose one object has a name other than the root's.
    KeyedArchiver withoutRoot;
    withoutRoot.encodeObject(source.documentDictionary(), QStringLiteral("plot"));

    struct Case {
        const char *name;
        QByteArray bytes;
        const char *reason = nullptr; // one the archive gives, when none is named
    };
    // The dictionary that holds only "zoom" is refused although a plot writes that key too: it is
    // not one of those that identify a plot. Cases without a reason need only some message, since
    // its wording comes from the archive layer.
    for (const Case &c :
         {Case{"class outside the allow-list", *KeyedArchiver::archivedData(QVariant(stranger))},
          Case{"layer manager of the wrong kind", *KeyedArchiver::archivedData(QVariant(wrongKind))},
          Case{"a report that is not one", *KeyedArchiver::archivedData(QVariant(wrongReports))},
          Case{"root that is not a dictionary", *KeyedArchiver::archivedData(QVariant(3)),
               "The file is not a plot."},
          Case{"no root key", *withoutRoot.encodedData(),
               "The file is not a plot: the archive holds no root object."},
          Case{"a root that is none", *KeyedArchiver::archivedData(QVariant()),
               "The file is not a plot: the archive holds no root object."},
          Case{"a dictionary with none of a plot's keys",
               *KeyedArchiver::archivedData(QVariant(QVariantMap{{QStringLiteral("zoom"), 2.0}})),
               "The file is not a plot: its archive holds none of a plot's keys."},
          Case{"an empty dictionary", *KeyedArchiver::archivedData(QVariant(QVariantMap())),
               "The file is not a plot: its archive holds none of a plot's keys."},
          Case{"truncated", good.left(good.size() / 2)}, Case{"empty", QByteArray()},
          Case{"garbage", QByteArray(300, '\xff')}}) {
        QVDocument doc;
        doc.documentInfo()->setShow(QStringLiteral("Keep"));
        // Kept as an address for comparison. A read that failed after installing its new layers
        // would show a different manager here.
        const QVLayerManager *layers = doc.layerManager().get();
        QString error;
        EXPECT_FALSE(doc.loadArchiveData(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        if (c.reason) {
            EXPECT_EQ(error, QString::fromLatin1(c.reason)) << c.name;
        }
        EXPECT_EQ(doc.documentInfo()->show(), QStringLiteral("Keep")) << c.name;
        EXPECT_EQ(doc.layerManager().get(), layers) << c.name;
        EXPECT_TRUE(doc.undoManager()->isUndoRegistrationEnabled()) << c.name;
    }
}

// Every binary plot written holds its document information, page size, layer manager, key,
// saved views and print settings: a dictionary with any one of a plot's keys is read as a plot
// missing the rest, so a partial or older file still opens.
TEST_F(PlotFileTest, ADictionaryWithSomeOfAPlotsKeysOpens)
{
    QVDocument source;
    const QVariantMap whole = source.documentDictionary();
    for (const char *key : {"show", "docwidth", "laymgr", "key", "fpinfo"}) {
        // Guards the test itself: value() gives an invalid variant for an absent key, and the load
        // would then be tested with nothing in it.
        ASSERT_TRUE(whole.contains(QLatin1String(key))) << key;
        // Exactly one key goes in each time, so every key has to be enough by itself.
        const QVariantMap one{{QLatin1String(key), whole.value(QLatin1String(key))}};
        QVDocument read;
        QString error;
        EXPECT_TRUE(read.loadArchiveData(*KeyedArchiver::archivedData(QVariant(one)), &error))
            << key << ": " << error.toStdString();
    }
}

TEST_F(PlotFileTest, AnObjectInTwoPlacesRefusesTheFile)
{
    // A file can name one object in two lists; it would keep a container link to only one of
    // them, and deleting the other would leave that link dangling.
    const auto twoLayers = [](QVLayerManager &layers) {
        auto shape = makeAt<QVShape>(QRectF(0, 0, 10, 10));
        layers.layerAtIndex(0)->addObject(shape);
        layers.layerAtIndex(1)->addObject(shape);
    };
    // The group is filled first and the same shape is then added beside it, so the check has to
    // look inside groups and compare with the layer around them.
    const auto layerAndGroup = [](QVLayerManager &layers) {
        auto shape = makeAt<QVShape>(QRectF(0, 0, 10, 10));
        QVLayer *layer = layers.layerAtIndex(0);
        layer->addObject(QVGroup::groupWithArray({shape, makeAt<QVOvalShape>(QRectF(20, 0, 5, 5))}, layer));
        layer->addObject(shape);
    };
    // Neither group repeats a member, and the layer lists two different groups. The repeat shows
    // only when members are compared across groups.
    const auto twoGroups = [](QVLayerManager &layers) {
        auto shape = makeAt<QVShape>(QRectF(0, 0, 10, 10));
        QVLayer *layer = layers.layerAtIndex(1);
        layer->addObject(QVGroup::groupWithArray({shape, makeAt<QVShape>(QRectF(20, 0, 5, 5))}, layer));
        layer->addObject(QVGroup::groupWithArray({makeAt<QVShape>(QRectF(40, 0, 5, 5)), shape}, layer));
    };
    // Another shape stands between the two entries, so comparing neighbours would not find the
    // repeat.
    const auto oneLayerTwice = [](QVLayerManager &layers) {
        auto shape = makeAt<QVShape>(QRectF(0, 0, 10, 10));
        layers.layerAtIndex(0)->setObjects({shape, makeAt<QVShape>(QRectF(9, 9, 1, 1)), shape});
    };
    const auto oneGroupTwice = [](QVLayerManager &layers) {
        auto shape = makeAt<QVShape>(QRectF(0, 0, 10, 10));
        auto other = makeAt<QVShape>(QRectF(20, 0, 5, 5));
        QVLayer *layer = layers.layerAtIndex(0);
        auto group = QVGroup::groupWithArray({shape, other}, layer);
        // The group is made with proper members and gets the repeated list afterwards.
        group->setObjects({shape, other, shape});
        layer->addObject(group);
    };
    // Section layers are kept apart from the plan layers, so a check that walks only the plan's
    // list would miss this one.
    const auto sectionAndPlan = [](QVLayerManager &layers) {
        auto shape = makeAt<QVShape>(QRectF(0, 0, 10, 10));
        layers.layerAtIndex(0)->addObject(shape);
        layers.frontSectionLayer()->addObject(shape);
    };
    const struct {
        const char *name;
        std::function<void(QVLayerManager &)> damage;
    } cases[] = {{"two layers", twoLayers},          {"a layer and a group", layerAndGroup},
                 {"two groups", twoGroups},          {"one layer twice", oneLayerTwice},
                 {"one group twice", oneGroupTwice}, {"a section layer and a plan layer", sectionAndPlan}};
    for (const auto &c : cases) {
        QVDocument source;
        // Adds the layer at index 1 that two of the cases use; a new document starts with one.
        source.layerManager()->addNewLayer();
        c.damage(*source.layerManager());
        // Writing does not refuse the damaged plot, which is how such a file can be made here. The
        // refusal belongs to the reader.
        const std::optional<QByteArray> bytes = source.documentArchiveData();
        ASSERT_TRUE(bytes) << c.name;

        QVDocument doc;
        doc.documentInfo()->setShow(QStringLiteral("Keep"));
        const QVLayerManager *layers = doc.layerManager().get();
        QString error;
        EXPECT_FALSE(doc.loadArchiveData(*bytes, &error)) << c.name;
        // Two wordings are accepted, because a repeat within one list and a repeat across two may
        // be reported differently.
        EXPECT_TRUE(error.contains(QLatin1String("twice")) || error.contains(QLatin1String("two places")))
            << c.name << ": " << error.toStdString();
        EXPECT_EQ(doc.documentInfo()->show(), QStringLiteral("Keep")) << c.name;
        EXPECT_EQ(doc.layerManager().get(), layers) << c.name;
        EXPECT_TRUE(doc.undoManager()->isUndoRegistrationEnabled()) << c.name;
    }
}

// Bad coordinates must not cost the user the file: they become 0, the shapes stay, and one message
// covers them all.
TEST_F(PlotFileTest, NumbersThatAreNotFiniteReadAsZeroWithOneReport)
{
    QVDocument source;
    QVLayer *layer = source.layerManager()->layerAtIndex(0);
    // The odd coordinates 111, 222, 333 and 444 serve as markers that can be found again in the
    // written text.
    layer->addObject(makeAt<QVShape>(QRectF(111, 222, 10, 10)));
    layer->addObject(makeAt<QVOvalShape>(QRectF(333, 20, 10, 10)));
    layer->addObject(QVGroup::groupWithArray(
        {makeAt<QVShape>(QRectF(444, 0, 10, 10)), makeAt<QVOvalShape>(QRectF(20, 0, 10, 10))}, layer));
    QByteArray xml = source.documentContentsAsXMLData();
    // Two values are not finite at all. The other two are finite as doubles but far beyond single
    // precision, so a check made before narrowing would let them through as infinity.
    for (const auto &[number, written] :
         {std::pair{"111.000000", "nan"}, std::pair{"222.000000", "inf"}, std::pair{"333.000000", "1e308"},
          std::pair{"444.000000", "-1e308"}}) {
        // If a marker were missing, replace() would change nothing and the test would pass without
        // testing anything.
        ASSERT_TRUE(xml.contains(number)) << number;
        xml.replace(number, written);
    }

    // Has to exist before the read, or the message would be sent with nobody recording it.
    StatusRecorder status;
    QVDocument doc;
    QVDocumentError error;
    // Goes through the entry point that takes a file extension, so choosing the XML reader is
    // covered as well.
    ASSERT_TRUE(doc.readFromData(xml, QStringLiteral(".qvxplot"), &error))
        << error.failureReason.toStdString();
    const QVShapeList objects = doc.layerManager()->layerAtIndex(0)->objects();
    ASSERT_EQ(objects.size(), 3);
    const auto *group = dynamic_cast<const QVGroup *>(objects.at(2).get());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->groupObjects().size(), 2) << "the group keeps its members";
    // The three objects of the layer plus the group's two members, so nested shapes are checked
    // too.
    QVShapeList all = objects;
    all += group->groupObjects();
    for (const QVShapeRef &shape : all) {
        const QRectF box(shape->location(), shape->size());
        EXPECT_TRUE(std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width()) &&
                    std::isfinite(box.height()))
            << shape->className().toStdString();
    }
    // This shape carried "nan" for x and "inf" for y; both have to end as 0.
    EXPECT_EQ(objects.at(0)->location(), QPointF(0, 0));
    int reports = 0;
    // Other messages may arrive as well, so only those with this wording are counted. Four bad
    // numbers must give one of them, not four.
    for (const auto &[message, level] : status.messages)
        reports += message.contains(QLatin1String("not finite or out of range")) ? 1 : 0;
    EXPECT_EQ(reports, 1);

    const QByteArray again = doc.documentContentsAsXMLData();
    // The brackets limit the search to a whole value; without them a tag such as docinfo_show
    // would match "inf".
    for (const char *word : {">nan<", ">-nan<", ">inf<", ">-inf<"})
        EXPECT_FALSE(again.contains(word)) << word;
}

// The string records the window's tabs in order and then the torn-off reports. The same text must
// appear in the binary dictionary, along with the flags for open sections.
TEST_F(PlotFileTest, TabRestoreStringAndSectionFlags)
{
    QVDocument doc;
    for (int i = 0; i < 3; ++i)
        doc.reports()->addReport(report(QStringLiteral("R%1").arg(i)));
    doc.reports()->reportAtIndex(0)->setTornOff(true);
    FakeWindowSide window;
    using Tab = QVDocumentWindowSide::Tab;
    // The first tab is the plan, which adds nothing to the string. The second shows report 2 and
    // gives "r2".
    window.tabList = {Tab{}, Tab{Tab::Report, doc.reports()->reportAtIndex(2).get(), false, {}, nullptr},
                      Tab{Tab::Section, nullptr, false, {}, nullptr}};
    doc.setWindowSide(&window);
    // Report 0 has no tab in the window; being torn off, it comes last as "r0".
    EXPECT_EQ(doc.tabRestoreString(), QStringLiteral("r2,s2,r0"));

    FakeSectionController controller;
    doc.setSectionController(&controller, false);
    const QVariantMap dict = doc.documentDictionary();
    EXPECT_EQ(dict.value(QStringLiteral("tablist")).toString(), QStringLiteral("r2,s2,r0"));
    EXPECT_TRUE(dict.value(QStringLiteral("restore_front_section")).toBool());
    EXPECT_TRUE(dict.value(QStringLiteral("restore_side_section")).toBool());
    EXPECT_EQ(controller.frameUpdates, 2);
    EXPECT_EQ(dict.value(QStringLiteral("wframew")).toDouble(), 730) << "the inspector is open by default";

    QString list;
    // addType extends the text it is given: no comma before the first entry, one before each later
    // entry.
    QVDocument::addType(QStringLiteral("r"), 4, list);
    QVDocument::addType(QStringLiteral("s"), 1, list);
    EXPECT_EQ(list, QStringLiteral("r4,s1"));
    // The window was declared after the document and is destroyed first, so the document has to
    // let go of it here or it would be left with a dangling pointer.
    doc.setWindowSide(nullptr);
}

// A preview shows the plan, so writing one switches to the plan tab and back. Three situations
// follow: a preview is made, none can be made, and none is wanted.
TEST_F(PlotFileTest, PreviewAndTheSelectedTab)
{
    QVDocument doc;
    FakeWindowSide window;
    using Tab = QVDocumentWindowSide::Tab;
    window.tabList = {Tab{}, Tab{Tab::Section, nullptr, true, {}, nullptr}};
    // Starts on the section tab, so the switch to tab 0 and the return to tab 1 can be seen in
    // selections.
    window.selected = 1;
    doc.setWindowSide(&window);
    // Any quality above 0 asks for a preview.
    UserDefaults::standard().setDouble(0.5, QStringLiteral("preview_quality"));

    // The bytes need not be a real image: they are stored as they come.
    window.preview = QByteArray("jpeg");
    ZQXMLObjectPtr root = doc.xmlObject();
    EXPECT_TRUE(root->oneForQuery(QStringLiteral("<qvplot><preview>")));
    EXPECT_FALSE(doc.missingPreview());
    EXPECT_EQ(window.selections, (QList<int>{0, 1})) << "written from the plan tab, then back";
    EXPECT_EQ(window.selected, 1);

    // The window now has no preview to give although one is wanted. The row is left out, and the
    // document remembers that it is missing.
    window.preview.reset();
    root = doc.xmlObject();
    EXPECT_FALSE(root->oneForQuery(QStringLiteral("<qvplot><preview>")));
    EXPECT_TRUE(doc.missingPreview());
    EXPECT_FALSE(doc.documentDictionary().contains(QStringLiteral("preview")));

    UserDefaults::standard().setDouble(0, QStringLiteral("preview_quality"));
    // Called only for its effect: writing updates the flag. With quality 0 no preview is expected,
    // so the lack of one no longer counts as missing.
    doc.xmlObject();
    EXPECT_FALSE(doc.missingPreview());
    doc.setWindowSide(nullptr);
}

TEST_F(PlotFileTest, DefaultFieldsTravelThroughBothFormats)
{
    QVDocument doc;
    const QByteArray file = "<qvplot>\n<default_fields><df>chan</df><df>dim</df></default_fields></qvplot>\n";
    ASSERT_TRUE(doc.loadXMLData(file));
    // The order matters as well as the content, since it is the order in which the fields were
    // chosen.
    EXPECT_EQ(doc.defaultInfoFields()->fields(),
              (QStringList{QStringLiteral("chan"), QStringLiteral("dim")}));
    const ZQXMLObjectPtr written = ZQXMLObject::rootWithData(doc.documentContentsAsXMLData())
                                       ->oneForQuery(QStringLiteral("<qvplot><default_fields>"));
    ASSERT_TRUE(written);
    // The row in the file has to be the same text that the fields object writes by itself, so the
    // document neither adds to it nor reorders it.
    EXPECT_EQ(written->xmlString(), doc.defaultInfoFields()->xmlobject()->xmlString());

    QVDocument binary;
    ASSERT_TRUE(binary.loadArchiveData(*doc.documentArchiveData()));
    EXPECT_EQ(binary.defaultInfoFields()->fields(), doc.defaultInfoFields()->fields());
    // The fields read from the archive have to belong to the reading document, not to the one that
    // wrote them.
    EXPECT_EQ(binary.defaultInfoFields()->owner(), &binary);

    QVDocument empty;
    // An empty list is valid input; it reads as no fields and is then left out of the next write.
    ASSERT_TRUE(empty.loadXMLData("<qvplot>\n<default_fields></default_fields></qvplot>\n"));
    EXPECT_FALSE(empty.xmlObject()->oneForQuery(QStringLiteral("<qvplot><default_fields>")))
        << "written only when there is something to keep";
    // This document still holds the two fields read above, so the count of 0 shows that the reset
    // really cleared them.
    doc.resetDefaultInfoFields();
    EXPECT_EQ(doc.defaultInfoFields()->numberOfFields(), 0);
}
