#include "shapes/QVShapeWorld.h"

#include <QLocale>

#include <charconv>
#include <string>

namespace
{

// A number at single precision from [begin, end), which must start with the number. No number,
// or one out of single range, reads as 0: a length of infinity would wreck the plot it is typed
// into.
float readFloat(const char *begin, const char *end)
{
    float value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return 0;
    return value;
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
    const QString text = lengthObjectText(object);
    std::string main;
    std::string inches;
    bool digitSeen = false;
    bool negative = false;
    bool inchesPart = false;
    bool footMark = false;
    bool inchMark = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'-') {
            if (!digitSeen)
                negative = true;
            else
                inchesPart = true;
        } else if ((c >= u'0' && c <= u'9') || c == u'.') {
            (inchesPart ? inches : main).push_back(char(c));
            digitSeen = true;
        } else if (c == u'\'') {
            // A foot mark after the feet ends them, with or without a hyphen: 5'6" is 5.5 feet.
            footMark = true;
            if (digitSeen)
                inchesPart = true;
        } else if (c == u'"') {
            inchMark = true;
        }
    }

    float value = readFloat(main.data(), main.data() + main.size());
    if (inchesPart)
        value += readFloat(inches.data(), inches.data() + inches.size()) / 12.0;
    else if (forScale && inchMark && !footMark)
        value /= 12.0;
    if (negative)
        value = -value;
    return value;
}
