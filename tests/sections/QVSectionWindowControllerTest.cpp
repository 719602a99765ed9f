// The section's controller keeps its sheet in step with the document: which notifications reload
// or redraw it, reloads that leave nothing to undo, the reloads around a size change and its undo,
// zoom, closing a torn-off window, its title and printing.
#include "sections/QVSectionWindowController.h"
#include "document/QVDocument.h"
#include "document/QVDocumentPrinting.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVViewSettingsModel.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "sections/QVSectionView.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextfield.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// What the controller asked of its surface.
struct SurfaceLog {
    int reloads = 0; // each reload sets up the rulers once
    int redraws = 0;
    int hides = 0;
    QPointF rulerOrigin;
    QString title;
    QRectF frame{100, 80, 640, 400};
    QRectF visible{10, 20, 300, 200};
    // The document's size as it stood at each reload, which lets a test tell a reload that ran
    // before the size was restored from one that ran after it.
    QList<QSizeF> documentSizesAtReload;
};

// Writes to a log that it shares with the fixture, so the counts stay readable after the surface
// has been disposed of. It holds the document by reference, so the document has to outlive it.
class FakeSurface : public QVSectionWindowController::Surface
{
public:
    FakeSurface(std::shared_ptr<SurfaceLog> log, QVDocument &doc, bool tornOff)
        : _log(std::move(log)), _doc(doc), _tornOff(tornOff)
    {
    }
    void setNeedsDisplay() override { ++_log->redraws; }
    void hide() override { ++_log->hides; }
    void setTitle(const QString &title) override { _log->title = title; }
    void setupRulers(const QPointF &origin) override
    {
        ++_log->reloads;
        _log->rulerOrigin = origin;
        _log->documentSizesAtReload.append(_doc.world()->documentSize());
    }
    // A tab has no window of its own and answers with a null rectangle.
    QRectF windowFrame() const override { return _tornOff ? _log->frame : QRectF(); }
    QRectF visibleRect() const override { return _log->visible; }
    // The maker hands out a bare pointer from new, so the surface frees itself here and must not
    // be used afterwards.
    void dispose() override { delete this; }

private:
    std::shared_ptr<SurfaceLog> _log;
    QVDocument &_doc;
    bool _tornOff;
};

class QVSectionWindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVShapeFactory::registerShapeClasses();
        registerTextShapeClasses();
        // The maker is set on the class, not on one controller, and captures this fixture, so each
        // test installs its own before it opens anything.
        QVSectionWindowController::setSurfaceMaker(
            [this](QVSectionWindowController &, bool tornOff) { return new FakeSurface(log, doc, tornOff); });
        doc.world()->setDocumentSize(QSizeF(2000, 1500));
        doc.world()->setMinimumSectionBottom(0);
        doc.world()->setMinimumSectionTop(300);
        // open() names no layer, so the sheet to show has to be made current before the controller
        // is built.
        doc.layerManager()->setCurrentSectionLayer(front());
    }
    void TearDown() override
    {
        // Empty when a test has closed and reset the controller itself. A controller that was
        // closed but kept is closed a second time here.
        if (controller)
            controller->tabClosed();
    }

    QVSectionLayer *front() const { return doc.layerManager()->frontSectionLayer(); }
    // Where a projected object at the section axis's zero and height 0 lands on the sheet.
    QPointF projectedOrigin() const { return front()->convertPoint(QPointF(0, 0)); }
    // Builds the controller and then blanks the log, so that the counts in a test start at zero
    // whatever the opening asked of the surface. The blanking assigns through the pointer: the
    // surface keeps writing to the same log object.
    void open(bool tornOff)
    {
        controller = QVSectionWindowController::initWithDocument(doc, tornOff);
        ASSERT_TRUE(controller);
        *log = SurfaceLog();
    }
    // Puts a finished text field on the front sheet. Adding it leaves an action on the undo stack,
    // so tests that check for an empty stack clear it after this call.
    std::shared_ptr<QVTextfield> note(const QPointF &at)
    {
        auto field = std::make_shared<QVTextfield>();
        field->initWithDefaults();
        field->setIsCreating(false);
        field->setText(QStringLiteral("Note"));
        field->setLocation(at);
        front()->addObject(field);
        return field;
    }

    std::shared_ptr<SurfaceLog> log = std::make_shared<SurfaceLog>();
    QVDocument doc;
    std::shared_ptr<QVSectionWindowController> controller;
};

// A section notice from the controller's own document reloads and redraws once, and a beams notice
// only redraws. The notice for all beams redraws even when another document posted it, but not
// when it names no object. While the document is closing, the notices tried here do nothing.
TEST_F(QVSectionWindowControllerTest, NotificationsReloadOrRedrawOnlyForTheirDocument)
{
    open(false);
    QVDocument other;
    // Notices are matched by the address of the object they were posted with, so two documents in
    // one process can be told apart.
    const void *self = doc.notificationObject();
    const void *elsewhere = other.notificationObject();
    struct Case {
        QString name;
        const void *object;
        bool closing;
        int reloads;
        int redraws;
    } cases[] = {
        {QVDocument::UpdateSectionNotification, self, false, 1, 1},
        {QVDocument::UpdateSectionNotification, elsewhere, false, 0, 0},
        {QVDocument::UpdateSectionNotification, nullptr, false, 0, 0},
        {QVDocument::UpdateSectionNotification, self, true, 0, 0},
        {QVLayerDocument::UpdateBeamsNotification, self, false, 0, 1},
        {QVLayerDocument::UpdateBeamsNotification, elsewhere, false, 0, 0},
        {QVLayerDocument::UpdateBeamsNotification, self, true, 0, 0},
        {QVLayerDocument::UpdateAllBeamsNotification, elsewhere, false, 0, 1},
        {QVLayerDocument::UpdateAllBeamsNotification, nullptr, false, 0, 0},
        {QVLayerDocument::UpdateAllBeamsNotification, elsewhere, true, 0, 0},
    };
    for (const Case &c : cases) {
        *log = SurfaceLog();
        // Set only around the post, so that one closing case does not silence the cases after it.
        doc.setQvclosing(c.closing);
        NotificationCenter::defaultCenter().post(c.name, c.object);
        doc.setQvclosing(false);
        // Names the failing row, since the expectations sit on the same lines for the whole table.
        const QString what = c.name +
                             (c.object == self ? " self"
                              : c.object       ? " other"
                                               : " none") +
                             (c.closing ? " closing" : "");
        EXPECT_EQ(log->reloads, c.reloads) << what.toStdString();
        EXPECT_EQ(log->redraws, c.redraws) << what.toStdString();
    }
}

TEST_F(QVSectionWindowControllerTest, ReloadMovesOwnObjectsWithoutUndoAndSetsUpRulers)
{
    open(false);
    const std::shared_ptr<QVTextfield> field = note(QPointF(100, 50));
    doc.undoManager()->removeAllActions();
    // The distance to the projected origin is what must survive. Both points may move on the
    // sheet, but by the same amount.
    const QPointF relative = field->location() - projectedOrigin();
    // Projected objects now reach below the stage: the sheet's origin moves, and its own
    // objects with it.
    doc.world()->setMinimumSectionBottom(-120);
    controller->reloadSection();
    // Shows that the origin really moved. Without this the unchanged distance below would also
    // hold for a reload that did nothing.
    EXPECT_NE(front()->origin().y(), 0);
    EXPECT_EQ(field->location() - projectedOrigin(), relative);
    // The stack was emptied after the note was added, so an action found here could only come from
    // the reload moving the note.
    EXPECT_FALSE(doc.undoManager()->canUndo());
    EXPECT_EQ(log->reloads, 1);
    EXPECT_EQ(log->rulerOrigin, front()->rulerOrigin());
}

TEST_F(QVSectionWindowControllerTest, UndoAndRedoOfASizeChangeReloadAfterTheSizeIsRestored)
{
    for (const bool tornOff : {false, true}) {
        SCOPED_TRACE(tornOff ? "window" : "tab");
        open(tornOff);
        doc.undoManager()->removeAllActions();
        const QSizeF before = doc.world()->documentSize();
        doc.setPresetDocumentSize(1, tornOff);
        const QSizeF after = doc.world()->documentSize();
        // With equal sizes the checks below could not tell an undone change from one that was left
        // in place.
        ASSERT_NE(before, after);
        // Only the last reload has to see the new size; how many came before it is left open. An
        // empty list asks for index -1 and gets an invalid size, so the check fails without
        // reading out of range.
        EXPECT_EQ(log->documentSizesAtReload.value(log->documentSizesAtReload.size() - 1), after);
        *log = SurfaceLog();
        doc.undoManager()->undo();
        EXPECT_EQ(doc.world()->documentSize(), before);
        // Comparing the whole list checks two things at once: undo reloads exactly once, and the
        // old size is already back when it does.
        EXPECT_EQ(log->documentSizesAtReload, QList<QSizeF>{before});
        EXPECT_EQ(front()->sectionSize().width(), before.width());
        *log = SurfaceLog();
        doc.undoManager()->redo();
        EXPECT_EQ(log->documentSizesAtReload, QList<QSizeF>{after});
        EXPECT_EQ(front()->sectionSize().width(), after.width());
        // Closed and released in each pass, so the window pass starts with a new controller and
        // TearDown finds none left.
        controller->tabClosed();
        controller.reset();
    }
}

TEST_F(QVSectionWindowControllerTest, ZoomKeepsOwnObjectsBesideProjectedOnes)
{
    open(false);
    const std::shared_ptr<QVTextfield> field = note(QPointF(300, 120));
    doc.undoManager()->removeAllActions();
    const QPointF relative = field->location() - projectedOrigin();
    const QSizeF sheet = front()->sectionSize();
    controller->qvSectionView()->zoomTwoHundred();
    EXPECT_EQ(front()->viewSettings()->zoom(), 2);
    // The sheet grows with the zoom while the view's bounds keep the unzoomed size: a sheet 2000
    // wide becomes 4000, and the bounds below stay at 2000.
    EXPECT_EQ(front()->sectionSize(), sheet * 2);
    EXPECT_EQ(controller->qvSectionView()->viewBounds().size(), sheet);
    EXPECT_EQ(field->location() - projectedOrigin(), relative);
    EXPECT_FALSE(doc.undoManager()->canUndo());
    // No ratio from a zoom a damaged file stored.
    front()->viewSettings()->setZoom(0);
    // The stored zoom is 0 at this point, so a factor of new over old would divide by zero. The
    // new zoom must still be stored as given.
    controller->setZoom(1.5);
    EXPECT_EQ(front()->viewSettings()->zoom(), 1.5);
}

TEST_F(QVSectionWindowControllerTest, ClosingATornOffWindowStoresItsFrameAndForgetsTheMark)
{
    // The mark is set before opening, so that closing has something to clear.
    front()->setTornOff(true);
    open(true);
    EXPECT_EQ(doc.sectionController(false), controller.get());
    EXPECT_TRUE(front()->tornOff());
    note(QPointF(10, 10)); // something to undo
    ASSERT_TRUE(doc.undoManager()->canUndo());
    // The added note can be undone but does not count as an edit here, so the edited state found
    // after closing comes from the close itself.
    ASSERT_FALSE(doc.isDocumentEdited());
    ASSERT_FALSE(doc.tabRestoreString().isEmpty());
    controller->windowWillClose();
    EXPECT_EQ(front()->viewSettings()->windowFrameRect(), log->frame);
    EXPECT_EQ(front()->viewSettings()->documentVisibleRect(), log->visible);
    EXPECT_EQ(doc.sectionController(false), nullptr);
    EXPECT_FALSE(front()->tornOff());
    EXPECT_TRUE(doc.isDocumentEdited());
    // Saved now, the plot does not bring the window back.
    EXPECT_TRUE(doc.tabRestoreString().isEmpty());
    // A second close changes nothing.
    controller->windowWillClose();

    // A tab keeps its side's mark and stores no frame.
    QVSectionLayer *side = doc.layerManager()->sideSectionLayer();
    doc.layerManager()->setCurrentSectionLayer(side);
    open(false);
    // Emptied first, so a frame found after closing could only have been stored by the tab.
    side->viewSettings()->setWindowFrameRect(QRectF());
    controller->tabClosed();
    EXPECT_TRUE(side->viewSettings()->windowFrameRect().isEmpty());
}

TEST_F(QVSectionWindowControllerTest, HidingForAReReadHappensOnce)
{
    open(true);
    for (int i = 0; i < 2; ++i)
        NotificationCenter::defaultCenter().post(QVDocument::HideAuxWindowsNotification,
                                                 doc.notificationObject());
    // The second post must not hide the surface again; the first has already let go of the section
    // layer.
    EXPECT_EQ(log->hides, 1);
    EXPECT_EQ(controller->sectionLayer(), nullptr);
    // With its layer gone, a section notice changes nothing.
    NotificationCenter::defaultCenter().post(QVDocument::UpdateSectionNotification, doc.notificationObject());
    // The log has not been blanked since open(), so this covers both hide notices as well as the
    // section notice.
    EXPECT_EQ(log->reloads, 0);
}

TEST_F(QVSectionWindowControllerTest, TitlesAndPrinting)
{
    front()->setTornOff(true);
    open(true);
    controller->updateWindowTitle();
    EXPECT_EQ(log->title, doc.displayName() + QStringLiteral("-Front Section"));
    EXPECT_EQ(controller->tabLabel(), QStringLiteral("Front Section"));
    doc.layerManager()->setCurrentSectionLayer(doc.layerManager()->sideSectionLayer());
    controller->setSectionLayer(doc.layerManager()->sideSectionLayer());
    // Changing the layer sets the title by itself, without another call to updateWindowTitle().
    EXPECT_EQ(log->title, doc.displayName() + QStringLiteral("-Side Section"));
    // The window's mark moved with it.
    EXPECT_TRUE(doc.layerManager()->sideSectionLayer()->tornOff());
    EXPECT_FALSE(front()->tornOff());

    int printed = 0;
    // Takes the place of real printing, and checks that the controller handed over is the one that
    // was asked to print.
    QVSectionWindowController::setPrinter([&](QVSectionWindowController &c) {
        EXPECT_EQ(&c, controller.get());
        ++printed;
    });
    QVPrintOptions options = doc.printOptions();
    // Set to fit beforehand, so the automatic pagination read at the end can only be the work of
    // printDocument(). It is written to the document's own options and is still there after
    // printing.
    options.horizontalPagination = QVPrintOptions::FitPagination;
    doc.setPrintOptions(options);
    controller->printDocument();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(doc.printOptions().horizontalPagination, QVPrintOptions::AutoPagination);
}

} // namespace
