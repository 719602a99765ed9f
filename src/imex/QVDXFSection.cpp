/*
 * Packs a list's pairs into one byte buffer and reads them back by walking it from the front. Each
 * append writes a head and then the value's bytes; a nested list leaves just a marked head in the
 * buffer, while the list itself goes into a vector beside it. The buffer, the vector and the
 * member count must change together, as the n-th marked head stands for the n-th vector element.
 * Look-ups by code walk the raw bytes without building members, whereas DXF text and dumps go
 * through the member iterator.
 */
#include "imex/QVDXFSection.h"

#include "platform/FixedText.h"

#include <QTextStream>

#include <cstring>

namespace
{

// A member's head: its code, and a tag that is the value's byte length or one of these two.
constexpr quint32 AbsentValueTag = 0xFFFFFFFFu;
constexpr quint32 SectionTag = 0xFFFFFFFEu;
// Written in 16 bits each, which every pair of a usual drawing fits: a code outside them is
// LongMark followed by its 32 bits; the tags have short forms of their own, and a length that
// does not fit is LongLength followed by its 32 bits.
constexpr quint16 LongMark = 0xFFFF;
// The values from 0xFFFD up are taken by these three, so the longest value with a 16-bit length
// has 65532 bytes; one of 65533 already takes the long form.
constexpr quint16 ShortAbsent = 0xFFFF;
constexpr quint16 ShortSection = 0xFFFE;
constexpr quint16 LongLength = 0xFFFD;

struct Head {
    qint32 code = 0;
    quint32 tag = 0;
    // The head's own bytes, and the value's after them.
    qsizetype bytes = 0;
    // The two marker tags have no bytes after the head; taken as lengths they would send a walk
    // about 4 GB past the member.
    qsizetype valueBytes() const { return tag == AbsentValueTag || tag == SectionTag ? 0 : qsizetype(tag); }
    qsizetype memberBytes() const { return bytes + valueBytes(); }
};

// Copied out with memcpy because a head follows a value of any length and so may start at an
// unaligned address.
template <class T> T readAt(const char *data, qsizetype offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

// The offset must be the start of a member, since nothing in the buffer tells a head from value
// bytes.
Head headAt(const QByteArray &members, qsizetype offset)
{
    const char *data = members.constData();
    Head head;
    // Both 16-bit fields are present in every head. The 32-bit code, if there is one, comes before
    // the 32-bit length, so the growing count also says where the length is. A pair of code 70 and
    // value "12" takes 4 + 2 = 6 bytes.
    head.bytes = 4;
    const quint16 code = readAt<quint16>(data, offset);
    const quint16 tag = readAt<quint16>(data, offset + 2);
    head.code = code;
    if (code == LongMark) {
        head.code = readAt<qint32>(data, offset + head.bytes);
        head.bytes += 4;
    }
    if (tag == ShortAbsent) {
        head.tag = AbsentValueTag;
    } else if (tag == ShortSection) {
        head.tag = SectionTag;
    } else if (tag == LongLength) {
        head.tag = readAt<quint32>(data, offset + head.bytes);
        head.bytes += 4;
    } else {
        head.tag = tag;
    }
    return head;
}

// A head's bytes, written into a buffer of the largest head's size.
struct HeadBytes {
    // Two 16-bit fields and both 32-bit ones: 2 + 2 + 4 + 4.
    char bytes[12];
    qsizetype size = 0;
    QByteArrayView view() const { return QByteArrayView(bytes, size); }
    template <class T> void put(T value)
    {
        std::memcpy(bytes + size, &value, sizeof(T));
        size += qsizetype(sizeof(T));
    }
};

HeadBytes headBytes(qint32 code, quint32 tag)
{
    // Code 65534 is the last short one. Cut to 16 bits, -1 would become 0xFFFF and read back as
    // LongMark, so negative codes take the long form too.
    const bool longCode = code < 0 || code >= qint32(LongMark);
    const bool longLength = tag != AbsentValueTag && tag != SectionTag && tag >= LongLength;
    HeadBytes head;
    head.put(longCode ? LongMark : quint16(code));
    head.put(tag == AbsentValueTag ? ShortAbsent
             : tag == SectionTag   ? ShortSection
             : longLength          ? LongLength
                                   : quint16(tag));
    // The code goes before the length, the order in which headAt reads them.
    if (longCode)
        head.put(code);
    if (longLength)
        head.put(tag);
    return head;
}

} // namespace

// ---- Walking the members ----

QVDXFMember QVDXFSection::Members::iterator::operator*() const
{
    // Decoded anew at each dereference: a pair comes out as a copy, a nested list as a pointer
    // that is valid while this list owns it.
    const Head head = headAt(_list->_members, _offset);
    if (head.tag == SectionTag)
        return QVDXFMember(_list->_sections[_section].get());
    if (head.tag == AbsentValueTag)
        return QVDXFMember(QVDXFPair(head.code, std::nullopt));
    return QVDXFMember(QVDXFPair(
        head.code, QString::fromUtf8(_list->_members.constData() + _offset + head.bytes, head.valueBytes())));
}

QVDXFSection::Members::iterator &QVDXFSection::Members::iterator::operator++()
{
    const Head head = headAt(_list->_members, _offset);
    // Counts the nested lists passed so far, which is the vector index of the next one.
    if (head.tag == SectionTag)
        ++_section;
    _offset += head.memberBytes();
    return *this;
}

QVDXFSection::Members::iterator QVDXFSection::Members::begin() const
{
    return iterator(_list, 0, 0);
}

QVDXFSection::Members::iterator QVDXFSection::Members::end() const
{
    // Iterators are compared by offset alone, so a walk ends when it has stepped over the last
    // value's bytes.
    return iterator(_list, _list->_members.size(), _list->_sections.size());
}

std::size_t QVDXFSection::Members::size() const
{
    return _list->_count;
}

QVDXFMember QVDXFSection::Members::operator[](std::size_t index) const
{
    // The index must be below size(), as nothing here stops the walk at the end of the buffer; the
    // same holds for front() and back(), which need a list that is not empty.
    iterator it = begin();
    for (std::size_t i = 0; i < index; ++i)
        ++it;
    return *it;
}

template <class Visit> void QVDXFSection::forEachPair(Visit &&visit) const
{
    // The visitor gets views into the buffer, so it must not add to this list during the walk.
    // Nested lists are stepped over and their pairs are not visited.
    const char *const data = _members.constData();
    for (qsizetype offset = 0; offset < _members.size();) {
        const Head head = headAt(_members, offset);
        if (head.tag != SectionTag) {
            const std::optional<QByteArrayView> value =
                head.tag == AbsentValueTag ? std::nullopt
                                           : std::optional<QByteArrayView>(QByteArrayView(
                                                 data + offset + head.bytes, head.valueBytes()));
            if (!visit(int(head.code), value))
                return;
        }
        offset += head.memberBytes();
    }
}

// ---- Building ----

QVDXFSection::~QVDXFSection() = default;

bool QVDXFSection::addObjectWithCodeUtf8(int code, QByteArrayView value)
{
    // The base list keeps whatever it is given, so no pair is reported as dropped here.
    appendPairUtf8(code, value);
    return true;
}

void QVDXFSection::addObjectWithCode(int code, int intValue)
{
    appendPairUtf8(code, QByteArray::number(intValue));
}

void QVDXFSection::addObjectWithCode(int code, double floatValue)
{
    appendPair(code, FixedText::text(floatValue));
}

void QVDXFSection::appendPair(int code, const std::optional<QString> &value)
{
    if (!value) {
        // Has a tag of its own, so that an absent value stays distinct from an empty one, whose
        // tag is 0.
        _members.append(headBytes(code, AbsentValueTag).view());
        ++_count;
        return;
    }
    appendPairUtf8(code, value->toUtf8());
}

void QVDXFSection::appendPairUtf8(int code, QByteArrayView value)
{
    // A value never comes near 4 GB: the reader's files are far smaller.
    _members.append(headBytes(code, quint32(value.size())).view());
    _members.append(value.data(), value.size());
    ++_count;
}

void QVDXFSection::appendOwnedSection(std::unique_ptr<QVDXFSection> section)
{
    // The code is a filler: for this tag the walks look at the tag alone.
    _members.append(headBytes(0, SectionTag).view());
    _sections.push_back(std::move(section));
    ++_count;
}

void QVDXFSection::insertSection(std::size_t index, std::unique_ptr<QVDXFSection> section)
{
    // The byte offset of the member at the index, and how many lists come before it.
    qsizetype offset = 0;
    std::size_t lists = 0;
    // An index past the last member stops at the buffer's end and so appends. In a list of pair,
    // list, pair, index 2 passes one nested list, so the new one goes second in the vector; at the
    // wrong place there, the two heads would hand out each other's lists.
    for (std::size_t i = 0; i < index && offset < _members.size(); ++i) {
        const Head head = headAt(_members, offset);
        if (head.tag == SectionTag)
            ++lists;
        offset += head.memberBytes();
    }
    _members.insert(offset, headBytes(0, SectionTag).view());
    _sections.insert(_sections.begin() + std::ptrdiff_t(lists), std::move(section));
    ++_count;
}

// Works on this list's own storage; nested lists have to be squeezed by calls of their own.
void QVDXFSection::squeeze()
{
    _members.squeeze();
    _sections.shrink_to_fit();
}

// ---- Look-ups ----

std::optional<QString> QVDXFSection::valueForCode(int code) const
{
    // The first pair of the code decides, even if its value is absent. An empty answer can thus
    // mean no such pair or a pair without a value; hasCode tells the two apart.
    std::optional<QString> found;
    forEachPair([&](int pairCode, const std::optional<QByteArrayView> &value) {
        if (pairCode != code)
            return true;
        found = value ? std::optional<QString>(QString::fromUtf8(*value)) : std::nullopt;
        return false;
    });
    return found;
}

QStringList QVDXFSection::valuesForCode(int code) const
{
    // An absent value gives a null string, which keeps one item per pair of the code.
    QStringList values;
    forEachPair([&](int pairCode, const std::optional<QByteArrayView> &value) {
        if (pairCode == code)
            values << (value ? QString::fromUtf8(*value) : QString());
        return true;
    });
    return values;
}

void QVDXFSection::visitValuesForCode(int code, const std::function<bool(QByteArrayView)> &visit) const
{
    forEachPair([&](int pairCode, const std::optional<QByteArrayView> &value) {
        // Pairs of other codes answer true without calling the visitor, so the walk goes on; an
        // absent value reaches it as an empty view.
        return pairCode != code || visit(value.value_or(QByteArrayView()));
    });
}

bool QVDXFSection::hasCode(int code) const
{
    bool found = false;
    forEachPair([&](int pairCode, const std::optional<QByteArrayView> &) {
        // Overwritten for each pair, but the walk stops at the first match, so a true is not lost.
        found = pairCode == code;
        return !found;
    });
    return found;
}

// ---- Text ----

void QVDXFSection::appendDXFStringToMutableString(QString &text) const
{
    text += QStringLiteral("0\nSECTION\n");
    // A plain section read from a file holds its naming pair first: written once.
    const QVDXFMember first = _count == 0 ? QVDXFMember(nullptr) : objects().front();
    // For an empty list the member has neither pair nor section, so the name is written. An absent
    // value does not equal a name either.
    const QVDXFPair *pair = first.pair();
    if (!pair || pair->code() != 2 || pair->value() != name()) {
        text += QStringLiteral("2\n");
        text += name();
        text += u'\n';
    }
    appendInnerDXFToMutableString(text);
    text += QStringLiteral("0\nENDSEC\n");
}

void QVDXFSection::appendInnerDXFToMutableString(QString &text) const
{
    // A nested list writes itself through its virtual method, so each kind brings its own framing
    // at any depth.
    for (const QVDXFMember &member : objects()) {
        if (const QVDXFPair *pair = member.pair())
            pair->appendDXFStringToMutableString(text);
        else
            member.section()->appendDXFStringToMutableString(text);
    }
}

void QVDXFSection::printPairs(QTextStream &out) const
{
    // Nested lists are left out here; printMembers is the one that goes down into them.
    for (const QVDXFMember &member : objects())
        if (const QVDXFPair *pair = member.pair())
            out << pair->code() << "  " << pair->value().value_or(QString()) << '\n';
}

void QVDXFSection::printMembers(QTextStream &out) const
{
    for (const QVDXFMember &member : objects()) {
        if (const QVDXFPair *pair = member.pair())
            pair->printObjects(out);
        else
            member.section()->printObjects(out);
    }
}

void QVDXFSection::printObjects(QTextStream &out) const
{
    out << "SECTION " << name() << '\n';
    printPairs(out);
    out << '\n';
}
