/*
 * Reads key=value text one character at a time with a small state machine: key, value or comment.
 * The text is decoded first, then parseString feeds each character to the handler of the current
 * state, and storeEntry passes a finished pair to setObject. Pairs go either to a dictionary or,
 * after initForPropertyListItems, to an item list. The handlers share the two buffers and the
 * escape and quote flags, so the order of their tests decides what a character means.
 */
#include "foundation/ZQPropertiesFileParser.h"

#include "foundation/ZQStringUtilities.h"
#include "platform/BoundedRead.h"
#include "platform/TextEncoding.h"

#include <QRegularExpression>

#include <algorithm>

namespace
{
const QChar quote = QLatin1Char('"');
const QChar backslash = QLatin1Char('\\');
const QChar bang = QLatin1Char('!');
} // namespace

ZQPropertiesFileParser::ZQPropertiesFileParser() : results(Dictionary()) {}

std::unique_ptr<ZQPropertiesFileParser> ZQPropertiesFileParser::parser()
{
    return std::make_unique<ZQPropertiesFileParser>();
}

std::unique_ptr<ZQPropertiesFileParser> ZQPropertiesFileParser::parserForPropertyItems()
{
    auto p = parser();
    p->initForPropertyListItems();
    return p;
}

void ZQPropertiesFileParser::initForPropertyListItems()
{
    // With no dictionary, parseString returns nothing in this mode even for a valid text; the
    // result is fetched from the item list instead.
    results.reset();
    plitems = ZQPropertiesListItems::propertiesListItems();
}

std::optional<ZQPropertiesFileParser::Dictionary> ZQPropertiesFileParser::parseData(const QByteArray &data)
{
    return parseString(TextEncoding::decodeUtf8OrMacRoman(data));
}

std::optional<ZQPropertiesFileParser::Dictionary> ZQPropertiesFileParser::parseString(const QString &text)
{
    valid = true;
    resetStrings();
    state = State::Key;
    // Stops at the first broken escape. A last line without a line end has met no separator, so
    // its value is stored after the loop, while a key that never reached "=" is dropped.
    for (qsizetype i = 0; i < text.size() && valid; ++i)
        processCharacter(text[i]);
    // The entry being read is kept even when the text turned out invalid, so that item lists
    // return what was read.
    if (state == State::Value)
        storeEntry();
    if (!valid)
        return std::nullopt;
    return results;
}

void ZQPropertiesFileParser::processCharacter(QChar c)
{
    // Skipped before any state sees them, so these characters neither reach a key or value nor use
    // up a pending backslash.
    if (isGremlin(c))
        return;
    switch (state) {
    case State::Key:
        doInitialCharacter(c);
        break;
    case State::Value:
        doValueCharacter(c);
        break;
    case State::Comment:
        doCommentCharacter(c);
        break;
    }
}

void ZQPropertiesFileParser::doInitialCharacter(QChar c)
{
    // A line end never ends a key: a line without "=" runs into the next line's key.
    if (isEOL(c))
        return;
    doKeyCharacter(c);
}

// Escapes and quotes are tested before "=", so an escaped "=" belongs to the key: a\=b=c gives the
// key a=b and the value c.
void ZQPropertiesFileParser::doKeyCharacter(QChar c)
{
    // "!" starts a comment even inside a quoted span or after a backslash.
    if (c == bang)
        state = State::Comment;
    else if (doEscapeOrQuote(ckey, c))
        return;
    else if (c == QLatin1Char('=') && !hasQuote)
        state = State::Value;
    else
        ckey += c;
}

void ZQPropertiesFileParser::doValueCharacter(QChar c)
{
    // Unlike in a key, this comes before the test for "!", so an escaped or quoted "!" stays in
    // the value. Quotes protect separators too: with semicolons accepted, k="a;b"; stores a;b, and
    // a quoted value may run over several lines.
    if (doEscapeOrQuote(cvalue, c))
        return;
    if (!hasQuote && (isPropertySeparator(c) || c == bang)) {
        storeEntry();
        state = c == bang ? State::Comment : State::Key;
    } else {
        cvalue += c;
    }
}

// Returns true when the character has been dealt with and the caller must not look at it again. A
// pending escape is tested first, so a backslash or quote after a backslash is taken literally.
// The quotes that open and close a span are not stored, but a space before the opening one makes
// the buffer non-empty and turns both into ordinary text.
bool ZQPropertiesFileParser::doEscapeOrQuote(QString &buffer, QChar c)
{
    if (escape) {
        // Only printable characters can be escaped; TAB or a line end here is a broken text.
        if (c.unicode() >= 32) {
            buffer += c;
            escape = false;
        } else {
            // Clearing valid ends the loop in parseString.
            valid = false;
        }
    } else if (c == backslash) {
        escape = true;
    } else if (c == quote) {
        // A quote opens a span only at the start of a key or value.
        if (hasQuote)
            hasQuote = false;
        else if (buffer.isEmpty())
            hasQuote = true;
        else
            buffer += c;
    } else {
        return false;
    }
    return true;
}

void ZQPropertiesFileParser::doCommentCharacter(QChar c)
{
    // Only a line end closes a comment, even when semicolons separate entries, so k=1 ! x; y=2
    // yields just k.
    if (isEOL(c))
        state = State::Key;
}

bool ZQPropertiesFileParser::isPropertySeparator(QChar c) const
{
    return isEOL(c) || (acceptssemicolon && c == QLatin1Char(';'));
}

void ZQPropertiesFileParser::setObject(const QString &value, const QString &key)
{
    // The item list takes precedence; the dictionary is used only when there is none.
    if (plitems)
        plitems->addProperty(value, key);
    else if (results)
        results->insert(key, value);
}

void ZQPropertiesFileParser::resetStrings()
{
    ckey.clear();
    cvalue.clear();
}

void ZQPropertiesFileParser::storeEntry()
{
    // Both buffers must be emptied after storing, or the next key would be added to this one and
    // an opening quote would not be recognised.
    setObject(cvalue, ckey);
    resetStrings();
}

std::optional<ZQPropertiesFileParser::Dictionary>
ZQPropertiesFileParser::dictionaryWithData(const QByteArray &data)
{
    return ZQPropertiesFileParser().parseData(data);
}

std::optional<ZQPropertiesFileParser::Dictionary>
ZQPropertiesFileParser::dictionaryWithString(const QString &text)
{
    return ZQPropertiesFileParser().parseString(text);
}

std::optional<ZQPropertiesFileParser::Dictionary>
ZQPropertiesFileParser::dictionaryWithStringAcceptingSemicolonSeparator(const QString &text)
{
    ZQPropertiesFileParser p;
    p.setAcceptsSemicolonSeparator(true);
    return p.parseString(text);
}

std::optional<ZQPropertiesFileParser::Dictionary>
ZQPropertiesFileParser::dictionaryFromFilename(const QString &path)
{
    const std::optional<QByteArray> bytes = readWholeFile(path, MaximumFileBytes, nullptr);
    // A failed read gives an empty dictionary, while a broken text gives no value, so callers can
    // tell the two apart.
    if (!bytes)
        return Dictionary();
    return dictionaryWithData(*bytes);
}

std::shared_ptr<ZQPropertiesListItems>
ZQPropertiesFileParser::propertyListItemsWithData(const QByteArray &data, bool acceptsSemicolon)
{
    return propertyListItemsWithString(TextEncoding::decodeUtf8OrMacRoman(data), acceptsSemicolon);
}

std::shared_ptr<ZQPropertiesListItems>
ZQPropertiesFileParser::propertyListItemsWithString(const QString &text, bool acceptsSemicolon)
{
    auto p = parserForPropertyItems();
    p->setAcceptsSemicolonSeparator(acceptsSemicolon);
    // The return value is empty in this mode and is ignored. Entries read before a broken escape
    // are still handed back.
    p->parseString(text);
    return p->propertiesListItems();
}

std::shared_ptr<ZQPropertiesListItems>
ZQPropertiesFileParser::propertyListItemsFromFilename(const QString &path, bool acceptsSemicolon,
                                                      QString *reason)
{
    QString ignored;
    // Binding to a local string when no reason is wanted lets the code below write to it without a
    // null test.
    QString &why = reason ? *reason : ignored;
    const std::optional<QByteArray> bytes = readWholeFile(path, MaximumFileBytes, &why);
    if (!bytes)
        return nullptr;
    // Decoded here rather than through propertyListItemsWithData because the check below needs the
    // text again.
    const QString text = TextEncoding::decodeUtf8OrMacRoman(*bytes);
    std::shared_ptr<ZQPropertiesListItems> items = propertyListItemsWithString(text, acceptsSemicolon);
    // A file with no key=value entry at all that holds more than blank lines and comments (a
    // picture, a document, zero bytes) is no list: an import of it would change nothing, silently.
    if (items->numberOfProperties() == 0) {
        const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]")));
        // Blank lines and lines whose first visible character is "!" do not count. A file holding
        // only "! note" returns an empty list, while one holding only "hello" returns null with
        // the reason. Splitting CR LF at both characters merely adds blank lines.
        if (std::any_of(lines.begin(), lines.end(), [](const QString &line) {
                const QString trimmed = line.trimmed();
                return !trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('!'));
            })) {
            why = QStringLiteral("it is not a property list: no line holds key=value");
            return nullptr;
        }
    }
    return items;
}
