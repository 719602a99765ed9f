// Formatting and parsing of lengths and weights in the document's ruler unit.
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStringUtilities.h"

#include <charconv>
#include <cmath>

namespace
{

constexpr double kPoundsPerKilogram = 2.2;

// Scale points of a typed length: a foot is 18, a metre 56.7, as in the formatter, so that a
// typed metric length shows again as typed.
constexpr double kScalePointsPerFoot = 18.0;
constexpr double kScalePointsPerInch = 1.5;
constexpr double kScalePointsPerMeter = QVDocumentWorldSpace::kScaleMetersPointsPerUnit;
constexpr double kScalePointsPerCentimeter = 0.567;
constexpr double kScalePointsPerMillimeter = 0.0567;

const QChar kInchMark = u'"';
const QChar kFootMark = u'\'';

// The text of a length, built in bytes. Numbers are written as "%.7g" of a single-precision
// value: at most seven significant digits, no trailing zeros (2.5, 3, 0.13).
class LengthText
{
public:
    void append(char c) { _buf[_len++] = c; }
    void append(const char *s)
    {
        while (*s)
            append(*s++);
    }
    void appendNumber(float value)
    {
        _len =
            std::to_chars(_buf + _len, _buf + sizeof _buf, value, std::chars_format::general, 7).ptr - _buf;
    }
    void appendWhole(double value)
    {
        _len = std::to_chars(_buf + _len, _buf + sizeof _buf, value, std::chars_format::fixed, 0).ptr - _buf;
    }
    QString toString() const { return QString::fromLatin1(_buf, _len); }

private:
    // Room for the longest whole double (309 digits) and a number beside it.
    char _buf[400];
    qsizetype _len = 0;
};

} // namespace

// Formatting ------------------------------------------------------------------------------------

QString QVDocumentWorldSpace::rulerStringFromFloat(double points, bool shouldRound, double rounding,
                                                   const QString &units)
{
    double value = points;
    if (shouldRound && rounding > 0)
        value = std::round(value / rounding) * rounding;

    // Written into a byte buffer and turned into a string once: this runs for every ruler tick.
    LengthText text;
    if (value < 0) {
        text.append('-');
        value = -value;
    }

    if (units == kInches) {
        text.appendNumber(fixPrecision(value / kInchesPointsPerUnit, 100));
        text.append('"');
    } else if (units == kCentimeters) {
        text.appendNumber(fixPrecision(value / kCentimetersPointsPerUnit, 100));
        text.append("cm");
    } else if (units == kScaleFeet) {
        // Whole feet from the whole points, inches to the quarter; computed in double so that
        // no length is too long to write.
        double feet = std::floor(std::trunc(value) / kScaleFeetPointsPerUnit);
        float inches = fixPrecision((value / kScaleFeetPointsPerUnit - feet) * 12, 4);
        if (inches >= 12) {
            inches -= 12;
            feet += 1;
        }
        text.appendWhole(feet);
        text.append("'-");
        text.appendNumber(inches);
        text.append('"');
    } else if (units == kScaleMeters) {
        text.appendNumber(fixPrecision(value / kScaleMetersPointsPerUnit, 100));
        text.append('m');
    }
    return text.toString();
}

QString QVDocumentWorldSpace::rulerStringFromFloat(double points) const
{
    return rulerStringFromFloat(points, _shouldround, _rounding, _rulerunits);
}

QString QVDocumentWorldSpace::unroundedRulerStringFromFloat(double points) const
{
    return rulerStringFromFloat(points, false, _rounding, _rulerunits);
}

QString QVDocumentWorldSpace::stringFromX(double x) const
{
    return rulerStringFromFloat(x - _origin.x());
}

QString QVDocumentWorldSpace::stringFromY(double y) const
{
    return rulerStringFromFloat(y - _origin.y());
}

QString QVDocumentWorldSpace::stringFromPoint(QPointF point) const
{
    return stringFromX(point.x()) + QLatin1String(" , ") + stringFromY(point.y());
}

QString QVDocumentWorldSpace::originXString() const
{
    return unroundedRulerStringFromFloat(_origin.x());
}

QString QVDocumentWorldSpace::originYString() const
{
    return unroundedRulerStringFromFloat(_origin.y());
}

QString QVDocumentWorldSpace::roundingString() const
{
    return unroundedRulerStringFromFloat(_rounding);
}

QString QVDocumentWorldSpace::defaultHeightString() const
{
    return rulerStringFromFloat(_defaultHeight);
}

QString QVDocumentWorldSpace::weightString(double pounds) const
{
    const bool metric = usesMetricSystem();
    const double value = metric ? pounds / kPoundsPerKilogram : pounds;
    return QString::asprintf("%3.1f%s", std::round(value * 10) / 10, metric ? "kg" : "lb");
}

// Parsing ---------------------------------------------------------------------------------------

int QVDocumentWorldSpace::typeOfUnitsForObject(const QVariant &object, int defaultUnits)
{
    const QString text = lengthObjectText(object);
    if (text.isEmpty())
        return defaultUnits;
    if (text.contains(kFootMark))
        return kFeetType;
    for (qsizetype at = text.indexOf(u'-', 1); at >= 0; at = text.indexOf(u'-', at + 1)) {
        // The sign of an exponent ("5e-1m") does not part feet from inches.
        const bool exponentSign = at >= 2 && (text[at - 1] == u'e' || text[at - 1] == u'E') &&
                                  text[at - 2].isDigit() && at + 1 < text.size() && text[at + 1].isDigit();
        if (!exponentSign)
            return kFeetType;
    }
    if (text.contains(kInchMark))
        return kInchesType;
    if (text.contains(QLatin1String("cm")))
        return kCentimetersType;
    if (text.contains(QLatin1String("mm")))
        return kMillimetersType;
    if (text.contains(u'm'))
        return kMetersType;
    return defaultUnits;
}

double QVDocumentWorldSpace::floatWithUnitsFloat(double value, int type)
{
    switch (type) {
    case kInchesType:
        return kScalePointsPerInch * value;
    case kCentimetersType:
        return kScalePointsPerCentimeter * value;
    case kMetersType:
        return kScalePointsPerMeter * value;
    case kMillimetersType:
        return kScalePointsPerMillimeter * value;
    default:
        return kScalePointsPerFoot * value;
    }
}

double QVDocumentWorldSpace::floatWithUnitsObject(const QVariant &object, int defaultUnits)
{
    return floatWithUnitsFloat(floatWithAnnotatedObject(object, false),
                               typeOfUnitsForObject(object, defaultUnits));
}

int QVDocumentWorldSpace::typeOfUnitsForRulerUnits(const QString &units)
{
    if (units == kInches)
        return kInchesType;
    if (units == kCentimeters)
        return kCentimetersType;
    if (units == kScaleMeters)
        return kMetersType;
    return kFeetType;
}

double QVDocumentWorldSpace::floatWithUnitsObject(const QVariant &object) const
{
    const int doc = indexOfCurrentDocUnits();
    const int type = typeOfUnitsForObject(object, doc);
    const double v = floatWithUnitsFloat(floatWithAnnotatedObject(object, false), type);
    const bool typedMetric = type == kCentimetersType || type == kMetersType || type == kMillimetersType;

    // Scale points to document points: full-size units are 48 (imperial) or 50 (metric) times
    // their scale; 1.042 and 0.96 pass between 1/4" to the foot and 1:50.
    switch (doc) {
    case kInchesType:
    case kCentimetersType:
        return typedMetric ? 50 * v : 48 * v;
    case kMetersType:
        return typedMetric ? v : 0.96 * v;
    default:
        return typedMetric ? 1.042 * v : v;
    }
}

double QVDocumentWorldSpace::floatFromRulerObject(const QVariant &object) const
{
    // Only a scale-feet document takes a lone inch mark as inches; other names take the number.
    const bool feet = _rulerunits == kScaleFeet;
    return pointsPerRulerUnit(_rulerunits, 1) * floatWithAnnotatedObject(object, feet);
}

void QVDocumentWorldSpace::setDefaultHeightWithString(const QVariant &object)
{
    // A length the reader does not understand changes nothing.
    if (!isReadableLength(object))
        return;
    setDefaultHeight(floatFromRulerObject(object));
}

double QVDocumentWorldSpace::xFromString(const QVariant &object) const
{
    return _origin.x() + floatWithUnitsObject(object);
}

double QVDocumentWorldSpace::yFromString(const QVariant &object) const
{
    return _origin.y() + floatWithUnitsObject(object);
}

QRectF QVDocumentWorldSpace::rectWithSL(const QVariant &stageLeft, const QVariant &stageRight,
                                        const QVariant &downstage, const QVariant &upstage) const
{
    const double x = xFromFloat(float(floatWithUnitsObject(stageRight)));
    const double width = xFromFloat(float(floatWithUnitsObject(stageLeft))) - x;
    const double y = yFromFloat(float(floatWithUnitsObject(downstage)));
    const double height = yFromFloat(float(floatWithUnitsObject(upstage))) - y;
    return QRectF(x, y, width, height);
}

double QVDocumentWorldSpace::weightWithString(const QString &text)
{
    qsizetype at = text.indexOf(QLatin1String("kg"));
    if (at >= 0)
        return double(leadingNumber(text.left(at))) * kPoundsPerKilogram;
    at = text.indexOf(QLatin1String("lb"));
    if (at >= 0)
        return leadingNumber(text.left(at));
    return leadingNumber(text);
}
