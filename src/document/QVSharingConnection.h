// One peer's connection as the objects that answer a sharing request see it: they write the
// whole answer as raw bytes and may close it. The server closes it after them in any case.
#pragma once

#include <QByteArray>
#include <QString>

class QVSharingConnection
{
public:
    virtual ~QVSharingConnection() = default;
    // Bytes for a peer that has gone are dropped: a failed write is no error of the answer's.
    virtual void writeData(const QByteArray &bytes) = 0;
    virtual void closeFile() = 0;

    // The answer for a path that names nothing served; it tells the peer nothing more.
    static inline const QByteArray NotFoundAnswer = "HTTP/1.0 404 Not Found\n\nResource Not Found";
    // A whole file shown in place, with its type and length.
    void writeInlineFile(const char *contentType, const QByteArray &body)
    {
        writeData(QStringLiteral("HTTP/1.1 200 OK\nContent-Type:%1\nContent-Disposition: inline\nContent-Length:%2\n\n")
                      .arg(QLatin1String(contentType))
                      .arg(body.size())
                      .toLatin1() +
                  body);
    }
    void writePDF(const QByteArray &pdf) { writeInlineFile("application/pdf", pdf); }
};
