// What the Box and Dropbox sign-ins and uploads read from outside and write to the services, kept
// apart from the network so that it can be tested and fuzzed alone: the redirect that ends a
// sign-in, the JSON answers, the request bodies and headers, and the endpoint settings.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace QVCloudRedirect
{

// What a sign-in redirect carried. A value counts only when the redirect's state equals the
// pending one; a redirect without a pending sign-in, without a state or with another is refused.
struct Result {
    enum class Outcome {
        Ignored,  // not this service's scheme: nothing changes
        Accepted, // the value, with the pending state
        Error,    // the service said no ("error" piece)
        Mismatch, // a state other than the pending one, or none at all
        Empty,    // the pending state, but no value
    };
    Outcome outcome = Outcome::Ignored;
    QString value;
};

// The URL's text, the service's scheme, the key of the value ("access_token" in the fragment,
// "code" in the query) and the pending state (empty: none pending).
enum class Part { Fragment, Query };
Result readRedirect(const QString &urlText, const QString &scheme, Part part, const QString &valueKey,
                    const QString &pendingState);

// JSON answers; none or false for anything that is no JSON object as expected.
bool answerHasKey(const QByteArray &answer, const QString &key);
std::optional<QString> accessToken(const QByteArray &answer);
// The "id" of the first of "entries" whose "name" is the file name.
std::optional<QString> idOfEntryNamed(const QByteArray &answer, const QString &fileName);

// The authorisation address: the endpoint, the path, then response_type, client_id, state and
// redirect_uri in that order.
QUrl authorizeURL(const QString &endpoint, const QString &path, const QString &responseType,
                  const QString &clientID, const QString &state, const QString &redirectURI);
// The token request's form body, keys in the order given, values escaped.
QByteArray formBody(const QList<std::pair<QString, QString>> &pairs);
// Dropbox's upload argument as one header line: JSON with every non-ASCII character escaped.
QByteArray dropboxUploadArgument(const QString &fileName);
// Box's multipart body for one file in a folder.
QByteArray boxUploadBody(const QByteArray &content, const QString &fileName, const QString &boundary,
                         const QString &folderID);
// The whole second nearest to a time in milliseconds, as Box's boundary.
QString boundaryForTime(qint64 millisecondsSinceEpoch);

// An endpoint setting as a base address: https, or plain http to this machine only; none otherwise.
std::optional<QUrl> endpoint(const QString &setting);

} // namespace QVCloudRedirect
