// The system's service browser: one Avahi client on a poll thread of its own, shared by the
// search and the resolutions started from it. Without a reachable daemon it reports itself
// unavailable.
#pragma once

#include "network/ServiceBrowser.h"

#include <memory>

class AvahiBrowser : public ServiceBrowser
{
public:
    AvahiBrowser();
    ~AvahiBrowser() override;
    void browse(const QString &type, const QString &domain, Callbacks callbacks) override;
    void stop() override;
    std::unique_ptr<Resolution> resolve(const QString &name, int timeoutMilliseconds,
                                        ResolveCallbacks callbacks) override;

    struct Client;
    struct Search;

private:
    std::shared_ptr<Client> m_client;
    std::shared_ptr<Search> m_search;
};
