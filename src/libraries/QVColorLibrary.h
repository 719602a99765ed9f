#pragma once

#include "libraries/QVOpaqueXMLLibrary.h"

// A key's colour filters, carried as read until the colour library takes them over.
class QVColorLibrary : public QVOpaqueXMLLibrary
{
public:
    QVColorLibrary() : QVOpaqueXMLLibrary(QStringLiteral("color_library")) {}
    std::shared_ptr<QVColorLibrary> copy() const;
    // Each added colour goes to the end, replacing a colour of the same name.
    void addEntriesFromArray(const ZQXMLObjectList &entries);
    QString classForCoder() const override { return QStringLiteral("QVColorLibrary"); }
};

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
