#include "foundation/ZQXMLObject.h"

#include "foundation/ZQReplacedNumbersReport.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQXMLNodeArena.h"
#include "foundation/ZQXMLParser.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedRead.h"
#include "platform/FileNumbers.h"
#include "platform/FixedText.h"
#include "platform/RTFReader.h"
#include "platform/RTFWriter.h"
#include "platform/SharedState.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>

#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_set>

namespace
{

const QString kNoProlog = QStringLiteral("NO_PROLOG");
const QString kProlog = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
constexpr size_t kMaxPedigreeDepth = 1 << 20;
constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

// The arena of the tree this thread is building, if any.
thread_local ZQXMLNodeArena *t_buildArena = nullptr;

// Files carry the not-found index as -1, the form older writers gave it.
qint64 writtenInteger(qint64 value)
{
    return value == kNotFound ? qint64(-1) : value;
}

QString integerText(qint64 value)
{
    return QString::number(writtenInteger(value));
}

// The texts of integerText and floatText, written at out, which has FixedText::MaxChars of
// room; returns the end.
char *writeNumber(char *out, qint64 value)
{
    return std::to_chars(out, out + FixedText::MaxChars, writtenInteger(value)).ptr;
}

char *writeNumber(char *out, double value)
{
    return FixedText::write(out, value);
}

// In a tree being built, a child holding a number's text written straight into the arena,
// without a string of its own; none otherwise.
template <typename Number>
ZQXMLObjectPtr builtNumberChild(ZQXMLObject &parent, const QString &ident, bool isAttribute, Number value)
{
    if (!t_buildArena)
        return nullptr;
    char text[FixedText::MaxChars];
    return t_buildArena->appendBuiltChild(parent, ident, isAttribute,
                                          std::string_view(text, size_t(writeNumber(text, value) - text)));
}

// A number that is not finite is written as 0: "nan" and "inf" would read back as no number.
QString floatText(double value)
{
    return FixedText::text(value);
}

bool needsEscape(char16_t c)
{
    return c == '&' || c == '<' || c == '>' || c == '\'' || c == '"' ||
           (c < 32 && c != '\t' && c != '\n' && c != '\r');
}

void appendEscaped(QString &out, const QString &text)
{
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (!needsEscape(c))
            continue;
        out.append(p + start, i - start);
        start = i + 1;
        switch (c) {
        case '&':
            out.append(QLatin1String("&amp;"));
            break;
        case '<':
            out.append(QLatin1String("&lt;"));
            break;
        case '>':
            out.append(QLatin1String("&gt;"));
            break;
        case '\'':
            out.append(QLatin1String("&apos;"));
            break;
        case '"':
            out.append(QLatin1String("&quot;"));
            break;
        default:
            // The reader drops raw control characters but decodes references to them, so they
            // are written as references; NUL has no form in XML at all and is left out.
            if (c != 0)
                out.append(QStringLiteral("&#%1;").arg(int(c)));
            break;
        }
    }
    out.append(p + start, n - start);
}

// The UTF-8 bytes of a save, written in place: building one UTF-16 string and converting it at
// the end took over a quarter of a save. Gives the bytes QString::toUtf8 gives for the text
// addXMLStringToMutableString makes, a lone surrogate as '?' included.
class Utf8Writer
{
public:
    explicit Utf8Writer(qsizetype expected) { grow(std::max<qsizetype>(expected, 256)); }
    void put(char c)
    {
        room(1);
        *m_at++ = c;
    }
    template <size_t N> void put(const char (&text)[N])
    {
        room(N - 1);
        std::memcpy(m_at, text, N - 1);
        m_at += N - 1;
    }
    void putBytes(const QByteArray &bytes)
    {
        room(bytes.size());
        std::memcpy(m_at, bytes.constData(), size_t(bytes.size()));
        m_at += bytes.size();
    }
    bool endsWith(char c) const { return m_at != m_bytes.constData() && m_at[-1] == c; }
    void putEscaped(const QString &text);
    // putEscaped for the name of a node of the tree being written. Names repeat throughout a
    // plot, and every node holds its name until the write ends: the bytes of a name are kept by
    // where its text lies.
    void putName(const QString &name)
    {
        const QChar *text = name.constData();
        KeptName &kept = m_names[(quintptr(text) / alignof(char16_t)) % kKeptNames];
        if (kept.text == text && kept.size == name.size()) {
            room(qsizetype(kept.bytes.size()));
            std::memcpy(m_at, kept.bytes.data(), kept.bytes.size());
            m_at += kept.bytes.size();
            return;
        }
        const qsizetype start = m_at - m_bytes.constData();
        putEscaped(name);
        kept.text = text;
        kept.size = name.size();
        kept.bytes.assign(m_bytes.constData() + start, size_t(m_at - m_bytes.constData() - start));
    }
    QByteArray take()
    {
        m_bytes.truncate(m_at - m_bytes.data());
        return std::move(m_bytes);
    }

private:
    void room(qsizetype bytes)
    {
        if (m_end - m_at < bytes)
            grow(bytes);
    }
    void grow(qsizetype bytes)
    {
        const qsizetype used = m_at ? m_at - m_bytes.data() : 0;
        m_bytes.resize(std::max(2 * m_bytes.size(), used + bytes));
        m_at = m_bytes.data() + used;
        m_end = m_bytes.data() + m_bytes.size();
    }

    struct KeptName {
        const QChar *text = nullptr;
        qsizetype size = 0;
        std::string bytes;
    };
    static constexpr size_t kKeptNames = 256;

    QByteArray m_bytes;
    char *m_at = nullptr;
    char *m_end = nullptr;
    std::vector<KeptName> m_names = std::vector<KeptName>(kKeptNames);
};

void Utf8Writer::putEscaped(const QString &text)
{
    // Six bytes at most for a unit ("&quot;"), asked for a piece at a time so that a long text
    // does not ask for six times its size.
    constexpr qsizetype kPiece = 1024;
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = p + text.size();
    while (p != end) {
        const char16_t *pieceEnd = end - p > kPiece ? p + kPiece : end;
        room(6 * (pieceEnd - p) + 6);
        for (; p < pieceEnd; ++p) {
            const char16_t c = *p;
            if (c < 0x80) {
                if (!needsEscape(c)) {
                    *m_at++ = char(c);
                    continue;
                }
                const char *escaped = nullptr;
                switch (c) {
                case '&':
                    escaped = "&amp;";
                    break;
                case '<':
                    escaped = "&lt;";
                    break;
                case '>':
                    escaped = "&gt;";
                    break;
                case '\'':
                    escaped = "&apos;";
                    break;
                case '"':
                    escaped = "&quot;";
                    break;
                default:
                    // As appendEscaped: a reference, and NUL left out.
                    if (c != 0)
                        m_at += std::snprintf(m_at, 8, "&#%d;", int(c));
                    continue;
                }
                const size_t n = std::strlen(escaped);
                std::memcpy(m_at, escaped, n);
                m_at += n;
            } else if (c < 0x800) {
                *m_at++ = char(0xC0 | (c >> 6));
                *m_at++ = char(0x80 | (c & 0x3F));
            } else if (c < 0xD800 || c > 0xDFFF) {
                *m_at++ = char(0xE0 | (c >> 12));
                *m_at++ = char(0x80 | ((c >> 6) & 0x3F));
                *m_at++ = char(0x80 | (c & 0x3F));
            } else if (c < 0xDC00 && p + 1 != end && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
                const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00);
                *m_at++ = char(0xF0 | (u >> 18));
                *m_at++ = char(0x80 | ((u >> 12) & 0x3F));
                *m_at++ = char(0x80 | ((u >> 6) & 0x3F));
                *m_at++ = char(0x80 | (u & 0x3F));
                // The pair may reach past the piece: the room asked for covers it.
                ++p;
            } else {
                *m_at++ = '?';
            }
        }
    }
}

qsizetype estimatedXMLSize(const ZQXMLObject &node)
{
    // Names twice, texts once, and the marks around them: a guess, not a bound.
    qsizetype size = 2 * node.ident().size() + 8;
    if (node.hasText())
        size += node.data()->size();
    for (const auto &child : node.children())
        size += estimatedXMLSize(*child);
    return size;
}

// The same writing into a string.
struct Utf16Writer {
    QString &out;
    void put(char c) { out += QLatin1Char(c); }
    template <size_t N> void put(const char (&text)[N]) { out += QLatin1StringView(text, N - 1); }
    bool endsWith(char c) const { return out.endsWith(QLatin1Char(c)); }
    void putEscaped(const QString &text) { appendEscaped(out, text); }
    void putName(const QString &name) { appendEscaped(out, name); }
};

// Writes the node into a Utf8Writer or a Utf16Writer.
// With an extent, counts what a reader of the text meets: the node at `depth`.
template <class Writer>
void addXML(const ZQXMLObject &node, Writer &out, ZQXMLObject::WrittenExtent *extent = nullptr,
            qint64 depth = 1)
{
    const QString &ident = node.ident();
    const ZQXMLChildren &children = node.children();
    if (ident.isEmpty()) {
        for (const auto &child : children)
            addXML(*child, out, extent, depth);
        return;
    }
    if (extent) {
        ++extent->elements;
        extent->depth = std::max(extent->depth, depth);
    }
    out.put('<');
    out.putName(ident);
    size_t attributes = 0;
    for (const auto &child : children) {
        if (!child->isAttribute())
            continue;
        const std::optional<QString> value = child->data();
        if (!value)
            continue;
        out.put(' ');
        out.putName(child->ident());
        out.put("=\"");
        out.putEscaped(*value);
        out.put('"');
        ++attributes;
    }
    if (extent)
        extent->elements += qint64(attributes);
    const std::optional<QString> text = node.data();
    if (attributes == children.size()) {
        if (!text) {
            // The reader keeps the blank of " />" in the identifier; not adding a second one
            // keeps such an element from growing a blank on every save.
            if (out.endsWith(' '))
                out.put("/>\n");
            else
                out.put(" />\n");
            return;
        }
        if (!text->contains(u'\n')) {
            out.put('>');
            out.putEscaped(*text);
            out.put("</");
            out.putName(ident);
            out.put(">\n");
            return;
        }
    }
    out.put(">\n");
    if (text && !text->isEmpty()) {
        out.putEscaped(*text);
        out.put('\n');
    }
    for (const auto &child : children) {
        if (!child->isAttribute())
            addXML(*child, out, extent, depth + 1);
    }
    out.put("</");
    out.putName(ident);
    out.put(">\n");
}

std::mutex &alertMutex()
{
    static std::mutex mutex;
    return mutex;
}

ZQXMLObject::BasicErrorAlertHandler &alertHandler()
{
    static ZQXMLObject::BasicErrorAlertHandler handler;
    return handler;
}

} // namespace

void ZQXMLChildren::push_back(ZQXMLObjectPtr child)
{
    if (m_size >= m_capacity) {
        const quint32 capacity = std::max<quint32>(4, m_size * 2);
        auto *grown = static_cast<ZQXMLObjectPtr *>(::operator new(capacity * sizeof(ZQXMLObjectPtr)));
        for (quint32 i = 0; i < m_size; ++i)
            new (grown + i) ZQXMLObjectPtr(std::move(m_data[i]));
        if (m_capacity)
            ::operator delete(m_data);
        m_data = grown;
        m_capacity = capacity;
    }
    new (m_data + m_size) ZQXMLObjectPtr(std::move(child));
    ++m_size;
}

void ZQXMLChildren::clear() noexcept
{
    for (quint32 i = 0; i < m_size; ++i)
        m_data[i].~ZQXMLObjectPtr();
    forgetElements();
}

ZQXMLObjectPtr ZQXMLObject::make(const QString &ident)
{
    if (t_buildArena)
        return ZQXMLObjectPtr::adopt(t_buildArena->makeBuiltNode(ident));
    return ZQXMLObjectPtr::adopt(new ZQXMLObject(ident));
}

ZQXMLBuildArena::ZQXMLBuildArena() : m_arena(new ZQXMLNodeArena)
{
    m_arena->startBuilding();
    m_outer = std::exchange(t_buildArena, m_arena);
}

ZQXMLBuildArena::~ZQXMLBuildArena()
{
    t_buildArena = m_outer;
    // From now on the arena lives as long as the nodes made in it.
    m_arena->finishCarving();
}

// Frees node memory, handing arena nodes back to their arena in batches: a tree released at
// once gives back thousands of nodes of one arena.
class ZQXMLObject::Freed
{
public:
    Freed() = default;
    Freed(const Freed &) = delete;
    Freed &operator=(const Freed &) = delete;
    ~Freed() { flush(); }

    void dropLink(ZQXMLObject *node) noexcept
    {
        if (node->m_links.decrement() == 0)
            deallocate(node);
    }

    // Lets go of a disposed node's own strings; what is left needs no destructor.
    static void releaseContents(ZQXMLObject *node) noexcept
    {
        if (!node->m_identBorrowed)
            node->m_ident = QString();
        if (!node->m_textBorrowed)
            node->m_text = QString();
    }

private:
    void deallocate(ZQXMLObject *node) noexcept
    {
        auto *arena = static_cast<ZQXMLNodeArena *>(node->m_parse);
        if (!arena) {
            delete node;
            return;
        }
        // The arena takes back the memory whole: a disposed node holds no allocation (its
        // children list is empty, its strings released or the arena's own).
        if (arena != m_arena) {
            flush();
            m_arena = arena;
        }
        ++m_count;
    }
    void flush() noexcept
    {
        if (m_count)
            m_arena->release(m_count);
        m_count = 0;
    }

    ZQXMLNodeArena *m_arena = nullptr;
    quint64 m_count = 0;
};

void ZQXMLObject::releaseParse(ZQXMLParseCount *parse) noexcept
{
    static_cast<ZQXMLNodeArena *>(parse)->releaseAll();
}

void ZQXMLObject::linkParent(ZQXMLObject *parent) noexcept
{
    if (parent == m_parent)
        return;
    touchParse();
    if (parent)
        parent->touchParse();
    if (parent)
        parent->m_links.increment();
    if (ZQXMLObject *old = std::exchange(m_parent, parent))
        Freed().dropLink(old);
}

void ZQXMLObject::dispose(ZQXMLObject *node) noexcept
{
    // Nodes are visited in document order, which for a parsed tree is the order of their memory.
    struct Frame {
        ZQXMLObject *node;
        quint32 next;
    };
    std::vector<Frame> open;
    Freed freed;
    auto finish = [&freed](ZQXMLObject *done) {
        // The list's references were taken over by the walk, so it goes without releasing them.
        done->m_children.forgetElements();
        if (ZQXMLObject *parent = std::exchange(done->m_parent, nullptr))
            freed.dropLink(parent);
        freed.dropLink(done);
    };
    freed.releaseContents(node);
    if (node->m_children.empty()) {
        finish(node);
        return;
    }
    open.push_back({node, 0});
    while (!open.empty()) {
        Frame &top = open.back();
        if (top.next == top.node->m_children.m_size) {
            finish(top.node);
            open.pop_back();
            continue;
        }
        ZQXMLObject *child = top.node->m_children.data()[top.next++].get();
        if (child->m_refs.decrement() != 0)
            continue;
        freed.releaseContents(child);
        if (child->m_children.empty())
            finish(child);
        else
            open.push_back({child, 0});
    }
}

ZQXMLObjectPtr ZQXMLObject::objectWithIdent(const QString &ident)
{
    return make(ident);
}

ZQXMLObjectPtr ZQXMLObject::objectWithParent(const ZQXMLObjectPtr &parent, const QString &ident)
{
    ZQXMLObjectPtr node = make(ident);
    node->linkParent(parent.get());
    return node;
}

ZQXMLObjectPtr ZQXMLObject::rootWithData(const QByteArray &data, QString *reason)
{
    return ZQXMLParser::readDocument(data, reason);
}

ZQXMLObjectPtr ZQXMLObject::rootWithString(const QString &text, QString *reason)
{
    return ZQXMLParser::readDocument(text, reason);
}

ZQXMLObjectPtr ZQXMLObject::rootFromFilename(const QString &path, QString *reason)
{
    return ZQXMLParser::readFile(path, ZQXMLParser::limits(), reason);
}

ZQXMLObjectPtr ZQXMLObject::rootFromFilename(const QString &path, qint64 maxBytes, QString *reason)
{
    ZQXMLParser::Limits limits = ZQXMLParser::limits();
    limits.inputBytes = std::min(maxBytes, limits.inputBytes);
    limits.elements = std::min(ZQXMLParser::maxElementsOfFile(maxBytes), limits.elements);
    return ZQXMLParser::readFile(path, limits, reason);
}

ZQXMLObjectPtr ZQXMLObject::rootFromFilename(const QString &path, qint64 maxBytes, const QStringList &roots,
                                             const QString &kind, QString *reason)
{
    ZQXMLObjectPtr root = rootFromFilename(path, maxBytes, reason);
    if (!root || roots.contains(root->ident()))
        return root;
    if (reason)
        *reason = QStringLiteral("it is XML but not %1").arg(kind);
    return nullptr;
}

bool ZQXMLObject::readLibraryFile(const QString &path, qint64 maxBytes, const QStringList &roots,
                                  const QString &kind, QString *reason,
                                  const std::function<void(ZQXMLObject &root)> &read)
{
    ZQReplacedNumbersReport numbers(QFileInfo(path).fileName());
    const ZQXMLObjectPtr root = rootFromFilename(path, maxBytes, roots, kind, reason);
    if (!root) {
        numbers.dismiss();
        return false;
    }
    read(*root);
    return true;
}

ZQXMLObjectPtr ZQXMLObject::rootFromPasteboard(const QClipboard *pasteboard)
{
    if (!pasteboard)
        return nullptr;
    return rootFromPasteboard(pasteboard->mimeData());
}

ZQXMLObjectPtr ZQXMLObject::rootFromPasteboard(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(QStringLiteral("text/plain")))
        return nullptr;
    const QByteArray bytes = mime->data(QStringLiteral("text/plain"));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || !text.startsWith(QLatin1String("<?xml")))
        return nullptr;
    return rootWithString(text);
}

bool ZQXMLObject::boolData() const
{
    return m_hasData && m_text == QLatin1String("y");
}

namespace
{

// Whether the text is one number as the leading readers take it (blanks, sign, digits, fraction,
// exponent) with nothing after it but blanks and line ends, or holds nothing but those.
bool isWholeNumberText(QStringView text)
{
    const qsizetype n = text.size();
    const auto skipSpace = [&](qsizetype i) {
        while (i < n && text[i].isSpace())
            ++i;
        return i;
    };
    const auto skipSign = [&](qsizetype i) {
        return i < n && (text[i] == u'-' || text[i] == u'+') ? i + 1 : i;
    };
    const auto skipDigits = [&](qsizetype i) {
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i;
    };
    const qsizetype start = skipSpace(0);
    const qsizetype sign = skipSign(start);
    qsizetype i = skipDigits(sign);
    bool digits = i > sign;
    if (i < n && text[i] == u'.') {
        const qsizetype fraction = i + 1;
        i = skipDigits(fraction);
        digits = digits || i > fraction;
    }
    if (!digits) {
        // No number at all: blank text, or "nan" and "inf", which count as replaced numbers.
        const QStringView rest = text.mid(sign);
        return start == n || rest.startsWith(u"nan", Qt::CaseInsensitive) ||
               rest.startsWith(u"inf", Qt::CaseInsensitive);
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        const qsizetype exponent = skipSign(i + 1);
        if (skipDigits(exponent) > exponent)
            i = skipDigits(exponent);
    }
    return skipSpace(i) == n;
}

// A number with other text ("12abc") reads as far as it goes, as the platform's conversion
// does; the file being read tells how many were so read.
void countIfPartlyNumber(const QString &text)
{
    if (!isWholeNumberText(text))
        ZQReplacedNumbersReport::countPartlyRead();
}

} // namespace

qint32 ZQXMLObject::intData() const
{
    countIfPartlyNumber(m_text);
    return leadingInt(m_text);
}

qint64 ZQXMLObject::integerData() const
{
    countIfPartlyNumber(m_text);
    return leadingInteger(m_text);
}

float ZQXMLObject::floatData() const
{
    countIfPartlyNumber(m_text);
    // Held within single precision by fileNumber, so the narrowing cannot overflow.
    return float(fileNumber(m_text));
}

double ZQXMLObject::cgfloatData() const
{
    countIfPartlyNumber(m_text);
    return fileNumber(m_text);
}

StyledText ZQXMLObject::attributedData() const
{
    return RTFReader::readOrPlainText(m_text);
}

void ZQXMLObject::setAttributedData(const StyledText &text)
{
    assignText(QString::fromUtf8(RTFWriter::write(text)));
}

void ZQXMLObject::setIntegerData(qint64 value)
{
    assignText(integerText(value));
}

void ZQXMLObject::setFloatData(double value)
{
    assignText(floatText(value));
}

ZQXMLObjectPtr ZQXMLObject::appendNewChild(const QString &ident, bool isAttribute,
                                           std::optional<QString> data)
{
    touchParse();
    ZQXMLObjectPtr child = make(ident);
    child->linkParent(this);
    child->m_isAttribute = isAttribute;
    if (child->m_parse && data)
        static_cast<ZQXMLNodeArena *>(child->m_parse)->setText(child.get(), *data);
    else
        child->setData(data);
    m_children.push_back(child);
    return child;
}

ZQXMLObjectPtr ZQXMLObject::addChildWithIdent(const QString &ident)
{
    return appendNewChild(ident, false, std::nullopt);
}

ZQXMLObjectPtr ZQXMLObject::addChildWithIdent(const QString &ident, const std::optional<QString> &data)
{
    return appendNewChild(ident, false, data);
}

ZQXMLObjectPtr ZQXMLObject::addChildWithIdent(const QString &ident, const QString &data)
{
    return appendNewChild(ident, false, data);
}

ZQXMLObjectPtr ZQXMLObject::addChildWithIdent(const QString &ident, const char *data)
{
    return appendNewChild(ident, false, data ? std::optional(QString::fromUtf8(data)) : std::nullopt);
}

ZQXMLObjectPtr ZQXMLObject::addChildWithIdent(const QString &ident, qint32 intData)
{
    if (ZQXMLObjectPtr built = builtNumberChild(*this, ident, false, qint64(intData)))
        return built;
    return appendNewChild(ident, false, QString::number(intData));
}

ZQXMLObjectPtr ZQXMLObject::addChildWithIdent(const QString &ident, qint64 integerData)
{
    if (ZQXMLObjectPtr built = builtNumberChild(*this, ident, false, integerData))
        return built;
    return appendNewChild(ident, false, integerText(integerData));
}

ZQXMLObjectPtr ZQXMLObject::addChildWithIdent(const QString &ident, double floatData)
{
    if (ZQXMLObjectPtr built = builtNumberChild(*this, ident, false, floatData))
        return built;
    return appendNewChild(ident, false, floatText(floatData));
}

ZQXMLObjectPtr ZQXMLObject::addAttributeChildWithIdent(const QString &ident)
{
    return appendNewChild(ident, true, std::nullopt);
}

ZQXMLObjectPtr ZQXMLObject::addAttributeChildWithIdent(const QString &ident,
                                                       const std::optional<QString> &data)
{
    return appendNewChild(ident, true, data);
}

ZQXMLObjectPtr ZQXMLObject::addAttributeChildWithIdent(const QString &ident, const QString &data)
{
    return appendNewChild(ident, true, data);
}

ZQXMLObjectPtr ZQXMLObject::addAttributeChildWithIdent(const QString &ident, const char *data)
{
    return appendNewChild(ident, true, data ? std::optional(QString::fromUtf8(data)) : std::nullopt);
}

ZQXMLObjectPtr ZQXMLObject::addAttributeChildWithIdent(const QString &ident, qint32 integerData)
{
    if (ZQXMLObjectPtr built = builtNumberChild(*this, ident, true, qint64(integerData)))
        return built;
    return appendNewChild(ident, true, QString::number(integerData));
}

ZQXMLObjectPtr ZQXMLObject::addAttributeChildWithIdent(const QString &ident, qint64 integerData)
{
    if (ZQXMLObjectPtr built = builtNumberChild(*this, ident, true, integerData))
        return built;
    return appendNewChild(ident, true, integerText(integerData));
}

ZQXMLObjectPtr ZQXMLObject::addAttributeChildWithIdent(const QString &ident, double floatData)
{
    if (ZQXMLObjectPtr built = builtNumberChild(*this, ident, true, floatData))
        return built;
    return appendNewChild(ident, true, floatText(floatData));
}

void ZQXMLObject::adoptChild(const ZQXMLObjectPtr &child)
{
    if (!child)
        return;
    touchParse();
    child->linkParent(this);
    m_children.push_back(child);
}

void ZQXMLObject::removeChild(const ZQXMLObjectPtr &child)
{
    touchParse();
    // Held here: the caller's reference may be one of the moved elements.
    const ZQXMLObjectPtr held = child;
    m_children.removeIf([&held](const ZQXMLObjectPtr &node) { return node == held; });
}

void ZQXMLObject::removeChildren(const ZQXMLObjectList &children)
{
    if (children.empty())
        return;
    touchParse();
    const std::unordered_set<const ZQXMLObject *> removed = [&children] {
        std::unordered_set<const ZQXMLObject *> nodes;
        for (const ZQXMLObjectPtr &child : children)
            nodes.insert(child.get());
        return nodes;
    }();
    // The list keeps every node alive while the pass moves its elements.
    m_children.removeIf([&removed](const ZQXMLObjectPtr &node) { return removed.contains(node.get()); });
}

bool ZQXMLObject::replaceChildWithIdent(const QString &ident, const ZQXMLObjectPtr &replacement)
{
    if (!replacement)
        return false;
    touchParse();
    for (quint32 i = 0; i < m_children.m_size; ++i) {
        ZQXMLObjectPtr &child = m_children.data()[i];
        if (child->m_ident == ident) {
            replacement->linkParent(this);
            child = replacement;
            return true;
        }
    }
    return false;
}

void ZQXMLObject::resetChildern()
{
    touchParse();
    m_children.clear();
}

ZQXMLObjectPtr ZQXMLObject::childAtIndex(quint64 index) const
{
    return index < m_children.size() ? m_children[index] : nullptr;
}

ZQXMLObjectPtr ZQXMLObject::childWithIdent(const QString &ident) const
{
    for (const ZQXMLObjectPtr &child : m_children)
        if (child->m_ident == ident)
            return child;
    return nullptr;
}

bool ZQXMLObject::dataContainsNLCR() const
{
    return m_hasData && (m_text.contains(u'\n') || m_text.contains(u'\r'));
}

QString ZQXMLObject::getPedigree() const
{
    std::vector<const ZQXMLObject *> chain{this};
    ZQXMLObjectPtr up = parent();
    std::vector<ZQXMLObjectPtr> keep;
    while (up) {
        chain.push_back(up.get());
        keep.push_back(up);
        up = up->parent();
        if (chain.size() > kMaxPedigreeDepth) // a link cycle made by hand
            break;
    }
    QString path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path += u'<' + (*it)->m_ident + u'>';
    return path;
}

// Visits, in document order, every node below this one whose tag path from this node equals
// the query; a match's own subtree is not searched, nor any branch whose path cannot lead to
// the query. Visit returns false to stop. Nothing in the tree changes.
template <typename Visit> void ZQXMLObject::walkQuery(const QString &query, Visit visit) const
{
    auto matchesAt = [&query](qsizetype at, const QString &ident) {
        const qsizetype len = ident.size() + 2;
        if (at + len > query.size() || query[at] != u'<' || query[at + len - 1] != u'>')
            return qsizetype(-1);
        return QStringView(query).sliced(at + 1, ident.size()) == ident ? at + len : qsizetype(-1);
    };
    const qsizetype start = matchesAt(0, m_ident);
    if (start < 0 || start == query.size())
        return;
    struct Frame {
        const ZQXMLObject *node;
        size_t next;
        qsizetype matched;
    };
    // Most queries are two or three tags deep: no allocation for them.
    QVarLengthArray<Frame, 16> stack;
    stack.append({this, 0, start});
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next >= top.node->m_children.size()) {
            stack.pop_back();
            continue;
        }
        const ZQXMLObjectPtr &child = top.node->m_children[top.next++];
        const qsizetype matched = matchesAt(top.matched, child->m_ident);
        if (matched < 0)
            continue;
        if (matched == query.size()) {
            if (!visit(child))
                return;
            continue;
        }
        stack.append({child.get(), 0, matched});
    }
}

namespace
{
// Names are mostly told apart by their length or first character.
bool sameName(const QString &name, QStringView tag)
{
    if (name.size() != tag.size())
        return false;
    const QChar *a = name.constData();
    for (qsizetype i = 0; i < tag.size(); ++i) {
        if (a[i] != tag[i])
            return false;
    }
    return true;
}
} // namespace

ZQXMLObjectPtr ZQXMLObject::childForQuery(QStringView own, QStringView tag) const
{
    if (!sameName(m_ident, own))
        return nullptr;
    for (const ZQXMLObjectPtr &child : m_children)
        if (sameName(child->m_ident, tag))
            return child;
    return nullptr;
}

ZQXMLObjectPtr ZQXMLObject::oneForQuery(const QString &query) const
{
    ZQXMLObjectPtr found;
    walkQuery(query, [&found](const ZQXMLObjectPtr &node) {
        found = node;
        return false;
    });
    return found;
}

ZQXMLObjectList ZQXMLObject::allForQuery(const QString &query) const
{
    ZQXMLObjectList found;
    walkQuery(query, [&found](const ZQXMLObjectPtr &node) {
        found.push_back(node);
        return true;
    });
    return found;
}

void ZQXMLObject::resetCurrent()
{
    std::vector<ZQXMLObject *> pending{this};
    while (!pending.empty()) {
        ZQXMLObject *node = pending.back();
        pending.pop_back();
        node->m_currentChild = 0;
        for (const auto &child : node->m_children)
            pending.push_back(child.get());
    }
}

ZQXMLObjectPtr ZQXMLObject::getChild()
{
    ZQXMLObject *node = this;
    ZQXMLObjectPtr held; // keeps each parent alive while the walk climbs through it
    while (node) {
        if (node->m_currentChild < node->m_children.size())
            return node->m_children[node->m_currentChild++];
        node->m_currentChild = 0;
        held = node->parent();
        node = held.get();
    }
    return nullptr;
}

QString &ZQXMLObject::makeSafeXMLStringFrom(QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    appendEscaped(escaped, text);
    text = escaped;
    return text;
}

QString ZQXMLObject::safeIdent() const
{
    QString out;
    appendEscaped(out, m_ident);
    return out;
}

QString ZQXMLObject::safeData() const
{
    QString out;
    if (m_hasData)
        appendEscaped(out, m_text);
    return out;
}

QString &ZQXMLObject::addXMLStringToString(QString &out, const std::optional<QString> &docType) const
{
    if (!parent() && !(docType && *docType == kNoProlog)) {
        out += kProlog + u'\n';
        if (docType)
            out += *docType + u'\n';
    }
    return addXMLStringToMutableString(out);
}

QString &ZQXMLObject::addXMLStringToMutableString(QString &out) const
{
    Utf16Writer writer{out};
    addXML(*this, writer);
    return out;
}

QString ZQXMLObject::stringWithDocType(const std::optional<QString> &docType) const
{
    QString out;
    addXMLStringToString(out, docType);
    return out;
}

QByteArray ZQXMLObject::nsdataWithDocType(const std::optional<QString> &docType, WrittenExtent *extent) const
{
    Utf8Writer out(estimatedXMLSize(*this));
    if (!parent() && !(docType && *docType == kNoProlog)) {
        out.putBytes(kProlog.toUtf8());
        out.put('\n');
        if (docType) {
            out.putBytes(docType->toUtf8());
            out.put('\n');
        }
    }
    addXML(*this, out, extent);
    return out.take();
}

QString ZQXMLObject::xmlString() const
{
    QString out;
    addXMLStringToMutableString(out);
    return out;
}

bool ZQXMLObject::writeText(const QString &path, const QString &text) const
{
    QString reason;
    if (AtomicFile::write(path, text.toUtf8(), &reason))
        return true;
    showBasicErrorAlert(reason, QString());
    return false;
}

bool ZQXMLObject::writeToFile(const QString &path, const std::optional<QString> &docType) const
{
    return writeText(path, stringWithDocType(docType));
}

bool ZQXMLObject::writeXMLStringToFile(const QString &path) const
{
    return writeText(path, xmlString());
}

void ZQXMLObject::copyToSystemClipboardWithDocType(const std::optional<QString> &docType) const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain"), nsdataWithDocType(docType));
    clipboard->setMimeData(mime);
}

void ZQXMLObject::setBasicErrorAlertHandler(BasicErrorAlertHandler handler)
{
    std::lock_guard lock(alertMutex());
    alertHandler() = std::move(handler);
    if (alertHandler())
        SharedState::addReset(&alertHandler(), [] { setBasicErrorAlertHandler(nullptr); });
    else
        SharedState::removeReset(&alertHandler());
}

void ZQXMLObject::showBasicErrorAlert(const QString &error, const QString &message) const
{
    BasicErrorAlertHandler handler;
    {
        std::lock_guard lock(alertMutex());
        handler = alertHandler();
    }
    if (handler)
        handler(error, message);
    else
        zqSystemLog(error);
}
