// Stacking keys for ordering many shapes at once: each container's members are indexed in one
// walk of it, so that a sort does not search a layer of thousands of objects per comparison as
// QVShape::compareZOrder does.
#pragma once

#include <QHash>
#include <QList>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

class QVShape;
class QVShapeContainer;
class QVShapeLayer;

class QVShapeZOrder
{
public:
    // Not indexed, each container is searched for the shape: cheaper for a single comparison.
    explicit QVShapeZOrder(bool indexed = true) : _indexed(indexed) {}

    // The key QVShape::compareZOrder compares: the layer's index, then the index in each
    // container from the layer down.
    QList<qint64> keyOf(const QVShape &shape);

    // Stable sort of shared or plain pointers into stacking order, lowest first.
    template <typename List> static void sort(List &shapes)
    {
        QVShapeZOrder order;
        std::vector<std::pair<QList<qint64>, qsizetype>> keyed;
        keyed.reserve(size_t(shapes.size()));
        for (qsizetype i = 0; i < qsizetype(shapes.size()); ++i)
            keyed.emplace_back(order.keyOf(*shapes[i]), i);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
            return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end());
        });
        List sorted;
        sorted.reserve(shapes.size());
        for (const auto &entry : keyed)
            sorted.push_back(std::move(shapes[entry.second]));
        shapes = std::move(sorted);
    }

private:
    qint64 indexIn(const QVShapeContainer *container, const QVShape *shape);

    bool _indexed;
    QHash<const QVShapeContainer *, QHash<const QVShape *, qint64>> _indexes;
    QHash<const QVShapeLayer *, qint64> _layers;
};
