#pragma once

#include <QString>

class QVKeyDistanceConverter;

// What a key needs of the document that owns it.
class QVKeyOwner
{
public:
    virtual ~QVKeyOwner() = default;
    // The object the key's notifications are posted with: the document itself.
    virtual const void *keyNotificationObject() const = 0;
    // The document's world space, through which distances are written in its ruler unit.
    virtual const QVKeyDistanceConverter *keyDistanceConverter() const = 0;
    // The version the document writes.
    virtual double keyFileVersion() const = 0;
    // Whether some instrument on any layer, hidden ones included, uses the type.
    virtual bool includesKeyID(const QString &keyID) const = 0;
};
