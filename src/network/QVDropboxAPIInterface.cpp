/*
 * Signs in to Dropbox through the browser and uploads a document with the token that comes back.
 * openSignIn sends the user to the authorisation page, handleRedirect takes the token from the
 * address that returns, and uploadContent needs that token before it can send. The steps shared
 * with other services come from the base class.
 */
#include "network/QVCloudSignIn.h"

#include "network/QVCloudRedirect.h"

#include <QCoreApplication>
#include <QNetworkRequest>

namespace {
const QString UploadPath = QStringLiteral("/2/files/upload");
const QString AuthorizePath = QStringLiteral("/oauth2/authorize");
} // namespace

QVDropboxAPIInterface *QVDropboxAPIInterface::sharedQVDropboxAPIInterface()
{
    return sharedMade(Service::Dropbox);
}

void QVDropboxAPIInterface::releaseSharedQVDropboxAPIInterface()
{
    releaseBoth(Service::Dropbox);
}

QString QVDropboxAPIInterface::userAgent()
{
    QString name = QCoreApplication::applicationName();
    name.remove(QLatin1Char(' '));
    // The three-argument form fills all places in one pass, so a "%2" inside the application's
    // name stays as it is.
    return QStringLiteral("%1/%2 OfficialDropboxIosSdk/%3")
        .arg(name, QCoreApplication::applicationVersion(), QStringLiteral("1.3.9"));
}

QVDropboxAPIInterface::QVDropboxAPIInterface() = default;

void QVDropboxAPIInterface::openSignIn()
{
    // Asking for "token" makes the service put the token in the redirect's fragment, which is why
    // handleRedirect reads that part.
    openAuthorization(AuthorizeEndpointDefault, AuthorizePath, QStringLiteral("token"), AppKey, redirectURI());
}

void QVDropboxAPIInterface::handleRedirect(const QVURLEvent &event, QVURLReplyEvent &)
{
    const QVCloudRedirect::Result result = readSignInRedirect(event.directObject, redirectScheme(),
                                                              QVCloudRedirect::Part::Fragment,
                                                              QStringLiteral("access_token"));
    // Any other outcome leaves the token as it was.
    if (result.outcome == QVCloudRedirect::Result::Outcome::Accepted)
        tokenArrived(result.value);
}

void QVDropboxAPIInterface::uploadContent(const QByteArray &content, const QString &fileName)
{
    const std::optional<QUrl> endpoint = endpointSetting(ContentEndpointDefault);
    if (!endpoint || !accessToken()) {
        // Ends through finishUpload just as a sent request does, so failures share one path.
        finishUpload(QByteArray(), QStringLiteral("no address or no sign-in"), QString());
        return;
    }
    QNetworkRequest request(withPath(*endpoint, UploadPath));
    request.setRawHeader("Authorization", "Bearer " + accessToken()->toUtf8());
    // The body is the bare file, so its name and options travel in this header.
    request.setRawHeader("Dropbox-API-Arg", QVCloudRedirect::dropboxUploadArgument(fileName));
    request.setRawHeader("Content-Type", "application/octet-stream");
    send(request, "POST", content, [this](const QByteArray &answer, const QString &error) {
        // A stored file's description carries "rev"; its presence marks success.
        finishUpload(answer, error, QStringLiteral("rev"));
    });
}
