// The counted values of one count report's reload, in the order first seen (until sorted), with
// an optional heading row before them. It is the instruments' QVLightCountList, and its rows are
// what the report shows.
#pragma once

#include "instruments/QVLightCountList.h"
#include "reports/QVLightCountItem.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>

class QVReport;

class QVLightCountItems : public QVLightCountList
{
public:
    static std::shared_ptr<QVLightCountItems> countItems() { return std::make_shared<QVLightCountItems>(); }

    // The counted items, without the heading row.
    const QList<QVLightCountItemRef> &items() const { return _items; }
    void setItems(const QList<QVLightCountItemRef> &items);
    // A new item counted 0.
    void addString(const QString &text);
    // Counts the text under the first item it matches, else as a new item; nothing for none.
    void countString(const std::optional<QString> &text, int increment);
    void ifNotZeroCountString(const QString &text, int increment) override;
    void sort();
    // Whether some item's text reads as the number: its leading integer, 0 when it has none.
    bool containsNumericItem(qint64 number) const;
    // One system log line per item, "#: <item>", for debugging.
    void printItems() const;
    // The report's header texts as a row before the items.
    void addRowOfHeadingsForReport(const QVReport &report);
    // The heading row, if any, then the items.
    QList<QVReportRowRef> rows() const;

private:
    void append(const QVLightCountItemRef &item);
    void reindex();

    QList<QVLightCountItemRef> _items;
    std::shared_ptr<QVReportRow> _heading;
    // The first item of each text before its bar, so that counting thousands stays linear; built
    // again at the next count after the order changed.
    QHash<QString, qsizetype> _firstByName;
    bool _indexed = true;
};
