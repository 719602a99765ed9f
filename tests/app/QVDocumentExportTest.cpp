// Guards the document's export side: the save-to panel's types and what each writes (a PDF at
// the chosen size with the plan's zoom and scroll given back, the two plot formats, nothing for
// the formats without a writer), a report tab exporting itself, the channel export's choice of
// all channels or one instrument with its alert, the summaries leaving hidden layers out, every
// unit at its address in the patch files and reports read back, failed writes reported instead
// of passing in silence, and the document's menu validation.
#include "../instruments/InstrumentFixture.h"

#include "app/QVClassRegistration.h"
#include "app/QVDocumentExport.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/QVViewSurface.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVViewSettingsModel.h"
#include "database/QVDatabaseManager.h"
#include "dmx/QVDeviceInfo.h"
#include "dmx/QVMultiMasterChannels.h"
#include "foundation/ZQXMLObject.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Strings.h"
#include "reports/QVASCIIPatchReport.h"
#include "reports/QVChannelSummaryReport.h"
#include "reports/QVMultiChannelListReport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <poppler-qt6.h>

namespace
{

// Keeps what the view sets on it, so a test can read the zoom and scroll position back and see
// whether a job moved them on the way.
class FakeSurface : public QVViewSurface
{
public:
    QPointF origin{10, 20};
    double scale = 1;
    int scrolls = 0;
    // The window on the plan stays 400 by 300 on screen, so the part of the document it covers
    // shrinks as the scale grows: at scale 2 it is 200 by 150 document units from the origin.
    QRectF visibleRect() const override { return QRectF(origin, QSizeF(400, 300) / scale); }
    // The counter tells "scrolled away and back again" from "did not move", which the final origin
    // alone cannot.
    void scrollToPoint(const QPointF &point) override
    {
        origin = point;
        ++scrolls;
    }
    void setFrameSize(const QSizeF &) override {}
    void setScale(double zoom) override { scale = zoom; }
    void setNeedsDisplayInRect(const QRectF &) override {}
    void setNeedsDisplay() override {}
};

// A window with a plan tab and, when asked, a report and a section tab.
class FakeWindow : public QVDocumentWindowSide, public QVDocumentExportWindow
{
public:
    // Plain pointers, owned elsewhere: the fixture sets the plan, and a test that needs a section
    // view sets it and takes it away again.
    QVView *plan = nullptr;
    QVView *section = nullptr;
    QList<Tab> tabList{Tab{}};
    int selected = 0;
    // Counts the calls by which the exporter hands the job to the selected tab; nothing is written
    // here.
    int tabExports = 0;
    // Begins and ends are counted apart, so a test can see that each progress display that was
    // started was also ended, even when the job found nothing to write.
    int huds = 0, hudsEnded = 0;
    // The answer given for any report action, so a test can flip it and see whether the exporter
    // asked the window at all.
    bool reportSays = true;
    QStringList opened;

    QRectF windowFrame() const override { return {}; }
    QVShapeView *mainView() const override { return plan; }
    QRectF mainViewBounds() const override { return {}; }
    QRectF documentVisibleRect() const override { return {}; }
    QList<Tab> tabs() const override { return tabList; }
    int selectedTabIndex() const override { return selected; }
    void selectTabAtIndex(int index) override { selected = index; }
    std::optional<QByteArray> planPreviewDataWithQuality(double) const override { return {}; }
    std::optional<QByteArray> selectedTabPreviewDataWithQuality(double) const override { return {}; }
    void refreshAllViews() override {}

    // The view follows from the kind of the selected tab, so moving the index is enough to switch
    // tabs. A report tab has no canvas and gives null. QList::value returns a default tab for an
    // index outside the list instead of failing.
    QVView *selectedTabView() const override
    {
        const Tab::Kind kind = tabList.value(selected).kind;
        return kind == Tab::Plan ? plan : kind == Tab::Section ? section : nullptr;
    }
    QVView *planView() const override { return plan; }
    void saveSelectedTabTo() override { ++tabExports; }
    bool validateReportAction(const QString &) const override { return reportSays; }
    void beginProcessHUD() override { ++huds; }
    void endProcessHUD() override { ++hudsEnded; }
    void openFile(const QString &path) override { opened.append(path); }
};

class SectionView : public QVView
{
public:
    using QVView::QVView;
    bool isSectionView() const override { return true; }
};

// The size of the only page in points. A file that cannot be opened, is not a PDF or has more or
// less than one page gives a default QSizeF, which is -1 by -1 and so matches no expected page.
QSizeF pdfPageSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::loadFromData(file.readAll());
    if (!pdf || pdf->numPages() != 1)
        return {};
    return pdf->page(0)->pageSizeF();
}

// The whole file as bytes. A file that is absent or cannot be opened reads as empty, so the
// caller's check of the contents reports it.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One document with its plan view, a scripted set of dialogs and a folder that goes away with the
// test. The exporter under test talks to the fake window and the dialogs, and its results are read
// from the folder.
class QVDocumentExportTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        registerApplicationClasses();
        InstrumentFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The base for the page sizes expected of the PDFs: full size is 400 by 200, half is 200
        // by 100, and a zoom of 1.7 gives 680 by 340.
        document->world()->setDocumentSize(QSizeF(400, 200));
        view = std::make_unique<QVView>(document.get());
        view->setSurface(&surface);
        // The window, the document and the selection manager are all pointed at this one view, so
        // what the exporter does to the plan shows on the fixture's surface.
        window.plan = view.get();
        document->setWindowSide(&window);
        selection().setCurrentView(view.get());
        Dialogs::setShared(&dialogs);
        // The handler is shared by the whole program and captures this fixture, so it has to be
        // cleared in TearDown. A missing message is kept as an empty string, so the length of the
        // list still counts the alerts.
        QVDocumentController::setBasicErrorAlertHandler(
            [this](const std::optional<QVDocumentError> &, const std::optional<QString> &message) {
                errorAlerts.append(message.value_or(QString()));
            });
        exporter = std::make_unique<QVDocumentExport>(*document, window);
        settle();
    }
    // Undoes the set-up from the outside in: first the shared handler and dialogs that point at
    // members of this fixture, then the selection's and the document's pointers to the view and
    // window. The view can go only after these, and it goes before the base class takes its turn
    // because it was built on the document.
    void TearDown() override
    {
        QVDocumentController::setBasicErrorAlertHandler({});
        Dialogs::setShared(nullptr);
        selection().setCurrentView(nullptr);
        document->setWindowSide(nullptr);
        view.reset();
        InstrumentFixture::TearDown();
    }

    // Dereferenced without a check, so it may be called only while the document has its selection
    // manager.
    QVSelectionManager &selection() { return *QVSelectionManager::selectionManagerOf(*document); }
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }

    // Makes an instrument of type S26 and sets the given key and value pairs on it in their order.
    // The document keeps the instrument, so a caller that needs only its channel in a summary can
    // drop the result.
    std::shared_ptr<QVLight> light(TypeValues values)
    {
        auto made = newLight("S26");
        for (const auto &[name, value] : values)
            made->setInfo(QString::fromUtf8(value), QString::fromLatin1(name));
        return made;
    }

    QTemporaryDir dir;
    FakeSurface surface;
    FakeWindow window;
    std::unique_ptr<QVView> view;
    ScriptedDialogs dialogs;
    // Made with references to the document and the window. Declared after the window, it is
    // destroyed before it.
    std::unique_ptr<QVDocumentExport> exporter;
    QStringList errorAlerts;
};

} // namespace

TEST_F(QVDocumentExportTest, PanelIndexesAllowTheirTypesAndOnlyPlotTypesWrite)
{
    // The two lists run in step: types[i] is what indexes[i] must allow. The last two entries are
    // an index past the known ones and -1, and both fall back to PDF.
    const QStringList types{"pdf", "qvxplot", "qvplot", "dxf", "dae", "faces", "qvdconfig", "stage", "pdf", "pdf"};
    const QList<qint64> indexes{0, 1, 2, 3, 4, 5, 6, 7, 8, -1};
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        SavePanelRequest request;
        exporter->setExportFileTypeUsingIndex(request, indexes[i]);
        EXPECT_EQ(request.allowedFileTypes, QStringList{types[i]}) << indexes[i];
    }
    // The panel's answer is handled directly here, without a panel, so that suffixes the panel
    // does not offer can be tried too. The stored URL must be empty again after each, or the next
    // export would start from a stale one.
    for (const char *name : {"plot.dxf", "plot.dae", "plot.faces", "plot.qvdconfig", "plot.stage", "plot.zip"}) {
        document->setExportPanelURL(QUrl::fromLocalFile(path(name)));
        exporter->exportPanelReturnedOK();
        EXPECT_TRUE(document->exportPanelURL().isEmpty()) << name;
    }
    // Looking at the whole folder also catches a file written under another name. No item chooser
    // means that none of these names was taken for a PDF, which would have asked for its size.
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(dialogs.itemChoosers().isEmpty());
}

TEST_F(QVDocumentExportTest, SaveToOffersThreeFormatsAndWritesCopiesInBothPlotFormats)
{
    // The name has two dots on purpose. Only the last suffix is exchanged for the proposal, which
    // gives "Act 1.v2.pdf", and the panel starts in the folder of the document's own file.
    document->setFileURL(QUrl::fromLocalFile(path("Act 1.v2.qvxplot")));
    // The answers are used in order, one for each panel. The chosen format decides the suffix
    // whatever was typed: "copy" with format 1 becomes copy.qvxplot, and "copy.pdf" with format 2
    // becomes copy.qvplot.
    dialogs.answerSavePanel(SavePanelResult{path("copy"), 1});
    dialogs.answerSavePanel(SavePanelResult{path("copy.pdf"), 2});
    exporter->saveDocumentTo();
    exporter->saveDocumentTo();

    ASSERT_EQ(dialogs.savePanels().size(), 2);
    // The request holds what the exporter asked for before the user answered. That is why it
    // starts at format 0 with the PDF type although the scripted answer picked format 1.
    const SavePanelRequest &request = dialogs.savePanels().first();
    ASSERT_EQ(request.formats.size(), 3);
    EXPECT_EQ(request.formats[2].fileTypes, QStringList{"qvplot"});
    EXPECT_EQ(request.formatIndex, 0);
    EXPECT_EQ(request.allowedFileTypes, QStringList{"pdf"});
    EXPECT_EQ(request.nameFieldValue, QStringLiteral("Act 1.v2.pdf"));
    EXPECT_EQ(request.directory, dir.path());

    // The XML copy is checked by its root element, which is named "qvplot" although the file's
    // suffix is qvxplot. The other copy has to be read by a fresh document to show that it is
    // whole.
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(contents(path("copy.qvxplot")));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->ident(), QStringLiteral("qvplot"));
    QVDocument copy;
    QVDocumentError error;
    EXPECT_TRUE(copy.readFromData(contents(path("copy.qvplot")), QVDocumentController::plotTypeName(), &error))
        << error.failureReason.toStdString();
    // The exact list shows that neither "copy" nor "copy.pdf" was left beside the copies with the
    // right suffix.
    EXPECT_EQ(files(), (QStringList{"copy.qvplot", "copy.qvxplot"}));
    EXPECT_TRUE(document->exportPanelURL().isEmpty());
    EXPECT_TRUE(errorAlerts.isEmpty());
}

TEST_F(QVDocumentExportTest, PDFSizesChangeTheZoomOnlyWhileThePDFIsMade)
{
    // The choice is the index in the size chooser, with -1 for Cancel. The flag says whether that
    // size needs a zoom other than the one the plan shows at.
    struct Case {
        int choice;
        QSizeF page;
        bool zoomed;
    };
    // The plan shows at 1.7, scrolled to (10, 20).
    for (const Case &c : {Case{1, {200, 100}, true}, Case{0, {400, 200}, true}, Case{2, {800, 400}, true},
                          Case{3, {680, 340}, false}, Case{-1, {}, false}}) {
        // Each round starts from the same state. The origin and the counter are set after the
        // zoom, so that whatever setting the zoom did to the surface is not counted as the
        // export's work.
        view->setDocumentZoom(1.7);
        surface.origin = QPointF(10, 20);
        surface.scrolls = 0;
        // Without this the file of the round before would still be there, and the cancelled round
        // could not show that it writes none.
        QFile::remove(path("plot.pdf"));
        dialogs.answerSavePanel(SavePanelResult{path("plot.pdf"), 0});
        dialogs.answerItemChooser(c.choice);
        exporter->saveDocumentTo();

        // The four sizes are offered in the cancelled round as well, since the Cancel is given in
        // this very chooser.
        EXPECT_EQ(dialogs.itemChoosers().last().items.size(), 4) << c.choice;
        EXPECT_EQ(QFile::exists(path("plot.pdf")), c.choice >= 0) << c.choice;
        if (c.choice >= 0) {
            // The page is the plan times the zoom: choice 0 gives 400 by 200, choice 1 half of it,
            // choice 2 double, and choice 3 keeps the current 1.7 for 680 by 340. Half a point is
            // allowed for rounding.
            const QSizeF page = pdfPageSize(path("plot.pdf"));
            EXPECT_NEAR(page.width(), c.page.width(), 0.5) << c.choice;
            EXPECT_NEAR(page.height(), c.page.height(), 0.5) << c.choice;
        }
        // Zoom and scroll position must be back after each export, the cancelled one included, or
        // saving a PDF would move the plan under the user.
        EXPECT_DOUBLE_EQ(document->qvviewSettings()->zoom(), 1.7) << c.choice;
        EXPECT_EQ(surface.origin, QPointF(10, 20)) << c.choice;
        EXPECT_EQ(surface.scrolls > 0, c.zoomed) << "the plan moves only for a size of its own, " << c.choice;
        EXPECT_FALSE(document->world()->restoreZoomAfterPrinting());
        EXPECT_TRUE(document->exportPanelURL().isEmpty()) << c.choice;
    }
    // Four PDFs have been written by now and none was handed to the window to open. That happens
    // only once the user's default is switched on below.
    EXPECT_TRUE(window.opened.isEmpty());
    UserDefaults::standard().setBool(true, QVDocumentExport::OpenPDFsKey);
    dialogs.answerSavePanel(SavePanelResult{path("shown.pdf"), 0});
    dialogs.answerItemChooser(3);
    exporter->saveDocumentTo();
    EXPECT_EQ(window.opened, QStringList{path("shown.pdf")});
}

TEST_F(QVDocumentExportTest, AFailedWriteIsReportedAndKeepsNothingHalfWritten)
{
    // The folder "gone" is not created, so the write has to fail without any change to file
    // permissions.
    const QString missingFolder = path("gone/plot.qvxplot");
    dialogs.answerSavePanel(SavePanelResult{missingFolder, 1});
    exporter->saveDocumentTo();
    EXPECT_EQ(errorAlerts.size(), 1);
    EXPECT_FALSE(QFile::exists(missingFolder));

    // No answer means Cancel. The number of alerts must stay at one here, while the failed write
    // that follows raises it to two.
    dialogs.answerSavePanel(std::nullopt);
    exporter->saveChannelsTo();
    EXPECT_EQ(errorAlerts.size(), 1) << "Cancel is no failure";
    // The handler is called with a path of its own, since the panel before it was cancelled and
    // gave none.
    exporter->exportChannelsPanelReturnedOK(path("gone/plot.txt"));
    EXPECT_EQ(errorAlerts.size(), 2);
}

TEST_F(QVDocumentExportTest, ReportAndSectionTabsExportThemselves)
{
    using Tab = QVDocumentWindowSide::Tab;
    window.tabList = {Tab{}, Tab{Tab::Report, nullptr, false, {}, nullptr}, Tab{Tab::Section, nullptr, true, {}, nullptr}};
    // Index 1 is the report tab and index 2 the section tab. For both the exporter must pass the
    // command on to the window and show no save panel of its own.
    for (int tab : {1, 2}) {
        window.selected = tab;
        exporter->saveDocumentTo();
    }
    EXPECT_EQ(window.tabExports, 2);
    EXPECT_TRUE(dialogs.savePanels().isEmpty());
}

TEST_F(QVDocumentExportTest, OneInstrumentWithChannelAndDimmerExportsItsOwnChannel)
{
    // Channel and dimmer are both set, which is what lets one instrument be exported alone. The
    // second instrument is there to show that its channel stays out of the file.
    auto solo = light({{"chan", "3"}, {"dim", "12"}, {"grp", "FOH"}});
    light({{"chan", "1"}, {"dim", "1"}});
    selection().selectObject(solo);
    // Format 3 is the single channel, which is in the list only when one such instrument is
    // selected; the export of all channels has three formats, 0 to 2.
    dialogs.answerSavePanel(SavePanelResult{path("solo.qvchannel"), 3});
    exporter->saveChannelsTo();

    ASSERT_EQ(dialogs.savePanels().size(), 1);
    const SavePanelRequest &request = dialogs.savePanels().first();
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    ASSERT_EQ(request.formats.size(), 4);
    EXPECT_EQ(request.formatIndex, 3);
    EXPECT_EQ(request.allowedFileTypes, QStringList{"qvchannel"});
    // The proposed name comes from the selected instrument and not from the document, as it does
    // when all channels are exported.
    EXPECT_EQ(request.nameFieldValue, solo->infoForKey(QStringLiteral("name")) + QStringLiteral(".qvchannel"));

    const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(contents(path("solo.qvchannel")));
    ASSERT_TRUE(root);
    // A single channel has a root element of its own, "mlchan", where the export of all channels
    // writes "ml_master_channels".
    EXPECT_EQ(root->ident(), QStringLiteral("mlchan"));
    EXPECT_EQ(root->oneForQuery(QStringLiteral("<mlchan><number>"))->data(), QStringLiteral("3"));
    EXPECT_EQ(root->oneForQuery(QStringLiteral("<mlchan><master_channels><chan><group>"))->data(),
              QStringLiteral("FOH"));

    // The instrument stays selected but now has a channel number that the summary does not cover.
    // The answer must be no value at all, not an empty text.
    solo->setInfo(QStringLiteral("2000"), QStringLiteral("chan"));
    const std::optional<QString> none = exporter->selectedLightxmlchannelsummary();
    EXPECT_FALSE(none) << "a channel the summary does not hold: " << none.value_or(QString()).toStdString();
    // Progress shows for each summary and always ends, also when it finds nothing.
    EXPECT_EQ(window.huds, 2);
    // One pair comes from the export above and one from the summary that found nothing.
    EXPECT_EQ(window.hudsEnded, 2);

    // Nothing to write is told, and no file is left.
    exporter->exportChannelsPanelReturnedOK(path("stray.qvchannel"));
    EXPECT_FALSE(QFile::exists(path("stray.qvchannel")));
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().first().messageText, Strings::localized(QStringLiteral("The channels were not exported.")));
}

TEST_F(QVDocumentExportTest, WhenOneInstrumentCannotExportAloneTheUserMayExportAll)
{
    // A channel without a dimmer is not enough for an export of its own, so the command has to ask
    // before it goes on.
    auto undimmed = light({{"chan", "3"}});
    selection().selectObject(undimmed);
    // Answers are button indexes: 0 is "Export All" and 1 is "Cancel", as the list of buttons
    // checked below shows.
    dialogs.answerAlert(1);
    exporter->saveChannelsTo();
    ASSERT_EQ(dialogs.alerts().size(), 1);
    const Alert &alert = dialogs.alerts().first();
    EXPECT_EQ(alert.messageText, Strings::localized(QStringLiteral("Can't export single channel.")));
    EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("Export All"), QStringLiteral("Cancel")}));
    EXPECT_EQ(alert.defaultButton, 0);
    EXPECT_TRUE(dialogs.savePanels().isEmpty()) << "Cancel ends the command";

    dialogs.answerAlert(0);
    dialogs.answerSavePanel(std::nullopt);
    exporter->saveChannelsTo();
    // After "Export All" the panel opens with three formats, the single channel missing, and
    // starts at the first one.
    ASSERT_EQ(dialogs.savePanels().size(), 1);
    EXPECT_EQ(dialogs.savePanels().first().formats.size(), 3);
    EXPECT_EQ(dialogs.savePanels().first().formatIndex, 0);

    // Two instruments, or a lone object that is no instrument, export all without asking.
    auto other = light({{"chan", "4"}, {"dim", "4"}});
    // Selecting adds to the selection, so the first instrument is still in it and there are now
    // two. The array further down replaces the selection with the lone position.
    selection().selectObject(other);
    auto position = newPosition(QStringLiteral("Pipe"), QPointF(0, 0), QPointF(100, 0));
    dialogs.answerSavePanel(std::nullopt);
    exporter->saveChannelsTo();
    selection().selectArray({position});
    dialogs.answerSavePanel(std::nullopt);
    exporter->saveChannelsTo();
    // The two alerts are those of the first two commands, so the two commands just given asked
    // nothing.
    EXPECT_EQ(dialogs.alerts().size(), 2);
    ASSERT_EQ(dialogs.savePanels().size(), 3);
    EXPECT_EQ(dialogs.savePanels()[1].formats.size(), 3);
    EXPECT_EQ(dialogs.savePanels()[2].formats.size(), 3);
    // The document has no file yet, so the proposal is built on "Untitled".
    EXPECT_EQ(dialogs.savePanels()[2].nameFieldValue, QStringLiteral("Untitled.qvchannels"));
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(QLatin1Char('\n')).toStdString();
}

TEST_F(QVDocumentExportTest, AllChannelSummariesLeaveHiddenLayersOutAndShareOneXMLText)
{
    light({{"chan", "1"}, {"dim", "5"}, {"grp", "FOH"}});
    light({{"chan", "2"}, {"dim", "6"}});
    auto hiddenLayer = std::make_shared<QVLayer>();
    // The layer has to be in the document before its instrument counts there, and it is hidden
    // last, so channel 9 is left out because of the layer and not for want of a number.
    document->layerManager()->addLayer(hiddenLayer);
    auto hidden = QVLight::lightWithContainer(hiddenLayer.get());
    hiddenLayer->addObject(hidden);
    hidden->setInfo(QStringLiteral("9"), QStringLiteral("chan"));
    hiddenLayer->setShow(false);

    // The second value is the index of the format in the panel: 0 for qvchannels, 1 for xml and 2
    // for text.
    for (const auto &[name, index] : {std::pair{"all.txt", 2}, {"all.xml", 1}, {"all.qvchannels", 0}}) {
        dialogs.answerSavePanel(SavePanelResult{path(name), index});
        exporter->saveChannelsTo();
    }
    // Five fields are separated by tabs: the channel, the group, two that are empty here and the
    // dimmer. The second row has no group either, so four tabs stand between "2.0" and "6".
    EXPECT_EQ(QString::fromUtf8(contents(path("all.txt"))),
              QStringLiteral("1.0\tFOH\t\t\t5\n2.0\t\t\t\t6\n"))
        << "an instrument's empty values stay empty";
    // The two suffixes share one writer, so their files must be the same to the byte.
    EXPECT_EQ(contents(path("all.xml")), contents(path("all.qvchannels")));
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(contents(path("all.xml")));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->ident(), QStringLiteral("ml_master_channels"));
    EXPECT_EQ(root->numberOfChildren(), 2u) << "channel 9 is on a hidden layer";
    EXPECT_EQ(window.huds, 3);
    EXPECT_EQ(window.hudsEnded, 3);

    // The document answers the same, with its window showing progress and without a window.
    EXPECT_EQ(document->channelsummary(), QString::fromUtf8(contents(path("all.txt"))));
    EXPECT_EQ(window.huds, 4);
    // Without a window there is nothing to show progress in, but the summary must still be made
    // and equal the exported file. The count stays at four.
    document->setWindowSide(nullptr);
    EXPECT_EQ(document->xmlchannelsummary(), QString::fromUtf8(contents(path("all.xml"))));
    EXPECT_EQ(window.huds, 4);
    document->setWindowSide(&window);
}

TEST_F(QVDocumentExportTest, AProfilesParametersShowInTheChannelExportAndBothFormatsKeepIt)
{
    const auto mover = light({{"chan", "1"}, {"dim", "5"}});
    // The profile belongs to the instrument's type and not to the single instrument, so it has to
    // come back with the key when the document is read.
    QVKeyEntry *type = mover->keyEntry();
    ASSERT_TRUE(type);
    const ZQXMLObjectPtr device = ZQXMLObject::rootWithString(QStringLiteral(
        "<device><dchans><devicechan><os>0</os><key>mpan</key><min>-270</min><max>270</max></devicechan>"
        "<devicechan><os>1</os><key>fpan</key></devicechan>"
        "<devicechan><os>2</os><key>mtilt</key></devicechan></dchans></device>"));
    type->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*device));
    // Taken from the parsed profile and not from the text above, so the later comparison is
    // between two texts written by the same code.
    const QString profile = type->deviceInfo()->xmlObject()->xmlString();
    // The addresses count up from the dimmer by the offset in the profile: dimmer 5 with offsets
    // 0, 1 and 2 gives 5 for pan, 6 for fine pan and 7 for tilt.
    const QString summary = document->channelsummary().value_or(QString());
    // Each parameter on its own console sub-channel and address from the dimmer.
    EXPECT_TRUE(summary.contains(QStringLiteral("1.2\t\tPan\t\t5\n1.502\t\tPan (fine)\t\t6\n1.4\t\tTilt\t\t7\n")))
        << summary.toStdString();

    // False goes through the XML form and true through the archive. Each is read into a new
    // document, so nothing of the first one can help.
    for (const bool binary : {false, true}) {
        QVDocument reopened;
        QString error;
        ASSERT_TRUE(binary ? reopened.loadArchiveData(document->documentArchiveData().value_or(""), &error)
                           : reopened.loadXMLData(document->documentContentsAsXMLData(), &error))
            << error.toStdString();
        // The plain pointer stays valid because the reopened document's key still holds the entry.
        const QVKeyEntry *read = reopened.key()->entryWithKeyID(QStringLiteral("S26")).get();
        ASSERT_TRUE(read && read->deviceInfo()) << binary;
        EXPECT_EQ(read->deviceInfo()->xmlObject()->xmlString(), profile) << binary;
        // The same summary needs the instrument, its channel and dimmer, and its link to the type
        // with the profile, so one comparison covers them together.
        EXPECT_EQ(reopened.channelsummary(), summary) << binary;
    }
}

// A conventional unit, an LED wash with an empty <device>, a moving light with the profile its
// type's scroll field makes and a mover whose profile places pan and tilt: every paper handed to
// the electricians, read back from its file, has every unit at its address.
TEST_F(QVDocumentExportTest, EveryUnitReachesThePatchFilesAtItsAddress)
{
    // This profile exists but lists no channels. The unit must then be patched at its dimmer like
    // a conventional one and not drop out of the papers.
    const QVKeyEntryPtr wash = addType("rgb", "WASH", {});
    wash->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(
        *ZQXMLObject::rootWithString(QStringLiteral("<device>\n<dchans>\n</dchans>\n</device>\n"))));
    // Two parameters at offsets 0 and 1: with dimmer 20 pan lands on address 20 and tilt on 21,
    // and no address is left for an intensity.
    const QVKeyEntryPtr profiled = addType("cmymvr", "PROF", {});
    profiled->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*ZQXMLObject::rootWithString(QStringLiteral(
        "<device>\n<dchans>\n<devicechan><os>0</os><key>mpan</key></devicechan>\n"
        "<devicechan><os>1</os><key>mtilt</key></devicechan>\n</dchans>\n</device>\n"))));
    // A condition the test rests on: the MOVER type has a device profile, but one without
    // channels.
    ASSERT_EQ(key->entryWithKeyID(QStringLiteral("MOVER"))->deviceInfo()->numberOfDeviceChannels(), 0);
    const auto unit = [this](const char *keyID, const char *chan, const char *dim) {
        auto made = newLight(keyID);
        made->setInfo(QString::fromLatin1(chan), QStringLiteral("chan"));
        made->setInfo(QString::fromLatin1(dim), QStringLiteral("dim"));
        return made;
    };
    unit("S26", "1", "11");
    unit("WASH", "2", "12");
    unit("MOVER", "3", "2.1");
    // The two channel texts the instrument itself gives for pan and tilt. The patch and the text
    // export are compared with them further down, so the numbering is not written out here.
    const QStringList parameters = unit("PROF", "4", "20")->arrayOfChannels().value_or(QStringList());
    ASSERT_EQ(parameters.size(), 2);
    const QString pan = document->databaseManager()->humanKeyForLightInfoKey(QStringLiteral("mpan"));
    const QString tilt = document->databaseManager()->humanKeyForLightInfoKey(QStringLiteral("mtilt"));
    const auto lines = [this](const char *name) {
        // Splitting a text that ends with a line feed leaves an empty last piece. It is checked
        // and taken off, so callers see just the real lines. A split gives at least one piece, so
        // there is one to take even from an empty file.
        QStringList read = QString::fromUtf8(contents(path(name))).split(QLatin1Char('\n'));
        EXPECT_EQ(read.takeLast(), QString()) << name << ": every line ends with a line feed";
        return read;
    };
    // The first and the last field of each line.
    const auto firstToLast = [](const QStringList &read) {
        // When a first field comes more than once, the later line replaces the earlier one.
        QMap<QString, QString> fields;
        for (const QString &line : read)
            fields.insert(line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), -1));
        return fields;
    };

    // The ASCII patch: each entry " channel<address@level", standard and extended lines alike.
    auto patch = QVASCIIPatchReport::defaultReport();
    patch->setDocument(document.get());
    patch->setCreateExtendedASCII(true);
    patch->reloadReport();
    ASSERT_TRUE(patch->exportTextFile(path("patch.asc")));
    const QStringList ascii = lines("patch.asc");
    ASSERT_GE(ascii.size(), 2);
    EXPECT_EQ(ascii.first(), QStringLiteral("Ident 3:0"));
    EXPECT_EQ(ascii.last(), QStringLiteral("ENDDATA"));
    QMap<int, QString> patched;
    // Captures the channel, the address and the level of an entry: in " 3<513@", followed by the
    // level, these are 3 and 513. The blank in front keeps the words at the start of the line out
    // of the match.
    const QRegularExpression entry(QStringLiteral(" ([^ <]+)<(\\d+)@(\\S+)"));
    // The first and the last line have been checked above, so what lies between must be patch
    // lines of one of the two kinds.
    for (const QString &line : ascii.mid(1, ascii.size() - 2)) {
        EXPECT_TRUE(line.startsWith(QLatin1String("Patch 1 ")) || line.startsWith(QLatin1String("$$sPatch 1 ")))
            << line.toStdString();
        for (auto match = entry.globalMatch(line); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            // Entries for channel 0 name no unit and would only add addresses that the expected
            // map does not have.
            if (found.captured(1) != QLatin1String("0"))
                patched.insert(found.captured(2).toInt(), found.captured(1));
        }
    }
    // The patch counts addresses through: "2.1" is the first address of the second universe, 512 +
    // 1 = 513. The other dimmers have no universe and keep their number.
    EXPECT_EQ(patched,
              (QMap<int, QString>{{11, "1"}, {12, "2"}, {513, "3"}, {20, parameters.at(0)}, {21, parameters.at(1)}}));

    // The channel summary: a row per sub-channel with its patch.
    auto summary = QVChannelSummaryReport::defaultReport();
    summary->setDocument(document.get());
    summary->reloadReport();
    ASSERT_TRUE(summary->exportTextFile(path("summary.txt")));
    const QMap<QString, QString> summaryPatch = firstToLast(lines("summary.txt"));
    // A parameter's row starts with the channel and the readable name of the parameter, so pan of
    // channel 4 is looked up as "4 " and that name.
    for (const auto &[channel, address] : {std::pair<QString, QString>{"1", "11"}, {"2", "12"}, {"3", "2.1"},
                                           {"4 " + pan, "20"}, {"4 " + tilt, "21"}})
        EXPECT_EQ(summaryPatch.value(channel), address) << channel.toStdString();

    // The hookup: a row per channel with its own dimmer, and no channel text with a stray blank.
    auto hookup = QVMultiChannelListReport::defaultReport();
    // With just these two columns the first field of a line is the channel and the last its
    // dimmer, which is what firstToLast pairs up.
    hookup->setColumns({QVReportColumn::columnWithKey(QStringLiteral("chan")),
                        QVReportColumn::columnWithKey(QStringLiteral("dim"))});
    hookup->setDocument(document.get());
    hookup->setKeyOne(QStringLiteral("chan"));
    // Divisions and repeated headings would put lines between the rows that are no channel rows.
    hookup->setShowDivisions(false);
    hookup->setHeadingEveryDivision(false);
    hookup->reloadReport();
    ASSERT_TRUE(hookup->exportTextFile(path("hookup.txt")));
    const QStringList hookupLines = lines("hookup.txt");
    for (const QString &line : hookupLines)
        EXPECT_FALSE(line.section(QLatin1Char('\t'), 0, 0).endsWith(QLatin1Char(' '))) << line.toStdString();
    const QMap<QString, QString> hookupDimmer = firstToLast(hookupLines);
    for (const auto &[channel, address] : {std::pair<QString, QString>{"1", "11"}, {"2", "12"}, {"3", "2.1"},
                                           {"4 " + pan, "20"}, {"4 " + tilt, "21"}})
        EXPECT_EQ(hookupDimmer.value(channel), address) << channel.toStdString();

    // File > Export Channels, as text and as XML read back.
    dialogs.answerSavePanel(SavePanelResult{path("all.txt"), 2});
    exporter->saveChannelsTo();
    // Channel 4 has a row of its own with an empty patch, because the unit has no intensity; its
    // addresses are on the rows for pan and tilt.
    EXPECT_EQ(firstToLast(lines("all.txt")),
              (QMap<QString, QString>{{"1.0", "11"}, {"2.0", "12"}, {"3.0", "2.1"}, {"4.0", ""},
                                      {parameters.at(0), "20"}, {parameters.at(1), "21"}}));
    dialogs.answerSavePanel(SavePanelResult{path("all.xml"), 1});
    exporter->saveChannelsTo();
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(contents(path("all.xml")));
    ASSERT_TRUE(root);
    const auto read = QVMultiMasterChannels::multiMasterChannelsWithXMLObject(*root, 0, QVMultiMasterChannels::ImportAll);
    ASSERT_EQ(read->numberOfElements(), 4);
    // Read back from XML, the third address is still written with its universe as "2.1" and not
    // counted through to 513.
    for (const auto &[number, address] : {std::pair{1, "11"}, {2, "12"}, {3, "2.1"}}) {
        EXPECT_EQ(read->masterChannelForNumber(number, 0)->patchString(), QLatin1String(address)) << number;
        EXPECT_FALSE(read->multiMasterChannelForNumber(number)->virtualIntensity()) << number;
    }
    EXPECT_TRUE(read->multiMasterChannelForNumber(4)->virtualIntensity()) << "pan and tilt, no intensity";
    EXPECT_TRUE(dialogs.alerts().isEmpty());
}

TEST_F(QVDocumentExportTest, MenuValidationFollowsSelectionAndSelectedTab)
{
    using Tab = QVDocumentWindowSide::Tab;
    // Lives on the stack of this test while the window is a member of the fixture, so the window's
    // pointer to it is cleared at the end.
    SectionView sectionView(document.get());
    window.section = &sectionView;
    window.tabList = {Tab{}, Tab{Tab::Report, nullptr, false, {}, nullptr}, Tab{Tab::Section, nullptr, true, {}, nullptr}};
    // Validation may rewrite the title of the item it is given, so each call starts with a new
    // item and hands the title back on request.
    auto validate = [&](const char *action, QString *title = nullptr) {
        QVDocumentExport::MenuItem item{QString::fromLatin1(action), QString()};
        const bool enabled = exporter->validateMenuItem(item);
        if (title)
            *title = item.title;
        return enabled;
    };
    QString title;
    // Tab 0 is the plan, 1 the report and 2 the section. The second flag is the expected answer,
    // the first whether the instrument is selected.
    struct Case {
        const char *action;
        int tab;
        bool selected;
        bool enabled;
    };
    auto box = light({{"chan", "1"}});
    // Sending to a layer and scaling need a selection, saved views need the plan tab and report
    // columns the report tab. Printing and the two exports stay enabled without a selection. The
    // mixed cases give an action a selection but the wrong tab.
    for (const Case &c : {Case{"sendToLayer:", 0, false, false}, Case{"sendToLayer:", 0, true, true},
                          Case{"scaleSelectedObjects:", 0, false, false}, Case{"scaleSelectedObjects:", 2, true, true},
                          Case{"selectSavedView:", 0, false, true}, Case{"renameSavedView:", 1, true, false},
                          Case{"saveCurrentView:", 2, true, false}, Case{"addReportColumn:", 1, false, true},
                          Case{"addReportColumn:", 0, true, false}, Case{"toggleRightEdgeLine:", 2, true, false},
                          Case{"printDocument:", 1, false, true}, Case{"saveChannelsTo:", 0, false, true},
                          Case{"exportBeamsAs:", 2, false, true}}) {
        // Tab and selection are both set in each round, so no case depends on the one before it.
        window.selected = c.tab;
        if (c.selected)
            selection().selectObject(box);
        else
            selection().deselectObject(box);
        EXPECT_EQ(validate(c.action), c.enabled) << c.action << " tab " << c.tab << " selected " << c.selected;
    }
    window.reportSays = false;
    window.selected = 1;
    EXPECT_FALSE(validate("addReportColumn:")) << "the report controller decides";

    // The last case left nothing selected. The title must still follow the tab: "Assign" on the
    // section and "Send" on the plan.
    window.selected = 2;
    validate("sendToLayer:", &title);
    EXPECT_EQ(title, Strings::localized(QStringLiteral("Assign to Layer…")));
    window.selected = 0;
    validate("sendToLayer:", &title);
    EXPECT_EQ(title, Strings::localized(QStringLiteral("Send to Layer…")));

    validate("exportBeamsAs:", &title);
    EXPECT_EQ(title, Strings::localized(QStringLiteral("prompt4beam_export")));
    // With the value 1 the export no longer asks, and the menu title has to say so; without the
    // setting the title is the one for asking.
    UserDefaults::standard().setInteger(1, QVDocumentExport::BeamExportLocationKey);
    validate("exportBeamsAs:", &title);
    EXPECT_EQ(title, Strings::localized(QStringLiteral("just_export_beams")));
    window.section = nullptr;
}
