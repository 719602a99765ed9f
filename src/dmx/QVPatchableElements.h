// A numbered list of patchable objects (number 1 first) with exclusive patching: patched
// exclusively, an address drives one member only.
#pragma once

#include "dmx/QVPatchableElement.h"

#include <QList>
#include <QString>

#include <memory>

class QVPatchableElements
{
public:
    virtual ~QVPatchableElements() = default;

    const QList<std::shared_ptr<QVPatchableElement>> &patchableElements() const { return _elements; }
    qsizetype numberOfElements() const { return _elements.size(); }
    // The factory of new members.
    virtual std::shared_ptr<QVPatchableElement> newElement() const;
    // Grows with new members or drops the last ones; kept members stay the same objects.
    void setNumberOfElements(qsizetype count);
    // Member n, or none.
    virtual QVPatchableElement *patchableElementForNumber(qint64 number) const;
    // Member n of the text's leading number, the list grown to n first when create is set.
    QVPatchableElement *patchableElementForString(const QString &text, bool create);
    // Adds the entry to the target; exclusively, every other member gives the address up.
    // False when another member held it.
    bool patchAddress(const QString &address, QVPatchableElement *element, bool exclusively);

    // The exclusive patch of an address already read (at is its absolute address): the target
    // adds the entry, every other member drops that address. False when one held it.
    bool patchReadAddress(const QString &address, qint64 at, QVPatchableElement *element);

protected:
    // The exclusive case of a non-empty address; lists of multi-part members reach into them.
    virtual bool patchAddressExclusively(const QString &address, QVPatchableElement *element);
    QVPatchableElement *elementAt(qsizetype position) const { return _elements.at(position).get(); }

private:
    QList<std::shared_ptr<QVPatchableElement>> _elements;
};
