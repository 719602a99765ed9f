/*
 * Turns delimited text into a list of column keys and a list of rows. The factories make a shared
 * table and hand over to the init methods, which store the delimiter before parsing because the
 * parser reads it from the table.
 */
#include "foundation/QVDelimitedData.h"

#include "foundation/ZQDelimitedDataParser.h"
#include "platform/BoundedRead.h"
#include "platform/NotificationCenter.h"
#include "platform/TextEncoding.h"

#include <QFile>

std::shared_ptr<QVDelimitedData> QVDelimitedData::delimitedDataWithString(const QString &text,
                                                                          QChar delimiter)
{
    auto data = std::make_shared<QVDelimitedData>();
    data->initWithString(text, delimiter);
    return data;
}

std::shared_ptr<QVDelimitedData> QVDelimitedData::delimitedDataWithContentsOfFile(const QString &path,
                                                                                  QChar delimiter)
{
    auto data = std::make_shared<QVDelimitedData>();
    data->initWithContentsOfFile(path, delimiter);
    return data;
}

void QVDelimitedData::initWithString(const QString &text, QChar delimiter)
{
    _delimiter = delimiter;
    getTabbedDataFromString(text);
}

void QVDelimitedData::initWithContentsOfFile(const QString &path, QChar delimiter)
{
    // The delimiter is replaced even if the file then fails to open; keys and rows stay as they
    // were.
    _delimiter = delimiter;
    const std::unique_ptr<QFile> file = openRegularFile(path, nullptr);
    if (!file)
        return;
    getTabbedDataFromString(TextEncoding::decodeUtf8OrMacRoman(file->readAll()));
}

void QVDelimitedData::getTabbedDataFromString(const QString &text)
{
    std::optional<ZQDelimitedDataParser::Lines> lines = ZQDelimitedDataParser::parseString(text, _delimiter);
    if (!lines || lines->size() < 2)
        return;
    // The key line is taken out first, so what is left is the rows: lines "a, b", "1, 2" and "3,
    // 4" give two keys and two rows.
    columnkeys = lines->takeFirst();
    _rows = std::move(*lines);
}

std::optional<QString> QVDelimitedData::titleForDataAtRow(qsizetype row) const
{
    const QStringList &values = _rows->at(row);
    if (values.isEmpty())
        return std::nullopt;
    return values.mid(0, 3).join(QLatin1Char(' '));
}

// The value is written before the notification goes out, so observers that read the table see the
// new one.
void QVDelimitedData::setData(const QString &value, qsizetype row, qsizetype column)
{
    (*_rows)[row][column] = value;
    NotificationCenter::defaultCenter().post(DataModelChangeNotification, this);
}

QMap<QString, QString> QVDelimitedData::dictionaryForRow(qsizetype row) const
{
    QMap<QString, QString> out;
    const QStringList &values = _rows->at(row);
    // Rows may be longer or shorter than the key line: five values under three keys give three
    // entries, two values give two.
    const qsizetype n = std::min(values.size(), numberOfColumns());
    for (qsizetype i = 0; i < n; ++i)
        out.insert(columnkeys->at(i), values.at(i));
    return out;
}
