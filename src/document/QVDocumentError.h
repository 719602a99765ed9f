// The error a document operation hands back to whoever opened, saved or reverted it.
#pragma once

#include <QString>

struct QVDocumentError {
    // The platform's status codes: the document architecture and its alerts know them.
    static constexpr const char *OSStatusDomain = "NSOSStatusErrorDomain";
    // The system's error numbers (errno), for files that could not be written.
    static constexpr const char *POSIXDomain = "NSPOSIXErrorDomain";
    // Unknown type name, or nothing made or read.
    static constexpr int UnknownTypeCode = -30773;
    // Bytes that do not load.
    static constexpr int ReadFailedCode = -4;

    QString domain;
    int code = 0;
    // Why it failed, for the alert; may be empty.
    QString failureReason;

    bool isSet() const { return code != 0 || !domain.isEmpty(); }

    static QVDocumentError posix(int code, const QString &reason)
    {
        return {QString::fromLatin1(POSIXDomain), code, reason};
    }

    static QVDocumentError osStatus(int code, const QString &reason = QString())
    {
        return {QString::fromLatin1(OSStatusDomain), code, reason};
    }
};
