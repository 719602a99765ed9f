// A numbered list of patchable objects (number 1 first) with exclusive patching: patched
// exclusively, an address drives one member only. Owns the patch grammar.
#pragma once

#include "dmx/QVPatchableElement.h"

#include <QList>
#include <QString>

#include <limits>
#include <memory>

class QVPatchableElements
{
public:
    // Bounds no real rig reaches (1024 universes; a range of 8 universes): the grammar refuses
    // larger ones with a status message, and outputs indexed by address stop at the highest.
    static constexpr qint64 HighestAddress = 1024 * 512;
    static constexpr qint64 LongestRange = 8 * 512;
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();
    // Whether an entry text ("1025.1", "524289@50") addresses past HighestAddress.
    static bool isBeyondHighestAddress(const QString &address);
    // Whether an entry text decodes below address 1 ("0.5", "-1.1", "1.0", "0.0"). A text
    // without a digit ("none") and a plain "0" (an unpatched dimmer) name no address: not below.
    static bool isBeforeFirstAddress(const QString &address);

    // The level of the status messages the lists post: shown on the status line, not an alert.
    static constexpr quint64 StatusMessageLevel = 5;

    virtual ~QVPatchableElements() = default;
    // A list of the same class holding copies of the members.
    virtual std::shared_ptr<QVPatchableElements> copy() const { return copyAs<QVPatchableElements>(); }

    const QList<std::shared_ptr<QVPatchableElement>> &patchableElements() const { return _elements; }
    qsizetype numberOfElements() const { return _elements.size(); }
    // The factory of new members.
    virtual std::shared_ptr<QVPatchableElement> newElement() const;
    // Grows with new members or drops the last ones; kept members stay the same objects.
    void setNumberOfElements(qsizetype count);
    // Sizes an empty list; false and no change when it has members.
    bool initializeNumberOfElements(qsizetype count);
    // A new member at the position (from 0, kept within the list).
    QVPatchableElement *insertNewElementAt(qsizetype position);
    void removeElementAt(qsizetype position);
    // Member i becomes the one that was at from[i]; nothing unless from is an order of every
    // position.
    void reorderElements(const QList<qsizetype> &from);
    // Member n, or none.
    virtual QVPatchableElement *patchableElementForNumber(qint64 number) const;
    // Member n of the text's leading number, the list grown to n first when create is set.
    QVPatchableElement *patchableElementForString(const QString &text, bool create);
    // Positions from 0; NotFound when absent. The address is looked for in each number's member.
    qint64 indexOfPatchableElement(const QVPatchableElement *element) const;
    qint64 indexOfElementForAddress(qint64 address) const;

    // Adds the entry to the target; exclusively, every other member gives the address up.
    // False when another member held it.
    bool patchAddress(const QString &address, QVPatchableElement *element, bool exclusively);
    bool patchAddressToElementNumber(const QString &address, qint64 number, bool exclusively);
    // The patch grammar: the text replaces the target's patch. Items are separated by ";" (by
    // "," when the universe separator is not "," and the text holds no ";"); "a>b" patches every
    // address from a to b. False when any address was taken from another member, or an item
    // was refused (beyond HighestAddress or LongestRange).
    bool patchString(const QString &text, QVPatchableElement *element, bool exclusively);
    bool patchStringToElementNumber(const QString &text, qint64 number, bool exclusively);

    // Address queries and edits over the patch of each number's member (patchableElementForNumber:
    // a hookup's intensity sub-channels; a hookup's highest address and marks cover every
    // sub-channel): -1 / NotFound when none answers.
    virtual qint64 highestAddressForUniverseStartingAddress(qint64 start, qint64 width) const;
    // The smallest member base address other than 0.
    qint64 baseAddress() const;
    void offsetPatchBy(qint64 offset);
    virtual void markPatchedInMutableArray(QList<qint64> &marks) const;
    // Every patch of the list gives up the addresses from low to high; a hookup's sub-channels too.
    virtual void removeAddressesFromPatches(qint64 low, qint64 high);

protected:
    // The exclusive case of a non-empty address; lists of multi-part members reach into them.
    virtual bool patchAddressExclusively(const QString &address, QVPatchableElement *element);
    QVPatchableElement *elementAt(qsizetype position) const { return _elements.at(position).get(); }
    // Copies of the other list's members, in order, replace this list's.
    void copyElementsFrom(const QVPatchableElements &other);
    // A new list of the class holding copies of the members: what each class's copy() is.
    template <typename List> std::shared_ptr<QVPatchableElements> copyAs() const
    {
        auto list = std::make_shared<List>();
        static_cast<QVPatchableElements &>(*list).copyElementsFrom(*this);
        return list;
    }

private:
    enum class ItemResult { Patched, Taken, Refused };
    // One item of the grammar: patched, patched taking an address from another member, or
    // refused as beyond the bounds.
    ItemResult patchItem(const QString &item, QVPatchableElement *element, bool exclusively);
    // The exclusive patch of an address already read (at is its absolute address): the target
    // adds the entry, every other member drops that address. False when one held it.
    bool patchReadAddress(const QString &address, qint64 at, QVPatchableElement *element);

    QList<std::shared_ptr<QVPatchableElement>> _elements;
};
