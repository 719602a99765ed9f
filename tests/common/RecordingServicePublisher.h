// A service publisher a test drives: it records what was published and stopped, and the test
// fires the announcement's callbacks itself. Install it with ServicePublisher::setMakerForTesting.
#pragma once

#include "network/ServicePublisher.h"

#include <QList>

#include <memory>

class RecordingServicePublisher : public ServicePublisher
{
public:
    struct Log {
        struct Entry {
            QString type;
            QString name;
            quint16 port = 0;
            QString domain;
        };
        QList<Entry> published;
        int stops = 0;
        Callbacks callbacks;
    };

    explicit RecordingServicePublisher(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

    void publish(const QString &type, const QString &name, quint16 port, Callbacks callbacks) override
    {
        m_log->published.append({type, name, port, domain()});
        m_log->callbacks = std::move(callbacks);
    }
    void stop() override
    {
        ++m_log->stops;
        // Stopped: no callback reaches the owner any more.
        m_log->callbacks = {};
    }

    // Makes every publisher created from now on record into the returned log.
    static std::shared_ptr<Log> install()
    {
        auto log = std::make_shared<Log>();
        ServicePublisher::setMakerForTesting([log] { return std::make_unique<RecordingServicePublisher>(log); });
        return log;
    }

private:
    std::shared_ptr<Log> m_log;
};
