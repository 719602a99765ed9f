// A named list of a DXF drawing: pairs and nested lists in file order. The base of every list
// kind (the HEADER, TABLES, BLOCKS, ENTITIES and OBJECTS sections, a table, a block, an entity);
// each kind overrides how it takes the pairs of a read (the reading dispatch) and how it writes
// itself back as DXF text.
#pragma once

#include "imex/QVDXFPair.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QTextStream;
class QVDXFSection;

// One member of a list: a pair or a nested list, which the list owns.
class QVDXFMember
{
public:
    explicit QVDXFMember(QVDXFPair pair) : _member(std::move(pair)) {}
    explicit QVDXFMember(std::unique_ptr<QVDXFSection> section) : _member(std::move(section)) {}

    const QVDXFPair *pair() const { return std::get_if<QVDXFPair>(&_member); }
    QVDXFPair *pair() { return std::get_if<QVDXFPair>(&_member); }
    QVDXFSection *section() const
    {
        const auto *section = std::get_if<std::unique_ptr<QVDXFSection>>(&_member);
        return section ? section->get() : nullptr;
    }

private:
    std::variant<QVDXFPair, std::unique_ptr<QVDXFSection>> _member;
};

class QVDXFSection
{
public:
    explicit QVDXFSection(const QString &name) : _name(name) {}
    virtual ~QVDXFSection();
    QVDXFSection(const QVDXFSection &) = delete;
    QVDXFSection &operator=(const QVDXFSection &) = delete;

    virtual QString name() const { return _name; }
    void setName(const QString &name) { _name = name; }
    const std::vector<QVDXFMember> &objects() const { return _objects; }

    // The reading dispatch: takes one pair of a read. False when the pair found no receiver
    // and was dropped, so that the reader can say how many it skipped.
    virtual bool addObjectWithCode(int code, const QString &value);
    // Appended to this list itself, never through the dispatch: "%i" and "%f" of the number.
    void addObjectWithCode(int code, int intValue);
    void addObjectWithCode(int code, double floatValue);

    // For lists of pairs only (entities, entries, objects, a block's own pairs).
    std::optional<QString> valueForCode(int code) const;
    QStringList valuesForCode(int code) const;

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

protected:
    void appendPair(int code, const std::optional<QString> &value) { _objects.emplace_back(QVDXFPair(code, value)); }
    // Appends a nested list and answers it, still owned here.
    template <class Section> Section *appendSection(std::unique_ptr<Section> section)
    {
        Section *added = section.get();
        _objects.emplace_back(std::unique_ptr<QVDXFSection>(std::move(section)));
        return added;
    }
    void insertSection(std::size_t index, std::unique_ptr<QVDXFSection> section);
    // The pairs as "%i  %s" lines of a dump.
    void printPairs(QTextStream &out) const;
    // Each member's dump.
    void printMembers(QTextStream &out) const;

private:
    QString _name;
    std::vector<QVDXFMember> _objects;
};

// Two names equal for the name look-ups, which ignore case.
inline bool dxfNamesMatch(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
