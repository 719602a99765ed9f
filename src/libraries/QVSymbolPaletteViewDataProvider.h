// QVSymbolPaletteViewDataProvider: what a symbol palette asks of whatever holds its symbols (a
// document's key, a symbol library): the symbols laid out on the palette grid, and the tooltip
// of each cell.
#pragma once

#include "platform/BezierPath.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QVSymbolPaletteViewDataProvider
{
public:
    virtual ~QVSymbolPaletteViewDataProvider() = default;
    // One path per symbol in index order, the first cell's reference point at origin, width
    // cells to a row of the given size and gap, drawn for a view with y down. A symbol that
    // cannot be drawn gives an empty path, so that indexes stay those of the cells.
    virtual QList<BezierPath> symbolPathArrayAtPoint(QPointF origin, int width, QSizeF size,
                                                     double preferredScale, int space) const = 0;
    // The tooltip of a cell; an empty text gives the cell none.
    virtual QString symbolToolTipStringForIndex(qint64 index) const = 0;
};
