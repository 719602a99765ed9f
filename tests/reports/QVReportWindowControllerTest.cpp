// The report window controller without widgets. It reloads on its own triggers only (its tab
// selected, its window made key, undo or redo of its own document, the page layout ended, and a
// selection change only in a torn-off window that is not key); a tab is labelled with the
// report's title and a window "<document>-<title>"; a torn-off report opens at its stored frame
// put onto the screen and closing it stores the frame and clears the mark; "hide_aux_windows"
// closes like "documentClose"; the commands are validated per kind; the sharing answers are the
// report's pages, and a post to a kind without posts is "Resource Not Found".
#include "../canvas/CanvasWindowFake.h"
#include "../instruments/InstrumentFixture.h"

#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVReportTable.h"
#include "document/QVSharingConnection.h"
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "platform/Geometry.h"
#include "platform/ScriptedDialogs.h"
#include "reports/QVLightCountReport.h"
#include "reports/QVLightListReport.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportWindowController.h"

#include <list>

namespace
{

// What a controller did to its table and window.
struct SurfaceRecord {
    int reloads = 0;
    QStringList events; // "show", "reload"
    bool key = false;
    QString title;
    QRectF frame;
    QList<QRectF> framesSet;
    bool closed = false;
    bool disposed = false;
    QList<qint64> columns;
};

class FakeSurface : public QVReportWindowController::Surface
{
public:
    FakeSurface(QVReportWindowController &controller, SurfaceRecord &record)
        : _controller(&controller), _record(record)
    {
    }
    void showReport(QVReport *) override { _record.events << "show"; }
    void reloadTable() override
    {
        ++_record.reloads;
        _record.events << "reload";
    }
    const void *windowIdentity() const override { return &_record; }
    bool isKeyWindow() const override { return _record.key; }
    void setTitle(const QString &title) override { _record.title = title; }
    QRectF windowFrame() const override { return _record.frame; }
    void setWindowFrame(const QRectF &frame) override
    {
        _record.frame = frame;
        _record.framesSet << frame;
    }
    void closeWindow() override
    {
        _record.closed = true;
        if (QVReportWindowController *controller = std::exchange(_controller, nullptr))
            controller->windowWillClose();
    }
    QList<qint64> selectedColumns() const override { return _record.columns; }
    void dispose() override
    {
        _record.disposed = true;
        delete this;
    }

private:
    QVReportWindowController *_controller;
    SurfaceRecord &_record;
};

// The document window as far as report tabs go.
class FakeWindowSide : public CanvasWindowFake
{
public:
    void addTabViewItem(QVTabController *controller, const QString &label) override
    {
        labels[controller] = label;
        controller->tabSelected();
    }
    void setTabLabel(const void *identifier, const QString &label) override { labels[identifier] = label; }
    void closeTabViewItemWithIdentifier(const void *identifier) override { labels.remove(identifier); }
    void removeReportController(QVTabController *controller) override { removed << controller; }
    QString nameForAuxWindowTitle() const override { return QStringLiteral("Hamlet Plot"); }

    QHash<const void *, QString> labels;
    QList<const QVTabController *> removed;
};

// A table with a settable selection.
class SelectionTable : public QVReportTable
{
public:
    double heightPerPage() const override { return 0; }
    double intercellSpacingHeight() const override { return 0; }
    void moveColumn(qint64, qint64) override {}
    QList<qint64> selectedRowIndexes() const override { return rows; }
    qint64 selectedRow() const override { return rows.isEmpty() ? -1 : rows.first(); }
    QList<qint64> rows;
};

struct RecordingConnection : QVSharingConnection {
    QByteArray bytes;
    void writeData(const QByteArray &data) override { bytes += data; }
    void closeFile() override {}
};

class QVReportWindowControllerTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        registerReportClasses();
        Dialogs::setShared(&dialogs);
        document->setWindowSide(&side);
        QVReportWindowController::setSurfaceMaker([this](QVReportWindowController &controller, bool) {
            return new FakeSurface(controller, records.emplace_back());
        });
    }
    void TearDown() override
    {
        controllers.clear();
        other.reset();
        document->setWindowSide(nullptr);
        Dialogs::setShared(nullptr);
        InstrumentFixture::TearDown();
    }

    QVReportRef schedule(const QString &title)
    {
        auto report = QVLightListReport::defaultReport();
        report->setTitle(title);
        return report;
    }

    // Opens the report on the document, as a tab or torn off; its surface's record.
    SurfaceRecord &open(QVDocument &doc, const QVReportRef &report, bool tornOff)
    {
        doc.reports()->pushReport(report, tornOff);
        controllers << QVReportWindowController::initWithDocument(doc);
        EXPECT_TRUE(controllers.last());
        return records.back();
    }

    ScriptedDialogs dialogs;
    FakeWindowSide side;
    std::list<SurfaceRecord> records;
    QList<std::shared_ptr<QVReportWindowController>> controllers;
    std::unique_ptr<QVDocument> other;
};

TEST_F(QVReportWindowControllerTest, ReloadsOnItsOwnTriggersOnly)
{
    other = std::make_unique<QVDocument>();
    SurfaceRecord &tab = open(*document, schedule("Tab"), false);
    SurfaceRecord &window = open(*document, schedule("Window"), true);
    SurfaceRecord &elsewhere = open(*other, schedule("Other"), true);
    const auto counts = [&] { return QList<int>{tab.reloads, window.reloads, elsewhere.reloads}; };
    const auto reset = [&] { tab.reloads = window.reloads = elsewhere.reloads = 0; };
    // Opening shows the report in its table, then builds its rows once: a tab as it is selected,
    // a window, a report of a document without a window.
    for (const SurfaceRecord *opened : {&tab, &window, &elsewhere})
        EXPECT_EQ(opened->events, (QStringList{"show", "reload"}));
    reset();

    // Undo and redo of this document reload its reports, and none of another's.
    newLight("S26");
    RunLoop::runUntilIdle();
    reset();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(counts(), (QList<int>{1, 1, 0}));
    ASSERT_TRUE(undo()->redo());
    EXPECT_EQ(counts(), (QList<int>{2, 2, 0}));
    other->undoManager()->registerUndoWithTarget(this, [] {});
    RunLoop::runUntilIdle();
    ASSERT_TRUE(other->undoManager()->undo());
    EXPECT_EQ(counts(), (QList<int>{2, 2, 1}));
    reset();

    // A selection change reloads only a torn-off window that is not key, of its own document,
    // and not while the application quits.
    document->selectionManager()->selectionChange();
    RunLoop::runUntilIdle();
    EXPECT_EQ(counts(), (QList<int>{0, 1, 0}));
    window.key = true;
    document->selectionManager()->selectionChange();
    RunLoop::runUntilIdle();
    EXPECT_EQ(counts(), (QList<int>{0, 1, 0})) << "the key window is current already";
    window.key = false;
    bool quitting = true;
    QVReportWindowController::setTerminatingQuery([&] { return quitting; });
    document->selectionManager()->selectionChange();
    RunLoop::runUntilIdle();
    QVReportWindowController::setTerminatingQuery({});
    EXPECT_EQ(counts(), (QList<int>{0, 1, 0}));

    // Selecting the tab and making the window key reload them.
    controllers.at(0)->tabSelected();
    controllers.at(1)->windowDidBecomeKey();
    EXPECT_EQ(counts(), (QList<int>{1, 2, 0}));
}

TEST_F(QVReportWindowControllerTest, TitlesStoredFramesAndClosing)
{
    const QVReportRef hookup = schedule("Hookup");
    open(*document, hookup, false);
    QVReportWindowController &tab = *controllers.last();
    EXPECT_EQ(side.labels.value(&tab), "Hookup");
    hookup->setTitle("Channel Hookup");
    tab.setWindowTitle();
    EXPECT_EQ(side.labels.value(&tab), "Channel Hookup");

    // A report saved torn off far outside the screen opens in a window moved onto it.
    const QVReportRef torn = schedule("Focus Chart");
    const QRectF stored(90000, 90000, 500, 400);
    torn->setWFrameRect(stored);
    SurfaceRecord &window = open(*document, torn, true);
    QVReportWindowController &controller = *controllers.last();
    EXPECT_EQ(window.title, "Hamlet Plot-Focus Chart");
    ASSERT_EQ(window.framesSet.size(), 1);
    EXPECT_EQ(window.framesSet.first(), insureRectFitsScreen(stored));
    EXPECT_NE(window.framesSet.first(), stored);
    EXPECT_TRUE(torn->tornOff());
    EXPECT_EQ(torn->table(), nullptr) << "no widget table here";

    // Closing the window stores where it was and clears the mark.
    window.frame = QRectF(40, 60, 700, 500);
    controller.windowWillClose();
    EXPECT_EQ(torn->wFrameRect(), QRectF(40, 60, 700, 500));
    EXPECT_FALSE(torn->tornOff());
    EXPECT_FALSE(torn->showFlag());
    EXPECT_TRUE(window.disposed);
    EXPECT_TRUE(side.removed.contains(&controller));
    EXPECT_FALSE(tab.isClosed());

    // "hide_aux_windows" closes tabs and windows of its own document as "documentClose" does.
    SurfaceRecord &again = open(*document, schedule("Again"), true);
    QVReportWindowController &reopened = *controllers.last();
    NotificationCenter::defaultCenter().post(QVDocument::HideAuxWindowsNotification, nullptr);
    EXPECT_FALSE(reopened.isClosed()) << "another sender";
    NotificationCenter::defaultCenter().post(QVDocument::HideAuxWindowsNotification,
                                             document->notificationObject());
    EXPECT_TRUE(tab.isClosed());
    EXPECT_FALSE(side.labels.contains(&tab)) << "its tab went";
    EXPECT_TRUE(reopened.isClosed());
    EXPECT_TRUE(again.closed);
    EXPECT_TRUE(again.disposed);
}

TEST_F(QVReportWindowControllerTest, PageLayoutKeepsTheBordersMinimumAndReloads)
{
    const QVReportRef report = schedule("Hookup");
    SurfaceRecord &record = open(*document, report, false);
    QVReportWindowController &controller = *controllers.last();
    const auto atLeastBorder = [&] {
        const QMarginsF margins = report->printInfo().margins(QPageLayout::Point);
        return margins.top() >= report->minimumHeaderHeight() &&
               margins.bottom() >= report->minimumFooterHeight();
    };
    QPageLayout bare = report->printInfo();
    bare.setMinimumMargins(QMarginsF());
    bare.setMargins(QMarginsF(0, 0, 0, 0));
    for (const bool accept : {true, false}) {
        document->updateChangeCount(QVDocument::ChangeCleared);
        report->setPageMargins(0, 0, 0, 0);
        record.reloads = 0;
        dialogs.answerPageLayout(accept ? std::optional<QPageLayout>(bare) : std::nullopt);
        controller.runPageLayout();
        EXPECT_TRUE(atLeastBorder()) << accept;
        EXPECT_EQ(record.reloads, 1) << accept;
    }
    EXPECT_TRUE(dialogs.problems().isEmpty());
}

TEST_F(QVReportWindowControllerTest, CommandsFollowTheKindAndTheSelection)
{
    const QVReportRef list = schedule("Hookup");
    SurfaceRecord &record = open(*document, list, false);
    QVReportWindowController &controller = *controllers.last();
    SelectionTable table;
    list->setTable(&table);
    const auto enabled = [&](const char *action) { return controller.validateMenuItem(action).enabled; };

    EXPECT_TRUE(enabled("addReportColumn:"));
    EXPECT_FALSE(enabled("deleteColumn:")) << "no column selected";
    EXPECT_FALSE(enabled("alignLeft:"));
    EXPECT_FALSE(enabled("addReportPageBreak:")) << "no row selected";
    record.columns = {1};
    table.rows = {2};
    EXPECT_TRUE(enabled("deleteColumn:"));
    EXPECT_TRUE(enabled("alignCenter:"));
    EXPECT_TRUE(enabled("addReportPageBreak:"));
    EXPECT_TRUE(enabled("removeAllReportPageBreaks:"));
    EXPECT_FALSE(enabled("showReportOptions:")) << "no options sheet is registered";

    // The guide's item names what it will do; the alternating rows carry a check mark.
    EXPECT_EQ(controller.validateMenuItem("toggleRightEdgeLine:").title, "Hide Page Guide");
    controller.performAction("toggleRightEdgeLine:");
    EXPECT_TRUE(list->hideRightEdgeLine());
    EXPECT_EQ(controller.validateMenuItem("toggleRightEdgeLine:").title, "Show Page Guide");
    EXPECT_EQ(controller.validateMenuItem("toggleAlternatingBackground:").checked, false);
    record.reloads = 0;
    controller.performAction("toggleAlternatingBackground:");
    EXPECT_EQ(controller.validateMenuItem("toggleAlternatingBackground:").checked, true);
    EXPECT_EQ(record.reloads, 1) << "a list picks its shaded rows as it builds them";

    // Alignment goes to each selected column, in column order, with undo.
    record.columns = {0, 2};
    controller.performAction("alignRight:");
    EXPECT_EQ(list->columns().at(0)->alignment(), 1);
    EXPECT_EQ(list->columns().at(1)->alignment(), 0);
    EXPECT_EQ(list->columns().at(2)->alignment(), 1);
    controller.performAction("alignCenter:");
    EXPECT_EQ(list->columns().at(2)->alignment(), 2);
    list->setTable(nullptr);

    // A count report has neither column nor page-break commands, whatever is selected.
    const std::shared_ptr<QVLightCountReport> count = QVLightCountReport::defaultReport();
    open(*document, count, false);
    QVReportWindowController &counts = *controllers.last();
    records.back().columns = {0};
    SelectionTable countTable;
    countTable.rows = {0};
    count->setTable(&countTable);
    for (const char *action : {"addReportColumn:", "deleteColumn:", "addReportPageBreak:",
                               "removeReportPageBreak:", "removeAllReportPageBreaks:"}) {
        EXPECT_FALSE(counts.validateMenuItem(action).enabled) << action;
        counts.performAction(action);
    }
    EXPECT_TRUE(counts.validateMenuItem("alignLeft:").enabled);
    count->setTable(nullptr);
}

TEST_F(QVReportWindowControllerTest, SharingAnswersAreTheReportsPagesAndPostsAreRefused)
{
    const QVReportRef report = schedule("Hookup");
    newLight("S26")->setInfo("7", "chan");
    open(*document, report, false);
    open(*document, schedule("Window"), true);
    for (QVReportWindowController *controller : {controllers.at(0).get(), controllers.at(1).get()}) {
        for (const QString path :
             {"/tabs/Hookupreport.data", "/tabs/Hookupreport.html", "/tabs/Hookupreport.jshtml"}) {
            RecordingConnection viaController, direct;
            controller->writeSharingDataToFileHandleForGETRequest(viaController, path);
            controller->report()->writeSharingDataToFileHandle(direct, path);
            EXPECT_EQ(viaController.bytes, direct.bytes) << path.toStdString();
            EXPECT_TRUE(viaController.bytes.startsWith("HTTP/1.1 200 OK\n")) << path.toStdString();
        }
        RecordingConnection post;
        controller->writeSharingDataToFileHandleForPOSTRequest(post, "/Plot-Hookup/", {{"num", "1"}});
        EXPECT_EQ(post.bytes, "HTTP/1.0 404 Not Found\n\nResource Not Found");
    }
    // A path that holds markup is never echoed as markup.
    RecordingConnection hostile;
    controllers.at(0)->writeSharingDataToFileHandleForGETRequest(
        hostile, "/tabs/\"><script>x()</script>report.jshtml");
    EXPECT_FALSE(hostile.bytes.contains("\"><script>"));
    EXPECT_EQ(QString::fromUtf8(hostile.bytes).count("<script"), 1) << "the page's own script only";
    RecordingConnection hostilePost;
    controllers.at(0)->writeSharingDataToFileHandleForPOSTRequest(hostilePost, "/\"><script>x()</script>",
                                                                  {});
    EXPECT_FALSE(hostilePost.bytes.contains("<script"));
}

} // namespace
