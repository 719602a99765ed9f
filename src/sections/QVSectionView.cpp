#include "sections/QVSectionView.h"

#include "canvas/QVViewSurface.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVSectionController.h"
#include "document/QVSectionLayer.h"
#include "document/QVViewSettingsModel.h"
#include "platform/PainterStateGuard.h"

#include <QAction>
#include <QPainter>

QVSectionView::QVSectionView(QVDocument *document, QVSectionLayer *layer) : QVView(document), _layer(layer)
{
}

QVShapeSectionLayer *QVSectionView::sectionLayer() const
{
    return _layer;
}

QVLayer *QVSectionView::currentLayer() const
{
    return _layer;
}

void QVSectionView::drawRect(QPainter &painter, const QRectF &dirty, bool)
{
    QVDocument *doc = document();
    if (!doc || doc->qvclosing() || !_layer)
        return;
    const PainterStateGuard saved(painter);
    if (const QVDocumentWorldSpace *space = doc->world())
        painter.fillRect(QRectF(QPointF(0, 0), space->documentSize()), Qt::white);
    _layer->drawAllInRect(painter, dirty);
}

bool QVSectionView::respondsToAction(const QString &action) const
{
    return action == ReverseSectionAction || action == ToggleSectionNamesAction || QVView::respondsToAction(action);
}

void QVSectionView::performAction(const QString &action, QAction *sender)
{
    const bool reverse = action == ReverseSectionAction;
    if (!reverse && action != ToggleSectionNamesAction) {
        QVView::performAction(action, sender);
        return;
    }
    if (!_layer)
        return;
    if (reverse)
        _layer->setReversed(!_layer->isReversed());
    else
        _layer->setShowNames(!_layer->showNames());
    QVDocument *doc = document();
    QVSectionController *controller = doc ? doc->sectionController(!_layer->isFront()) : nullptr;
    // Reversing projects the plan again; names only redraw.
    if (reverse && controller)
        controller->reloadSection();
    setNeedsDisplay();
}

bool QVSectionView::validateMenuItem(QAction *item) const
{
    if (!item)
        return false;
    const QString action = item->objectName();
    if ((action == ReverseSectionAction || action == ToggleSectionNamesAction) && _layer) {
        item->setCheckable(true);
        item->setChecked(action == ReverseSectionAction ? _layer->isReversed() : _layer->showNames());
    } else {
        // The plan canvas's titles and marks, read from the section's own settings.
        QVView::validateMenuItem(item);
    }
    return true;
}

void QVSectionView::toggleGrid()
{
    if (QVViewSettingsModel *settings = viewSettings()) {
        settings->toggleDrawGrid();
        setNeedsDisplay();
    }
}

void QVSectionView::toggleSnapToGrid()
{
    if (QVViewSettingsModel *settings = viewSettings())
        settings->toggleSnapToGrid();
}

void QVSectionView::setFrameSize(const QSizeF &size)
{
    if (QVViewSurface *canvas = surface())
        canvas->setFrameSize(size);
}
