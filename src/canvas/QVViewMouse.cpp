// The canvas's mouse half: one gesture from button down to button up creates, selects, drags or
// marquee-selects, and is one undo step. Also the click-sets-point modes, the tool change, the
// cursor and the contextual menu's items.

#include "canvas/QVView.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVViewSurface.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVToolPalette.h"
#include "document/QVUserViewManager.h"
#include "document/QVViewSettingsModel.h"
#include "inspector/QVInspector.h"
#include "instruments/QVLight.h"
#include "platform/Geometry.h"
#include "platform/PainterStateGuard.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "platform/UserDefaults.h"
#include "positions/QVLine3d.h"
#include "positions/QVPosition.h"
#include "positions/QVShape3d.h"
#include "shapes/QVCurveShape.h"
#include "shapes/QVDragState.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVOvalShape.h"
#include "shapes/QVShapeFactory.h"
#include "shapes/QVToolDefaults.h"
#include "text/QVDimensionLine.h"
#include "text/QVTextfield.h"

#include <QCursor>

#include <cmath>
#include <utility>

namespace
{
// An existing object moves only this long after the button went down, so a click does not
// nudge it.
constexpr double kDragDelay = 0.25;

// The corners may come in any order: from (50, 80) to (20, 100) the result starts at (20, 80) and
// is 30 by 20.
QRectF spanned(const QPointF &a, const QPointF &b)
{
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                  std::abs(a.y() - b.y()));
}

// The text tool's object by "new_text_field_mode"; a class the program has not registered
// falls back to a plain text field.
std::shared_ptr<QVShape> newTextObject()
{
    static const char *const kClasses[] = {"QVTextfield", "QVTextarea", "QVChannelTextField",
                                           "QVCircuitTextField"};
    const qint64 mode = UserDefaults::standard().integerForKey(QStringLiteral("new_text_field_mode"));
    // Modes 1 to 3 index the table; 0 and anything out of range mean the plain text field.
    const QString name = QLatin1String(mode >= 1 && mode <= 3 ? kClasses[mode] : kClasses[0]);
    if (std::shared_ptr<QVShape> shape = QVShapeFactory::newShapeOfClass(name))
        return shape;
    return std::make_shared<QVTextfield>();
}
} // namespace

QVViewServices &QVView::services() const
{
    // Shared by the views that have no services installed. Because of it callers never have to
    // test for null.
    static QVViewServices none;
    return _services ? *_services : none;
}

bool QVView::rulersShown() const
{
    const QVViewSettingsModel *settings = viewSettings();
    return settings && settings->showRulers() && (_horizontalRuler || _verticalRuler);
}

// Ruler coordinates: device pixels from the visible rectangle's origin.
void QVView::setRulerLinesAt(const QPointF &point, bool min, bool max)
{
    if (!rulersShown())
        return;
    const QRectF visible = _surface ? _surface->visibleRect() : QRectF();
    const double z = zoom();
    // With the visible area starting at (100, 50) and zoom 2, the point (130, 60) is at 60 on the
    // horizontal ruler and 20 on the vertical one.
    const double x = (point.x() - minX(visible)) * z, y = (point.y() - minY(visible)) * z;
    if (_horizontalRuler) {
        if (min)
            _horizontalRuler->setMinLinePosition(x);
        if (max)
            _horizontalRuler->setMaxLinePosition(x);
    }
    if (_verticalRuler) {
        if (min)
            _verticalRuler->setMinLinePosition(y);
        if (max)
            _verticalRuler->setMaxLinePosition(y);
    }
}

void QVView::hideRulerMaxLines(const QPointF &point)
{
    if (!rulersShown())
        return;
    setRulerLinesAt(point, true, false);
    for (QVRulerMarkerLines *ruler : {_horizontalRuler, _verticalRuler})
        if (ruler) {
            // Ruler positions count from 0 at the visible edge, so -1 puts the line off the ruler.
            // The min line stays and follows the pointer.
            ruler->setMidLinePosition(-1);
            ruler->setMaxLinePosition(-1);
        }
}

void QVView::invalidateCursor()
{
    if (_surface)
        _surface->resetCursorRects();
}

void QVView::setClickSetsPoint(qint32 mode)
{
    _clickSetsPoint = mode;
    // cursorForCurrentTool looks at the mode first, so a change of mode has to refresh the cursor.
    invalidateCursor();
}

// Returns true when the click was used to set a point, and mouseDown then stops before it opens an
// undo group or touches the selection.
bool QVView::setPointWithClickAt(const QPointF &point)
{
    // Recorded for ordinary clicks as well, before the mode is looked at.
    _lastclick = point;
    // The range test relies on the four modes having consecutive values, from the origin to the
    // focus point.
    if (_clickSetsPoint < ClickSetsOrigin || _clickSetsPoint > ClickSetsFocusPoint)
        return false;
    switch (_clickSetsPoint) {
    case ClickSetsOrigin:
        // The window is asked first. The work below runs only if it declines, which is also what
        // the default services do.
        if (!services().changeOrigin(*this, point)) {
            if (QVDocumentWorldSpace *w = world()) {
                // Read before the change, because the focus points move by the difference: an
                // origin going from (100, 100) to (130, 90) shifts them by 30 and -10.
                const QPointF old = w->origin();
                w->setOrigin(point);
                if (UserDefaults::standard().boolForKey(OriginChangeMovesFocusKey))
                    if (QVLayerManager *layers = layerSelectionProvider())
                        layers->translateAllFocusPointsByX(point.x() - old.x(), point.y() - old.y());
            }
            if (QVDocument *doc = document()) {
                if (QVDocumentWindowSide *side = doc->windowSide())
                    side->setupRulers();
                doc->documentChange();
            }
            setNeedsDisplay();
        }
        break;
    case ClickSetsModelLocation:
        services().setModelPoint(*this, point);
        break;
    case ClickSetsMapPoint:
        if (QVSelectionManager *manager = selectionManager())
            manager->setMapPoint(point);
        break;
    case ClickSetsFocusPoint:
        if (QVSelectionManager *manager = selectionManager())
            manager->setFocusPoint(point);
        break;
    }
    // Leaves no object from an earlier gesture for the coming drag and release to act on.
    _dragShape = nullptr;
    _dragShapeRef.reset();
    // The mode serves one click and then disarms itself.
    setClickSetsPoint(0);
    return true;
}

// Builds an object but does not add it to the layer. Null means that the tool draws nothing, and
// mouseDown then treats the press as a selection.
std::shared_ptr<QVShape> QVView::shapeForCurrentTool() const
{
    const QVToolPalette *tools = document() ? document()->tools() : nullptr;
    QVLayer *layer = currentLayer();
    if (!tools || !layer)
        return nullptr;
    const bool mode3d = UserDefaults::standard().boolForKey(QStringLiteral("tools_3d_mode"));
    std::shared_ptr<QVShape> shape;
    switch (tools->tool()) {
    case QVToolPalette::LightTool: {
        auto light = std::make_shared<QVLight>();
        light->initWithContainer(layer);
        // A light is set up from its layer, so it returns here and skips the defaults applied
        // after the switch.
        return light;
    }
    case QVToolPalette::RectangleTool:
        shape =
            mode3d ? std::shared_ptr<QVShape>(std::make_shared<QVShape3d>()) : std::make_shared<QVShape>();
        break;
    case QVToolPalette::OvalTool:
        shape = std::make_shared<QVOvalShape>();
        break;
    case QVToolPalette::PositionTool:
        shape = std::make_shared<QVPosition>();
        break;
    case QVToolPalette::LineTool:
        // newLineForTool has already applied the defaults; going on would apply them a second
        // time.
        return newLineForTool(QVToolPalette::LineTool);
    case QVToolPalette::CurveTool:
        shape = std::make_shared<QVCurveShape>();
        break;
    case QVToolPalette::TextTool:
        shape = newTextObject();
        break;
    default:
        return nullptr;
    }
    shape->initWithDefaults();
    return shape;
}

std::shared_ptr<QVShape> QVView::newLineForTool(int tool)
{
    std::shared_ptr<QVShape> shape;
    // A dimension style wins over the 3D mode, so with both set the result is still a dimension
    // line.
    if (QVLineShape::isDimensionStyle(QVToolDefaults::lineStyleForType(tool)))
        shape = std::make_shared<QVDimensionLine>();
    else if (UserDefaults::standard().boolForKey(QStringLiteral("tools_3d_mode")))
        shape = std::make_shared<QVLine3d>();
    else
        shape = std::make_shared<QVLineShape>();
    shape->initWithDefaults();
    return shape;
}

void QVView::addNewShapeToLayer(const std::shared_ptr<QVShape> &shape, const QPointF &point)
{
    QVLayer *layer = currentLayer();
    if (!layer || !shape)
        return;
    layer->addObject(shape);
    // In a click-to-draw chain the object starts where the previous click ended, not where this
    // one is.
    QVSelectionManager::placeNewObject(*shape, snapPoint(_continuepoint.value_or(point)));
}

QVShape *QVView::objectUnderMousePoint(const QPointF &point, bool alternate)
{
    QVLayerManager *layers = layerSelectionProvider();
    return layers ? layers->objectUnderMousePoint(point, alternate, static_cast<QVShapeView *>(this)) : nullptr;
}

// Settles what the whole gesture will do: end an edit, set a point, create an object, pick one up
// or start a marquee. It leaves _dragShape or the marquee points set, and mouseDragged and mouseUp
// act on whichever they find.
void QVView::mouseDown(const QVMouseInput &event)
{
    if (_editingField)
        endEditing();
    const QPointF p = event.location;
    // Beside the page (or a section's sheet) a press makes, sets and moves nothing, whatever the
    // tool: the gesture is ignored to its release, a click-sets-point mode staying armed; only
    // the arrow's marquee, which selects, starts there. Objects already lying there stay.
    _pressBesidePage = world() && !pointInRect(p, viewBounds());
    const QVToolPalette *palette = document() ? document()->tools() : nullptr;
    const bool marqueeOnly = palette && palette->toolIsArrowTool() && !palette->clickToDrawMode() &&
                             (_clickSetsPoint < ClickSetsOrigin || _clickSetsPoint > ClickSetsFocusPoint);
    if (_pressBesidePage && !marqueeOnly) {
        _ignoringGesture = true;
        return;
    }
    _ignoringGesture = false;
    // Comes before the undo group is opened, so a press that sets a point leaves no group behind.
    if (!_pressBesidePage && setPointWithClickAt(p))
        return;
    QVSelectionManager *manager = selectionManager();
    QVDocumentSelection *selection = documentSelection();
    // The group stays open until mouseUp resets it, so all changes in between undo together. A
    // group left from a press without a release is used again, not nested.
    if (!_mouseGroup) {
        _mouseGroup = std::make_unique<UndoGroup>(undoManager());
        if (manager)
            manager->resynchForUndo();
    }
    setDragAnchor(QPointF());
    setDragState(0);
    setMouseDownTime(event.timestamp);
    QVToolPalette *tools = document() ? document()->tools() : nullptr;
    if (tools)
        tools->beginMouseDragAtPoint(p, nullptr);

    // Clears what an earlier gesture may have left before the tool is asked for a new object.
    _dragShape = nullptr;
    _dragShapeRef.reset();
    const QVLayer *layer = currentLayer();
    if (layer && layer->show()) {
        if (tools && tools->clickToDrawMode() && !_continuepoint)
            return; // this click only fixes where the chain starts
        // The shared reference keeps the object alive for the whole gesture; the raw pointer is
        // for quick tests and must change together with it.
        _dragShapeRef = shapeForCurrentTool();
        _dragShape = _dragShapeRef.get();
    }
    if (_dragShapeRef && selection) {
        // The old selection is dropped first, so the new object ends up as the only one selected.
        selection->deselectAllSendChange(false);
        addNewShapeToLayer(_dragShapeRef, p);
        selection->selectObject(_dragShapeRef);
    } else if (selection) {
        // Beside the page nothing counts as hit, even an object lying there, so the press goes on
        // to the marquee.
        QVShape *hit = _pressBesidePage ? nullptr : objectUnderMousePoint(p, event.option);
        _dragShapeRef = hit ? hit->shared_from_this() : nullptr;
        _dragShape = hit;
        if (hit) {
            if (event.clickCount > 1 && hit->isEditableAtPoint(p, this)) {
                // Dropped before editing starts, so the release that follows finds no object to
                // finish dragging.
                _dragShape = nullptr;
                _dragShapeRef.reset();
                startEditingField(hit, p);
                return;
            }
            if (event.shift) {
                selection->toggleSelectionOfObject(_dragShapeRef);
            } else if (!event.option) {
                // Pressing an object that is already selected keeps the others, so that the group
                // can be dragged together. If it turns out to be a plain click,
                // endDragShapeAtPoint narrows the selection to this object.
                if (!selection->objectIsSelected(hit)) {
                    selection->deselectAllSendChange(false);
                    selection->selectObject(_dragShapeRef);
                }
            } else {
                selection->deselectAllSendChange(false);
                // The option key selects what the hit object offers at this point, while
                // _dragShape remains the hit object itself.
                if (QVShape *direct = hit->directSelectShapeAtPoint(p, this))
                    selection->selectObject(direct->shared_from_this());
            }
        } else {
            beginMarquee(event.shift, p);
        }
    }
    if (_dragShape)
        beginDragShapeAtPoint(p);
}

void QVView::mouseDragged(const QVMouseInput &event)
{
    if (_editingField || _ignoringGesture)
        return;
    QVToolPalette *tools = document() ? document()->tools() : nullptr;
    // In click-to-draw mode objects are made by separate clicks, so movement with the button down
    // does nothing.
    if (tools && tools->clickToDrawMode())
        return;
    const QPointF p = event.location;
    // Outside the page the drag pauses at its last position and goes on when the pointer comes
    // back.
    if (world() && !pointInRect(p, viewBounds()))
        return;
    QPointF report = p;
    // The cast of a null _dragShape gives null, so without an object the pointer's own position is
    // reported.
    if (const auto *light = dynamic_cast<const QVLight *>(_dragShape))
        report = light->location();
    if (tools)
        tools->updateMouseAtPoint(report, nullptr);
    if (!_dragShape) {
        if (_marquee)
            updateMarquee(p);
        return;
    }
    // With the button down at 10.0 seconds, a move at 10.2 is ignored and one at 10.25 counts. An
    // object being created follows at once, since its size comes from the drag.
    if (event.timestamp < mouseDownTime() + kDragDelay && !_dragShape->isCreating())
        return;
    // A shift press may just have toggled this object off; dragging it selects it again so that it
    // takes part in the move.
    if (event.shift)
        if (QVDocumentSelection *selection = documentSelection();
            selection && !selection->objectIsSelected(_dragShape))
            selection->selectObject(_dragShapeRef);
    updateDragShapeAtPoint(p, event.shift);
}

void QVView::mouseUp(const QVMouseInput &event)
{
    // Reads and clears the flag in one step, so the next gesture starts afresh.
    if (std::exchange(_ignoringGesture, false))
        return;
    const QPointF p = event.location;
    QVSelectionManager *manager = selectionManager();
    QVDocumentSelection *selection = documentSelection();
    // Worked out now because endDragShapeAtPoint clears _dragShape.
    const bool addsInstrument = dynamic_cast<const QVLight *>(_dragShape) && _dragShape->isCreating();
    if (_dragShape) {
        endDragShapeAtPoint(p, event);
        if (manager)
            _lastclick = manager->boundsOfSelection().center() + QVInspector::offsetWithFlip(isFlipped());
    } else {
        // Runs whenever no object was held, even if no marquee was begun; endMarquee copes with
        // that.
        endMarquee(p);
    }
    if (manager)
        manager->autoDetectPositionsIfRequired();
    else if (selection)
        selection->setAutodetectPositionsRequired(false);
    // Hanging and numbering the new instrument would otherwise name the step after its unit
    // number; the user made an instrument.
    if (addsInstrument && _mouseGroup)
        if (UndoManager *undo = undoManager())
            undo->setActionName(Strings::localized(QStringLiteral("Add Instrument")));

    QVToolPalette *tools = document() ? document()->tools() : nullptr;
    // Stays true when the gesture is complete. It is cleared while a click-to-draw chain waits for
    // its next click.
    bool deselectStep = true;
    if (tools && tools->clickToDrawMode()) {
        // Clicks at A, B and C: the first only stores A, the second makes an object starting at A
        // and stores B, the third makes one starting at B. With selectAfterDrawing the chain ends
        // at B instead.
        if (!_continuepoint) {
            _continuepoint = p;
            deselectStep = false;
        } else if (tools->selectAfterDrawing()) {
            _continuepoint.reset();
        } else {
            if (selection)
                selection->deselectAllSendChange(false);
            _continuepoint = p;
            deselectStep = false;
        }
    }
    if (deselectStep) {
        if (tools && tools->shouldDeselectAfterMouseUp()) {
            if (selection)
                selection->deselectAllSendChange(false);
        } else {
            // The loop runs over a copy, so repainting cannot disturb it if the selection changes
            // meanwhile.
            if (selection)
                for (const std::shared_ptr<QVShape> &object : QList(selection->selection()))
                    object->repaintAll();
            invalidateCursor();
        }
    }
    // The redo state is recorded while the group is still open; resetting the pointer then closes
    // the step.
    if (_mouseGroup) {
        if (manager)
            manager->resynchNowForRedo();
        _mouseGroup.reset();
    }
    if (tools)
        tools->endMouseDragAtPoint(p, nullptr);
}

void QVView::mouseMoved(const QVMouseInput &event)
{
    const QPointF p = event.location;
    setRulerLinesAt(p, true, false);
    QVToolPalette *tools = document() ? document()->tools() : nullptr;
    if (!tools)
        return;
    const QRectF visible = _surface ? _surface->visibleRect() : QRectF();
    if (pointInRect(p, visible))
        tools->updateMouseAtPoint(p, nullptr);
    else
        tools->setBlankLocation();
}

void QVView::beginDragShapeAtPoint(const QPointF &point)
{
    // Set before the object sees the press, so that its own mouseDown can already rely on the
    // anchor.
    setDragAnchor(point);
    _dragShape->mouseDown(point, this);
    updateRulersForSelection();
    invalidateCursor();
    // Skipped for new objects and in section views. The matching reset is in endDragShapeAtPoint.
    if (!isSectionView() && !_dragShape->isCreating())
        if (QVSelectionManager *manager = selectionManager())
            manager->findLightsNearbyAccessoriesAndOwnedDevices();
}

void QVView::updateDragShapeAtPoint(const QPointF &point, bool constrain)
{
    // Repainted on both sides of the move, first to clear the place the object leaves and then to
    // show it where it arrives.
    _dragShape->repaintInAllViews();
    _dragShape->mouseDragged(point, constrain, this);
    _dragShape->repaintInAllViews();
    updateRulersForSelection();
}

void QVView::endDragShapeAtPoint(const QPointF &point, const QVMouseInput &event)
{
    // Held for the step: ending may take it out of the selection.
    const std::shared_ptr<QVShape> shape = _dragShapeRef;
    QVDocumentSelection *selection = documentSelection();
    shape->mouseUp(point);
    // A plain click on one of several selected objects leaves only that one selected. With shift
    // the selection stays as mouseDown made it.
    if (!mouseWasDragged() && selection && selection->selectionCount() >= 2) {
        if (!event.shift) {
            selection->deselectAllSendChange(false);
            selection->selectObject(shape);
        }
    } else if (shape->isCreating() && shape->isEditable()) {
        // A newly drawn object that can be edited, such as a text field, goes straight into
        // editing.
        startEditingField(shape.get(), point);
    }
    setNeedsDisplayInRect(shape->drawBounds());
    // Cleared before the cursor is refreshed, because cursorForCurrentTool prefers the dragged
    // object's cursor to the tool's.
    _dragShape = nullptr;
    _dragShapeRef.reset();
    hideRulerMaxLines(point);
    invalidateCursor();
    if (!isSectionView())
        if (QVSelectionManager *manager = selectionManager())
            manager->resetLightsNearbyAccessoriesAndOwnedDevices();
}

void QVView::beginMarquee(bool shift, const QPointF &point)
{
    QVDocumentSelection *selection = documentSelection();
    if (shift) {
        // Remembers what was selected before the marquee, so that updateMarquee can keep it
        // selected wherever the rectangle goes.
        _shiftSelection = selection ? selection->selection() : QList<std::shared_ptr<QVShape>>();
        if (selection)
            selection->setSelection(_shiftSelection);
    } else {
        _shiftSelection.clear();
        if (selection)
            selection->deselectAllSendChange(false);
    }
    setDragAnchor(point);
    // The anchor stays fixed while _marquee follows the pointer. Both start at the same point, an
    // empty rectangle.
    _marqueeAnchor = point;
    _marquee = point;
    setRulerLinesAt(point, true, true);
}

void QVView::updateMarquee(const QPointF &point)
{
    if (!_marqueeAnchor)
        return;
    setRulerLinesAt(point, false, true);
    // Taken before _marquee moves, since the area it covered must be repainted along with the new
    // one.
    const QRectF old = spanned(*_marqueeAnchor, _marquee.value_or(*_marqueeAnchor));
    _marquee = point;
    const QRectF rect = spanned(*_marqueeAnchor, point);
    const QVLayer *layer = currentLayer();
    const QVToolPalette *tools = document() ? document()->tools() : nullptr;
    QVDocumentSelection *selection = documentSelection();
    if (selection && layer && layer->show() && !(tools && tools->clickToDrawMode())) {
        // Raw pointers are enough here, because _shiftSelection holds the objects for as long as
        // the marquee lasts.
        QSet<const QVShape *> kept;
        for (const std::shared_ptr<QVShape> &object : _shiftSelection)
            kept.insert(object.get());
        // Objects the rectangle no longer includes are collected and released in one call after
        // the loop; those kept from the shift selection are never among them.
        QSet<const QVShape *> released;
        for (const std::shared_ptr<QVShape> &object : selectableObjects()) {
            if (object->includesRect(rect) || kept.contains(object.get()))
                selection->setObjectSelection(object, true);
            else if (selection->objectIsSelected(object.get()))
                released.insert(object.get());
        }
        selection->deselectObjectsWithoutUndo(released);
    }
    updateMarqueeForSectionRect(rect);
    QRectF dirty = unionRect(old, rect);
    // Cutting off fractions can leave the right edge short by almost 2, and the margin of 3 makes
    // up for it. For x 10.7 and width 30.9 the true edge is 41.6; the truncated one is 40 and the
    // repainted one 43.
    dirty = QRectF(std::trunc(dirty.x()), std::trunc(dirty.y()), std::trunc(dirty.width()),
                   std::trunc(dirty.height()));
    setNeedsDisplayInRect(insetRect(dirty, -3, -3));
}

void QVView::endMarquee(const QPointF &point)
{
    _shiftSelection.clear();
    hideRulerMaxLines(point);
    // Repaints the last rectangle while its corners are still known; the resets below then make
    // drawMarquee draw nothing.
    if (_marqueeAnchor && _marquee)
        setNeedsDisplayInRect(insetRect(spanned(*_marqueeAnchor, *_marquee), -1, -1));
    _marquee.reset();
    _marqueeAnchor.reset();
    setDragAnchor(QPointF());
}

void QVView::toolChange(const Notification &)
{
    // Editing ends first, so the text is read back before the selection is emptied and the new
    // tool takes over.
    endEditing();
    if (QVDocumentSelection *selection = documentSelection())
        selection->resetSelection();
    invalidateCursor();
    const QVToolPalette *tools = document() ? document()->tools() : nullptr;
    // A started chain survives only if the palette is still in click-to-draw mode.
    if (!tools || !tools->clickToDrawMode())
        _continuepoint.reset();
    // Posted last, so observers find the view already settled on the new tool.
    NotificationCenter::defaultCenter().post(ToolDidChangeNotification, this);
}

QCursor QVView::cursorForCurrentTool() const
{
    // An armed mode comes first, then the object under the mouse, and the tool decides only when
    // neither applies.
    if (_clickSetsPoint > 0)
        return QCursor(Qt::CrossCursor);
    if (_dragShape) {
        if (_dragShape->isLocked())
            return disabledCursor();
        // The const_cast is there because cursorForHandle takes a view that can be modified. A
        // value not listed below falls through to the tool's cursor.
        switch (_dragShape->cursorForHandle(dragState(), const_cast<QVView *>(this))) {
        case QVShape::Cursor::SmallArrow:
            return smallArrowCursor();
        case QVShape::Cursor::OpenCrosshair:
            return openCrosshairCursor();
        case QVShape::Cursor::Move:
            return moveCursor();
        case QVShape::Cursor::Resize1_8:
            return resize1_8Cursor();
        case QVShape::Cursor::Resize2_7:
            return resize2_7Cursor();
        case QVShape::Cursor::Resize3_6:
            return resize3_6Cursor();
        case QVShape::Cursor::Resize5_4:
            return resize5_4Cursor();
        }
    }
    const QVToolPalette *tools = document() ? document()->tools() : nullptr;
    const int tool = tools ? tools->tool() : QVToolPalette::ArrowTool;
    // Without a palette the tool counts as the arrow and returns here, so tools cannot be null at
    // the last line.
    if (tool == QVToolPalette::ArrowTool)
        return QCursor(Qt::ArrowCursor);
    if (tool == QVToolPalette::TextTool)
        return QCursor(Qt::IBeamCursor);
    return tools->clickToDrawMode() ? closedCrosshairCursor() : openCrosshairCursor();
}

QStringList QVView::contextMenuTitles() const
{
    QStringList titles;
    if (const QVDocument *doc = document())
        if (const std::shared_ptr<QVUserViewManager> &views = doc->userViewManager()) {
            QVUserViewMenuItems items;
            views->addViewsToMenu(items);
            titles = items.titles();
        }
    // An empty title divides the saved views from the save command, and is added only when there
    // are views above it.
    if (!titles.isEmpty())
        titles.append(QString());
    titles.append(Strings::localized(QStringLiteral("Save View...")));
    return titles;
}

void QVView::drawMarquee(QPainter &painter)
{
    if (!_marquee || !_marqueeAnchor)
        return;
    const PainterStateGuard guard(painter);
    painter.setPen(QPen(Qt::gray, 1));
    painter.setBrush(Qt::NoBrush);
    // Drawn one point inside the spanned rectangle, so the stroke stays within the area that
    // updateMarquee and endMarquee repaint.
    painter.drawRect(insetRect(spanned(*_marqueeAnchor, *_marquee), 1, 1));
}

void QVView::nextClickSets(qint32 mode, bool emptySelection)
{
    // The inspector and reports must stop showing what is no longer selected, so the emptying
    // is announced.
    if (QVDocumentSelection *selection = emptySelection ? documentSelection() : nullptr) {
        selection->resetSelection();
        selection->selectionChange();
    }
    // Asking for the mode that is already armed turns it off, so the same command switches it on
    // and off.
    setClickSetsPoint(_clickSetsPoint == mode ? ClickSetsNothing : mode);
}

void QVView::nextClickSetsOrigin()
{
    nextClickSets(ClickSetsOrigin, true);
}

void QVView::nextClickSetsModelLocation()
{
    nextClickSets(ClickSetsModelLocation, true);
}

void QVView::nextClickSetsMapPoint()
{
    // Keeps the selection, unlike the origin and the model location. The point from the click goes
    // to the selection manager, as the focus point does.
    nextClickSets(ClickSetsMapPoint, false);
}

void QVView::nextClickSetsFocusPoint()
{
    nextClickSets(ClickSetsFocusPoint, false);
}

void QVView::toggleReshapePaths()
{
    const auto repaintSelection = [this] {
        if (QVDocumentSelection *selection = documentSelection())
            for (const std::shared_ptr<QVShape> &object : QList(selection->selection()))
                object->repaintAll();
    };
    // Repainted before and after the switch, because the objects may cover a different area in
    // each mode.
    repaintSelection();
    _reshapepaths = !_reshapepaths;
    repaintSelection();
}
