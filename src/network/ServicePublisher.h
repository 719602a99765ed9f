// Announces a service on the local network (DNS-SD). The system's publisher talks to the Avahi
// daemon; without one a publisher says it is unavailable and the service runs unannounced.
// Callbacks arrive on the main thread, later, never inside the call that caused them.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class ServicePublisher
{
public:
    struct Callbacks {
        // The service is announced.
        std::function<void()> willPublish;
        // Announcing failed (a name conflict, the daemon refused it).
        std::function<void()> didNotPublish;
        // The announcement ended without being asked to (the daemon went away).
        std::function<void()> didStop;
        // There is nothing to announce through; the reason for the user.
        std::function<void(const QString &reason)> unavailable;
    };

    virtual ~ServicePublisher() = default;
    // type as "_http._tcp." or "_osc._udp."; called once.
    virtual void publish(const QString &type, const QString &name, quint16 port, Callbacks callbacks) = 0;
    // The domain the next publish announces in; "" (the default) is the system's default domain.
    void setDomain(const QString &domain) { m_domain = domain; }
    const QString &domain() const { return m_domain; }
    // Withdraws the announcement; no callback follows.
    virtual void stop() = 0;

    // The publisher the program uses: the system's, unless a test set another maker.
    static std::unique_ptr<ServicePublisher> create();
    using Maker = std::function<std::unique_ptr<ServicePublisher>()>;
    // Until the next test starts (or none is set again).
    static void setMakerForTesting(Maker maker);

private:
    QString m_domain;
};

// Announces nothing: reports itself unavailable.
class NullServicePublisher : public ServicePublisher
{
public:
    void publish(const QString &type, const QString &name, quint16 port, Callbacks callbacks) override;
    void stop() override {}
};
