// The counted values of one count report's reload, in the order first seen.
#pragma once

#include "instruments/QVLightCountList.h"
#include "reports/QVLightCountItem.h"

#include <QHash>
#include <QList>

#include <optional>

class QVLightCountItems : public QVLightCountList
{
public:
    const QList<QVLightCountItem> &items() const { return _items; }
    void setItems(const QList<QVLightCountItem> &items);
    // A new item counted 0.
    void addString(const QString &text);
    // Counts the text under the first item it matches, else as a new item; nothing for none.
    void countString(const std::optional<QString> &text, int increment);
    void ifNotZeroCountString(const QString &text, int increment) override;

private:
    void append(const QVLightCountItem &item);

    QList<QVLightCountItem> _items;
    // The first item of each text before its bar, so that counting thousands stays linear.
    QHash<QString, qsizetype> _firstByName;
};
