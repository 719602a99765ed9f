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
