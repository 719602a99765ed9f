#pragma once

#include "foundation/ZQXMLObject.h"

#include <QString>
#include <QStringView>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

// Equality of n characters, inline and four at a time: names are compared for nearly every tag.
inline bool zqxmlSameChars(const char16_t *x, const char16_t *y, qsizetype n)
{
    for (; n >= 4; n -= 4, x += 4, y += 4) {
        quint64 a, b;
        std::memcpy(&a, x, sizeof a);
        std::memcpy(&b, y, sizeof b);
        if (a != b)
            return false;
    }
    for (; n > 0; --n) {
        if (*x++ != *y++)
            return false;
    }
    return true;
}

inline bool zqxmlSameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && zqxmlSameChars(a.utf16(), b.utf16(), a.size());
}

// The nodes of one parse are carved from shared blocks that go when the last node goes: a plot
// has tens of thousands of small elements, and one allocation each dominated reading time.
// Only the parsing thread carves; nodes may be freed on any thread.
class ZQXMLNodeArena
{
public:
    ZQXMLNodeArena() = default;
    ZQXMLNodeArena(const ZQXMLNodeArena &) = delete;
    ZQXMLNodeArena &operator=(const ZQXMLNodeArena &) = delete;

    // A node named ident, sharing the arena's copy of the name.
    ZQXMLObject *makeNode(QStringView ident);
    // The arena's copy of a name: names repeat throughout a document.
    const QString &intern(QStringView ident);
    // Room for a node's count children, or null when the array is too large to carve.
    ZQXMLObjectPtr *carveChildren(size_t count)
    {
        if (count > kBlockSize / 4 / sizeof(void *))
            return nullptr;
        return static_cast<ZQXMLObjectPtr *>(allocate(count * sizeof(void *), alignof(void *)));
    }
    // Sets a node's text; short texts share the arena's text blocks.
    void setText(ZQXMLObject *node, QStringView text);
    // The parser is done carving: from now on the arena lives as long as its nodes.
    void finishCarving() { release(kParserShare - m_carved); }
    // Frees the memory of count nodes carved here.
    void release(quint64 count)
    {
        if (m_refs.fetch_sub(count, std::memory_order_acq_rel) == count)
            delete this;
    }

private:
    using Block = std::unique_ptr<std::byte[]>;
    static constexpr size_t kBlockSize = 256 * 1024;
    static constexpr size_t kMaxSpareBlocks = 32;
    // Counted while carving, so that carving costs no atomic operation: the count stands at
    // this share less the nodes freed until finishCarving trades the share for the nodes made.
    static constexpr quint64 kParserShare = quint64(1) << 62;

    ~ZQXMLNodeArena();
    // A string sharing text's storage without a reference of its own; only nodes of this
    // arena hold such strings, and the arena outlives them.
    static QString borrow(QString &text, qsizetype from, qsizetype size)
    {
        QString::DataPointer &d = text.data_ptr();
        return QString(QString::DataPointer(d.d_ptr(), d.data() + from, size));
    }
    void *allocate(size_t bytes, size_t align)
    {
        const size_t offset = (m_used + align - 1) & ~(align - 1);
        if (m_blocks.empty() || offset + bytes > kBlockSize)
            return allocateInNewBlock(bytes);
        m_used = offset + bytes;
        return m_blocks.back().get() + offset;
    }
    void *allocateInNewBlock(size_t bytes);
    const QString &internNew(QStringView ident, size_t slot);
    static Block takeBlock();

    std::atomic<quint64> m_refs{kParserShare};
    quint64 m_carved = 0;
    std::vector<Block> m_blocks;
    size_t m_used = 0;
    struct IdentSlot {
        const QString *string = nullptr;
        const char16_t *chars = nullptr;
        qsizetype size = 0;
    };
    std::array<IdentSlot, 256> m_identCache{};
    std::deque<QString> m_idents;
    std::vector<QString> m_textBlocks;
    qsizetype m_textUsed = 0;
};

inline const QString &ZQXMLNodeArena::intern(QStringView ident)
{
    // A cheap hash: a document has a few dozen names, most differing in length or ends.
    const qsizetype n = ident.size();
    const char16_t *chars = ident.utf16();
    const size_t hash = n ? size_t(n) * 31 + chars[0] * 7 + chars[n - 1] * 3 + chars[n / 2] : 0;
    const size_t index = hash & (m_identCache.size() - 1);
    const IdentSlot &slot = m_identCache[index];
    if (slot.string && slot.size == n && zqxmlSameChars(slot.chars, chars, n))
        return *slot.string;
    return internNew(ident, index);
}

inline ZQXMLObject *ZQXMLNodeArena::makeNode(QStringView ident)
{
    static_assert(sizeof(ZQXMLObject) <= kBlockSize);
    auto *node = new (allocate(sizeof(ZQXMLObject), alignof(ZQXMLObject))) ZQXMLObject;
    node->m_arena = this;
    new (&node->m_ident) QString(borrow(const_cast<QString &>(intern(ident)), 0, ident.size()));
    node->m_identBorrowed = true;
    ++m_carved;
    return node;
}
