// The canvas's zoom, wheel and trackpad gestures, scrolling to the selection, the rulers' marker
// lines and grid snapping.

#include "canvas/QVView.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVViewSurface.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionController.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQGraphicUtilities.h"
#include "inspector/QVSelectionProperty.h"
#include "platform/Geometry.h"
#include "platform/NotificationQueue.h"
#include "platform/UndoGuards.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace
{
// The wheel and the pinch stop at their own floor; a zoom that is not a number lands on it too.
double gestureZoom(double z)
{
    return z >= QVView::kMinimumGestureZoom ? z : QVView::kMinimumGestureZoom;
}
} // namespace

double QVView::maximumZoom() const
{
    if (!world())
        return kMaximumZoom;
    const QSizeF size = viewBounds().size();
    const double largest = std::max(size.width(), size.height());
    if (!std::isfinite(largest) || largest <= 0)
        return kMaximumZoom;
    return std::clamp(kMaximumExtent / largest, kMinimumZoom, kMaximumZoom);
}

void QVView::setDocumentZoom(double requested)
{
    QVViewSettingsModel *settings = document() ? viewSettings() : nullptr;
    if (!settings || !std::isfinite(requested))
        return;
    const double z = std::clamp(requested, kMinimumZoom, maximumZoom());
    // The document window sizes its plan canvas and queues the change itself; a section's zoom
    // is the sheet's own.
    if (QVDocumentWindowSide *window = isSectionView() ? nullptr : document()->windowSide();
        window && window->setZoom(z))
        return;
    // A section's controller zooms its sheet.
    if (QVSectionController *section = isSectionView() ? document()->sectionController(false) : nullptr;
        section && section->sectionView() == this) {
        section->setZoom(z);
    } else {
        const double old = settings->zoom();
        settings->setZoom(z);
        sizeFrameForZoom();
        // A zoom read from a damaged file may be no ratio to rescale from.
        setZoom(std::isfinite(old) && old > 0 ? z / old : 1.0);
    }
    NotificationQueue::defaultQueue().enqueueNotification(
        {QVLayerManager::LayerChangeNotification, document()->notificationObject(), {}});
}

void QVView::sizeFrameForZoom()
{
    if (_surface && world())
        _surface->setFrameSize(viewBounds().size() * zoom());
}

QRectF QVView::selectionBounds() const
{
    const QVDocumentSelection *selection = documentSelection();
    return selection ? ZQBoundsFromObjects(selection->selection()) : QRectF();
}

QPointF QVView::visibleCentre() const
{
    return _surface ? _surface->visibleRect().center() : QPointF();
}

void QVView::setZoom(double)
{
    // The surface takes its scale from the stored zoom, so the factor needs no applying here;
    // the visible rectangle still has the old scale until the surface repaints at the new one.
    const QVDocumentSelection *selection = documentSelection();
    const QPointF c =
        selection && selection->selectionCount() > 0 ? selectionBounds().center() : visibleCentre();
    if (!_surface)
        return;
    _surface->setScale(zoom());
    const QRectF visible = _surface->visibleRect();
    if (!visible.isEmpty())
        _surface->scrollToPoint(QPointF(c.x() - visible.width() / 2, c.y() - visible.height() / 2));
    _surface->setNeedsDisplay();
}

bool QVView::scrollWheel(double verticalDelta, bool option)
{
    if (!option && !UserDefaults::standard().boolForKey(ScrollWheelAlwaysZoomsKey))
        return false;
    setDocumentZoom(gestureZoom(zoom() + 0.03 * verticalDelta));
    return true;
}

void QVView::beginGesture()
{
    // A gesture that never ended gives up its group first.
    _gestureGroup.reset();
    const UserDefaults &defaults = UserDefaults::standard();
    _shouldmagnify = !defaults.boolForKey(DisableMagnifyKey);
    _shouldrotate = !defaults.boolForKey(DisableRotateKey);
    if (_shouldrotate)
        _gestureGroup = std::make_unique<UndoGroup>(undoManager());
}

void QVView::magnify(double magnification)
{
    if (!_shouldmagnify)
        return;
    _shouldrotate = false;
    setDocumentZoom(gestureZoom(zoom() + magnification));
}

void QVView::rotate(double degrees)
{
    if (!_shouldrotate)
        return;
    _shouldmagnify = false;
    QVSelectionManager *manager = selectionManager();
    const std::shared_ptr<QVSelectionProperty> property =
        manager ? manager->getSelectionPropertyForKey(QStringLiteral("rotate")) : nullptr;
    if (!property || !std::isfinite(degrees))
        return;
    const float current = property->object().toFloat();
    property->setObject(double(current - degrees));
    manager->setWithSelectionProperty(*property);
}

void QVView::endGesture()
{
    _shouldrotate = false;
    // Closing the group is all a gesture that changed nothing needs: the undo manager drops an
    // empty group, and undoing "the gesture's step" would undo the user's previous one instead.
    _gestureGroup.reset();
}

void QVView::scrollToSelection()
{
    const QVDocumentSelection *selection = documentSelection();
    if (!selection || selection->selectionCount() == 0 || !_surface)
        return;
    const QPointF c = selectionBounds().center();
    const QRectF visible = _surface->visibleRect();
    _surface->scrollToPoint(QPointF(c.x() - visible.width() / 2, c.y() - visible.height() / 2));
}

void QVView::scrollToSelectionIfNeeded()
{
    const QVDocumentSelection *selection = documentSelection();
    if (!selection || selection->selectionCount() == 0 || !_surface)
        return;
    if (!selectionBounds().intersects(_surface->visibleRect()))
        scrollToSelection();
}

void QVView::updateRulersForSelection()
{
    const QVViewSettingsModel *settings = viewSettings();
    const QVDocumentSelection *selection = documentSelection();
    if (!settings || !settings->showRulers() || !selection)
        return;
    const QRectF b = QVLayer::plainBoundsOfObjects(selection->selection());
    const QRectF visible = _surface ? _surface->visibleRect() : QRectF();
    const QPointF origin(minX(visible), minY(visible));
    const double z = zoom();
    if (_horizontalRuler) {
        const double left = (minX(b) - origin.x()) * z, width = b.width() * z;
        _horizontalRuler->setMinLinePosition(left);
        _horizontalRuler->setMidLinePosition(left + width / 2);
        _horizontalRuler->setMaxLinePosition(left + width);
    }
    if (_verticalRuler) {
        const double y = (minY(b) - origin.y()) * z, height = b.height() * z;
        _verticalRuler->setMinLinePosition(y);
        _verticalRuler->setMidLinePosition(y + height / 2);
        _verticalRuler->setMaxLinePosition(y + height);
    }
}

void QVView::setShowingRulers(bool show)
{
    if (QVViewSettingsModel *settings = viewSettings())
        settings->setShowRulers(show);
    if (_surface)
        _surface->setRulersVisible(show);
}

QPointF QVView::snapPoint(const QPointF &point) const
{
    const QVViewSettingsModel *settings = viewSettings();
    if (!settings || !settings->snapToGrid())
        return point;
    return snappedPoint(point);
}

QPointF QVView::snappedPoint(const QPointF &point) const
{
    const QVDocumentWorldSpace *space = world();
    return space ? space->snappedPoint(point) : point;
}
