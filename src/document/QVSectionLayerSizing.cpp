// The sheet's extent: it grows to hold what the plan layers project into it, and its own objects
// follow the projected ones when the origin moves.

#include "document/QVSectionLayer.h"

#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionSheetView.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeView.h"

#include <algorithm>

void QVSectionLayer::setSizeOfSectionView(QVSectionSheetView *sheetView, bool canOffset)
{
    const QVDocumentWorldSpace *space = world();
    const QSizeF documentSize = space ? space->documentSize() : QSizeF(0, 0);
    const QPointF before = convertPoint(QPointF(0, 0));

    // The projected objects' extent, measured unshifted and unmirrored.
    _origin = QPointF(0, 0);
    const bool reversed = std::exchange(_reversed, false);
    const QVLayerManager *manager = owner();
    const QRectF projected = manager ? manager->boundsOfObjectsInSection(this) : QRectF(0, 0, 0, 0);
    _reversed = reversed;

    const double bottom = space ? space->minimumSectionBottom() : 0;
    const double top = space ? space->minimumSectionTop() : 0;
    const QRectF all = NSRectCombiningRects(projected, QRectF(0, bottom, 0, top - bottom));
    // Nothing may lie left of or below the sheet.
    const double ox = std::min(0.0, all.x());
    const double oy = std::min(0.0, all.y());
    // 0 − ox, so that no origin is written as −0.
    _origin = QPointF(0.0 - ox, 0.0 - oy);
    const double extent = (_front ? documentSize.width() : documentSize.height()) - ox;
    const double width = std::max(all.width(), extent);
    const double height = all.height() + 10;
    _sectionSize = QSizeF(zoom() * width, zoom() * height);
    if (sheetView)
        sheetView->setFrameSize(_sectionSize);

    if (_originInited && canOffset && !objects().isEmpty()) {
        const QPointF after = convertPoint(QPointF(0, 0));
        // An unchanged origin moves nothing and records no step.
        if (after != before)
            offsetShapesByX(after.x() - before.x(), after.y() - before.y());
    } else {
        _originInited = true;
    }
}

void QVSectionLayer::offsetShapesByX(double dx, double dy)
{
    for (const QVShapeRef &object : objects()) {
        object->repaint();
        const bool locked = object->isLocked();
        object->setLocked(false);
        object->offsetLocationByX(dx, dy);
        object->setLocked(locked);
        object->repaint();
    }
}

void QVSectionLayer::removeShapesFromUndoManager(UndoManager &undoManager) const
{
    for (const QVShapeRef &object : objects()) {
        // Steps are filed under the object as the class that registered them saw it.
        undoManager.removeAllActionsWithTarget(object.get());
        undoManager.removeAllActionsWithTarget(dynamic_cast<const void *>(object.get()));
    }
}

void QVSectionLayer::setShowRulers(bool show)
{
    if (auto *sheetView = dynamic_cast<QVSectionSheetView *>(view()))
        sheetView->setShowingRulers(show);
}
