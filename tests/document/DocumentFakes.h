// Observers and stand-ins for document tests: a notification counter, a status log, a section
// controller and a window side that records what the document asks.
#pragma once

#include "../foundation/StatusRecorder.h"
#include "NotificationRecorder.h"

#include "document/QVDocumentWindowSide.h"
#include "document/QVSectionController.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/NotificationCenter.h"

#include <QList>
#include <QString>

#include <utility>
#include <vector>

// Takes the place of a real section controller: requests only raise counters, so a test can check
// how often the document asked for each. There is no view behind it.
class FakeSectionController : public QVSectionController
{
public:
    // Held without ownership and never deleted here, so whoever sets the layer has to keep it
    // alive while it is in use.
    QVSectionLayer *layer = nullptr;
    int reloads = 0;
    int redraws = 0;
    int frameUpdates = 0;

    QVShapeView *sectionView() const override { return nullptr; }
    QVSectionLayer *sectionLayer() const override { return layer; }
    void setSectionLayer(QVSectionLayer *l) override { layer = l; }
    void reloadSection() override { ++reloads; }
    void setSectionNeedsDisplay() override { ++redraws; }
    void updateWindowFrameAndScroll() override { ++frameUpdates; }
};

// Answers the document's questions from public fields that a test sets beforehand, and counts or
// lists the requests that come back.
class FakeWindowSide : public QVDocumentWindowSide
{
public:
    QRectF frame{10, 20, 1000, 700};
    QRectF visible{5, 6, 300, 200};
    // One default tab to begin with, so that the selected index 0 refers to an existing tab.
    QList<Tab> tabList{Tab{}};
    int selected = 0;
    QList<int> selections;
    // Both preview methods return this whatever quality is asked for; while unset it stands for a
    // window that has no preview to give.
    std::optional<QByteArray> preview;
    int refreshes = 0;
    int infoChanges = 0;
    int restores = 0;

    QRectF windowFrame() const override { return frame; }
    QVShapeView *mainView() const override { return nullptr; }
    QRectF mainViewBounds() const override { return QRectF(0, 0, 500, 400); }
    QRectF documentVisibleRect() const override { return visible; }
    QList<Tab> tabs() const override { return tabList; }
    int selectedTabIndex() const override { return selected; }
    // The index is not checked against the tabs, and selecting the same tab again is recorded
    // again.
    void selectTabAtIndex(int index) override
    {
        selected = index;
        selections.append(index);
    }
    std::optional<QByteArray> planPreviewDataWithQuality(double) const override { return preview; }
    std::optional<QByteArray> selectedTabPreviewDataWithQuality(double) const override { return preview; }
    void refreshAllViews() override { ++refreshes; }
    void inspectorDocumentInfoChanged() override { ++infoChanges; }
    void restoreFromUpdatedRead() override { ++restores; }
};
