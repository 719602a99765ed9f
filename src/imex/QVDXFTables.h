// The TABLES section of a DXF drawing: tables (LAYER, LTYPE, STYLE ...) of named entries.
#pragma once

#include "imex/QVDXFEntities.h"

#include <QHash>

#include <optional>

// One entry of a table; its name is not written (it must be among its pairs if wanted).
class QVDXFTableEntry : public QVDXFAcDbEntity
{
public:
    explicit QVDXFTableEntry(const QString &name, int handle = 0, int owner = 0)
        : QVDXFAcDbEntity(name, handle), _ownerhandle(owner)
    {
    }
    int ownerHandle() const { return _ownerhandle; }

    void appendDXFStringToMutableString(QString &text) const override;
    void printObjects(QTextStream &out) const override;

private:
    int _ownerhandle;
};

class QVDXFTable : public QVDXFAcDbEntity
{
public:
    // A table as read: an empty list.
    explicit QVDXFTable(const QString &name, int handle = 0) : QVDXFAcDbEntity(name, handle) {}
    // A table for writing: its subclass marker and a count pair that is filled when written.
    static std::unique_ptr<QVDXFTable> tableWithName(const QString &name, int handle);

    // A code-2 pair starts an entry named by its value; other pairs go to that entry. Before the
    // first entry the code-70 count is kept as maxEntries and the table's own pairs (handle,
    // owner, subclass) pass unkept, as the table writes its own.
    bool addObjectWithCodeUtf8(int code, QByteArrayView value) override;
    // Appended to the table's own list, past the dispatch (which would start an entry).
    void addDXFPairObjectWithCode(int code, const std::optional<QString> &value) { appendPair(code, value); }
    // A ready-made entry (of the writer).
    void addEntry(std::unique_ptr<QVDXFTableEntry> entry)
    {
        _current = appendSection(std::move(entry));
        _entriesByName.reset();
    }

    int maxEntries() const { return _maxEntries; }
    int numberOfTableEntries() const;
    // The value of the code in the first entry of that name, ignoring case.
    std::optional<QString> valueForEntry(const QString &entry, int code) const;
    // That entry; none when the table has no entry of the name.
    const QVDXFTableEntry *entryNamed(const QString &entry) const;

    void appendDXFStringToMutableString(QString &text) const override;
    // Each entry after "0 LF table name LF"; a code-70 pair written with the entry count.
    void appendInnerDXFToMutableString(QString &text) const override;
    void printObjects(QTextStream &out) const override;

private:
    QVDXFTableEntry *_current = nullptr;
    int _maxEntries = 0;
    // The first entry of each case-folded name, made at the first look-up and dropped when an
    // entry is added: a drawing's entities each ask the LAYER table for their layer's colour, and
    // real drawings declare thousands of layers.
    mutable std::optional<QHash<QString, const QVDXFTableEntry *>> _entriesByName;
};

class QVDXFTables : public QVDXFSection
{
public:
    using QVDXFSection::QVDXFSection;

    bool addObjectWithCodeUtf8(int code, QByteArrayView value) override;
    // A ready-made table (of the writer).
    QVDXFTable *addTable(std::unique_ptr<QVDXFTable> table)
    {
        _tablesByName.reset();
        return appendSection(std::move(table));
    }

    // The value of the code in the entry of the table, both found ignoring case.
    std::optional<QString> valueForTable(const QString &table, const QString &entry, int code) const;
    // The first table of that name, ignoring case; none when there is none.
    const QVDXFTable *tableNamed(const QString &table) const;

    void printObjects(QTextStream &out) const override;

private:
    QVDXFTable *_current = nullptr;
    bool _shouldAddTable = false;
    // The first table of each case-folded name, as the entries of a table are indexed.
    mutable std::optional<QHash<QString, const QVDXFTable *>> _tablesByName;
};
