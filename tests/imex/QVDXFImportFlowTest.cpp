// Guards the DXF import conversation: the menu's open panel (home folder, DXF files only), a
// file that cannot be read ending in "Could Not Read File" after its reason, the options sheet
// whose return code is the units item, a cancelled panel or sheet changing nothing, the
// conversion under the progress display as one undo step (or with undo off), and the completion
// message with the counts of entities met and imported, and of those left out past the reader's
// cap. The conversion is stood in for.
#include "SharedTestData.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQStatusReporter.h"
#include "imex/QVDXF2DocumentImporter.h"
#include "imex/QVDXFOptionsController.h"
#include "imex/QVExchangeImporters.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <new>
#include <optional>
#include <stdexcept>

namespace
{

QString sample(const QString &name)
{
    return QStringLiteral(ZEPHLOT_TEST_DATA "/dxf/") + name;
}

// A window that counts its progress displays.
class HUDWindow : public QVDocumentWindowSide
{
public:
    int begun = 0;
    int ended = 0;
    bool showingDuringImport = false;

    QRectF windowFrame() const override { return {}; }
    QVShapeView *mainView() const override { return nullptr; }
    QRectF mainViewBounds() const override { return {}; }
    QRectF documentVisibleRect() const override { return {}; }
    QList<Tab> tabs() const override { return {}; }
    int selectedTabIndex() const override { return 0; }
    void selectTabAtIndex(int) override {}
    std::optional<QByteArray> planPreviewDataWithQuality(double) const override { return std::nullopt; }
    std::optional<QByteArray> selectedTabPreviewDataWithQuality(double) const override { return std::nullopt; }
    void refreshAllViews() override {}
    void beginProcessHUD() override { ++begun; }
    void endProcessHUD() override { ++ended; }
};

// Notes whether the progress display still shows when an alert asks.
class HUDCheckingDialogs : public ScriptedDialogs
{
public:
    const HUDWindow *window = nullptr;
    int alertsOverTheHUD = 0;
    AlertResponse runAlert(const Alert &alert, QObject *parent = nullptr) override
    {
        if (window && window->begun > window->ended)
            ++alertsOverTheHUD;
        return ScriptedDialogs::runAlert(alert, parent);
    }
};

// The conversion stood in for: meets five entities, two of a kind it does not convert, and
// adds a layer, which is what an import leaves in the document.
class CountingImporter : public QVDXF2DocumentImporter
{
public:
    int unsupportedToReport = 2;
    bool colorTable = true;
    int unitsSeen = -2;
    CG3df scaleSeen;
    CG3df translateSeen;
    bool hudShowing = false;
    HUDWindow *window = nullptr;

    // Thrown from the colour table, outside the conversion's own handling.
    std::optional<std::runtime_error> colorTableThrows;

protected:
    bool initColorTable() override
    {
        if (colorTableThrows)
            throw *colorTableThrows;
        return colorTable;
    }
    bool importEntities(const QVDXFEntities &, const CG3df &translate, const CG3df &scale, double,
                        QVShapeContainer *) override
    {
        unitsSeen = dxfUnits();
        scaleSeen = scale;
        translateSeen = translate;
        hudShowing = window && window->begun > window->ended;
        delegate()->layerManager()->addNewLayer();
        _entcount = 5;
        _unsupported = unsupportedToReport;
        return true;
    }
};

// The real conversion, which runs out of memory at the first TEXT.
class OutOfMemoryAtTextImporter : public QVDXF2DocumentImporter
{
protected:
    bool addTextEntity(const QVDXFSection &, QVShapeContainer *, const CG3df &, const CG3df &) override
    {
        throw std::bad_alloc();
    }
};

class QVDXFImportFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dialogs::setShared(&dialogs);
        dialogs.window = &window;
        document.setWindowSide(&window);
        observer = ZQStatusReporter::addStatusObserver([this](const QString &message, quint64 level) {
            if (!message.isEmpty())
                told << QStringLiteral("%1:%2").arg(level).arg(message);
        });
        // The sheet answers as the user would: these choices, then OK, or Cancel.
        QVDXFOptionsController::setSheetRunner([this](QVDXFOptionsController &controller, QObject *) {
            ++sheetsShown;
            sheetMessage = controller.message();
            if (cancelSheet)
                return controller.cancelClicked();
            controller.setUnitsItem(units);
            controller.setScaleText(QStringLiteral("50"));
            controller.setTranslateXText(QStringLiteral("2"));
            controller.setUndoableChecked(undoable);
            return controller.okClicked();
        });
    }
    void TearDown() override
    {
        ZQStatusReporter::removeStatusObserver(observer);
        document.setWindowSide(nullptr);
        Dialogs::setShared(nullptr);
    }

    QStringList alertTexts() const
    {
        QStringList texts;
        for (const Alert &alert : dialogs.alerts())
            texts << alert.messageText + u'|' + alert.informativeText;
        return texts;
    }

    HUDWindow window;
    HUDCheckingDialogs dialogs;
    QVDocument document;
    int observer = 0;
    QStringList told;
    int sheetsShown = 0;
    QString sheetMessage;
    bool cancelSheet = false;
    bool undoable = true;
    int units = QVDXFOptionsController::MillimetersItem;
};

} // namespace

TEST_F(QVDXFImportFlowTest, AFileThatCannotBeReadSaysWhyThenCouldNotReadFile)
{
    QTemporaryDir dir;
    // The plan as UTF-16, as some programs save text.
    const QString utf16 = dir.filePath("utf16.dxf");
    {
        QFile plan(sample("plan_r12.dxf"));
        QFile out(utf16);
        ASSERT_TRUE(plan.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        out.write(encoder.encode(QString::fromUtf8(plan.readAll())));
    }
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {dir.filePath("missing.dxf"), QStringLiteral("33:") + QVDXFImporter::NoDataMessage},
        {sample("empty_r12.dxf"), QStringLiteral("21:") + QVDXFImporter::NoEntitiesMessage},
        {sample("empty_r2000.dxf"), QStringLiteral("21:") + QVDXFImporter::NoEntitiesMessage},
        {sample("plan_r12_cut.dxf"), QStringLiteral("21:") + QVDXFImporter::NoEOFMessage},
        {sample("plan_r2000_binary.dxf"), QStringLiteral("21:") + QVDXFImporter::BinaryMessage},
        {utf16, QStringLiteral("21:") + QVDXFImporter::Utf16Message},
    };
    for (const Case &c : cases) {
        told.clear();
        dialogs.answerAlert(0);
        QVDXF2DocumentImporter::importDXFFile(c.path, document);
        EXPECT_TRUE(told.contains(c.reason)) << c.path.toStdString() << ": " << told.join('|').toStdString();
        EXPECT_EQ(alertTexts().last(), "Could Not Read File|Check messages for more information.");
    }
    EXPECT_EQ(dialogs.alerts().size(), 6);
    EXPECT_EQ(sheetsShown, 0);
    EXPECT_EQ(window.begun, 0);
    EXPECT_FALSE(document.undoManager()->canUndo());
    EXPECT_TRUE(dialogs.problems().isEmpty());
}

TEST_F(QVDXFImportFlowTest, CancelledPanelOrSheetChangesNothing)
{
    const qsizetype layers = document.layerManager()->layers().size();
    // The menu: an open panel in the home folder for DXF files; Cancel ends it.
    dialogs.answerOpenPanel({});
    QVDXF2DocumentImporter::importDXFToQVDocument(document);
    ASSERT_EQ(dialogs.openPanels().size(), 1);
    EXPECT_EQ(dialogs.openPanels()[0].directory, QDir::homePath());
    EXPECT_TRUE(dialogs.openPanels()[0].allowedFileTypes.contains("dxf"));
    EXPECT_EQ(sheetsShown, 0);

    cancelSheet = true;
    CountingImporter importer;
    importer.importDXFFile(sample("plan_r2000.dxf"), document, nullptr);
    EXPECT_EQ(sheetsShown, 1);
    EXPECT_EQ(importer.unitsSeen, -2);
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    EXPECT_EQ(window.begun, 0);
    EXPECT_EQ(document.layerManager()->layers().size(), layers);
    EXPECT_FALSE(document.undoManager()->canUndo());

    // Without a sheet to show (a headless run) the import is cancelled likewise.
    QVDXFOptionsController::setSheetRunner({});
    importer.importDXFFile(sample("plan_r2000.dxf"), document, nullptr);
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    EXPECT_EQ(document.layerManager()->layers().size(), layers);
}

TEST_F(QVDXFImportFlowTest, ImportIsOneUndoStepAndEndsWithTheCounts)
{
    const qsizetype layers = document.layerManager()->layers().size();
    struct Case {
        int unsupported;
        bool undoable;
        const char *message;
    };
    const Case cases[] = {
        {2, true, "3 of 5 entities imported.\n(see messages for details)"},
        {0, true, "5 entities imported."},
        {0, false, "5 entities imported."},
    };
    for (const Case &c : cases) {
        undoable = c.undoable;
        CountingImporter importer;
        importer.window = &window;
        importer.unsupportedToReport = c.unsupported;
        // Through the menu's open panel.
        dialogs.answerOpenPanel({sample("plan_r2000.dxf")});
        dialogs.answerAlert(0);
        importer.importDXFWithDelegate(document, nullptr);
        EXPECT_TRUE(sheetMessage.contains("plan_r2000.dxf")) << sheetMessage.toStdString();
        EXPECT_TRUE(sheetMessage.contains("8 entities")) << sheetMessage.toStdString();
        EXPECT_EQ(importer.unitsSeen, QVDXFOptionsController::MillimetersItem);
        EXPECT_DOUBLE_EQ(importer.scaleSeen.x, 0.5);
        EXPECT_DOUBLE_EQ(importer.scaleSeen.z, 0.5);
        // The translation is typed in the ruler unit and added to the world origin.
        const QVDocumentWorldSpace *world = document.world();
        EXPECT_DOUBLE_EQ(importer.translateSeen.x, world->origin().x() + world->floatFromRulerObject(2.0));
        EXPECT_DOUBLE_EQ(importer.translateSeen.y, world->origin().y());
        EXPECT_TRUE(importer.hudShowing);
        EXPECT_EQ(window.begun, window.ended);
        ASSERT_FALSE(dialogs.alerts().isEmpty());
        EXPECT_EQ(alertTexts().last(), QStringLiteral("DXF Import Complete|") + c.message);
        EXPECT_EQ(document.layerManager()->layers().size(), layers + 1);
        EXPECT_TRUE(document.undoManager()->isUndoRegistrationEnabled());
        if (c.undoable) {
            ASSERT_TRUE(document.undoManager()->canUndo());
            ASSERT_TRUE(document.undoManager()->undo());
            EXPECT_EQ(document.layerManager()->layers().size(), layers);
            EXPECT_FALSE(document.undoManager()->canUndo());
        } else {
            EXPECT_FALSE(document.undoManager()->canUndo());
        }
    }
    // The completion message waits for the user: the progress display has gone by then.
    EXPECT_EQ(dialogs.alertsOverTheHUD, 0);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('|').toStdString();
}

TEST_F(QVDXFImportFlowTest, UnconvertedEntitiesAreReportedAndAFailedColourTableIsSaid)
{
    // Every entity of the sample converts; the count takes in the two of the inserted block.
    dialogs.answerAlert(0);
    QVDXF2DocumentImporter::importDXFFile(sample("plan_r12.dxf"), document);
    EXPECT_EQ(alertTexts().last(), "DXF Import Complete|15 entities imported.");
    EXPECT_FALSE(told.join('|').contains("Unsupported Entity")) << told.join('|').toStdString();

    dialogs.answerAlert(0);
    CountingImporter importer;
    importer.colorTable = false;
    const qsizetype layers = document.layerManager()->layers().size();
    importer.importDXFFile(sample("plan_r12.dxf"), document, nullptr);
    EXPECT_EQ(dialogs.alerts().last().messageText, "DXF Import Failed");
    EXPECT_EQ(document.layerManager()->layers().size(), layers);
    EXPECT_EQ(window.begun, window.ended);
}

TEST_F(QVDXFImportFlowTest, TheDocumentsImportersReachTheConversation)
{
    QVExchangeImporters::registerWithDocuments();
    EXPECT_TRUE(document.validateImportAction(QStringLiteral("importDXF:")));
    EXPECT_TRUE(document.validateImportAction(QStringLiteral("importFlyData:")));
    // A dropped drawing in capitals reads like one in lower case.
    QTemporaryDir dir;
    const QString upper = dir.filePath("PLAN.DXF");
    ASSERT_TRUE(QFile::copy(sample("plan_r2000.dxf"), upper));
    dialogs.answerAlert(0);
    document.importDXFFile(upper);
    EXPECT_EQ(sheetsShown, 1);
    EXPECT_EQ(alertTexts().last(), "DXF Import Complete|10 entities imported.");
}

TEST(QVDXFOptionsControllerTest, TheSheetFollowsWhatItsImporterCanDo)
{
    struct Importer : QVDXFImporter {
        bool threeD = false;
        bool undo = true;
        bool is3DCapable() const override { return threeD; }
        bool isUndoCapable() const override { return undo; }
    };
    for (const bool capable : {false, true}) {
        Importer importer;
        importer.threeD = capable;
        importer.undo = capable;
        importer.setImportIsUndoable(true);
        QVDXFOptionsController controller(&importer);
        controller.awakeFromNib();
        EXPECT_EQ(importer.optionsController(), &controller);
        EXPECT_EQ(controller.zUpVisible(), capable);
        EXPECT_EQ(controller.undoableVisible(), capable);
        EXPECT_EQ(importer.importIsUndoable(), capable);

        // An entry no number holds keeps the default; a hidden undo box imports without undo.
        controller.setUnitsItem(QVDXFOptionsController::MetersItem);
        controller.setScaleText(QStringLiteral("1e99"));
        controller.setMinSizeText(QStringLiteral("2.5 pt"));
        controller.setTranslateYText(QStringLiteral("-3"));
        controller.setZUpChecked(true);
        EXPECT_EQ(controller.okClicked(), QVDXFOptionsController::MetersItem);
        EXPECT_EQ(importer.importScale(), 100.0f);
        EXPECT_EQ(importer.minSize(), 2.5);
        EXPECT_EQ(importer.translateY(), -3.0f);
        EXPECT_EQ(importer.importIsUndoable(), capable);
        EXPECT_EQ(importer.zIsUp(), capable);
        EXPECT_EQ(controller.cancelClicked(), QVDXFOptionsController::CancelCode);
    }
}

TEST_F(QVDXFImportFlowTest, ADrawingPastTheRecordCapSaysWhatWasLeftOut)
{
    // Eight lines, read up to five records: the sheet and the completion both say the rest.
    QTemporaryDir dir;
    const QString path = dir.filePath("many.dxf");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0\nSECTION\n2\nENTITIES\n");
        for (int i = 0; i < 8; ++i)
            file.write("0\nLINE\n10\n0\n20\n" + QByteArray::number(i * 10) + "\n11\n50\n21\n" +
                       QByteArray::number(i * 10) + "\n");
        file.write("0\nENDSEC\n0\nEOF\n");
    }
    units = QVDXFOptionsController::DrawingUnitsItem;
    dialogs.answerAlert(0);
    QVDXF2DocumentImporter importer;
    importer.setMaximumRecords(5);
    importer.importDXFFile(path, document, nullptr);
    EXPECT_EQ(sheetMessage, "“many.dxf” holds 5 entities. 3 more were left out: a drawing is read up to 5 records.");
    EXPECT_EQ(alertTexts().last(),
              "DXF Import Complete|5 entities imported.\n3 entities were not read: a drawing is read up to 5 records.");
    EXPECT_TRUE(told.contains(
        "21:" + QVDXFImporter::RecordCapMessage.arg(3, 5, QVDXFImporter::LeftOutEntitiesMessage.arg(3))))
        << told.join('|').toStdString();
}

TEST_F(QVDXFImportFlowTest, AConversionThatThrowsEndsWithAnAlertThatSaysSo)
{
    // Out of memory in the conversion, and an exception from outside the conversion's own
    // handling: each ends with an alert after the progress display, saying why and how many
    // entities were imported; what was added is one undo step.
    const qsizetype layers = document.layerManager()->layers().size();
    OutOfMemoryAtTextImporter stopping;
    dialogs.answerAlert(0);
    told.clear();
    stopping.importDXFFile(sample("plan_r12.dxf"), document, nullptr);
    // Four LINEs and the CIRCLE came before the TEXT.
    EXPECT_EQ(alertTexts().last(), "DXF Import Stopped|The import stopped: there was not enough memory.\n"
                                   "5 of 6 entities imported.\n(see messages for details)");
    EXPECT_EQ(document.layerManager()->layers().size(), layers + 2);
    EXPECT_EQ(window.begun, window.ended);
    ASSERT_TRUE(document.undoManager()->canUndo());
    document.undoManager()->undo();
    EXPECT_EQ(document.layerManager()->layers().size(), layers);
    EXPECT_FALSE(document.undoManager()->canUndo());

    CountingImporter failing;
    failing.colorTableThrows.emplace("the colour table burst");
    dialogs.answerAlert(0);
    failing.importDXFFile(sample("plan_r12.dxf"), document, nullptr);
    EXPECT_EQ(alertTexts().last(), "DXF Import Stopped|The import stopped: the colour table burst.\n"
                                   "0 entities imported.");
    EXPECT_EQ(document.layerManager()->layers().size(), layers);
    EXPECT_EQ(window.begun, window.ended);
    EXPECT_EQ(dialogs.alertsOverTheHUD, 0);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('|').toStdString();
}
