#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reader of tab- or comma-delimited text: values may be quoted (a doubled quote stands for one,
// a quoted value may hold delimiters and line ends); a line end is any run of CR and LF, so
// blank lines vanish. No white space is trimmed. A parser reads one text.
class ZQDelimitedDataParser
{
public:
    using Lines = QList<QStringList>;

    // None for invalid text (junk after a closing quote) or a quote left open at the end.
    static std::optional<Lines> parseString(const QString &text, QChar delimiter);

    std::optional<Lines> parse(const QString &text, QChar delimiter);

    void processCharacter(QChar c);
    void doInitialCharacter(QChar c);
    void doValueCharacter(QChar c);
    void doQuoteModeCharacter(QChar c);
    void doCharacterAfterAnotherQuote(QChar c);

    QChar delimiter() const { return _delimiter; }
    bool matchesDelimiter(QChar c) const { return c == _delimiter; }
    const QString &currentValue() const { return cvalue; }
    void resetCurrentValue() { cvalue.clear(); }
    void finishCurrentValue();
    const QStringList &currentLine() const { return cline; }
    void resetCurrentLine() { cline.clear(); }
    void finishCurrentLine();

private:
    enum class State { Start, Value, Quoted, AfterQuote, Invalid };

    Lines results;
    QStringList cline;
    QString cvalue;
    bool valid = true;
    State state = State::Start;
    QChar _delimiter = QLatin1Char('\t');
};
