// A document window with nothing but a plan canvas: the document finds its canvas (for the grid
// under the current layer, solo mode and path reshaping) through its window side's main view.
#pragma once

#include "document/QVDocumentWindowSide.h"

class CanvasWindowFake : public QVDocumentWindowSide
{
public:
    QVShapeView *view = nullptr;
    // The canvas's frame: the plot's bounds while a window shows it.
    QRectF viewBounds;
    QRectF windowFrame() const override { return {}; }
    QVShapeView *mainView() const override { return view; }
    QRectF mainViewBounds() const override { return viewBounds; }
    QRectF documentVisibleRect() const override { return {}; }
    QList<Tab> tabs() const override { return {}; }
    int selectedTabIndex() const override { return 0; }
    void selectTabAtIndex(int) override {}
    std::optional<QByteArray> planPreviewDataWithQuality(double) const override { return {}; }
    std::optional<QByteArray> selectedTabPreviewDataWithQuality(double) const override { return {}; }
    void refreshAllViews() override {}
};
