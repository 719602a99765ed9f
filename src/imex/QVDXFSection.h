// A named list of a DXF drawing: pairs and nested lists in file order. The base of every list
// kind (the HEADER, TABLES, BLOCKS, ENTITIES and OBJECTS sections, a table, a block, an entity);
// each kind overrides how it takes the pairs of a read (the reading dispatch) and how it writes
// itself back as DXF text.
//
// A drawing is held compactly, as a read of a large file must stay within a small multiple of
// its size: a list keeps its pairs back to back in one buffer (each code, then its value's UTF-8
// bytes), not as an object per pair, and hands out members as values when walked.
#pragma once

#include "imex/QVDXFPair.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

class QTextStream;
class QVDXFSection;

// One member of a list as the list hands it out: a pair (a copy) or a nested list, which the
// list owns.
class QVDXFMember
{
public:
    explicit QVDXFMember(QVDXFPair pair) : _pair(std::move(pair)) {}
    explicit QVDXFMember(QVDXFSection *section) : _section(section) {}

    const QVDXFPair *pair() const { return _pair ? &*_pair : nullptr; }
    QVDXFSection *section() const { return _section; }

private:
    std::optional<QVDXFPair> _pair;
    QVDXFSection *_section = nullptr;
};

class QVDXFSection
{
public:
    // The members in file order, walked from the list's buffer.
    class Members
    {
    public:
        class iterator
        {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = QVDXFMember;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = QVDXFMember;

            iterator() = default;
            QVDXFMember operator*() const;
            iterator &operator++();
            iterator operator++(int)
            {
                iterator was = *this;
                ++*this;
                return was;
            }
            bool operator==(const iterator &other) const { return _offset == other._offset; }

        private:
            friend class Members;
            iterator(const QVDXFSection *list, qsizetype offset, std::size_t section)
                : _list(list), _offset(offset), _section(section)
            {
            }
            const QVDXFSection *_list = nullptr;
            qsizetype _offset = 0;
            std::size_t _section = 0;
        };

        explicit Members(const QVDXFSection &list) : _list(&list) {}
        iterator begin() const;
        iterator end() const;
        std::size_t size() const;
        bool empty() const { return size() == 0; }
        // Walks from the start: for look-ups of a few members.
        QVDXFMember operator[](std::size_t index) const;
        QVDXFMember front() const { return (*this)[0]; }
        QVDXFMember back() const { return (*this)[size() - 1]; }

    private:
        const QVDXFSection *_list;
    };

    explicit QVDXFSection(const QString &name) : _name(name) {}
    virtual ~QVDXFSection();
    QVDXFSection(const QVDXFSection &) = delete;
    QVDXFSection &operator=(const QVDXFSection &) = delete;

    virtual QString name() const { return _name; }
    void setName(const QString &name) { _name = name; }
    Members objects() const { return Members(*this); }
    std::size_t memberCount() const { return _count; }

    // The reading dispatch: takes one pair of a read, its value as UTF-8 bytes. False when the
    // pair found no receiver and was dropped, so that the reader can say how many it skipped.
    virtual bool addObjectWithCodeUtf8(int code, QByteArrayView value);
    // The same for a value given as text.
    bool addObjectWithCode(int code, const QString &value) { return addObjectWithCodeUtf8(code, value.toUtf8()); }
    // Appended to this list itself, never through the dispatch: "%i" and "%f" of the number.
    void addObjectWithCode(int code, int intValue);
    void addObjectWithCode(int code, double floatValue);

    // For lists of pairs only (entities, entries, objects, a block's own pairs).
    std::optional<QString> valueForCode(int code) const;
    QStringList valuesForCode(int code) const;
    // Each value of the code in order, as UTF-8 bytes that live as long as the list is unchanged;
    // false from the visitor stops the walk.
    void visitValuesForCode(int code, const std::function<bool(QByteArrayView)> &visit) const;
    bool hasCode(int code) const;

    // The whole member as DXF text, framing included, and the members' text alone.
    virtual void appendDXFStringToMutableString(QString &text) const;
    virtual void appendInnerDXFToMutableString(QString &text) const;
    QString dxfString() const
    {
        QString text;
        appendDXFStringToMutableString(text);
        return text;
    }

    // A diagnostic dump.
    virtual void printObjects(QTextStream &out) const;

    // Gives back the room kept for more members, once a read has finished with the list.
    void squeeze();

protected:
    void appendPair(int code, const std::optional<QString> &value);
    void appendPairUtf8(int code, QByteArrayView value);
    // Appends a nested list and answers it, still owned here.
    template <class Section> Section *appendSection(std::unique_ptr<Section> section)
    {
        Section *added = section.get();
        appendOwnedSection(std::unique_ptr<QVDXFSection>(std::move(section)));
        return added;
    }
    void insertSection(std::size_t index, std::unique_ptr<QVDXFSection> section);
    // The pairs as "%i  %s" lines of a dump.
    void printPairs(QTextStream &out) const;
    // Each member's dump.
    void printMembers(QTextStream &out) const;

private:
    void appendOwnedSection(std::unique_ptr<QVDXFSection> section);
    // Each pair's code and value in order, absent values included; false stops the walk.
    template <class Visit> void forEachPair(Visit &&visit) const;

    QString _name;
    // Per member a head, the code and a tag that is the value's length or marks an absent value
    // or a nested list (16 bits each when they fit), then the value's bytes.
    QByteArray _members;
    // The nested lists, in member order.
    std::vector<std::unique_ptr<QVDXFSection>> _sections;
    std::size_t _count = 0;
};

// Two names equal for the name look-ups, which ignore case.
inline bool dxfNamesMatch(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
