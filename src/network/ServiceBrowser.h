// Looks for services on the local network (DNS-SD) and resolves one to its addresses. The
// system's browser talks to the Avahi daemon; without one it says it is unavailable. Callbacks
// arrive on the main thread, later, never inside the call that caused them.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ServiceBrowser
{
public:
    struct Callbacks {
        // A service of the type was found; moreComing: others found with it follow at once.
        std::function<void(const QString &name, bool moreComing)> didFind;
        // There is nothing to browse through; the reason for the user.
        std::function<void(const QString &reason)> unavailable;
    };

    // One address of a resolved service, in the order the network gave them.
    struct Address {
        QString host; // dotted IPv4, or IPv6 text
        quint16 port = 0;
        bool isIPv4 = false;
    };
    struct ResolveCallbacks {
        std::function<void(const QList<Address> &addresses)> didResolve;
        // Not found, or not within the time given.
        std::function<void()> didNotResolve;
    };
    // A resolution under way; dropping or stopping it silences its callbacks.
    class Resolution
    {
    public:
        virtual ~Resolution() = default;
        virtual void stop() = 0;
    };

    virtual ~ServiceBrowser() = default;
    // type as "_osc._udp."; domain "" is the system's default. Called once.
    virtual void browse(const QString &type, const QString &domain, Callbacks callbacks) = 0;
    // Ends the search and its callbacks; resolutions started from it go on.
    virtual void stop() = 0;
    // Resolves a service this browser found, within the time given.
    virtual std::unique_ptr<Resolution> resolve(const QString &name, int timeoutMilliseconds,
                                                ResolveCallbacks callbacks) = 0;

    // The browser the program uses: the system's, unless a test set another maker.
    static std::unique_ptr<ServiceBrowser> create();
    using Maker = std::function<std::unique_ptr<ServiceBrowser>()>;
    // Until the next test starts (or none is set again).
    static void setMakerForTesting(Maker maker);
};
