// The document as a model: what a new document owns and links, one coalesced "documentChange"
// per document and idle time, "documentClose" exactly once, undo that survives a failing step,
// undoable document info and the section-window link.

#include "DocumentFakes.h"
#include "NotificationRecorder.h"

#include "database/QVDefaultInfoFields.h"
#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVUserView.h"
#include "document/QVUserViewManager.h"
#include "document/QVViewSettingsModel.h"
#include "platform/NotificationQueue.h"
#include "platform/RunLoop.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace
{

// Runs the loop empty before and after each test, because changes are posted when idle and one
// left waiting would be counted by the next test's recorder.
class QVDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override { RunLoop::runUntilIdle(); }
    void TearDown() override { RunLoop::runUntilIdle(); }
};

} // namespace

TEST_F(QVDocumentTest, NewDocumentOwnsItsMembersAndLinksThemBack)
{
    QVDocument doc;
    ASSERT_TRUE(doc.layerManager());
    // The parts hold links back to their document; these must name this document from the start,
    // as nothing else sets them later in this test.
    EXPECT_EQ(doc.layerManager()->owner(), &doc);
    EXPECT_EQ(doc.layerManager()->layers().size(), 1);
    EXPECT_NE(doc.currentLayer(), nullptr);
    EXPECT_EQ(doc.currentLayer()->qvdocument(), &doc);
    ASSERT_TRUE(doc.key());
    EXPECT_EQ(doc.key()->owner(), &doc);
    ASSERT_TRUE(doc.userViewManager());
    EXPECT_TRUE(doc.userViewManager()->userViews().isEmpty());
    ASSERT_TRUE(doc.reports());
    EXPECT_EQ(doc.reports()->numberOfReports(), 0);
    ASSERT_NE(doc.documentInfo(), nullptr);
    ASSERT_NE(doc.world(), nullptr);
    ASSERT_NE(doc.viewSettings(), nullptr);
    EXPECT_EQ(doc.qvviewSettings(), doc.viewSettings()->viewSettings());
    // The layer and the document share one settings object, so a change made through either is
    // seen by both.
    EXPECT_EQ(doc.currentLayer()->viewSettings(), doc.qvviewSettings());
    ASSERT_NE(doc.selectionManager(), nullptr);
    EXPECT_TRUE(doc.selectionManager()->selection().isEmpty());
    // Notes are the one part that is missing at first; they are made when their window is first
    // opened.
    EXPECT_FALSE(doc.notes());
    ASSERT_TRUE(doc.defaultInfoFields());
    // The fields object exists from the start but is empty, so callers need no check for null.
    EXPECT_EQ(doc.defaultInfoFields()->numberOfFields(), 0);
    EXPECT_EQ(doc.defaultInfoFields()->owner(), &doc);
    EXPECT_FALSE(doc.qvclosing());
    EXPECT_FALSE(doc.autosaving());
    EXPECT_FALSE(doc.isDocumentEdited());
    // The page: the printable area of the default paper, origin at its centre.
    const QSizeF size = doc.world()->documentSize();
    EXPECT_GT(size.width(), 0);
    EXPECT_GT(size.height(), 0);
    EXPECT_EQ(doc.world()->origin(), QPointF(size.width() / 2, size.height() / 2));
    // Layer notifications and document notifications name the same object.
    EXPECT_EQ(doc.notificationObject(), static_cast<const void *>(static_cast<QVLayerDocument *>(&doc)));
}

TEST_F(QVDocumentTest, CreationPostsUserViewChangeForTheNewDocument)
{
    // The recorder has to exist before the document, because the notification is posted while the
    // document is being constructed.
    NotificationRecorder views(QStringLiteral("userViewChange"));
    QVDocument doc;
    EXPECT_EQ(views.countFor(doc.notificationObject()), 1);
}

TEST_F(QVDocumentTest, TenChangesArePostedOnceWhenIdle)
{
    QVDocument doc;
    NotificationRecorder changes(QVDocument::DocumentChangeNotification);
    for (int i = 0; i < 10; ++i)
        doc.documentChange();
    // The changes are merely queued so far; a direct post would already have been counted.
    EXPECT_EQ(changes.count(), 0) << "nothing before the loop is idle";
    RunLoop::runUntilIdle();
    EXPECT_EQ(changes.countFor(doc.notificationObject()), 1);
}

TEST_F(QVDocumentTest, OneDocumentsChangeDoesNotCancelAnothers)
{
    QVDocument first;
    QVDocument second;
    NotificationRecorder changes(QVDocument::DocumentChangeNotification);
    first.documentChange();
    second.documentChange();
    // A repeated change may replace the first document's own waiting entry, but not the second's.
    // Merging by notification name alone would lose one of the two posts.
    first.documentChange();
    RunLoop::runUntilIdle();
    EXPECT_EQ(changes.countFor(first.notificationObject()), 1);
    EXPECT_EQ(changes.countFor(second.notificationObject()), 1);
}

TEST_F(QVDocumentTest, NothingIsQueuedAfterTheWindowClosed)
{
    QVDocument doc;
    NotificationRecorder changes(QVDocument::DocumentChangeNotification);
    doc.windowWillClose();
    // Closing sets this flag, and a change reported afterwards is dropped instead of being queued.
    EXPECT_TRUE(doc.qvclosing());
    doc.documentChange();
    RunLoop::runUntilIdle();
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(QVDocumentTest, DocumentCloseIsPostedOncePerDocument)
{
    NotificationRecorder closes(QVDocument::DocumentCloseNotification);
    // Kept as an identity to compare with and not followed, as the document it names is gone by
    // then.
    const void *closedFirst = nullptr;
    {
        QVDocument doc;
        closedFirst = doc.notificationObject();
        doc.windowWillClose();
        // Closing a second time must be silent, since observers may release what they hold for the
        // document at the first notice.
        doc.windowWillClose();
        EXPECT_EQ(closes.count(), 1);
    }
    EXPECT_EQ(closes.countFor(closedFirst), 1) << "release after close posts no second one";
    const void *releasedOnly = nullptr;
    {
        QVDocument doc;
        releasedOnly = doc.notificationObject();
        // Still the count from the first document: creating the second one posts no close.
        EXPECT_EQ(closes.count(), 1);
    }
    // The second document may get the address of the first, which would make a count per object
    // misleading. The total and the last object tell the two apart.
    EXPECT_EQ(closes.count(), 2);
    EXPECT_EQ(closes.objects.last(), releasedOnly);
}

TEST_F(QVDocumentTest, AChangeQueuedBeforeReleaseIsNotDelivered)
{
    NotificationRecorder changes(QVDocument::DocumentChangeNotification);
    {
        QVDocument doc;
        // Left waiting when the document goes away at the brace. The entry must be withdrawn then,
        // or observers would be handed a pointer to a destroyed document.
        doc.documentChange();
    }
    RunLoop::runUntilIdle();
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(QVDocumentTest, AFailingUndoOrRedoResetsTheUndoManager)
{
    struct Case {
        bool redo;
        QString message;
    };
    for (const Case &c : {Case{false, QStringLiteral("Undo exception.  Undo manager was reset.")},
                          Case{true, QStringLiteral("Redo exception.  Undo manager was reset.")}}) {
        QVDocument doc;
        UndoManager *undo = doc.undoManager();
        // Without grouping by event the steps can be undone at once, with no idle run in between.
        // The setting also differs from the one a new manager might start with, which is checked
        // further down.
        undo->setGroupsByEvent(false);
        // A harmless step registered before the failing one, so the stacks are to be emptied and
        // not just relieved of the step that threw.
        undo->registerUndoWithTarget(&doc, [] {});
        if (c.redo) {
            undo->registerUndoWithTarget(&doc, [undo] {
                // Registered while an undo runs, this becomes the redo step. The undo itself
                // succeeds and the exception waits until redo is called.
                undo->registerUndoWithTarget(nullptr, [] { throw std::runtime_error("redo failed"); });
            });
            doc.undo();
            ASSERT_TRUE(doc.undoManager()->canRedo());
        } else {
            undo->registerUndoWithTarget(&doc, [] { throw std::runtime_error("undo failed"); });
        }
        // Made after the preparing undo, so that it records the failing call alone.
        StatusRecorder status;
        if (c.redo)
            doc.redo();
        else
            doc.undo();
        EXPECT_TRUE(status.has(c.message, 21));
        // The document is asked for its manager again here: the failure replaced it, and the
        // pointer taken above names the old one.
        EXPECT_FALSE(doc.undoManager()->canUndo());
        EXPECT_FALSE(doc.undoManager()->canRedo());
        EXPECT_FALSE(doc.undoManager()->groupsByEvent()) << "the new manager groups as the old one did";
        // A failed step must not leave the document looking as if it were closing, which would
        // silence its later change notifications.
        EXPECT_FALSE(doc.qvclosing());
        // The new manager works.
        doc.changeDocumentInfo(QStringLiteral("Hamlet"), QStringLiteral("docinfo_show"));
        EXPECT_TRUE(doc.undoManager()->canUndo());
    }
}

TEST_F(QVDocumentTest, DocumentInfoFieldChangesUndoAndRedo)
{
    QVDocument doc;
    FakeWindowSide window;
    doc.setWindowSide(&window);
    doc.undoManager()->setGroupsByEvent(false);
    // The second argument is the key that picks the field to change; here it is the show's title.
    doc.changeDocumentInfo(QStringLiteral("Hamlet"), QStringLiteral("docinfo_show"));
    EXPECT_EQ(doc.documentInfo()->show(), QStringLiteral("Hamlet"));
    EXPECT_EQ(window.infoChanges, 0) << "a direct edit does not refresh";
    doc.undo();
    EXPECT_EQ(doc.documentInfo()->show(), QString());
    // Undo and redo have to tell the window, because the user did not type the value there and the
    // shown field would be out of date.
    EXPECT_EQ(window.infoChanges, 1);
    doc.redo();
    EXPECT_EQ(doc.documentInfo()->show(), QStringLiteral("Hamlet"));
    EXPECT_EQ(window.infoChanges, 2);
    // The window is declared after the document and destroyed before it, so the link is cut while
    // both exist.
    doc.setWindowSide(nullptr);
}

TEST_F(QVDocumentTest, ReplacingTheDocumentInfoPostsAtOnceAndUndoes)
{
    QVDocument doc;
    doc.undoManager()->setGroupsByEvent(false);
    NotificationRecorder changes(QVDocument::DocumentChangeNotification);
    // The function returns a plain pointer, and the shared pointer takes over its ownership.
    auto info = std::shared_ptr<QVDocumentInfo>(QVDocumentInfo::qvdocumentInfo());
    info->setVenue(QStringLiteral("Old Vic"));
    const QVDocumentInfo *original = doc.documentInfo();
    doc.setUndoableDocumentInfo(info);
    // Counted without running the loop, unlike documentChange(), which waits until idle.
    EXPECT_EQ(changes.count(), 1) << "posted at once, not queued";
    EXPECT_EQ(doc.documentInfo()->venue(), QStringLiteral("Old Vic"));
    doc.undo();
    // Compared by address: undo brings back the very same object and not a copy, so the step has
    // to keep the replaced info alive.
    EXPECT_EQ(doc.documentInfo(), original);
}

TEST_F(QVDocumentTest, OneSectionControllerServesBothSides)
{
    QVDocument doc;
    FakeSectionController controller;
    EXPECT_EQ(doc.sectionController(true), nullptr);
    // Called with no controller set, these two must simply do nothing.
    doc.updateSection();
    doc.updateSectionLayers();
    // Set with false and then asked for with both values: the flag does not choose between two
    // controllers.
    doc.setSectionController(&controller, false);
    EXPECT_EQ(doc.sectionController(true), &controller);
    EXPECT_EQ(doc.sectionController(false), &controller);

    NotificationRecorder updates(QVDocument::UpdateSectionNotification);
    // Switching the side changes the document's current section layer, hands that layer to the
    // controller and posts the update at once.
    doc.setCurrentSectionToSide(true);
    EXPECT_EQ(doc.currentSectionLayer(), doc.layerManager()->sideSectionLayer());
    EXPECT_EQ(controller.layer, doc.layerManager()->sideSectionLayer());
    EXPECT_EQ(updates.count(), 1);
    doc.setCurrentSectionToSide(false);
    EXPECT_EQ(controller.layer, doc.layerManager()->frontSectionLayer());
    doc.updateSection();
    doc.layersNeedUpdate();
    // These counts run over the whole test, so the two changes of side above added neither a
    // redraw nor a reload.
    EXPECT_EQ(controller.redraws, 1);
    EXPECT_EQ(controller.reloads, 1);
    doc.setSectionController(nullptr, true);
    EXPECT_EQ(doc.sectionController(false), nullptr);
}

TEST_F(QVDocumentTest, MissingPreviewNoticeMarksOnlyItsOwnDocument)
{
    QVDocument doc;
    QVDocument other;
    // Both documents are there to hear the notice, and each must compare the notice's object with
    // itself before marking itself as edited.
    NotificationCenter::defaultCenter().post(QStringLiteral("preview_not_created"),
                                             other.notificationObject());
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_TRUE(other.isDocumentEdited());
}

TEST_F(QVDocumentTest, RestoreAfterReReadIsSkippedWhileClosing)
{
    QVDocument doc;
    FakeWindowSide window;
    doc.setWindowSide(&window);
    doc.undoManager()->setGroupsByEvent(false);
    doc.changeDocumentInfo(QStringLiteral("Hamlet"), QStringLiteral("docinfo_show"));
    NotificationCenter::defaultCenter().post(QStringLiteral("restore_from_updated_read"),
                                             doc.notificationObject());
    // The steps belong to the content before it was read again, so they are dropped before work
    // goes on.
    EXPECT_FALSE(doc.undoManager()->canUndo());
    EXPECT_EQ(window.restores, 1);

    doc.windowWillClose();
    StatusRecorder status;
    NotificationCenter::defaultCenter().post(QStringLiteral("restore_from_updated_read"),
                                             doc.notificationObject());
    // A closing document gets the same notice but leaves its window alone; the count stays at 1
    // and a warning is shown instead.
    EXPECT_EQ(window.restores, 1);
    EXPECT_TRUE(status.has(QStringLiteral("Warning: close before restore complete."), 10));
    doc.setWindowSide(nullptr);
}

TEST_F(QVDocumentTest, NotesAppearWhenTheNotesWindowIsFirstOpened)
{
    QVDocument doc;
    doc.createNotesWindow();
    ASSERT_TRUE(doc.notes());
    const ZQNotesPtr notes = doc.notes();
    // Opening the window again must keep the existing notes, since new ones would lose what was
    // written.
    doc.createNotesWindow();
    EXPECT_EQ(doc.notes(), notes);
    // Notes report their edits through this call, which marks the document as changed until the
    // count is cleared.
    doc.notesWereEdited();
    EXPECT_TRUE(doc.isDocumentEdited());
    doc.updateChangeCount(QVDocument::ChangeCleared);
    EXPECT_FALSE(doc.isDocumentEdited());
}

TEST_F(QVDocumentTest, SelectingASavedViewAppliesItAndMarksTheDocument)
{
    QVDocument doc;
    doc.qvviewSettings()->setZoom(4);
    doc.qvviewSettings()->setDrawGrid(true);
    doc.layerManager()->addNewLayer();
    doc.layerManager()->layerAtIndex(0)->setShow(false);
    // Takes the view from the document as it stands: zoom 4, the grid on and the lower layer
    // hidden.
    doc.userViewManager()->addUserView(QVUserView::userViewWithName(QStringLiteral("Wide"), doc, true));
    // Every recorded setting is now turned to another value, so that applying the view has
    // something visible to restore.
    doc.qvviewSettings()->setZoom(1);
    doc.qvviewSettings()->setDrawGrid(false);
    doc.layerManager()->layerAtIndex(0)->setShow(true);

    NotificationRecorder changes(QVDocument::DocumentChangeNotification);
    // An unknown name changes nothing; the zoom stays at 1 and does not fall back to some default.
    doc.selectSavedView(QStringLiteral("Unknown"));
    EXPECT_EQ(doc.qvviewSettings()->zoom(), 1);
    doc.selectSavedView(QStringLiteral("Wide"));
    EXPECT_EQ(doc.qvviewSettings()->zoom(), 4);
    EXPECT_TRUE(doc.qvviewSettings()->drawGrid());
    EXPECT_FALSE(doc.layerManager()->layerAtIndex(0)->show());
    EXPECT_TRUE(doc.isDocumentEdited());
    RunLoop::runUntilIdle();
    // Applying the view touches zoom, grid and layers, yet observers hear of one change, because
    // posts of the same document are merged until idle.
    EXPECT_EQ(changes.countFor(doc.notificationObject()), 1);
}

TEST_F(QVDocumentTest, SelectionAndDisplayQuestionsGoToTheirOwners)
{
    QVDocument doc;
    auto shape = std::make_shared<QVShape>();
    shape->init();
    shape->setSize(QSizeF(10, 10));
    doc.currentLayer()->addObject(shape);
    // Goes through the document, while the check below asks the selection manager: both must speak
    // of the same selection.
    doc.selectIndividualObject(shape.get());
    EXPECT_EQ(doc.lastSelectedObject(), shape.get());
    EXPECT_TRUE(doc.selectionManager()->objectIsSelected(shape.get()));
    doc.deselectAllSendChange(false);
    EXPECT_EQ(doc.lastSelectedObject(), nullptr);

    EXPECT_FALSE(doc.disableFieldSelection());
    // Set on the view settings and read back through the document, which shows that the document
    // keeps no copy of its own.
    doc.viewSettings()->setDisableFieldSelection(true);
    doc.viewSettings()->setFullPDFQuality(true);
    EXPECT_TRUE(doc.disableFieldSelection());
    EXPECT_TRUE(doc.fullPDFQuality());
    // Edits to the key are undone on the document's own stack, in one order with the edits to the
    // plot.
    EXPECT_EQ(doc.keyUndoManager(), doc.undoManager());
}

// A layer leaving the plot takes its objects out of the selection, current or not (a click
// selects on any layer), without undo; another layer's selected objects stay.
TEST_F(QVDocumentTest, ALayerLeavingThePlotLeavesTheSelection)
{
    struct Case {
        const char *how;
        // Whether the added layer is made current before it leaves, which decides what happens to
        // the other layer's selection.
        bool current;
        std::function<void(QVDocument &, const std::shared_ptr<QVLayer> &)> remove;
    } cases[] = {
        {"deleted, not current", false,
         [](QVDocument &doc, const auto &layer) { doc.layerManager()->removeLayer(layer); }},
        {"deleted, current", true,
         [](QVDocument &doc, const auto &layer) { doc.layerManager()->removeLayer(layer); }},
        {"its adding undone", false,
         [](QVDocument &doc, const auto &) { ASSERT_TRUE(doc.undoManager()->undo()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        QVDocument doc;
        // Puts a shape with a size of its own on the given layer and returns it, so the test can
        // ask about it after the layer has gone.
        const auto placed = [&doc](QVLayer *layer) {
            auto shape = std::make_shared<QVShape>();
            shape->init();
            shape->setSize(QSizeF(10, 10));
            layer->addObject(shape);
            return shape;
        };
        const auto kept = placed(doc.currentLayer());
        RunLoop::runUntilIdle();
        // Empties the stack so that adding the layer, which comes next, is the step that the third
        // case undoes.
        doc.undoManager()->removeAllActions();
        auto added = std::make_shared<QVLayer>();
        doc.layerManager()->addLayer(added);
        std::shared_ptr<QVShape> leaving;
        {
            // As an import fills its new layer: undoing the import takes the layer alone away.
            const DisabledUndoRegistration filling(doc.undoManager());
            leaving = placed(added.get());
        }
        RunLoop::runUntilIdle();
        // The added layer has index 1, above the layer that the document started with.
        doc.layerManager()->setIndexOfCurrentLayer(c.current ? 1 : 0);
        // A click's selection, without undo, so that the last step is the layer's adding.
        doc.selectionManager()->setObjectSelection(kept, true);
        doc.selectionManager()->setObjectSelection(leaving, true);
        RunLoop::runUntilIdle();

        // Made after the selecting has been delivered, so it counts the notifications caused by
        // the removal alone.
        NotificationRecorder changes(QVDocumentSelection::SelectionChangeNotification);
        c.remove(doc, added);
        RunLoop::runUntilIdle();
        EXPECT_FALSE(doc.layerManager()->containsLayer(added.get()));
        EXPECT_FALSE(doc.selectionManager()->objectIsSelected(leaving.get()));
        // When the layer that leaves is not the current one, the shape on the other layer must
        // stay selected. When the current layer leaves, another has to become current, and the
        // rest of the selection is expected to go as well.
        EXPECT_EQ(doc.selectionManager()->objectIsSelected(kept.get()), !c.current);
        if (!c.current) {
            EXPECT_GE(changes.count(), 1) << "the inspector hears of it";
        }
    }
}
