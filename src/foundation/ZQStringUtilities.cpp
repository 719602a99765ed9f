/*
 * Reads numbers from the front of texts and writes them back, splits, cleans and encodes strings,
 * and converts light levels and dimmer addresses. The number readers ignore what follows the
 * number and answer 0 where no digit is found; the level and address functions build on them, so
 * odd input yields a value rather than an error. The one changing state kept between calls is the
 * pair of dimmer preferences held for a thread while a DimmerPreferencesScope lives; without it
 * they are looked up at each call.
 */
#include "foundation/ZQStringUtilities.h"

#include "foundation/DimmerPreferencesScope.h"
#include "platform/FileNumbers.h"
#include "platform/FixedText.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <QVarLengthArray>

namespace
{

// Narrower than QChar::isDigit, which also accepts digits of other scripts; subtracting '0' from
// those would not give their value.
bool isAsciiDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

bool isLeadingSpace(QChar c)
{
    return c.isSpace();
}

qsizetype skipLeadingSpace(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isLeadingSpace(text[i]))
        ++i;
    return i;
}

// Optional sign and digits, saturating at the limits of T.
template <typename T> T leadingSigned(const QString &text)
{
    qsizetype i = skipLeadingSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    constexpr T max = std::numeric_limits<T>::max();
    constexpr T min = std::numeric_limits<T>::min();
    // A negative number is built downwards from 0, because the magnitude of min doesn't fit in T
    // as a positive value.
    T value = 0;
    for (; i < text.size() && isAsciiDigit(text[i].unicode()); ++i) {
        const T digit = static_cast<T>(text[i].unicode() - '0');
        if (negative) {
            // The limit is moved to the other side so that the test itself can't overflow. For int
            // and digit 9 the bound is -214748363, so -214748364 followed by 9 returns min, while
            // followed by 8 it is exactly min and passes.
            if (value < (min + digit) / 10)
                return min;
            value = value * 10 - digit;
        } else {
            if (value > (max - digit) / 10)
                return max;
            value = value * 10 + digit;
        }
    }
    return value;
}

// Conversions that would be undefined for out-of-range values saturate instead.
template <typename T> T saturate(double v)
{
    // NaN fails both comparisons below and would otherwise reach the cast.
    if (std::isnan(v))
        return 0;
    // Equality counts as too large: the greatest qint64 becomes 2 to the power 63 as a double,
    // which no longer fits.
    if (v >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (v <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(v);
}

int saturateInt(qint64 v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int roundToInt(double v)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return saturate<int>(std::round(v));
}

// Preferences are read at every call so that a change applies at once.
std::optional<QString> preferenceString(const char *key)
{
    return UserDefaults::standard().stringForKey(QString::fromLatin1(key));
}

// from_chars leaves the value alone when it is out of range: decide between infinity and 0 by
// the decimal magnitude of the unsigned number text ("123.45e-6").
double outOfRangeMagnitude(const QByteArray &number)
{
    const qsizetype e = number.indexOf('e');
    const QByteArray mantissa = e < 0 ? number : number.left(e);
    const qint64 exponent = e < 0 ? 0 : leadingSigned<qint64>(QString::fromLatin1(number.mid(e + 1)));
    const qsizetype dot = mantissa.contains('.') ? mantissa.indexOf('.') : mantissa.size();
    qsizetype first = 0;
    while (first < mantissa.size() && (mantissa[first] == '0' || mantissa[first] == '.'))
        ++first;
    // The scale is the place of the first nonzero digit relative to the point, plus the exponent:
    // 1e400 gives 1 + 400 and so infinity, 123.45e-400 gives 3 - 400 and so 0. The sum is made in
    // doubles because a saturated exponent could overflow an integer.
    const double scale =
        static_cast<double>(first < dot ? dot - first : dot - first + 1) + static_cast<double>(exponent);
    return scale < 0 ? 0.0 : std::numeric_limits<double>::infinity();
}

// The UTF-8 bytes of the text: ASCII letters, digits and the bytes keep() accepts stay, a space
// may become "+", every other byte "%XX".
template <typename Keep> QString percentEncoded(const QString &s, Keep keep, bool spaceAsPlus)
{
    QString out;
    // Works on bytes, not characters, so an é becomes %C3%A9.
    for (char ch : s.toUtf8()) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (spaceAsPlus && b == ' ')
            out += QLatin1Char('+');
        else if (isAsciiDigit(b) || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || keep(b))
            out += QLatin1Char(ch);
        else
            out += QString::asprintf("%%%02X", b);
    }
    return out;
}

// Appends the characters of a run of decoded bytes: well-formed UTF-8 sequences become their
// character, any other byte the character of the same code.
void appendDecodedBytes(QString &out, const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned char b0 = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        // Bytes 80 to BF only continue a sequence, C0 and C1 could only start an overlong one, and
        // F5 upwards lies past the last code point. For these the length stays 0 and the byte is
        // taken alone.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2, cp = b0 & 0x1F, minimum = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3, cp = b0 & 0x0F, minimum = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4, cp = b0 & 0x07, minimum = 0x10000;
        }
        // A sequence cut off by the end of the run is refused before its missing bytes are read.
        bool ok = length > 0 && i + length <= bytes.size();
        for (int k = 1; ok && k < length; ++k) {
            const unsigned char b = static_cast<unsigned char>(bytes[i + k]);
            ok = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        // The minimum turns down overlong forms such as E0 80 80; surrogates and values past
        // 10FFFF are no characters either.
        ok = ok && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok) {
            out += QString::fromUcs4(&cp, 1);
            i += length;
        } else {
            // Only one byte is used up, so the bytes after it are tried again as starts of their
            // own.
            out += QChar(b0);
            ++i;
        }
    }
}

} // namespace

// ---- leading numbers

int leadingInt(const QString &text)
{
    return leadingSigned<int>(text);
}

qint64 leadingInteger(const QString &text)
{
    return leadingSigned<qint64>(text);
}

// Takes white space, a sign, digits with an optional point, and an exponent, so "5.", ".5" and
// "12abc" give 5, 0.5 and 12. Short numbers go through one division, the others through
// from_chars.
double leadingDouble(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = skipLeadingSpace(text);
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    // A number of at most fifteen digits and no exponent, the form files write, is its digits as
    // an integer divided by a power of ten: both exact, so the one rounding of the division
    // gives the nearest double, as the full conversion would.
    quint64 digitsValue = 0;
    int digits = 0;
    auto takeDigits = [&] {
        const qsizetype from = i;
        for (; i < n && isAsciiDigit(text[i].unicode()); ++i) {
            // Counting goes on past fifteen so that the short way is refused later, while
            // digitsValue stops growing and can't overflow. Leading zeros count as digits too.
            if (++digits <= 15)
                digitsValue = digitsValue * 10 + quint64(text[i].unicode() - u'0');
        }
        return text.sliced(from, i - from);
    };
    const QStringView whole = takeDigits();
    QStringView fraction;
    const bool point = i < n && text[i] == QLatin1Char('.');
    if (point) {
        ++i;
        fraction = takeDigits();
    }
    // A lone sign or point ends here as 0.
    if (digits == 0)
        return 0;
    // An exponent counts only when digits follow it.
    QStringView exponent;
    bool exponentNegative = false;
    // The bound makes sure a character follows the e. In "1e+" no digit follows the sign, so the
    // result is 1.
    if (i + 1 < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))
            ++j;
        if (j < n && isAsciiDigit(text[j].unicode())) {
            exponentNegative = text[i + 1] == QLatin1Char('-');
            const qsizetype from = j;
            while (j < n && isAsciiDigit(text[j].unicode()))
                ++j;
            exponent = text.sliced(from, j - from);
        }
    }
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (exponent.isEmpty() && digits <= 15) {
        // "12.50" is 1250 divided by 100. The fraction has at most fifteen digits here, so the
        // index stays inside the table.
        const double value = double(digitsValue) / kPowersOfTen[fraction.size()];
        // Negating 0 gives negative zero, which fileNumber relies on for "-0.000000".
        return negative ? -value : value;
    }
    // On the stack: the digits as the standard conversion reads them.
    QVarLengthArray<char, 64> number;
    // Only ASCII digits are passed in, so narrowing to char loses nothing.
    auto append = [&number](QStringView part) {
        for (const QChar c : part)
            number.append(static_cast<char>(c.unicode()));
    };
    append(whole);
    if (point)
        number.append('.');
    append(fraction);
    if (!exponent.isEmpty()) {
        number.append('e');
        if (exponentNegative)
            number.append('-');
        append(exponent);
    }
    double value = 0;
    // The sign stays out of the buffer and is applied at the end, since from_chars takes no
    // leading plus.
    const auto [end, ec] = std::from_chars(number.constData(), number.constData() + number.size(), value);
    Q_UNUSED(end);
    if (ec == std::errc::result_out_of_range)
        value = outOfRangeMagnitude(QByteArray(number.constData(), number.size()));
    return negative ? -value : value;
}

double fileNumber(QStringView text)
{
    const double value = leadingDouble(text);
    // Negative zero compares equal to 0 and comes in here as well. So does a number too small for
    // a double, such as 1e-400, which is returned as 0 without being counted.
    if (value == 0) {
        // What a writer makes of a number that is not finite reads as no number: one lost.
        qsizetype i = skipLeadingSpace(text);
        if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            ++i;
        const QStringView rest = text.mid(i);
        if (rest.startsWith(u"nan", Qt::CaseInsensitive) || rest.startsWith(u"inf", Qt::CaseInsensitive))
            FileNumbers::countReplacement();
        // "-0.000000" stays negative zero, so that it is written back as it was read.
        return value;
    }
    // A number too large, such as 1e400, arrives here as infinity.
    return FileNumbers::checked(value);
}

// Tells a written zero from text without a number, which leadingDouble both reads as 0. Spellings
// of nan and inf count as numbers, and a point counts only with a digit after it.
bool isNumberText(QStringView text)
{
    qsizetype i = skipLeadingSpace(text);
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    const QStringView rest = text.mid(i);
    if (rest.startsWith(u"nan", Qt::CaseInsensitive) || rest.startsWith(u"inf", Qt::CaseInsensitive))
        return true;
    const auto digit = [&rest](qsizetype at) { return at < rest.size() && rest[at].isDigit(); };
    return digit(0) || (rest.startsWith(u'.') && digit(1));
}

float leadingNumber(QStringView text)
{
    return static_cast<float>(leadingDouble(text));
}

// ---- splitting and replacing

std::optional<QString> substringBeforeSeperator(const QString &s, const QString &separator)
{
    // indexOf finds an empty separator at position 0, so that case is turned into "not found" by
    // hand.
    const qsizetype at = separator.isEmpty() ? -1 : s.indexOf(separator);
    if (at < 0)
        return std::nullopt;
    return s.left(at);
}

std::optional<QString> substringAfterSeperator(const QString &s, const QString &separator)
{
    const qsizetype at = separator.isEmpty() ? -1 : s.indexOf(separator);
    if (at < 0)
        return std::nullopt;
    // Only the first separator cuts: for "a@b@c" this gives "b@c".
    return s.mid(at + separator.size());
}

QStringList substringsUsingSeperator(const QString &s, const QString &separator)
{
    // split would return one empty piece for an empty text; callers get no pieces instead.
    if (s.isEmpty())
        return {};
    if (separator.isEmpty())
        return {s};
    QStringList pieces = s.split(separator);
    // One empty piece after a closing separator is dropped, not more: "a|b||" gives "a", "b" and
    // an empty piece.
    if (pieces.size() > 1 && pieces.last().isEmpty())
        pieces.removeLast();
    return pieces;
}

QStringList paramsFromString(const QString &s)
{
    // A single semicolon anywhere makes it the separator, and line ends are then merely stripped
    // from the pieces: "a;" followed by "b" on the next line gives "a" and "b". When splitting at
    // line feeds, the stripping removes the carriage returns of CRLF text.
    const QChar separator = s.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char('\n');
    return removeEOLsFromStringArray(s.split(separator));
}

QStringList removeEOLsFromStringArray(const QStringList &list)
{
    QStringList out;
    out.reserve(list.size());
    for (const QString &s : list)
        out.append(removeEOLchars(s));
    return out;
}

QString replaceInStringAtString(const QString &s, const QString &target, const QString &replacement)
{
    const qsizetype at = target.isEmpty() ? -1 : s.indexOf(target);
    if (at < 0)
        return s;
    return s.left(at) + replacement + s.mid(at + target.size());
}

QString replaceAllInStringAtString(const QString &s, const QString &target, const QString &replacement)
{
    if (target.isEmpty())
        return s;
    // QString::replace changes its object, hence the copy.
    return QString(s).replace(target, replacement);
}

void addStringToMutableStringWithSeparator(const QString &s, QString &buffer, const QString &separator,
                                           bool addSeparator)
{
    // The separator goes before the text, so a row is built by passing false for its first field.
    if (addSeparator)
        buffer += separator;
    // Line ends and a leading quote are quoted too: unquoted, the reader would end the line
    // there or take the quote as the opening of a quoted value.
    const bool quote = stringIncludesString(s, separator) || s.contains(QLatin1Char('\n')) ||
                       s.contains(QLatin1Char('\r')) || s.startsWith(QLatin1Char('"'));
    if (!quote) {
        buffer += s;
        return;
    }
    // With a comma as separator, x"y,z is written as "x""y,z". Without the comma, x"y stays as it
    // is, since its quote isn't leading.
    buffer += QLatin1Char('"');
    buffer += QString(s).replace(QLatin1Char('"'), QLatin1String("\"\""));
    buffer += QLatin1Char('"');
}

// ---- tests

bool isEmptyString(const QVariant &value)
{
    // An invalid variant or one holding a number is not an empty string, so the answer is false.
    return value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
}

bool stringIncludesString(const QString &s, const QString &t)
{
    // QString::contains is true for an empty text; here an empty t is never included.
    return !t.isEmpty() && s.contains(t);
}

bool stringMatchesList(const QString &s, const QStringList &list)
{
    return list.contains(s, Qt::CaseSensitive);
}

bool stringMatchesStringList(const QString &s, const QString &barSeparatedList)
{
    // Pieces must match whole and with the same case. An empty list matches nothing, not even an
    // empty s.
    return stringMatchesList(s, substringsUsingSeperator(barSeparatedList, QStringLiteral("|")));
}

bool isEOL(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool isWhiteSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isNumberCharacter(QChar c)
{
    // Plus signs, spaces and exponent letters are left out, so "+3" and "1e5" count as containing
    // non-numeric characters.
    return isAsciiDigit(c.unicode()) || c == QLatin1Char('.') || c == QLatin1Char('-');
}

bool containsNonNumericCharacter(const QString &s)
{
    for (QChar c : s)
        if (!isNumberCharacter(c))
            return true;
    return false;
}

int countNewlinesInString(const QString &s)
{
    // A CRLF pair counts once and a lone carriage return not at all.
    return saturateInt(s.count(QLatin1Char('\n')));
}

// ---- cleaning

QString removeWhiteSpace(const QString &s)
{
    return QString(s).removeIf(isWhiteSpace);
}

QString removeLeadingWhiteSpace(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && isWhiteSpace(s[i]))
        ++i;
    return s.mid(i);
}

QString removeWhiteSpaceExceptQuoted(const QString &s, QChar quote)
{
    QString out;
    out.reserve(s.size());
    bool quoted = false;
    for (QChar c : s) {
        // The quotes themselves are kept: a "b c" d becomes a"b c"d. After an unclosed quote the
        // white space is kept to the end.
        if (c == quote)
            quoted = !quoted;
        else if (!quoted && isWhiteSpace(c))
            continue;
        out += c;
    }
    return out;
}

QString removeEOLchars(const QString &s)
{
    return QString(s).removeIf(isEOL);
}

QStringList linesFromString(const QString &s)
{
    QStringList lines;
    qsizetype start = 0;
    // The loop runs one step past the last character so that a final line without a line end is
    // stored too; the size test comes first to keep s[i] in range.
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i == s.size() || isEOL(s[i])) {
            // Empty lines are dropped, which also stops the two characters of a CRLF from
            // producing a line between them.
            if (i > start)
                lines.append(s.mid(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

bool isGremlin(QChar c)
{
    const char16_t u = c.unicode();
    return u < 32 && u != '\t' && u != '\n' && u != '\r';
}

QString zapGremlins(const QString &s)
{
    return QString(s).removeIf(isGremlin);
}

QString zapGremlinsAndAppend(const QString &s, const QString &prefix)
{
    // Only s is cleaned; the prefix goes in as given.
    return prefix + zapGremlins(s);
}

// ---- escapes and encodings

QString escapeForPropertyList(const QString &s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (QChar c : s) {
        // The backslash has to be escaped with the others, or one already in the text would be
        // read as escaping the character after it.
        if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char(';') || c == QLatin1Char('='))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString HTMLSafeString(const QString &s)
{
    // One pass; most texts (report cells by the ten thousand) need nothing and are kept as they are.
    const auto special = [](QChar c) {
        return c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('\'') ||
               c == QLatin1Char('"');
    };
    const QChar *begin = s.constData();
    const QChar *end = begin + s.size();
    const QChar *first = std::find_if(begin, end, special);
    if (first == end)
        return s;
    QString out;
    out.reserve(s.size() + 16);
    // The stretch before the first special character is copied in one piece, and the loop starts
    // at that character.
    out.append(begin, first - begin);
    for (const QChar *c = first; c != end; ++c) {
        switch (c->unicode()) {
        // An ampersand that already begins an entity is replaced too, so a text should pass
        // through here just once.
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += *c;
        }
    }
    return out;
}

QString urlencode(const QString &s)
{
    // For single values in a query: "a b&c" becomes "a+b%26c".
    return percentEncoded(
        s, [](unsigned char b) { return b == '-' || b == '.' || b == '_' || b == '~'; }, true);
}

QString encodePercentEncoding(const QString &s)
{
    // These marks keep their meaning in a whole address, so they stay as they are. The percent
    // sign is not among them and becomes %25, so encoding twice changes the text twice.
    static const QByteArray marks("-_.!~*'();/?:@&=+$,");
    return percentEncoded(
        s, [](unsigned char b) { return b && marks.contains(static_cast<char>(b)); }, false);
}

QString decodePercentEncoding(const QString &s)
{
    QString out;
    out.reserve(s.size());
    QByteArray run; // consecutive escapes, decoded together so that UTF-8 sequences join up
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c != QLatin1Char('%')) {
            // The collected bytes must go out before the plain character that ends the run, or the
            // order of the text would change.
            appendDecodedBytes(out, run);
            run.clear();
            if (c.unicode() != 0)
                out += c;
            ++i;
            continue;
        }
        if (n - i >= 3) {
            // A value of 0 is dropped, and since intFromHex reads other characters as 0, "%zz"
            // vanishes just as "%00" does.
            const int value = intFromHex(s[i + 1], s[i + 2]);
            if (value != 0)
                run.append(static_cast<char>(value));
            i += 3;
        } else {
            // A cut-off escape is dropped with what there is of it.
            i = n;
        }
    }
    // Writes the escapes that stand at the very end of the text, which no plain character has
    // flushed.
    appendDecodedBytes(out, run);
    return out;
}

QString decodePostString(const QString &s)
{
    // The plus signs have to go first: afterwards a "+" decoded from %2B would turn into a space
    // as well.
    return decodePercentEncoding(replaceAllInStringAtString(s, QStringLiteral("+"), QStringLiteral(" ")));
}

// ---- numbers and hexadecimal text

QString float2str(float value)
{
    // Seven significant digits, with an exponent for large values: 100000000 gives "1e+08".
    return QString::asprintf("%0.7g", static_cast<double>(value));
}

QString cgfloat2str(double value)
{
    return float2str(static_cast<float>(value));
}

QString fixPrecisionFloat2str(int steps, double value)
{
    // Rounds to the nearest fraction of steps: 0.333 with 20 steps is 6.66, rounded to 7, and
    // gives 0.35.
    return float2str(static_cast<float>(std::round(value * steps) / steps));
}

void appendFloatToString(QString &buffer, double value)
{
    char text[FixedText::MaxChars];
    // The length is the distance to the end pointer that write returns, so no terminating zero is
    // relied on.
    buffer += QLatin1StringView(text, FixedText::write(text, value) - text);
}

QString int2str(int value)
{
    return QString::asprintf("%i", value);
}

QString int2poundstr(int value)
{
    return QString::asprintf("#%i", value);
}

QString formattedNumberString(int places, double value)
{
    if (places <= 0)
        return int2str(roundToInt(value));
    // Any count of places above 1 is treated as two.
    const double scale = places == 1 ? 10.0 : 100.0;
    const double rounded = std::round(value * scale) / scale;
    // Whole results lose their decimals: with two places 2.999 becomes "3", while 2.5 becomes
    // "2.50". The limit keeps the cast to int in range.
    if (rounded == std::trunc(rounded) && std::abs(rounded) < 2147483648.0)
        return int2str(static_cast<int>(rounded));
    return QString::asprintf(places == 1 ? "%#.1f" : "%#.2f", rounded);
}

int decodeHexCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (isAsciiDigit(u))
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return 0;
}

int intFromHex(QChar hi, QChar lo)
{
    return 16 * decodeHexCharacter(hi) + decodeHexCharacter(lo);
}

QChar unsignedToHexAsciiChar(unsigned char b)
{
    // Expects a value below 16; larger ones run on past 'f'.
    return QChar(static_cast<char16_t>(b < 10 ? '0' + b : 'a' + (b - 10)));
}

QString ints2hexStr(int a, int b, int c, int d)
{
    return QString::asprintf("%02x%02x%02x%02x", unsigned(a), unsigned(b), unsigned(c), unsigned(d));
}

QString int2hexStr(int value)
{
    // A negative value is written as its 32-bit pattern, -1 as "ffffffff"; no zeros are put in
    // front.
    return QString::number(static_cast<quint32>(value), 16);
}

// ---- levels

QString levelString(float level)
{
    const int n = roundToInt(level);
    // The test is on the rounded number, so 99.6 is already written as "FL".
    return n == 100 ? QStringLiteral("FL") : int2str(n);
}

QString hexWithLevel(float level)
{
    // A level of 50 is 127.5, rounded to 128, and gives "H80". Two digits are enough only for
    // levels from 0 to 100.
    const int v = level2int(level);
    QString out(QLatin1Char('H'));
    out += unsignedToHexAsciiChar(static_cast<unsigned char>(v / 16));
    out += unsignedToHexAsciiChar(static_cast<unsigned char>(v % 16));
    return out;
}

float decodeLevelString(const QString &s)
{
    float level = 0;
    const QChar first = s.isEmpty() ? QChar() : s[0];
    if (s.compare(QLatin1String("FL"), Qt::CaseInsensitive) == 0) {
        // What levelString writes for a full level.
        level = 100;
    } else if (first == QLatin1Char('h') || first == QLatin1Char('H')) {
        // Past 0xFF the level clamps to 100 anyway, so the sum saturates instead of overflowing.
        constexpr quint64 cap = quint64(1) << 40;
        quint64 value = 0;
        quint64 weight = 1;
        // Goes from the last digit to the first, leaving out the H: "HFF" is 15 + 15 * 16 = 255,
        // which scales to 100.
        for (qsizetype i = s.size() - 1; i >= 1 && value < cap; --i) {
            const int digit = decodeHexCharacter(s[i]);
            // Only a digit other than 0 saturates, so a long row of leading zeros doesn't change
            // the value.
            if (digit != 0 && weight >= cap) {
                value = cap;
                break;
            }
            value += digit * weight;
            if (weight < cap)
                weight *= 16;
        }
        level = static_cast<float>(value) * 0.39215687f;
    } else if (first == QLatin1Char('d') || first == QLatin1Char('D')) {
        // Decimal form on the 0 to 255 scale: "D51" gives 20.
        level = integer2level(leadingInteger(s.mid(1)));
    } else {
        level = leadingNumber(s);
    }
    // The clamp applies to each notation, so the result lies between 0 and 100.
    if (level < 0)
        return 0;
    if (level > 100)
        return 100;
    return level;
}

float levelOnly(const QString &patch)
{
    const std::optional<QString> level = substringAfterSeperator(patch, QStringLiteral("@"));
    // A patch without "@" is at full level; "12@50" gives 50.
    return level ? decodeLevelString(*level) : 100.0f;
}

int level2int(float level)
{
    return roundToInt(static_cast<double>(level) / 100.0 * 255.0);
}

qint64 level2integer(float level)
{
    // Not clamped to a byte: a level of 200 gives 510.
    const float scaled = (level / 100.0f) * 255.0f;
    return saturate<qint64>(std::round(static_cast<double>(scaled)));
}

float integer2level(qint64 value)
{
    return static_cast<float>(static_cast<double>(value) / 255.0 * 100.0);
}

float unsignedChar2level(unsigned char value)
{
    return integer2level(value);
}

float bytes2level(qint64 value)
{
    return static_cast<float>(static_cast<double>(value) / 65535.0 * 100.0);
}

namespace
{
int fineLevelValue(float level)
{
    // Truncated rather than rounded, so a level of 50, which is 32767.5, becomes 32767. The two
    // functions below split that into the bytes 127 and 255 and return each as a level of its own.
    return saturate<int>(std::trunc(static_cast<double>((level / 100.0f) * 65535.0f)));
}
} // namespace

float msbComponentOfLevel(float level)
{
    return integer2level(fineLevelValue(level) >> 8);
}

float lsbComponentOfLevel(float level)
{
    return integer2level(fineLevelValue(level) & 0xFF);
}

// ---- DMX addresses and dimmers

namespace
{
struct DimmerPreferences {
    QString separator;
    int doublingOffset = 0;
};
// While this has a value, universeSeparator and doublingOffset answer from it instead of the user
// defaults, on this thread only.
thread_local std::optional<DimmerPreferences> heldDimmerPreferences;
} // namespace

QString universeSeparator()
{
    if (heldDimmerPreferences)
        return heldDimmerPreferences->separator;
    return preferenceString("universeSeparator").value_or(QStringLiteral("."));
}

DimmerPreferencesScope::DimmerPreferencesScope() : _outermost(!heldDimmerPreferences)
{
    // Both functions run before the assignment, when nothing is held yet, and so read the real
    // preferences. An inner scope changes nothing and leaves the clearing to the outermost one.
    if (_outermost)
        heldDimmerPreferences = DimmerPreferences{universeSeparator(), doublingOffset()};
}

DimmerPreferencesScope::~DimmerPreferencesScope()
{
    if (_outermost)
        heldDimmerPreferences.reset();
}

int doublingOffset()
{
    if (heldDimmerPreferences)
        return heldDimmerPreferences->doublingOffset;
    const int offset = leadingInt(preferenceString("doubling_offset").value_or(QString()));
    // A missing, zero, negative or non-numeric preference falls back to 20000, so the division by
    // this offset in decodeLastCharacterForDimmer never meets 0.
    return offset > 0 ? offset : 20000;
}

int decodeDimmerString(const QString &s)
{
    const QString separator = universeSeparator();
    const qsizetype at = separator.isEmpty() ? -1 : s.indexOf(separator);
    if (at < 0)
        return decodeLastCharacterForDimmer(s);
    const qint64 universe = leadingInt(s.left(at));
    const qint64 address = decodeLastCharacterForDimmer(s.mid(at + separator.size()));
    // Universes count from 1 and hold 512 addresses: with "." as separator "2.10" gives 512 + 10 =
    // 522. The sum is made in 64 bits and then limited to int.
    return saturateInt((universe - 1) * 512 + address);
}

int addressOnly(const QString &patch)
{
    // A patch without "@" is taken whole as the address.
    return decodeDimmerString(substringBeforeSeperator(patch, QStringLiteral("@")).value_or(patch));
}

int decodeLastCharacterForDimmer(const QString &s)
{
    const bool sideA = s.endsWith(QLatin1String(" A"));
    // Without a side the fraction that decodeLastCharacter adds for a letter is cut off, so "12B"
    // is address 12.
    if (!sideA && !s.endsWith(QLatin1String(" B")))
        return saturate<int>(std::trunc(static_cast<double>(decodeLastCharacter(s))));
    // The A and B sides of each block of D dimmers take alternate blocks of D numbers.
    const qint64 n = leadingInt(s.left(s.size() - 2));
    const qint64 d = doublingOffset();
    const qint64 r = n % d;
    const qint64 q = n / d;
    // With an offset of 20000, "1 A" gives 1 and "1 B" gives 20001; "20001 A" has r = 1 and q = 1
    // and gives 40001.
    qint64 result = r + 2 * d * q + (sideA ? 0 : d);
    // The last dimmer of a block has remainder 0 but a quotient one too high. Taking off one block
    // puts "20000 A" at 20000 and "20000 B" at 40000.
    if (r == 0)
        result -= d;
    return saturateInt(result);
}

float decodeLastCharacter(const QString &s)
{
    if (s.isEmpty())
        return 0;
    const char16_t c = s.back().unicode();
    if (isAsciiDigit(c))
        return leadingNumber(s);
    float suffix;
    // Letters become hundredths regardless of case: "12B" and "12b" both give 12.02, and "C" alone
    // gives 0.03.
    if (c >= 'A' && c <= 'Z')
        suffix = static_cast<float>(c - 64) / 100.0f;
    else if (c >= 'a' && c <= 'z')
        suffix = static_cast<float>(c - 96) / 100.0f;
    else
        suffix = static_cast<float>(c) / 128.0f;
    if (s.size() > 1)
        return leadingNumber(s.left(s.size() - 1)) + suffix;
    return suffix;
}

// ---- class operations

quint64 ZQStringUtilities::indexOfString(const QString &s, const QStringList &list)
{
    const qsizetype at = list.indexOf(s);
    return at < 0 ? notFound : static_cast<quint64>(at);
}

QString ZQStringUtilities::encodeUniverseNotation(qint64 address)
{
    // Addresses in the first universe are written without a universe number.
    if (address <= 512)
        return QString::number(address);
    qint64 universe = address / 512 + 1;
    qint64 within = address % 512;
    // The last address of a universe divides evenly: 1024 starts as universe 3 with remainder 0
    // and is corrected to universe 2, address 512.
    if (within == 0) {
        within = 512;
        universe -= 1;
    }
    return QString::number(universe) + universeSeparator() + QString::number(within);
}

qint64 ZQStringUtilities::subIndexForString(const QString &s)
{
    // The point is fixed here and doesn't follow the universe separator preference.
    const std::optional<QString> after = substringAfterSeperator(s, QStringLiteral("."));
    if (after) {
        // Sub-channels 3 and 5 are the fine halves of 2 and 4.
        const qint64 n = leadingInteger(*after);
        if (n == 3)
            return 502;
        if (n == 5)
            return 504;
        return n;
    }
    if (s.isEmpty())
        return 0;
    const char16_t c = s.back().unicode();
    if (isAsciiDigit(c))
        return 0;
    // Without a point the last character decides: "12B" gives 2, and a closing digit means 0.
    if (c >= 'A' && c <= 'Z')
        return c - 64;
    if (c >= 'a' && c <= 'z')
        return c - 96;
    return static_cast<qint64>(std::round(c * 0.78));
}

QString ZQStringUtilities::titleForSubindex(qint64 subindex, const QString &key)
{
    // A key that already ends in "(fine)" is left alone, so the suffix is never doubled.
    if (subindex < fineSubindex || key.endsWith(QLatin1String("(fine)")))
        return key;
    return key + QLatin1String(" (fine)");
}

int ZQStringUtilities::eolTypeFromString(const std::optional<QString> &s)
{
    if (!s)
        return 0;
    for (qsizetype i = 0; i < s->size(); ++i) {
        const QChar c = s->at(i);
        if (!isEOL(c))
            continue;
        // Only the first line end is judged. If it closes the text or another follows directly, as
        // in CRLF or before a blank line, the answer is 0; otherwise it is 1 for a line feed and 2
        // for a carriage return.
        if (i + 1 >= s->size() || isEOL(s->at(i + 1)))
            return 0;
        return c == QLatin1Char('\n') ? 1 : 2;
    }
    return 0;
}

QString ZQStringUtilities::timestamp()
{
    // Taken once, so that the time and its offset belong to the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    // The sign is written apart from the digits: -210 minutes gives "-0330", where a negative
    // remainder would print a second minus.
    const int magnitude = std::abs(offset);
    // The C locale keeps the digits independent of the user's settings.
    return QLocale::c().toString(now, QStringLiteral("yyyy'-'MM'-'dd'T'HH':'mm':'ss")) +
           QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}
