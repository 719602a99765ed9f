/*
 * Turns a field's text into a sort number by cutting it down first and then applying the first
 * rule that fits. The order matters: the dimmer and dotted-channel rules depend on the key and
 * must come before the general ones.
 */
#include "foundation/QVStringUtilities.h"

#include "foundation/ZQStringUtilities.h"

double QVStringUtilities::decodeNumericProperty(const QVariant &value, const QString &key)
{
    QString s = value.isValid() && !value.isNull() ? value.toString() : QString();
    const qsizetype at = s.indexOf(QLatin1Char('@'));
    if (at >= 0)
        s.truncate(at); // a patch level does not count
    // Also protects the reads of s[0] below. A lone "#" is kept further down for the same reason.
    if (s.isEmpty())
        return 0.0f;
    if (s.size() > 1 && s[0] == QLatin1Char('#'))
        s.remove(0, 1);

    if (key == QLatin1String("dim"))
        return decodeDimmerString(s);

    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (key == QLatin1String("chan") && dot >= 0) {
        // Sub-index 500 + n (the fine half of n) sorts directly after sub-index n.
        const int channel = leadingInt(s.left(dot));
        const int sub = leadingInt(s.mid(dot + 1));
        if (sub <= 499)
            return channel + sub / 500.0;
        // Sub-index 17 of channel 2 gives 2.034, 517 gives 2.035 and 18 gives 2.036.
        return channel + 0.001 + (sub - 500.0) / 500.0;
    }

    const QChar first = s[0];
    if ((first >= QLatin1Char('0') && first <= QLatin1Char('9')) || first == QLatin1Char('-'))
        return decodeLastCharacter(s);
    float e = static_cast<float>(first.unicode());
    // "A7" becomes 65 + 7 / 1000, about 65.007, so texts sort by first character and then by
    // number.
    if (s.size() > 1)
        e = e + leadingNumber(s.mid(1)) / 1000.0f;
    return e;
}
