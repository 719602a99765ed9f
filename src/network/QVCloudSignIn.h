// The two upload services, Box and Dropbox: their sign-in redirects and the shared interfaces
// that sign in through the browser and upload a plot (QVCloudUploader). Until one is set, a
// redirect reaches nobody.
#pragma once

#include "network/QVCloudUploader.h"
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
    // The shared interface, made on first use and answered for uploads too.
    static Service *sharedMade(QVCloudUploadInterface::Service which)
    {
        if (QVCloudSignInInterface *shared = sharedInterface())
            return static_cast<Service *>(shared);
        auto made = std::make_shared<Service>();
        setSharedInterface(made);
        QVCloudUploadInterface::setShared(which, made);
        return made.get();
    }
    static void releaseBoth(QVCloudUploadInterface::Service which)
    {
        QVCloudUploadInterface::setShared(which, nullptr);
        releaseShared();
    }

private:
    using Shared = SharedInstance<Service, Holder>;
};

// The shared interfaces are made on first use (registerShared at start-up) and answered both
// here and by QVCloudUploadInterface::shared; their release hooks drop both.
class QVBoxAPIInterface : public QVCloudUploader,
                          public QVCloudSignInInterface,
                          public QVCloudService<QVBoxAPIInterface>
{
public:
    // The redirect scheme is "box-" followed by it.
    static inline const QString ClientID = QStringLiteral("z9hq4ktm2wrx7vbn3cfy8jpd5sel6uag");
    // The app's client secret is a setting, never built in: without one no code is exchanged.
    static inline const QString ClientSecretDefault = QStringLiteral("box_client_secret");
    static inline const QString RootFolder = QStringLiteral("0");
    // Settings of the service's addresses (scheme and host); https, or http to this machine.
    static inline const QString AuthorizeEndpointDefault = QStringLiteral("box_authorize_endpoint");
    static inline const QString TokenEndpointDefault = QStringLiteral("box_token_endpoint");
    static inline const QString APIEndpointDefault = QStringLiteral("box_api_endpoint");
    static inline const QString UploadEndpointDefault = QStringLiteral("box_upload_endpoint");
    static constexpr int TokenTimeoutMilliseconds = 3000;
    static QString redirectScheme() { return QStringLiteral("box-") + ClientID; }
    static QString redirectURI() { return redirectScheme() + QStringLiteral("://box_redirect"); }
    // The setting's secret; empty when none is set (as shipped).
    static QString clientSecret();

    static QVBoxAPIInterface *sharedQVBoxAPIInterface();
    static void releaseSharedQVBoxAPIInterface();
    // Now, local time, "yyyy-MM-ddTHH:mm:ss+hhmm".
    static QString timestamp();

    QVBoxAPIInterface();
    void handleRedirect(const QVURLEvent &event, QVURLReplyEvent &reply) override;
    void removeCallbackIfNecessary(const void *object) override { forgetDelegate(object); }
    void removeCallbackIfNecessary(const QVDocument *object) override { forgetDelegate(object); }
    void uploadContent(const QByteArray &content, const QString &fileName) override;
    void getAccessTokenWithCode(const QString &code);

protected:
    void openSignIn() override;
};

class QVDropboxAPIInterface : public QVCloudUploader,
                              public QVCloudSignInInterface,
                              public QVCloudService<QVDropboxAPIInterface>
{
public:
    // The redirect scheme is "db-", the key, a hyphen and an edition word.
    static inline const QString AppKey = QStringLiteral("k7mzq2hwfe9xtpd");
    static inline const QString EditionWord = QStringLiteral("desktop");
    static inline const QString AuthorizeEndpointDefault = QStringLiteral("dropbox_authorize_endpoint");
    static inline const QString ContentEndpointDefault = QStringLiteral("dropbox_content_endpoint");
    static QString redirectScheme() { return QStringLiteral("db-%1-%2").arg(AppKey, EditionWord); }
    static QString redirectURI() { return redirectScheme() + QStringLiteral("://dropbox_redirect"); }

    static QVDropboxAPIInterface *sharedQVDropboxAPIInterface();
    static void releaseSharedQVDropboxAPIInterface();
    // "<display name without blanks>/<version> OfficialDropboxIosSdk/1.3.9".
    static QString userAgent();

    QVDropboxAPIInterface();
    void handleRedirect(const QVURLEvent &event, QVURLReplyEvent &reply) override;
    void removeCallbackIfNecessary(const void *object) override { forgetDelegate(object); }
    void removeCallbackIfNecessary(const QVDocument *object) override { forgetDelegate(object); }
    void uploadContent(const QByteArray &content, const QString &fileName) override;

protected:
    void openSignIn() override;
};
