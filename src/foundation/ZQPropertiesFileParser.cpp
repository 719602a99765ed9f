#include "foundation/ZQPropertiesFileParser.h"

#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQTextFileDecoding.h"

#include <QFile>

namespace
{
const QChar quote = QLatin1Char('"');
const QChar backslash = QLatin1Char('\\');
const QChar bang = QLatin1Char('!');

bool isIgnoredControl(char16_t c)
{
    return c < 32 && c != '\t' && c != '\n' && c != '\r';
}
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
    results.reset();
    plitems = ZQPropertiesListItems::propertiesListItems();
}

std::optional<ZQPropertiesFileParser::Dictionary> ZQPropertiesFileParser::parseData(const QByteArray &data)
{
    return parseString(decodeTextFileBytes(data));
}

std::optional<ZQPropertiesFileParser::Dictionary> ZQPropertiesFileParser::parseString(const QString &text)
{
    valid = true;
    resetStrings();
    state = State::Key;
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
    if (isIgnoredControl(c.unicode()))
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

void ZQPropertiesFileParser::doKeyCharacter(QChar c)
{
    if (c == bang) {
        state = State::Comment;
    } else if (escape) {
        if (c.unicode() >= 32) {
            ckey += c;
            escape = false;
        } else {
            valid = false;
        }
    } else if (c == backslash) {
        escape = true;
    } else if (c == QLatin1Char('=') && !hasQuote) {
        state = State::Value;
    } else if (c == quote) {
        if (hasQuote)
            hasQuote = false;
        else if (ckey.isEmpty())
            hasQuote = true;
        else
            ckey += c;
    } else {
        ckey += c;
    }
}

void ZQPropertiesFileParser::doValueCharacter(QChar c)
{
    if (escape) {
        if (c.unicode() >= 32) {
            cvalue += c;
            escape = false;
        } else {
            valid = false;
        }
    } else if (c == backslash) {
        escape = true;
    } else if (!hasQuote && isPropertySeparator(c)) {
        storeEntry();
        state = State::Key;
    } else if (!hasQuote && c == bang) {
        storeEntry();
        state = State::Comment;
    } else if (c == quote) {
        if (hasQuote)
            hasQuote = false;
        else if (cvalue.isEmpty())
            hasQuote = true;
        else
            cvalue += c;
    } else {
        cvalue += c;
    }
}

void ZQPropertiesFileParser::doCommentCharacter(QChar c)
{
    if (isEOL(c))
        state = State::Key;
}

bool ZQPropertiesFileParser::isPropertySeparator(QChar c) const
{
    return isEOL(c) || (acceptssemicolon && c == QLatin1Char(';'));
}

void ZQPropertiesFileParser::setObject(const QString &value, const QString &key)
{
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Dictionary();
    return dictionaryWithData(file.readAll());
}

std::shared_ptr<ZQPropertiesListItems>
ZQPropertiesFileParser::propertyListItemsWithData(const QByteArray &data, bool acceptsSemicolon)
{
    return propertyListItemsWithString(decodeTextFileBytes(data), acceptsSemicolon);
}

std::shared_ptr<ZQPropertiesListItems>
ZQPropertiesFileParser::propertyListItemsWithString(const QString &text, bool acceptsSemicolon)
{
    auto p = parserForPropertyItems();
    p->setAcceptsSemicolonSeparator(acceptsSemicolon);
    p->parseString(text);
    return p->propertiesListItems();
}

std::shared_ptr<ZQPropertiesListItems>
ZQPropertiesFileParser::propertyListItemsFromFilename(const QString &path, bool acceptsSemicolon)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ZQPropertiesListItems::propertiesListItems();
    return propertyListItemsWithData(file.readAll(), acceptsSemicolon);
}
