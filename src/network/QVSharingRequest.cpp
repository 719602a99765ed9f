/*
 * Takes request text apart without keeping any state; text that does not fit gives no value or
 * empty strings.
 */
#include "network/QVSharingRequest.h"

#include "foundation/ZQStringUtilities.h"

#include <QUrl>

namespace QVSharingRequest {

std::optional<QString> requestPath(const QString &target)
{
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return requestPath(url);
}

QString requestPath(const QUrl &url)
{
    QString path = url.path(QUrl::FullyDecoded);
    // Only one slash goes: "/a//" becomes "/a/".
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QMap<QString, QString> postArguments(const QString &body)
{
    QMap<QString, QString> args;
    for (const QString &piece : substringsUsingSeperator(body, QStringLiteral("&"))) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? QString() : piece.left(equals);
        const QString value = equals < 0 ? QString() : piece.mid(equals + 1);
        // Decoding follows the splitting, so an escaped "&" or "=" stays part of its key or value.
        args.insert(decodePostString(key), decodePostString(value));
    }
    return args;
}

std::optional<PutRequest> putRequest(const QString &text)
{
    QString rest = text;
    const qsizetype put = rest.indexOf(QLatin1String("PUT"));
    if (put < 0)
        return std::nullopt;
    // Skips "PUT" and the one character after it: "PUT /a\nxyz" gives path "/a" and data "xyz". If
    // nothing follows, the rest is empty and the line feed test fails.
    rest = rest.mid(put + 4);
    const qsizetype lineEnd = rest.indexOf(QLatin1Char('\n'));
    if (lineEnd < 0)
        return std::nullopt;
    return PutRequest{rest.left(lineEnd), rest.mid(lineEnd + 1)};
}

QString loggable(const QString &text, qsizetype limit)
{
    QString out;
    out.reserve(qMin(text.size(), limit));
    for (const QChar c : text) {
        // The limit counts characters kept, so removed ones do not shorten the result.
        if (out.size() >= limit)
            break;
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            continue;
        out.append(c);
    }
    return out;
}

} // namespace QVSharingRequest
