// The system's service publisher: one Avahi client on a poll thread of its own with one entry
// group holding the service. Without a reachable daemon it reports itself unavailable.
#pragma once

#include "network/ServicePublisher.h"

#include <memory>

class AvahiServicePublisher : public ServicePublisher
{
public:
    AvahiServicePublisher();
    ~AvahiServicePublisher() override;
    void publish(const QString &type, const QString &name, quint16 port, Callbacks callbacks) override;
    void stop() override;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
