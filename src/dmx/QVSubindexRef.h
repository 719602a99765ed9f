// Ties a console parameter number (subindex: 0 intensity, n + 500 the fine half of n) to the
// place of its sub-channel inside a channel, with a DMX offset (-1 for none) and a title.
#pragma once

#include "foundation/ZQXMLObjectFwd.h"

#include <QString>

#include <optional>

class QVSubindexRef
{
public:
    static constexpr qint64 FineSubindex = 500;
    static inline const QString RefTag = QStringLiteral("sref");

    QVSubindexRef(qint64 subindex, qint64 index, const std::optional<QString> &key = std::nullopt)
        : _subindex(subindex), _index(index), _key(key.value_or(QString())), _hasKey(key.has_value())
    {
    }

    qint64 subindex() const { return _subindex; }
    void changeSubindex(qint64 subindex) { _subindex = subindex; }
    qint64 index() const { return _index; }
    void setIndex(qint64 index) { _index = index; }
    qint64 offset() const { return _offset; }
    void setOffset(qint64 offset) { _offset = offset; }
    // None for an untitled sub-channel; "" for one titled empty.
    std::optional<QString> key() const { return _hasKey ? std::optional<QString>(_key) : std::nullopt; }
    void setKey(const std::optional<QString> &key)
    {
        _key = key.value_or(QString());
        _hasKey = key.has_value();
    }
    bool isFine() const { return _subindex >= FineSubindex; }

    // After the sub-channel at position `removed` went: a later index moves down by one.
    void decreaseIndexForRemovedIndex(qint64 removed)
    {
        if (_index > removed)
            --_index;
    }

    // Fine parameters sort right after their coarse one: 500 → 0.1, 502 → 2.1.
    double subindexForSort() const { return _subindex < 500 ? double(_subindex) : double(_subindex - 500) + 0.1; }
    bool operator<(const QVSubindexRef &other) const { return subindexForSort() < other.subindexForSort(); }

    // <sref>: <si>, <i>, <k> when titled (empty for an empty title), <o> when 0 or more.
    ZQXMLObjectPtr xmlObject() const;
    // Needs <si> and <i>; none without either. The old fine numbers 3 and 5 read as 502 and 504,
    // and subindex 1 takes the colour frame's title.
    static std::optional<QVSubindexRef> subindexRefWithXMLObject(const ZQXMLObject &element);
    // The title of subindex 1, the colour frame, in the user's language.
    static QString colorFrameTitle();

private:
    qint64 _subindex = 0;
    qint64 _index = 0;
    qint64 _offset = -1;
    // A title and whether there is one, rather than an optional title: both are always set, so
    // copies in lists read nothing unset.
    QString _key;
    bool _hasKey = false;
};
