// A section view for 3-D line and shape tests: any view whose section layer is set is one. It
// snaps nothing and shows the section at zoom 1. A gesture runs inside one undo group, as the
// canvas opens it.
#pragma once

#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeSectionLayer.h"
#include "shapes/QVShapeView.h"

#include <QImage>
#include <QPainter>

#include <functional>

class FakeSectionView : public QVShapeView
{
public:
    explicit FakeSectionView(QVShapeSectionLayer *layer) : layer(layer) {}
    QVShapeSectionLayer *layer;

    bool isFlipped() const override { return false; }
    double zoom() const override { return 1; }
    void setNeedsDisplayInRect(const QRectF &) override {}
    QPointF snapPoint(const QPointF &point) const override { return point; }
    QPointF snappedPoint(const QPointF &point) const override { return point; }
    QVShapeSectionLayer *sectionLayer() const override { return layer; }
};

// Mouse down at one point, one drag step to another (Shift held when constrain), mouse up, and
// back to the event loop, which ends the step.
inline void sectionGesture(QVShape &shape, QVShapeView &view, UndoManager &undo, const QPointF &from,
                           const QPointF &to, bool constrain)
{
    struct Group {
        UndoManager &undo;
        explicit Group(UndoManager &u) : undo(u) { undo.beginUndoGrouping(); }
        ~Group() { undo.endUndoGrouping(); }
    };
    {
        Group group(undo);
        shape.mouseDown(from, &view);
        shape.mouseDragged(to, constrain, &view);
        shape.mouseUp(to);
    }
    RunLoop::runUntilIdle();
}

// A white picture (420 by 280 unless told) drawn by the function with heights (or plan y)
// growing upward, as the canvas and the section view draw.
inline QImage upwardPicture(const std::function<void(QPainter &)> &draw, const QSize &size = QSize(420, 280))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, image.height());
    painter.scale(1, -1);
    draw(painter);
    return image;
}
