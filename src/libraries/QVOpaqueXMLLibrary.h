#pragma once

#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QString>

#include <functional>

#include <memory>

// Keeps a list of XML elements as they were read, so that a key carries its colours and gobos
// through reading, writing, copying and archiving unchanged until the classes that understand
// them take over.
class QVOpaqueXMLLibrary : public Archivable
{
public:
    explicit QVOpaqueXMLLibrary(const QString &rootTag) : m_rootTag(rootTag) {}

    // Appends the children of an element of the root's tag.
    void addEntriesFromXMLObject(const ZQXMLObject &root);
    // A new element of the root's tag holding copies of every entry.
    ZQXMLObjectPtr xmlObject() const;
    const ZQXMLObjectList &entries() const { return m_entries; }
    qint64 numberOfEntries() const { return qint64(m_entries.size()); }

    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

protected:
    void copyEntriesTo(QVOpaqueXMLLibrary &other) const;
    // Appends copies of the entries, first removing the first existing entry with the same key
    // when replaces(entry, existing) says the new one replaces it (always, without replaces).
    // Each key is read once: libraries hold thousands of entries.
    using EntryKey = std::function<QString(const ZQXMLObject &)>;
    using EntryReplaces = std::function<bool(const ZQXMLObject &, const ZQXMLObject &)>;
    void addEntriesReplacing(const ZQXMLObjectList &entries, const EntryKey &keyOf,
                             const EntryReplaces &replaces = {});

private:
    QString m_rootTag;
    ZQXMLObjectList m_entries;
};

// A deep copy of an element and everything below it.
ZQXMLObjectPtr copyXMLTree(const ZQXMLObject &element);
