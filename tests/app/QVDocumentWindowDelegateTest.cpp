// The document window's delegate without widgets. Invariants guarded:
// - a stored tab list reopens its valid entries in order, once, and always ends on the plan tab;
// - one activation is one notice, and the ignore flag swallows exactly one;
// - closing tears down once (one "documentClose", no tab refers to anything afterwards), while
//   the HUD and the cloud callbacks are dropped on every call;
// - closing the auxiliary windows cancels sheets in a fixed order and leaves only the plan tab;
// - a re-read applies the file's zoom however damaged the zoom before it was;
// - tab operations keep the selection manager on the selected tab's view;
// - the report chooser: the document's reports numbered by title, the templates, new reports by
//   type (with the settings their names promise), removal, and the import with its copy into the
//   user's templates (a file without a report named in an alert with why); a report stored in a
//   window of its own reopens in one.
#include "../common/FileSizeLimit.h"
#include "../common/LibraryFolders.h"

#include "app/QVReportChooser.h"
#include "app/QVTabbedWindowSide.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/QVViewSurface.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVTabController.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQNotes.h"
#include "network/QVCloudSignIn.h"
#include "platform/AtomicFile.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"
#include "reports/QVLightCountReport.h"
#include "reports/QVMultiChannelListReport.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportsManager.h"
#include "shapes/QVShape.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace
{

// Remembers the scale and the frame size the view sets, so the test of the re-read can compare
// both with the zoom it expects.
class FakeSurface : public QVViewSurface
{
public:
    QSizeF frame;
    double scale = 1;
    QRectF visibleRect() const override { return QRectF(QPointF(), QSizeF(400, 300) / scale); }
    void scrollToPoint(const QPointF &) override {}
    void setFrameSize(const QSizeF &size) override { frame = size; }
    void setScale(double zoom) override { scale = zoom; }
    void setNeedsDisplayInRect(const QRectF &) override {}
    void setNeedsDisplay() override {}
};

// A report or section tab; what happens to it goes to the shared log.
class FakeController : public QVTabController
{
public:
    // Keeps a reference to the window's log and writes to it, so the log has to outlive the
    // controller.
    FakeController(QStringList &log, Kind kind, QString label) : _log(log), _kind(kind), _label(std::move(label)) {}
    Kind tabKind() const override { return _kind; }
    QString tabLabel() const override { return _label; }
    void tabClosed() override
    {
        // The log entry comes first because onClosed lets the delegate drop the controller, which
        // may be the end of this object. Nothing of it may be touched after that call.
        _log.append(QStringLiteral("closed ") + _label);
        if (onClosed)
            onClosed();
    }
    void tabSelected() override { _log.append(QStringLiteral("selected ") + _label); }
    void reload() override { _log.append(QStringLiteral("reload ") + _label); }
    const void *viewWindow() const override { return window; }
    QVReport *report() const override { return reportObject.get(); }
    QVShapeView *tabSectionView() const override { return sectionView; }
    QVSectionLayer *tabSectionLayer() const override { return sectionLayer; }

    // Just an address to compare: a test sets it to see that the selection asks for this very
    // window.
    const void *window = nullptr;
    QVReportRef reportObject;
    QVShapeView *sectionView = nullptr;
    QVSectionLayer *sectionLayer = nullptr;
    // As a report's controller, it lets the window go of it.
    std::function<void()> onClosed;

private:
    QStringList &_log;
    Kind _kind;
    QString _label;
};

// Records the object it is asked to forget at each call, repeats included, so a test can count the
// calls.
class FakeCloud : public QVCloudSignInInterface
{
public:
    QList<const void *> removed;
    void handleRedirect(const QVURLEvent &, QVURLReplyEvent &) override {}
    void removeCallbackIfNecessary(const void *object) override { removed.append(object); }
};

// The document window: a plan canvas and the tabs the delegate keeps.
class TestWindow : public QVTabbedWindowSide, public QVDocumentWindowDelegate::Host
{
public:
    // The delegate gets a reference to a window that is still being built. It is the last member,
    // so the view and the log are there when it is made.
    explicit TestWindow(QVDocument &doc) : doc(doc), view(&doc), delegate(doc, *this)
    {
        view.setSurface(&surface);
    }
    // The selection manager belongs to the document, which outlives the window, so its pointer to
    // the view must be taken back before the view goes.
    ~TestWindow() override
    {
        if (QVSelectionManager *selection = QVSelectionManager::selectionManagerOf(doc))
            selection->setCurrentView(nullptr);
    }

    // The interface asks for a changeable delegate from a const method, which is why the member is
    // mutable.
    QVDocumentWindowDelegate &windowDelegate() const override { return delegate; }

    // QVDocumentWindowSide
    QRectF windowFrame() const override { return {}; }
    // The interface is const but hands out a view that callers may change, so the const of this
    // method is cast away.
    QVShapeView *mainView() const override { return const_cast<QVView *>(&view); }
    QRectF mainViewBounds() const override { return {}; }
    QRectF documentVisibleRect() const override { return {}; }
    std::optional<QByteArray> planPreviewDataWithQuality(double) const override { return {}; }
    std::optional<QByteArray> selectedTabPreviewDataWithQuality(double) const override { return {}; }
    void refreshAllViews() override {}

    // Host
    QVView *planView() const override { return const_cast<QVView *>(&view); }
    const void *windowIdentity() const override { return this; }
    void makeWindowKeyAndOrderFront() override { log.append(QStringLiteral("front")); }
    void endProcessHUD() override { log.append(QStringLiteral("hud")); }
    // Answers true and writes to the log only when a window was open, so a log without "notes
    // closed" means that there was nothing to close.
    bool closeNotesWindow() override
    {
        if (!notesOpen)
            return false;
        notesOpen = false;
        log.append(QStringLiteral("notes closed"));
        return true;
    }
    // Only records the request: the plot window's own notes window is tested through its menus
    // (tests/app/ui/QVNotesWindowMenuTest.cpp).
    void showNotesWindow() override { notesOpen = true; }
    void inspectorAbortTableEditing() override { log.append(QStringLiteral("abort table")); }
    void inspectorDocumentIsBrowsingVersions() override { log.append(QStringLiteral("inspector hidden")); }
    void inspectorRestoreCurrentDocument() override { log.append(QStringLiteral("inspector shown")); }
    // The front section is labelled "s1" and the side section "s2", the same names a stored tab
    // list uses. Shown in a window of its own, the section is only logged and gets no controller
    // and no tab.
    bool showSection(bool front, bool inWindow) override
    {
        const QString label = front ? QStringLiteral("s1") : QStringLiteral("s2");
        log.append((inWindow ? QStringLiteral("window ") : QStringLiteral("open ")) + label);
        if (inWindow)
            return true;
        auto controller = std::make_shared<FakeController>(log, QVTabController::Kind::Section, label);
        controller->sectionLayer = front ? doc.layerManager()->frontSectionLayer()
                                         : doc.layerManager()->sideSectionLayer();
        controller->sectionView = &sectionView;
        // The delegate is given a plain pointer as the tab's identifier, so this list is what
        // keeps the controller alive.
        sections.append(controller);
        windowDelegate().addTabViewItem(controller.get(), label);
        return true;
    }
    bool loadReportNib() override
    {
        // The report is not passed as an argument: the caller pushes it to the document's reports
        // manager first and it is taken from there. Its label is its index in the document's list,
        // so the second report shows as "r1".
        const QVReportRef report = doc.reports()->popReport();
        const QString label = QStringLiteral("r%1").arg(doc.reports()->indexOfReport(report.get()));
        log.append(QStringLiteral("open ") + label);
        auto controller = std::make_shared<FakeController>(log, QVTabController::Kind::Report, label);
        controller->reportObject = report;
        // Captures the plain pointer. A shared one would make the controller own itself through
        // its own callback, and it would not be freed.
        controller->onClosed = [this, closed = controller.get()] {
            windowDelegate().removeReportController(closed);
        };
        windowDelegate().addReportController(controller);
        // A report in a window of its own has a controller with the delegate as well, but no tab
        // in the strip.
        if (!report->tornOff())
            windowDelegate().addTabViewItem(controller.get(), label);
        return true;
    }
    // Makes the controller for a report that leaves the strip. The log says "window r0" and not
    // "open r0", which keeps the two ways of showing a report apart in the tests. Adding it to the
    // delegate is left to the caller.
    std::shared_ptr<QVTabController> makeTornOffReportController() override
    {
        const QVReportRef report = doc.reports()->popReport();
        log.append(QStringLiteral("window r%1").arg(doc.reports()->indexOfReport(report.get())));
        auto controller = std::make_shared<FakeController>(log, QVTabController::Kind::Report, QStringLiteral("w"));
        controller->reportObject = report;
        return controller;
    }

    QVDocument &doc;
    QVView view;
    QVView sectionView{&doc};
    FakeSurface surface;
    QStringList log;
    bool notesOpen = false;
    QList<std::shared_ptr<FakeController>> sections;
    // Declared last, so it is made after the members it may call through the host and is destroyed
    // before them.
    mutable QVDocumentWindowDelegate delegate;
};

class QVDocumentWindowDelegateTest : public ::testing::Test
{
protected:
    std::unique_ptr<QVDocument> doc;
    std::unique_ptr<TestWindow> window;

    // Builds a new document and window. A test that walks through cases calls it again for each of
    // them, after TearDown.
    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        // Set for each test because one of them switches it off.
        UserDefaults::standard().setBool(true, QVDocumentWindowDelegate::AutoreopenAuxWindowsKey);
        doc = std::make_unique<QVDocument>();
        window = std::make_unique<TestWindow>(*doc);
        doc->setWindowSide(window.get());
        // Lets work that was queued for the first idle pass run now, a stored restore included, so
        // that it cannot mix with what a test sets up afterwards.
        RunLoop::runUntilIdle();
    }
    void TearDown() override
    {
        // The document lets go of the window first. The window then goes before the document,
        // since it holds a reference to it and its destructor still asks for the document's
        // selection manager.
        doc->setWindowSide(nullptr);
        window.reset();
        doc.reset();
    }

    QVDocumentWindowDelegate &delegate() { return window->windowDelegate(); }
    QVSelectionManager &selection() { return *QVSelectionManager::selectionManagerOf(*doc); }
    // Reports as a plot read gives them.
    void addReports(int count)
    {
        // Keeps the reports that are there and adds to them, so their indexes do not change.
        QList<QVReportRef> reports = doc->reports()->reports();
        for (int i = 0; i < count; ++i)
            reports.append(std::make_shared<QVReport>());
        doc->reports()->setReports(reports);
    }
    // The labels in strip order, the plan's first, which is the document's display name.
    QStringList labels() const
    {
        QStringList list;
        const QVDocumentTabs &tabs = window->windowDelegate().tabs();
        for (int i = 0; i < tabs.numberOfTabViewItems(); ++i)
            list.append(tabs.tabViewItemAtIndex(i).label);
        return list;
    }
    // Counts the notifications of that name about this document.
    int count(const QString &name, std::function<void()> action)
    {
        // The observer listens for this document's notices alone, so other documents in a test do
        // not add to the number.
        int n = 0;
        const ObserverToken token = NotificationCenter::defaultCenter().addObserver(
            this, name, doc->notificationObject(), [&n](const Notification &) { ++n; });
        action();
        // Notices may be queued and not sent at once, so the loop has to run dry before the
        // observer is removed. The observer writes to a local variable and must be gone before the
        // method returns.
        RunLoop::runUntilIdle();
        NotificationCenter::defaultCenter().removeObserver(token);
        return n;
    }
};

TEST_F(QVDocumentWindowDelegateTest, TabListReopensValidEntriesInOrderAndEndsOnThePlan)
{
    // Entries are a letter and an index: r for a report, s for section 1 or 2. Skipped are an
    // index past the reports (r7 of 3), capital or unknown letters, sections 0 and 3, and empty
    // pieces. The loose "r 1x" still counts as report 1.
    struct Case {
        QString list;
        int reports;
        QStringList opened;
    } cases[] = {
        {QStringLiteral("r0,s2,r1"), 2, {QStringLiteral("open r0"), QStringLiteral("open s2"), QStringLiteral("open r1")}},
        {QStringLiteral("r7"), 3, {}},
        {QStringLiteral("S1,x1,s3,,s0"), 1, {}},
        {QStringLiteral(",s1,,r-1,r"), 1, {QStringLiteral("open s1"), QStringLiteral("open r0")}},
        // One report opens once, however often the list names it.
        {QStringLiteral("r 1x,r1"), 2, {QStringLiteral("open r1")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        // The fixture is rebuilt by hand for each list, so reports, tabs and log of one case
        // cannot reach the next.
        TearDown();
        SetUp();
        addReports(c.reports);
        doc->viewSettings()->setRestoreTabList(c.list);
        // Posted as the document does it and not called directly, which also shows that the
        // delegate listens.
        NotificationCenter::defaultCenter().post(QVFileDocument::RestoreAuxWindowsNotification,
                                                 doc->notificationObject());
        QStringList opened = window->log.filter(QStringLiteral("open "));
        EXPECT_EQ(opened, c.opened);
        // The window comes to the front only when the list opened something.
        EXPECT_EQ(window->log.contains(QStringLiteral("front")), !c.opened.isEmpty());
        EXPECT_EQ(delegate().tabs().selectedIndex(), 0);
        if (!c.opened.isEmpty()) {
            EXPECT_EQ(selection().currentView(), &window->view);
        }
        // The list is used up even when none of its entries was valid, so a later restore does not
        // run it again.
        EXPECT_FALSE(doc->viewSettings()->restoreTabList().has_value());
    }
}

TEST_F(QVDocumentWindowDelegateTest, WithoutATabListTheShowFlagsDecide)
{
    addReports(2);
    // Only the second report is marked as showing, so the first one must stay closed.
    doc->reports()->reportAtIndex(1)->setShowFlag(true);
    doc->viewSettings()->setRestoreSideSection(true);
    ZQNotesPtr notes = ZQNotes::zqnotes();
    notes->setWindowShowing(true);
    doc->setNotes(notes);
    delegate().restoreAuxiliaryWindows();
    // Without a list there is no stored order: the reports come first and the section after them,
    // while the selection goes back to the plan.
    EXPECT_EQ(labels(), (QStringList{doc->displayName(), QStringLiteral("r1"), QStringLiteral("s2")}));
    EXPECT_EQ(delegate().tabs().selectedIndex(), 0);
    EXPECT_TRUE(window->notesOpen);
}

TEST_F(QVDocumentWindowDelegateTest, ADelayedRestoreLeavesAReportOpenedBeforeItAlone)
{
    // The user opens a report before the window's first idle pass runs the stored restore.
    addReports(2);
    doc->reports()->reportAtIndex(1)->setShowFlag(true);
    // Goes through both ways of restoring: once with a list that names the open report, once with
    // no list, where its show flag would open it.
    for (const std::optional<QString> &list :
         {std::optional<QString>(QStringLiteral("r1,s1")), std::optional<QString>()}) {
        SCOPED_TRACE(list.value_or(QStringLiteral("(show flags)")).toStdString());
        delegate().showReport(doc->reports()->reportAtIndex(1));
        doc->viewSettings()->setRestoreTabList(list);
        delegate().restoreAuxiliaryWindows();
        // One opening is the user's. A second would mean that the restore did not notice the
        // report already had its tab.
        EXPECT_EQ(window->log.filter(QStringLiteral("open r")), QStringList{QStringLiteral("open r1")});
        EXPECT_EQ(labels().count(QStringLiteral("r1")), 1);
        // Closed, it opens again.
        delegate().didCloseTabViewItem(int(labels().indexOf(QStringLiteral("r1"))));
        // The log starts empty for the next round, so its single "open r1" is the one of that
        // round.
        window->log.clear();
    }
    delegate().showReport(doc->reports()->reportAtIndex(1));
    EXPECT_EQ(window->log.filter(QStringLiteral("open r")), QStringList{QStringLiteral("open r1")});
}

TEST_F(QVDocumentWindowDelegateTest, AutoreopenOffReopensNothingAndKeepsTheSelectedTab)
{
    addReports(1);
    doc->viewSettings()->setRestoreTabList(QStringLiteral("s1"));
    // Done while the setting is still on, to have a second tab that can be selected.
    delegate().restoreAuxiliaryWindows();
    ASSERT_EQ(labels().size(), 2);

    UserDefaults::standard().setBool(false, QVDocumentWindowDelegate::AutoreopenAuxWindowsKey);
    doc->reports()->reportAtIndex(0)->setShowFlag(true);
    ZQNotesPtr notes = ZQNotes::zqnotes();
    notes->setWindowShowing(true);
    doc->setNotes(notes);
    delegate().tabs().selectTabViewItemAtIndex(1);
    window->log.clear();
    delegate().restoreAuxiliaryWindows();
    // The log stays empty altogether: no tab opened and the window not brought forward either. The
    // flags of the report and the notes are set, so only the setting can have held them back.
    EXPECT_TRUE(window->log.isEmpty()) << window->log.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(delegate().tabs().selectedIndex(), 1);
    EXPECT_FALSE(window->notesOpen);
}

TEST_F(QVDocumentWindowDelegateTest, ActivationPostsChangesAndTheIgnoreFlagSwallowsOneActivation)
{
    addReports(1);
    // loadReportNib takes the report that was pushed last, so the push has to come before it.
    doc->reports()->pushReport(doc->reports()->reportAtIndex(0));
    window->loadReportNib();
    // The report's tab was added a moment ago and is the selected one, so the cast to the test's
    // own controller holds.
    auto *report = static_cast<FakeController *>(delegate().selectedTabController());
    int reportWindow = 0;
    report->window = &reportWindow;
    // Cleared so that the check below proves the activation set the view, and not that it was
    // there before.
    selection().setCurrentView(nullptr);

    EXPECT_EQ(count(QVDocument::DocumentChangeNotification, [&] { delegate().windowDidActivate(); }), 1);
    // A report tab: the selection stays in the plan, with the report's window to bring back.
    EXPECT_EQ(selection().currentView(), &window->view);
    int windowsAsked = 0;
    const ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("makeKeyFront"), nullptr, [&](const Notification &n) {
            ++windowsAsked;
            EXPECT_EQ(n.object, &reportWindow);
        });
    // The notice arrives during this call, so the observer can be removed right after it without
    // running the loop.
    selection().notifyWindowShouldBecomeKeyAndFront();
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(windowsAsked, 1);

    // As the accessory question sets it on the document before its alert shows.
    doc->setIgnoreNextWindowDelegateNotification(true);
    EXPECT_EQ(count(QVDocumentSelection::SelectionChangeNotification, [&] { delegate().windowDidActivate(); }), 0);
    // The flag has dropped by itself after one activation, which is why the next one is counted
    // again.
    EXPECT_FALSE(doc->ignoreNextWindowDelegateNotification());
    EXPECT_EQ(count(QVDocumentSelection::SelectionChangeNotification, [&] { delegate().windowDidActivate(); }), 1);
}

TEST_F(QVDocumentWindowDelegateTest, DeactivationEndsInPlaceEditing)
{
    QVShape field;
    // The view keeps a plain pointer to the shape, so the local variable has to stay alive until
    // the editing has ended.
    window->view.setEditingField(&field);
    delegate().windowDidDeactivate();
    EXPECT_EQ(window->view.editingField(), nullptr);
    EXPECT_TRUE(window->log.contains(QStringLiteral("abort table")));
}

TEST_F(QVDocumentWindowDelegateTest, ClosingTearsDownOnceAndDropsCallbacksEveryTime)
{
    auto box = std::make_shared<FakeCloud>();
    auto dropbox = std::make_shared<FakeCloud>();
    // Both services get a fake of their own, so it shows if the delegate asked one of them and
    // forgot the other.
    QVBoxAPIInterface::setSharedInterface(box);
    QVDropboxAPIInterface::setSharedInterface(dropbox);
    addReports(1);
    doc->reports()->pushReport(doc->reports()->reportAtIndex(0));
    window->loadReportNib();
    window->notesOpen = true;

    EXPECT_EQ(count(QVDocument::DocumentCloseNotification, [&] { delegate().windowWillClose(); }), 1);
    // The tabs are still in the strip after closing, the plan's included, but their identifiers
    // are null, so nothing can reach a controller or view that is going away.
    for (int i = 0; i < delegate().tabs().numberOfTabViewItems(); ++i)
        EXPECT_EQ(delegate().tabs().tabViewItemAtIndex(i).identifier, nullptr);
    EXPECT_FALSE(window->notesOpen);
    EXPECT_EQ(selection().currentView(), nullptr);
    // The second close posts nothing, yet the progress display and the cloud callbacks are dropped
    // again: each of them counts two calls, with the document as the object.
    EXPECT_EQ(count(QVDocument::DocumentCloseNotification, [&] { delegate().windowWillClose(); }), 0);
    EXPECT_EQ(window->log.count(QStringLiteral("hud")), 2);
    EXPECT_EQ(box->removed, (QList<const void *>{doc.get(), doc.get()}));
    EXPECT_EQ(dropbox->removed.size(), 2);
    // A re-read notice after closing began restores nothing.
    window->log.clear();
    doc->viewSettings()->setRestoreTabList(QStringLiteral("r0"));
    NotificationCenter::defaultCenter().post(QVFileDocument::RestoreFromUpdatedReadNotification,
                                             doc->notificationObject());
    // An empty log means that neither a report opened nor the window came forward, although a
    // valid list was waiting.
    EXPECT_TRUE(window->log.isEmpty());
}

TEST_F(QVDocumentWindowDelegateTest, ClosingAuxiliaryWindowsCancelsSheetsInOrderAndLeavesThePlan)
{
    addReports(2);
    doc->viewSettings()->setRestoreTabList(QStringLiteral("r1,s1,r0"));
    delegate().restoreAuxiliaryWindows();
    using Sheet = QVDocumentWindowDelegate::Sheet;
    // Each cancel writes the number of its sheet. The expected log reads 0, 2, 4, so the sheets
    // are cancelled in rising order of that number.
    for (Sheet sheet : {Sheet::KeyEntry, Sheet::Scale, Sheet::Database})
        delegate().setOpenSheet(sheet, [this, sheet] { window->log.append(QStringLiteral("cancel %1").arg(int(sheet))); });
    window->notesOpen = true;
    window->log.clear();
    // Writes to the same log as the window, which puts the notice in its place among the other
    // steps: before the first sheet is cancelled.
    const ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        this, QVDocument::HideAuxWindowsNotification, doc->notificationObject(),
        [this](const Notification &) { window->log.append(QStringLiteral("hide")); });

    delegate().windowWillEnterVersionBrowser();
    NotificationCenter::defaultCenter().removeObserver(token);

    // Tabs close in strip order, r1, s1, r0 as the list opened them, after the sheets and before
    // the notes. The inspector is hidden last.
    EXPECT_EQ(window->log, (QStringList{QStringLiteral("hide"), QStringLiteral("cancel 0"), QStringLiteral("cancel 2"),
                                        QStringLiteral("cancel 4"), QStringLiteral("closed r1"),
                                        QStringLiteral("closed s1"), QStringLiteral("closed r0"),
                                        QStringLiteral("notes closed"), QStringLiteral("inspector hidden")}));
    EXPECT_EQ(labels(), QStringList{doc->displayName()});
    // The document must not hand out the controller of a section whose tab is closed.
    EXPECT_EQ(doc->sectionController(false), nullptr);
    EXPECT_FALSE(delegate().hasOpenSheet(Sheet::Scale));
    // An old version is being looked at, so nothing in it may be selected.
    EXPECT_FALSE(selection().selectionIsEnabled());
    window->log.clear();
    delegate().windowDidExitVersionBrowser();
    EXPECT_EQ(window->log, QStringList{QStringLiteral("inspector shown")});
}

TEST_F(QVDocumentWindowDelegateTest, ReReadAppliesTheFilesZoomWhateverZoomCameBefore)
{
    const QSizeF size = doc->world()->documentSize();
    // The zoom before the read, the zoom in the file and the zoom expected on screen. A damaged
    // zoom before (0, NaN, negative, infinite) must not reach the result. A file zoom of 0 or NaN
    // cannot be shown and becomes 1.
    struct Case {
        double before, read, shown;
    } cases[] = {
        {2.0, 0.5, 0.5}, {0.0, 0.5, 0.5}, {NAN, 0.5, 0.5}, {-3, 2, 2}, {INFINITY, 0.25, 0.25}, {2.0, NAN, 1.0},
        {2.0, 0.0, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.read);
        // The settings already hold the file's value when the restore is called, as they do after
        // a read.
        doc->qvviewSettings()->setZoom(c.read);
        QVDocumentWindowDelegate::restoreZoomAfterRead(window->view, c.read, c.before);
        EXPECT_DOUBLE_EQ(doc->qvviewSettings()->zoom(), c.shown);
        EXPECT_DOUBLE_EQ(window->surface.scale, c.shown);
        // The frame has to follow the zoom that is shown and not the one in the file: with NaN
        // read it is the document's size times 1.
        EXPECT_EQ(window->surface.frame, size * c.shown);
    }
}

TEST_F(QVDocumentWindowDelegateTest, FramesSheetsAndFullScreenOptions)
{
    using D = QVDocumentWindowDelegate;
    // Only sizes go in, so the calculation can be tested without a window. The height of the
    // horizontal ruler is left at its default, since that ruler is hidden.
    D::ZoomGeometry g;
    g.windowFrame = QRectF(100, 50, 1200, 900);
    g.scrollFrame = QRectF(0, 0, 900, 800);
    g.canvasBounds = QRectF(0, 0, 400, 300);
    g.verticalScrollerWidth = 15;
    g.horizontalScrollerHeight = 15;
    g.verticalRulerWidth = 20;
    // The horizontal ruler is hidden.
    const QRectF screen(0, 0, 1600, 1000);
    // The width is the canvas 400, the window's surplus over the scroll area 1200 - 900 = 300, the
    // scroller 15 + 2 and the ruler 20, together 737. The height is 300 + 100 + 17 = 417. The
    // window's corner stays where it is.
    EXPECT_EQ(D::windowWillUseStandardFrame(g, screen), QRectF(100, 50, 400 + 300 + 17 + 20, 300 + 100 + 17));
    g.canvasBounds = QRectF(0, 0, 4000, 3000);
    // A canvas larger than the screen gives the screen itself and not a window that reaches beyond
    // it.
    EXPECT_EQ(D::windowWillUseStandardFrame(g, screen), screen);

    const QRectF window(0, 0, 1000, 700), proposed(40, 500, 300, 200);
    EXPECT_EQ(D::windowWillPositionSheet(D::SheetKind::Other, window, proposed), proposed);
    // These sheets are centred and then moved 15 to the right: (1000 - 300) / 2 + 15 = 365. Height
    // and size stay as proposed.
    for (D::SheetKind kind : {D::SheetKind::ModelData, D::SheetKind::TextView, D::SheetKind::Parameter})
        EXPECT_EQ(D::windowWillPositionSheet(kind, window, proposed), QRectF(365, 500, 300, 200));

    // Bit 8 gives way to bit 4 and the other bits pass unchanged. Options without bit 8 come back
    // as they were.
    EXPECT_EQ(D::windowWillUseFullScreenPresentationOptions(8 | 1 | 1024), 4 | 1 | 1024);
    EXPECT_EQ(D::windowWillUseFullScreenPresentationOptions(4 | 2), 4 | 2);
}

TEST_F(QVDocumentWindowDelegateTest, TabsFindByLabelCloseAndKeepTheSelectionOnTheSelectedView)
{
    addReports(2);
    doc->viewSettings()->setRestoreTabList(QStringLiteral("s2,r0,r1"));
    delegate().restoreAuxiliaryWindows();
    // The strip is now the plan, s2, r0, r1. The window's first section controller is the one
    // behind s2.
    auto *side = window->sections.first().get();
    // Two tabs labelled alike: the first in strip order answers.
    delegate().tabs().setLabelAtIndex(3, QStringLiteral("r0"));
    const void *firstR0 = delegate().tabs().tabViewItemAtIndex(2).identifier;
    EXPECT_EQ(delegate().identifierForTabWithLabel(QStringLiteral("r0")), firstR0);
    EXPECT_TRUE(delegate().selectTabWithLabel(QStringLiteral("r0")));
    EXPECT_EQ(delegate().tabs().selectedIndex(), 2);
    // Labels are compared with their case, so "R0" finds nothing and the selection stays.
    EXPECT_FALSE(delegate().selectTabWithLabel(QStringLiteral("R0")));

    // Closing the selected report tab selects its neighbour; then the section: the selection
    // manager edits in the section view.
    delegate().tabs().moveTabViewItem(1, 2);
    ASSERT_EQ(labels().at(2), QStringLiteral("s2"));
    ASSERT_EQ(delegate().tabs().selectedIndex(), 1);
    window->log.clear();
    delegate().didCloseTabViewItem(1);
    // The closed tab's place is taken by the tab that was to its right, now also at index 1. The
    // old tab hears of its closing before the new one is told of its selection.
    EXPECT_EQ(window->log, (QStringList{QStringLiteral("closed r0"), QStringLiteral("selected s2")}));
    // The tab gives the view as a QVShapeView and the selection manager as a host, so the cast is
    // needed to compare the two as the same type.
    EXPECT_EQ(selection().currentView(), dynamic_cast<QVSelectionViewHost *>(side->tabSectionView()));

    // The address of a local variable is an identifier that no tab can have.
    int unknown = 0;
    const QStringList before = labels();
    delegate().closeTabViewItemWithIdentifier(&unknown);
    EXPECT_EQ(labels(), before);
    EXPECT_FALSE(delegate().hasTabWithIdentifier(&unknown));
    EXPECT_TRUE(delegate().hasTabWithIdentifier(delegate().planIdentifier()));
}

TEST_F(QVDocumentWindowDelegateTest, TearingOffTabs)
{
    addReports(1);
    doc->viewSettings()->setRestoreTabList(QStringLiteral("r0,s1"));
    delegate().restoreAuxiliaryWindows();
    // A second document with a window of its own: a tab may be moved within its strip but not
    // dropped into that of another document.
    QVDocument other;
    TestWindow otherWindow(other);
    EXPECT_TRUE(delegate().shouldDropTabInStripOf(&delegate()));
    EXPECT_FALSE(delegate().shouldDropTabInStripOf(&otherWindow.windowDelegate()));
    // The plan can neither be dragged out nor opened in a window, and the refusal must leave the
    // three tabs as they are.
    EXPECT_FALSE(delegate().shouldAllowTabToLeave(0));
    EXPECT_FALSE(delegate().newWindowForTab(0));
    EXPECT_EQ(labels().size(), 3);

    window->log.clear();
    const QVReportRef report = doc->reports()->reportAtIndex(0);
    EXPECT_TRUE(delegate().newWindowForTab(1));
    // For a report the window is made first and its tab closed after that.
    EXPECT_EQ(window->log, (QStringList{QStringLiteral("window r0"), QStringLiteral("closed r0")}));
    EXPECT_EQ(labels(), (QStringList{doc->displayName(), QStringLiteral("s1")}));
    EXPECT_TRUE(report->tornOff());
    // The tab's controller went with its tab; the window's stays.
    ASSERT_EQ(delegate().reportControllers().size(), 1);
    EXPECT_EQ(delegate().reportControllers().last()->report(), report.get());

    window->log.clear();
    EXPECT_TRUE(delegate().newWindowForTab(1));
    // For a section it is the other way round: the tab closes before the window opens. The index
    // is 1 again because the section moved up when the report left.
    EXPECT_EQ(window->log, (QStringList{QStringLiteral("closed s1"), QStringLiteral("window s1")}));
    EXPECT_EQ(labels(), QStringList{doc->displayName()});
}

TEST_F(QVDocumentWindowDelegateTest, ScriptCompletionReloadsTheSelectedReportAndAMissingPreviewMarksItsDocument)
{
    addReports(1);
    doc->viewSettings()->setRestoreTabList(QStringLiteral("r0"));
    delegate().restoreAuxiliaryWindows();
    delegate().tabs().selectTabViewItemAtIndex(1);
    window->log.clear();
    // Posted without an object, so the delegate has to react to a script that ended whichever
    // document it ran for.
    NotificationCenter::defaultCenter().post(QVDocument::ScriptCompleteNotification, nullptr);
    EXPECT_EQ(window->log, QStringList{QStringLiteral("reload r0")});
    // With the plan selected the same notice must reload nothing. The plan has no controller that
    // logs, so selecting it adds no line either and the size stays 1.
    delegate().tabs().selectTabViewItemAtIndex(0);
    NotificationCenter::defaultCenter().post(QVDocument::ScriptCompleteNotification, nullptr);
    EXPECT_EQ(window->log.size(), 1);

    QVDocument other;
    // The delegate of one document receives the notice about another. It must mark the document
    // the notice names as edited, and leave its own alone.
    NotificationCenter::defaultCenter().post(QVFileDocument::PreviewNotCreatedNotification, other.notificationObject());
    EXPECT_TRUE(other.isDocumentEdited());
    EXPECT_FALSE(doc->isDocumentEdited());
}

} // namespace

// ---- The report chooser of Window > New Report... and Remove Report... ----

class QVReportChooserTest : public QVDocumentWindowDelegateTest
{
protected:
    // The report classes are registered before a test makes reports by their kind, and the dialogs
    // are shared last, so nothing in the base set-up uses up an answer.
    void SetUp() override
    {
        QVDocumentWindowDelegateTest::SetUp();
        registerReportClasses();
        Dialogs::setShared(&dialogs);
    }
    void TearDown() override
    {
        Dialogs::setShared(nullptr);
        // Let go so that the next test, which has a user folder of its own, starts with a new
        // manager.
        QVReportsManager::releaseSharedReportsManager();
        QVDocumentWindowDelegateTest::TearDown();
    }

    void addTitled(const QStringList &titles)
    {
        // Replaces the document's whole list, so the index of a title is its index among the
        // reports.
        QList<QVReportRef> reports;
        for (const QString &title : titles) {
            reports.append(std::make_shared<QVReport>());
            reports.last()->setTitle(title);
        }
        doc->reports()->setReports(reports);
    }
    QStringList items(qsizetype chooser) const { return dialogs.itemChoosers().at(chooser).items; }
    // The titles as the reports hold them, without the numbers the chooser adds to equal ones.
    QStringList titles() const
    {
        QStringList list;
        for (const QVReportRef &report : doc->reports()->reports())
            list << report->title();
        return list;
    }

    // The shipped resources (no templates, the string tables) and a user folder of its own.
    LibraryFolders folders{false};
    ScriptedDialogs dialogs;
};

TEST_F(QVReportChooserTest, WithoutReportsTheTemplatesAreOfferedAndEachChoiceAddsAReportOfItsOwn)
{
    // The same answer twice means two things: the first time item 0 is a template that is added,
    // the second time it is the document's own report, which is just opened.
    for (int i = 0; i < 2; ++i) {
        dialogs.answerItemChooser(0);
        delegate().createReport();
    }
    ASSERT_EQ(dialogs.itemChoosers().size(), 2);
    EXPECT_EQ(dialogs.itemChoosers().first().message, QStringLiteral("Select report:"));
    // A document without reports goes straight to the templates. Once it has one, its reports are
    // listed and the templates move behind "Load from Library...".
    EXPECT_EQ(items(0), (QStringList{"Channel List", "Color Count", "Equipment Count", "Import...", "New..."}));
    EXPECT_EQ(items(1), (QStringList{"Channel List", "Load from Library...", "Import...", "New..."}));
    EXPECT_EQ(titles(), (QStringList{"Channel List"})) << "the second choice opened the first again";
    EXPECT_TRUE(doc->isDocumentEdited());

    dialogs.answerItemChooser(1); // "Load from Library..."
    dialogs.answerItemChooser(0);
    delegate().createReport();
    // This is the fourth chooser: two from the loop, then the list with the library entry, then
    // the library itself.
    EXPECT_EQ(items(3).first(), QStringLiteral("Channel List"));
    ASSERT_EQ(doc->reports()->numberOfReports(), 2);
    // Loading the same template again must give a second object, or changing one report would
    // change the other.
    EXPECT_NE(doc->reports()->reportAtIndex(0), doc->reports()->reportAtIndex(1));
    EXPECT_EQ(window->log.filter(QStringLiteral("open r")), (QStringList{"open r0", "open r1"}));
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(", ").toStdString();
}

TEST_F(QVReportChooserTest, TheOpenListNumbersTitlesAndLeadsToTheLibraryTheImportAndNewTypes)
{
    // Two equal titles, so the second has to be shown with a number. The number is for the list
    // alone and goes with index 2, the report that is opened below.
    addTitled({"Equipment", "Channel List", "Equipment"});
    dialogs.answerItemChooser(-1);
    delegate().createReport();
    EXPECT_EQ(items(0), (QStringList{"Equipment", "Channel List", "Equipment 2", "Load from Library...", "Import...",
                                     "New..."}));
    EXPECT_FALSE(doc->isDocumentEdited()) << "Cancel changes nothing";
    EXPECT_TRUE(window->log.filter(QStringLiteral("open")).isEmpty());

    // An open report is brought forward, not opened twice; the document counts it as a change.
    dialogs.answerItemChooser(2);
    delegate().createReport();
    // The report's tab is open by now, so this choice must bring it forward: the log has one
    // opening and the strip one tab for it.
    dialogs.answerItemChooser(2);
    delegate().createReport();
    EXPECT_EQ(window->log.filter(QStringLiteral("open r")), QStringList{"open r2"});
    EXPECT_EQ(labels().count(QStringLiteral("r2")), 1);
    EXPECT_TRUE(doc->isDocumentEdited());

    // "New..." lists the kinds built, by type; a colour count opens with its options asked for.
    dialogs.answerItemChooser(5);
    // Index 3 in the list of kinds is "Color Count". The answer before it, 5, was "New...", behind
    // three reports, the library and the import.
    dialogs.answerItemChooser(3);
    delegate().createReport();
    const ItemChooserRequest &types = dialogs.itemChoosers().last();
    EXPECT_EQ(types.message, QStringLiteral("Choose Type Of Report To Create:"));
    EXPECT_EQ(types.items, (QStringList{"Instrument Schedule", "Channel Hookup", "Count", "Color Count",
                                        "Equipment Count", "Position List", "Unused Numbers", "Channel Summary",
                                        "Group Summary", "Active Magic Sheet", "ASCII Patch"}));
    ASSERT_EQ(doc->reports()->numberOfReports(), 4);
    EXPECT_EQ(doc->reports()->reportAtIndex(3)->reportClassName(), QStringLiteral("QVColorCountReport"));
    EXPECT_EQ(doc->reports()->reportAtIndex(3)->title(), QStringLiteral("Color Count"));
    // Reading the request to show the options also clears it, so the second call answers false and
    // the options are asked for just once.
    EXPECT_TRUE(doc->reports()->popShouldShowNewOptions());
    EXPECT_FALSE(doc->reports()->popShouldShowNewOptions());
    EXPECT_EQ(window->log.filter(QStringLiteral("open r")).last(), QStringLiteral("open r3"));

    // Every type index makes its kind where it is built, nothing past the list.
    const QStringList kinds = {"QVLightListReport",   "QVMultiChannelListReport", "QVLightCountReport",
                               "QVColorCountReport",  "QVSymbolCountReport",      "QVPositionListReport",
                               "QVUnusedCountReport", "QVChannelSummaryReport",   "QVGroupSummaryReport",
                               "QVActiveMagicReport", "QVASCIIPatchReport"};
    // Runs from one before to one past the eleven kinds, whose indexes are 0 to 10. The two
    // outside must give no report at all.
    for (qint64 i = -1; i <= 11; ++i) {
        const QVReportRef made = QVDocumentReportsManager::reportWithReturnCode(i);
        const QString expected = i >= 0 && i < kinds.size() ? kinds.at(i) : QString();
        EXPECT_EQ(made ? made->reportClassName() : QString(), expected) << i;
    }
    EXPECT_FALSE(QVDocumentReportsManager::reportWithReturnCode(0)->columns().isEmpty()) << "with the kind's defaults";
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(", ").toStdString();
}

TEST_F(QVReportChooserTest, ANewReportOfATypeTakesWhatItsNamePromises)
{
    // Three kinds whose names promise a setting that the plain report does not have. The index is
    // the one in the list of kinds.
    const struct {
        qint64 type;
        QString key; // the count's key, or the hookup's three sort keys
    } types[] = {
        {2, "chan"},          // Count
        {6, "chan"},          // Unused Numbers
        {1, "chan|hang|num"}, // Channel Hookup, divided and labelled by channel
    };
    for (const auto &type : types) {
        SCOPED_TRACE(type.type);
        dialogs.answerItemChooser(int(type.type));
        QVReportChooser(*doc).chooseReportForMode(QVReportChooser::NewReportOfType);
        // A new report is added at the end of the document's list.
        const QVReportRef made = doc->reports()->reports().last();
        const QString expectedClass = QVDocumentReportsManager::reportTypes().at(type.type).className;
        ASSERT_EQ(made->reportClassName(), expectedClass);
        // The same kind made without the chooser, to show that the keys come from the chooser and
        // not from the class.
        const QVReportRef plain = QVDocumentReportsManager::reportWithReturnCode(type.type);
        // The count and the unused numbers both pass here as light counts. The hookup fails the
        // cast and goes to the other branch, where a wrong class would throw.
        if (auto *count = dynamic_cast<QVLightCountReport *>(made.get())) {
            EXPECT_EQ(count->key(), type.key);
            EXPECT_TRUE(dynamic_cast<QVLightCountReport &>(*plain).key().isEmpty()) << "made any other way";
        } else {
            auto &hookup = dynamic_cast<QVMultiChannelListReport &>(*made);
            // The three sort keys are joined so that one comparison checks them and their order:
            // channel, then hanging position, then number.
            EXPECT_EQ(QStringList({hookup.keyOne(), hookup.keyTwo(), hookup.keyThree()}).join('|'), type.key);
            EXPECT_TRUE(hookup.showDivisions() && hookup.labelDivisions());
            EXPECT_EQ(dynamic_cast<QVMultiChannelListReport &>(*plain).keyOne(), QStringLiteral("hang"));
        }
    }
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(", ").toStdString();
}

TEST_F(QVReportChooserTest, RemovingListsTheTitlesOnlyAndClosesTheReportsTab)
{
    addTitled({"Hookup", "Schedule"});
    // Opened first, so that its removal has a tab to close.
    doc->reports()->openReportAtIndex(1);
    ASSERT_EQ(labels().count(QStringLiteral("r1")), 1);
    // Cancel is tried first. The number of reports must stay two and the second command must offer
    // the same list.
    dialogs.answerItemChooser(-1);
    delegate().removeReport();
    EXPECT_EQ(doc->reports()->numberOfReports(), 2);
    dialogs.answerItemChooser(1);
    delegate().removeReport();
    // The list has the titles alone: an entry for the library, the import or a new report would
    // make no sense when removing.
    EXPECT_EQ(items(0), (QStringList{"Hookup", "Schedule"}));
    EXPECT_EQ(dialogs.itemChoosers().first().message, QStringLiteral("Select report to remove:"));
    EXPECT_EQ(titles(), QStringList{"Hookup"});
    EXPECT_EQ(labels(), QStringList{doc->displayName()});
    EXPECT_TRUE(window->log.contains(QStringLiteral("closed r1")));
    EXPECT_TRUE(doc->isDocumentEdited());

    // With no reports the command must end without a chooser, so the number of choosers stays at
    // the two shown before.
    doc->reports()->setReports({});
    delegate().removeReport();
    EXPECT_EQ(dialogs.itemChoosers().size(), 2) << "nothing to remove, nothing asked";
}

TEST_F(QVReportChooserTest, ImportingAddsTheReportAndOffersToKeepItAsATemplateByItsOwnName)
{
    QTemporaryDir elsewhere;
    const QString xmlPath = elsewhere.path() + QStringLiteral("/Hookup.qvxreport");
    // A channel list with a title other than its file name. This tells the two apart later: the
    // report keeps its title, and the template takes the name of the file.
    auto source = QVReportsManager::createChannelList();
    source->setTitle(QStringLiteral("Imported"));
    ASSERT_TRUE(source->saveToFile(xmlPath));
    const QString target = folders.user() + QStringLiteral("/reports/Hookup.qvxreport");

    // From the library list: Import..., the file, and "Yes" keeps a copy under the same name.
    dialogs.answerItemChooser(3);
    dialogs.answerOpenPanel({xmlPath});
    dialogs.answerAlert(0);
    delegate().createReport();
    EXPECT_EQ(dialogs.openPanels().first().allowedFileTypes, (QStringList{"qvreport", "qvxreport"}));
    EXPECT_EQ(titles(), QStringList{"Imported"});
    EXPECT_EQ(window->log.filter(QStringLiteral("open r")), QStringList{"open r0"});
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().first().messageText, QStringLiteral("Add this report template to user library?"));
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(QVReportsManager::reportFromFile(target)->title(), QStringLiteral("Imported"));

    // The same name again: the default "No" to replacing leaves the template as it was.
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The template as it is before the second import, to compare it byte for byte after the user
    // has said no.
    const QByteArray before = kept.readAll();
    kept.close();
    source->setTitle(QStringLiteral("Changed"));
    ASSERT_TRUE(source->saveToFile(xmlPath));
    // Two questions follow each other: the first answer agrees to keep a template, the second
    // declines to replace the one of the same name.
    dialogs.answerAlert(0);
    dialogs.answerAlert(0); // the default, "No"
    QVReportChooser(*doc).importReportFromFile(xmlPath);
    EXPECT_EQ(dialogs.alerts().last().messageText,
              QStringLiteral("Replace existing report template with the same name?"));
    // The report goes into the document whatever becomes of the template.
    EXPECT_EQ(titles(), (QStringList{"Imported", "Changed"}));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
    kept.close();
    // "Yes" to both replaces it.
    dialogs.answerAlert(0);
    // In this question "No" comes first, so 1 is the "Yes" that replaces, while in the question
    // before it 0 is "Yes".
    dialogs.answerAlert(1);
    QVReportChooser(*doc).importReportFromFile(xmlPath);
    EXPECT_EQ(QVReportsManager::reportFromFile(target)->title(), QStringLiteral("Changed"));

    // An archive is kept byte for byte.
    const QString archivePath = elsewhere.path() + QStringLiteral("/Schedule.qvreport");
    ASSERT_TRUE(source->saveToFile(archivePath));
    dialogs.answerAlert(0);
    QVReportChooser(*doc).importReportFromFile(archivePath);
    QFile archive(archivePath), copy(folders.user() + QStringLiteral("/reports/Schedule.qvreport"));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), archive.readAll());
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(", ").toStdString();
}

TEST_F(QVReportChooserTest, AFileWithoutAReportImportsNothingSayingWhyAndAFailedCopyIsReported)
{
    QTemporaryDir elsewhere;
    // Writes a file into the separate folder and returns its path, so the table below can make its
    // files in place.
    const auto written = [&elsewhere](const char *name, const QByteArray &data) {
        const QString path = elsewhere.path() + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(AtomicFile::write(path, data));
        return path;
    };
    const QString xmlReport = elsewhere.path() + QStringLiteral("/Whole.qvxreport");
    const QString archiveReport = elsewhere.path() + QStringLiteral("/Whole.qvreport");
    ASSERT_TRUE(QVReportsManager::createChannelList()->saveToFile(xmlReport));
    ASSERT_TRUE(QVReportsManager::createChannelList()->saveToFile(archiveReport));
    QFile xmlFile(xmlReport), archiveFile(archiveReport);
    ASSERT_TRUE(xmlFile.open(QIODevice::ReadOnly) && archiveFile.open(QIODevice::ReadOnly));
    // Both reports are whole here. The table cuts them in half, which gives files that begin
    // correctly and break off.
    const QByteArray xml = xmlFile.readAll(), archive = archiveFile.readAll();
    QByteArray noise;
    // The same bytes in each run, between 0 and 250 and starting with 13 and 151, so a failure can
    // be repeated.
    for (int i = 0; i < 4096; ++i)
        noise.append(char((i * 7919 + 13) % 251));
    // Each file with a piece of the explanation the alert must give. The archive and the XML
    // readers are tried with noise and with a cut file, then come a class that does not exist, a
    // report without a class and a file that is not there.
    const struct {
        QString path;
        const char *why;
    } files[] = {
        {written("Noise.qvreport", noise), "not a report archive"},
        {written("Cut.qvreport", archive.left(archive.size() / 2)), "not a report archive"},
        {written("Cut.qvxreport", xml.left(xml.size() / 2)), "not XML"},
        {written("Noise.qvxreport", noise), "not XML"},
        {written("Bad.qvxreport", "<qvreport><class>QVNoSuchReport</class></qvreport>"), "QVNoSuchReport"},
        {written("Classless.qvxreport", "<qvreport><title>T</title></qvreport>"), "no kind of report"},
        {elsewhere.path() + QStringLiteral("/Missing.qvreport"), "could not be read"},
    };
    for (const auto &file : files) {
        const QString name = QFileInfo(file.path).fileName();
        SCOPED_TRACE(name.toStdString());
        const qsizetype alerts = dialogs.alerts().size();
        dialogs.answerAlert(0);
        QVReportChooser(*doc).importReportFromFile(file.path);
        // Exactly one more alert for each file: a failed import must say why, and must not go on
        // to ask about keeping a template.
        ASSERT_EQ(dialogs.alerts().size(), alerts + 1);
        EXPECT_EQ(dialogs.alerts().last().messageText,
                  QStringLiteral("The report \u201c%1\u201d could not be opened.").arg(name));
        EXPECT_TRUE(dialogs.alerts().last().informativeText.contains(QLatin1String(file.why)))
            << dialogs.alerts().last().informativeText.toStdString();
    }
    // Checked after the whole table, so not one of the files may have left a report or marked the
    // document as edited.
    EXPECT_EQ(doc->reports()->numberOfReports(), 0);
    EXPECT_FALSE(doc->isDocumentEdited());

    // A template that no longer reads says so by its file's name when chosen from the library.
    QDir().mkpath(folders.user() + QStringLiteral("/reports"));
    // Forty bytes are the start of a report's XML and no more, so the file is listed by its name
    // but cannot be read.
    ASSERT_TRUE(AtomicFile::write(folders.user() + QStringLiteral("/reports/Broken.qvxreport"), xml.left(40)));
    dialogs.answerItemChooser(0);
    dialogs.answerAlert(0);
    delegate().createReport();
    // With a template in the user's folder the list shows that one and not the three shipped ones.
    EXPECT_EQ(items(dialogs.itemChoosers().size() - 1), (QStringList{"Broken", "Import...", "New..."}));
    EXPECT_EQ(dialogs.alerts().last().messageText,
              QStringLiteral("The report \u201cBroken.qvxreport\u201d could not be opened."));
    EXPECT_EQ(doc->reports()->numberOfReports(), 0);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(", ").toStdString();

    QStringList failures;
    // The handler writes to a local list, so it is taken away again at the end of the test.
    // Message and reason are joined, and the file's name may be in either.
    QVDocumentController::setBasicErrorAlertHandler(
        [&](const std::optional<QVDocumentError> &error, const std::optional<QString> &message) {
            failures << message.value_or(QString()) + QLatin1Char('|') + (error ? error->failureReason : QString());
        });
    const QString good = elsewhere.path() + QStringLiteral("/Big.qvxreport");
    ASSERT_TRUE(QVReportsManager::createChannelList()->saveToFile(good));
    dialogs.answerAlert(0);
    {
        // The report is saved before the limit begins, so reading it works and only the copy into
        // the user's folder fails. The limit ends with this block, before anything else has to be
        // written.
        FileSizeLimit limit(16);
        ASSERT_TRUE(limit.active());
        QVReportChooser(*doc).importReportFromFile(good);
    }
    EXPECT_EQ(doc->reports()->numberOfReports(), 1) << "the report is imported all the same";
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QStringLiteral("Big.qvxreport"))) << failures.first().toStdString();
    // A copy that failed must leave no file behind, or the next list of templates would offer a
    // broken one.
    EXPECT_FALSE(QFileInfo::exists(folders.user() + QStringLiteral("/reports/Big.qvxreport")));
    QVDocumentController::setBasicErrorAlertHandler(nullptr);
}

TEST_F(QVReportChooserTest, AReportStoredInItsOwnWindowReopensInOneWithAndWithoutATabList)
{
    addTitled({"Hookup", "Window"});
    const QVReportRef torn = doc->reports()->reportAtIndex(1);
    // Both flags are needed: one says that the report lives in a window, the other that it was
    // showing, which is what the round without a tab list goes by.
    torn->setTornOff(true);
    torn->setShowFlag(true);
    // The first round restores from the list, the second from the show flag. Both must lead to a
    // window.
    for (const std::optional<QString> &list : {std::optional<QString>(QStringLiteral("r1")), std::optional<QString>()}) {
        doc->viewSettings()->setRestoreTabList(list);
        delegate().restoreAuxiliaryWindows();
        EXPECT_TRUE(torn->tornOff());
        EXPECT_EQ(labels(), QStringList{doc->displayName()}) << "in a window, not a tab";
        EXPECT_EQ(doc->reports()->popReport(), nullptr) << "nothing left pending";
        // The window's controller is kept by the delegate although the strip has no tab for it.
        ASSERT_EQ(delegate().reportControllers().size(), 1);
        // Closing makes the controller ask the delegate to drop it, so the second round begins
        // with no window open.
        delegate().reportControllers().first()->tabClosed();
        RunLoop::runUntilIdle();
        // Set once more for the second round, which has no list and depends on this flag.
        torn->setShowFlag(true);
    }
    EXPECT_EQ(window->log.filter(QStringLiteral("open r")), (QStringList{"open r1", "open r1"}));
}
