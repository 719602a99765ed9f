// What answers the sharing server's requests: each operation writes the whole answer (status
// line, headers and body) to the connection; the server adds nothing and closes it afterwards.
#pragma once

#include <QMap>
#include <QString>

class QVSharingConnection;

class QVNetSharingDelegate
{
public:
    virtual ~QVNetSharingDelegate() = default;
    virtual void writeSharingDataToFileHandleForGETRequest(QVSharingConnection &connection, const QString &path) = 0;
    virtual void writeSharingDataToFileHandleForPOSTRequest(QVSharingConnection &connection, const QString &path,
                                                            const QMap<QString, QString> &args) = 0;
    virtual void writeSharingDataToFileHandleForPUTRequest(QVSharingConnection &connection, const QString &path,
                                                           const QString &dataString) = 0;
};
