#pragma once

#include "foundation/ZQXMLObjectFwd.h"

#include <QString>
#include <QStringView>

#include <array>
#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

class ZQXMLObject;

// Equality of two texts, inline: names are compared for nearly every tag.
inline bool zqxmlSameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *x = a.utf16(), *y = b.utf16();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (x[i] != y[i])
            return false;
    }
    return true;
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
