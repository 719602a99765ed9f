#pragma once

#include "foundation/ZQPropertiesListItems.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

// Reader of properties text: key=value entries separated by line ends (and ";" when accepted),
// "!" comments, backslash escapes and quoted spans. No white space is trimmed. In dictionary
// mode a later entry replaces an earlier one with the same key; in item mode every entry is
// kept in order. A parser reads one text.
class ZQPropertiesFileParser
{
public:
    using Dictionary = QMap<QString, QString>;

    // Dictionary mode.
    ZQPropertiesFileParser();
    static std::unique_ptr<ZQPropertiesFileParser> parser();
    static std::unique_ptr<ZQPropertiesFileParser> parserForPropertyItems();
    void initForPropertyListItems();

    bool acceptsSemicolonSeparator() const { return acceptssemicolon; }
    void setAcceptsSemicolonSeparator(bool accepts) { acceptssemicolon = accepts; }

    // UTF-8, or Mac OS Roman when the bytes are not valid UTF-8.
    std::optional<Dictionary> parseData(const QByteArray &data);
    // The entries when the text is valid; none when invalid, and always none in item mode.
    std::optional<Dictionary> parseString(const QString &text);
    // The items read (item mode), also from an invalid text; null in dictionary mode.
    std::shared_ptr<ZQPropertiesListItems> propertiesListItems() const { return plitems; }

    void processCharacter(QChar c);
    void doInitialCharacter(QChar c);
    void doKeyCharacter(QChar c);
    void doValueCharacter(QChar c);
    void doCommentCharacter(QChar c);
    bool isPropertySeparator(QChar c) const;
    void setObject(const QString &value, const QString &key);
    void resetStrings();

    static std::optional<Dictionary> dictionaryWithData(const QByteArray &data);
    static std::optional<Dictionary> dictionaryWithString(const QString &text);
    static std::optional<Dictionary> dictionaryWithStringAcceptingSemicolonSeparator(const QString &text);
    // The largest file read, as for the other tables a user brings in (light data, reports):
    // lists of lamps, frames and names are kilobytes.
    static constexpr qint64 MaximumFileBytes = qint64(32) << 20;
    // The empty dictionary when the file cannot be read or is over MaximumFileBytes.
    static std::optional<Dictionary> dictionaryFromFilename(const QString &path);
    static std::shared_ptr<ZQPropertiesListItems> propertyListItemsWithData(const QByteArray &data,
                                                                            bool acceptsSemicolon);
    static std::shared_ptr<ZQPropertiesListItems> propertyListItemsWithString(const QString &text,
                                                                              bool acceptsSemicolon);
    // None, with why in reason, when the file cannot be read, is over MaximumFileBytes (refused
    // from its size before it is read) or is no property list: not a single key=value entry, yet
    // more than blank lines and comments.
    static std::shared_ptr<ZQPropertiesListItems>
    propertyListItemsFromFilename(const QString &path, bool acceptsSemicolon, QString *reason = nullptr);

private:
    enum class State { Key, Value, Comment };

    void storeEntry();
    // Escapes and quoted spans work alike in keys and values; true when c was taken.
    bool doEscapeOrQuote(QString &buffer, QChar c);

    std::optional<Dictionary> results;
    std::shared_ptr<ZQPropertiesListItems> plitems;
    QString ckey;
    QString cvalue;
    bool valid = true;
    State state = State::Key;
    bool hasQuote = false;
    bool escape = false;
    bool acceptssemicolon = false;
};
