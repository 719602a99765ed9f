// One text of a report page's border and its place: line 0 the title line, 1 to 3 the header
// lines, 4 the footer; column 0 left, 1 centre, 2 right. Other numbers are kept (files carry
// them) but name no place on the page.
#pragma once

#include "platform/Archivable.h"

#include <QString>

#include <memory>

class QVReportBorderItem : public Archivable
{
public:
    static inline const QString ClassName = QStringLiteral("QVReportBorderItem");
    static inline const QString StringKey = QStringLiteral("s");
    static inline const QString LineKey = QStringLiteral("r");
    static inline const QString ColumnKey = QStringLiteral("c");
    static constexpr qint64 NumberOfLines = 5;
    static constexpr qint64 FooterLine = 4;

    QVReportBorderItem() = default;
    QVReportBorderItem(const QString &string, qint64 line, qint64 column)
        : _string(string), _line(line), _column(column)
    {
    }
    static std::shared_ptr<QVReportBorderItem> reportBorderItem(const QString &string, qint64 line,
                                                                qint64 column)
    {
        return std::make_shared<QVReportBorderItem>(string, line, column);
    }
    std::shared_ptr<QVReportBorderItem> copy() const { return reportBorderItem(_string, _line, _column); }

    const QString &string() const { return _string; }
    void setString(const QString &string) { _string = string; }
    qint64 line() const { return _line; }
    void setLine(qint64 line) { _line = line; }
    qint64 column() const { return _column; }
    void setColumn(qint64 column) { _column = column; }
    // Whether the page has the item's place; the others are kept but never drawn.
    bool isOnPage() const { return _line >= 0 && _line < NumberOfLines && _column >= 0 && _column <= 2; }

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

private:
    QString _string;
    qint64 _line = 0;
    qint64 _column = 0;
};

using QVReportBorderItemRef = std::shared_ptr<QVReportBorderItem>;
