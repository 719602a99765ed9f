#pragma once

#include <QString>

// Localised string tables: resources/strings/<table>.json holds one JSON object of key → text;
// strings/<language>/<table>.json (for example "fr" or "fr_CA") holds the translations of the
// user's languages, which win over it key by key. Tables are read once and kept.
class Strings
{
public:
    // The text of the key, else the given value when it is not empty, else the key itself.
    static QString localized(const QString &key, const QString &table = QStringLiteral("Localizable"),
                             const QString &value = QString());

    // Forgets the tables read so far (after the language or the resources folder changed).
    static void reload();

    // One sentence of what failed and why: "lead: reason." A reason written as a sentence of its
    // own goes on in this one (its first word lower case, unless written in capitals, as a
    // one-letter word but "A" is, and its stop dropped); an empty reason leaves "lead.".
    static QString withReason(const QString &lead, const QString &reason);
    // The text on one line: each line break, with the blanks around it, becomes one space, and
    // the ends are trimmed. A reason that quotes a file's text stays one line where it is shown.
    static QString oneLine(const QString &text);
};
