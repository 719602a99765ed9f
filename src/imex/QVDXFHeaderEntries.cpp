/*
 * Groups the pairs of the HEADER section under their variables and looks values up again. Pairs
 * must come in file order, since each value goes to the entry the last code-9 pair started.
 */
#include "imex/QVDXFHeaderEntries.h"

#include <QTextStream>

void QVDXFHeaderEntry::appendDXFStringToMutableString(QString &text) const
{
    text += QStringLiteral("9\n");
    text += name();
    text += u'\n';
    appendInnerDXFToMutableString(text);
}

void QVDXFHeaderEntry::printObjects(QTextStream &out) const
{
    out << "Entry " << name() << '\n';
    printPairs(out);
    out << '\n';
}

bool QVDXFHeaderEntries::addObjectWithCodeUtf8(int code, QByteArrayView value)
{
    if (code == 9) {
        _current = appendSection(std::make_unique<QVDXFHeaderEntry>(QString::fromUtf8(value)));
        return true;
    }
    if (!_current)
        return false;
    return _current->addObjectWithCodeUtf8(code, value);
}

std::optional<QString> QVDXFHeaderEntries::valueForVariable(const QString &variable, int code) const
{
    // The first entry with a matching name settles the answer: if it lacks the code the result is
    // empty, and a later duplicate isn't asked.
    for (const QVDXFMember &member : objects())
        if (const auto *entry = dynamic_cast<const QVDXFHeaderEntry *>(member.section());
            entry && dxfNamesMatch(entry->name(), variable))
            return entry->valueForCode(code);
    return std::nullopt;
}

void QVDXFHeaderEntries::printObjects(QTextStream &out) const
{
    out << "Header Entries " << name() << '\n';
    printMembers(out);
    out << '\n';
}
