/*
 * Turns patch text into an absolute address and a level, keeping the written text beside both
 * numbers. Reading goes through the setters, which set number and text together; comparison uses
 * the numbers alone, so two spellings of one address and level are equal.
 */
#include "dmx/QVPatchElement.h"

#include "foundation/ZQStringUtilities.h"

#include <limits>

QVPatchElement QVPatchElement::patchElementWithString(const QString &text)
{
    QVPatchElement element;
    element.setStringValue(text);
    return element;
}

QVPatchElement QVPatchElement::patchElementWithAddressString(const QString &address, const QString &level)
{
    QVPatchElement element;
    element.setAddressWithString(address);
    if (!level.isEmpty())
        element.setLevelWithString(level);
    return element;
}

void QVPatchElement::setStringValue(const QString &text)
{
    QString entry = text;
    const qsizetype at = entry.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        const qsizetype second = entry.indexOf(QLatin1Char('@'), at + 1);
        if (second >= 0)
            entry.truncate(second);
    }
    // The address text keeps the level part: "2.17@50@9" is cut to "2.17@50", which is stored
    // whole as address text, while "50" alone becomes the level text.
    setAddressWithString(entry);
    setLevelWithString(at >= 0 ? std::optional<QString>(entry.mid(at + 1)) : std::nullopt);
}

void QVPatchElement::setAddressWithString(const QString &text)
{
    _address = addressOnly(text);
    _addressString = text;
}

void QVPatchElement::setLevelWithString(const std::optional<QString> &text)
{
    _level = text ? decodeLevelString(*text) : 100.0;
    _levelString = text.value_or(QString());
}

bool QVPatchElement::isEqualToPatchElement(const QVPatchElement &other) const
{
    return _address == other._address && _level == other._level;
}

bool QVPatchElement::isEqualToString(const QString &text) const
{
    return isEqualToPatchElement(patchElementWithString(text));
}

void QVPatchElement::offsetAddress(qint64 offset)
{
    qint64 moved = 0;
    // An overflowing sum stops at the 64-bit limit on the offset's side instead of wrapping round.
    if (__builtin_add_overflow(_address, offset, &moved))
        moved = offset > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    _address = moved;
    _addressString = ZQStringUtilities::encodeUniverseNotation(_address);
}
