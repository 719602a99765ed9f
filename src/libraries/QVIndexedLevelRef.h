#pragma once

#include <QtGlobal>

// A level in percent and the device subindex it belongs to (the colour-mix emitters are 18 to
// 32). The colour mixing answers emitter levels as these; the device channels take them on.
class QVIndexedLevelRef
{
public:
    QVIndexedLevelRef() = default;
    QVIndexedLevelRef(double level, qint64 index) : m_level(level), m_index(index) {}
    static QVIndexedLevelRef indexedLevelRefWithLevel(double level, qint64 index)
    {
        return QVIndexedLevelRef(level, index);
    }

    double level() const { return m_level; }
    void setLevel(double level) { m_level = level; }
    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }

    bool operator==(const QVIndexedLevelRef &other) const = default;

private:
    double m_level = 0;
    qint64 m_index = 0;
};
