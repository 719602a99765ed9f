// The pure parts of reading a sharing request: the path of a request target, the arguments of a
// POST body and the path and data of the PUT form. Peers' text: everything here takes any input.
#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace QVSharingRequest {

// The end marker of the PUT form's data: a backslash, ENDDATA, a backslash.
inline const QString EndMarker = QStringLiteral("\\ENDDATA\\");

// The path of a request target: percent escapes decoded, query and fragment removed, a trailing
// "/" removed except for "/". None when the target does not parse.
std::optional<QString> requestPath(const QString &target);
QString requestPath(const QUrl &url);

// "k=v&..." with "+" as blank and percent escapes; a later key overwrites an earlier one and a
// piece without "=" gives the empty key an empty value.
QMap<QString, QString> postArguments(const QString &body);

struct PutRequest {
    QString path;
    QString dataString;
};
// The PUT form of a request body, "PUT <path>\n<data>" (marker already removed), from its first
// "PUT" on. None when there is no "PUT" or its path line has no line feed.
std::optional<PutRequest> putRequest(const QString &text);

// Peer text as it may go into the log: control characters removed, at most `limit` characters.
QString loggable(const QString &text, qsizetype limit = 200);

} // namespace QVSharingRequest
