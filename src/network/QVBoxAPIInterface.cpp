/*
 * Signs in to Box through the browser and uploads content with the token gained. openSignIn opens
 * the authorization page, handleRedirect receives the code that comes back, and
 * getAccessTokenWithCode trades it, together with the client secret, for an access token that the
 * base class keeps. uploadContent needs that token: it lists the root folder first, then posts the
 * bytes as a new version or as a new file. Endpoints and secret are looked up again at each step,
 * and a refused one ends that step with an alert.
 */
#include "network/QVCloudSignIn.h"

#include "network/QVCloudRedirect.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QLocale>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <cstdlib>

namespace {
const QString AuthorizePath = QStringLiteral("/api/oauth2/authorize");
const QString TokenPath = QStringLiteral("/api/oauth2/token");
} // namespace

// Making the object also registers it with QVCloudUploadInterface, so redirects and uploads reach
// the same instance and share its token.
QVBoxAPIInterface *QVBoxAPIInterface::sharedQVBoxAPIInterface()
{
    return sharedMade(Service::Box);
}

// Both registrations refer to one object, so they are dropped together and the next
// sharedQVBoxAPIInterface call makes a fresh one.
void QVBoxAPIInterface::releaseSharedQVBoxAPIInterface()
{
    releaseBoth(Service::Box);
}

QString QVBoxAPIInterface::timestamp()
{
    const QDateTime local = QDateTime::currentDateTime();
    // Minutes east of UTC. The sign is printed apart and the parts use absolute values, since a
    // negative remainder would bring a second minus: UTC-3:30 gives -210, then 210 / 60 = 3 and
    // 210 % 60 = 30, so "-0330".
    const int offset = local.offsetFromUtc() / 60;
    const QString zone = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                                           std::abs(offset) % 60);
    return QLocale(QStringLiteral("en_US_POSIX"))
               .toString(local, QStringLiteral("yyyy'-'MM'-'dd'T'HH':'mm':'ss")) +
           zone;
}

QVBoxAPIInterface::QVBoxAPIInterface() = default;

QString QVBoxAPIInterface::clientSecret()
{
    return UserDefaults::standard().stringForKey(ClientSecretDefault).value_or(QString());
}

void QVBoxAPIInterface::openSignIn()
{
    // Without the app's secret no code can be exchanged: the user is not sent through a sign-in
    // that can only fail at its end.
    if (clientSecret().isEmpty()) {
        // Clears the state and delegate that authorizeWithCallbackDelegate has just set. The first
        // text is localized further down in showAlert; the second is localized here, before the
        // name and path replace its %1 and %2.
        cancelSignIn(
            QStringLiteral("Box upload needs the app's client secret."),
            Strings::localized(QStringLiteral("Set \"%1\" in the settings file %2, then upload again."))
                .arg(ClientSecretDefault, UserDefaults::standardFilePath()));
        return;
    }
    openAuthorization(AuthorizeEndpointDefault, AuthorizePath, QStringLiteral("code"), ClientID, redirectURI());
}

void QVBoxAPIInterface::handleRedirect(const QVURLEvent &event, QVURLReplyEvent &)
{
    using Outcome = QVCloudRedirect::Result::Outcome;
    // Read before readSignInRedirect, which clears the pending state once a redirect counts.
    const bool waiting = !securityid().isEmpty();
    const QVCloudRedirect::Result result =
        readSignInRedirect(event.directObject, redirectScheme(), QVCloudRedirect::Part::Query, QStringLiteral("code"));
    if (result.outcome == Outcome::Ignored)
        return;
    if (result.outcome == Outcome::Accepted)
        getAccessTokenWithCode(result.value);
    else if (waiting)
        // A redirect nobody waits for is only logged: it may come from any page.
        postAuthorizationFailure();
}

void QVBoxAPIInterface::getAccessTokenWithCode(const QString &code)
{
    if (code.isEmpty())
        return;
    const std::optional<QUrl> endpoint = endpointSetting(TokenEndpointDefault);
    const QString secret = clientSecret();
    // Checked again although openSignIn did so: the settings may have changed while the user was
    // in the browser.
    if (!endpoint || secret.isEmpty()) {
        postAuthorizationFailure();
        return;
    }
    // OAuth wants the same redirect_uri here as in the authorization request, so both take it from
    // redirectURI().
    const QByteArray body = QVCloudRedirect::formBody({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                                       {QStringLiteral("code"), code},
                                                       {QStringLiteral("client_id"), ClientID},
                                                       {QStringLiteral("client_secret"), secret},
                                                       {QStringLiteral("redirect_uri"), redirectURI()}});
    QNetworkRequest request(withPath(*endpoint, TokenPath));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A transfer that stalls this long is aborted; the callback still runs, and an answer without
    // a token ends in the failure alert.
    request.setTransferTimeout(TokenTimeoutMilliseconds);
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    send(request, "POST", body, [this](const QByteArray &answer, const QString &) {
        const std::optional<QString> token = QVCloudRedirect::accessToken(answer);
        if (token)
            tokenArrived(*token);
        else
            postAuthorizationFailure();
    });
}

void QVBoxAPIInterface::uploadContent(const QByteArray &content, const QString &fileName)
{
    const std::optional<QUrl> api = endpointSetting(APIEndpointDefault);
    const std::optional<QUrl> upload = api ? endpointSetting(UploadEndpointDefault) : std::nullopt;
    if (!upload || !accessToken()) {
        finishUpload(QByteArray(), QStringLiteral("no address or no sign-in"), QString());
        return;
    }
    // Both requests carry this one copy, because another upload that fails between them resets the
    // stored token.
    const QByteArray authorization = "Bearer " + accessToken()->toUtf8();
    // A file of that name in the folder gets a new version; otherwise the upload makes one.
    QUrl listing = withPath(*api, QStringLiteral("/2.0/folders/%1/items").arg(RootFolder));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("1000"));
    query.addQueryItem(QStringLiteral("fields"), QStringLiteral("name"));
    listing.setQuery(query);
    QNetworkRequest request(listing);
    request.setRawHeader("Authorization", authorization);
    // Each upload keeps its own name and bytes.
    send(request, "GET", QByteArray(),
         [this, content, fileName, authorization, upload = *upload](const QByteArray &answer, const QString &) {
             // A failed or unreadable listing gives no id either, and the content then goes up as
             // a new file.
             const std::optional<QString> id = QVCloudRedirect::idOfEntryNamed(answer, fileName);
             const QString path = id ? QStringLiteral("/api/2.0/files/%1/content")
                                           .arg(QString::fromLatin1(QUrl::toPercentEncoding(*id)))
                                     : QStringLiteral("/api/2.0/files/content");
             // The same text must stand in the header and in the body, or the parts cannot be told
             // apart.
             const QString boundary = QVCloudRedirect::boundaryForTime(now());
             QNetworkRequest post(withPath(upload, path));
             post.setRawHeader("Authorization", authorization);
             post.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary.toLatin1());
             send(post, "POST", QVCloudRedirect::boxUploadBody(content, fileName, boundary, RootFolder),
                  [this](const QByteArray &reply, const QString &error) {
                      finishUpload(reply, error, QStringLiteral("entries"));
                  });
         });
}
