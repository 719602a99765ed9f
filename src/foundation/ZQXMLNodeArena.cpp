#include "foundation/ZQXMLNodeArena.h"

#include "foundation/ZQXMLObject.h"
#include "foundation/ZQXMLUtf8.h"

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
    // Keep the blocks for the next document: start-up reads many library files, a plot may be
    // read again, and fresh memory costs a page fault per page. Given back, blocks this size
    // went back to the system, which made a second parse of a big plot pay again.
    std::lock_guard lock(spareMutex());
    auto &spare = spareBlocks();
    for (auto &block : m_blocks) {
        if (spare.size() >= kMaxSpareBlocks)
            break;
        spare.push_back(std::move(block));
    }
}

void ZQXMLNodeArena::releaseSpareBlocks()
{
    std::lock_guard lock(spareMutex());
    spareBlocks().clear();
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

const ZQXMLNodeArena::Name &ZQXMLNodeArena::nameNew(std::string_view utf8, size_t index)
{
    const Name &made = m_names.emplace_back(Name{std::string(utf8), zqxml::toQString(utf8)});
    m_nameTable[index] = &made;
    if (2 * m_names.size() > m_nameTable.size()) {
        std::vector<const Name *> grown(2 * m_nameTable.size());
        const size_t mask = grown.size() - 1;
        for (const Name &name : m_names) {
            size_t i = nameHash(name.utf8) & mask;
            while (grown[i])
                i = (i + 1) & mask;
            grown[i] = &name;
        }
        m_nameTable = std::move(grown);
    }
    return made;
}

namespace
{

constexpr qsizetype kMaxSharedText = 256;
constexpr qsizetype kTextBlockChars = 8192;

} // namespace

template <typename Place> void ZQXMLNodeArena::placeShortText(ZQXMLObject *node, qsizetype units, Place place)
{
    if (node->m_textBorrowed)
        ZQXMLObject::forget(node->m_text);
    node->m_text = QString();
    node->m_hasData = true;
    node->m_textBorrowed = false;
    if (units == 0)
        return;
    if (m_textBlocks.empty() || m_textUsed + units + 1 > m_textBlocks.back().size()) {
        m_textBlocks.emplace_back(kTextBlockChars, Qt::Uninitialized);
        m_textUsed = 0;
    }
    QString &block = m_textBlocks.back();
    char16_t *start = block.data_ptr().data() + m_textUsed;
    const qsizetype written = place(start);
    start[written] = 0;
    // The node's text is empty and owns nothing, so the shared one is put in its place.
    new (&node->m_text) QString(borrow(block, m_textUsed, written));
    node->m_textBorrowed = true;
    m_textUsed += written + 1;
}

void ZQXMLNodeArena::setText(ZQXMLObject *node, std::string_view utf8)
{
    if (node->m_parse != this) {
        node->assignText(zqxml::toQString(utf8));
        return;
    }
    // At most one unit a byte.
    const qsizetype n = qsizetype(utf8.size());
    if (n > kMaxSharedText) {
        // Long texts get their own string, which bounds what a kept short text holds on to.
        if (node->m_textBorrowed)
            ZQXMLObject::forget(node->m_text);
        node->m_text = QString();
        QString &text = m_longTexts.emplace_back(zqxml::toQString(utf8));
        new (&node->m_text) QString(borrow(text, 0, text.size()));
        node->m_textBorrowed = true;
        node->m_hasData = true;
        return;
    }
    placeShortText(node, n, [utf8](char16_t *out) { return zqxml::decode(utf8, out); });
}

void ZQXMLNodeArena::setText(ZQXMLObject *node, const QString &text)
{
    const qsizetype n = text.size();
    if (node->m_parse != this || n == 0 || n > kMaxSharedText) {
        node->assignText(text);
        return;
    }
    placeShortText(node, n, [&text](char16_t *out) {
        std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        return text.size();
    });
}

ZQXMLObjectPtr ZQXMLNodeArena::appendBuiltChild(ZQXMLObject &parent, const QString &ident, bool isAttribute,
                                                std::string_view utf8)
{
    parent.touchParse();
    ZQXMLObjectPtr child = ZQXMLObjectPtr::adopt(makeBuiltNode(ident));
    child->linkParent(&parent);
    child->m_isAttribute = isAttribute;
    setText(child.get(), utf8);
    parent.m_children.push_back(child);
    return child;
}

void ZQXMLNodeArena::rename(ZQXMLObject *node, const Name &name)
{
    if (node->m_identBorrowed)
        ZQXMLObject::forget(node->m_ident);
    else
        node->m_ident = QString();
    new (&node->m_ident) QString(borrow(const_cast<QString &>(name.text), 0, name.text.size()));
    node->m_identBorrowed = true;
}

void ZQXMLNodeArena::releaseAll()
{
    // Everything else the nodes hold is the arena's own; a node released one by one before has
    // given up its array already.
    for (ZQXMLObject *node : m_ownChildren)
        node->m_children.forgetElements();
    delete this;
}
