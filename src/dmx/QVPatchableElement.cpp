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


std::shared_ptr<QVPatchableElement> QVPatchableElement::copy() const
{
    auto element = std::make_shared<QVPatchableElement>();
    element->_patchArray = _patchArray;
    return element;
}

const QVPatchElement *QVPatchableElement::patchContains(const QString &address) const
{
    return patchContainsAddress(addressOnly(address));
}

const QVPatchElement *QVPatchableElement::patchContainsAddress(qint64 address) const
{
    for (const QVPatchElement &entry : _patchArray)
        if (entry.address() == address)
            return &entry;
    return nullptr;
}

void QVPatchableElement::addToPatch(const QString &entry)
{
    const qint64 address = addressOnly(entry);
    const auto found = std::find_if(_patchArray.begin(), _patchArray.end(),
                                    [address](const QVPatchElement &e) { return e.address() == address; });
    if (found == _patchArray.end())
        _patchArray.append(QVPatchElement::patchElementWithString(entry));
    else if (!found->isEqualToString(entry))
        *found = QVPatchElement::patchElementWithString(entry);
    sortPatch();
}

bool QVPatchableElement::removeFromPatch(const QString &address)
{
    return removeFromPatchAddress(addressOnly(address));
}

bool QVPatchableElement::removeFromPatchAddress(qint64 at)
{
    return _patchArray.removeIf([at](const QVPatchElement &e) { return e.address() == at; }) > 0;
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
}
