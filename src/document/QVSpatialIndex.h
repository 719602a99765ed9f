// QVSpatialIndex: a uniform grid over the plot that answers which objects may meet a rectangle,
// so that a redraw of a small area asks only the objects near it. It holds each object's extent
// as it was given; the owner (a layer) tells it of every change.
#pragma once

#include <QHash>
#include <QRectF>

#include <unordered_map>
#include <vector>

class QVShape;

class QVSpatialIndex
{
public:
    // Points per grid cell: a few instruments with their labels to a cell.
    static constexpr double DefaultCellSize = 128;
    // An extent over more cells than this (or not finite) is kept apart and met by every query.
    static constexpr qsizetype MaximumCellsPerObject = 256;

    explicit QVSpatialIndex(double cellSize = DefaultCellSize);

    // Places the object by its extent, replacing the extent held before. An empty extent is
    // held too: it meets no rectangle.
    void insert(const QVShape *object, const QRectF &extent);
    void remove(const QVShape *object);
    qsizetype size() const { return _entries.size(); }
    void clear();

    // Appends every object whose extent may meet the rect (each once, in no order): at least
    // those whose extent meets it. False, appending nothing, when the rect is not finite or
    // spans so many cells that walking every object costs less.
    bool objectsMeetingRect(const QRectF &rect, std::vector<const QVShape *> &out) const;

private:
    struct Cells {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool everywhere = false;
        double count() const { return (double(x1) - x0 + 1) * (double(y1) - y0 + 1); }
    };
    // The cells under both edges of the rect; false when they are out of range.
    bool cellRange(const QRectF &rect, Cells &cells) const;
    Cells cellsFor(const QRectF &rect) const;
    static quint64 key(int x, int y) { return (quint64(quint32(x)) << 32) | quint32(y); }
    void unlink(const QVShape *object, const Cells &cells);

    double _cellSize;
    QHash<const QVShape *, Cells> _entries;
    std::unordered_map<quint64, std::vector<const QVShape *>> _cells;
    std::vector<const QVShape *> _everywhere;
};
