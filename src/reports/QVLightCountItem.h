// One counted value of a count report: the value as first seen and how many instruments (or
// summed increments) carry it. A value's text before a "|" is what it is counted by.
#pragma once

#include <QString>

#include <optional>

class QVLightCountItem
{
public:
    QVLightCountItem(const QString &item, int count) : _item(item), _count(count) {}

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
    // "qty" and "item"; none for any other key.
    std::optional<QString> infoForKey(const QString &key) const;

private:
    QString _item;
    int _count = 0;
};
