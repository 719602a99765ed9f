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

void QVOpaqueXMLLibrary::addEntriesReplacing(
    const ZQXMLObjectList &entries,
    const std::function<bool(const ZQXMLObject &, const ZQXMLObject &)> &replaces)
{
    for (const auto &entry : entries) {
        const auto existing = std::find_if(m_entries.begin(), m_entries.end(),
                                           [&](const ZQXMLObjectPtr &old) { return replaces(*entry, *old); });
        if (existing != m_entries.end())
            m_entries.erase(existing);
        m_entries.push_back(copyXMLTree(*entry));
    }
}

void QVOpaqueXMLLibrary::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(m_entries.empty() ? QString() : xmlObject()->xmlString()),
                       QStringLiteral("xml"));
}

bool QVOpaqueXMLLibrary::initWithCoder(KeyedUnarchiver &coder)
{
    m_entries.clear();
    const QString text = coder.decodeStringForKey(QStringLiteral("xml"));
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
