/*
 * Shows one section as a sheet that can be drawn on, reusing the plan canvas's behaviour from
 * QVView and replacing what differs. Nearly everything goes through the controller to its section
 * layer, which supplies the size, settings, snapping and hit testing. Plain drawing stays in that
 * layer, while new 3-D objects are passed on to the plan, and instruments drawn or pasted here are
 * made simple. Copying, saving and sharing all take their picture from pdfData.
 * controllerWillClose cuts the link to the controller, after which document and layer are null and
 * the methods that need them do nothing.
 */
#include "sections/QVSectionView.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVViewSurface.h"
#include "document/QVClipFormat.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVSharingConnection.h"
#include "document/QVToolPalette.h"
#include "document/QVViewSettingsModel.h"
#include "instruments/QVLight.h"
#include "platform/Dialogs.h"
#include "platform/FontManager.h"
#include "platform/PainterStateGuard.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "positions/QVLine3d.h"
#include "positions/QVPosition.h"
#include "positions/QVShape3d.h"
#include "sections/QVSectionWindowController.h"
#include "shapes/QVImage.h"
#include "text/QVTextfield.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace
{
const QString kPDFType = QStringLiteral("pdf");
const QString kOpenPDFsKey = QStringLiteral("open_pdfs_with_preview");

// The section's own 3-D objects belong to the plan.
bool isPlanObject(const QVShape *shape)
{
    return dynamic_cast<const QVShape3d *>(shape) || dynamic_cast<const QVLine3d *>(shape);
}

// Start and end get the same height, so a new object lies level in the plan. Shapes of other kinds
// are left alone.
void setBothHeights(QVShape &shape, double z)
{
    if (auto *box = dynamic_cast<QVShape3d *>(&shape)) {
        box->setStartZ(z);
        box->setEndZ(z);
    } else if (auto *line = dynamic_cast<QVLine3d *>(&shape)) {
        line->setStartZ(z);
        line->setEndZ(z);
    }
}
} // namespace

QVSectionView::QVSectionView(QVSectionWindowController &controller)
    : QVView(controller.document()), _controller(&controller)
{
}

// Context

QVDocument *QVSectionView::document() const
{
    // Null once controllerWillClose has run, so callers have to check the result each time and not
    // keep it.
    return _controller ? _controller->document() : nullptr;
}

QVSectionLayer *QVSectionView::qvSectionLayer() const
{
    return _controller ? _controller->sectionLayer() : nullptr;
}

QVShapeSectionLayer *QVSectionView::sectionLayer() const
{
    return qvSectionLayer();
}

// The section layer, whatever layer is current in the plan; code that works on the view's current
// layer therefore reaches the sheet.
QVLayer *QVSectionView::currentLayer() const
{
    return qvSectionLayer();
}

QList<std::shared_ptr<QVShape>> QVSectionView::selectableObjects() const
{
    const QVSectionLayer *layer = qvSectionLayer();
    return layer ? layer->selectableObjects() : QList<std::shared_ptr<QVShape>>();
}

QRectF QVSectionView::viewBounds() const
{
    const QVSectionLayer *layer = qvSectionLayer();
    if (!layer)
        return {};
    const double z = zoom();
    // In sheet units, not view units: a section size of 800 by 600 at zoom 2 gives bounds of 400
    // by 300. Without a layer the bounds are empty.
    return QRectF(QPointF(0, 0), layer->sectionSize() / z);
}

void QVSectionView::controllerWillClose()
{
    // The undo clean-up has to come before the controller is let go, since the layer is reached
    // through it. Actions left on the stack could otherwise call into a view or shapes that are
    // gone.
    if (UndoManager *undo = undoManager()) {
        if (const QVSectionLayer *layer = qvSectionLayer())
            layer->removeShapesFromUndoManager(*undo);
        // Targets are matched by address, and an object with several bases can have more than one,
        // so the cast names the QVView part explicitly.
        undo->removeAllActionsWithTarget(static_cast<const QVView *>(this));
    }
    // From here on document() and qvSectionLayer() return null, which turns late draws, menu
    // commands and pastes into no-ops.
    _controller = nullptr;
}

// Drawing

void QVSectionView::drawRect(QPainter &painter, const QRectF &dirty, bool toScreen)
{
    QVDocument *doc = document();
    QVSectionLayer *layer = qvSectionLayer();
    // A draw can still arrive while the document closes; nothing below may touch its layers then.
    if (!doc || doc->qvclosing() || !layer)
        return;
    const PainterStateGuard saved(painter);
    // An export draws the whole sheet; its painter already maps the sheet onto the output.
    const QRectF rect = isExportingPDF() ? viewBounds() : dirty;
    // A copy leaves out the grid and the page breaks as well as the white ground, so only the
    // drawing itself is pasted.
    if (!isCopying()) {
        painter.fillRect(rect, Qt::white);
        const QVViewSettingsModel *settings = layer->viewSettings();
        if (const QVDocumentWorldSpace *space = world(); space && settings->drawGrid()) {
            const QPointF offset = layer->gridOffset();
            drawGridInRect(painter, space->spacing(), offset.x(), offset.y(), rect);
        }
        if (settings->showPageBreaks()) {
            const QPageLayout printInfo = doc->effectivePrintInfo();
            drawPageBreaksInRect(painter, &printInfo, zoom(), viewBounds().height(), rect, toScreen);
        }
    }
    // Painting runs from back to front: ground, grid, page breaks, then the objects, with the
    // selection marks and the marquee on top.
    if (QVLayerManager *layers = doc->layerManager().get())
        layers->drawLayersForSection(painter, layer, rect);
    // Selection marks belong to the screen alone, and they are held back while a shape is being
    // dragged.
    if (toScreen && !dragShape())
        drawSelectionInRect(painter, rect);
    drawMarquee(painter);
}

// Mouse hooks

bool QVSectionView::setPointWithClickAt(const QPointF &)
{
    // A click on a sheet never sets a plot point.
    return false;
}

QPointF QVSectionView::snapPoint(const QPointF &point) const
{
    const QVSectionLayer *layer = qvSectionLayer();
    // Without a layer the point comes back unsnapped.
    return layer ? layer->snappedPoint(point) : point;
}

std::shared_ptr<QVShape> QVSectionView::shapeForCurrentTool() const
{
    const QVToolPalette *tools = document() ? document()->tools() : nullptr;
    // Null tells the caller that there is no shape to start, either for want of a palette or
    // because the sheet has lost its layer.
    if (!tools || !currentLayer())
        return nullptr;
    switch (tools->tool()) {
    case QVToolPalette::PositionTool:
    case QVToolPalette::LineTool:
        // Positions are hung in the plan; here the position tool draws a line.
        return newLineForTool(tools->tool());
    case QVToolPalette::TextTool:
        if (UserDefaults::standard().integerForKey(QStringLiteral("new_text_field_mode")) == 3) {
            // Circuit fields belong to the plan's instruments; the sheet takes plain text.
            auto field = std::make_shared<QVTextfield>();
            field->initWithDefaults();
            return field;
        }
        break;
    default:
        break;
    }
    return QVView::shapeForCurrentTool();
}

void QVSectionView::addNewShapeToLayer(const std::shared_ptr<QVShape> &shape, const QPointF &point)
{
    QVDocument *doc = document();
    const QVSectionLayer *layer = qvSectionLayer();
    if (!shape || !doc || !layer || !isPlanObject(shape.get())) {
        QVView::addNewShapeToLayer(shape, point);
        return;
    }
    // The converted point holds the distance along the section in x and the height in y. For (4,
    // 2.5) a front section places the object at x 4 and the origin's y, any other at the origin's
    // x and y 4; both heights become 2.5.
    const QPointF sz = layer->reverseConvertPoint(point);
    const QPointF origin = doc->world() ? doc->world()->origin() : QPointF(0, 0);
    const QPointF plan = layer->isFront() ? QPointF(sz.x(), origin.y()) : QPointF(origin.x(), sz.x());
    setBothHeights(*shape, sz.y());
    QVDocumentWindowSide *window = doc->windowSide();
    // The plan's own canvas adds the shape where there is one, so it is treated like an object
    // drawn in the plan.
    if (auto *planView = dynamic_cast<QVView *>(window ? window->mainView() : nullptr)) {
        planView->addNewShapeToLayer(shape, plan);
    } else if (QVLayer *planLayer = doc->currentLayer()) {
        // No plan canvas (a document without its window): the plan's current layer directly.
        planLayer->addObject(shape);
        QVSelectionManager::placeNewObject(*shape, plan);
    }
}

QVShape *QVSectionView::objectUnderMousePoint(const QPointF &point, bool alternate)
{
    QVSectionLayer *layer = qvSectionLayer();
    return layer ? layer->objectUnderMousePoint(point, alternate, static_cast<QVShapeView *>(this)) : nullptr;
}

void QVSectionView::endDragShapeAtPoint(const QPointF &point, const QVMouseInput &event)
{
    QVShape *dragged = dragShape();
    auto *light = dynamic_cast<QVLight *>(dragged);
    // Taken before the base class ends the drag, because the drag shape and its creating state
    // cannot be relied on afterwards. The shared pointer also keeps the light alive through that
    // call. An existing light that is merely moved gives null here and is not converted.
    const std::shared_ptr<QVShape> made = light && light->isCreating() ? light->shared_from_this() : nullptr;
    QVView::endDragShapeAtPoint(point, event);
    // No container means that the new light did not end up in a layer, so there is nothing to
    // convert.
    if (!made || !made->container())
        return;
    // Instruments hang in the plan: what was drawn here stays as plain drawing.
    if (QVDocumentSelection *selection = documentSelection();
        selection && selection->objectIsSelected(made.get()))
        selection->deselectObject(made);
    // The static cast holds because made was set only from a shape that passed the dynamic cast to
    // QVLight.
    static_cast<QVLight *>(made.get())->convertToSimple();
    setNeedsDisplay();
}

void QVSectionView::updateMarqueeForSectionRect(const QRectF &rect)
{
    QVDocument *doc = document();
    QVSectionLayer *layer = qvSectionLayer();
    QVDocumentSelection *selection = documentSelection();
    QVLayerManager *layers = doc ? doc->layerManager().get() : nullptr;
    if (!layer || !selection || !layers)
        return;
    // Objects from the shift selection stay selected even when the marquee does not touch them. A
    // set of plain pointers is enough, as it lives only for this call.
    QSet<const QVShape *> kept;
    for (const std::shared_ptr<QVShape> &object : marqueeShiftSelection())
        kept.insert(object.get());
    // The candidates come from the layer manager and not from the sheet's own layer, so plan
    // objects that show in the section can be caught too.
    for (const std::shared_ptr<QVShape> &object : layers->selectableObjects()) {
        // Worked out afresh for each rectangle, so an object drops out again when the marquee
        // shrinks away from it. One that cannot draw in a section is never selected, not even from
        // the shift selection.
        const bool select =
            object->canDrawInSection() &&
            (object->drawBoundsInSectionLayer(layer).intersects(rect) || kept.contains(object.get()));
        // Only objects whose state differs are touched, which spares needless selection calls
        // while the marquee is dragged.
        if (select != selection->objectIsSelected(object.get()))
            selection->setObjectSelection(object, select);
    }
}

void QVSectionView::sizeFrameForZoom()
{
    // The sheet is sized again for the zoom; its objects stay where they are.
    if (QVSectionLayer *layer = qvSectionLayer())
        layer->setSizeOfSectionView(this, false);
}

// Menu commands

bool QVSectionView::respondsToAction(const QString &action) const
{
    return action == ReverseSectionAction || action == ToggleSectionNamesAction ||
           QVView::respondsToAction(action);
}

void QVSectionView::performAction(const QString &action, QAction *sender)
{
    const bool reverse = action == ReverseSectionAction;
    // Everything but the two section commands belongs to the base canvas. This test and the one in
    // respondsToAction must name the same commands, or one would be offered and not carried out.
    if (!reverse && action != ToggleSectionNamesAction) {
        QVView::performAction(action, sender);
        return;
    }
    // Reversing projects the plan again; names only redraw.
    if (!_controller || !qvSectionLayer())
        return;
    if (reverse)
        _controller->reverseSection();
    else
        _controller->toggleSectionNames();
}

bool QVSectionView::validateMenuItem(QAction *item) const
{
    if (!item)
        return false;
    // The command's identifier travels in the action's object name, not in its visible title, so a
    // translated title does not matter.
    const QString action = item->objectName();
    const QVSectionLayer *layer = qvSectionLayer();
    // Without a layer there is no state to tick, so even the two section commands fall through to
    // the base class.
    if ((action == ReverseSectionAction || action == ToggleSectionNamesAction) && layer) {
        item->setCheckable(true);
        item->setChecked(action == ReverseSectionAction ? layer->isReversed() : layer->showNames());
    } else {
        // The plan canvas's titles and marks, read from the section's own settings.
        QVView::validateMenuItem(item);
    }
    return true;
}

void QVSectionView::toggleGrid()
{
    if (QVViewSettingsModel *settings = viewSettings()) {
        // The settings are those of this view, and the grid is part of the drawing, so the sheet
        // must be painted again.
        settings->toggleDrawGrid();
        setNeedsDisplay();
    }
}

void QVSectionView::toggleSnapToGrid()
{
    // No redraw here: snapping affects where points land, not what is painted.
    if (QVViewSettingsModel *settings = viewSettings())
        settings->toggleSnapToGrid();
}

void QVSectionView::copy()
{
    QVSelectionManager *manager = selectionManager();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Checked before any data is made, so the clipboard keeps its old contents when there is no
    // sheet to copy.
    if (!manager || !clipboard || !qvSectionLayer())
        return;
    // The objects when there are any; in every case the whole sheet as a picture, without its
    // background, so that it lies over whatever it is pasted on.
    QMimeData *data = manager->selectionCount() > 0 ? manager->copyDataForSelection() : new QMimeData;
    // The flag must surround just the rendering. Left on, it would make drawRect skip the white
    // ground and the grid on screen as well.
    setIsCopying(true);
    const std::optional<QByteArray> pdf = pdfData();
    setIsCopying(false);
    // A failed rendering does not stop the copy; selected objects still reach the clipboard
    // without the picture.
    if (pdf)
        data->setData(QVClipFormat::PDFType, *pdf);
    // The clipboard takes ownership of the data, so it must not be deleted or used after this
    // call.
    clipboard->setMimeData(data);
    setLastClick(std::nullopt);
}

void QVSectionView::paste()
{
    if (const QClipboard *clipboard = QGuiApplication::clipboard())
        paste(clipboard->mimeData());
}

void QVSectionView::paste(const QMimeData *pasteboard)
{
    QVSelectionManager *manager = selectionManager();
    if (!pasteboard || !manager || !qvSectionLayer())
        return;
    // Formats are tried from the richest down, and the first match ends the paste. The sheet's own
    // copies carry both shapes and a PDF, so testing for shapes first keeps them as objects.
    // Shapes that cannot be read paste nothing, with no fallback to a picture.
    if (pasteboard->hasFormat(QVClipFormat::ShapesType)) {
        if (const auto objects = QVSelectionManager::shapesFromPasteboard(pasteboard, document()))
            pasteShapesFromArray(*objects);
        return;
    }
    if (pasteboard->hasUrls()) {
        // The manager's current view is this sheet: it places pictures and refuses drawings.
        manager->pasteImageFilesFromPasteBoard(pasteboard);
        return;
    }
    manager->pasteImagesFromPasteboard(pasteboard);
}

void QVSectionView::pasteShapesFromArray(const QList<std::shared_ptr<QVShape>> &objects)
{
    QVSectionLayer *layer = qvSectionLayer();
    QVDocumentSelection *selection = documentSelection();
    if (!layer || !selection)
        return;
    // The old selection goes first, so that afterwards only pasted objects are selected.
    selection->deselectAllSendChange(true);
    QList<std::shared_ptr<QVShape>> pasted;
    for (const std::shared_ptr<QVShape> &object : objects) {
        // Null entries, objects that refuse pasting and repeats are passed over, so no object is
        // added to the layer twice: from A, A, B the list pasted holds A and B.
        if (!object || !object->isPastable() || pasted.contains(object))
            continue;
        layer->addObject(object);
        // A copy of a locked object arrives unlocked, so it can be moved straight away.
        object->setLocked(false);
        object->wasPasted();
        pasted << object;
    }
    // Instruments, positions and 3-D objects live in the plan: on the sheet they become plain
    // drawing in their place.
    for (const std::shared_ptr<QVShape> &object : std::as_const(pasted)) {
        // This runs over the finished list, so every object is in the layer before the first
        // conversion. The branches exclude one another: an object that has to be converted is not
        // selected here, and only plain drawing is.
        if (auto *light = dynamic_cast<QVLight *>(object.get()))
            light->convertToSimple();
        else if (dynamic_cast<QVPosition *>(object.get()))
            object->convertToPosition();
        else if (isPlanObject(object.get()))
            object->convertTo3d();
        else
            selection->selectObject(object);
    }
    // Called once after the whole batch, and not at all if every object was passed over.
    if (!pasted.isEmpty())
        selection->selectionChange();
    setNeedsDisplay();
}

void QVSectionView::selectAll()
{
    QVDocument *doc = document();
    QVSectionLayer *layer = qvSectionLayer();
    QVDocumentSelection *selection = documentSelection();
    if (!doc || !layer || !selection)
        return;
    // Selected objects are handled with the arrow, so a drawing tool still in hand is put away
    // first.
    if (QVToolPalette *tools = doc->tools())
        tools->setArrowTool();
    selection->resetSelection();
    // These are the sheet's own objects only. Plan objects that show in the section are left out,
    // unlike with the marquee.
    for (const std::shared_ptr<QVShape> &object : layer->objects())
        selection->selectObject(object);
    setNeedsDisplay();
}

void QVSectionView::changeFont()
{
    QVSectionLayer *layer = qvSectionLayer();
    // A field being edited or selected objects take the font first; only with neither does the
    // change go to the names on the sheet.
    if (!layer || editingField() || selectionCount() > 0) {
        QVView::changeFont();
        return;
    }
    // The conversion starts from the present names font, so the font manager changes that font
    // instead of starting from a default. Only family and size are then stored in the layer.
    const QFont font = FontManager::sharedFontManager().convertFont(layer->namesFont());
    layer->setFont(font.family(), font.pointSizeF());
    setNeedsDisplay();
}

// Export and sharing

void QVSectionView::saveDocumentTo()
{
    QVDocument *doc = document();
    if (!doc || !_controller)
        return;
    SavePanelRequest request;
    request.allowedFileTypes = {kPDFType};
    // A torn-off section has a window title of its own to suggest; otherwise the document's name
    // is used.
    const QString title = _controller->tornOff() ? _controller->windowTitle() : doc->displayName();
    request.nameFieldValue = title + QLatin1Char('.') + kPDFType;
    const std::optional<SavePanelResult> result = Dialogs::shared().runSavePanel(request, alertWindow());
    // A cancelled panel ends here, before any PDF has been rendered.
    if (!result || result->path.isEmpty())
        return;
    QString path = result->path;
    // The ending is added, never swapped: "hall.v2" becomes "hall.v2.pdf", while "hall.PDF" stays
    // because case is ignored.
    if (QFileInfo(path).suffix().compare(kPDFType, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + kPDFType;
    const std::optional<QByteArray> pdf = pdfData();
    // Rendering comes before writing, so a failure leaves a file already at that path untouched.
    if (!pdf)
        return;
    if (!QVDocumentController::writeExportedFile(path, *pdf))
        return;
    // Reached only after a successful write, so a viewer is never opened on a missing file. A
    // document without a window side is saved but not opened.
    if (UserDefaults::standard().boolForKey(kOpenPDFsKey))
        if (QVDocumentWindowSide *window = doc->windowSide())
            window->openExportedFile(path);
}

void QVSectionView::writeSharingDataToFileHandle(QVSharingConnection &connection, const QString &)
{
    const std::optional<QByteArray> pdf = pdfData();
    // Nothing is written to the connection unless there is real content, so the receiving side
    // gets no empty PDF from here.
    if (!pdf || pdf->isEmpty())
        return;
    connection.writePDF(*pdf);
}

void QVSectionView::setFrameSize(const QSizeF &size)
{
    // The view can exist without a surface, and then there is no frame to size.
    if (QVViewSurface *canvas = surface())
        canvas->setFrameSize(size);
}
