// The two plot formats: the XML plot's rows in their order, the prolog preference, readers that
// refuse what is not a plot (another root, classes outside the allow-list, members of the wrong
// kind) without changing the document, a damaged view state ignored, the legacy binary keys, the
// tab restore string, and a filled plot that round-trips through both formats.

#include "DocumentFakes.h"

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

#include <stdexcept>

#include <gtest/gtest.h>

namespace
{

QStringList childTags(const ZQXMLObject &root)
{
    QStringList tags;
    for (const ZQXMLObjectPtr &child : root.children())
        tags << child->ident();
    return tags;
}

template <class T> std::shared_ptr<T> placed(const QRectF &rect)
{
    auto shape = std::make_shared<T>();
    shape->init();
    shape->setLocation(rect.topLeft());
    shape->setSize(rect.size());
    return shape;
}

QVReportRef report(const QString &title)
{
    return QVReport::reportWithXMLObject(*ZQXMLObject::rootWithString(
        QStringLiteral("<qvreport>\n<title>%1</title></qvreport>\n").arg(title)));
}

// A plot with layers, shapes of every drawable class so far, document info, world space, view
// settings, notes, a saved view and a report; every number survives "%f" and single precision.
std::unique_ptr<QVDocument> filledDocument()
{
    auto doc = std::make_unique<QVDocument>();
    doc->documentInfo()->setShow(QStringLiteral("Hamlet"));
    doc->documentInfo()->setVenue(QStringLiteral("Old Vic <main>"));
    doc->documentInfo()->setDesigner(QStringLiteral("J. Doe"));
    QVDocumentWorldSpace &world = *doc->world();
    world.setDocumentSize(QSizeF(1728, 1152));
    world.setRulerUnits(QStringLiteral("Scale Feet"));
    world.setOrigin(QPointF(864, 576));
    world.setFlip(true);
    QVDocumentViewSettingsManager &settings = *doc->viewSettings();
    settings.viewSettings()->setDrawGrid(true);
    settings.viewSettings()->setZoom(2);
    settings.viewSettings()->setDocumentVisibleRect(QRectF(10, 20, 300, 200));
    settings.setShowChannelLevels(true);
    settings.setBounceDistance(108);
    settings.setBeamPlane(36);
    settings.setModelPoint(QPointF(12.5, 24));
    settings.setModelDictionary(
        QVariantMap{{QStringLiteral("clamp_iris"), true}, {QStringLiteral("camera_x"), 12.5}});

    QVLayerManager &layers = *doc->layerManager();
    QVLayer *first = layers.layerAtIndex(0);
    first->setName(QStringLiteral("Set"));
    first->addObject(placed<QVShape>(QRectF(10, 20, 100, 50)));
    first->addObject(placed<QVOvalShape>(QRectF(200, 100, 40, 40)));
    auto line = std::make_shared<QVLineShape>();
    line->init();
    line->setStart(QPointF(0, 0));
    line->setEnd(QPointF(144, 72));
    first->addObject(line);
    auto curve = std::make_shared<QVCurveShape>();
    curve->init();
    curve->setStart(QPointF(10, 10));
    curve->setEnd(QPointF(90, 10));
    curve->setControlOne(QPointF(30, 60));
    curve->setControlTwo(QPointF(70, 60));
    first->addObject(curve);
    layers.addNewLayer();
    QVLayer *second = layers.layerAtIndex(1);
    second->setName(QStringLiteral("Lights"));
    second->setDim(true);
    first->addObject(QVFaceShape::faceShapeWithFace(
        QVGLFace::faceWithString(QStringLiteral("TF, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1")),
        Color::blackColor(), nullptr));
    auto image = placed<QVImage>(QRectF(300, 300, 40, 30));
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    image->setImage(picture);
    second->addObject(image);
    auto group = QVGroup::groupWithArray(
        {placed<QVShape>(QRectF(0, 0, 10, 10)), placed<QVOvalShape>(QRectF(20, 0, 10, 10))}, second);
    second->addObject(group);
    layers.sideSectionLayer()->setTornOff(true);

    auto notes = ZQNotes::zqnotes();
    notes->currentNote()->setText(StyledText(QStringLiteral("Check the boom on SL 2.")));
    doc->setNotes(notes);
    doc->userViewManager()->addUserView(QVUserView::userViewWithName(QStringLiteral("Overview"), *doc, true));
    doc->reports()->addReport(report(QStringLiteral("Hookup")));
    doc->defaultInfoFields()->setFields({QStringLiteral("chan"), QStringLiteral("dim")});
    doc->undoManager()->removeAllActions();
    return doc;
}

class PlotFileTest : public ::testing::Test
{
protected:
    // Registrations are reset before every test.
    void SetUp() override
    {
        QVShapeFactory::registerShapeClasses();
        QVLayerManager::registerArchiveClasses();
    }
    void TearDown() override
    {
        for (const char *key : {"qvx_skip_xml_prolog", "preview_quality"})
            UserDefaults::standard().removeObjectForKey(QLatin1String(key));
        RunLoop::runUntilIdle();
    }
};

} // namespace

TEST_F(PlotFileTest, BarePlotWritesTheRowsInOrder)
{
    QVDocument doc;
    const ZQXMLObjectPtr root = doc.xmlObject();
    EXPECT_EQ(root->ident(), QStringLiteral("qvplot"));
    EXPECT_EQ(childTags(*root).join(QLatin1Char(',')).toStdString(),
              "osx_dict,filevers,show,venue,ld,key,layers,docwidth,docheight,units,originx,originy,"
              "fieldstylesize,fieldstylewidth,flip,shouldrnd,singlepage,allowZoomedPrinting,round,"
              "min_sect_bottom,min_sect_top,default_height,show_grid,snap2grid,showchanlevels,bounced,"
              "model_data,userviews,current_view,reports");
    EXPECT_EQ(root->oneForQuery(QStringLiteral("<qvplot><filevers>"))->data(), QStringLiteral("3.500000"));
    EXPECT_TRUE(root->oneForQuery(QStringLiteral("<qvplot><current_view><userview><uvname>")));
}

TEST_F(PlotFileTest, PrologUnlessThePreferenceSkipsIt)
{
    QVDocument doc;
    EXPECT_TRUE(doc.documentContentsAsXMLData().startsWith(R"(<?xml version="1.0" encoding="utf-8"?>)"));
    UserDefaults::standard().setBool(true, QStringLiteral("qvx_skip_xml_prolog"));
    EXPECT_TRUE(doc.documentContentsAsXMLData().startsWith("<qvplot>"));
}

TEST_F(PlotFileTest, FilledPlotRoundTripsThroughXML)
{
    const auto doc = filledDocument();
    const QByteArray first = doc->documentContentsAsXMLData();
    const ZQXMLObjectPtr tree = ZQXMLObject::rootWithData(first);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->oneForQuery(QStringLiteral("<qvplot><ZQNotes>")));
    EXPECT_EQ(tree->oneForQuery(QStringLiteral("<qvplot><tablist>"))->data(), QStringLiteral("s2"));

    QVDocument read;
    QString error;
    ASSERT_TRUE(read.loadXMLData(first, &error)) << error.toStdString();
    EXPECT_EQ(read.documentInfo()->venue(), QStringLiteral("Old Vic <main>"));
    EXPECT_EQ(read.layerManager()->layers().size(), 2);
    EXPECT_EQ(read.layerManager()->layerAtIndex(0)->objects().size(), 5);
    EXPECT_EQ(read.layerManager()->layerAtIndex(1)->objects().size(), 2);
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
    EXPECT_FALSE(read.undoManager()->isUndoRegistrationEnabled()) << "the window set-up clears the manager";

    // The model settings come back as their texts, which the view state then archives as
    // texts: compare the second write with the third.
    const QByteArray second = read.documentContentsAsXMLData();
    QVDocument again;
    ASSERT_TRUE(again.loadXMLData(second));
    EXPECT_TRUE(again.documentContentsAsXMLData() == second);
    EXPECT_EQ(ZQXMLObject::rootWithData(second)->oneForQuery(QStringLiteral("<qvplot><layers>"))->xmlString(),
              tree->oneForQuery(QStringLiteral("<qvplot><layers>"))->xmlString());
}

TEST_F(PlotFileTest, FilledPlotRoundTripsThroughTheArchive)
{
    const auto doc = filledDocument();
    QString error;
    const std::optional<QByteArray> first = doc->documentArchiveData(&error);
    ASSERT_TRUE(first) << error.toStdString();

    QVDocument read;
    ASSERT_TRUE(read.loadArchiveData(*first, &error)) << error.toStdString();
    EXPECT_EQ(read.layerManager()->layerAtIndex(0)->qvdocument(), &read);
    // Equal models: the XML form writes every number through single precision.
    EXPECT_EQ(QString::fromUtf8(read.documentContentsAsXMLData()),
              QString::fromUtf8(doc->documentContentsAsXMLData()));
    const std::optional<QByteArray> second = read.documentArchiveData();
    ASSERT_TRUE(second);
    QVDocument again;
    ASSERT_TRUE(again.loadArchiveData(*second));
    EXPECT_EQ(again.documentArchiveData(), second);
}

TEST_F(PlotFileTest, AnotherXMLRootIsRefusedAndChangesNothing)
{
    QVDocument doc;
    doc.documentInfo()->setShow(QStringLiteral("Keep"));
    struct Case {
        const char *name;
        QByteArray bytes;
    };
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
    void initWithXMLObject(const ZQXMLObject &, QVShapeContainer *) override
    {
        throw std::runtime_error("unreadable shape");
    }
};
} // namespace

TEST_F(PlotFileTest, AReaderThatThrowsLeavesUndoRegistrationOn)
{
    QVShapeFactory::registerShapeClass<ThrowingShape>(QStringLiteral("QVLight"));
    QVDocument doc;
    EXPECT_THROW(doc.loadXMLData("<qvplot>\n<layers><layer><name>A</name><shape><class>QVLight</class>"
                                 "</shape></layer></layers></qvplot>\n"),
                 std::runtime_error);
    EXPECT_TRUE(doc.undoManager()->isUndoRegistrationEnabled());
}

TEST_F(PlotFileTest, DamagedViewStateIsIgnored)
{
    const QString archivedString = ZQBase64Codec::encodeDataAsBase64(
        KeyedArchiver::archivedData(QVariant(QStringLiteral("a string"))).value());
    const QString truncated = ZQBase64Codec::encodeDataAsBase64(
        KeyedArchiver::archivedData(QVariant(QVariantMap{{QStringLiteral("zoom"), 4.0}})).value().left(20));
    for (const QString &text : {QStringLiteral("not base64 at all!"), QStringLiteral("AAAA"), archivedString,
                                truncated, QString()}) {
        QVDocument doc;
        const QByteArray file =
            QStringLiteral(
                "<qvplot>\n<osx_dict>%1</osx_dict><show>Hamlet</show><show_grid>y</show_grid></qvplot>")
                .arg(text)
                .toUtf8();
        EXPECT_TRUE(doc.loadXMLData(file)) << text.toStdString();
        EXPECT_EQ(doc.documentInfo()->show(), QStringLiteral("Hamlet"));
        EXPECT_EQ(doc.qvviewSettings()->zoom(), 1);
        EXPECT_TRUE(doc.qvviewSettings()->drawGrid());
    }
}

TEST_F(PlotFileTest, BareBinaryPlotHasNoOptionalKeys)
{
    QVDocument doc;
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
    EXPECT_EQ(doc.defaultInfoFields()->numberOfFields(), 0);
    EXPECT_EQ(doc.defaultInfoFields()->owner(), &doc);
    EXPECT_EQ(doc.reports()->numberOfReports(), 1) << "the reports made before stay";
}

TEST_F(PlotFileTest, LegacyBinaryKeysAreRead)
{
    QVDocument source;
    QVariantMap dict = source.documentDictionary();
    dict.remove(QStringLiteral("uvmgrdata"));
    dict.remove(QStringLiteral("fpinfo"));
    auto oldNotes = ZQNotes::zqnotes();
    oldNotes->currentNote()->setText(StyledText(QStringLiteral("old")));
    dict.insert(QStringLiteral("notes"), archivableVariant(oldNotes));
    auto views = QVUserViewManager::userViewManagerWithDocument(nullptr);
    views->addUserView(QVUserView::userViewWithName(QStringLiteral("Legacy"), source, false));
    dict.insert(QStringLiteral("uvmgr"), archivableVariant(views));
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
    dict.insert(QStringLiteral("d_notes"), *KeyedArchiver::archivedData(ArchivableRef(current)));
    QVDocument both;
    ASSERT_TRUE(both.loadArchiveData(*KeyedArchiver::archivedData(QVariant(dict))));
    EXPECT_EQ(both.notes()->currentNote()->text().string(), QStringLiteral("current"));
}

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
    ArchiveRegistry::registerClass<Stranger>(QStringLiteral("PlotFileTestStranger"));
    QVDocument source;
    QVariantMap stranger = source.documentDictionary();
    stranger.insert(QStringLiteral("extra"), archivableVariant(std::make_shared<Stranger>()));
    QVariantMap wrongKind = source.documentDictionary();
    wrongKind.insert(QStringLiteral("laymgr"), QStringLiteral("layers"));
    QVariantMap wrongReports = source.documentDictionary();
    wrongReports.insert(QStringLiteral("reports"), QVariantList{archivableVariant(ZQNotes::zqnotes())});
    const QByteArray good = *KeyedArchiver::archivedData(QVariant(source.documentDictionary()));

    struct Case {
        const char *name;
        QByteArray bytes;
    };
    for (const Case &c :
         {Case{"class outside the allow-list", *KeyedArchiver::archivedData(QVariant(stranger))},
          Case{"layer manager of the wrong kind", *KeyedArchiver::archivedData(QVariant(wrongKind))},
          Case{"a report that is not one", *KeyedArchiver::archivedData(QVariant(wrongReports))},
          Case{"root that is not a dictionary", *KeyedArchiver::archivedData(QVariant(3))},
          Case{"truncated", good.left(good.size() / 2)}, Case{"empty", QByteArray()},
          Case{"garbage", QByteArray(300, '\xff')}}) {
        QVDocument doc;
        doc.documentInfo()->setShow(QStringLiteral("Keep"));
        const QVLayerManager *layers = doc.layerManager().get();
        QString error;
        EXPECT_FALSE(doc.loadArchiveData(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(doc.documentInfo()->show(), QStringLiteral("Keep")) << c.name;
        EXPECT_EQ(doc.layerManager().get(), layers) << c.name;
        EXPECT_TRUE(doc.undoManager()->isUndoRegistrationEnabled()) << c.name;
    }
}

TEST_F(PlotFileTest, TabRestoreStringAndSectionFlags)
{
    QVDocument doc;
    for (int i = 0; i < 3; ++i)
        doc.reports()->addReport(report(QStringLiteral("R%1").arg(i)));
    doc.reports()->reportAtIndex(0)->setTornOff(true);
    FakeWindowSide window;
    using Tab = QVDocumentWindowSide::Tab;
    window.tabList = {Tab{}, Tab{Tab::Report, doc.reports()->reportAtIndex(2).get(), false},
                      Tab{Tab::Section, nullptr, false}};
    doc.setWindowSide(&window);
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
    QVDocument::addType(QStringLiteral("r"), 4, list);
    QVDocument::addType(QStringLiteral("s"), 1, list);
    EXPECT_EQ(list, QStringLiteral("r4,s1"));
    doc.setWindowSide(nullptr);
}

TEST_F(PlotFileTest, PreviewAndTheSelectedTab)
{
    QVDocument doc;
    FakeWindowSide window;
    using Tab = QVDocumentWindowSide::Tab;
    window.tabList = {Tab{}, Tab{Tab::Section, nullptr, true}};
    window.selected = 1;
    doc.setWindowSide(&window);
    UserDefaults::standard().setDouble(0.5, QStringLiteral("preview_quality"));

    window.preview = QByteArray("jpeg");
    ZQXMLObjectPtr root = doc.xmlObject();
    EXPECT_TRUE(root->oneForQuery(QStringLiteral("<qvplot><preview>")));
    EXPECT_FALSE(doc.missingPreview());
    EXPECT_EQ(window.selections, (QList<int>{0, 1})) << "written from the plan tab, then back";
    EXPECT_EQ(window.selected, 1);

    window.preview.reset();
    root = doc.xmlObject();
    EXPECT_FALSE(root->oneForQuery(QStringLiteral("<qvplot><preview>")));
    EXPECT_TRUE(doc.missingPreview());
    EXPECT_FALSE(doc.documentDictionary().contains(QStringLiteral("preview")));

    UserDefaults::standard().setDouble(0, QStringLiteral("preview_quality"));
    doc.xmlObject();
    EXPECT_FALSE(doc.missingPreview());
    doc.setWindowSide(nullptr);
}

TEST_F(PlotFileTest, DefaultFieldsTravelThroughBothFormats)
{
    QVDocument doc;
    const QByteArray file = "<qvplot>\n<default_fields><df>chan</df><df>dim</df></default_fields></qvplot>\n";
    ASSERT_TRUE(doc.loadXMLData(file));
    EXPECT_EQ(doc.defaultInfoFields()->fields(),
              (QStringList{QStringLiteral("chan"), QStringLiteral("dim")}));
    const ZQXMLObjectPtr written = ZQXMLObject::rootWithData(doc.documentContentsAsXMLData())
                                       ->oneForQuery(QStringLiteral("<qvplot><default_fields>"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->xmlString(), doc.defaultInfoFields()->xmlobject()->xmlString());

    QVDocument binary;
    ASSERT_TRUE(binary.loadArchiveData(*doc.documentArchiveData()));
    EXPECT_EQ(binary.defaultInfoFields()->fields(), doc.defaultInfoFields()->fields());
    EXPECT_EQ(binary.defaultInfoFields()->owner(), &binary);

    QVDocument empty;
    ASSERT_TRUE(empty.loadXMLData("<qvplot>\n<default_fields></default_fields></qvplot>\n"));
    EXPECT_FALSE(empty.xmlObject()->oneForQuery(QStringLiteral("<qvplot><default_fields>")))
        << "written only when there is something to keep";
    doc.resetDefaultInfoFields();
    EXPECT_EQ(doc.defaultInfoFields()->numberOfFields(), 0);
}
