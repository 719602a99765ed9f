/*
 * Reads a CBOR archive of keyed values straight from its bytes: no tree is built, and an Item is a
 * decoded head with the offset of its content. The constructor first walks the whole input with
 * checkItems, because the readers after it index the bytes without further bounds checks. It then
 * leaves the "$top" map open as the first scope and notes the offset of each object record. Decode
 * calls search the innermost scope; objectAt and inlineValue open a scope around the decoding of a
 * record and close it afterwards. The first error stays, and lookups then find nothing, so a
 * caller may decode several keys before asking whether the archive failed.
 */
#include "platform/KeyedUnarchiver.h"

#include "platform/ArchiveRegistry.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiveFormat.h"
#include "platform/SharedState.h"

#include <QAnyStringView>
#include <QCborError>
#include <QCborStreamReader>
#include <QUtf8StringView>
#include <QVarLengthArray>
#include <QFloat16>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

using namespace KeyedArchiveFormat;

namespace
{

// Qt's reader refuses containers nested deeper than this; so does the check below.
constexpr int kMaxNesting = 1024;

// The head of a CBOR item: major type, additional information and its argument.
struct Head {
    quint8 major = 0;
    quint8 info = 0;
    // A number, length, count, tag or the raw bits of a float, depending on the major type. With
    // info 31 it merely repeats 31 and means nothing, so info has to be tested first.
    quint64 arg = 0;
    qsizetype next = 0; // just after the head
};

// False when the bytes end inside the head, or its additional information is reserved.
bool readHead(const uchar *bytes, qsizetype size, qsizetype at, Head &head)
{
    if (at >= size)
        return false;
    head.major = bytes[at] >> 5;
    head.info = bytes[at] & 0x1f;
    head.arg = head.info;
    head.next = at + 1;
    // Below 24 the additional information is itself the argument, and 31 marks an unstated length
    // or a break, so no more bytes belong to the head.
    if (head.info < 24 || head.info == 31)
        return true;
    // info is already filled in here, which lets checkItems tell the two failures apart: above 27
    // it reports an illegal number, otherwise bytes that ran out.
    if (head.info > 27)
        return false;
    // 24 to 27 announce 1, 2, 4 or 8 bytes, highest first. The bytes 19 01 00 have info 25, so
    // width is 2 and arg grows from 0x01 to 0x0100, which is 256.
    const qsizetype width = qsizetype(1) << (head.info - 24);
    if (size - head.next < width)
        return false;
    head.arg = 0;
    for (qsizetype i = 0; i < width; ++i)
        head.arg = (head.arg << 8) | bytes[head.next + i];
    head.next += width;
    return true;
}

// The outcome of checkItems. overclaimed is reported with error still at NoError, so both must be
// tested; end is filled in just when the walk succeeds.
struct Check {
    QCborError error{QCborError::NoError};
    qsizetype at = 0;
    bool overclaimed = false;
    qsizetype end = 0; // just after the root item
};

// Walks every item once before anything is decoded, as Qt's reader would read it: heads
// whole, text valid UTF-8, breaks only where a list or string in chunks may end, containers
// nested at most kMaxNesting deep. A list that states more items than the bytes left, each
// taking at least one byte, is refused before room is made for it. What is decoded afterwards
// may trust the structure.
Check checkItems(const uchar *bytes, qsizetype size)
{
    struct Open {
        qint64 left;         // items still to come; -1 until a break
        qint64 seen;         // items met, to tell a map ended by a break short of a value
        qint8 stringMajor;   // chunks must be strings of this type; -1 outside a string
        bool map;
    };
    // One entry for each array, map, tag or string in chunks that still waits for items. Keeping
    // them here instead of recursing means that deep nesting does not use up the call stack.
    std::vector<Open> open;
    Check check;
    qsizetype at = 0;
    const auto fail = [&](QCborError::Code code, qsizetype where) {
        check.error = QCborError{code};
        check.at = where;
        return check;
    };
    for (;;) {
        // A level was charged to its parent when its head was read, so closing it needs no further
        // counting. Several levels may end at one place: after the 1 in [[1]] both arrays are
        // popped.
        while (!open.empty() && open.back().left == 0)
            open.pop_back();
        // An item takes at least one byte, so nothing open at a position past 0 means that the
        // root item is complete. Whether bytes follow it is left to the caller, who compares end
        // with the size.
        if (open.empty() && at > 0) {
            check.end = at;
            return check;
        }
        Head head;
        if (at >= size)
            return fail(QCborError::EndOfFile, at);
        if (!readHead(bytes, size, at, head))
            return fail(head.info > 27 ? QCborError::IllegalNumber : QCborError::EndOfFile, at);
        if (head.major == 7 && head.info == 31) {
            // A counted level or a tag has left at 0 or more and cannot be ended by a break. In a
            // map an odd seen means that the last key has no value.
            if (open.empty() || open.back().left != -1 || (open.back().map && open.back().seen % 2))
                return fail(QCborError::UnexpectedBreak, at);
            open.pop_back();
            at = head.next;
            if (open.empty()) {
                check.end = at;
                return check;
            }
            continue;
        }
        if (!open.empty()) {
            Open &parent = open.back();
            // Chunks must be strings of the same type with a stated length. textOf and bytesOf
            // rely on this when they take count bytes from a chunk without looking at its kind.
            if (parent.stringMajor >= 0 && (head.major != quint8(parent.stringMajor) || head.info == 31))
                return fail(QCborError::IllegalType, at);
            // Levels of unstated length stay at -1 until their break; a counted level that reaches
            // 0 is popped at the top of the loop.
            if (parent.left > 0)
                --parent.left;
            ++parent.seen;
        }
        const qsizetype left = size - at;
        switch (head.major) {
        case 0:
        case 1:
            if (head.info == 31)
                return fail(QCborError::IllegalNumber, at);
            at = head.next;
            break;
        case 2:
        case 3:
            if (head.info == 31) {
                open.push_back({-1, 0, qint8(head.major), false});
                at = head.next;
                break;
            }
            // Compared as unsigned 64-bit numbers before arg is narrowed, so a huge stated length
            // cannot turn negative and slip through.
            if (head.arg > quint64(size - head.next))
                return fail(QCborError::EndOfFile, at);
            // A chunk is checked on its own, so a letter whose bytes are split between two chunks
            // is refused. utf8Text can therefore convert the chunks one by one.
            if (head.major == 3 &&
                !QUtf8StringView(bytes + head.next, qsizetype(head.arg)).isValidUtf8())
                return fail(QCborError::InvalidUtf8String, at);
            at = head.next + qsizetype(head.arg);
            break;
        case 4:
        case 5: {
            const bool map = head.major == 5;
            if (head.info == 31) {
                open.push_back({-1, 0, -1, map});
            } else {
                // A map needs two items for a pair. With 5 bytes left, 5 / 2 gives 2, so a map
                // that states 3 pairs is refused. Dividing the bytes, instead of doubling arg
                // before the test, also keeps the multiplication in the push below from
                // overflowing.
                if (head.arg > quint64(left) / (map ? 2 : 1)) {
                    check.overclaimed = true;
                    return check;
                }
                open.push_back({qint64(head.arg) * (map ? 2 : 1), 0, -1, map});
            }
            at = head.next;
            break;
        }
        case 6:
            if (head.info == 31)
                return fail(QCborError::IllegalNumber, at);
            // A tag is a level of exactly one item, the value it applies to. variantFor can thus
            // read the item after a tag without asking whether there is one.
            open.push_back({1, 0, -1, false});
            at = head.next;
            break;
        default:
            // A simple value below 32 may not be written in the form with an extra byte.
            if (head.info == 24 && head.arg < 32)
                return fail(QCborError::IllegalSimpleType, at);
            at = head.next;
            break;
        }
        // Tags and strings in chunks count as levels too: 1024 open levels pass and one more
        // fails.
        if (open.size() > size_t(kMaxNesting))
            return fail(QCborError::NestingTooDeep, at);
    }
}

// FNV-1a of a key's UTF-8.
quint32 keyHash(const uchar *bytes, qsizetype size)
{
    // Unsigned wrap-around belongs to the hash. Equal hashes do not prove equal keys; valueIn
    // still compares them with keyIs.
    quint32 hash = 2166136261u;
    for (qsizetype i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// The same of a key given as text: its letters are bytes when it is ASCII, as keys are.
quint32 keyHash(QStringView key)
{
    quint32 hash = 2166136261u;
    for (const QChar c : key) {
        // The first letter beyond ASCII abandons the hash so far and starts again over the UTF-8
        // bytes. Both overloads must agree on a key, or valueIn would skip an entry that matches.
        if (c.unicode() >= 0x80) {
            const QByteArray utf8 = key.toUtf8();
            return keyHash(reinterpret_cast<const uchar *>(utf8.constData()), utf8.size());
        }
        hash = (hash ^ c.unicode()) * 16777619u;
    }
    return hash;
}

// Makes a null string an empty one, so that an empty text held in the archive differs from a
// missing value, for which decodeStringForKey returns a null string.
QString nonNull(QString s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The limit in force for the whole process, atomic so that one thread may read it while another
// sets it.
std::atomic<qint64> maxArchiveBytes{KeyedUnarchiver::MaxInputBytes};

// The text of checked UTF-8 bytes, every character kept: QString::fromUtf8 drops a
// byte-order mark that begins the bytes, and a text may begin with one.
QString utf8Text(const uchar *bytes, qsizetype size)
{
    const auto *text = reinterpret_cast<const char *>(bytes);
    if (size < 3 || std::memcmp(text, "\xEF\xBB\xBF", 3) != 0)
        return QString::fromUtf8(text, size);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(text, size));
}

} // namespace

qint64 KeyedUnarchiver::maxInputBytes()
{
    return maxArchiveBytes;
}

void KeyedUnarchiver::setMaxInputBytesForTesting(qint64 bytes)
{
    // The limit can be lowered but not raised: zero, a negative number or anything above
    // MaxInputBytes gives MaxInputBytes. The 32-bit record offsets depend on that ceiling.
    maxArchiveBytes = bytes > 0 ? std::min(bytes, MaxInputBytes) : MaxInputBytes;
    SharedState::addReset(&maxArchiveBytes, [] { maxArchiveBytes = MaxInputBytes; });
}

// Checks the bytes, then the outer map's archiver name, version and tables, in that order, and
// ends with "$top" as the open scope. A failed check returns early with its reason set. m_bytes
// points into m_data, so m_data must not be modified while the coder lives.
KeyedUnarchiver::KeyedUnarchiver(const QByteArray &data, QSet<QString> allowedClasses)
    : m_allowed(std::move(allowedClasses)), m_data(data),
      m_bytes(reinterpret_cast<const uchar *>(m_data.constData()))
{
    // Every record starts before the archive's end.
    static_assert(MaxInputBytes <= (qint64(1) << 32), "record offsets are held in 32 bits");
    // A placeholder for the early returns below; when the checks pass it is cleared before "$top"
    // is opened.
    m_scopes.append(Scope());
    if (data.size() > maxInputBytes()) {
        failWithError(QStringLiteral("The archive is too large."));
        return;
    }
    const Check check = checkItems(m_bytes, m_data.size());
    if (check.overclaimed) {
        failWithError(QStringLiteral("The archive is damaged (a list claims more items than it holds)."));
        return;
    }
    if (check.error != QCborError::NoError) {
        failWithError(QStringLiteral("The archive is damaged (%1 at byte %2).")
                          .arg(check.error.toString())
                          .arg(check.at));
        return;
    }
    // Our archives end with their one value; bytes after it mean the data was damaged.
    if (check.end != m_data.size()) {
        failWithError(QStringLiteral("The archive is damaged (unexpected bytes after its end)."));
        return;
    }
    // Empty data has already failed the walk as ended too early, so there is an item at 0.
    const Item root = itemAt(0);
    if (root.kind != Item::Map) {
        failWithError(NotAnArchiveError);
        return;
    }
    openScope(root);
    // This takes just the range of indexes off the stack. The entries themselves stay in
    // m_entries, so valueIn can search them until the clear below.
    const Scope archive = m_scopes.takeLast();
    const auto archiver = valueIn(archive, u"$archiver");
    if (!archiver || archiver->kind != Item::Text || textOf(*archiver) != QLatin1String(kArchiverName)) {
        failWithError(NotAnArchiveError);
        return;
    }
    const auto version = valueIn(archive, u"$version");
    // A missing version, or one that is not an integer, gets the same message as a newer one;
    // versions up to kVersion are read.
    if (!version || version->kind != Item::Integer || version->integer > kVersion) {
        failWithError(QStringLiteral("The archive was written by a newer version of the program."));
        return;
    }
    const auto top = valueIn(archive, u"$top");
    const auto objects = valueIn(archive, u"$objects");
    if (!top || top->kind != Item::Map || !objects || objects->kind != Item::Array) {
        failWithError(QStringLiteral("The archive is damaged (its tables are missing)."));
        return;
    }
    // The Items top and objects hold offsets into the bytes, not into m_entries, so they outlive
    // this. Clearing both makes "$top" scope 0, which decodeObjectForKey counts on when it derives
    // a depth from the number of scopes.
    m_entries.clear();
    m_scopes.clear();
    openScope(*top);
    // The stated count is at most the number of bytes that were left, as checkItems made sure, so
    // a small archive cannot ask for a huge table.
    if (!objects->indefinite)
        m_records.reserve(size_t(objects->count));
    // Notes where the records start and decodes none of them; objectAt does that when a record is
    // first referred to.
    eachElement(*objects, [this](qsizetype at) { m_records.push_back(quint32(at)); });
}

// Reads one head and copies no content. The offset must be the start of an item in bytes that
// passed checkItems, since the result of readHead is not looked at.
KeyedUnarchiver::Item KeyedUnarchiver::itemAt(qsizetype at) const
{
    Head head;
    readHead(m_bytes, m_data.size(), at, head);
    Item item;
    item.content = head.next;
    item.indefinite = head.info == 31;
    // Bytes for a string, elements for an array and pairs for a map. For other kinds it carries no
    // meaning.
    item.count = item.indefinite ? 0 : qint64(head.arg);
    constexpr quint64 maxInteger = quint64(std::numeric_limits<qint64>::max());
    switch (head.major) {
    case 0:
        // Beyond 64-bit integers, as Qt's reader does: a double.
        if (head.arg > maxInteger) {
            item.kind = Item::Double;
            item.number = double(head.arg);
        } else {
            item.kind = Item::Integer;
            item.integer = qint64(head.arg);
        }
        break;
    case 1:
        if (head.arg > maxInteger) {
            item.kind = Item::Double;
            item.number = -1.0 - double(head.arg);
        } else {
            item.kind = Item::Integer;
            // The argument n stands for -1 - n: the byte 0x20 has n = 0 and gives -1. The largest
            // n that gets here, 2^63 - 1, gives exactly the lowest qint64, so the subtraction
            // cannot overflow.
            item.integer = -1 - qint64(head.arg);
        }
        break;
    case 2:
        item.kind = Item::Bytes;
        break;
    case 3:
        item.kind = Item::Text;
        break;
    case 4:
        item.kind = Item::Array;
        break;
    case 5:
        item.kind = Item::Map;
        break;
    case 6:
        item.kind = Item::Tag;
        item.tag = head.arg;
        break;
    default:
        switch (head.info) {
        case 20:
            item.kind = Item::False;
            break;
        case 21:
            item.kind = Item::True;
            break;
        case 22:
            item.kind = Item::Null;
            break;
        case 23:
            item.kind = Item::Undefined;
            break;
        case 25: {
            // readHead has already put the bytes into the machine's own order, so the bits are
            // copied as they are, without a swap; 0x3c00 becomes 1.0.
            const quint16 bits = quint16(head.arg);
            const auto half = qFromUnaligned<qfloat16>(&bits);
            item.kind = Item::Double;
            item.number = double(float(half));
            break;
        }
        case 26: {
            // Narrowed to 32 bits before the copy: taking four bytes straight from the 64-bit
            // argument would give the wrong half on a big-endian machine.
            const quint32 bits = quint32(head.arg);
            float single;
            std::memcpy(&single, &bits, sizeof bits);
            item.kind = Item::Double;
            item.number = single;
            break;
        }
        case 27:
            item.kind = Item::Double;
            std::memcpy(&item.number, &head.arg, sizeof item.number);
            break;
        default:
            item.kind = Item::Simple;
            break;
        }
        break;
    }
    return item;
}

// Returns the offset just after the item at this offset, with all it contains. It loops over a
// stack of counts and does no checks of its own, so it too needs bytes that passed checkItems.
qsizetype KeyedUnarchiver::skip(qsizetype at) const
{
    // Most values are numbers or strings whole: passed by their head alone.
    Head first;
    readHead(m_bytes, m_data.size(), at, first);
    if (first.major <= 1 || first.major == 7)
        return first.next;
    if ((first.major == 2 || first.major == 3) && first.info != 31)
        return first.next + qsizetype(first.arg);
    // Items still to pass at each open level; -1 for a level ended by a break.
    QVarLengthArray<qint64, 32> open;
    // Starts as if inside a level of one item, the one to pass; when that count is used up and no
    // level is open, at is the answer.
    qint64 left = 1;
    for (;;) {
        if (left == 0) {
            if (open.isEmpty())
                return at;
            left = open.last();
            open.removeLast();
            continue;
        }
        // 0xff ends a level only where a new item could start in a level of unstated length. Such
        // a level was entered by putting its parent on the stack, so open is not empty here.
        if (left < 0 && m_bytes[at] == 0xff) {
            ++at;
            left = open.last();
            open.removeLast();
            continue;
        }
        if (left > 0)
            --left;
        Head head;
        readHead(m_bytes, m_data.size(), at, head);
        at = head.next;
        if (head.major == 2 || head.major == 3) {
            if (head.info == 31) {
                open.append(left);
                left = -1;
            } else {
                at += qsizetype(head.arg);
            }
        } else if (head.major == 4 || head.major == 5 || head.major == 6) {
            open.append(left);
            // The parent's count was lowered before it was put away, so it resumes correctly when
            // this level ends. A map of two pairs sets left to 4, a tag sets it to 1. The doubling
            // cannot overflow because checkItems bounded the count by the bytes.
            left = head.info == 31 ? -1 : head.major == 6 ? 1 : qint64(head.arg) * (head.major == 5 ? 2 : 1);
        }
    }
}

// Hands the callback the offset of one element after another. The callback cannot stop the walk,
// so callers keep a flag or test failed() and let the remaining elements go by.
template <class F> void KeyedUnarchiver::eachElement(const Item &array, F &&f) const
{
    qsizetype at = array.content;
    for (qint64 i = 0; array.indefinite ? m_bytes[at] != 0xff : i < array.count; ++i) {
        f(at);
        at = skip(at);
    }
}

// Hands over the offsets of key and value together. A key may be of any kind, so the callback has
// to check it: openScope passes over keys that are not text, while variantFor fails the archive.
template <class F> void KeyedUnarchiver::eachPair(const Item &map, F &&f) const
{
    qsizetype at = map.content;
    for (qint64 i = 0; map.indefinite ? m_bytes[at] != 0xff : i < map.count; ++i) {
        const qsizetype value = skip(at);
        f(at, value);
        at = skip(value);
    }
}

// Walks the whole array when its length is unstated; otherwise the head has the answer.
qint64 KeyedUnarchiver::itemCount(const Item &array) const
{
    if (!array.indefinite)
        return array.count;
    qint64 count = 0;
    eachElement(array, [&count](qsizetype) { ++count; });
    return count;
}

QString KeyedUnarchiver::textOf(const Item &item) const
{
    const auto chunk = [this](qsizetype at, qint64 size) { return utf8Text(m_bytes + at, qsizetype(size)); };
    if (!item.indefinite)
        return chunk(item.content, item.count);
    QString text(QLatin1String(""));
    // A string in chunks is laid out like a list that ends with a break, so it is handed to
    // eachElement dressed as an indefinite Array. The elements are then the chunks, and their
    // count is a length in bytes.
    eachElement(Item{Item::Array, true, 0, 0, 0, 0, item.content}, [&](qsizetype at) {
        const Item part = itemAt(at);
        text += chunk(part.content, part.count);
    });
    return text;
}

// Adds up lengths from the heads alone and copies nothing, so a caller can refuse data by its size
// before calling bytesOf.
qint64 KeyedUnarchiver::byteCount(const Item &item) const
{
    if (!item.indefinite)
        return item.count;
    qint64 count = 0;
    eachElement(Item{Item::Array, true, 0, 0, 0, 0, item.content},
                [&](qsizetype at) { count += itemAt(at).count; });
    return count;
}

QByteArray KeyedUnarchiver::bytesOf(const Item &item) const
{
    const auto chunk = [this](qsizetype at, qint64 size) {
        return QByteArray(reinterpret_cast<const char *>(m_bytes + at), qsizetype(size));
    };
    if (!item.indefinite)
        return chunk(item.content, item.count);
    QByteArray bytes("");
    eachElement(Item{Item::Array, true, 0, 0, 0, 0, item.content}, [&](qsizetype at) {
        const Item part = itemAt(at);
        bytes += chunk(part.content, part.count);
    });
    return bytes;
}

bool KeyedUnarchiver::keyIs(const Entry &entry, QStringView key) const
{
    // A negative length marks a key written in chunks. Its entry holds the offset of the head, not
    // of the first letter, and the text is put together for the comparison.
    if (entry.keyLength < 0)
        return textOf(itemAt(entry.key)) == key;
    const uchar *bytes = m_bytes + entry.key;
    if (entry.keyLength != key.size()) {
        // Only letters beyond ASCII take more bytes in UTF-8 than in UTF-16.
        if (entry.keyLength < key.size() ||
            std::all_of(bytes, bytes + entry.keyLength, [](uchar b) { return b < 0x80; }))
            return false;
        return QAnyStringView::equal(QUtf8StringView(reinterpret_cast<const char *>(bytes), entry.keyLength),
                                     key);
    }
    // Of the same length, they are equal only when both are ASCII.
    for (qsizetype i = 0; i < entry.keyLength; ++i) {
        // Without the first test the bytes c3 a9, which are the single letter U+00E9, would match
        // a key of the two letters U+00C3 and U+00A9.
        if (bytes[i] >= 0x80 || bytes[i] != key[i].unicode())
            return false;
    }
    return true;
}

// Appends the map's text keys to the shared m_entries and pushes the range they take. Scopes
// therefore lie one after another and must be closed in the reverse order. Values are not decoded,
// just located.
void KeyedUnarchiver::openScope(const Item &map)
{
    Scope scope;
    scope.begin = qsizetype(m_entries.size());
    eachPair(map, [this](qsizetype key, qsizetype value) {
        const Item k = itemAt(key);
        if (k.kind != Item::Text)
            return;
        if (k.indefinite) {
            // Hashed from the joined text, so a key written in chunks gets the same hash as the
            // same key written whole.
            const QByteArray utf8 = textOf(k).toUtf8();
            m_entries.push_back({key, -1, value, keyHash(reinterpret_cast<const uchar *>(utf8.constData()), utf8.size())});
        } else {
            m_entries.push_back({k.content, qsizetype(k.count), value, keyHash(m_bytes + k.content, qsizetype(k.count))});
        }
    });
    scope.end = qsizetype(m_entries.size());
    m_scopes.append(scope);
}

// Cuts m_entries back to where the innermost scope began. Items already looked up stay usable,
// because they refer to the archive's bytes and not to the entries.
void KeyedUnarchiver::closeScope()
{
    m_entries.resize(size_t(m_scopes.takeLast().begin));
}

// The first value under the key, as Qt's maps answer.
std::optional<KeyedUnarchiver::Item> KeyedUnarchiver::valueIn(const Scope &scope, QStringView key) const
{
    // The hash is computed once and rules out most entries, so the letters are compared just where
    // the hashes agree.
    const quint32 hash = keyHash(key);
    for (qsizetype i = scope.begin; i < scope.end; ++i) {
        const Entry &entry = m_entries[size_t(i)];
        if (entry.hash == hash && keyIs(entry, key))
            return itemAt(entry.value);
    }
    return std::nullopt;
}

void KeyedUnarchiver::failWithError(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
}

void KeyedUnarchiver::failKind(const QString &key, const char *expected)
{
    failWithError(QStringLiteral("The value under \"%1\" is not %2.").arg(key, QLatin1String(expected)));
}

// Searches the innermost scope alone, not those around it. A caller's key that begins with "$" is
// escaped first, so asking for "$class" looks for "$$class" and cannot reach the format's own
// entry.
std::optional<KeyedUnarchiver::Item> KeyedUnarchiver::lookup(const QString &key) const
{
    if (failed())
        return std::nullopt;
    if (key.startsWith(u'$'))
        return valueIn(m_scopes.last(), escapedKey(key));
    return valueIn(m_scopes.last(), key);
}

// Keys of the innermost scope in the order of the archive, as callers would pass them: "$$name"
// comes back as "$name" and "$class" is left out. After a failure the list is empty.
QStringList KeyedUnarchiver::allKeys() const
{
    QStringList keys;
    if (failed())
        return keys;
    const Scope &scope = m_scopes.last();
    for (qsizetype i = scope.begin; i < scope.end; ++i) {
        const Entry &entry = m_entries[size_t(i)];
        const QString key =
            entry.keyLength < 0 ? textOf(itemAt(entry.key)) : utf8Text(m_bytes + entry.key, entry.keyLength);
        // "$class" and the like are the format's own; a key of the object's beginning with "$"
        // is stored with one more.
        if (key.startsWith(QLatin1String("$$")))
            keys.append(key.mid(1));
        else if (!key.startsWith(u'$'))
            keys.append(key);
    }
    return keys;
}

bool KeyedUnarchiver::containsValueForKey(const QString &key) const
{
    return lookup(key).has_value();
}

bool KeyedUnarchiver::isNumber(const Item &item) const
{
    // A tagged integer is accepted by its tag alone, so asDouble and integerFor still check what
    // the tag holds.
    return item.kind == Item::Integer || item.kind == Item::Double || item.kind == Item::False ||
           item.kind == Item::True || (item.kind == Item::Tag && item.tag == quint64(kTagInt64));
}

// Booleans count as numbers, as they do for the readers of these archives.
std::optional<double> KeyedUnarchiver::asDouble(const Item &item) const
{
    switch (item.kind) {
    case Item::Integer:
        // Beyond 2^53 a double cannot hold every integer, so the last digits may be rounded.
        // integerFor does not come this way and keeps them exact.
        return double(item.integer);
    case Item::Double:
        return item.number;
    case Item::False:
        return 0.0;
    case Item::True:
        return 1.0;
    case Item::Tag:
        if (item.tag == quint64(kTagInt64)) {
            const Item inner = itemAt(item.content);
            if (inner.kind == Item::Integer)
                return double(inner.integer);
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Returns none both for a missing key and for a value of the wrong kind, but only the second fails
// the archive. The callers can therefore fall back to a default in either case.
std::optional<double> KeyedUnarchiver::numberFor(const QString &key)
{
    const auto value = lookup(key);
    if (!value)
        return std::nullopt;
    const auto number = asDouble(*value);
    if (!number) {
        failKind(key, "a number");
        return number;
    }
    return FileNumbers::checked(*number);
}

std::optional<qint64> KeyedUnarchiver::integerFor(const QString &key, qint64 min, qint64 max)
{
    const auto value = lookup(key);
    if (!value)
        return std::nullopt;
    if (!isNumber(*value)) {
        failKind(key, "a number");
        return std::nullopt;
    }
    qint64 result = 0;
    if (value->kind == Item::Double) {
        // A double truncates toward zero, as a cast would; one that has no integer fails.
        const double d = std::trunc(value->number);
        // Tested before the cast, because converting a double out of range is undefined. For 32
        // bits the bound is 2147483648.0, so 2147483647.9, cut to 2147483647, still passes. For 64
        // bits double(max) rounds up to 2^63 and adding 1.0 leaves it there, which is the first
        // double that does not fit.
        if (!std::isfinite(d) || d < double(min) || d >= double(max) + 1.0) {
            failKind(key, "an integer in range");
            return std::nullopt;
        }
        result = qint64(d);
    } else if (value->kind == Item::False || value->kind == Item::True) {
        result = value->kind == Item::True ? 1 : 0;
    } else {
        const Item integer = value->kind == Item::Tag ? itemAt(value->content) : *value;
        if (integer.kind != Item::Integer) {
            failKind(key, "a number");
            return std::nullopt;
        }
        result = integer.integer;
    }
    // Catches integers stored as such: 3000000000 read as a 32-bit value fails here instead of
    // wrapping to a negative number.
    if (result < min || result > max) {
        failKind(key, "an integer in range");
        return std::nullopt;
    }
    return result;
}

bool KeyedUnarchiver::decodeBoolForKey(const QString &key)
{
    const auto number = numberFor(key);
    // Anything but zero is true, and a missing key is false without failing.
    return number && *number != 0.0;
}

qint32 KeyedUnarchiver::decodeInt32ForKey(const QString &key)
{
    // A missing key gives 0 and does not fail the archive; a caller who must tell that from a
    // stored 0 asks containsValueForKey. The 64-bit and floating-point readers do the same.
    return qint32(
        integerFor(key, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()).value_or(0));
}

qint64 KeyedUnarchiver::decodeInt64ForKey(const QString &key)
{
    return integerFor(key, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())
        .value_or(0);
}

double KeyedUnarchiver::decodeDoubleForKey(const QString &key)
{
    return numberFor(key).value_or(0.0);
}

float KeyedUnarchiver::decodeFloatForKey(const QString &key)
{
    // Held within single precision by numberFor, so the narrowing cannot overflow.
    return float(numberFor(key).value_or(0.0));
}

// A tagged array of exactly `count` numbers, each an integer or a double.
bool KeyedUnarchiver::doublesFor(const QString &key, quint64 tag, int count, const char *what, double *out)
{
    const auto value = lookup(key);
    if (!value)
        return false;
    const Item array = value->kind == Item::Tag ? itemAt(value->content) : Item();
    // The count must be settled before the walk: the walk writes to out for each element, and out
    // has room for just count numbers.
    if (value->tag != tag || array.kind != Item::Array || itemCount(array) != count) {
        failKind(key, what);
        return false;
    }
    // The walk runs to its end even after a bad element, so out may be partly filled. Callers may
    // use it only when true is returned.
    bool sound = true;
    int i = 0;
    eachElement(array, [&](qsizetype at) {
        const Item item = itemAt(at);
        // A double is never converted to an integer here: that is undefined when it is huge.
        if (item.kind == Item::Double)
            out[i] = FileNumbers::checked(item.number);
        else if (item.kind == Item::Integer)
            out[i] = FileNumbers::checked(double(item.integer));
        else
            sound = false;
        ++i;
    });
    if (!sound)
        failKind(key, what);
    return sound;
}

QPointF KeyedUnarchiver::decodePointForKey(const QString &key)
{
    double n[2];
    return doublesFor(key, quint64(kTagPoint), 2, "a point", n) ? QPointF(n[0], n[1]) : QPointF();
}

QSizeF KeyedUnarchiver::decodeSizeForKey(const QString &key)
{
    double n[2];
    // A missing size is 0 by 0; a default QSizeF would be -1 by -1, which Qt treats as invalid.
    return doublesFor(key, quint64(kTagSize), 2, "a size", n) ? QSizeF(n[0], n[1]) : QSizeF(0, 0);
}

QRectF KeyedUnarchiver::decodeRectForKey(const QString &key)
{
    double n[4];
    return doublesFor(key, quint64(kTagRect), 4, "a rectangle", n) ? QRectF(n[0], n[1], n[2], n[3]) : QRectF();
}

QVariant KeyedUnarchiver::decodeObjectForKey(const QString &key)
{
    const auto value = lookup(key);
    if (!value)
        return {};
    // The scopes already open give the starting depth: 0 at the top level, 1 inside an object
    // found there. An object that decodes another from its initWithCoder thus goes on counting
    // instead of starting again at 0.
    QVariant result = variantFor(*value, int(m_scopes.size()) - 1);
    return failed() ? QVariant() : result;
}

// A missing key or a stored null gives a null string without failing, an empty text gives one that
// is empty but not null, and a value of another kind fails the archive.
QString KeyedUnarchiver::decodeStringForKey(const QString &key)
{
    const auto value = lookup(key);
    if (!value || value->kind == Item::Null)
        return {};
    if (value->kind != Item::Text) {
        failKind(key, "text");
        return {};
    }
    return nonNull(textOf(*value));
}

QByteArray KeyedUnarchiver::decodeDataForKey(const QString &key)
{
    const auto value = lookup(key);
    if (!value || value->kind == Item::Null)
        return {};
    if (value->kind != Item::Bytes) {
        failKind(key, "data");
        return {};
    }
    const QByteArray bytes = bytesOf(*value);
    // Keeps stored data of no length apart from a missing key, which gives a null QByteArray.
    return bytes.isNull() ? QByteArray("") : bytes;
}

std::optional<QVariantList> KeyedUnarchiver::decodeArrayForKey(const QString &key)
{
    const auto value = lookup(key);
    if (!value || value->kind == Item::Null)
        return std::nullopt;
    if (value->kind != Item::Array) {
        failKind(key, "an array");
        return std::nullopt;
    }
    // Looks the key up again, so that the elements get the depth count and error handling of
    // decodeObjectForKey. One element that fails makes the whole array none.
    const QVariant list = decodeObjectForKey(key);
    return failed() ? std::nullopt : std::optional<QVariantList>(list.toList());
}

std::optional<QVariantMap> KeyedUnarchiver::decodeDictionaryForKey(const QString &key)
{
    const auto value = lookup(key);
    if (!value || value->kind == Item::Null)
        return std::nullopt;
    // Just a bare map is a dictionary. Objects and registered values stand under a tag, so they
    // are refused here.
    if (value->kind != Item::Map) {
        failKind(key, "a dictionary");
        return std::nullopt;
    }
    const QVariant map = decodeObjectForKey(key);
    return failed() ? std::nullopt : std::optional<QVariantMap>(map.toMap());
}

// Turns an item into a QVariant, calling itself for whatever the item contains with the depth
// raised by one. An invalid QVariant may be a stored null as well as a failure, so failed() has to
// be asked to tell them apart.
QVariant KeyedUnarchiver::variantFor(const Item &value, int depth)
{
    if (failed())
        return {};
    if (depth > kMaxDepth) {
        failWithError(QStringLiteral("The archive is nested too deeply."));
        return {};
    }
    switch (value.kind) {
    case Item::Null:
    case Item::Undefined:
        return {};
    case Item::False:
        return false;
    case Item::True:
        return true;
    case Item::Integer:
        // A plain 5 comes back as int and a plain 3000000000 as qint64. Under kTagInt64 even a 5
        // stays a qint64, which keeps the type for code that looks at the variant's type.
        if (value.integer >= std::numeric_limits<int>::min() && value.integer <= std::numeric_limits<int>::max())
            return int(value.integer);
        return value.integer;
    case Item::Double:
        return FileNumbers::checked(value.number);
    case Item::Text:
        return nonNull(textOf(value));
    case Item::Bytes: {
        const QByteArray bytes = bytesOf(value);
        return bytes.isNull() ? QByteArray("") : bytes;
    }
    case Item::Array: {
        QVariantList list;
        if (!value.indefinite)
            list.reserve(qsizetype(value.count));
        eachElement(value, [&](qsizetype at) {
            if (!failed())
                list.append(variantFor(itemAt(at), depth + 1));
        });
        return failed() ? QVariant() : QVariant(list);
    }
    case Item::Map: {
        QVariantMap map;
        eachPair(value, [&](qsizetype keyAt, qsizetype valueAt) {
            if (failed())
                return;
            const Item key = itemAt(keyAt);
            if (key.kind != Item::Text) {
                failWithError(QStringLiteral("The archive is damaged (a dictionary key is not text)."));
                return;
            }
            map.insert(textOf(key), variantFor(itemAt(valueAt), depth + 1));
        });
        return failed() ? QVariant() : QVariant(map);
    }
    case Item::Tag: {
        const Item inner = itemAt(value.content);
        if (value.tag == quint64(kTagInt64) && inner.kind == Item::Integer)
            return inner.integer;
        if (value.tag == quint64(kTagObjectRef))
            return objectAt(inner, depth + 1);
        if (value.tag == quint64(kTagValue))
            return inlineValue(inner, depth + 1);
        // The count of numbers a geometry tag needs, with 0 for any other tag. An unknown tag, a
        // wrong count or content of the wrong kind leaves the switch and ends in the error below
        // it. As the count is at most 4, the walk stays within n.
        const int count = value.tag == quint64(kTagRect)                                            ? 4
                          : (value.tag == quint64(kTagPoint) || value.tag == quint64(kTagSize)) ? 2
                                                                                                 : 0;
        if (count > 0 && inner.kind == Item::Array && itemCount(inner) == count) {
            double n[4] = {};
            bool sound = true;
            int i = 0;
            eachElement(inner, [&](qsizetype at) {
                const Item item = itemAt(at);
                if (item.kind != Item::Integer && item.kind != Item::Double)
                    sound = false;
                else
                    n[i] = FileNumbers::checked(item.kind == Item::Double ? item.number : double(item.integer));
                ++i;
            });
            if (!sound) {
                failWithError(QStringLiteral("The archive is damaged (a bad geometry value)."));
                return {};
            }
            if (value.tag == quint64(kTagPoint))
                return QPointF(n[0], n[1]);
            if (value.tag == quint64(kTagSize))
                return QSizeF(n[0], n[1]);
            return QRectF(n[0], n[1], n[2], n[3]);
        }
        break;
    }
    default:
        break;
    }
    failWithError(QStringLiteral("The archive is damaged (a value of unknown kind)."));
    return {};
}

QVariant KeyedUnarchiver::objectAt(const Item &indexValue, int depth)
{
    if (indexValue.kind != Item::Integer || indexValue.integer < 0 ||
        quint64(indexValue.integer) >= m_records.size()) {
        failWithError(QStringLiteral("The archive is damaged (a reference to a missing object)."));
        return {};
    }
    const qsizetype index = qsizetype(indexValue.integer);
    // A later reference to the same record gets the variant kept from the first, so the object is
    // not created or initialised twice.
    auto done = m_decoded.constFind(index);
    if (done != m_decoded.constEnd())
        return *done;
    // The record's own initWithCoder is still running and has led back to it. It is not in
    // m_decoded yet, so going on would recurse into the same record again.
    if (m_inProgress.contains(index)) {
        failWithError(QStringLiteral("The archive is damaged (an object contains itself)."));
        return {};
    }
    if (depth > kMaxDepth) {
        failWithError(QStringLiteral("The archive is nested too deeply."));
        return {};
    }
    const Item record = itemAt(m_records[size_t(index)]);
    if (record.kind != Item::Map) {
        failWithError(QStringLiteral("The archive is damaged (an object without a class)."));
        return {};
    }
    // From here on each way out has to close the scope, or the caller's next lookups would search
    // this record instead of its own.
    openScope(record);
    const auto classValue = valueIn(m_scopes.last(), u"$class");
    if (!classValue || classValue->kind != Item::Text) {
        closeScope();
        failWithError(QStringLiteral("The archive is damaged (an object without a class)."));
        return {};
    }
    const QString className = textOf(*classValue);
    // Tested before create, so no object of a class outside the set is made or handed any data.
    if (!m_allowed.contains(className)) {
        closeScope();
        failWithError(
            QStringLiteral("The archive holds an object of class \"%1\", which is not allowed here.")
                .arg(className));
        return {};
    }
    ArchivableRef object = ArchiveRegistry::create(className);
    if (!object) {
        closeScope();
        failWithError(QStringLiteral("The archive holds an object of unknown class \"%1\".").arg(className));
        return {};
    }

    m_inProgress.insert(index);
    ArchivableRef result;
    // The scope is still open and the index still in progress while both calls run, so either may
    // decode keys of this record. A replacement takes the object's place for all references to the
    // index.
    if (object->initWithCoder(*this) && !failed()) {
        ArchivableRef replacement = object->awakeAfterUsingCoder(*this);
        result = replacement ? replacement : object;
    }
    closeScope();
    m_inProgress.remove(index);
    if (failed())
        return {};
    // Reached also when initWithCoder returned false without setting an error: the empty result is
    // then kept for this index, and the rest of the archive goes on decoding.
    const QVariant value = archivableVariant(result);
    m_decoded.insert(index, value);
    return value;
}

// Decodes a registered value type held in place under its tag. It has no index, so nothing is
// cached, and two equal values are decoded separately.
QVariant KeyedUnarchiver::inlineValue(const Item &recordValue, int depth)
{
    if (recordValue.kind != Item::Map) {
        failWithError(QStringLiteral("The archive is damaged (a value without a class)."));
        return {};
    }
    openScope(recordValue);
    const auto classValue = valueIn(m_scopes.last(), u"$class");
    if (!classValue || classValue->kind != Item::Text) {
        closeScope();
        failWithError(QStringLiteral("The archive is damaged (a value without a class)."));
        return {};
    }
    const QString className = textOf(*classValue);
    const auto *type = ArchiveRegistry::valueTypeNamed(className);
    if (!type) {
        closeScope();
        failWithError(QStringLiteral("The archive holds a value of unknown type \"%1\".").arg(className));
        return {};
    }
    // The type reads its fields through this coder's decode methods, which find them because the
    // value's own scope is the innermost one.
    QVariant value = type->decode(*this);
    closeScope();
    return failed() ? QVariant() : value;
}

// A look at 64 bytes at most, asking that the first key of the map be "$archiver". The rest is not
// checked, so the constructor may still refuse the data.
bool KeyedUnarchiver::beginsAsArchive(const QByteArray &head)
{
    QCborStreamReader reader(head.constData(), std::min<qsizetype>(head.size(), 64));
    if (!reader.isMap() || !reader.enterContainer() || !reader.isString())
        return false;
    QString key;
    QCborStreamReader::StringResult<QString> chunk = reader.readString();
    // A key may come in chunks, so reading goes on until the end of the string is reported. The
    // length bound stops a long key early; the status is then still Ok and the answer is false.
    for (; chunk.status == QCborStreamReader::Ok && key.size() <= 16; chunk = reader.readString())
        key += chunk.data;
    return chunk.status == QCborStreamReader::EndOfString && key == QLatin1String("$archiver");
}

bool KeyedUnarchiver::mayBeginArchive(QByteArrayView head)
{
    if (head.isEmpty())
        return false;
    // Major type 5; the additional information 28 to 30 is reserved, so no item begins so.
    const auto first = static_cast<unsigned char>(head.front());
    const unsigned info = first & 0x1f;
    // Accepts the first bytes 0xa0 to 0xbb and 0xbf. One byte can rule an archive out but not
    // prove it.
    return (first >> 5) == 5 && (info < 28 || info == 31);
}

bool KeyedUnarchiver::isNone(const std::optional<Item> &item)
{
    return !item || item->kind == Item::Null || item->kind == Item::Undefined;
}

// Tells an archive with nothing under "root" from one whose root is there but gave no value. It is
// to be asked of a coder that has not failed, since lookup finds nothing after a failure.
QString KeyedUnarchiver::noRootReason() const
{
    return isNone(lookup(QStringLiteral("root"))) ? NoRootObjectReason : UnreadRootObjectReason;
}

KeyedUnarchiver::Result KeyedUnarchiver::unarchivedObject(const QByteArray &data,
                                                          const QSet<QString> &allowedClasses)
{
    KeyedUnarchiver coder(data, allowedClasses);
    Result result;
    // Needs no check of the constructor first: if that failed, the decoding returns nothing and
    // errorString still has the first reason.
    result.value = coder.decodeObjectForKey(QStringLiteral("root"));
    result.error = coder.errorString();
    if (!result.ok())
        result.value = QVariant();
    else if (!result.value.isValid())
        result.noValueReason = coder.noRootReason();
    return result;
}

KeyedUnarchiver::Result KeyedUnarchiver::rootDictionaryData(const QByteArray &data, const QString &key,
                                                            qint64 maxBytes)
{
    // No class is allowed because no object gets decoded; one value of the root map is located and
    // copied.
    KeyedUnarchiver coder(data, {});
    Result result;
    const auto root = coder.lookup(QStringLiteral("root"));
    // failed() has to be tested along with isNone: after a failure lookup returns none, and a
    // damaged archive would be reported as one without a root.
    if (!coder.failed() && isNone(root)) {
        result.noValueReason = NoRootObjectReason;
        return result;
    }
    if (!coder.failed() && root->kind != Item::Map) {
        result.notADictionary = true;
        return result;
    }
    if (coder.failed()) {
        result.error = coder.errorString();
        return result;
    }
    // Opens the dictionary as a scope so that lookup can find the key in it without decoding the
    // other values. The Item found stays good after closeScope.
    coder.openScope(*root);
    const auto value = coder.lookup(key);
    coder.closeScope();
    // A missing key or a null is not an error: the result goes back without a value and without a
    // reason.
    if (!value || value->kind == Item::Null)
        return result;
    if (value->kind != Item::Bytes) {
        result.error = QStringLiteral("The value under \"%1\" is not data.").arg(key);
        return result;
    }
    // From the length the string declares, before a byte of it is copied.
    if (coder.byteCount(*value) > maxBytes) {
        result.tooLarge = true;
        return result;
    }
    result.value = coder.bytesOf(*value);
    return result;
}
