/*
 * Turns beam-model text into values and the values back into text. readString changes only what
 * the text names, apart from the bias, while string() writes from all the values in a fixed order.
 * The setters keep the numbers finite, so folding and formatting never meet an infinity from a
 * stored value. Both directions must agree on the letters and on the two special texts, the empty
 * one and "%; ".
 */
#include "sections/QVModelDataText.h"

#include "foundation/ZQStringUtilities.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
const QString Prefix = QStringLiteral("%;");
// The cuts' items, in the order of QVModelDataText::Cut.
const QString CutLetters = QStringLiteral("lrtb");
// A whole number a field may hold; beyond it a text's number reads as the limit.
constexpr double InsetLimit = 999999999;

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

double numberAfterLetter(const QString &piece)
{
    return finiteOrZero(leadingDouble(QStringView(piece).mid(1)));
}

// C's "%3.1f": the exact binary value rounded half to even (7.25 gives "7.2", where Qt's own
// formatting gives "7.3"), with a point whatever the locale.
QString oneDecimal(double value)
{
    char text[400]; // the largest double has 309 digits before the point
    // With a sign, the point and one decimal the longest result is 312 characters, so to_chars has
    // room and its error code is not needed.
    const char *end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1).ptr;
    return QString::fromLatin1(text, end - text).rightJustified(3, QLatin1Char(' '));
}
} // namespace

void QVModelDataText::setCut(Cut side, double value)
{
    _cuts[side] = finiteOrZero(value);
}

void QVModelDataText::setShutterRotation(double value)
{
    _shutterRotation = finiteOrZero(value);
}

void QVModelDataText::setPatternRotation(double value)
{
    _patternRotation = finiteOrZero(value);
}

void QVModelDataText::setPatternInset(double value)
{
    // Clamped before the cast, because converting a double outside the qint64 range is undefined.
    // 1e20 gives 999999999 and -2.7 gives -2.
    _patternInset = qint64(std::trunc(std::clamp(finiteOrZero(value), -InsetLimit, InsetLimit)));
}

double QVModelDataText::foldRotation(double value)
{
    if (!std::isfinite(value))
        return 0;
    // A remainder, not repeated steps: a huge value folds at once.
    double folded = std::fmod(value, 90.0);
    // fmod leaves a value between -90 and 90 with the sign of the input, so one step is enough:
    // 140 leaves 50 and becomes -40, -50 becomes 40, while 45 and -45 both stay.
    if (folded < -RotationLimit)
        folded += 90;
    else if (folded > RotationLimit)
        folded -= 90;
    // Also turns the -0 that fmod gives for -90 into a plain 0.
    return folded == 0 ? 0 : folded;
}

QString QVModelDataText::shutterRotationString(double value)
{
    if (value == 0)
        return QString();
    // The bound keeps the conversion to int in range; larger whole numbers are written with one
    // decimal instead.
    if (value == std::trunc(value) && std::abs(value) < 1e9)
        return QString::asprintf("%i", int(value));
    return oneDecimal(value);
}

void QVModelDataText::readString(const QString &text)
{
    _highShadowBias = false;
    // A text that is neither empty nor prefixed only switches the bias off; the other values stay.
    if (!text.startsWith(Prefix)) {
        if (text.isEmpty())
            _highShadowBias = true;
        return;
    }
    for (const QString &piece : substringsUsingSeperator(text, QStringLiteral(";"))) {
        if (piece.isEmpty())
            continue;
        // The letter's place is the Cut value: "t5" finds 2, which is Top, and sets that cut to 5.
        if (const qsizetype side = CutLetters.indexOf(piece.at(0)); side >= 0) {
            setCut(Cut(side), numberAfterLetter(piece));
            continue;
        }
        switch (piece.at(0).unicode()) {
        case u'q':
            setPatternRotation(numberAfterLetter(piece));
            break;
        case u's':
            setShutterRotation(numberAfterLetter(piece));
            break;
        case u'p':
        case u'P':
            _patternUsed = true;
            if (piece.at(0) == u'P')
                _patternNegative = true;
            if (piece.size() > 1)
                setPatternInset(numberAfterLetter(piece));
            break;
        case u'w':
            _highShadowBias = true;
            break;
        default:
            break;
        }
    }
}

QString QVModelDataText::string() const
{
    QStringList items;
    for (int side = Left; side <= Bottom; ++side)
        if (_cuts[side] > 0)
            items << CutLetters.at(side) + oneDecimal(_cuts[side]);
    // The fraction is dropped before the test, so 12.7 is written "q12.0" and 0.9 writes no item.
    const double pattern = std::trunc(_patternRotation);
    if (pattern != 0)
        items << QStringLiteral("q") + oneDecimal(pattern);
    if (_shutterRotation != 0)
        items << QStringLiteral("s") + shutterRotationText();
    if (_patternUsed) {
        QString item = QLatin1String(_patternNegative ? "P" : "p");
        if (_patternInset != 0)
            item += QString::number(_patternInset);
        items << item;
    }
    if (_highShadowBias && !items.isEmpty())
        items << QStringLiteral("w");
    // With no items the two bias states still need different texts: readString turns the bias on
    // for the empty text and off for "%; ", because that one has the prefix.
    if (items.isEmpty())
        return _highShadowBias ? QString() : QStringLiteral("%; ");
    return Prefix + items.join(QLatin1Char(';'));
}
