// An object that owns a patch: its entries kept in ascending address order, one per address.
#pragma once

#include "dmx/QVPatchElement.h"

#include <QList>

#include <atomic>
#include <memory>

class QVPatchableElement
{
public:
    QVPatchableElement() = default;
    QVPatchableElement(const QVPatchableElement &other) : _patchArray(other._patchArray) { patchChanged(); }
    QVPatchableElement &operator=(const QVPatchableElement &other);
    virtual ~QVPatchableElement() { patchChanged(); }
    virtual std::shared_ptr<QVPatchableElement> copy() const;

    // Rises with every change to any patch and with every patch that goes away: an index of
    // addresses over many patches is still true while the number stays the same.
    static quint64 patchGeneration() { return s_patchGeneration.load(std::memory_order_relaxed); }
    // Lists call it when they let members go that may live on elsewhere.
    static void patchChanged() { s_patchGeneration.fetch_add(1, std::memory_order_relaxed); }

    const QList<QVPatchElement> &patchArray() const { return _patchArray; }
    // Sorted by address on the way in: the address queries rely on that order.
    void setPatchArray(const QList<QVPatchElement> &patch);
    // The entry with the text's address, or none.
    const QVPatchElement *patchContains(const QString &address) const;
    const QVPatchElement *patchContainsAddress(qint64 address) const;
    // Adds the entry, or replaces the one of its address when the level differs.
    void addToPatch(const QString &entry);
    // The address with the level appended unless it is empty or full.
    void addToPatch(const QString &address, const QString &level);
    // An entry written exactly as the text.
    bool patchMatchesString(const QString &text) const;
    // True when an entry of the text's address was removed.
    bool removeFromPatch(const QString &address);
    bool removeFromPatchAddress(qint64 address);
    // Every entry from the low to the high address.
    void removeFromPatchAddresses(qint64 low, qint64 high);
    void resetPatch()
    {
        _patchArray.clear();
        patchChanged();
    }
    // The entries as written, joined by ", ".
    QString patchString() const;
    void sortPatch();

    // The highest address a with start < a <= start + width; with start below 0 the highest
    // address of all; -1 when there is none.
    virtual qint64 highestAddressForUniverseStartingAddress(qint64 start, qint64 width) const;
    // The lowest address; the largest 64-bit value for an empty patch.
    qint64 baseAddress() const;
    // Every entry moved by the offset, its text rewritten without the level part.
    void offsetPatchBy(qint64 offset);
    // Slot a - 1 becomes 0 for every patched address a within the list.
    virtual void markPatchedInMutableArray(QList<qint64> &marks) const;

private:
    QList<QVPatchElement>::const_iterator firstAtOrAfter(qint64 address) const;

    static inline std::atomic<quint64> s_patchGeneration{1};

    QList<QVPatchElement> _patchArray;
};
