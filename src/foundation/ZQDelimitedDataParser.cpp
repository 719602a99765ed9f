/*
 * Splits delimited text into lines of values with a state machine fed one character at a time.
 * Characters collect in cvalue, finished values in cline and finished lines in results; the state
 * decides which handler sees the next character. A value must be finished before its line, or it
 * would spill into the next one.
 */
#include "foundation/ZQDelimitedDataParser.h"

#include "foundation/ZQStringUtilities.h"

std::optional<ZQDelimitedDataParser::Lines> ZQDelimitedDataParser::parseString(const QString &text,
                                                                               QChar delimiter)
{
    return ZQDelimitedDataParser().parse(text, delimiter);
}

std::optional<ZQDelimitedDataParser::Lines> ZQDelimitedDataParser::parse(const QString &text, QChar delimiter)
{
    results.clear();
    resetCurrentLine();
    resetCurrentValue();
    valid = true;
    state = State::Start;
    _delimiter = delimiter;
    // An invalid character clears valid, which stops the loop, and the lines read so far are
    // discarded.
    for (qsizetype i = 0; i < text.size() && valid; ++i)
        processCharacter(text[i]);
    if (!valid || state == State::Quoted)
        return std::nullopt;
    // Text without a final line end still has a value pending: "a," ends in Value and gives "a"
    // and an empty value. In Start nothing is pending, so a final line end adds no line.
    if (state == State::Value || state == State::AfterQuote) {
        finishCurrentValue();
        finishCurrentLine();
    }
    return results;
}

void ZQDelimitedDataParser::processCharacter(QChar c)
{
    // Skipped in every state, inside quotes too.
    if (isGremlin(c))
        return;
    switch (state) {
    case State::Start:
        doInitialCharacter(c);
        break;
    case State::Value:
        doValueCharacter(c);
        break;
    case State::Quoted:
        doQuoteModeCharacter(c);
        break;
    case State::AfterQuote:
        doCharacterAfterAnotherQuote(c);
        break;
    case State::Invalid:
        break;
    }
}

void ZQDelimitedDataParser::doInitialCharacter(QChar c)
{
    if (isEOL(c))
        return;
    // Set before the call, because doValueCharacter may move on to Quoted and that must stand.
    state = State::Value;
    doValueCharacter(c);
}

void ZQDelimitedDataParser::doValueCharacter(QChar c)
{
    // A quote opens quoting only at the start of a value; in a"b it is kept as an ordinary
    // character.
    if (c == QLatin1Char('"') && cvalue.isEmpty()) {
        state = State::Quoted;
    } else if (matchesDelimiter(c)) {
        finishCurrentValue();
    } else if (isEOL(c)) {
        state = State::Start;
        finishCurrentValue();
        finishCurrentLine();
    } else {
        cvalue += c;
    }
}

void ZQDelimitedDataParser::doQuoteModeCharacter(QChar c)
{
    if (c == QLatin1Char('"'))
        state = State::AfterQuote;
    else
        cvalue += c;
}

void ZQDelimitedDataParser::doCharacterAfterAnotherQuote(QChar c)
{
    // The previous quote was the first of a doubled pair: "a""b" in quotes yields a"b, and quoting
    // continues.
    if (c == QLatin1Char('"')) {
        cvalue += c;
        state = State::Quoted;
    } else if (matchesDelimiter(c)) {
        finishCurrentValue();
        state = State::Value;
    } else if (isEOL(c)) {
        finishCurrentValue();
        finishCurrentLine();
        state = State::Start;
    } else {
        state = State::Invalid;
        valid = false;
    }
}

void ZQDelimitedDataParser::finishCurrentValue()
{
    cline.append(cvalue);
    resetCurrentValue();
}

void ZQDelimitedDataParser::finishCurrentLine()
{
    results.append(cline);
    resetCurrentLine();
}
