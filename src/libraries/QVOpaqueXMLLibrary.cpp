/*
 * Holds library entries as XML trees and archives them as one XML text. Trees are copied on the
 * way in and out, so no entry is shared with a caller or another library.
 */
#include "libraries/QVOpaqueXMLLibrary.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <algorithm>

ZQXMLObjectPtr copyXMLTree(const ZQXMLObject &element)
{
    auto copy = ZQXMLObject::objectWithIdent(element.ident());
    copy->setData(element.data());
    copy->setIsAttribute(element.isAttribute());
    for (const auto &child : element.children())
        copy->adoptChild(copyXMLTree(*child));
    return copy;
}

void QVOpaqueXMLLibrary::addEntriesFromXMLObject(const ZQXMLObject &root)
{
    for (const auto &child : root.children())
        m_entries.push_back(copyXMLTree(*child));
}

ZQXMLObjectPtr QVOpaqueXMLLibrary::xmlObject() const
{
    auto root = ZQXMLObject::objectWithIdent(m_rootTag);
    for (const auto &entry : m_entries)
        root->adoptChild(copyXMLTree(*entry));
    return root;
}

void QVOpaqueXMLLibrary::copyEntriesTo(QVOpaqueXMLLibrary &other) const
{
    for (const auto &entry : m_entries)
        other.m_entries.push_back(copyXMLTree(*entry));
}

void QVOpaqueXMLLibrary::addEntriesReplacing(const ZQXMLObjectList &entries, const EntryKey &keyOf,
                                             const EntryReplaces &replaces)
{
    // keys[i] is the key of m_entries[i].
    std::vector<QString> keys;
    keys.reserve(m_entries.size() + entries.size());
    for (const auto &old : m_entries)
        keys.push_back(keyOf(*old));
    for (const auto &entry : entries) {
        QString key = keyOf(*entry);
        // Keys of entries added earlier in this same call are searched too, so a later entry can
        // replace one from its own batch.
        if (const auto first = std::find(keys.begin(), keys.end(), key); first != keys.end()) {
            const auto existing = m_entries.begin() + (first - keys.begin());
            // Without a replaces function the match is replaced. keys and m_entries are erased
            // together to keep their indexes matching: keys a, b, c with a new b become a, c, b.
            // When replaces declines, the old entry stays and the new one is still appended.
            if (!replaces || replaces(*entry, **existing)) {
                m_entries.erase(existing);
                keys.erase(first);
            }
        }
        m_entries.push_back(copyXMLTree(*entry));
        keys.push_back(std::move(key));
    }
}

void QVOpaqueXMLLibrary::encodeWithCoder(KeyedArchiver &coder) const
{
    // An empty library is stored as empty text without a root element, which initWithCoder reads
    // as no entries.
    coder.encodeObject(QVariant(m_entries.empty() ? QString() : xmlObject()->xmlString()),
                       QStringLiteral("xml"));
}

bool QVOpaqueXMLLibrary::initWithCoder(KeyedUnarchiver &coder)
{
    m_entries.clear();
    const QString text = coder.decodeStringForKey(QStringLiteral("xml"));
    // Asked before the empty test, so that a failed read is not taken for an empty library. The
    // entries are already cleared, so a false return leaves none.
    if (coder.failed())
        return false;
    if (text.isEmpty())
        return true;
    const auto root = ZQXMLObject::rootWithString(text);
    if (!root || root->ident() != m_rootTag) {
        coder.failWithError(QStringLiteral("The stored %1 cannot be read.").arg(m_rootTag));
        return false;
    }
    addEntriesFromXMLObject(*root);
    return true;
}
