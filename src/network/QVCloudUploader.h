// What the Box and Dropbox interfaces share: the token held in memory for the run, the state of
// the sign-in in progress, the document waiting for the token, the user's browser for signing in,
// asynchronous requests (the main thread never waits) and the outcome alerts.
#pragma once

#include "document/QVCloudUpload.h"
#include "network/QVCloudRedirect.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

class QVCloudUploader : public QVCloudUploadInterface
{
public:
    // Opens an address in the user's browser; tests record instead.
    using Opener = std::function<bool(const QUrl &url)>;
    static void setOpenerForTesting(Opener opener);
    // Milliseconds since 1970; tests set the time.
    using Clock = std::function<qint64()>;
    static void setClockForTesting(Clock clock);

    QVCloudUploader();
    ~QVCloudUploader() override;

    // With a token, the document gets it at once; otherwise the sign-in opens in the browser.
    void authorizeWithCallbackDelegate(QVDocument *delegate) override;

    const std::optional<QString> &accessToken() const { return m_accessToken; }
    void setAccessToken(const std::optional<QString> &token) { m_accessToken = token; }
    // The state of the sign-in in progress; empty when none waits.
    const QString &securityid() const { return m_securityid; }
    QVDocument *callbackDelegate() const { return m_delegate; }

protected:
    // Opens the service's sign-in page for the state in securityid().
    virtual void openSignIn() = 0;
    void forgetDelegate(const void *object);
    bool openInBrowser(const QUrl &url);
    // The setting's base address, or none (said in the log) when it is no allowed address.
    std::optional<QUrl> endpointSetting(const QString &key);
    static QUrl withPath(const QUrl &endpoint, const QString &path);
    static qint64 now();
    // Sends and calls done with the answer's bytes (empty when none) and the error text.
    void send(const QNetworkRequest &request, const QByteArray &verb, const QByteArray &body,
              std::function<void(const QByteArray &answer, const QString &error)> done);

    // Opens the service's authorisation page for the sign-in in progress, when its address is allowed.
    void openAuthorization(const QString &endpointKey, const QString &path, const QString &responseType,
                           const QString &clientID, const QString &redirectURI);
    // The sign-in stops before the browser: nothing waits for a redirect, and the alert says why.
    void cancelSignIn(const QString &message, const QString &informative);
    // Reads a redirect to this service's scheme: another state is logged, and the sign-in's state
    // is spent (a redirect of another scheme changes nothing).
    QVCloudRedirect::Result readSignInRedirect(const QString &urlText, const QString &scheme,
                                               QVCloudRedirect::Part part, const QString &valueKey);
    // The token arrived: kept, and the waiting document called.
    void tokenArrived(const QString &token);
    // An upload's answer: success when it has the key; otherwise logged, the token dropped.
    void finishUpload(const QByteArray &answer, const QString &error, const QString &successKey);
    void postUploadSuccess();
    void postUploadFailure();
    void postAuthorizationFailure();

private:
    std::optional<QString> m_accessToken;
    QString m_securityid;
    QVDocument *m_delegate = nullptr;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
