#pragma once

#include "foundation/ZQXMLObject.h"
#include "foundation/ZQXMLUtf8.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A name as the document spells it (UTF-8) and as nodes hold it.
struct ZQXMLName {
    std::string utf8;
    QString text;
    // The name that followed this one last: elements come in the same order again and again.
    mutable const ZQXMLName *next = nullptr;
};

// While one lives, the nodes this thread makes and their short texts are carved from one arena,
// which goes with the last of them: a saved plot is a million small nodes, and an allocation for
// each node and each text made building the tree grow faster than the plot. Scopes nest.
class ZQXMLBuildArena
{
public:
    ZQXMLBuildArena();
    ~ZQXMLBuildArena();
    ZQXMLBuildArena(const ZQXMLBuildArena &) = delete;
    ZQXMLBuildArena &operator=(const ZQXMLBuildArena &) = delete;

private:
    ZQXMLNodeArena *m_arena;
    ZQXMLNodeArena *m_outer;
};

// The nodes of one parse are carved from shared blocks that go when the last node goes: a plot
// has tens of thousands of small elements, and one allocation each dominated reading time.
// Only the parsing thread carves; nodes may be freed on any thread.
class ZQXMLNodeArena : public ZQXMLParseCount
{
public:
    ZQXMLNodeArena() = default;
    ZQXMLNodeArena(const ZQXMLNodeArena &) = delete;
    ZQXMLNodeArena &operator=(const ZQXMLNodeArena &) = delete;

    using Name = ZQXMLName;
    // The arena's copy of a name: names repeat throughout a document.
    const Name &name(std::string_view utf8);
    // A node with that name, sharing the arena's copy.
    ZQXMLObject *makeNode(const Name &name);
    // Room for a node's count children, or null when the array is too large to carve.
    ZQXMLObjectPtr *carveChildren(size_t count)
    {
        if (count > kBlockSize / 4 / sizeof(void *))
            return nullptr;
        return static_cast<ZQXMLObjectPtr *>(allocate(count * sizeof(void *), alignof(void *)));
    }
    // Sets a node's text from UTF-8; the arena keeps every text, short ones in shared blocks.
    void setText(ZQXMLObject *node, std::string_view utf8);
    // An arena for a tree being built rather than parsed: its nodes are counted one by one
    // from the start, as those of a touched parse are.
    void startBuilding() { touch(); }
    // A node of a tree being built, holding its own copy of the identifier.
    ZQXMLObject *makeBuiltNode(const QString &ident);
    // setText for text given as UTF-16; a long text is shared rather than copied.
    void setText(ZQXMLObject *node, const QString &text);
    // A new last child of parent, made here with the text, as a tree being built adds one.
    ZQXMLObjectPtr appendBuiltChild(ZQXMLObject &parent, const QString &ident, bool isAttribute,
                                    std::string_view utf8);
    // Gives a node carved here another of the arena's names.
    void rename(ZQXMLObject *node, const Name &name);
    // A node carved here whose children array was not carved: freed with an untouched parse.
    void noteOwnChildren(ZQXMLObject *node) { m_ownChildren.push_back(node); }
    // The parser is done carving: from now on the arena lives as long as its nodes, or, while
    // untouched, as long as anything outside holds one of them.
    void finishCarving()
    {
        if (lost()) {
            releaseAll();
            return;
        }
        release(kParserShare - m_carved);
    }
    // Frees every node at once: nothing outside the untouched parse holds one.
    void releaseAll();
    // Gives back the blocks kept for the next parse, so that what a parse takes can be measured.
    static void releaseSpareBlocks();
    // Frees the memory of count nodes carved here.
    void release(quint64 count)
    {
        if (m_refs.fetch_sub(count, std::memory_order_acq_rel) == count)
            delete this;
    }

private:
    using Block = std::unique_ptr<std::byte[]>;
    static constexpr size_t kBlockSize = 256 * 1024;
    static constexpr size_t kMaxSpareBlocks = 256;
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
    // Where a short text of at most units UTF-16 units goes: the node's text is made empty and
    // then shares the block from there; place writes the units and answers how many it wrote.
    template <typename Place> void placeShortText(ZQXMLObject *node, qsizetype units, Place place);
    const Name &nameNew(std::string_view utf8, size_t slot);
    static size_t nameHash(std::string_view utf8);
    static Block takeBlock();

    std::atomic<quint64> m_refs{kParserShare};
    quint64 m_carved = 0;
    std::vector<Block> m_blocks;
    size_t m_used = 0;
    // The names by hash, open addressing, at most half full.
    std::vector<const Name *> m_nameTable = std::vector<const Name *>(256);
    std::deque<Name> m_names;
    std::vector<QString> m_textBlocks;
    std::vector<QString> m_longTexts;
    qsizetype m_textUsed = 0;
    std::vector<ZQXMLObject *> m_ownChildren;
};

inline size_t ZQXMLNodeArena::nameHash(std::string_view utf8)
{
    // The length and the bytes at both ends, read in fixed-size pieces: names are short and
    // differ at their ends.
    const size_t n = utf8.size();
    const char *p = utf8.data();
    quint64 head = 0, tail = 0;
    if (n >= 8) {
        std::memcpy(&head, p, 8);
        std::memcpy(&tail, p + n - 8, 8);
    } else if (n >= 4) {
        quint32 a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        head = a | (quint64(b) << 32);
    } else if (n > 0) {
        head = quint64(static_cast<unsigned char>(p[0])) |
               quint64(static_cast<unsigned char>(p[n / 2])) << 8 |
               quint64(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    const quint64 h = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ n) * 0xFF51AFD7ED558CCDull;
    return size_t(h ^ (h >> 32));
}

inline const ZQXMLNodeArena::Name &ZQXMLNodeArena::name(std::string_view utf8)
{
    const size_t mask = m_nameTable.size() - 1;
    for (size_t i = nameHash(utf8) & mask;; i = (i + 1) & mask) {
        const Name *slot = m_nameTable[i];
        if (!slot)
            return nameNew(utf8, i);
        if (zqxml::sameBytes(slot->utf8, utf8))
            return *slot;
    }
}

inline ZQXMLObject *ZQXMLNodeArena::makeBuiltNode(const QString &ident)
{
    auto *node = new (allocate(sizeof(ZQXMLObject), alignof(ZQXMLObject))) ZQXMLObject(ident);
    node->m_parse = this;
    ++m_carved;
    return node;
}

inline ZQXMLObject *ZQXMLNodeArena::makeNode(const Name &name)
{
    static_assert(sizeof(ZQXMLObject) <= kBlockSize);
    auto *node = new (allocate(sizeof(ZQXMLObject), alignof(ZQXMLObject))) ZQXMLObject;
    node->m_parse = this;
    new (&node->m_ident) QString(borrow(const_cast<QString &>(name.text), 0, name.text.size()));
    node->m_identBorrowed = true;
    ++m_carved;
    return node;
}
