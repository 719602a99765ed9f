#include "foundation/ZQXMLNodeArena.h"

#include "foundation/ZQXMLObject.h"

#include <cstring>
#include <mutex>

namespace
{

std::mutex &spareMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::unique_ptr<std::byte[]>> &spareBlocks()
{
    static std::vector<std::unique_ptr<std::byte[]>> blocks;
    return blocks;
}

} // namespace

ZQXMLNodeArena::~ZQXMLNodeArena()
{
    // Keep a few blocks for the next document: start-up reads many library files, and fresh
    // memory costs a page fault per page.
    std::lock_guard lock(spareMutex());
    auto &spare = spareBlocks();
    for (auto &block : m_blocks) {
        if (spare.size() >= kMaxSpareBlocks)
            break;
        spare.push_back(std::move(block));
    }
}

ZQXMLNodeArena::Block ZQXMLNodeArena::takeBlock()
{
    {
        std::lock_guard lock(spareMutex());
        auto &spare = spareBlocks();
        if (!spare.empty()) {
            Block block = std::move(spare.back());
            spare.pop_back();
            return block;
        }
    }
    return std::make_unique_for_overwrite<std::byte[]>(kBlockSize);
}

void *ZQXMLNodeArena::allocateInNewBlock(size_t bytes)
{
    m_blocks.push_back(takeBlock());
    m_used = bytes;
    return m_blocks.back().get();
}

const QString &ZQXMLNodeArena::internNew(QStringView ident, size_t index)
{
    IdentSlot &slot = m_identCache[index];
    slot.string = &m_idents.emplace_back(ident.toString());
    slot.chars = reinterpret_cast<const char16_t *>(slot.string->constData());
    slot.size = ident.size();
    return *slot.string;
}

void ZQXMLNodeArena::setText(ZQXMLObject *node, QStringView text)
{
    // Long texts get their own string, which bounds what a kept short text holds on to.
    constexpr qsizetype kMaxShared = 256;
    constexpr qsizetype kBlockChars = 8192;
    const qsizetype n = text.size();
    if (n == 0 || n > kMaxShared || node->m_arena != this) {
        node->assignText(n == 0 ? QString() : text.toString());
        return;
    }
    if (m_textBlocks.empty() || m_textUsed + n + 1 > m_textBlocks.back().size()) {
        m_textBlocks.emplace_back(kBlockChars, Qt::Uninitialized);
        m_textUsed = 0;
    }
    QString &block = m_textBlocks.back();
    char16_t *start = block.data_ptr().data() + m_textUsed;
    // Short texts are copied here rather than through a library call per text.
    const char16_t *from = text.utf16();
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 chunk;
        std::memcpy(&chunk, from + i, sizeof chunk);
        std::memcpy(start + i, &chunk, sizeof chunk);
    }
    for (; i < n; ++i)
        start[i] = from[i];
    start[n] = 0;
    if (node->m_textBorrowed || !node->m_text.isNull())
        node->assignText(QString());
    // The node's text is empty and owns nothing, so the shared one is put in its place.
    new (&node->m_text) QString(borrow(block, m_textUsed, n));
    node->m_textBorrowed = true;
    node->m_hasData = true;
    m_textUsed += n + 1;
}
