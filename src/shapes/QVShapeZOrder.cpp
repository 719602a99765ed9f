/*
 * Builds a shape's stacking key by climbing from the shape through its containers and putting each
 * index in front, with the layer's index first of all. When indexed, positions are cached on first
 * use and not refreshed, so one object serves one ordering pass during which the stacking must not
 * change.
 */
#include "shapes/QVShapeZOrder.h"

#include "shapes/QVShape.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeLayer.h"

QList<qint64> QVShapeZOrder::keyOf(const QVShape &shape)
{
    QList<qint64> key;
    const QVShape *current = &shape;
    QVShapeContainer *container = shape.container();
    // Bounded in case of a cyclic container chain.
    for (int depth = 0; container && depth < 1000; ++depth) {
        key.prepend(indexIn(container, current));
        // A container that is itself a shape continues the climb; any other ends it.
        current = dynamic_cast<const QVShape *>(container);
        if (!current)
            break;
        container = current->container();
    }
    QVShapeLayer *layer = shape.layer();
    if (!layer) {
        // Sorts below a layer whose index is 0 or more.
        key.prepend(-1);
    } else if (!_indexed) {
        key.prepend(layer->indexInLayerManager());
    } else {
        auto found = _layers.constFind(layer);
        if (found == _layers.cend())
            found = _layers.insert(layer, layer->indexInLayerManager());
        key.prepend(*found);
    }
    return key;
}

qint64 QVShapeZOrder::indexIn(const QVShapeContainer *container, const QVShape *shape)
{
    if (!_indexed)
        return container->indexOfObject(shape);
    auto found = _indexes.constFind(container);
    if (found == _indexes.cend())
        found = _indexes.insert(container, container->indexesOfObjects());
    const auto at = found->constFind(shape);
    return at != found->cend() ? *at : container->indexOfObject(shape);
}
