/*
 * Passes the pairs of a TABLES section down to the table being read and on to its current entry,
 * each level keeping a pointer to the child it fills. A code-0 TABLE announces a table, the next
 * code 2 names and opens it, later code-2 pairs open entries in it, and ENDTAB closes it. Look-ups
 * by name go through case-folded indexes built at the first request and dropped when an entry or
 * table is added. When a table is written it adds the framing, the handle and the current number
 * of entries.
 */
#include "imex/QVDXFTables.h"

#include <QTextStream>

void QVDXFTableEntry::appendDXFStringToMutableString(QString &text) const
{
    // The code-0 line that must come before this is written by the table, which knows the record
    // type.
    text += QStringLiteral("5\n");
    text += handleHexString();
    text += u'\n';
    appendInnerDXFToMutableString(text);
}

void QVDXFTableEntry::printObjects(QTextStream &out) const
{
    out << "Entry " << name() << '\n';
    printPairs(out);
    out << '\n';
}

std::unique_ptr<QVDXFTable> QVDXFTable::tableWithName(const QString &name, int handle)
{
    auto table = std::make_unique<QVDXFTable>(name, handle);
    table->addDXFPairObjectWithCode(100, QStringLiteral("AcDbSymbolTable"));
    table->addDXFPairObjectWithCode(70, std::nullopt);
    return table;
}

bool QVDXFTable::addObjectWithCodeUtf8(int code, QByteArrayView value)
{
    if (code == 2) {
        // The list owns the entry and _current just points at it. The value becomes the entry's
        // name and is not appended as a pair here.
        _current = appendSection(std::make_unique<QVDXFTableEntry>(QString::fromUtf8(value)));
        _entriesByName.reset();
        return true;
    }
    if (_current)
        return _current->addObjectWithCodeUtf8(code, value);
    // Text that is no number gives 0. The count is kept for maxEntries() alone, as writing counts
    // the entries anew.
    if (code == 70)
        _maxEntries = value.trimmed().toInt();
    // Answered as taken, so that the reader does not count these pairs as skipped.
    return true;
}

int QVDXFTable::numberOfTableEntries() const
{
    int count = 0;
    // A pair member has a null section, for which dynamic_cast gives null, so pairs are not
    // counted.
    for (const QVDXFMember &member : objects())
        if (dynamic_cast<const QVDXFTableEntry *>(member.section()))
            ++count;
    return count;
}

namespace
{

// The first section of each case-folded name among the list's members of the kind, as a search
// in list order finds them.
template <class Kind> QHash<QString, const Kind *> firstOfEachName(const QVDXFSection &list)
{
    QHash<QString, const Kind *> index;
    for (const QVDXFMember &member : list.objects())
        if (const auto *found = dynamic_cast<const Kind *>(member.section())) {
            const QString name = found->name().toCaseFolded();
            // Without this test a later namesake would replace the first: "Walls" and "WALLS"
            // share one key.
            if (!index.contains(name))
                index.insert(name, found);
        }
    return index;
}

} // namespace

const QVDXFTableEntry *QVDXFTable::entryNamed(const QString &entry) const
{
    // The index holds names as they are at this moment, so an entry needs its final name before
    // the first look-up.
    if (!_entriesByName)
        _entriesByName = firstOfEachName<QVDXFTableEntry>(*this);
    // A name that is not in the index gives a null pointer.
    return _entriesByName->value(entry.toCaseFolded());
}

std::optional<QString> QVDXFTable::valueForEntry(const QString &entry, int code) const
{
    if (const QVDXFTableEntry *found = entryNamed(entry))
        return found->valueForCode(code);
    return std::nullopt;
}

void QVDXFTable::appendDXFStringToMutableString(QString &text) const
{
    text += QStringLiteral("0\nTABLE\n2\n");
    text += name();
    text += QStringLiteral("\n5\n");
    text += handleHexString();
    text += u'\n';
    appendInnerDXFToMutableString(text);
    text += QStringLiteral("0\nENDTAB\n");
}

void QVDXFTable::appendInnerDXFToMutableString(QString &text) const
{
    // Taken once before the loop, as counting walks the whole list. A table from tableWithName
    // with three entries writes 70 and 3 where its pair holds no value.
    const QString count = QString::number(numberOfTableEntries());
    for (const QVDXFMember &member : objects()) {
        if (const QVDXFPair *pair = member.pair()) {
            if (pair->code() == 70)
                QVDXFPair(70, count).appendDXFStringToMutableString(text);
            else
                pair->appendDXFStringToMutableString(text);
            continue;
        }
        if (dynamic_cast<const QVDXFTableEntry *>(member.section())) {
            text += QStringLiteral("0\n");
            text += name();
            text += u'\n';
        }
        member.section()->appendDXFStringToMutableString(text);
    }
}

void QVDXFTable::printObjects(QTextStream &out) const
{
    out << "TABLE " << name() << '\n';
    printMembers(out);
    out << '\n';
}

bool QVDXFTables::addObjectWithCodeUtf8(int code, QByteArrayView value)
{
    if (code == 0) {
        if (value == QByteArrayView("TABLE"))
            _shouldAddTable = true;
        else if (value == QByteArrayView("ENDTAB"))
            _current = nullptr;
        // Any other record type marks the next entry, which its name starts.
        return true;
    }
    // Tested before the pair is passed on below, where the same code 2 would start an entry in a
    // table still open.
    if (code == 2 && _shouldAddTable) {
        _current = addTable(std::make_unique<QVDXFTable>(QString::fromUtf8(value)));
        _shouldAddTable = false;
        return true;
    }
    // Pairs outside a table, such as those after ENDTAB, have no receiver.
    if (!_current)
        return false;
    return _current->addObjectWithCodeUtf8(code, value);
}

const QVDXFTable *QVDXFTables::tableNamed(const QString &table) const
{
    if (!_tablesByName)
        _tablesByName = firstOfEachName<QVDXFTable>(*this);
    return _tablesByName->value(table.toCaseFolded());
}

std::optional<QString> QVDXFTables::valueForTable(const QString &table, const QString &entry, int code) const
{
    // No table, no entry, no such code and an absent value all give the same empty answer.
    if (const QVDXFTable *found = tableNamed(table))
        return found->valueForEntry(entry, code);
    return std::nullopt;
}

void QVDXFTables::printObjects(QTextStream &out) const
{
    out << "TABLES " << name() << '\n';
    printMembers(out);
    out << '\n';
}
