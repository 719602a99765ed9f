#pragma once

#include <QChar>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A table read from delimited text whose first line gives the column keys. Rows keep the
// length their line had (not padded or cut to the number of columns).
class QVDelimitedData
{
public:
    explicit QVDelimitedData(QChar delimiter = QLatin1Char('\t')) : _delimiter(delimiter) {}
    // A table is the sender of its change notifications, so it is shared, never copied.
    QVDelimitedData(const QVDelimitedData &) = delete;
    QVDelimitedData &operator=(const QVDelimitedData &) = delete;

    static std::shared_ptr<QVDelimitedData> delimitedDataWithString(const QString &text, QChar delimiter);
    // The bytes are read as UTF-8, or as Mac OS Roman when they are not valid UTF-8; a file
    // that cannot be read gives a table without column keys or rows.
    static std::shared_ptr<QVDelimitedData> delimitedDataWithContentsOfFile(const QString &path,
                                                                            QChar delimiter);

    void initWithString(const QString &text, QChar delimiter);
    void initWithContentsOfFile(const QString &path, QChar delimiter);

    QChar delimiter() const { return _delimiter; }
    void setDelimiter(QChar delimiter) { _delimiter = delimiter; }

    // Nothing changes when the text is invalid or has fewer than two lines.
    void getTabbedDataFromString(const QString &text);

    const std::optional<QStringList> &columnKeys() const { return columnkeys; }
    void setColumnKeys(const std::optional<QStringList> &keys) { columnkeys = keys; }
    const std::optional<QList<QStringList>> &rows() const { return _rows; }
    void setRows(const std::optional<QList<QStringList>> &rows) { _rows = rows; }

    qsizetype numberOfRows() const { return _rows ? _rows->size() : 0; }
    qsizetype numberOfColumns() const { return columnkeys ? columnkeys->size() : 0; }
    // Rows and columns below must exist.
    QString titleForColumnAtIndex(qsizetype index) const { return columnkeys->at(index); }
    // The first three values joined by spaces; none for an empty row.
    std::optional<QString> titleForDataAtRow(qsizetype row) const;
    QString dataForRow(qsizetype row, qsizetype column) const { return _rows->at(row).at(column); }
    // Posts "DataModelChange" with this table as its object.
    void setData(const QString &value, qsizetype row, qsizetype column);
    // Column key to value for the columns the row has; a later column wins a shared key.
    QMap<QString, QString> dictionaryForRow(qsizetype row) const;

    static inline const QString DataModelChangeNotification = QStringLiteral("DataModelChange");

private:
    std::optional<QStringList> columnkeys;
    std::optional<QList<QStringList>> _rows;
    QChar _delimiter;
};
