/*
 * Answers a position's place from the order when one was given, else from the list itself.
 */
#include "instruments/QVBasicLightSortSpecifier.h"

void QVBasicLightSortSpecifier::setPositions(const QList<const QVShape *> &positions)
{
    _positions = positions;
    // The order and the index describe the old list, so both go with it.
    _order = nullptr;
    _lookups = 0;
    _index.reset();
}

qsizetype QVBasicLightSortSpecifier::indexOfPosition(const QVShape *position) const
{
    if (!position)
        return -1;
    if (_order)
        return _order->indexOf(position);
    // With three positions, lookups one to three search and the fourth builds the index.
    if (!_index && ++_lookups <= _positions.size())
        return _positions.indexOf(position);
    if (!_index) {
        _index.emplace();
        _index->reserve(_positions.size());
        // The first place of a position listed twice, as a search finds it.
        for (qsizetype i = _positions.size() - 1; i >= 0; --i)
            _index->insert(_positions.at(i), i);
    }
    return _index->value(position, -1);
}
