/*
 * Keeps a list of patch owners and spreads typed patch text over them. A text is split into items,
 * each item is checked against the address limits and expanded if it is a range, and each address
 * then goes to the target member. An exclusive patch also makes the other members give the address
 * up, through a virtual step that a derived list can replace. Numbers count from 1 and positions
 * from 0. Operations that let members go raise the patch generation, so that address indexes built
 * over them are known to be stale.
 */
#include "dmx/QVPatchableElements.h"

#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"

#include <algorithm>

void QVPatchableElements::copyElementsFrom(const QVPatchableElements &other)
{
    // The copies are complete before the old members are released, so copying a list onto itself
    // works. Each member is copied through its virtual copy().
    QList<std::shared_ptr<QVPatchableElement>> copies;
    copies.reserve(other._elements.size());
    for (const auto &member : other._elements)
        copies.append(member->copy());
    _elements = std::move(copies);
    QVPatchableElement::patchChanged();
}

bool QVPatchableElements::isBeyondHighestAddress(const QString &address)
{
    return addressOnly(address) > HighestAddress;
}

bool QVPatchableElements::isBeforeFirstAddress(const QString &address)
{
    // Without an "@" the index is -1, for which left() answers the whole text.
    const QStringView dimmer = QStringView(address).left(address.indexOf(u'@')).trimmed();
    // Text without a digit, such as "none", and plain zeros, such as "0" or "0@50", do not count
    // as before the first address; they are sorted out here before the number is read.
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (std::none_of(dimmer.begin(), dimmer.end(), digit) ||
        std::all_of(dimmer.begin(), dimmer.end(), [](QChar c) { return c == u'0'; }))
        return false;
    return addressOnly(address) < 1;
}

std::shared_ptr<QVPatchableElement> QVPatchableElements::newElement() const
{
    return std::make_shared<QVPatchableElement>();
}

void QVPatchableElements::setNumberOfElements(qsizetype count)
{
    if (count < 0)
        count = 0;
    // Members keep their identity: callers finish one member before the list grows again, and
    // copying every member at each growth would make building a hookup quadratic.
    if (count < _elements.size()) {
        _elements.resize(count);
        // The dropped members may live on through other shared pointers, so their destructors
        // cannot be relied on to raise the generation.
        QVPatchableElement::patchChanged();
    }
    _elements.reserve(count);
    while (_elements.size() < count)
        _elements.append(newElement());
}

bool QVPatchableElements::initializeNumberOfElements(qsizetype count)
{
    // Sizes an empty list only; a list that already has members is left as it is.
    if (!_elements.isEmpty())
        return false;
    setNumberOfElements(count);
    return true;
}

QVPatchableElement *QVPatchableElements::insertNewElementAt(qsizetype position)
{
    // A position below 0 inserts at the front, one past the end appends.
    position = std::clamp<qsizetype>(position, 0, _elements.size());
    _elements.insert(position, newElement());
    return elementAt(position);
}

void QVPatchableElements::removeElementAt(qsizetype position)
{
    if (position >= 0 && position < _elements.size()) {
        _elements.removeAt(position);
        QVPatchableElement::patchChanged();
    }
}

// Each entry names the old position of the member that lands there: {2, 0, 1} turns A, B, C into
// C, A, B. Anything but a complete permutation leaves the list unchanged. The same members stay
// with the same patches, so the generation need not rise.
void QVPatchableElements::reorderElements(const QList<qsizetype> &from)
{
    if (from.size() != _elements.size())
        return;
    QList<bool> taken(from.size(), false);
    for (qsizetype position : from) {
        if (position < 0 || position >= from.size() || taken.at(position))
            return;
        taken[position] = true;
    }
    QList<std::shared_ptr<QVPatchableElement>> reordered;
    reordered.reserve(from.size());
    for (qsizetype position : from)
        reordered.append(_elements.at(position));
    _elements = std::move(reordered);
}

QVPatchableElement *QVPatchableElements::patchableElementForNumber(qint64 number) const
{
    return number >= 1 && number <= _elements.size() ? elementAt(number - 1) : nullptr;
}

QVPatchableElement *QVPatchableElements::patchableElementForString(const QString &text, bool create)
{
    const qint64 number = leadingInteger(text);
    if (number >= 1 && number <= _elements.size())
        return elementAt(number - 1);
    if (!create || number < 1)
        return nullptr;
    // Growing fills the gap as well: "7" on a list of four makes members 5, 6 and 7.
    setNumberOfElements(number);
    return elementAt(number - 1);
}

qint64 QVPatchableElements::indexOfPatchableElement(const QVPatchableElement *element) const
{
    // Looks for the very same object; an equal patch in another member does not count.
    for (qsizetype i = 0; i < _elements.size(); ++i)
        if (_elements.at(i).get() == element)
            return i;
    return NotFound;
}

qint64 QVPatchableElements::indexOfElementForAddress(qint64 address) const
{
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        if (const QVPatchableElement *member = patchableElementForNumber(n);
            member && member->patchContainsAddress(address))
            return n - 1;
    return NotFound;
}

bool QVPatchableElements::patchAddress(const QString &address, QVPatchableElement *element, bool exclusively)
{
    if (address.isEmpty())
        return true;
    // A shared patch leaves the other members alone and answers true even without an element.
    if (!exclusively) {
        if (element)
            element->addToPatch(address);
        return true;
    }
    return patchAddressExclusively(address, element);
}

bool QVPatchableElements::patchAddressToElementNumber(const QString &address, qint64 number, bool exclusively)
{
    QVPatchableElement *element = patchableElementForNumber(number);
    // False means either that no member has the number or that an exclusive patch took the address
    // from another member.
    return element && patchAddress(address, element, exclusively);
}

bool QVPatchableElements::patchAddressExclusively(const QString &address, QVPatchableElement *element)
{
    return patchReadAddress(address, addressOnly(address), element);
}

bool QVPatchableElements::patchReadAddress(const QString &address, qint64 at, QVPatchableElement *element)
{
    bool unique = true;
    // The loop runs to the end even after a holder is found, so every other member gives the
    // address up. Patching "12@50" to member 3 while member 1 holds 12 removes it from member 1,
    // adds it to member 3 at 50 and answers false. The target is reached only as a member of the
    // list; with no target the address is just removed.
    for (const auto &member : _elements) {
        if (member.get() == element)
            member->addToPatch(address);
        else if (member->removeFromPatchAddress(at))
            unique = false;
    }
    return unique;
}

bool QVPatchableElements::patchString(const QString &text, QVPatchableElement *element, bool exclusively)
{
    if (!element)
        return false;
    // The text replaces the old patch, which is gone even if items are refused later.
    element->resetPatch();
    // A comma can separate items only while it does not separate universe from address; a
    // semicolon anywhere in the text makes semicolons the separator for all of it.
    const bool semicolons = universeSeparator() == QLatin1String(",") || text.contains(QLatin1Char(';'));
    const QString separator = semicolons ? QStringLiteral(";") : QStringLiteral(",");
    bool result = true;
    QString refused;
    for (const QString &piece : substringsUsingSeperator(text, separator)) {
        const QString item = removeLeadingWhiteSpace(piece);
        // Patched before the result is combined, so a refused or taken item does not stop those
        // after it.
        const ItemResult patched = patchItem(item, element, exclusively);
        result = result && patched == ItemResult::Patched;
        if (patched == ItemResult::Refused && refused.isNull())
            refused = item;
    }
    // Once per text: a pasted list of many bad items is one message.
    if (!refused.isNull())
        ZQStatusReporter::reportStatus(
            QStringLiteral(
                "Patch \"%1\" not made: addresses end at %2, and a range spans at most %3 addresses")
                .arg(refused.left(40), ZQStringUtilities::encodeUniverseNotation(HighestAddress))
                .arg(LongestRange),
            StatusMessageLevel);
    return result;
}

QVPatchableElements::ItemResult QVPatchableElements::patchItem(const QString &item,
                                                               QVPatchableElement *element, bool exclusively)
{
    const qsizetype range = item.indexOf(QLatin1Char('>'));
    if (range < 0) {
        if (isBeyondHighestAddress(item))
            return ItemResult::Refused;
        return patchAddress(item, element, exclusively) ? ItemResult::Patched : ItemResult::Taken;
    }
    // Plain numbers only: no universes, no levels.
    const qint64 low = leadingInteger(item.left(range));
    const qint64 high = leadingInteger(item.mid(range + 1));
    // A range written backwards, such as "8>5", patches nothing and counts as done.
    if (low > high)
        return ItemResult::Patched;
    // The difference of two 64-bit numbers in order is exact as an unsigned one.
    if (high > HighestAddress || quint64(high) - quint64(low) >= quint64(LongestRange))
        return ItemResult::Refused;
    bool unique = true;
    for (qint64 n = low; n <= high; ++n)
        unique = patchAddress(QString::number(n), element, exclusively) && unique;
    return unique ? ItemResult::Patched : ItemResult::Taken;
}

bool QVPatchableElements::patchStringToElementNumber(const QString &text, qint64 number, bool exclusively)
{
    // An unknown number gives a null element, which patchString answers with false.
    return patchString(text, patchableElementForNumber(number), exclusively);
}

qint64 QVPatchableElements::highestAddressForUniverseStartingAddress(qint64 start, qint64 width) const
{
    qint64 highest = -1;
    // Members come from the virtual number lookup, so in a derived list that overrides it the
    // query covers just the elements that lookup answers.
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        if (const QVPatchableElement *member = patchableElementForNumber(n))
            highest = std::max(highest, member->highestAddressForUniverseStartingAddress(start, width));
    return highest;
}

qint64 QVPatchableElements::baseAddress() const
{
    qint64 lowest = NotFound;
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        if (const QVPatchableElement *member = patchableElementForNumber(n))
            if (const qint64 base = member->baseAddress(); base != 0)
                lowest = std::min(lowest, base);
    return lowest;
}

void QVPatchableElements::offsetPatchBy(qint64 offset)
{
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        if (QVPatchableElement *member = patchableElementForNumber(n))
            member->offsetPatchBy(offset);
}

void QVPatchableElements::markPatchedInMutableArray(QList<qint64> &marks) const
{
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        if (const QVPatchableElement *member = patchableElementForNumber(n))
            member->markPatchedInMutableArray(marks);
}

void QVPatchableElements::removeAddressesFromPatches(qint64 low, qint64 high)
{
    // Goes through the list's own members rather than the number lookup, so an override of that
    // lookup does not narrow what is cleared.
    for (const auto &member : _elements)
        member->removeFromPatchAddresses(low, high);
}
