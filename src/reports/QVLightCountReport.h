// The count report: how many instruments on shown layers carry each value of one information
// key, one row per value in plain text order, optionally after a heading row. Values can be
// ignored (exactly, or by a prefix ending in "*"), empty values counted, and the count kept to
// fixtures. Only the settings are stored; the counted items are rebuilt at every reload. It is
// the base of the equipment, unused-number and colour counts.
#pragma once

#include "document/QVReport.h"
#include "reports/QVLightCountItems.h"

#include <QString>

#include <memory>

class QVShape;

class QVLightCountReport : public QVReport
{
public:
    static inline const QString ClassName = QStringLiteral("QVLightCountReport");
    // Archive keys.
    static inline const QString KeyKey = QStringLiteral("key");
    static inline const QString IgnoreKey = QStringLiteral("ignore");
    static inline const QString CountEmptyKey = QStringLiteral("countempty");
    static inline const QString FixturesOnlyKey = QStringLiteral("fixonly");
    static inline const QString HeadingsKey = QStringLiteral("headings");
    // <qvreport> children.
    static inline const QString KeyTag = QStringLiteral("key");
    static inline const QString IgnoreTag = QStringLiteral("ignore");
    static inline const QString CountEmptyTag = QStringLiteral("count_empty");
    static inline const QString FixturesOnlyTag = QStringLiteral("fixtures_only");
    static inline const QString HeadingsTag = QStringLiteral("headings");
    // The column keys every count shows.
    static inline const QString QtyColumn = QStringLiteral("qty");
    static inline const QString ItemColumn = QStringLiteral("item");

    QVLightCountReport() = default;
    // Columns "qty" and "item", no key, fixtures only.
    void initDefaultReport() override;
    static std::shared_ptr<QVLightCountReport> defaultReport();
    static void registerReportClass();

    QString reportClassName() const override { return ClassName; }
    using QVReport::copy;
    std::shared_ptr<QVReport> copy() const override;

    // Persistence
    void initWithXMLObject(const ZQXMLObject &element) override;
    ZQXMLObjectPtr xmlObject() const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    // Settings; a null key or ignore string is unset.
    const QString &key() const { return _key; }
    void setKey(const QString &key) { _key = key; }
    const QString &ignoreString() const { return _ignorestr; }
    void setIgnoreString(const QString &ignore) { _ignorestr = ignore; }
    bool countEmpty() const { return _countempty; }
    void setCountEmpty(bool on) { _countempty = on; }
    bool fixturesOnly() const { return _fixturesOnly; }
    void setFixturesOnly(bool on) { _fixturesOnly = on; }
    bool addHeadings() const { return _addHeadings; }
    void setAddHeadings(bool on) { _addHeadings = on; }

    // The counting filter.
    bool shouldCountString(const QString &value) const;
    virtual bool shouldConsiderStringEmpty(const QString &value) const { return value.isEmpty(); }

    void reloadReport() override;
    QString headerStringForColumnKey(const QString &key) const override;
    // No second header line under a heading row of its own.
    bool shouldAddHeaderRow() const override;
    bool shouldEditTableColumn(const QString &key, qint64 row) const override { return false; }
    void setObjectValue(TableDataSourceModel &, const QVariant &, const QString &, qint64) override {}

protected:
    void copyCountInto(QVLightCountReport &copied) const;
    // The instruments on shown layers, groups' members included.
    QList<std::shared_ptr<QVShape>> shownLights(bool fixturesOnly) const;
    // A new list for this reload.
    QVLightCountItems &beginItems();
    // The heading row when asked for, then the items as the rows.
    void finishItems();
    // Whether the row is the heading row.
    bool isHeadingRow(qint64 row) const { return _addHeadings && row == 0; }

private:
    QString _key;
    QString _ignorestr;
    std::shared_ptr<QVLightCountItems> _items = QVLightCountItems::countItems();
    bool _countempty = false;
    bool _fixturesOnly = false;
    bool _addHeadings = false;
};
