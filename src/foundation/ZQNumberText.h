// Numbers as the text a dictionary value shows and a file stores: the shortest decimal that
// reads back to the same value, without an exponent for ordinary magnitudes, so that a value
// read and written again keeps its text.
#pragma once

#include <QString>
#include <QVariant>

// Single-precision values take the shortest text of the float, not of the widened double.
QString shortestNumberText(float value);
QString shortestNumberText(double value);
// Texts as they are; floats and doubles as above; other numbers in decimal; a null text for
// anything else.
QString textOfValue(const QVariant &value);
