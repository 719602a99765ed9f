// The context a shape reaches through its layer: document, world, undo manager, plan canvas.
#pragma once

#include "shapes/QVShapeContainer.h"

#include <QString>

#include <memory>

class QVShapeWorld;
class QVShapeDocument;
class QVShapeView;
class UndoManager;

// Implemented by the document's layers; every answer may be none while the layer is not yet
// part of a document.
class QVShapeLayer : public QVShapeContainer
{
public:
    virtual QVShapeDocument *document() const = 0;
    virtual QVShapeWorld *world() const = 0;
    virtual UndoManager *undoManager() const = 0;
    // The document's plan canvas.
    virtual QVShapeView *view() const = 0;
    // The world's flip flag: y grows downward on the canvas.
    virtual bool isFlipped() const = 0;
    virtual bool dim() const = 0;
    virtual QString name() const = 0;
    // The layer's place among its layer manager's layers (stacking order across layers).
    virtual qint64 indexInLayerManager() const = 0;
    // The first layer of this layer's layer manager with that name, or none.
    virtual QVShapeLayer *layerWithTitle(const QString &title) const { return nullptr; }
    // Expires when the layer is gone, so that a shape naming it as its plan layer lets go; none
    // for a layer no shared_ptr holds.
    virtual std::weak_ptr<const void> lifetime() const { return {}; }
    // Brackets a change of many objects (ungrouping): removals inside it are not reported to
    // the document one by one.
    virtual void beginGroupOperation() {}
    virtual void endGroupOperation() {}
    // A group of this layer gained, lost or restacked members: what the layer knows of the
    // objects under it is out of date.
    virtual void groupMembersChanged() const {}
    // The object (one of the layer's, or a member or label of one) may draw elsewhere now, or
    // is about to: the layer's drawing index takes its place again before the next draw.
    virtual void drawingAreaChanged(const QVShape *object) const {}
};
