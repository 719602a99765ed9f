// A service browser a test drives: it records searches and resolutions, and the test fires their
// callbacks itself. Install it with ServiceBrowser::setMakerForTesting.
#pragma once

#include "network/ServiceBrowser.h"

#include <QList>

#include <memory>

// The browser, its resolutions and the test share one log through shared pointers, so the record
// outlives the objects that wrote it. Browsing and resolving only note their arguments and store
// the callbacks; nothing is found or fails until the test calls those from the log.
class RecordingServiceBrowser : public ServiceBrowser
{
public:
    struct Log {
        struct Search {
            QString type;
            QString domain;
        };
        struct Resolve {
            QString name;
            int timeoutMilliseconds = 0;
        };
        QList<Search> searches;
        QList<Resolve> resolves;
        // Each browse() replaces these and each resolve() the ones below, so only the latest are
        // kept. Stopping leaves them in place, so a test can still fire one afterwards.
        Callbacks callbacks;
        ResolveCallbacks resolveCallbacks;
        int stops = 0;
        int resolutionStops = 0;
    };

    explicit RecordingServiceBrowser(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

    void browse(const QString &type, const QString &domain, Callbacks callbacks) override
    {
        m_log->searches.append({type, domain});
        m_log->callbacks = std::move(callbacks);
    }
    void stop() override { ++m_log->stops; }
    std::unique_ptr<Resolution> resolve(const QString &name, int timeoutMilliseconds,
                                        ResolveCallbacks callbacks) override
    {
        m_log->resolves.append({name, timeoutMilliseconds});
        m_log->resolveCallbacks = std::move(callbacks);
        return std::make_unique<RecordedResolution>(m_log);
    }

    // Makes every browser created from now on record into the returned log.
    static std::shared_ptr<Log> install()
    {
        auto log = std::make_shared<Log>();
        // The maker keeps its own hold on the log, and each browser it makes gets the same one, so
        // counts add up across browsers.
        ServiceBrowser::setMakerForTesting([log] { return std::make_unique<RecordingServiceBrowser>(log); });
        return log;
    }

private:
    class RecordedResolution : public Resolution
    {
    public:
        explicit RecordedResolution(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
        void stop() override { ++m_log->resolutionStops; }

    private:
        std::shared_ptr<Log> m_log;
    };

    std::shared_ptr<Log> m_log;
};
