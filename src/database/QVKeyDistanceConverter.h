#pragma once

#include <QString>

// Turns a length in points into text in the document's ruler unit. Instrument types write their
// distances through it so that they need not know the document.
class QVKeyDistanceConverter
{
public:
    virtual ~QVKeyDistanceConverter() = default;
    virtual QString rulerStringFromFloat(double points) const = 0;
};
