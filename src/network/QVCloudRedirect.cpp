/*
 * Turns untrusted text into checked values and builds the text sent back, without keeping state or
 * touching the network. Readers report bad input through an outcome, false or an empty optional,
 * so callers need no error handling beyond that. The JSON readers share objectOf, which turns down
 * anything but an object at the root. The writers escape what they are given for the place it goes
 * to: a form body, a header line or a multipart header.
 */
#include "network/QVCloudRedirect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrlQuery>

#include <cmath>

namespace QVCloudRedirect
{

Result readRedirect(const QString &urlText, const QString &scheme, Part part, const QString &valueKey,
                    const QString &pendingState)
{
    Result result;
    // The scheme exactly, as the desktop hands it over.
    if (!urlText.startsWith(scheme + QLatin1Char(':')))
        return result;
    const QUrl url(urlText);
    // Split while still percent-encoded, so that an ampersand inside a value does not end it:
    // "code=a%26b&state=s" gives the pieces "code=a%26b" and "state=s", and only then is the first
    // decoded to "a&b".
    const QString text = part == Part::Fragment ? url.fragment(QUrl::FullyEncoded) : url.query(QUrl::FullyEncoded);
    std::optional<QString> value;
    bool stateMatches = false;
    for (const QString &piece : text.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // The first equals sign divides, so later ones stay in the content: "code=ab==" gives
        // "ab==". A piece without one is a key with empty content.
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? piece : piece.left(equals);
        const QString content =
            equals < 0 ? QString() : QUrl::fromPercentEncoding(piece.mid(equals + 1).toUtf8());
        if (key == QLatin1String("error")) {
            result.outcome = Result::Outcome::Error;
            return result;
        }
        if (key == valueKey) {
            // When the key is repeated, the last content counts.
            value = content;
        } else if (key == QLatin1String("state")) {
            // Without the emptiness test, "state=" would match while no sign-in is pending.
            if (pendingState.isEmpty() || content != pendingState) {
                result.outcome = Result::Outcome::Mismatch;
                return result;
            }
            stateMatches = true;
        }
    }
    if (!stateMatches) {
        result.outcome = Result::Outcome::Mismatch;
        return result;
    }
    // Tested after the state, so Empty means that the pending state did come back.
    if (!value || value->isEmpty()) {
        result.outcome = Result::Outcome::Empty;
        return result;
    }
    result.outcome = Result::Outcome::Accepted;
    result.value = *value;
    return result;
}

namespace {

std::optional<QJsonObject> objectOf(const QByteArray &answer)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A JSON value that names something: a string, or a whole number written without a fraction.
std::optional<QString> nameText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The bound lies below 2^53 (about 9.007e15), so a whole number under it is held exactly
        // and fits qint64: 12345 becomes "12345", while 1.5 gives none.
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
    }
    return std::nullopt;
}

} // namespace

bool answerHasKey(const QByteArray &answer, const QString &key)
{
    const std::optional<QJsonObject> object = objectOf(answer);
    return object && object->contains(key);
}

std::optional<QString> accessToken(const QByteArray &answer)
{
    const std::optional<QJsonObject> object = objectOf(answer);
    if (!object)
        return std::nullopt;
    const QJsonValue token = object->value(QStringLiteral("access_token"));
    if (!token.isString() || token.toString().isEmpty())
        return std::nullopt;
    return token.toString();
}

std::optional<QString> idOfEntryNamed(const QByteArray &answer, const QString &fileName)
{
    const std::optional<QJsonObject> object = objectOf(answer);
    if (!object)
        return std::nullopt;
    const QJsonArray entries = object->value(QStringLiteral("entries")).toArray();
    for (const QJsonValue &entry : entries) {
        const QJsonObject fields = entry.toObject();
        // A missing or non-string name reads as empty text; the isString test keeps it from
        // matching an empty fileName. The first match decides, even when its id is neither text
        // nor a whole number: the result is then none.
        if (fields.value(QStringLiteral("name")).toString() == fileName && fields.value(QStringLiteral("name")).isString())
            return nameText(fields.value(QStringLiteral("id")));
    }
    return std::nullopt;
}

QUrl authorizeURL(const QString &endpoint, const QString &path, const QString &responseType,
                  const QString &clientID, const QString &state, const QString &redirectURI)
{
    QUrl url(endpoint);
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("response_type"), responseType);
    query.addQueryItem(QStringLiteral("client_id"), clientID);
    query.addQueryItem(QStringLiteral("state"), state);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectURI);
    url.setQuery(query);
    return url;
}

QByteArray formBody(const QList<std::pair<QString, QString>> &pairs)
{
    QByteArrayList parts;
    // Escaping each side before joining keeps a separator inside a value apart from the real ones:
    // "a&b" becomes "a%26b".
    for (const auto &[key, value] : pairs)
        parts.append(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    return parts.join('&');
}

QByteArray dropboxUploadArgument(const QString &fileName)
{
    QJsonObject argument;
    argument.insert(QStringLiteral("path"), QLatin1Char('/') + fileName);
    argument.insert(QStringLiteral("mode"), QStringLiteral("add"));
    argument.insert(QStringLiteral("autorename"), true);
    argument.insert(QStringLiteral("mute"), false);
    // A header carries visible ASCII and spaces: everything else (DEL too) as \u escapes, which
    // JSON reads back the same.
    const QString json = QString::fromUtf8(QJsonDocument(argument).toJson(QJsonDocument::Compact));
    QByteArray out;
    for (const QChar c : json) {
        if (c.unicode() < 0x7f && c.unicode() >= 0x20)
            out.append(char(c.unicode()));
        else
            out.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1());
    }
    return out;
}

QByteArray boxUploadBody(const QByteArray &content, const QString &fileName, const QString &boundary,
                         const QString &folderID)
{
    // The name sits in a quoted string: its quotes and backslashes are escaped.
    QString quoted = fileName;
    // Backslashes go first; otherwise those added before the quotes would be doubled in turn. The
    // name a"b\c becomes a\"b\\c.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    // A raw line break in the name would end the header line early.
    quoted.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QByteArray body;
    body += QStringLiteral("--%1\r\n").arg(boundary).toUtf8();
    body += QStringLiteral("Content-Disposition:form-data;filename=\"%1\";name=\"filename\"\r\n").arg(quoted).toUtf8();
    body += "Content-Type:application/octet-stream\r\n\r\n";
    body += content;
    body += QStringLiteral("\r\n--%1\r\n").arg(boundary).toUtf8();
    body += "Content-Disposition:form-data;name=\"folder_id\"\r\n\r\n";
    body += folderID.toLatin1();
    // The two hyphens after the boundary mark the end of the whole body.
    body += QStringLiteral("\r\n--%1--\r\n").arg(boundary).toUtf8();
    return body;
}

QString boundaryForTime(qint64 millisecondsSinceEpoch)
{
    // 1700000000600 ms is 1700000000.6 s and gives "1700000001"; plain digits need no quoting in
    // the Content-Type header.
    return QString::asprintf("%.0f", double(millisecondsSinceEpoch) / 1000.0);
}

std::optional<QUrl> endpoint(const QString &setting)
{
    const QUrl url(setting, QUrl::StrictMode);
    // Callers append a path and may set a query of their own, so a setting that already brings a
    // query or fragment is refused.
    if (!url.isValid() || url.host().isEmpty() || !url.query().isEmpty() || !url.fragment().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https"))
        return url;
    if (scheme != QLatin1String("http"))
        return std::nullopt;
    // Plain http only to this machine: a stand-in of the service, never the network.
    const QString host = url.host();
    const QStringList octets = host.split(QLatin1Char('.'));
    bool dotted = octets.size() == 4 && octets[0] == QLatin1String("127");
    for (const QString &octet : octets) {
        bool ok = false;
        // toUInt gives 0 for a part that is no number, so ok must be tested as well: "127.0.0.x"
        // fails on its last part.
        dotted = dotted && octet.toUInt(&ok) <= 255 && ok;
    }
    // QUrl gives an IPv6 host without its brackets, hence the bare "::1".
    if (dotted || host == QLatin1String("localhost") || host == QLatin1String("::1"))
        return url;
    return std::nullopt;
}

} // namespace QVCloudRedirect
