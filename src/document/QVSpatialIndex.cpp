/*
 * Files each object under the grid cells its extent covers and answers a query by gathering the
 * lists of the cells under the rect. _entries remembers the cells an object was filed under, so a
 * later insert or remove can take it out of exactly those lists. Extents too wide or out of range
 * go to _everywhere instead, which each query that is answered from the grid adds whole. The three
 * containers must change together: an object left in a list after its entry is gone would still be
 * returned.
 */
#include "document/QVSpatialIndex.h"

#include "platform/Geometry.h"

#include <algorithm>
#include <cmath>

namespace
{
// Cell numbers stay well inside int.
constexpr double CellLimit = 1 << 28;

// Fills the gap with the last element, so removal moves nothing else but does not keep the order
// of the list.
void erase(std::vector<const QVShape *> &list, const QVShape *object)
{
    const auto it = std::find(list.begin(), list.end(), object);
    if (it == list.end())
        return;
    *it = list.back();
    list.pop_back();
}
} // namespace

QVSpatialIndex::QVSpatialIndex(double cellSize) : _cellSize(cellSize > 0 ? cellSize : DefaultCellSize) {}

bool QVSpatialIndex::cellRange(const QRectF &rect, Cells &cells) const
{
    // Floors of both edges: a rect that touches a cell's edge is in that cell too, so that any
    // two rects that meet share a cell.
    const double x0 = std::floor(minX(rect) / _cellSize), x1 = std::floor(maxX(rect) / _cellSize);
    const double y0 = std::floor(minY(rect) / _cellSize), y1 = std::floor(maxY(rect) / _cellSize);
    // Written as a negated "less than" so that a NaN edge, for which each comparison is false, is
    // refused as well. The casts below are then in range.
    if (!(std::abs(x0) < CellLimit && std::abs(x1) < CellLimit && std::abs(y0) < CellLimit &&
          std::abs(y1) < CellLimit))
        return false;
    cells.x0 = int(x0);
    cells.x1 = int(x1);
    cells.y0 = int(y0);
    cells.y1 = int(y1);
    return true;
}

QVSpatialIndex::Cells QVSpatialIndex::cellsFor(const QRectF &rect) const
{
    // Default cells run from 0 to -1, so an empty extent gives loops that never run and a count of
    // 0.
    Cells cells;
    if (isEmptyRect(rect))
        return cells;
    // An extent of 16 by 16 cells (256) is still listed cell by cell; 17 by 16 (272) goes to the
    // everywhere list.
    if (!cellRange(rect, cells) || cells.count() > double(MaximumCellsPerObject)) {
        cells = Cells{};
        cells.everywhere = true;
    }
    return cells;
}

void QVSpatialIndex::insert(const QVShape *object, const QRectF &extent)
{
    const Cells cells = cellsFor(extent);
    const auto found = _entries.find(object);
    if (found != _entries.end()) {
        // With cells of 128, a move from x 10..20 to 30..40 stays in column 0, and nothing needs
        // relinking.
        const Cells &old = found.value();
        if (old.everywhere == cells.everywhere && old.x0 == cells.x0 && old.x1 == cells.x1 &&
            old.y0 == cells.y0 && old.y1 == cells.y1)
            return;
        unlink(object, old);
    }
    _entries.insert(object, cells);
    if (cells.everywhere) {
        _everywhere.push_back(object);
        return;
    }
    for (int x = cells.x0; x <= cells.x1; ++x)
        for (int y = cells.y0; y <= cells.y1; ++y)
            _cells[key(x, y)].push_back(object);
}

void QVSpatialIndex::unlink(const QVShape *object, const Cells &cells)
{
    if (cells.everywhere) {
        erase(_everywhere, object);
        return;
    }
    for (int x = cells.x0; x <= cells.x1; ++x)
        for (int y = cells.y0; y <= cells.y1; ++y) {
            const auto it = _cells.find(key(x, y));
            if (it == _cells.end())
                continue;
            erase(it->second, object);
            // Dropping emptied cells keeps _cells.size() equal to the cells in use, which the
            // query's cost test counts on.
            if (it->second.empty())
                _cells.erase(it);
        }
}

void QVSpatialIndex::remove(const QVShape *object)
{
    const auto found = _entries.find(object);
    if (found == _entries.end())
        return;
    unlink(object, found.value());
    _entries.erase(found);
}

void QVSpatialIndex::clear()
{
    _entries.clear();
    _cells.clear();
    _everywhere.clear();
}

bool QVSpatialIndex::objectsMeetingRect(const QRectF &rect, std::vector<const QVShape *> &out) const
{
    if (isEmptyRect(rect))
        return true;
    Cells cells;
    // Beyond the number of cells in use, visiting the cells costs more than the walk.
    if (!cellRange(rect, cells) || cells.count() > double(_cells.size()) + double(_entries.size()))
        return false;
    // What the caller already had in out lies before this position and is neither sorted nor
    // thinned.
    const size_t from = out.size();
    out.insert(out.end(), _everywhere.begin(), _everywhere.end());
    for (int x = cells.x0; x <= cells.x1; ++x)
        for (int y = cells.y0; y <= cells.y1; ++y) {
            const auto it = _cells.find(key(x, y));
            if (it != _cells.end())
                out.insert(out.end(), it->second.begin(), it->second.end());
        }
    // An object over several cells was met in each.
    std::sort(out.begin() + qsizetype(from), out.end());
    out.erase(std::unique(out.begin() + qsizetype(from), out.end()), out.end());
    return true;
}
