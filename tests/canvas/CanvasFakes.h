// Stand-ins for what the plan canvas reaches outside itself: the widget that shows it (recording
// redraws and scrolls) and the tool palette (recording what the canvas tells it); and a plot
// shown by a canvas through them, its selection working in that canvas.
#pragma once

#include "CanvasWindowFake.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/QVViewSurface.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVToolPalette.h"
#include "document/QVViewSettingsModel.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"

#include <gtest/gtest.h>

#include <memory>

#include <QList>
#include <QRectF>
#include <QStringList>

class SurfaceFake : public QVViewSurface
{
public:
    QPointF origin;
    QSizeF pixels{400, 300};
    double scale = 1;
    int fullRedraws = 0;
    int scrolls = 0;
    QList<QRectF> repainted;
    QRectF visibleRect() const override { return QRectF(origin, pixels / scale); }
    void scrollToPoint(const QPointF &point) override
    {
        origin = point;
        ++scrolls;
    }
    void setFrameSize(const QSizeF &) override {}
    void setScale(double zoom) override { scale = zoom; }
    void setNeedsDisplayInRect(const QRectF &rect) override { repainted.append(rect); }
    void setNeedsDisplay() override { ++fullRedraws; }
};

class PaletteFake : public QVToolPalette
{
public:
    int current = ArrowTool;
    bool oneShot = true;
    bool clickToDraw = false;
    QStringList told;
    QStringList layersChosen;
    int tool() const override { return current; }
    void setToolAtIndex(int tool) override { current = tool; }
    bool selectAfterDrawing() const override { return oneShot; }
    bool shouldDeselectAfterMouseUp() override { return false; }
    bool clickToDrawMode() const override { return clickToDraw && current != ArrowTool; }
    void beginMouseDragAtPoint(const QPointF &, const QVSectionLayer *) override { told << "begin"; }
    void updateMouseAtPoint(const QPointF &, const QVSectionLayer *) override { told << "update"; }
    void endMouseDragAtPoint(const QPointF &, const QVSectionLayer *) override { told << "end"; }
    void setBlankLocation() override { told << "blank"; }
    void selectLayer(const QString &title) override { layersChosen.append(title); }
    void updateLayers() override {}
};

// Shows the document in a new canvas through the stand-ins, its selection working there. The
// document was made after QVSelectionManager::registerWithDocuments.
inline std::unique_ptr<QVView> showInCanvas(QVDocument &doc, SurfaceFake &surface, PaletteFake &palette,
                                            CanvasWindowFake &window)
{
    auto view = std::make_unique<QVView>(&doc);
    view->setSurface(&surface);
    window.view = view.get();
    doc.setWindowSide(&window);
    doc.setTools(&palette);
    QVSelectionManager::selectionManagerOf(doc)->setCurrentView(view.get());
    doc.qvviewSettings()->setZoom(1);
    return view;
}

inline void closeCanvas(QVDocument &doc, std::unique_ptr<QVView> &view)
{
    QVSelectionManager::selectionManagerOf(doc)->setCurrentView(nullptr);
    doc.setTools(nullptr);
    doc.setWindowSide(nullptr);
    view.reset();
}

// The canvas and the fakes around it, for a fixture that makes its own document.
struct CanvasParts {
    std::unique_ptr<QVView> view;
    SurfaceFake surface;
    PaletteFake palette;
    CanvasWindowFake window;

    void showCanvasOf(QVDocument &doc) { view = showInCanvas(doc, surface, palette, window); }
    void closeCanvasOf(QVDocument &doc) { closeCanvas(doc, view); }
};

class CanvasFixture : public ::testing::Test, protected CanvasParts
{
protected:
    std::unique_ptr<QVDocument> doc;

    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        doc = std::make_unique<QVDocument>();
        showCanvasOf(*doc);
        settle();
    }
    void TearDown() override { closeCanvasOf(*doc); }

    QVSelectionManager &selection() { return *QVSelectionManager::selectionManagerOf(*doc); }
    QVLayer *layer() { return doc->currentLayer(); }
    // Ends the current undo step and forgets every step so far.
    void settle()
    {
        RunLoop::runUntilIdle();
        doc->undoManager()->removeAllActions();
    }
    // The shape, made afresh, placed over the rectangle on the layer (else the current one).
    std::shared_ptr<QVShape> addShape(const std::shared_ptr<QVShape> &shape, const QRectF &rect,
                                      QVLayer *into = nullptr)
    {
        shape->init();
        (into ? into : layer())->addObject(shape);
        shape->setLocation(rect.topLeft());
        shape->setSize(rect.size());
        return shape;
    }
    std::shared_ptr<QVShape> addBox(const QRectF &rect, QVLayer *into = nullptr)
    {
        return addShape(std::make_shared<QVShape>(), rect, into);
    }
};
