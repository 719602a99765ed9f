/*
 * Steps a cursor through palette cells, fitting one symbol's path to each.
 */
#include "libraries/QVSymbolGrid.h"

#include "libraries/QVSymbol.h"

BezierPath QVSymbolGrid::placeSymbol(const QVSymbol &symbol)
{
    BezierPath path = symbol.pathAtPoint(m_position, m_size, m_preferredScale, true);
    skipCell();
    return path;
}

void QVSymbolGrid::skipCell()
{
    // Widened so that width - 1 cannot overflow. A width of 0 never matches: one endless row.
    if (qint64(m_column) == qint64(m_width) - 1) {
        m_column = 0;
        m_position = QPointF(m_origin.x(), m_position.y() + m_size.height() + m_space);
    } else {
        ++m_column;
        m_position.rx() += m_size.width() + m_space;
    }
}
