/*
 * Holds what the upload services share: the access token, the one pending sign-in, the requests
 * and the alerts. authorizeWithCallbackDelegate sets a fresh state and the waiting document, then
 * the service's openSignIn leads to the browser. The redirect is checked against that state in
 * readSignInRedirect, and tokenArrived stores the token and calls the document. Uploads go through
 * send and end in finishUpload, where a failure drops the token.
 */
#include "network/QVCloudUploader.h"

#include "document/QVDocument.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQUUID.h"
#include "network/QVCloudRedirect.h"
#include "platform/Dialogs.h"
#include "platform/RunLoop.h"
#include "platform/SharedInstance.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

using SharedOpener = SharedInstance<QVCloudUploader::Opener, QVCloudUploader::Opener>;
// Serves only as a type that gives the clock its own SharedInstance, so it needs no definition.
struct ClockTag;
using SharedClock = SharedInstance<ClockTag, QVCloudUploader::Clock>;

// The text is a key that is localized here, while informative is shown as it comes, so callers
// localize it themselves.
void showAlert(const QString &text, const QString &informative = QString())
{
    RunLoop::performOnMain([text, informative] {
        Alert alert;
        alert.messageText = Strings::localized(text);
        alert.informativeText = informative;
        alert.buttons = {Strings::localized(QStringLiteral("OK"))};
        alert.style = AlertStyle::Informational;
        Dialogs::shared().runAlert(alert);
    });
}

} // namespace

void QVCloudUploader::setOpenerForTesting(Opener opener)
{
    SharedOpener::set(std::move(opener));
}

void QVCloudUploader::setClockForTesting(Clock clock)
{
    SharedClock::set(std::move(clock));
}

QVCloudUploader::QVCloudUploader() = default;

QVCloudUploader::~QVCloudUploader() = default;

qint64 QVCloudUploader::now()
{
    const Clock &clock = SharedClock::get();
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

// With a token the delegate is called at once, before this returns, and no browser opens.
// Otherwise the new state must be set before openSignIn, which sends it along. A second call
// during a sign-in replaces delegate and state, so a redirect carrying the first state no longer
// matches.
void QVCloudUploader::authorizeWithCallbackDelegate(QVDocument *delegate)
{
    if (m_accessToken) {
        delegate->gotAccessToken(this);
        return;
    }
    m_delegate = delegate;
    m_securityid = ZQUUID::generateUUIDString();
    openSignIn();
}

// The address is only compared, so a document being destroyed may pass itself. The sign-in goes on
// without it: a token that arrives is still stored, but nobody is called.
void QVCloudUploader::forgetDelegate(const void *object)
{
    if (object && object == m_delegate)
        m_delegate = nullptr;
}

bool QVCloudUploader::openInBrowser(const QUrl &url)
{
    const Opener &opener = SharedOpener::get();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

std::optional<QUrl> QVCloudUploader::endpointSetting(const QString &key)
{
    const QString setting = UserDefaults::standard().stringForKey(key).value_or(QString());
    const std::optional<QUrl> url = QVCloudRedirect::endpoint(setting);
    if (!url)
        zqSystemLog(QStringLiteral("The setting %1 (\"%2\") is no https address; nothing was sent.").arg(key, setting));
    return url;
}

QUrl QVCloudUploader::withPath(const QUrl &endpoint, const QString &path)
{
    QUrl url = endpoint;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

void QVCloudUploader::send(const QNetworkRequest &request, const QByteArray &verb, const QByteArray &body,
                           std::function<void(const QByteArray &, const QString &)> done)
{
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    // No redirect is followed: it could lead off the allowed endpoints with the token and body.
    QNetworkRequest manual = request;
    manual.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network->sendCustomRequest(manual, verb, body);
    // The manager is the context: its replies and their calls go with it.
    QObject::connect(reply, &QNetworkReply::finished, m_network.get(), [reply, done = std::move(done)] {
        // The deletion waits for the event loop, so the reply can still be read below.
        reply->deleteLater();
        const QByteArray answer = reply->readAll();
        // An error status with a body comes through as an answer with an empty error, so callers
        // must judge the content; the error text is given only when no bytes came.
        done(answer, answer.isEmpty() ? reply->errorString() : QString());
    });
}

void QVCloudUploader::openAuthorization(const QString &endpointKey, const QString &path, const QString &responseType,
                                        const QString &clientID, const QString &redirectURI)
{
    const std::optional<QUrl> endpoint = endpointSetting(endpointKey);
    if (!endpoint) {
        // Nowhere allowed to sign in: said, rather than nothing happening.
        cancelSignIn(QStringLiteral("Authorization Error!"), QString());
        return;
    }
    openInBrowser(QVCloudRedirect::authorizeURL(endpoint->toString(), path, responseType, clientID, m_securityid,
                                                redirectURI));
}

void QVCloudUploader::cancelSignIn(const QString &message, const QString &informative)
{
    // With no pending state left, a late redirect can no longer be accepted.
    m_securityid.clear();
    m_delegate = nullptr;
    showAlert(message, informative);
}

QVCloudRedirect::Result QVCloudUploader::readSignInRedirect(const QString &urlText, const QString &scheme,
                                                            QVCloudRedirect::Part part, const QString &valueKey)
{
    const QVCloudRedirect::Result result = QVCloudRedirect::readRedirect(urlText, scheme, part, valueKey, m_securityid);
    if (result.outcome == QVCloudRedirect::Result::Outcome::Ignored)
        return result;
    // A redirect of another state leaves the awaited one waiting: any page can open our scheme,
    // and must not cancel the user's sign-in by doing so.
    if (result.outcome == QVCloudRedirect::Result::Outcome::Mismatch) {
        zqSystemLog(QStringLiteral("OAuth security mismatch error"));
        return result;
    }
    // Spent whatever came of it: a redirect counts once.
    m_securityid.clear();
    return result;
}

void QVCloudUploader::tokenArrived(const QString &token)
{
    // Stored first, as the delegate may start its upload from within the call. The delegate is
    // taken out before it is called, so one sign-in calls it at most once.
    m_accessToken = token;
    if (QVDocument *delegate = std::exchange(m_delegate, nullptr))
        delegate->gotAccessToken(this);
}

// Success depends on the key being there, not on its value or the HTTP status. Box passes
// "entries": an error object without that key is logged, drops the token and raises the alert.
void QVCloudUploader::finishUpload(const QByteArray &answer, const QString &error, const QString &successKey)
{
    if (!answer.isEmpty() && QVCloudRedirect::answerHasKey(answer, successKey)) {
        postUploadSuccess();
        return;
    }
    if (!answer.isEmpty())
        zqSystemLog(QStringLiteral("Upload incomplete: \n%1").arg(QString::fromUtf8(answer)));
    else
        zqSystemLog(QStringLiteral("Upload error: %1").arg(error));
    // The next upload signs in again.
    m_accessToken.reset();
    postUploadFailure();
}

void QVCloudUploader::postUploadSuccess()
{
    showAlert(QStringLiteral("Upload Complete!"));
}

void QVCloudUploader::postUploadFailure()
{
    showAlert(QStringLiteral("Upload Error!"));
}

// Only tells the user; unlike cancelSignIn it leaves the pending state and the delegate as they
// are.
void QVCloudUploader::postAuthorizationFailure()
{
    showAlert(QStringLiteral("Authorization Error!"));
}
