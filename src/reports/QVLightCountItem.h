// One counted value of a count report: the value as first seen and how many instruments (or
// summed increments) carry it. A value's text before a "|" is what it is counted by. Items are
// the report's rows.
#pragma once

#include "document/QVReportRow.h"

#include <QString>

#include <memory>

class QVLightCountItem : public QVReportRowObject
{
public:
    QVLightCountItem(const QString &item, int count) : _item(item), _count(count) {}
    static std::shared_ptr<QVLightCountItem> countItemWithString(const QString &item, int count)
    {
        return std::make_shared<QVLightCountItem>(item, count);
    }

    const QString &item() const { return _item; }
    void setItem(const QString &item) { _item = item; }
    int count() const { return _count; }
    void setCount(int count) { _count = count; }
    void incrementCountBy(int increment);
    QString countString() const { return QString::number(_count); }

    // The text before its first "|", unless the "|" comes first.
    static QString stringBeforeBarWithString(const QString &text);
    // Counts the increment when the text counts as this item.
    bool matches(const QString &text, int increment);
    // Plain, case-sensitive order of the texts: "10" before "9", "B" before "a".
    bool operator<(const QVLightCountItem &other) const { return QString::compare(_item, other._item) < 0; }
    // "qty" and "item"; null for any other key.
    QString infoForKey(const QString &key) const override;

private:
    QString _item;
    int _count = 0;
};

using QVLightCountItemRef = std::shared_ptr<QVLightCountItem>;
