#include "foundation/ZQXMLNodeArena.h"

#include "foundation/ZQXMLObject.h"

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

void *ZQXMLNodeArena::allocate(size_t bytes, size_t align)
{
    size_t offset = (m_used + align - 1) & ~(align - 1);
    if (m_blocks.empty() || offset + bytes > kBlockSize) {
        m_blocks.push_back(takeBlock());
        offset = 0;
    }
    m_used = offset + bytes;
    return m_blocks.back().get() + offset;
}

ZQXMLObject *ZQXMLNodeArena::makeNode(QStringView ident)
{
    static_assert(sizeof(ZQXMLObject) <= kBlockSize);
    auto *node = new (allocate(sizeof(ZQXMLObject), alignof(ZQXMLObject))) ZQXMLObject();
    node->m_arena = this;
    node->m_ident = borrow(const_cast<QString &>(intern(ident)), 0, ident.size());
    node->m_identBorrowed = true;
    ++m_carved;
    return node;
}

const QString &ZQXMLNodeArena::intern(QStringView ident)
{
    // A cheap hash: a document has a few dozen names, most differing in length or ends.
    const qsizetype n = ident.size();
    const size_t hash =
        n ? size_t(n) * 31 + ident.utf16()[0] * 7 + ident.utf16()[n - 1] * 3 + ident.utf16()[n / 2] : 0;
    const QString *&slot = m_identCache[hash & (m_identCache.size() - 1)];
    if (!slot || !zqxmlSameText(*slot, ident))
        slot = &m_idents.emplace_back(ident.toString());
    return *slot;
}

void ZQXMLNodeArena::setText(ZQXMLObject *node, QStringView text)
{
    // Long texts get their own string, which bounds what a kept short text holds on to.
    constexpr qsizetype kMaxShared = 256;
    constexpr qsizetype kBlockChars = 8192;
    if (text.isEmpty() || node->m_arena != this) {
        node->assignText(text.isEmpty() ? QString() : text.toString());
        return;
    }
    if (text.size() > kMaxShared) {
        node->assignText(text.toString());
        return;
    }
    if (m_textBlocks.empty() || m_textUsed + text.size() + 1 > m_textBlocks.back().size()) {
        m_textBlocks.emplace_back(kBlockChars, Qt::Uninitialized);
        m_textUsed = 0;
    }
    QString &block = m_textBlocks.back();
    char16_t *start = block.data_ptr().data() + m_textUsed;
    std::copy(text.utf16(), text.utf16() + text.size(), start);
    start[text.size()] = 0;
    node->assignText(QString());
    node->m_text = borrow(block, m_textUsed, text.size());
    node->m_textBorrowed = true;
    m_textUsed += text.size() + 1;
}
