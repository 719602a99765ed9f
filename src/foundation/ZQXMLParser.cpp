#include "foundation/ZQXMLParser.h"

#include "foundation/ZQStringUtilities.h"

#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQXMLNodeArena.h"
#include "platform/TextEncoding.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

constexpr quint64 kLevelQuiet = 17;
constexpr quint64 kLevelError = 1;
constexpr quint64 kLevelExplanation = 4;
constexpr quint64 kLevelWarning = 10;
constexpr qsizetype kShownTextLimit = 200;

bool isDropped(char16_t c)
{
    return c < 32 && c != 9 && c != 10 && c != 13;
}

// Characters that end a run of plain text, and of a plain tag: all lie below 64.
constexpr quint64 kDroppedMask = 0xFFFFFFFFull & ~((1ull << 9) | (1ull << 10) | (1ull << 13));
constexpr quint64 kTextStops = kDroppedMask | (1ull << '<') | (1ull << '&');
constexpr quint64 kTagStops = kTextStops | (1ull << '>');

bool stops(char16_t c, quint64 mask)
{
    return c < 64 && ((mask >> c) & 1);
}

// Where the run of plain characters from i ends: at the first stop of text (tag false) or of a
// tag, or at n. Eight characters at a time where the processor allows.
template <bool tag> inline qsizetype plainRunEnd(const char16_t *p, qsizetype i, qsizetype n)
{
    constexpr quint64 mask = tag ? kTagStops : kTextStops;
    // Runs are often empty: a line end is followed by the next tag.
    if (i < n && stops(p[i], mask))
        return i;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i belowSpace = _mm_set1_epi16(31);
    const __m128i tab = _mm_set1_epi16(9), lineFeed = _mm_set1_epi16(10), carriageReturn = _mm_set1_epi16(13);
    const __m128i less = _mm_set1_epi16('<'), ampersand = _mm_set1_epi16('&');
    const __m128i greater = _mm_set1_epi16(tag ? '>' : '<');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(v, belowSpace), zero);
        const __m128i kept = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, tab), _mm_cmpeq_epi16(v, lineFeed)),
                                          _mm_cmpeq_epi16(v, carriageReturn));
        const __m128i marks =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, less), _mm_cmpeq_epi16(v, ampersand)),
                         _mm_cmpeq_epi16(v, greater));
        if (const int found = _mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(kept, control), marks)))
            return i + (std::countr_zero(unsigned(found)) >> 1);
    }
#endif
    while (i < n && !stops(p[i], mask))
        ++i;
    return i;
}

// The character of a named reference at p ("amp;" and the like), with its length; 0 when p
// holds none of the five.
char16_t namedReference(const char16_t *p, qsizetype available, qsizetype &length)
{
    auto is = [&](const char16_t *name, qsizetype size) {
        if (available < size)
            return false;
        for (qsizetype i = 0; i < size; ++i) {
            if (p[i] != name[i])
                return false;
        }
        length = size;
        return true;
    };
    switch (available > 0 ? p[0] : 0) {
    case 'a':
        return is(u"amp;", 4) ? u'&' : is(u"apos;", 5) ? u'\'' : 0;
    case 'l':
        return is(u"lt;", 3) ? u'<' : 0;
    case 'g':
        return is(u"gt;", 3) ? u'>' : 0;
    case 'q':
        return is(u"quot;", 5) ? u'"' : 0;
    default:
        return 0;
    }
}

bool isQuote(char16_t c)
{
    return c == '"' || c == '\'';
}

inline QStringView removeEOL(QStringView text)
{
    const qsizetype n = text.size();
    if (n >= 2) {
        const char16_t a = text[n - 2].unicode(), b = text[n - 1].unicode();
        if ((a == '\r' && b == '\n') || (a == '\n' && b == '\r'))
            return text.first(n - 2);
    }
    if (n >= 1 && (text[n - 1] == u'\r' || text[n - 1] == u'\n'))
        return text.first(n - 1);
    return text;
}

inline QStringView cleanTagView(QStringView tag)
{
    QStringView cleaned = removeEOL(tag);
    if (cleaned.endsWith(u'/'))
        cleaned = removeEOL(cleaned.chopped(1));
    return cleaned;
}

void appendCharacter(QString &out, char32_t ch)
{
    if (ch > 0xFFFF) {
        const char32_t v = ch - 0x10000;
        out.append(QChar(char16_t(0xD800 + (v >> 10))));
        out.append(QChar(char16_t(0xDC00 + (v & 0x3FF))));
    } else {
        out.append(QChar(char16_t(ch)));
    }
}

} // namespace

ZQXMLParser::ZQXMLParser() : m_arena(new ZQXMLNodeArena)
{
    m_xroot = ZQXMLObjectPtr::adopt(m_arena->makeNode(QStringView()));
    m_open.push_back(m_xroot.get());
    m_openStart.push_back(0);
}

ZQXMLParser::~ZQXMLParser()
{
    // Nodes go before the arena reference that the parser holds.
    m_scratch.clear();
    m_open.clear();
    m_xroot.reset();
    m_arena->finishCarving();
}

QString ZQXMLParser::decodeBytes(const QByteArray &data)
{
    return TextEncoding::decodeUtf8OrMacRoman(data);
}

ZQXMLObjectPtr ZQXMLParser::rootWithData(const QByteArray &data)
{
    if (data.size() > MaxInputBytes) {
        printError(QStringLiteral("Parse Error: text too large"));
        noteFailure(QStringLiteral("the file is too large"));
        return nullptr;
    }
    return parseString(decodeBytes(data));
}

ZQXMLObjectPtr ZQXMLParser::parseString(const QString &text)
{
    if (text.isEmpty()) {
        printError(QStringLiteral("Nothing to parse."));
        noteFailure(QStringLiteral("the file is empty"));
        return nullptr;
    }
    if (text.size() > MaxInputBytes) {
        printError(QStringLiteral("Parse Error: text too large"));
        noteFailure(QStringLiteral("the file is too large"));
        return nullptr;
    }
    m_valid = true;
    m_roottagged = false;
    m_ltcount = 0;
    m_current.clear();
    m_state = Initial;

    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && m_valid) {
        // Runs of plain characters in text and whole plain tags are taken at once; the result
        // is the same as stepping through them one by one.
        if (m_characterSteps) {
            processCharacter(p[i++]);
            continue;
        }
        if (m_state == Data) {
            if (m_current.isEmpty()) {
                i = takeElements(p, n, i);
                if (!m_valid)
                    break;
            }
            const qsizetype j = plainRunEnd<false>(p, i, n);
            const QStringView run(p + i, j - i);
            i = j;
            if (i + 1 < n && p[i] == '<' && p[i + 1] != '!') {
                const qsizetype k = plainRunEnd<true>(p, i + 1, n);
                if (k < n && p[k] == '>') {
                    // What tagBegin does, without filling the tag buffer.
                    m_precomment = m_state;
                    m_state = Tag;
                    m_referenceQuotes.clear();
                    const QStringView tag(p + i + 1, k - i - 1);
                    if (const qsizetype next = takeLeaf(p, n, tag, k + 1); next > 0) {
                        i = next;
                        continue;
                    }
                    QStringView text = run;
                    if (!m_current.isEmpty()) {
                        m_current.append(run);
                        text = m_current;
                    }
                    finishTag(tag, text);
                    i = k + 1;
                    continue;
                }
            }
            if (!run.isEmpty())
                m_current.append(run);
            if (i >= n)
                break;
            if (p[i] == '&') {
                // A named reference, as the reference state would read it.
                qsizetype length = 0;
                if (const char16_t ch = namedReference(p + i + 1, n - i - 1, length)) {
                    m_current.append(QChar(ch));
                    i += length + 1;
                    continue;
                }
            }
        } else if (m_state == Tag && m_currentTag.size() >= 3) {
            if (const qsizetype j = plainRunEnd<true>(p, i, n); j > i) {
                m_currentTag.append(reinterpret_cast<const QChar *>(p + i), j - i);
                i = j;
                continue;
            }
        }
        processCharacter(p[i]);
        ++i;
    }

    const bool complete = isComplete();
    const ZQXMLObject *unclosed = currentObject();
    const QString unclosedName = unclosed && !unclosed->ident().isEmpty()
                                     ? unclosed->ident() + QStringLiteral(" not closed")
                                     : QStringLiteral("no element");
    while (!m_open.empty())
        closeElement();
    if (m_valid && m_state != Initial) {
        if (!complete) {
            printError(QStringLiteral("Parse Error: unexpected end of text"), unclosedName);
            noteFailure(QStringLiteral("the text ends early, ") + unclosedName);
            return nullptr;
        }
        m_xroot->setParent(nullptr);
        return m_xroot;
    }
    if (m_state == Initial) {
        zqSystemLog(QStringLiteral("Invalid XML"));
        ZQStatusReporter::reportStatus(QStringLiteral("Invalid XML"), kLevelQuiet);
        noteFailure(QStringLiteral("it does not begin as XML"));
    }
    return nullptr;
}

// An element holding plain text alone, "<a>text</a>" with the start tag already read, taken at
// once: the same tree and state as reading its start tag, text and end tag in turn. Returns
// where reading goes on, or 0 when the element is not of that form.
qsizetype ZQXMLParser::takeLeaf(const char16_t *p, qsizetype n, QStringView tag, qsizetype from)
{
    if (!m_roottagged || !currentObject() || tag.isEmpty() || tag[0] == u'/' || tag.endsWith(u'/') ||
        std::find(tag.begin(), tag.end(), u'=') != tag.end())
        return 0;
    return takeCheckedLeaf(p, n, tag, from);
}

// takeLeaf once the tag is known to be a plain start tag inside the root.
inline qsizetype ZQXMLParser::takeCheckedLeaf(const char16_t *p, qsizetype n, QStringView tag, qsizetype from)
{
    if (tag.isEmpty() || m_open.size() >= MaxDepth || m_elementCount >= MaxElements)
        return 0;
    qsizetype j = from;
    while (j < n && isEOL(p[j]))
        ++j;
    const qsizetype textStart = j;
    j = plainRunEnd<false>(p, j, n);
    if (j + 1 >= n || p[j] != '<' || p[j + 1] != '/')
        return 0;
    const QStringView text(p + textStart, j - textStart);
    const QStringView ident = cleanTagView(tag);
    // The end tag must name the element exactly; the name holds no stop of a tag.
    const qsizetype k = j + 2 + ident.size();
    if (k >= n || p[k] != '>' || !zqxmlSameText(ident, QStringView(p + j + 2, ident.size())))
        return 0;
    if (!m_current.isEmpty())
        m_current.resize(0);
    ZQXMLObject *leaf = newElement(currentObject(), ident);
    m_arena->setText(leaf, removeEOL(text));
    m_state = Data;
    return k + 1;
}

// Plain start tags, elements holding plain text alone and end tags, with nothing but line ends
// between them, read in one loop from the data state with no text collected: the same tree and
// state as reading them a character at a time. Returns where that reading stops.
qsizetype ZQXMLParser::takeElements(const char16_t *p, qsizetype n, qsizetype i)
{
    for (;;) {
        // Line ends before any text are dropped, also before the root is named.
        while (i < n && isEOL(p[i]))
            ++i;
        if (!m_roottagged)
            return i;
        ZQXMLObject *open = currentObject();
        if (i + 1 >= n || p[i] != '<' || !open || p[i + 1] == '!')
            return i;
        if (p[i + 1] == '/') {
            // An end tag closing the current element, whose text is then empty.
            const qsizetype k = plainRunEnd<true>(p, i + 2, n);
            if (k >= n || p[k] != '>' || !zqxmlSameText(open->m_ident, QStringView(p + i + 2, k - i - 2)))
                return i;
            m_precomment = Data;
            m_arena->setText(open, QStringView());
            closeElement();
            i = k + 1;
            continue;
        }
        const qsizetype k = plainRunEnd<true>(p, i + 1, n);
        if (k >= n || p[k] != '>')
            return i;
        const QStringView tag(p + i + 1, k - i - 1);
        if (tag.endsWith(u'/') || std::find(tag.begin(), tag.end(), u'=') != tag.end())
            return i;
        m_precomment = Data;
        if (const qsizetype next = takeCheckedLeaf(p, n, tag, k + 1); next > 0) {
            i = next;
            continue;
        }
        ZQXMLObject *element = newElement(open, cleanTagView(tag));
        openElement(element, m_scratch.size());
        i = k + 1;
        if (!m_valid)
            return i;
    }
}

// A document read to its end has closed its root element (or is a fragment of elements that
// closed), and the text did not stop inside a tag, comment, declaration or reference.
bool ZQXMLParser::isComplete() const
{
    const ZQXMLObject *open = currentObject();
    if (!open)
        return true;
    const bool fragment = open == m_xroot.get() && !m_roottagged && m_scratch.size() > m_openStart.back();
    return fragment && m_state == Data;
}

void ZQXMLParser::processCharacter(char16_t c)
{
    if (isDropped(c))
        return;
    if (c == '&') {
        if (m_state == Special) {
            if (m_savstate == Tag) {
                fail(QStringLiteral("Parse Error: misplaced ampersand"));
                return;
            }
            m_current.append(u'&');
            m_current.append(m_currentspecial);
            m_currentspecial.clear();
        } else if (m_state != Comment) {
            m_currentspecial.clear();
            m_savstate = m_state;
            m_state = Special;
        }
        return;
    }
    switch (m_state) {
    case Initial:
        doInitialCharacter(c);
        break;
    case Data:
        doDataCharacter(c);
        break;
    case Tag:
        doTagCharacter(c);
        break;
    case Special:
        doSpecialCharacter(c);
        break;
    case Comment:
        doCommentCharacter(c);
        break;
    case Prolog:
        doPrologCharacter(c);
        break;
    }
}

void ZQXMLParser::doInitialCharacter(char16_t c)
{
    const bool prolog = m_current.startsWith(QLatin1String("<?xml"));
    if (isEOL(c)) {
        if (prolog) {
            dataBegin();
        } else if (m_current.startsWith(u'<') && m_current.endsWith(u'>')) {
            if (m_current.size() > 2) {
                m_currentTag = m_current.sliced(1, m_current.size() - 2);
                m_referenceQuotes.clear();
                tagFinish();
            }
        } else {
            m_valid = false;
        }
        return;
    }
    if (c == '>') {
        if (prolog) {
            dataBegin();
            return;
        }
        if (m_current.startsWith(u'<') && m_current.endsWith(u'>') && m_current.size() > 2) {
            m_currentTag = m_current.sliced(1, m_current.size() - 2);
            m_referenceQuotes.clear();
            tagFinish();
        }
        if (m_valid)
            m_current.append(u'>');
        return;
    }
    m_current.append(QChar(c));
}

void ZQXMLParser::doDataCharacter(char16_t c)
{
    if (c == '<')
        tagBegin();
    else if (isEOL(c) && m_current.isEmpty())
        return;
    else
        m_current.append(QChar(c));
}

void ZQXMLParser::doTagCharacter(char16_t c)
{
    if (c == '>') {
        tagFinish();
        return;
    }
    if (c == '<') {
        fail(QStringLiteral("Parse Error: < found before >"));
        return;
    }
    m_currentTag.append(QChar(c));
    if (m_currentTag.size() > 3)
        return;
    if (m_currentTag == QLatin1String("!--"))
        commentBegin();
    else if (!m_roottagged && m_currentTag == QLatin1String("!"))
        prologBegin();
}

void ZQXMLParser::doSpecialCharacter(char16_t c)
{
    if (c == '>' && m_savstate == Tag) {
        printError(QStringLiteral("Invalid escape sequence:"), m_currentspecial);
        noteFailure(QStringLiteral("invalid reference &") + m_currentspecial);
        m_valid = false;
        return;
    }
    if (c == '<' && m_savstate != Tag) {
        printError(QStringLiteral("Ignored invalid escape sequence:"), m_currentspecial);
        m_state = m_savstate;
        m_current.append(u'&');
        m_current.append(m_currentspecial);
        processCharacter(c);
        return;
    }
    m_currentspecial.append(QChar(c));
    const QString &s = m_currentspecial;
    qsizetype length = 0;
    const char16_t named = namedReference(reinterpret_cast<const char16_t *>(s.utf16()), s.size(), length);
    if (named && length == s.size())
        finishSpecial(named);
    else if (s.startsWith(u'#')) {
        if (s.endsWith(u';')) {
            const char32_t ch = decodeCharacter(QStringView(s).sliced(1, s.size() - 2));
            if (ch) {
                finishSpecial(ch);
            } else {
                printError(QStringLiteral("Ignored invalid escape sequence:"), s);
                finishSpecialIgnoringEscape();
            }
        } else if (s.size() >= 7) {
            printError(QStringLiteral("Ignored invalid escape sequence:"), s);
            finishSpecialIgnoringEscape();
        }
    } else if (s.size() >= 6) {
        printError(QStringLiteral("Ignored invalid escape sequence:"), s);
        finishSpecialIgnoringEscape();
    }
}

void ZQXMLParser::doCommentCharacter(char16_t c)
{
    m_currentComment.append(QChar(c));
    if (m_currentComment.endsWith(QLatin1String("-->"))) {
        m_state = m_precomment;
        return;
    }
    // Only the end of a comment is ever looked at.
    if (m_currentComment.size() > 64)
        m_currentComment.remove(0, m_currentComment.size() - 2);
}

void ZQXMLParser::doPrologCharacter(char16_t c)
{
    if (c == '<') {
        ++m_ltcount;
    } else if (c == '>') {
        if (--m_ltcount == 0)
            m_state = m_precomment;
    }
}

void ZQXMLParser::dataBegin()
{
    m_state = Data;
    if (!m_current.isEmpty())
        m_current.resize(0);
}

void ZQXMLParser::tagBegin()
{
    m_precomment = m_state;
    m_state = Tag;
    m_currentTag.resize(0);
    m_referenceQuotes.clear();
}

void ZQXMLParser::commentBegin()
{
    m_state = Comment;
    m_currentComment.resize(0);
}

void ZQXMLParser::prologBegin()
{
    m_state = Prolog;
    m_ltcount = 1;
    m_currentComment.resize(0);
}

ZQXMLObject *ZQXMLParser::newElement(ZQXMLObject *parent, QStringView ident, bool isAttribute)
{
    if (!parent)
        return nullptr;
    if (++m_elementCount > MaxElements) {
        fail(QStringLiteral("Parse Error: too many elements"));
        return nullptr;
    }
    ZQXMLObject *made = m_arena->makeNode(ident);
    made->m_parent = parent;
    parent->m_links.increment();
    made->m_isAttribute = isAttribute;
    // Children wait in one shared list until their parent closes, which then takes them in one
    // allocation; the parent is the current element or the element whose tag is being read.
    m_scratch.push_back(ZQXMLObjectPtr::adopt(made));
    return made;
}

void ZQXMLParser::openElement(ZQXMLObject *element, size_t childrenStart)
{
    if (!element) {
        while (!m_open.empty())
            closeElement();
        return;
    }
    if (m_open.size() >= MaxDepth) {
        fail(QStringLiteral("Parse Error: elements nested too deeply"));
        return;
    }
    m_open.push_back(element);
    m_openStart.push_back(childrenStart);
}

void ZQXMLParser::closeElement()
{
    if (m_open.empty())
        return;
    ZQXMLObject *element = m_open.back();
    const size_t start = m_openStart.back();
    m_open.pop_back();
    m_openStart.pop_back();
    if (start >= m_scratch.size())
        return;
    auto first = m_scratch.begin() + qsizetype(start);
    const size_t count = size_t(m_scratch.end() - first);
    ZQXMLChildren &children = element->m_children;
    if (children.empty() && element->m_arena == m_arena) {
        if (ZQXMLObjectPtr *carved = m_arena->carveChildren(count)) {
            for (size_t i = 0; i < count; ++i)
                new (carved + i) ZQXMLObjectPtr(std::move(first[qsizetype(i)]));
            children.adoptCarved(carved, quint32(count));
            m_scratch.erase(first, m_scratch.end());
            return;
        }
    }
    for (auto it = first; it != m_scratch.end(); ++it)
        children.push_back(std::move(*it));
    m_scratch.erase(first, m_scratch.end());
}

void ZQXMLParser::tagFinish()
{
    finishTag(m_currentTag, m_current);
}

// Acts on a complete tag; text is what the data state has collected since the last tag.
void ZQXMLParser::finishTag(QStringView tag, QStringView text)
{
    if (tag.startsWith(u'/')) {
        ZQXMLObject *open = currentObject();
        if (open && zqxmlSameText(open->m_ident, tag.sliced(1))) {
            m_arena->setText(open, removeEOL(text));
            closeElement();
        } else {
            if (text.constData() != m_current.constData())
                m_current = text.toString();
            const QString explanation =
                tag.toString() + QStringLiteral(" != ") + (open ? open->m_ident : QStringLiteral("(null)"));
            printError(QStringLiteral("Parse Error: mismatched tag"), explanation);
            noteFailure(QStringLiteral("mismatched tag, ") + explanation);
            m_valid = false;
            return;
        }
    } else {
        const bool empty = tag.endsWith(u'/');
        if (std::find(tag.begin(), tag.end(), u'=') != tag.end()) {
            processTagThatIncludesAttributes(tag);
        } else if (m_roottagged) {
            ZQXMLObject *open = currentObject();
            if (open) {
                ZQXMLObject *element = newElement(open, cleanTagView(tag));
                openElement(element, m_scratch.size());
            }
        } else {
            m_xroot->assignIdent(m_arena->intern(cleanTagView(tag)));
            m_roottagged = true;
        }
        if (!m_valid)
            return;
        if (empty)
            closeElement();
    }
    dataBegin();
}

void ZQXMLParser::processTagThatIncludesAttributes(QStringView tag)
{
    m_atstate = 0;
    m_attribText.clear();
    m_currentAttribTagObject = nullptr;
    m_currentAttribTagChild = nullptr;
    const std::vector<qsizetype> referenceQuotes = std::move(m_referenceQuotes);
    m_referenceQuotes.clear();
    size_t nextQuote = 0;
    for (qsizetype i = 0; i < tag.size() && m_atstate >= 0 && m_valid; ++i) {
        bool fromReference = false;
        if (nextQuote < referenceQuotes.size() && referenceQuotes[nextQuote] == i) {
            fromReference = true;
            ++nextQuote;
        }
        processAttributeTagCharacter(tag[i].unicode(), fromReference);
    }
    if (!m_valid)
        return;
    ZQXMLObject *element = m_currentAttribTagObject;
    if (!tag.endsWith(u'/') && !m_roottagged && element) {
        // The element becomes the document's root and the empty first root is dropped.
        m_roottagged = true;
        ZQXMLObjectPtr held = ZQXMLObjectPtr::retain(element);
        held->linkParent(nullptr);
        m_xroot = held;
        // Whatever the dropped root held goes with it; the element's attributes follow it.
        m_scratch.erase(m_scratch.begin(), m_scratch.begin() + qsizetype(m_attribElementIndex) + 1);
        m_attribElementIndex = size_t(-1);
        m_open.clear();
        m_openStart.clear();
    }
    openElement(element, m_attribElementIndex + 1);
}

inline void ZQXMLParser::processAttributeTagCharacter(char16_t c, bool fromReference)
{
    switch (m_atstate) {
    case 0:
        doInitialAttribTagCharacter(c);
        break;
    case 1:
    case 2:
        doDataAttribTagCharacter(c, fromReference);
        break;
    case 3:
        doSecondaryAttribTagCharacter(c);
        break;
    case 4:
    case 5:
        doSecondaryDataAttribTagCharacter(c, fromReference);
        break;
    default:
        break;
    }
}

inline void ZQXMLParser::doInitialAttribTagCharacter(char16_t c)
{
    if (c == '=') {
        m_attribElementIndex = m_scratch.size();
        m_currentAttribTagObject = newElement(currentObject(), attribText());
        m_atstate = 1;
        m_attribText.clear();
    } else if (isWhiteSpace(c)) {
        if (!m_attribText.isEmpty()) {
            m_attribElementIndex = m_scratch.size();
            m_currentAttribTagObject = newElement(currentObject(), attribText());
            m_atstate = 3;
            m_attribText.clear();
        }
    } else {
        m_attribText.append(c);
    }
}

inline void ZQXMLParser::doDataAttribTagCharacter(char16_t c, bool fromReference)
{
    if (isQuote(c) && !(fromReference && m_atstate == 2)) {
        if (m_atstate == 1) {
            m_atstate = 2;
        } else {
            if (m_currentAttribTagObject)
                m_arena->setText(m_currentAttribTagObject, attribText());
            m_atstate = -1;
        }
    } else if (isWhiteSpace(c) && m_attribText.isEmpty()) {
        return;
    } else {
        m_attribText.append(c);
    }
}

inline void ZQXMLParser::doSecondaryAttribTagCharacter(char16_t c)
{
    if (c == '=') {
        m_currentAttribTagChild = newElement(m_currentAttribTagObject, attribText(), true);
        m_atstate = 4;
        m_attribText.clear();
    } else if (!isWhiteSpace(c)) {
        m_attribText.append(c);
    }
}

inline void ZQXMLParser::doSecondaryDataAttribTagCharacter(char16_t c, bool fromReference)
{
    if (isQuote(c) && !(fromReference && m_atstate == 5)) {
        if (m_atstate == 4) {
            m_atstate = 5;
            m_stringterminator = c;
            return;
        }
        if (c == m_stringterminator) {
            if (m_currentAttribTagChild)
                m_arena->setText(m_currentAttribTagChild, attribText());
            m_atstate = 3;
            m_attribText.clear();
            return;
        }
        m_attribText.append(c);
    } else if (isWhiteSpace(c) && m_attribText.isEmpty() && m_atstate == 5) {
        return;
    } else {
        m_attribText.append(c);
    }
}

void ZQXMLParser::finishSpecial(char32_t ch)
{
    m_state = m_savstate;
    if (m_state == Tag) {
        if (ch == '"' || ch == '\'')
            m_referenceQuotes.push_back(m_currentTag.size());
        appendCharacter(m_currentTag, ch);
    } else {
        appendCharacter(m_current, ch);
    }
}

void ZQXMLParser::finishSpecialIgnoringEscape()
{
    m_state = m_savstate;
    QString &target = m_state == Tag ? m_currentTag : m_current;
    target.append(u'&');
    target.append(m_currentspecial);
}

void ZQXMLParser::fail(const QString &message)
{
    printError(message);
    noteFailure(message.startsWith(QLatin1String("Parse Error: ")) ? message.mid(13) : message);
    m_valid = false;
}

void ZQXMLParser::noteFailure(const QString &reason)
{
    if (m_failureReason.isEmpty())
        m_failureReason = reason;
}

QString ZQXMLParser::shownCurrent() const
{
    // Enough to show where the parse was, without copying a whole file into the log.
    return m_current.size() > kShownTextLimit ? m_current.right(kShownTextLimit) : m_current;
}

void ZQXMLParser::printError(const QString &message)
{
    ZQStatusReporter::reportStatus(message + QStringLiteral(" -- ") + shownCurrent() + u'\n', kLevelQuiet);
}

void ZQXMLParser::printWarning(const QString &message)
{
    ZQStatusReporter::reportStatus(message + QStringLiteral(" -- ") + shownCurrent() + u'\n', kLevelWarning);
}

void ZQXMLParser::printError(const QString &message, const QString &explanation)
{
    ZQStatusReporter::reportStatus(message + QStringLiteral(" -- ") + shownCurrent() + u'\n', kLevelError);
    ZQStatusReporter::reportStatus(u'(' + explanation + u')', kLevelExplanation);
}

QString ZQXMLParser::removeEOLFrom(const QString &text)
{
    const QStringView kept = removeEOL(text);
    return kept.size() == text.size() ? text : kept.toString();
}

QString ZQXMLParser::cleanTag(const QString &tag)
{
    const QStringView kept = cleanTagView(tag);
    return kept.size() == tag.size() ? tag : kept.toString();
}

char32_t ZQXMLParser::decodeCharacter(QStringView text)
{
    constexpr qint64 limit = 0x10FFFF;
    qint64 value = 0;
    if (!text.isEmpty() && (text[0] == u'x' || text[0] == u'X')) {
        for (qsizetype i = 1; i < text.size(); ++i) {
            value = value * 16 + ::decodeHexCharacter(text[i]);
            if (value > limit)
                return 0;
        }
    } else {
        qsizetype i = 0;
        while (i < text.size() &&
               (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            negative = text[i++] == u'-';
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            value = value * 10 + (text[i].unicode() - u'0');
            if (value > limit)
                return 0;
        }
        if (negative)
            return 0;
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return char32_t(value);
}
