// What a shape needs of the layer or group that owns it.
#pragma once

#include <QHash>
#include <QtGlobal>

#include <memory>

class QVShape;
class QVShapeLayer;

// Adopted by layers and groups. The container owns its shapes; each shape keeps a plain
// back-link to it.
class QVShapeContainer
{
public:
    virtual ~QVShapeContainer() = default;

    // The container's own container; a layer has none.
    virtual QVShapeContainer *container() const = 0;
    // A layer answers itself, a group the layer that holds it.
    virtual QVShapeLayer *layer() const = 0;

    virtual void addObject(const std::shared_ptr<QVShape> &object) = 0;
    virtual void insertObject(const std::shared_ptr<QVShape> &object, qint64 index) = 0;
    virtual void removeObject(const std::shared_ptr<QVShape> &object) = 0;
    virtual bool containsObject(const QVShape *object) const = 0;
    // NotFound (platform/Geometry.h) when the object is not a direct member.
    virtual qint64 indexOfObject(const QVShape *object) const = 0;
    // Every direct member's index, found in one walk, for orderings that ask many members;
    // empty where indexOfObject has to answer one at a time.
    virtual QHash<const QVShape *, qint64> indexesOfObjects() const { return {}; }
    // The object offset places after the given one, for stepping through objects.
    virtual std::shared_ptr<QVShape> nextObjectAfter(const QVShape *object, qint64 offset,
                                                     bool sameLayerOnly) = 0;
};

// Each listed object's index (shared or plain pointers), found in one walk; an object listed
// twice keeps its first index, as a search finds it.
template <typename List> QHash<const QVShape *, qint64> indexesOfShapesIn(const List &objects)
{
    QHash<const QVShape *, qint64> indexes;
    indexes.reserve(qsizetype(objects.size()));
    for (qint64 i = qint64(objects.size()) - 1; i >= 0; --i)
        indexes.insert(std::to_address(objects[i]), i);
    return indexes;
}
