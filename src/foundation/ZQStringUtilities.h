#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Small text operations and the codes in which the lighting side writes levels and DMX
// addresses. Text is UTF-16; positions and lengths count code units. Everything here is a pure
// function of its arguments (except the two preference readers and timestamp) and may be
// called from any thread. An empty text never occurs inside another text.

// Leading numbers, read the lenient way stored files need: white space skipped, then sign and
// digits (for a number also fraction and exponent); 0 when the text does not begin so.
int leadingInt(const QString &text);        // saturates at the 32-bit limits
qint64 leadingInteger(const QString &text); // saturates at the 64-bit limits
double leadingDouble(QStringView text);     // overflow gives an infinity
float leadingNumber(QStringView text);
inline double leadingDouble(const QString &text)
{
    return leadingDouble(QStringView(text));
}
inline float leadingNumber(const QString &text)
{
    return leadingNumber(QStringView(text));
}
// A number stored in a file: leadingDouble held to what files may hold (FileNumbers): one that
// is not finite, beyond single precision or spelled "nan" or "inf" reads as 0 and is counted.
double fileNumber(QStringView text);
inline double fileNumber(const QString &text)
{
    return fileNumber(QStringView(text));
}
// True when the text begins, after spaces, as a number does (a sign, then a digit or a point and
// a digit) or spells one that is not finite ("nan", "inf"): what fileNumber reads as a value.
bool isNumberText(QStringView text);
inline bool isNumberText(const QString &text)
{
    return isNumberText(QStringView(text));
}

// Splitting and replacing
std::optional<QString> substringBeforeSeperator(const QString &s, const QString &separator);
std::optional<QString> substringAfterSeperator(const QString &s, const QString &separator);
QStringList substringsUsingSeperator(const QString &s, const QString &separator);
QStringList paramsFromString(const QString &s);
QStringList removeEOLsFromStringArray(const QStringList &list);
QString replaceInStringAtString(const QString &s, const QString &target, const QString &replacement);
QString replaceAllInStringAtString(const QString &s, const QString &target, const QString &replacement);
// Appends one delimited value; quotes it (quotes doubled) when the delimited-text reader could
// not otherwise read it back.
void addStringToMutableStringWithSeparator(const QString &s, QString &buffer, const QString &separator,
                                           bool addSeparator);

// Tests
bool isEmptyString(const QVariant &value);
bool stringIncludesString(const QString &s, const QString &t);
bool stringMatchesList(const QString &s, const QStringList &list);
bool stringMatchesStringList(const QString &s, const QString &barSeparatedList);
bool isEOL(QChar c);
bool isWhiteSpace(QChar c);
bool isNumberCharacter(QChar c);
bool containsNonNumericCharacter(const QString &s);
int countNewlinesInString(const QString &s);

// Cleaning
QString removeWhiteSpace(const QString &s);
QString removeLeadingWhiteSpace(const QString &s);
QString removeWhiteSpaceExceptQuoted(const QString &s, QChar quote);
QString removeEOLchars(const QString &s);
QStringList linesFromString(const QString &s);
// The control characters other than TAB, LF and CR, which readers of outside text ignore.
bool isGremlin(QChar c);
QString zapGremlins(const QString &s);
QString zapGremlinsAndAppend(const QString &s, const QString &prefix);

// Escapes and encodings
QString escapeForPropertyList(const QString &s);
QString HTMLSafeString(const QString &s);
QString urlencode(const QString &s);
QString encodePercentEncoding(const QString &s);
QString decodePercentEncoding(const QString &s);
QString decodePostString(const QString &s);

// Numbers and hexadecimal text
QString float2str(float value);
QString cgfloat2str(double value);
QString fixPrecisionFloat2str(int steps, double value);
void appendFloatToString(QString &buffer, double value);
QString int2str(int value);
QString int2poundstr(int value);
QString formattedNumberString(int places, double value);
int decodeHexCharacter(QChar c);
int intFromHex(QChar hi, QChar lo);
QChar unsignedToHexAsciiChar(unsigned char b);
QString ints2hexStr(int a, int b, int c, int d);
QString int2hexStr(int value);

// Levels (percent 0-100) and DMX values
QString levelString(float level);
QString hexWithLevel(float level);
float decodeLevelString(const QString &s);
float levelOnly(const QString &patch);
int level2int(float level);
qint64 level2integer(float level);
float integer2level(qint64 value);
float unsignedChar2level(unsigned char value);
float bytes2level(qint64 value);
float msbComponentOfLevel(float level);
float lsbComponentOfLevel(float level);

// DMX addresses and dimmers
QString universeSeparator();
int doublingOffset();
int decodeDimmerString(const QString &s);
int addressOnly(const QString &patch);
int decodeLastCharacterForDimmer(const QString &s);
float decodeLastCharacter(const QString &s);

class ZQStringUtilities
{
public:
    ZQStringUtilities() = delete;

    static constexpr quint64 notFound = 0x7FFFFFFFFFFFFFFFULL;
    static constexpr int fineSubindex = 500;

    static quint64 indexOfString(const QString &s, const QStringList &list);
    static QString encodeUniverseNotation(qint64 address);
    static qint64 subIndexForString(const QString &s);
    static QString titleForSubindex(qint64 subindex, const QString &key);
    // 1 for LF line ends, 2 for CR, 0 for two-character ends (or none found).
    static int eolTypeFromString(const std::optional<QString> &s);
    static QString timestamp();
};
