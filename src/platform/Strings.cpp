/*
 * Looks up texts in JSON tables, which are loaded on first request and cached by name under one
 * mutex, and shapes message text with two helpers that touch neither cache nor lock. A table is
 * merged from several files, the least wanted first, so that later files overwrite the keys they
 * share with earlier ones.
 */
#include "platform/Strings.h"

#include "platform/Paths.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>
#include <QtDebug>

#include <mutex>

namespace
{

using Table = QHash<QString, QString>;

std::mutex tablesMutex;
QHash<QString, Table> tables;

// A file that cannot be opened adds nothing and gives no warning, as a language need not have
// every table. Values that are not strings are skipped, so an earlier text for that key stays.
void mergeTableFile(const QString &path, Table &table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        qWarning("Strings: %s is not a table of texts (%s)", qPrintable(path),
                 qPrintable(error.errorString()));
        return;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            table.insert(it.key(), it.value().toString());
    }
}

// The user's languages, most wanted first, as folder names: "fr_CA", then "fr".
QStringList languageFolders()
{
    QStringList folders;
    const QLocale locale;
    QStringList languages = locale.uiLanguages();
    languages << locale.name();
    for (QString language : languages) {
        language.replace('-', '_');
        // "fr-CA" gives "fr_CA" and "fr"; a plain "fr" gives the same name twice, and the second
        // is dropped.
        for (const QString &name : {language, language.section('_', 0, 0)}) {
            if (!name.isEmpty() && !folders.contains(name))
                folders << name;
        }
    }
    return folders;
}

Table loadTable(const QString &tableName)
{
    const QString folder = Paths::resourcesFolder() + "/strings/";
    Table table;
    mergeTableFile(folder + tableName + ".json", table);
    const QStringList languages = languageFolders();
    // Backwards, because the last insert wins: for "fr_CA", "fr" the "fr" file is merged first and
    // "fr_CA" then overrides it.
    for (auto it = languages.crbegin(); it != languages.crend(); ++it)
        mergeTableFile(folder + *it + '/' + tableName + ".json", table);
    return table;
}

} // namespace

QString Strings::localized(const QString &key, const QString &table, const QString &value)
{
    std::lock_guard<std::mutex> lock(tablesMutex);
    auto it = tables.find(table);
    // Loaded with the lock held, so a second thread waits instead of reading the same files. An
    // empty table is cached too, and its files are not tried again until reload().
    if (it == tables.end())
        it = tables.insert(table, loadTable(table));
    const auto text = it->constFind(key);
    if (text != it->constEnd())
        return *text;
    return value.isEmpty() ? key : value;
}

void Strings::reload()
{
    std::lock_guard<std::mutex> lock(tablesMutex);
    tables.clear();
}

QString Strings::withReason(const QString &lead, const QString &reason)
{
    QString clause = reason.trimmed();
    // A reason that trails off keeps its dots and gets no further stop: "still waiting..." ends
    // the sentence as it is.
    const bool trailsOff = clause.endsWith(QLatin1String("...")) || clause.endsWith(QChar(0x2026));
    if (!trailsOff && clause.endsWith(u'.'))
        clause.chop(1);
    // Tested after the stop is dropped, so a reason of just "." also counts as empty.
    if (clause.isEmpty())
        return lead + u'.';
    // A first word in capitals stays as written, but for the one-letter "A".
    if (clause.size() > 1 && clause.at(0).isUpper() &&
        (clause.at(1).isLower() || (clause.at(0) == u'A' && clause.at(1).isSpace())))
        clause[0] = clause.at(0).toLower();
    return lead + QStringLiteral(": ") + clause + (trailsOff ? QString() : QStringLiteral("."));
}

QString Strings::oneLine(const QString &text)
{
    const auto isBreak = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) ||
               c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    };
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (!isBreak(text.at(i))) {
            line += text.at(i++);
            continue;
        }
        // Blanks before the break were already copied and are taken back here; the next loop skips
        // the rest, so "a \r\n  b" becomes "a b".
        while (!line.isEmpty() && isBlank(line.back()))
            line.chop(1);
        while (i < text.size() && (isBreak(text.at(i)) || isBlank(text.at(i))))
            ++i;
        line += u' ';
    }
    return line.trimmed();
}
