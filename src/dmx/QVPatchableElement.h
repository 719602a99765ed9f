// An object that owns a patch: its entries kept in ascending address order, one per address.
#pragma once

#include "dmx/QVPatchElement.h"

#include <QList>

#include <memory>

class QVPatchableElement
{
public:
    virtual ~QVPatchableElement() = default;
    virtual std::shared_ptr<QVPatchableElement> copy() const;

    const QList<QVPatchElement> &patchArray() const { return _patchArray; }
    // Taken as given, without sorting.
    void setPatchArray(const QList<QVPatchElement> &patch) { _patchArray = patch; }
    // The entry with the text's address, or none.
    const QVPatchElement *patchContains(const QString &address) const;
    const QVPatchElement *patchContainsAddress(qint64 address) const;
    // Adds the entry, or replaces the one of its address when the level differs.
    void addToPatch(const QString &entry);
    // True when an entry of the text's address was removed.
    bool removeFromPatch(const QString &address);
    bool removeFromPatchAddress(qint64 address);
    void resetPatch() { _patchArray.clear(); }
    // The entries as written, joined by ", ".
    QString patchString() const;
    void sortPatch();

private:
    QList<QVPatchElement> _patchArray;
};
