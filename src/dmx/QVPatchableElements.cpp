#include "dmx/QVPatchableElements.h"

#include "foundation/ZQStringUtilities.h"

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
    if (count < _elements.size())
        _elements.resize(count);
    _elements.reserve(count);
    while (_elements.size() < count)
        _elements.append(newElement());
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
    setNumberOfElements(number);
    return elementAt(number - 1);
}

bool QVPatchableElements::patchAddress(const QString &address, QVPatchableElement *element, bool exclusively)
{
    if (address.isEmpty())
        return true;
    if (!exclusively) {
        if (element)
            element->addToPatch(address);
        return true;
    }
    return patchAddressExclusively(address, element);
}

bool QVPatchableElements::patchAddressExclusively(const QString &address, QVPatchableElement *element)
{
    return patchReadAddress(address, addressOnly(address), element);
}

bool QVPatchableElements::patchReadAddress(const QString &address, qint64 at, QVPatchableElement *element)
{
    bool unique = true;
    for (const auto &member : _elements) {
        if (member.get() == element)
            member->addToPatch(address);
        else if (member->removeFromPatchAddress(at))
            unique = false;
    }
    return unique;
}
