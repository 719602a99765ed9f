// One peer's connection as the objects that answer a sharing request see it: they write the
// whole answer as raw bytes and may close it. The server closes it after them in any case.
#pragma once

#include <QByteArray>

class QVSharingConnection
{
public:
    virtual ~QVSharingConnection() = default;
    // Bytes for a peer that has gone are dropped: a failed write is no error of the answer's.
    virtual void writeData(const QByteArray &bytes) = 0;
    virtual void closeFile() = 0;
};
