// The border items of a report's printed pages, with the placeholders the report fills in and
// their human names. The list fills the border table of the report options.
#pragma once

#include "document/QVReportBorderItem.h"
#include "foundation/ZQXMLObject.h"
#include "platform/TableDataSource.h"

#include <QList>
#include <QSet>

class QVReportBorderItems : public Archivable, public TableDataSource
{
public:
    static inline const QString ClassName = QStringLiteral("QVReportBorderItems");
    static inline const QString ItemsKey = QStringLiteral("items");
    static inline const QString BorderItemsTag = QStringLiteral("borderItems");
    static inline const QString ItemTag = QStringLiteral("bi");
    static inline const QString TitlePlaceholder = QStringLiteral("%TITLE%");
    static inline const QString PagePlaceholder = QStringLiteral("%PAGE%");
    static inline const QString ShowPlaceholder = QStringLiteral("%SHOW%");
    static inline const QString VenuePlaceholder = QStringLiteral("%VENUE%");
    static inline const QString DesignerPlaceholder = QStringLiteral("%DESIGNER%");
    static inline const QString TimestampPlaceholder = QStringLiteral("%TIMESTAMP%");
    // The border table's column identifiers.
    static inline const QString StringColumn = QStringLiteral("string");
    static inline const QString LineColumn = QStringLiteral("line");
    static inline const QString ColumnColumn = QStringLiteral("column");

    QVReportBorderItems() = default;
    // The default six.
    static std::shared_ptr<QVReportBorderItems> reportBorderItems();
    // Copies every item, so the copy changes apart from this list.
    std::shared_ptr<QVReportBorderItems> copy() const;

    const QList<QVReportBorderItemRef> &items() const { return _items; }
    void setItems(const QList<QVReportBorderItemRef> &items) { _items = items; }
    // The first item at the place, in list order; empty when none.
    QString borderStringForLine(qint64 line, qint64 column) const;
    void addBorderItem();
    // Ignores an index outside the list.
    void removeBorderItemAtIndex(qint64 index);

    static QString objectValueForBorderItemString(const QString &string);
    static QString stringForBorderItemString(const QString &string);

    ZQXMLObjectPtr xmlobject() const;
    void setItemsWithXMLObject(const ZQXMLObject &element);

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    static QSet<QString> archiveClasses();

    // TableDataSource
    qint64 numberOfRows(const TableDataSourceModel &table) const override { return _items.size(); }
    QVariant objectValue(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    bool isEditable(const TableDataSourceModel &table, const QString &column, qint64 row) const override
    {
        return true;
    }
    void setObjectValue(TableDataSourceModel &table, const QVariant &value, const QString &column,
                        qint64 row) override;

private:
    QList<QVReportBorderItemRef> _items;
};

using QVReportBorderItemsRef = std::shared_ptr<QVReportBorderItems>;
