// GCC 12 at -O2 takes the copies of std::optional<QString> members for reads of uninitialised
// memory (a known false positive, reported inside the standard templates, hence before the
// includes); the members are always constructed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "dmx/QVPatchableElement.h"

#include "foundation/ZQStringUtilities.h"

#include <QStringList>

#include <algorithm>
#include <limits>


QVPatchableElement &QVPatchableElement::operator=(const QVPatchableElement &other)
{
    _patchArray = other._patchArray;
    patchChanged();
    return *this;
}

// Answers a plain element with the entries alone, so a derived class that has more to carry over
// must override it.
std::shared_ptr<QVPatchableElement> QVPatchableElement::copy() const
{
    auto element = std::make_shared<QVPatchableElement>();
    element->_patchArray = _patchArray;
    patchChanged();
    return element;
}

const QVPatchElement *QVPatchableElement::patchContains(const QString &address) const
{
    return patchContainsAddress(addressOnly(address));
}

const QVPatchElement *QVPatchableElement::patchContainsAddress(qint64 address) const
{
    const auto found = firstAtOrAfter(address);
    // The pointer leads into the list itself and holds only until the patch next changes.
    return found != _patchArray.cend() && found->address() == address ? &*found : nullptr;
}

// The patch is kept in address order, so look-ups and inserts are binary searches: a patch of
// thousands of entries is typed or imported one entry at a time.
QList<QVPatchElement>::const_iterator QVPatchableElement::firstAtOrAfter(qint64 address) const
{
    return std::lower_bound(_patchArray.cbegin(), _patchArray.cend(), address,
                            [](const QVPatchElement &e, qint64 at) { return e.address() < at; });
}

void QVPatchableElement::addToPatch(const QString &entry)
{
    const qint64 address = addressOnly(entry);
    const qsizetype at = firstAtOrAfter(address) - _patchArray.cbegin();
    // With 3 and 7 patched, "5@50" finds place 1, where 7 stands, and goes in before it, so the
    // order holds without a sort. At an address already there the entry is replaced only when the
    // level differs; otherwise the old spelling stays.
    if (at == _patchArray.size() || _patchArray.at(at).address() != address)
        _patchArray.insert(at, QVPatchElement::patchElementWithString(entry));
    else if (!_patchArray.at(at).isEqualToString(entry))
        _patchArray[at] = QVPatchElement::patchElementWithString(entry);
    patchChanged();
}

void QVPatchableElement::addToPatch(const QString &address, const QString &level)
{
    // A full level adds no suffix, so the entry reads "12" and not "12@100"; level "50" gives
    // "12@50".
    if (level.isEmpty() || decodeLevelString(level) == 100.0f)
        addToPatch(address);
    else
        addToPatch(address + QLatin1Char('@') + level);
}

bool QVPatchableElement::patchMatchesString(const QString &text) const
{
    // Compares spelling, not address: the stored text includes any level part, and an entry
    // without text never matches.
    return std::any_of(_patchArray.cbegin(), _patchArray.cend(),
                       [&text](const QVPatchElement &e) { return e.addressString() == text; });
}

void QVPatchableElement::setPatchArray(const QList<QVPatchElement> &patch)
{
    _patchArray = patch;
    // The sort is stable and drops nothing, so entries sharing an address stay, in the order
    // given.
    sortPatch();
    patchChanged();
}

bool QVPatchableElement::removeFromPatch(const QString &address)
{
    return removeFromPatchAddress(addressOnly(address));
}

bool QVPatchableElement::removeFromPatchAddress(qint64 address)
{
    const auto first = firstAtOrAfter(address);
    auto last = first;
    // Takes the whole run of equal addresses, since setPatchArray can bring in several entries for
    // one address.
    while (last != _patchArray.cend() && last->address() == address)
        ++last;
    if (first == last)
        return false;
    _patchArray.erase(first, last);
    patchChanged();
    return true;
}

void QVPatchableElement::removeFromPatchAddresses(qint64 low, qint64 high)
{
    // The guard keeps high + 1 from overflowing and the two iterators in order. Both ends are
    // included: 5 to 8 erases from the first entry at or after 5 up to the first at or after 9.
    if (low <= high && high < std::numeric_limits<qint64>::max())
        _patchArray.erase(firstAtOrAfter(low), firstAtOrAfter(high + 1));
    patchChanged();
}

QString QVPatchableElement::patchString() const
{
    QStringList texts;
    for (const QVPatchElement &entry : _patchArray)
        if (entry.addressString())
            texts.append(*entry.addressString());
    return texts.join(QStringLiteral(", "));
}

void QVPatchableElement::sortPatch()
{
    std::stable_sort(_patchArray.begin(), _patchArray.end(),
                     [](const QVPatchElement &a, const QVPatchElement &b) { return a.address() < b.address(); });
    patchChanged();
}

qint64 QVPatchableElement::highestAddressForUniverseStartingAddress(qint64 start, qint64 width) const
{
    if (_patchArray.isEmpty())
        return -1;
    if (start < 0)
        return _patchArray.last().address();
    // start + width without overflow.
    const qint64 end = width > std::numeric_limits<qint64>::max() - start ? std::numeric_limits<qint64>::max() : start + width;
    // Walking down from the top, the first entry inside the window is the highest. With start 512
    // and width 512 the window is 513 to 1024, so a patch of 5, 600 and 1500 passes over 1500 and
    // answers 600.
    for (auto entry = _patchArray.crbegin(); entry != _patchArray.crend(); ++entry)
        if (entry->address() > start && entry->address() <= end)
            return entry->address();
    return -1;
}

qint64 QVPatchableElement::baseAddress() const
{
    return _patchArray.isEmpty() ? std::numeric_limits<qint64>::max() : _patchArray.first().address();
}

void QVPatchableElement::offsetPatchBy(qint64 offset)
{
    // One offset for all entries keeps them in address order, so no sort follows. Entries stopped
    // at the 64-bit limit can end up sharing an address.
    for (QVPatchElement &entry : _patchArray)
        entry.offsetAddress(offset);
    patchChanged();
}

void QVPatchableElement::markPatchedInMutableArray(QList<qint64> &marks) const
{
    // Slots are only ever cleared, so many patches can be marked into one list in turn. Addresses
    // outside 1 to the list's size are passed over.
    for (const QVPatchElement &entry : _patchArray)
        if (entry.address() >= 1 && entry.address() <= marks.size())
            marks[entry.address() - 1] = 0;
}
