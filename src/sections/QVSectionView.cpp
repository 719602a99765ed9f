#include "sections/QVSectionView.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVSectionLayer.h"
#include "platform/PainterStateGuard.h"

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
