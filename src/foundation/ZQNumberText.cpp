/*
 * Formats floats and doubles through one template, so each type gets the shortest digits for its
 * own precision, and picks the right form for a variant by its stored type. A float 0.1 gives
 * "0.1", where the widened double would give 0.10000000149011612.
 */
#include "foundation/ZQNumberText.h"

#include "platform/VariantNumbers.h"

#include <charconv>
#include <cmath>

namespace
{

template <class Number> QString shortest(Number value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Negative zero lands here too and loses its sign.
    if (value == 0)
        return QStringLiteral("0");
    char buffer[400];
    // Fixed notation for ordinary magnitudes; the shortest form otherwise, which may use an
    // exponent rather than hundreds of digits.
    const Number magnitude = std::fabs(value);
    // The limits are cast to Number so that a float 1e-6 still counts as ordinary; 1e15 itself
    // already takes the other branch.
    const bool fixed = magnitude >= Number(1e-6) && magnitude < Number(1e15);
    const auto result = fixed ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so the length comes from the end pointer.
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

} // namespace

QString shortestNumberText(float value)
{
    return shortest(value);
}

QString shortestNumberText(double value)
{
    return shortest(value);
}

QString textOfValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Float:
        return shortestNumberText(value.toFloat());
    case QMetaType::Double:
        return shortestNumberText(value.toDouble());
    default:
        if (isNumberVariant(value))
            return value.toString();
        return QString();
    }
}
