#pragma once

#include <QString>
#include <QVariant>

// Turns an information field's text ("12", "12A", "2.17", "12.3", "#5", "A7") into one number
// by its numeric meaning, for sorting and comparing. Dimmers read as absolute DMX addresses,
// channels with a "." as channel and sub-channel, everything else as a number with a letter
// suffix or, when it does not begin like a number, by its first character.
class QVStringUtilities
{
public:
    QVStringUtilities() = delete;

    // The value may be a text, a number or absent. The result keeps the exact value of the
    // int, double or float that each rule yields.
    static double decodeNumericProperty(const QVariant &value, const QString &key);
};
