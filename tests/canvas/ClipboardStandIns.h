// The plan view the clipboard and grouping tests paste into: a page, the part of it on screen, a
// zoom and the paste anchor, as the canvas keeps them; and a plot of instruments whose selection
// manager works in that view.
#pragma once

#include "PlanSelectionFixture.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVSelectionViewHost.h"
#include "text/QVTextShapeClasses.h"

#include <QPointF>
#include <QRectF>

class PasteViewStandIn : public QVSelectionViewHost
{
public:
    QVLayer *layer = nullptr;
    QRectF page{0, 0, 1000, 800};
    QRectF visible;
    double zoomFactor = 1;
    bool section = false;
    std::optional<QPointF> anchor;
    QRectF scrolledTo;

    QList<std::shared_ptr<QVShape>> selectableObjects() const override { return {}; }
    QVLayer *currentLayer() const override { return layer; }
    bool isSectionView() const override { return section; }
    QRectF viewBounds() const override { return page; }
    QRectF visibleRect() const override { return visible.isNull() ? page : visible; }
    void scrollRectToVisible(const QRectF &rect) override { scrolledTo = rect; }
    double zoom() const override { return zoomFactor; }
    std::optional<QPointF> lastClick() const override { return anchor; }
    void setLastClick(const std::optional<QPointF> &point) override { anchor = point; }
};

class PasteFixture : public PlanSelectionFixture<PasteViewStandIn>
{
protected:
    void SetUp() override
    {
        PlanSelectionFixture::SetUp();
        registerTextShapeClasses();
        settle();
    }

    void select(const QList<std::shared_ptr<QVShape>> &objects)
    {
        selection().deselectAllSendChange(false);
        for (const auto &object : objects)
            selection().selectObject(object);
    }
};
