#include "foundation/ZQXMLChildScanner.h"

#include "foundation/ZQXMLParser.h"
#include "platform/BoundedRead.h"

#include <QIODevice>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

using Bytes = std::string_view;

constexpr qint64 kChunkBytes = 256 * 1024;
// The longest tag, comment or declaration scanned: the program's own are a few dozen bytes. A
// longer one is refused rather than held whole.
constexpr qsizetype kMaxMarkupBytes = qsizetype(1) << 20;
// The names of the elements open at once, in all: a plot's are a few short words. Each is held
// until its end tag, so a thousand nested tags of a near-1-MiB name would hold a gigabyte.
constexpr qsizetype kMaxOpenNameBytes = qsizetype(1) << 20;

// The first "<" or ">" in [p, end), or end; sixteen bytes at a time where the processor allows.
const char *findMarkup(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>');
    for (; p + 16 <= end; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (const unsigned found =
                unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, gt)))))
            return p + std::countr_zero(found);
    }
#endif
    while (p < end && *p != '<' && *p != '>')
        ++p;
    return p;
}

// An element's name in its start tag, as the parser names it: a tag with attributes by what
// stands before its first blank or "=", any other by the whole tag without a closing "/" and
// line ends.
Bytes elementName(Bytes tag)
{
    if (tag.find('=') != Bytes::npos) {
        const size_t start = tag.find_first_not_of(" \t");
        if (start == Bytes::npos)
            return Bytes();
        const size_t end = tag.find_first_of(" \t=", start);
        return tag.substr(start, end - start);
    }
    return ZQXMLParser::plainTagName(tag);
}

QString shown(Bytes name)
{
    return ZQXMLParser::shownName(name);
}

class Scan
{
public:
    Scan(QIODevice &device, Bytes rootName, Bytes childName, qint64 maxChildBytes)
        : m_device(device), m_rootName(rootName), m_childName(childName), m_maxChildBytes(maxChildBytes)
    {
    }

    ZQXMLChildScanner::Result run()
    {
        if (skipProlog())
            readRoot();
        if (m_tooLarge)
            m_result.failure = QStringLiteral("the file is too large");
        else if (m_readFailed)
            m_result.failure = m_device.errorString();
        if (!m_result.failure.isEmpty())
            m_result.child.reset();
        return m_result;
    }

private:
    // ---- The bytes: the device's, from the token being read on, a chunk at a time ----

    const char *begin() const { return m_buffer.constData(); }
    const char *end() const { return m_buffer.constData() + m_buffer.size(); }
    const char *token() const { return begin() + m_token; }

    // Reads another chunk, letting go of what lies before the token (or the mark); false at the
    // end of the input.
    bool more()
    {
        if (m_tooLarge || m_readFailed || m_result.childTooLarge)
            return false;
        // The child's bytes are held from its start on: past the bound, it is refused unread.
        if (m_mark >= 0 && childTooLong(m_buffer.size() - m_mark))
            return false;
        const qsizetype from = m_mark >= 0 ? std::min(m_mark, m_token) : m_token;
        if (from > 0) {
            m_buffer.remove(0, from);
            m_token -= from;
            if (m_mark >= 0)
                m_mark -= from;
        }
        const qsizetype held = m_buffer.size();
        m_buffer.resize(held + kChunkBytes);
        const qint64 got = m_device.read(m_buffer.data() + held, kChunkBytes);
        // The characters the parser drops are gone before names are compared or a comment's
        // end is looked for.
        m_buffer.resize(
            held + ZQXMLParser::removeDroppedCharacters(m_buffer.data() + held, std::max<qint64>(got, 0)));
        m_readFailed = got < 0;
        m_read += std::max<qint64>(got, 0);
        m_tooLarge = m_read > ZQXMLParser::limits().inputBytes;
        return got > 0 && !m_tooLarge;
    }

    // Whether at least n bytes follow the token's start, reading what it takes.
    bool available(qsizetype n)
    {
        while (m_buffer.size() - m_token < n) {
            if (!more())
                return false;
        }
        return true;
    }

    bool tokenStartsWith(Bytes text)
    {
        return available(qsizetype(text.size())) && std::memcmp(token(), text.data(), text.size()) == 0;
    }

    bool fail(const QString &reason)
    {
        if (m_result.failure.isEmpty())
            m_result.failure = reason;
        return false;
    }

    // Fails when the markup begun at the token runs past the bound; `what` names it.
    bool tooLong(qsizetype length, const char *what)
    {
        if (length <= kMaxMarkupBytes)
            return false;
        fail(QStringLiteral("%1 is longer than %2").arg(QLatin1String(what), sizeLimitText(kMaxMarkupBytes)));
        return true;
    }

    // Fails when the child, of that length so far, runs past its bound.
    bool childTooLong(qint64 length)
    {
        if (m_maxChildBytes < 0 || length <= m_maxChildBytes)
            return false;
        m_result.childTooLarge = true;
        fail(QStringLiteral("%1 is longer than %2").arg(shown(m_childName), sizeLimitText(m_maxChildBytes)));
        return true;
    }

    bool failEarlyEnd()
    {
        return fail(m_openEnds.empty()
                        ? QStringLiteral("the text ends early, no element")
                        : QStringLiteral("the text ends early, %1 not closed").arg(shown(openName())));
    }

    // ---- The text ----

    // The prolog line and, before the root, text and declarations (a comment there ends as a
    // declaration does: at the ">" that closes its first "<").
    bool skipProlog()
    {
        const qint64 mark = tokenStartsWith("\xEF\xBB\xBF") ? 3 : 0;
        m_token += mark;
        // The parser's first rule: a text of nothing but a mark is empty, and a document begins
        // with "<" (the characters it drops are gone already).
        if (!available(1))
            return fail(m_read > mark ? ZQXMLParser::NotXMLReason : QStringLiteral("the file is empty"));
        if (*token() != '<')
            return fail(ZQXMLParser::NotXMLReason);
        if (tokenStartsWith("<?xml")) {
            for (qsizetype i = 5;; ++i) {
                if (tooLong(i - 1, "the XML declaration"))
                    return false;
                // The parser reads a first line that never ends as no XML at all.
                if (!available(i + 1))
                    return fail(ZQXMLParser::NotXMLReason);
                const char c = token()[i];
                if (c == '>' || c == '\n' || c == '\r') {
                    m_token += i + 1;
                    break;
                }
            }
        }
        for (;;) {
            if (!toNextTag())
                return failEarlyEnd();
            if (!tokenStartsWith("<!"))
                return true;
            int open = 1;
            qsizetype i = 1;
            while (open > 0) {
                if (tooLong(i, "a declaration"))
                    return false;
                if (!available(++i + 1))
                    return failEarlyEnd();
                open += token()[i] == '<' ? 1 : token()[i] == '>' ? -1 : 0;
            }
            m_token += i + 1;
        }
    }

    // Moves the token to the next "<"; false when the input ends first.
    bool toNextTag()
    {
        for (;;) {
            const char *p = token();
            while ((p = findMarkup(p, end())) != end() && *p != '<')
                ++p;
            m_token = p - begin();
            if (p != end())
                return true;
            if (!more())
                return false;
        }
    }

    // The tag begun at the token, without its "<" and ">"; none after a failure.
    std::optional<Bytes> readTag()
    {
        qsizetype searched = 1;
        for (;;) {
            const char *p = findMarkup(token() + searched, end());
            if (tooLong((p < end() ? p : end()) - token() - 1, "a tag"))
                return std::nullopt;
            if (p < end() && *p == '>')
                return Bytes(token() + 1, size_t(p - token() - 1));
            if (p < end()) {
                fail(QStringLiteral("< found before >"));
                return std::nullopt;
            }
            searched = end() - token();
            if (!more()) {
                failEarlyEnd();
                return std::nullopt;
            }
        }
    }

    // A comment inside the root ends at the first "-->" after its "<!--".
    bool skipComment()
    {
        qsizetype from = 4;
        for (;;) {
            const Bytes text(token() + from, size_t(end() - token() - from));
            if (const size_t at = text.find("-->"); at != Bytes::npos) {
                if (tooLong(from + qsizetype(at) + 1, "a comment"))
                    return false;
                m_token += from + qsizetype(at) + 3;
                return true;
            }
            if (tooLong(end() - token() - 1, "a comment"))
                return false;
            from = std::max<qsizetype>(4, end() - token() - 2);
            if (!more())
                return failEarlyEnd();
        }
    }

    // ---- The elements ----

    Bytes openName() const
    {
        const size_t start = m_openEnds.size() > 1 ? m_openEnds[m_openEnds.size() - 2] : 0;
        return Bytes(m_openNames).substr(start, m_openEnds.back() - start);
    }
    bool open(Bytes name)
    {
        if (qsizetype(m_openNames.size() + name.size()) > kMaxOpenNameBytes)
            return fail(QStringLiteral("the names of the open elements are longer than %1 in all")
                            .arg(sizeLimitText(kMaxOpenNameBytes)));
        m_openNames.append(name);
        m_openEnds.push_back(m_openNames.size());
        return true;
    }
    void close()
    {
        m_openEnds.pop_back();
        m_openNames.resize(m_openEnds.empty() ? 0 : m_openEnds.back());
    }

    bool readRoot()
    {
        const std::optional<Bytes> tag = readTag();
        if (!tag)
            return false;
        const Bytes name = elementName(*tag);
        m_result.rootName = shown(name);
        if (name != m_rootName || tag->ends_with('/'))
            return true;
        if (!open(name))
            return false;
        m_token += qsizetype(tag->size()) + 2;
        return readContent();
    }

    // Steps through the root's content to the child's end, or to the root's.
    bool readContent()
    {
        bool inChild = false;
        for (;;) {
            if (!toNextTag())
                return failEarlyEnd();
            if (tokenStartsWith("<!--")) {
                if (!skipComment())
                    return false;
                continue;
            }
            const std::optional<Bytes> tag = readTag();
            if (!tag)
                return false;
            const qsizetype next = qsizetype(tag->size()) + 2;
            if (tag->starts_with('/')) {
                if (tag->substr(1) != openName())
                    return fail(
                        QStringLiteral("mismatched tag, %1 != %2").arg(shown(*tag), shown(openName())));
                close();
                if (m_openEnds.empty())
                    return true;
                if (inChild && m_openEnds.size() == 1)
                    return takeChild(next);
            } else {
                const Bytes name = elementName(*tag);
                const bool found = !inChild && m_openEnds.size() == 1 && name == m_childName;
                if (found) {
                    m_mark = m_token;
                    inChild = true;
                }
                if (tag->ends_with('/')) {
                    if (found)
                        return takeChild(next);
                } else {
                    if (m_openEnds.size() >= ZQXMLParser::limits().depth)
                        return fail(QStringLiteral("elements nested too deeply"));
                    if (!open(name))
                        return false;
                }
            }
            m_token += next;
        }
    }

    // The child, from the mark to the end of the tag at the token, read by the parser.
    bool takeChild(qsizetype tagLength)
    {
        if (childTooLong(m_token + tagLength - m_mark))
            return false;
        const QByteArray bytes = m_buffer.mid(m_mark, m_token + tagLength - m_mark);
        QString reason;
        m_result.child = ZQXMLParser::readElement(bytes, &reason);
        return m_result.child ? true : fail(reason);
    }

    QIODevice &m_device;
    Bytes m_rootName, m_childName;
    qint64 m_maxChildBytes;
    QByteArray m_buffer;
    qsizetype m_token = 0; // where the token being read starts in the buffer
    qsizetype m_mark = -1; // where the child found starts, while it is read
    qint64 m_read = 0;
    bool m_tooLarge = false;
    bool m_readFailed = false;
    // The names of the open elements, one after the other, and where each ends.
    std::string m_openNames;
    std::vector<size_t> m_openEnds;
    ZQXMLChildScanner::Result m_result;
};

} // namespace

ZQXMLChildScanner::Result ZQXMLChildScanner::findRootChild(QIODevice &input, QByteArrayView rootName,
                                                           QByteArrayView childName, qint64 maxChildBytes)
{
    return Scan(input, Bytes(rootName.data(), size_t(rootName.size())),
                Bytes(childName.data(), size_t(childName.size())), maxChildBytes)
        .run();
}
