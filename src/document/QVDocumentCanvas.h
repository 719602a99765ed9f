// What the document asks of its plan canvas when one is shown: the grid under the current layer,
// the solo drawing mode and path reshaping. The canvas folder implements it; the document finds
// it behind its window side's main view, so a document without a window asks nothing.
#pragma once

class QPainter;
class QRectF;

class QVDocumentCanvas
{
public:
    virtual ~QVDocumentCanvas() = default;

    // The grid, its axis lines and the page breaks, as the view settings ask.
    virtual void drawGridIfNeededInRect(QPainter &painter, const QRectF &rect) = 0;
    virtual void setSoloSelection(bool solo) = 0;
    virtual bool reshapePaths() const = 0;
};
