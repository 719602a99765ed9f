#pragma once

#include "platform/BezierPath.h"

#include <QPointF>
#include <QSizeF>

class QVSymbol;

// The palette grid: cells of one size filled row by row, `width` cells to a row, with a gap
// between cells. Every palette's data provider (libraries, the manager, a document's key) lays
// its symbols out through it, so that all palettes share one grid; a cursor carries on across
// several lists.
class QVSymbolGrid
{
public:
    QVSymbolGrid(QPointF origin, int width, QSizeF size, double preferredScale, int space)
        : m_origin(origin), m_position(origin), m_width(width), m_size(size),
          m_preferredScale(preferredScale), m_space(space)
    {
    }

    // The symbol fitted to the current cell, drawn for a view with y down; moves on a cell.
    BezierPath placeSymbol(const QVSymbol &symbol);
    // Leaves the current cell empty.
    void skipCell();
    // Where the next cell starts.
    QPointF position() const { return m_position; }

private:
    QPointF m_origin;
    QPointF m_position;
    int m_width;
    int m_column = 0;
    QSizeF m_size;
    double m_preferredScale;
    int m_space;
};
