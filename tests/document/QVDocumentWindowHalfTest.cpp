// The document's part of its window: the edited mark follows the undo manager (a closed step is
// a change, undoing it takes the change back), redraw requests are coalesced per document (two
// documents refreshing in one event both redraw), and moving the ruler origin adds no undo step.

#include "DocumentFakes.h"
#include "LayerFakes.h"

#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace
{

// Each test starts and ends with an idle run loop, because undo steps are closed and refreshes are
// delivered from there; work left pending by one test would otherwise be counted in the next.
class QVDocumentWindowHalfTest : public ::testing::Test
{
protected:
    void SetUp() override { RunLoop::runUntilIdle(); }
    void TearDown() override { RunLoop::runUntilIdle(); }

    // One user event that changes the document info, closed as the event loop would close it.
    static void edit(QVDocument &doc, const QString &value)
    {
        // The change only registers an undo action. The loop run after it closes the step, and
        // that closing is what sets the edited mark.
        doc.changeDocumentInfo(value, QStringLiteral("title"));
        RunLoop::runUntilIdle();
    }
};

TEST_F(QVDocumentWindowHalfTest, EditedMarkFollowsUndoAndRedo)
{
    QVDocument doc;
    EXPECT_FALSE(doc.isDocumentEdited());
    edit(doc, QStringLiteral("First"));
    EXPECT_TRUE(doc.isDocumentEdited());
    // No loop run follows undo or redo here, so the mark has to change within the call itself.
    doc.undo();
    EXPECT_FALSE(doc.isDocumentEdited());
    doc.redo();
    EXPECT_TRUE(doc.isDocumentEdited());

    // After a save, an edit marks the document and undoing it clears the mark; undoing past the
    // save marks it again, since the file no longer matches.
    doc.updateChangeCount(QVDocument::ChangeCleared);
    // Counted from the save, the steps go 1 after this edit, 0 after its undo and -1 after the
    // next undo, which takes back "First". The mark shows for anything but 0.
    edit(doc, QStringLiteral("Second"));
    EXPECT_TRUE(doc.isDocumentEdited());
    doc.undo();
    EXPECT_FALSE(doc.isDocumentEdited());
    doc.undo();
    EXPECT_TRUE(doc.isDocumentEdited());
}

TEST_F(QVDocumentWindowHalfTest, AGroupThatRegisteredNothingIsNoChange)
{
    QVDocument doc;
    // Opening and closing a group without registering an action inside it must not count as a
    // step.
    doc.undoManager()->beginUndoGrouping();
    doc.undoManager()->endUndoGrouping();
    RunLoop::runUntilIdle();
    EXPECT_FALSE(doc.isDocumentEdited());
    // Another document's steps are not this one's.
    QVDocument other;
    edit(other, QStringLiteral("Elsewhere"));
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_TRUE(other.isDocumentEdited());
}

TEST_F(QVDocumentWindowHalfTest, RefreshesAreCoalescedPerDocument)
{
    QVDocument first;
    QVDocument second;
    QMap<const void *, int> refreshes;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The null object lets the observer hear every document; the map then sorts the refreshes by
    // sender.
    const ObserverToken token = center.addObserverForName(
        QVDocument::RefreshViewsNotification, nullptr, [&](const Notification &n) { ++refreshes[n.object]; });
    first.refreshAllViews();
    first.refreshAllViews();
    // The request of the second document falls between those of the first, so merging by
    // notification name alone would lose one of the two.
    second.refreshAllViews();
    first.refreshAllViews();
    RunLoop::runUntilIdle();
    center.removeObserver(token);
    EXPECT_EQ(refreshes.value(first.notificationObject()), 1);
    EXPECT_EQ(refreshes.value(second.notificationObject()), 1);
}

// An instrument that keeps where its focus point was moved.
class FocusLight : public FakeLight
{
public:
    using FakeLight::FakeLight;
    // The moves are summed, so a light that was moved twice would show twice the distance.
    QPointF focusMoved;
    void translateFocusByX(double dx, double dy, double) override { focusMoved += QPointF(dx, dy); }
};

TEST_F(QVDocumentWindowHalfTest, ChangingTheOriginMovesFocusPointsOnlyWhenAskedAndAddsNoUndoStep)
{
    for (const bool moves : {true, false}) {
        UserDefaults::standard().setBool(moves, QStringLiteral("origin_change_moves_focus"));
        QVDocument doc;
        auto light = std::make_shared<FocusLight>(QStringLiteral("FOH"), QStringLiteral("1"));
        doc.currentLayer()->addObject(light);
        // No undo manager is passed, so this only sets the starting point from which the shift
        // below is measured.
        doc.world()->setOrigin(QPointF(100, 100));
        RunLoop::runUntilIdle();
        // The loop has already closed the step from adding the light. Clearing before that would
        // let the late step mark the document again, and the last two checks would fail for the
        // wrong reason.
        doc.undoManager()->removeAllActions();
        doc.updateChangeCount(QVDocument::ChangeCleared);

        doc.changeOrigin(QPointF(120, 48));
        RunLoop::runUntilIdle();
        EXPECT_EQ(doc.world()->origin(), QPointF(120, 48)) << moves;
        // The shift is new origin minus old: 120 - 100 = 20 and 48 - 100 = -52. With the setting
        // off the light stays at zero, although the origin itself still changes.
        EXPECT_EQ(light->focusMoved, moves ? QPointF(20, -52) : QPointF()) << moves;
        EXPECT_FALSE(doc.undoManager()->canUndo()) << moves;
        EXPECT_FALSE(doc.isDocumentEdited()) << moves;
    }
}

TEST_F(QVDocumentWindowHalfTest, DisplayTogglesFlipTheirOptionMarkTheDocumentAndRedrawOnce)
{
    using Getter = bool (QVDocumentViewSettingsManager::*)() const;
    // Each toggle is paired with the getter of the option it must flip; a new display toggle needs
    // only another row.
    const std::pair<void (QVDocument::*)(), Getter> toggles[] = {
        {&QVDocument::toggleFullPDFQuality, &QVDocumentViewSettingsManager::fullPDFQuality},
        {&QVDocument::toggleOverrideColor, &QVDocumentViewSettingsManager::overrideColor},
        {&QVDocument::toggleShowPointByPoint, &QVDocumentViewSettingsManager::showPointByPoint},
        {&QVDocument::toggleShowChannelLevels, &QVDocumentViewSettingsManager::showChannelLevels}};
    for (const auto &[toggle, option] : toggles) {
        QVDocument doc;
        // Refreshes still pending from the new document are delivered before the observer is
        // added, so that the count covers the toggle alone.
        RunLoop::runUntilIdle();
        const bool before = (doc.viewSettings()->*option)();
        int refreshes = 0;
        const ObserverToken token = NotificationCenter::defaultCenter().addObserverForName(
            QVDocument::RefreshViewsNotification, doc.notificationObject(),
            [&](const Notification &) { ++refreshes; });
        (doc.*toggle)();
        RunLoop::runUntilIdle();
        NotificationCenter::defaultCenter().removeObserver(token);
        EXPECT_NE((doc.viewSettings()->*option)(), before);
        EXPECT_TRUE(doc.isDocumentEdited());
        EXPECT_EQ(refreshes, 1);
    }
}

TEST_F(QVDocumentWindowHalfTest, AddingAnAccessorySymbolOnlyExplainsWhereToChooseIt)
{
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    QVDocument doc;
    RunLoop::runUntilIdle();
    // The answer is queued before the call, since the alert asks for it while addAccessorySymbol
    // runs.
    dialogs.answerAlert(0);
    doc.addAccessorySymbol();
    // The shared pointer is reset before the first assertion, which may leave the test early while
    // dialogs is about to be destroyed.
    Dialogs::setShared(nullptr);
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().first().buttons, QStringList{"OK"});
    EXPECT_EQ(dialogs.alerts().first().style, AlertStyle::Informational);
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

TEST_F(QVDocumentWindowHalfTest, ImageCacheSwitchesAboveTwiceTheSize)
{
    // The limit itself still belongs to mode 0: exactly 2.0 gives 0, and the slightest step above
    // it gives 3.
    const std::pair<double, int> cases[] = {{0.5, 0}, {2.0, 0}, {2.000001, 3}, {2.5, 3}};
    for (const auto &[zoom, mode] : cases)
        EXPECT_EQ(QVDocument::imagesCacheModeForZoom(zoom), mode) << zoom;
}

} // namespace
