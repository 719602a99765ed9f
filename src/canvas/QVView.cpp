/*
 * Connects a canvas view to its document and to the surface it is drawn on. The getters reach
 * through the document to its undo manager, selection, layers, world and settings, and give null
 * or a neutral value when there is none. Redraw requests go to the surface, if one is set. The
 * toggles change the settings in force, and those for grid, snapping and page breaks also mark the
 * document as changed. From construction to destruction the view listens for refresh, dimension
 * style and tool changes.
 */
#include "canvas/QVView.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVViewSurface.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVToolPalette.h"
#include "document/QVViewSettingsModel.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "shapes/QVDragState.h"
#include "shapes/QVFieldEditor.h"

#include <QAction>
#include <QDateTime>
#include <QDebug>

#include <cmath>
#include <cstdio>

namespace
{
// Shared by all views. It starts at 0, so the first report prints the seconds since the epoch
// rather than an interval.
double s_lastReportTime = 0;
double nowInSeconds()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}
} // namespace

// The three observers are registered under this, the token the destructor removes them by. Their
// lambdas hold the bare pointer, so none may outlive the view.
QVView::QVView(QVDocument *document) : _delegate(document)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    _observers.append(center.addObserver(this, QVDocument::RefreshViewsNotification, nullptr,
                                         [this](const Notification &n) { refreshQVViews(n); }));
    _observers.append(center.addObserver(this, DimensionStyleChangedNotification, nullptr,
                                         [this](const Notification &n) { dimensionStyleChanged(n); }));
    _observers.append(center.addObserver(this, QVToolPalette::ToolChangeNotification, nullptr,
                                         [this](const Notification &n) { toolChange(n); }));
}

QVView::~QVView()
{
    // Comes first, so that no notification can reach the view while it is being taken apart.
    NotificationCenter::defaultCenter().removeObserver(this);
    // A gesture still open when the view goes closes its group; the document outlives its views.
    _gestureGroup.reset();
    _mouseGroup.reset();
}

void QVView::setRulers(QVRulerMarkerLines *horizontal, QVRulerMarkerLines *vertical)
{
    _horizontalRuler = horizontal;
    _verticalRuler = vertical;
}

UndoManager *QVView::undoManager() const
{
    return document() ? document()->undoManager() : nullptr;
}

QVSelectionManager *QVView::selectionManager() const
{
    return document() ? QVSelectionManager::selectionManagerOf(*document()) : nullptr;
}

QVDocumentSelection *QVView::documentSelection() const
{
    return document() ? document()->selectionManager() : nullptr;
}

QVLayer *QVView::currentLayer() const
{
    return document() ? document()->currentLayer() : nullptr;
}

const void *QVView::window() const
{
    return _surface ? _surface->windowIdentity() : nullptr;
}

QObject *QVView::alertWindow() const
{
    return _surface ? _surface->alertWindow() : nullptr;
}

QVLayerManager *QVView::layerSelectionProvider() const
{
    // Borrowed: the document keeps the layer manager, and the pointer must not be held beyond it.
    return document() ? document()->layerManager().get() : nullptr;
}

QList<std::shared_ptr<QVShape>> QVView::selectableObjects() const
{
    const QVLayerManager *layers = layerSelectionProvider();
    return layers ? layers->selectableObjects() : QList<std::shared_ptr<QVShape>>();
}

QVDocumentWorldSpace *QVView::world() const
{
    return document() ? document()->world() : nullptr;
}

// The current layer's own settings win over the document's. Zoom, rulers and the toggles below
// therefore act on the layer when it has settings, and on the whole document otherwise.
QVViewSettingsModel *QVView::viewSettings() const
{
    if (const QVLayer *layer = currentLayer())
        if (QVViewSettingsModel *settings = layer->viewSettings())
            return settings;
    return document() ? document()->qvviewSettings() : nullptr;
}

QVDocumentViewSettingsManager *QVView::docViewSettings() const
{
    return document() ? document()->viewSettings() : nullptr;
}

bool QVView::isFlipped() const
{
    const QVDocumentWorldSpace *w = world();
    // Without a world the view counts as not flipped.
    return w && w->flip();
}

double QVView::zoom() const
{
    const QVViewSettingsModel *settings = viewSettings();
    const double z = settings ? settings->zoom() : 1.0;
    // A zoom a file stored that no view can show counts as 100 %, so nothing divides by it.
    return std::isfinite(z) && z > 0 ? z : 1.0;
}

void QVView::setNeedsDisplayInRect(const QRectF &rect)
{
    if (_surface)
        _surface->setNeedsDisplayInRect(rect);
}

void QVView::setNeedsDisplay()
{
    if (_surface)
        _surface->setNeedsDisplay();
}

void QVView::setFieldEditorFrame(const std::optional<QRectF> &frame, bool plainTextView)
{
    _fieldEditorFrame = frame;
    _fieldEditorIsPlainText = plainTextView;
}

void QVView::setSoloSelection(bool solo)
{
    if (solo == _soloSelection)
        return;
    const QVDocumentSelection *selection = documentSelection();
    // Solo cannot be turned on with nothing selected, but it can always be turned off, even after
    // the selection has become empty.
    if (solo && (!selection || selection->selectionCount() == 0))
        return;
    _soloSelection = solo;
    setNeedsDisplay();
}

void QVView::zoomIn()
{
    setDocumentZoom(zoom() * 2);
}

void QVView::zoomOut()
{
    setDocumentZoom(zoom() * 0.5);
}

void QVView::toggleRuler()
{
    if (const QVViewSettingsModel *settings = viewSettings())
        setShowingRulers(!settings->showRulers());
}

void QVView::toggleGrid()
{
    QVViewSettingsModel *settings = viewSettings();
    if (!settings)
        return;
    settings->toggleDrawGrid();
    // No null test is needed: viewSettings() finds settings only through the document, so having
    // them means there is one.
    document()->updateChangeCount(QVDocument::ChangeDone);
    setNeedsDisplay();
}

// No redraw is requested here, unlike for the grid and page breaks; the document is only marked as
// changed.
void QVView::toggleSnapToGrid()
{
    QVViewSettingsModel *settings = viewSettings();
    if (!settings)
        return;
    settings->toggleSnapToGrid();
    document()->updateChangeCount(QVDocument::ChangeDone);
}

void QVView::toggleShowPageBreaks()
{
    QVViewSettingsModel *settings = viewSettings();
    if (!settings)
        return;
    settings->toggleShowPageBreaks();
    document()->updateChangeCount(QVDocument::ChangeDone);
    setNeedsDisplay();
}

void QVView::refreshQVViews(const Notification &notification)
{
    // The observer was registered without a sender, so this comparison is what keeps refreshes
    // meant for other documents from redrawing this view.
    if (document() && notification.object == document()->notificationObject())
        setNeedsDisplay();
}

// The sender is not compared here: a style change from anywhere is passed on to this document's
// layers.
void QVView::dimensionStyleChanged(const Notification &)
{
    if (QVLayerManager *layers = document() ? document()->layerManager().get() : nullptr)
        layers->dimensionStyleChanged();
}

// This and the five accessors below go to QVDragState, which is addressed by class and not through
// a member. The views thus share one drag state, and a value set through one is read through
// another.
QPointF QVView::dragAnchor()
{
    return QVDragState::dragAnchor();
}

void QVView::setDragAnchor(const QPointF &anchor)
{
    QVDragState::setDragAnchor(anchor);
}

qint32 QVView::dragState()
{
    return QVDragState::dragState();
}

void QVView::setDragState(qint32 state)
{
    QVDragState::setDragState(state);
}

bool QVView::mouseWasDragged()
{
    return QVDragState::mouseWasDragged();
}

void QVView::setMouseWasDragged(bool dragged)
{
    QVDragState::setMouseWasDragged(dragged);
}

// Prints the seconds since the previous report, whichever view made it, and restarts the count:
// two calls a quarter of a second apart show 0.250000 for the second.
void QVView::reportTime(const QString &label)
{
    const double now = nowInSeconds();
    qDebug().noquote() << QString::asprintf("%s => %f\n", qPrintable(label), now - s_lastReportTime);
    s_lastReportTime = now;
}
