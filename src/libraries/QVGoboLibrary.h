#pragma once

#include "libraries/QVOpaqueXMLLibrary.h"

// A key's gobos, carried as read until the gobo library takes them over.
class QVGoboLibrary : public QVOpaqueXMLLibrary
{
public:
    QVGoboLibrary() : QVOpaqueXMLLibrary(QStringLiteral("gobo_library")) {}
    std::shared_ptr<QVGoboLibrary> copy() const;
    // Each added gobo goes to the end; it replaces the first gobo of the same name only when
    // "gmfg" and "gsku" agree too.
    void addEntriesFromArray(const ZQXMLObjectList &entries);
    QString classForCoder() const override { return QStringLiteral("QVGoboLibrary"); }
};
