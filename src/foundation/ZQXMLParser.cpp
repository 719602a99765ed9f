#include "foundation/ZQXMLParser.h"

#include "foundation/ZQStringUtilities.h"

#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQXMLFileText.h"
#include "foundation/ZQXMLNodeArena.h"
#include "foundation/ZQXMLUtf8.h"
#include "platform/BoundedRead.h"
#include "platform/SharedState.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

using Bytes = std::string_view;

constexpr quint64 kLevelQuiet = 17;
constexpr quint64 kLevelError = 1;
constexpr quint64 kLevelExplanation = 4;
constexpr quint64 kLevelWarning = 10;
constexpr qsizetype kShownTextLimit = 200;

bool isDropped(char32_t c)
{
    return c < 32 && c != 9 && c != 10 && c != 13;
}

// Characters that end a run of plain text, and of a plain tag: all lie below 64.
constexpr quint64 kDroppedMask = 0xFFFFFFFFull & ~((1ull << 9) | (1ull << 10) | (1ull << 13));
constexpr quint64 kTextStops = kDroppedMask | (1ull << '<') | (1ull << '&');
constexpr quint64 kTagStops = kTextStops | (1ull << '>');

bool stops(char c, quint64 mask)
{
    const auto b = static_cast<unsigned char>(c);
    return b < 64 && ((mask >> b) & 1);
}

#if defined(__SSE2__)
inline __m128i block(const char *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

// Bit k set where byte k of the block stops a run: a dropped control character, "<", "&" or
// the given mark.
// Bytes set where the block holds a dropped control character.
inline __m128i droppedBytes(__m128i v)
{
    const __m128i control = _mm_cmpeq_epi8(_mm_subs_epu8(v, _mm_set1_epi8(31)), _mm_setzero_si128());
    const __m128i kept =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(9)), _mm_cmpeq_epi8(v, _mm_set1_epi8(10))),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8(13)));
    return _mm_andnot_si128(kept, control);
}

inline unsigned stopBits(__m128i v, char mark)
{
    const __m128i marks = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('&'))),
        _mm_cmpeq_epi8(v, _mm_set1_epi8(mark)));
    return unsigned(_mm_movemask_epi8(_mm_or_si128(droppedBytes(v), marks)));
}
#endif

// Where the run of plain characters from i ends: at the first stop of text (tag false) or of a
// tag, or at n. Sixteen bytes at a time where the processor allows; the bytes of characters
// beyond ASCII are never stops.
template <bool tag> inline qsizetype plainRunEnd(const char *p, qsizetype i, qsizetype n)
{
    constexpr quint64 mask = tag ? kTagStops : kTextStops;
    // Runs are often empty: a line end is followed by the next tag.
    if (i < n && stops(p[i], mask))
        return i;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        if (const unsigned found = stopBits(block(p + i), tag ? '>' : '<'))
            return i + std::countr_zero(found);
    }
#endif
    while (i < n && !stops(p[i], mask))
        ++i;
    return i;
}

// plainRunEnd for a tag, noting whether an "=" stands before its end: a tag with one has
// attributes.
inline qsizetype tagRunEnd(const char *p, qsizetype i, qsizetype n, bool &equals)
{
#if defined(__SSE2__)
    const __m128i equal = _mm_set1_epi8('=');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = block(p + i);
        const unsigned found = stopBits(v, '>');
        const unsigned equalsAt = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, equal)));
        if (found) {
            const int at = std::countr_zero(found);
            equals = equals || (equalsAt & ((1u << at) - 1)) != 0;
            return i + at;
        }
        equals = equals || equalsAt != 0;
    }
#endif
    for (; i < n && !stops(p[i], kTagStops); ++i)
        equals = equals || p[i] == '=';
    return i;
}

// Where the first line's run of characters that change nothing ends: at a line end, a ">", a
// reference or a dropped character.
qsizetype firstLineRunEnd(const char *p, qsizetype i, qsizetype n)
{
    while (i < n) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b < 32 || b == '>' || b == '&')
            break;
        ++i;
    }
    return i;
}

// The character of a named reference at p ("amp;" and the like), with its length; 0 when p
// holds none of the five.
char namedReference(const char *p, qsizetype available, qsizetype &length)
{
    auto is = [&](Bytes name) {
        if (available < qsizetype(name.size()) || std::memcmp(p, name.data(), name.size()) != 0)
            return false;
        length = qsizetype(name.size());
        return true;
    };
    switch (available > 0 ? p[0] : 0) {
    case 'a':
        return is("amp;") ? '&' : is("apos;") ? '\'' : 0;
    case 'l':
        return is("lt;") ? '<' : 0;
    case 'g':
        return is("gt;") ? '>' : 0;
    case 'q':
        return is("quot;") ? '"' : 0;
    default:
        return 0;
    }
}

// The same for a whole reference collected character by character.
char namedReference(QStringView reference)
{
    if (reference.size() < 3 || reference.size() > 5)
        return 0;
    std::string ascii;
    for (const QChar c : reference) {
        if (c.unicode() >= 0x80)
            return 0;
        ascii.push_back(char(c.unicode()));
    }
    qsizetype length = 0;
    const char named = namedReference(ascii.data(), qsizetype(ascii.size()), length);
    return named && length == qsizetype(ascii.size()) ? named : 0;
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

inline Bytes removeEOL(Bytes text)
{
    const size_t n = text.size();
    if (n >= 2) {
        const char a = text[n - 2], b = text[n - 1];
        if ((a == '\r' && b == '\n') || (a == '\n' && b == '\r'))
            return text.substr(0, n - 2);
    }
    if (n >= 1 && (text[n - 1] == '\r' || text[n - 1] == '\n'))
        return text.substr(0, n - 1);
    return text;
}

inline Bytes cleanTagView(Bytes tag)
{
    Bytes cleaned = removeEOL(tag);
    if (cleaned.ends_with('/'))
        cleaned = removeEOL(cleaned.substr(0, cleaned.size() - 1));
    return cleaned;
}

void appendCharacter(QString &out, char32_t ch)
{
    if (ch > 0xFFFF) {
        out.append(QChar(QChar::highSurrogate(ch)));
        out.append(QChar(QChar::lowSurrogate(ch)));
    } else {
        out.append(QChar(char16_t(ch)));
    }
}

// How many characters of the text step 1 of the machine drops: control characters other than
// tab and the line ends, which plots written by this program never hold.
qint64 countDropped(Bytes text)
{
    const char *p = text.data();
    const qsizetype n = qsizetype(text.size());
    qint64 count = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Plots hold none, and without the processor's own instruction a count is a call.
    for (; i + 16 <= n; i += 16)
        if (const unsigned found = unsigned(_mm_movemask_epi8(droppedBytes(block(p + i)))))
            count += std::popcount(found);
#endif
    for (; i < n; ++i)
        count += isDropped(static_cast<unsigned char>(p[i])) ? 1 : 0;
    return count;
}

bool holdsBracket(const QString &name)
{
    return name.contains(u'<') || name.contains(u'>');
}

} // namespace

namespace
{

// Whether the text holds more start tags than `bound`, comments, declarations and processing
// instructions aside: each makes at least one element of the tree, so the parse would refuse
// such a text for its elements. A cheap pass, stopped as soon as the bound is passed.
bool holdsMoreStartTags(Bytes text, qint64 bound)
{
    if (qint64(text.size()) / 3 <= bound)
        return false;
    qint64 tags = 0;
    for (size_t at = text.find('<'); at != Bytes::npos && at + 1 < text.size(); at = text.find('<', at + 1)) {
        const char next = text[at + 1];
        if (next == '!' && text.substr(at + 2, 2) == "--") {
            at = text.find("-->", at + 4);
            if (at == Bytes::npos)
                break;
        } else if (next != '/' && next != '!' && next != '?' && ++tags > bound) {
            return true;
        }
    }
    return false;
}

// Parses with a new parser, handing back its reason when no tree results.
template <typename Parse>
ZQXMLObjectPtr parseWith(Parse parse, QString *reason, qint64 *dropped = nullptr,
                         const ZQXMLParser::Limits &limits = ZQXMLParser::limits())
{
    if (dropped)
        *dropped = 0;
    try {
        ZQXMLParser parser(limits);
        ZQXMLObjectPtr root = parse(parser);
        if (root && dropped)
            *dropped = parser.droppedCharacters();
        if (!root && reason)
            *reason = parser.failureReason().isEmpty() ? QStringLiteral("it holds no XML element")
                                                       : parser.failureReason();
        return root;
    } catch (const std::exception &) {
        zqSystemLog(QStringLiteral("Exception parsing xml"));
        if (reason)
            *reason = QStringLiteral("it could not be parsed");
        return nullptr;
    }
}

} // namespace

ZQXMLObjectPtr ZQXMLParser::readDocument(const QByteArray &data, QString *reason, qint64 *droppedCharacters)
{
    return parseWith([&](ZQXMLParser &parser) { return parser.rootWithData(data); }, reason,
                     droppedCharacters);
}

ZQXMLObjectPtr ZQXMLParser::readDocument(const QByteArray &data, const Limits &limits, QString *reason,
                                         qint64 *droppedCharacters)
{
    return parseWith([&](ZQXMLParser &parser) { return parser.rootWithData(data); }, reason,
                     droppedCharacters, limits);
}

ZQXMLObjectPtr ZQXMLParser::readFile(const QString &path, const Limits &limits, QString *reason,
                                     qint64 *droppedCharacters)
{
    QString ignored;
    QString &why = reason ? *reason : ignored;
    if (droppedCharacters)
        *droppedCharacters = 0;
    const std::unique_ptr<QFile> file = openRegularFile(path, &why);
    if (!file)
        return nullptr;
    const auto tooLarge = [&why] {
        ZQXMLParser().printError(QStringLiteral("Parse Error: text too large"));
        why = fileTooLargeReason();
        return nullptr;
    };
    if (file->size() > limits.inputBytes)
        return tooLarge();
    // First bytes that can begin no document refuse the file before the rest is read.
    if (!mayBeginDocument(file->peek(HeadBytes))) {
        why = NotXMLReason;
        return nullptr;
    }
    ZQXMLFileText text;
    std::optional<QByteArray> kept = readPieces(
        *file, limits.inputBytes, [&text](char *piece, qsizetype size) { return text.keep(piece, size); },
        &why);
    if (!kept)
        return why == fileTooLargeReason() ? tooLarge() : nullptr;
    text.finish(*kept);
    // A text with more start tags than the elements allowed is refused before a tree of them is
    // built: a file of small elements would otherwise hold a tree of its whole bound first.
    if (holdsMoreStartTags(Bytes(kept->constData(), size_t(kept->size())), limits.elements)) {
        ZQXMLParser().printError(QStringLiteral("Parse Error: too many elements"));
        why = QStringLiteral("too many elements");
        return nullptr;
    }
    qint64 dropped = 0;
    ZQXMLObjectPtr root = readDocument(*kept, limits, &why, &dropped);
    if (root && droppedCharacters)
        *droppedCharacters = dropped + text.droppedCharacters();
    return root;
}

ZQXMLObjectPtr ZQXMLParser::readDocument(const QString &text, QString *reason, qint64 *droppedCharacters)
{
    return parseWith([&](ZQXMLParser &parser) { return parser.parseString(text); }, reason,
                     droppedCharacters);
}

namespace
{

std::atomic<qint64> limitInputBytes{ZQXMLParser::MaxInputBytes};
std::atomic<size_t> limitDepth{ZQXMLParser::MaxDepth};
std::atomic<qint64> limitElements{ZQXMLParser::MaxElements};
std::atomic<qint64> treeBudget{ZQXMLParser::TreeBudgetBytes};

} // namespace

ZQXMLParser::Limits ZQXMLParser::limits()
{
    return {limitInputBytes, limitDepth, limitElements};
}

void ZQXMLParser::setLimitsForTesting(const Limits &limits)
{
    const auto set = [](const Limits &to) {
        limitInputBytes = to.inputBytes;
        limitDepth = to.depth;
        limitElements = to.elements;
    };
    set(limits);
    SharedState::addReset(&limitInputBytes, [set] { set(Limits()); });
}

qint64 ZQXMLParser::maxElementsOfFile(qint64 maxBytes)
{
    return std::min(std::max<qint64>(maxBytes, 0) / 32, treeBudget.load() / TreeBytesPerElement);
}

void ZQXMLParser::setTreeBudgetForTesting(qint64 bytes)
{
    treeBudget = bytes > 0 ? std::min(bytes, TreeBudgetBytes) : TreeBudgetBytes;
    SharedState::addReset(&treeBudget, [] { treeBudget = TreeBudgetBytes; });
}

QString ZQXMLParser::whyUnreadable(qint64 bytes, qint64 elements, qint64 depth)
{
    const Limits in = limits();
    if (bytes > in.inputBytes)
        return QStringLiteral("it would be over %1, more than an XML file can hold")
            .arg(sizeLimitText(in.inputBytes));
    if (elements > in.elements)
        return QStringLiteral("it would hold more than %1 XML elements").arg(in.elements);
    if (depth > qint64(in.depth))
        return QStringLiteral("its XML elements would nest more than %1 deep").arg(in.depth);
    return QString();
}

ZQXMLParser::ZQXMLParser() : ZQXMLParser(limits()) {}

ZQXMLParser::ZQXMLParser(const Limits &limits) : m_limits(limits), m_arena(new ZQXMLNodeArena)
{
    // The parser's own reference to the root is one from outside the tree.
    m_xroot = ZQXMLObjectPtr::adopt(m_arena->makeNode(m_arena->name(Bytes())));
    m_arena->gained();
    m_open.push_back(m_xroot.get());
    m_openNames.push_back(Bytes());
    m_openStart.push_back(0);
}

ZQXMLParser::~ZQXMLParser()
{
    // Nodes go before the arena reference that the parser holds.
    releaseScratch(0);
    m_open.clear();
    m_xroot.reset();
    m_arena->finishCarving();
}

std::string_view ZQXMLParser::plainTagName(std::string_view tag)
{
    return cleanTagView(tag);
}

qsizetype ZQXMLParser::removeDroppedCharacters(char *bytes, qsizetype size)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    // Texts hold none: find the first a block at a time.
    for (; i + 16 <= size; i += 16)
        if (const unsigned found = unsigned(_mm_movemask_epi8(droppedBytes(block(bytes + i))))) {
            i += std::countr_zero(found);
            break;
        }
#endif
    while (i < size && !isDropped(static_cast<unsigned char>(bytes[i])))
        ++i;
    qsizetype kept = i;
#if defined(__SSE2__)
    // A damaged file's run of them (a tail of zero bytes) is passed over a block at a time, and
    // the text between runs moved a block at a time.
    while (i + 16 <= size) {
        const unsigned found = unsigned(_mm_movemask_epi8(droppedBytes(block(bytes + i))));
        if (found == 0xFFFF) {
            i += 16;
        } else if (found == 0) {
            std::memmove(bytes + kept, bytes + i, 16);
            kept += 16;
            i += 16;
        } else {
            for (const qsizetype end = i + 16; i < end; ++i)
                if (!isDropped(static_cast<unsigned char>(bytes[i])))
                    bytes[kept++] = bytes[i];
        }
    }
#endif
    for (; i < size; ++i)
        if (!isDropped(static_cast<unsigned char>(bytes[i])))
            bytes[kept++] = bytes[i];
    return kept;
}

QString ZQXMLParser::shownName(QStringView name)
{
    if (name.size() <= kShownTextLimit)
        return name.toString();
    qsizetype n = kShownTextLimit;
    if (name[n - 1].isHighSurrogate())
        --n;
    return name.first(n).toString() + QStringLiteral("...");
}

namespace
{

// shownName of UTF-8 bytes, turned into text by `decode`: no more of them than the shown
// characters can take (four bytes each) are decoded.
template <typename Decode> QString shownBytes(Bytes name, Decode decode)
{
    size_t n = std::min(name.size(), size_t(4 * kShownTextLimit + 4));
    while (n < name.size() && n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    const QString text = decode(name.substr(0, n));
    if (n == name.size() || text.size() > kShownTextLimit)
        return ZQXMLParser::shownName(QStringView(text));
    return text + QStringLiteral("...");
}

} // namespace

QString ZQXMLParser::shownName(std::string_view name)
{
    return shownBytes(name, [](Bytes b) { return QString::fromUtf8(b.data(), qsizetype(b.size())); });
}

ZQXMLObjectPtr ZQXMLParser::readElement(const QByteArray &data, QString *reason)
{
    return parseWith([&](ZQXMLParser &parser) { return parser.readData(data, true); }, reason);
}

bool ZQXMLParser::mayBeginDocument(QByteArrayView head)
{
    // A mark is dropped only when the whole text is UTF-8, which the head cannot tell; with it,
    // the text may still begin as a document.
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    if (head.isEmpty())
        return true;
    for (const char c : head)
        if (!isDropped(static_cast<unsigned char>(c)))
            return c == '<';
    return false;
}

ZQXMLObjectPtr ZQXMLParser::rootWithData(const QByteArray &data)
{
    return readData(data, false);
}

ZQXMLObjectPtr ZQXMLParser::readData(const QByteArray &data, bool element)
{
    if (data.size() > m_limits.inputBytes) {
        printError(QStringLiteral("Parse Error: text too large"));
        noteFailure(QStringLiteral("the file is too large"));
        return nullptr;
    }
    Bytes bytes(data.constData(), size_t(data.size()));
    if (zqxml::isUtf8(bytes)) {
        if (bytes.starts_with("\xEF\xBB\xBF"))
            bytes.remove_prefix(3);
        return readText(bytes, element);
    }
    std::string converted;
    converted.reserve(size_t(data.size()) * 2);
    zqxml::appendText(converted, TextEncoding::fromMacRoman(data));
    return readText(converted, element);
}

ZQXMLObjectPtr ZQXMLParser::parseString(const QString &text)
{
    if (text.size() > m_limits.inputBytes) {
        printError(QStringLiteral("Parse Error: text too large"));
        noteFailure(QStringLiteral("the file is too large"));
        return nullptr;
    }
    std::string utf8;
    utf8.reserve(size_t(text.size()));
    zqxml::appendText(utf8, text);
    return readText(utf8);
}

ZQXMLObjectPtr ZQXMLParser::readText(Bytes text, bool element)
{
    if (text.empty()) {
        printError(QStringLiteral("Nothing to parse."));
        noteFailure(QStringLiteral("the file is empty"));
        return nullptr;
    }
    m_droppedCharacters = countDropped(text);
    // An element taken from inside a document is read as the text after a prolog line.
    if (element)
        return readOnce(text, true);
    m_holdMessages = true;
    const ZQXMLObjectPtr root = readOnce(text, false);
    m_holdMessages = false;
    // Other programs write a document without the prolog on one line, or its root's start tag
    // not alone on the first line. Read so, a text that gave no proper tree is read again as if
    // a prolog line stood before it; the first reading stands unless that gives a tree.
    if (text.front() == '<' && !text.starts_with("<?xml") && (!root || holdsBracket(root->ident()))) {
        ZQXMLParser again(m_limits);
        again.m_characterSteps = m_characterSteps;
        again.m_holdMessages = true;
        if (ZQXMLObjectPtr second = again.readOnce(text, true)) {
            m_messages.clear();
            m_failureReason.clear();
            again.releaseMessages();
            m_xroot = second;
            return second;
        }
    }
    releaseMessages();
    return root;
}

ZQXMLObjectPtr ZQXMLParser::readOnce(Bytes text, bool afterProlog)
{
    m_valid = true;
    m_roottagged = false;
    m_ltcount = 0;
    m_current.clear();
    // After a prolog line the first line is no longer special.
    m_state = afterProlog ? Data : Initial;

    const char *p = text.data();
    const qsizetype n = qsizetype(text.size());
    qsizetype i = 0;
    // Runs of plain characters in text and whole plain tags are taken at once; the result is
    // the same as stepping through them one by one.
    const bool shortcuts = !m_characterSteps;
    while (i < n && m_valid) {
        if (shortcuts && m_state == Data) {
            if (m_current.empty()) {
                i = takeElements(p, n, i);
                if (!m_valid)
                    break;
            }
            const qsizetype j = plainRunEnd<false>(p, i, n);
            const Bytes run(p + i, size_t(j - i));
            i = j;
            if (i + 1 < n && p[i] == '<' && p[i + 1] != '!') {
                bool equals = false;
                const qsizetype k = tagRunEnd(p, i + 1, n, equals);
                if (k < n && p[k] == '>') {
                    // What tagBegin does, without filling the tag buffer.
                    m_precomment = m_state;
                    m_state = Tag;
                    m_referenceQuotes.clear();
                    const Bytes tag(p + i + 1, size_t(k - i - 1));
                    if (const qsizetype next = equals ? 0 : takeLeaf(p, n, tag, k + 1); next > 0) {
                        i = next;
                        continue;
                    }
                    Bytes collected = run;
                    if (!m_current.empty()) {
                        m_current.append(run);
                        collected = m_current;
                    }
                    finishTag(tag, collected);
                    i = k + 1;
                    continue;
                }
            }
            if (!run.empty())
                m_current.append(run);
            if (i >= n)
                break;
            if (p[i] == '&') {
                // A named reference, as the reference state would read it.
                qsizetype length = 0;
                if (const char ch = namedReference(p + i + 1, n - i - 1, length)) {
                    m_current.push_back(ch);
                    i += length + 1;
                    continue;
                }
            }
        } else if (shortcuts && m_state == Tag && m_currentTag.size() >= 3) {
            if (const qsizetype j = plainRunEnd<true>(p, i, n); j > i) {
                m_currentTag.append(p + i, size_t(j - i));
                i = j;
                continue;
            }
        } else if (shortcuts && m_state == Initial) {
            if (const qsizetype j = firstLineRunEnd(p, i, n); j > i) {
                m_current.append(p + i, size_t(j - i));
                i = j;
                continue;
            }
        }
        int length = 1;
        processCharacter(zqxml::characterAt(p + i, n - i, length));
        i += length;
    }

    const bool complete = isComplete();
    const ZQXMLObject *unclosed = currentObject();
    const QString unclosedName = unclosed && !unclosed->ident().isEmpty()
                                     ? shownName(unclosed->ident()) + QStringLiteral(" not closed")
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
        report(QStringLiteral("Invalid XML"), 0, true);
        report(QStringLiteral("Invalid XML"), kLevelQuiet);
        noteFailure(NotXMLReason);
    }
    return nullptr;
}

void ZQXMLParser::report(const QString &text, quint64 level, bool logOnly)
{
    if (m_holdMessages)
        m_messages.push_back({text, level, logOnly});
    else if (logOnly)
        zqSystemLog(text);
    else
        ZQStatusReporter::reportStatus(text, level);
}

void ZQXMLParser::releaseMessages()
{
    m_holdMessages = false;
    for (const Message &message : std::exchange(m_messages, {}))
        report(message.text, message.level, message.logOnly);
}

// An element holding plain text alone, "<a>text</a>" with the start tag already read, taken at
// once: the same tree and state as reading its start tag, text and end tag in turn. Returns
// where reading goes on, or 0 when the element is not of that form.
qsizetype ZQXMLParser::takeLeaf(const char *p, qsizetype n, Bytes tag, qsizetype from)
{
    if (!m_roottagged || !currentObject() || tag.empty() || tag.front() == '/' || tag.back() == '/')
        return 0;
    return takeCheckedLeaf(p, n, tag, from);
}

// takeLeaf once the tag is known to be a plain start tag inside the root.
inline qsizetype ZQXMLParser::takeCheckedLeaf(const char *p, qsizetype n, Bytes tag, qsizetype from)
{
    if (tag.empty() || m_open.size() >= m_limits.depth || m_elementCount >= m_limits.elements)
        return 0;
    qsizetype j = from;
    while (j < n && isEOL(p[j]))
        ++j;
    const qsizetype textStart = j;
    j = plainRunEnd<false>(p, j, n);
    if (j + 1 >= n || p[j] != '<' || p[j + 1] != '/')
        return 0;
    const Bytes text(p + textStart, size_t(j - textStart));
    const Bytes ident = cleanTagView(tag);
    // The end tag must name the element exactly; the name holds no stop of a tag.
    const qsizetype k = j + 2 + qsizetype(ident.size());
    if (k >= n || p[k] != '>' || !zqxml::sameBytes(Bytes(p + j + 2, ident.size()), ident))
        return 0;
    if (!m_current.empty())
        m_current.clear();
    ZQXMLObject *leaf = newElement(currentObject(), ident);
    m_arena->setText(leaf, removeEOL(text));
    m_state = Data;
    return k + 1;
}

// Plain start tags, elements holding plain text alone and end tags, with nothing but line ends
// between them, read in one loop from the data state with no text collected: the same tree and
// state as reading them a character at a time. Returns where that reading stops.
qsizetype ZQXMLParser::takeElements(const char *p, qsizetype n, qsizetype i)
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
            if (k >= n || p[k] != '>' ||
                !zqxml::sameBytes(m_openNames.back(), Bytes(p + i + 2, size_t(k - i - 2))))
                return i;
            m_precomment = Data;
            m_arena->setText(open, Bytes());
            closeElement();
            i = k + 1;
            continue;
        }
        bool equals = false;
        const qsizetype k = tagRunEnd(p, i + 1, n, equals);
        if (k >= n || p[k] != '>')
            return i;
        const Bytes tag(p + i + 1, size_t(k - i - 1));
        if (equals || tag.ends_with('/'))
            return i;
        m_precomment = Data;
        if (const qsizetype next = takeCheckedLeaf(p, n, tag, k + 1); next > 0) {
            i = next;
            continue;
        }
        Bytes name;
        ZQXMLObject *element = newElement(open, cleanTagView(tag), false, &name);
        openElement(element, m_scratch.size(), name);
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

void ZQXMLParser::processCharacter(char32_t c)
{
    if (isDropped(c))
        return;
    if (c == '&') {
        if (m_state == Special) {
            if (m_savstate == Tag) {
                fail(QStringLiteral("Parse Error: misplaced ampersand"));
                return;
            }
            m_current.push_back('&');
            zqxml::appendText(m_current, m_currentspecial);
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

void ZQXMLParser::doInitialCharacter(char32_t c)
{
    const bool prolog = m_current.starts_with("<?xml");
    const bool oneTag = m_current.starts_with('<') && m_current.ends_with('>');
    if (c == 10 || c == 13) {
        if (prolog) {
            dataBegin();
        } else if (oneTag) {
            if (m_current.size() > 2) {
                m_currentTag = m_current.substr(1, m_current.size() - 2);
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
        if (oneTag && m_current.size() > 2) {
            m_currentTag = m_current.substr(1, m_current.size() - 2);
            m_referenceQuotes.clear();
            tagFinish();
        }
        if (m_valid)
            m_current.push_back('>');
        return;
    }
    zqxml::appendCharacter(m_current, c);
}

void ZQXMLParser::doDataCharacter(char32_t c)
{
    if (c == '<')
        tagBegin();
    else if ((c == 10 || c == 13) && m_current.empty())
        return;
    else
        zqxml::appendCharacter(m_current, c);
}

void ZQXMLParser::doTagCharacter(char32_t c)
{
    if (c == '>') {
        tagFinish();
        return;
    }
    if (c == '<') {
        fail(QStringLiteral("Parse Error: < found before >"));
        return;
    }
    zqxml::appendCharacter(m_currentTag, c);
    if (m_currentTag.size() > 3)
        return;
    if (m_currentTag == "!--")
        commentBegin();
    else if (!m_roottagged && m_currentTag == "!")
        prologBegin();
}

void ZQXMLParser::doSpecialCharacter(char32_t c)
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
        m_current.push_back('&');
        zqxml::appendText(m_current, m_currentspecial);
        processCharacter(c);
        return;
    }
    // The limits below count UTF-16 units.
    appendCharacter(m_currentspecial, c);
    const QString &s = m_currentspecial;
    if (const char named = namedReference(s))
        finishSpecial(char32_t(named));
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

void ZQXMLParser::doCommentCharacter(char32_t c)
{
    zqxml::appendCharacter(m_currentComment, c);
    if (m_currentComment.ends_with("-->")) {
        m_state = m_precomment;
        return;
    }
    // Only the end of a comment is ever looked at.
    if (m_currentComment.size() > 64)
        m_currentComment.erase(0, m_currentComment.size() - 2);
}

void ZQXMLParser::doPrologCharacter(char32_t c)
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
    m_current.clear();
}

void ZQXMLParser::tagBegin()
{
    m_precomment = m_state;
    m_state = Tag;
    m_currentTag.clear();
    m_referenceQuotes.clear();
}

void ZQXMLParser::commentBegin()
{
    m_state = Comment;
    m_currentComment.clear();
}

void ZQXMLParser::prologBegin()
{
    m_state = Prolog;
    m_ltcount = 1;
    m_currentComment.clear();
}

ZQXMLObject *ZQXMLParser::newElement(ZQXMLObject *parent, Bytes ident, bool isAttribute, Bytes *heldName)
{
    if (!parent)
        return nullptr;
    if (++m_elementCount > m_limits.elements) {
        fail(QStringLiteral("Parse Error: too many elements"));
        return nullptr;
    }
    const ZQXMLNodeArena::Name *predicted = m_lastName ? m_lastName->next : nullptr;
    const ZQXMLNodeArena::Name &name =
        predicted && zqxml::sameBytes(predicted->utf8, ident) ? *predicted : m_arena->name(ident);
    if (m_lastName)
        m_lastName->next = &name;
    m_lastName = &name;
    if (heldName)
        *heldName = name.utf8;
    ZQXMLObject *made = m_arena->makeNode(name);
    made->m_parent = parent;
    parent->m_links.increment();
    made->m_isAttribute = isAttribute;
    // Children wait in one shared list until their parent closes, which then takes them in one
    // allocation; the parent is the current element or the element whose tag is being read.
    m_scratch.push_back(made);
    return made;
}

void ZQXMLParser::openElement(ZQXMLObject *element, size_t childrenStart, Bytes name)
{
    if (!element) {
        while (!m_open.empty())
            closeElement();
        return;
    }
    if (m_open.size() >= m_limits.depth) {
        fail(QStringLiteral("Parse Error: elements nested too deeply"));
        return;
    }
    m_open.push_back(element);
    m_openNames.push_back(name);
    m_openStart.push_back(childrenStart);
}

void ZQXMLParser::closeElement()
{
    if (m_open.empty())
        return;
    ZQXMLObject *element = m_open.back();
    const size_t start = m_openStart.back();
    m_open.pop_back();
    m_openNames.pop_back();
    m_openStart.pop_back();
    if (start >= m_scratch.size())
        return;
    ZQXMLObject **first = m_scratch.data() + start;
    const size_t count = m_scratch.size() - start;
    ZQXMLChildren &children = element->m_children;
    // The waiting references become the children array's, as they are: a reference is the
    // node's address.
    static_assert(sizeof(ZQXMLObjectPtr) == sizeof(ZQXMLObject *));
    if (children.empty() && element->m_parse == m_arena) {
        if (ZQXMLObjectPtr *carved = m_arena->carveChildren(count)) {
            std::memcpy(static_cast<void *>(carved), first, count * sizeof(ZQXMLObject *));
            children.adoptCarved(carved, quint32(count));
            m_scratch.resize(start);
            return;
        }
    }
    if (children.empty() && count > 0 && element->m_parse == m_arena)
        m_arena->noteOwnChildren(element);
    for (size_t i = 0; i < count; ++i)
        children.push_back(ZQXMLObjectPtr::adopt(first[i]));
    m_scratch.resize(start);
}

// The references waiting in m_scratch from index from on are the tree's own: they go without
// counting as references from outside.
void ZQXMLParser::releaseScratch(size_t from)
{
    if (from >= m_scratch.size())
        return;
    for (size_t i = from; i < m_scratch.size(); ++i)
        ZQXMLObject::releaseWithinParse(m_scratch[i]);
    m_scratch.resize(from);
}

void ZQXMLParser::tagFinish()
{
    finishTag(m_currentTag, m_current);
}

// Acts on a complete tag; text is what the data state has collected since the last tag.
void ZQXMLParser::finishTag(Bytes tag, Bytes text)
{
    if (tag.starts_with('/')) {
        ZQXMLObject *open = currentObject();
        if (open && zqxml::sameBytes(m_openNames.back(), tag.substr(1))) {
            m_arena->setText(open, removeEOL(text));
            closeElement();
        } else {
            if (text.data() != m_current.data())
                m_current.assign(text);
            const QString explanation = shownBytes(tag, zqxml::toQString) + QStringLiteral(" != ") +
                                        (open ? shownName(open->m_ident) : QStringLiteral("(null)"));
            printError(QStringLiteral("Parse Error: mismatched tag"), explanation);
            noteFailure(QStringLiteral("mismatched tag, ") + explanation);
            m_valid = false;
            return;
        }
    } else {
        const bool empty = tag.ends_with('/');
        if (tag.find('=') != Bytes::npos) {
            processTagThatIncludesAttributes(tag);
        } else if (m_roottagged) {
            if (ZQXMLObject *open = currentObject()) {
                Bytes name;
                ZQXMLObject *element = newElement(open, cleanTagView(tag), false, &name);
                openElement(element, m_scratch.size(), name);
            }
        } else {
            const ZQXMLNodeArena::Name &name = m_arena->name(cleanTagView(tag));
            m_arena->rename(m_xroot.get(), name);
            if (!m_open.empty() && m_open.front() == m_xroot.get())
                m_openNames.front() = name.utf8;
            m_roottagged = true;
        }
        if (!m_valid)
            return;
        if (empty)
            closeElement();
    }
    dataBegin();
}

void ZQXMLParser::processTagThatIncludesAttributes(Bytes tag)
{
    m_atstate = 0;
    m_attribText.clear();
    m_currentAttribTagObject = nullptr;
    m_currentAttribTagChild = nullptr;
    m_attribElementName = Bytes();
    const std::vector<qsizetype> referenceQuotes = std::move(m_referenceQuotes);
    m_referenceQuotes.clear();
    size_t nextQuote = 0;
    for (qsizetype i = 0; i < qsizetype(tag.size()) && m_atstate >= 0 && m_valid; ++i) {
        bool fromReference = false;
        if (nextQuote < referenceQuotes.size() && referenceQuotes[nextQuote] == i) {
            fromReference = true;
            ++nextQuote;
        }
        processAttributeTagCharacter(tag[size_t(i)], fromReference);
    }
    if (!m_valid)
        return;
    ZQXMLObject *element = m_currentAttribTagObject;
    if (!tag.ends_with('/') && !m_roottagged && element) {
        // The element becomes the document's root and the empty first root is dropped.
        m_roottagged = true;
        --m_elementCount;
        ZQXMLObjectPtr held = ZQXMLObjectPtr::retain(element);
        if (ZQXMLObject *dropped = std::exchange(element->m_parent, nullptr))
            dropped->m_links.decrement(); // the dropped root is still held: never the last link
        m_xroot = held;
        // Whatever the dropped root held goes with it; the element's attributes follow it.
        {
            std::vector<ZQXMLObject *> after(m_scratch.begin() + qsizetype(m_attribElementIndex) + 1,
                                             m_scratch.end());
            m_scratch.resize(m_attribElementIndex + 1);
            releaseScratch(0);
            m_scratch = std::move(after);
        }
        m_attribElementIndex = size_t(-1);
        m_open.clear();
        m_openNames.clear();
        m_openStart.clear();
    }
    openElement(element, m_attribElementIndex + 1, m_attribElementName);
}

inline void ZQXMLParser::processAttributeTagCharacter(char c, bool fromReference)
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

inline void ZQXMLParser::doInitialAttribTagCharacter(char c)
{
    if (c == '=') {
        m_attribElementIndex = m_scratch.size();
        m_currentAttribTagObject = newElement(currentObject(), m_attribText, false, &m_attribElementName);
        m_atstate = 1;
        m_attribText.clear();
    } else if (isBlank(c)) {
        if (!m_attribText.empty()) {
            m_attribElementIndex = m_scratch.size();
            m_currentAttribTagObject = newElement(currentObject(), m_attribText, false, &m_attribElementName);
            m_atstate = 3;
            m_attribText.clear();
        }
    } else {
        m_attribText.push_back(c);
    }
}

inline void ZQXMLParser::doDataAttribTagCharacter(char c, bool fromReference)
{
    if (isQuote(c) && !(fromReference && m_atstate == 2)) {
        if (m_atstate == 1) {
            m_atstate = 2;
        } else {
            if (m_currentAttribTagObject)
                m_arena->setText(m_currentAttribTagObject, m_attribText);
            m_atstate = -1;
        }
    } else if (isBlank(c) && m_attribText.empty()) {
        return;
    } else {
        m_attribText.push_back(c);
    }
}

inline void ZQXMLParser::doSecondaryAttribTagCharacter(char c)
{
    if (c == '=') {
        m_currentAttribTagChild = newElement(m_currentAttribTagObject, m_attribText, true);
        m_atstate = 4;
        m_attribText.clear();
    } else if (!isBlank(c)) {
        m_attribText.push_back(c);
    }
}

inline void ZQXMLParser::doSecondaryDataAttribTagCharacter(char c, bool fromReference)
{
    if (isQuote(c) && !(fromReference && m_atstate == 5)) {
        if (m_atstate == 4) {
            m_atstate = 5;
            m_stringterminator = c;
            return;
        }
        if (c == m_stringterminator) {
            if (m_currentAttribTagChild)
                m_arena->setText(m_currentAttribTagChild, m_attribText);
            m_atstate = 3;
            m_attribText.clear();
            return;
        }
        m_attribText.push_back(c);
    } else if (isBlank(c) && m_attribText.empty() && m_atstate == 5) {
        return;
    } else {
        m_attribText.push_back(c);
    }
}

void ZQXMLParser::finishSpecial(char32_t ch)
{
    m_state = m_savstate;
    if (m_state == Tag) {
        if (ch == '"' || ch == '\'')
            m_referenceQuotes.push_back(qsizetype(m_currentTag.size()));
        zqxml::appendCharacter(m_currentTag, ch);
    } else {
        zqxml::appendCharacter(m_current, ch);
    }
}

void ZQXMLParser::finishSpecialIgnoringEscape()
{
    m_state = m_savstate;
    std::string &target = m_state == Tag ? m_currentTag : m_current;
    target.push_back('&');
    zqxml::appendText(target, m_currentspecial);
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
    // Enough to show where the parse was, without copying a whole file into the log: the last
    // characters, from a whole one on.
    size_t from = m_current.size() > 4 * kShownTextLimit ? m_current.size() - 4 * kShownTextLimit : 0;
    while (from < m_current.size() && (static_cast<unsigned char>(m_current[from]) & 0xC0) == 0x80)
        ++from;
    const QString shown = zqxml::toQString(Bytes(m_current).substr(from));
    return shown.size() > kShownTextLimit ? shown.right(kShownTextLimit) : shown;
}

void ZQXMLParser::printError(const QString &message)
{
    report(message + QStringLiteral(" -- ") + shownCurrent() + u'\n', kLevelQuiet);
}

void ZQXMLParser::printWarning(const QString &message)
{
    report(message + QStringLiteral(" -- ") + shownCurrent() + u'\n', kLevelWarning);
}

void ZQXMLParser::printError(const QString &message, const QString &explanation)
{
    report(message + QStringLiteral(" -- ") + shownCurrent() + u'\n', kLevelError);
    report(u'(' + explanation + u')', kLevelExplanation);
}

QString ZQXMLParser::removeEOLFrom(const QString &text)
{
    qsizetype n = text.size();
    if (n >= 2 &&
        ((text[n - 2] == u'\r' && text[n - 1] == u'\n') || (text[n - 2] == u'\n' && text[n - 1] == u'\r')))
        n -= 2;
    else if (n >= 1 && (text[n - 1] == u'\r' || text[n - 1] == u'\n'))
        n -= 1;
    return n == text.size() ? text : text.first(n);
}

QString ZQXMLParser::cleanTag(const QString &tag)
{
    QString cleaned = removeEOLFrom(tag);
    if (cleaned.endsWith(u'/'))
        cleaned = removeEOLFrom(cleaned.chopped(1));
    return cleaned;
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
