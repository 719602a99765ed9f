// What the selection manager needs of the canvas view the user works in; the plan canvas and
// the section views implement it, tests use a small fake.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>

class QVLayer;
class QVShape;
class QVShapeView;

class QVSelectionViewHost
{
public:
    virtual ~QVSelectionViewHost() = default;

    // The objects "Select All" selects, in stacking order.
    virtual QList<std::shared_ptr<QVShape>> selectableObjects() const = 0;
    // Solo selection draws the layers lightened and the selection on top.
    virtual void setSoloSelection(bool solo) {}
    // The layer new objects go into; stepping through objects walks it.
    virtual QVLayer *currentLayer() const = 0;
    // The window showing the view, brought back to the front after an edit elsewhere.
    virtual const void *window() const { return nullptr; }
    // The world's flip flag as the view shows it; measuring graphics keep to the screen side.
    virtual bool isFlipped() const { return false; }
    // A front or side section, where plan measuring commands do nothing and moved instruments
    // keep their positions.
    virtual bool isSectionView() const { return false; }
    // Scrolls so that the selection is visible.
    virtual void scrollToSelection() {}

    // Pasting, dropping and copying.
    // The view objects shown in it answer (QVShape::view); none for a view outside a window.
    virtual QVShapeView *shapeView() const { return nullptr; }
    // The view's bounds, the whole page; empty lets the document's page size stand in.
    virtual QRectF viewBounds() const { return {}; }
    // The part of the page on screen; empty: the whole page.
    virtual QRectF visibleRect() const { return {}; }
    virtual void scrollRectToVisible(const QRectF &rect) {}
    // The zoom copy draws its picture at.
    virtual double zoom() const { return 1; }
    // Where the next paste is centred; none is no anchor (the page corner is a point like any
    // other).
    virtual std::optional<QPointF> lastClick() const { return std::nullopt; }
    virtual void setLastClick(const std::optional<QPointF> &point) {}
};
