// The sign-in redirects of the two upload services. The upload interfaces themselves come with the
// sharing and upload side; until one is set, a redirect reaches nobody.
#pragma once

#include "network/QVURLEvent.h"
#include "platform/SharedInstance.h"

#include <memory>

// What a shared upload interface does with the redirect that ends its sign-in.
class QVCloudSignInInterface
{
public:
    virtual ~QVCloudSignInInterface() = default;
    virtual void handleRedirect(const QVURLEvent &event, QVURLReplyEvent &reply) = 0;
    // Forgets the delegate waiting for a sign-in when it is that object.
    virtual void removeCallbackIfNecessary(const void *object) {}
};

// The class operations of one service: its shared interface, none by default.
template <class Service> class QVCloudService
{
public:
    using Holder = std::shared_ptr<QVCloudSignInInterface>;

    static QVCloudSignInInterface *sharedInterface() { return Shared::get().get(); }
    static void setSharedInterface(Holder interface) { Shared::set(std::move(interface)); }
    // Passes the redirect to the shared interface; nothing without one.
    static void handleEvent(const QVURLEvent &event, QVURLReplyEvent &reply)
    {
        if (const Holder interface = Shared::get())
            interface->handleRedirect(event, reply);
    }

    // A closing document is called back no more; nothing without a shared interface.
    static void removeCallbackIfNecessary(const void *object)
    {
        if (const Holder interface = Shared::get())
            interface->removeCallbackIfNecessary(object);
    }

protected:
    static void releaseShared() { Shared::release(); }

private:
    using Shared = SharedInstance<Service, Holder>;
};

class QVBoxAPIInterface : public QVCloudService<QVBoxAPIInterface>
{
public:
    // The redirect scheme is "box-" followed by it.
    static inline const QString ClientID = QStringLiteral("z9hq4ktm2wrx7vbn3cfy8jpd5sel6uag");
    static QString redirectScheme() { return QStringLiteral("box-") + ClientID; }
    static void releaseSharedQVBoxAPIInterface() { releaseShared(); }
};

class QVDropboxAPIInterface : public QVCloudService<QVDropboxAPIInterface>
{
public:
    // The redirect scheme is "db-", the key, a hyphen and an edition word.
    static inline const QString AppKey = QStringLiteral("k7mzq2hwfe9xtpd");
    static inline const QString EditionWord = QStringLiteral("desktop");
    static QString redirectScheme() { return QStringLiteral("db-%1-%2").arg(AppKey, EditionWord); }
    static void releaseSharedQVDropboxAPIInterface() { releaseShared(); }
};
