#pragma once

#include "foundation/ZQStatusReporter.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Records every status message reported while it lives.
class StatusRecorder
{
public:
    StatusRecorder()
    {
        m_id = ZQStatusReporter::addStatusObserver(
            [this](const QString &message, quint64 level) { messages.emplace_back(message, level); });
    }
    ~StatusRecorder() { ZQStatusReporter::removeStatusObserver(m_id); }

    // The level of the first message that starts with the text, or -1.
    qint64 levelOf(const QString &start) const
    {
        for (const auto &[message, level] : messages)
            if (message.startsWith(start))
                return qint64(level);
        return -1;
    }
    bool has(const QString &message, quint64 level) const
    {
        for (const auto &m : messages)
            if (m.first == message && m.second == level)
                return true;
        return false;
    }

    // The messages' texts, in order.
    QStringList texts() const
    {
        QStringList all;
        for (const auto &m : messages)
            all.append(m.first);
        return all;
    }

    std::vector<std::pair<QString, quint64>> messages;

private:
    int m_id = 0;
};
