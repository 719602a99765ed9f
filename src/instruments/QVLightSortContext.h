// What a sort of instruments asks of its caller: up to three information keys, compared in
// order until one tells two instruments apart, and the order of the positions by which "hang"
// sorts. Reports, key blocks and the document's lists each answer it their own way.
#pragma once

#include <QList>
#include <QString>

class QVShape;

class QVLightSortContext
{
public:
    virtual ~QVLightSortContext() = default;
    // Any key may be null or empty: it then tells no two instruments apart.
    virtual QString keyOne() const = 0;
    virtual QString keyTwo() const = 0;
    virtual QString keyThree() const = 0;
    virtual const QList<const QVShape *> &positions() const = 0;
    // The place of the position in positions(); -1 for none or one not listed.
    virtual qsizetype indexOfPosition(const QVShape *position) const
    {
        return position ? positions().indexOf(position) : -1;
    }
};
