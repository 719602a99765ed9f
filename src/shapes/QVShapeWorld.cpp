#include "shapes/QVShapeWorld.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <string>

namespace
{

// A number at single precision from [begin, end), which must start with the number. No number,
// or one out of single range, reads as 0: a length of infinity would wreck the plot it is typed
// into.
float readFloat(const char *begin, const char *end, bool &inRange)
{
    float value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        inRange = false;
    if (result.ec != std::errc())
        return 0;
    return value;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The length of the exponent ("e9", "E-3", "e+12") that starts at the index, or 0 when the
// letter there begins none.
qsizetype exponentLength(const QString &text, qsizetype at)
{
    if (at >= text.size() || (text[at] != u'e' && text[at] != u'E'))
        return 0;
    qsizetype end = at + 1;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    const qsizetype digits = end;
    while (end < text.size() && isDigit(text[end].unicode()))
        ++end;
    return end > digits ? end - at : 0;
}

struct Reading {
    float value = 0;
    // False when digits go on after their number has ended ("1x9", "5 6", "1,5") or a number is
    // out of single range: joined or cut, such a text reads as a length nobody typed.
    bool understood = true;
};

Reading readLength(const QString &text, bool forScale)
{
    // The digits and points of the feet (or only) part and of the inches part, joined as they
    // always have been; a number's own exponent goes with it.
    std::string parts[2];
    // Whether the number of a part has ended, and whether it has its point.
    bool ended[2] = {false, false};
    bool pointed[2] = {false, false};
    int part = 0;
    bool digitSeen = false;
    bool negative = false;
    bool footMark = false;
    bool inchMark = false;
    Reading reading;
    const auto endNumber = [&] {
        if (!parts[part].empty())
            ended[part] = true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'-') {
            if (!digitSeen) {
                negative = true;
            } else {
                endNumber();
                part = 1;
            }
        } else if (isDigit(c)) {
            if (ended[part])
                reading.understood = false;
            parts[part].push_back(char(c));
            digitSeen = true;
        } else if (c == u'.') {
            if (pointed[part])
                endNumber();
            pointed[part] = true;
            parts[part].push_back('.');
        } else if (const qsizetype exponent =
                       !parts[part].empty() && !ended[part] ? exponentLength(text, i) : 0) {
            // "1e9" is a thousand million, not nineteen.
            parts[part] += text.mid(i, exponent).toStdString();
            i += exponent - 1;
            ended[part] = true;
        } else {
            endNumber();
            if (c == u'\'') {
                // A foot mark after the feet ends them, with or without a hyphen: 5'6" is 5.5 feet.
                footMark = true;
                if (digitSeen)
                    part = 1;
            } else if (c == u'"') {
                inchMark = true;
            }
        }
    }

    bool inRange = true;
    reading.value = readFloat(parts[0].data(), parts[0].data() + parts[0].size(), inRange);
    if (part == 1)
        reading.value += readFloat(parts[1].data(), parts[1].data() + parts[1].size(), inRange) / 12.0;
    else if (forScale && inchMark && !footMark)
        reading.value /= 12.0;
    if (negative)
        reading.value = -reading.value;
    reading.understood = reading.understood && inRange;
    return reading;
}

} // namespace

QString QVShapeWorld::lengthObjectText(const QVariant &object)
{
    switch (object.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(object.toDouble(), 'f', QLocale::FloatingPointShortest);
    default:
        return object.toString();
    }
}

double QVShapeWorld::floatWithAnnotatedObject(const QVariant &object, bool forScale)
{
    return readLength(lengthObjectText(object), forScale).value;
}

bool QVShapeWorld::isReadableLength(const QVariant &object)
{
    const QString text = lengthObjectText(object);
    // An empty entry keeps its old meaning (0, or no value where a key may be empty); a text
    // without a digit is no length at all.
    if (text.isEmpty())
        return true;
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return isDigit(c.unicode()); }))
        return false;
    return readLength(text, false).understood;
}
