/*
 * Writes records that carry a handle as DXF text and builds an entity list from pairs fed in file
 * order. Each code-0 pair appends an entity that becomes the current one, and the pairs after it
 * go there; a pair before the first record is refused with false. Entities read this way get no
 * handle of their own, which later decides what is written before their pairs.
 */
#include "imex/QVDXFEntities.h"

#include "foundation/ZQStringUtilities.h"

#include <QTextStream>

#include <array>

QString QVDXFAcDbEntity::handleHexString() const
{
    return int2hexStr(handle());
}

void QVDXFAcDbEntity::appendDXFStringToMutableString(QString &text) const
{
    text += QStringLiteral("0\n");
    text += name();
    text += u'\n';
    // For a record read from a file the handle and marker pairs are already in its list; writing
    // them here too would double them.
    if (hasOwnHandle()) {
        text += QStringLiteral("5\n");
        text += handleHexString();
        text += _subclassMarkers ? QStringLiteral("\n100\nAcDbEntity\n") : QStringLiteral("\n");
    }
    appendInnerDXFToMutableString(text);
}

void QVDXFEntity::printObjects(QTextStream &out) const
{
    out << "ENTITY " << name() << '\n';
    printPairs(out);
    out << '\n';
}

void QVDXFObject::appendDXFStringToMutableString(QString &text) const
{
    text += QStringLiteral("0\n");
    text += name();
    text += u'\n';
    if (hasOwnHandle()) {
        text += QStringLiteral("5\n");
        text += handleHexString();
        text += u'\n';
    }
    appendInnerDXFToMutableString(text);
}

void QVDXFObject::printObjects(QTextStream &out) const
{
    out << "OBJECT " << name() << '\n';
    printPairs(out);
    out << '\n';
}

namespace
{

// The record type as text, shared with the entities of the same type met lately: a drawing
// holds a few types many times over.
QString sharedRecordName(QByteArrayView utf8)
{
    struct Recent {
        QByteArray bytes;
        QString name;
    };
    thread_local std::array<Recent, 16> recent;
    thread_local std::size_t next = 0;
    // An unused slot has a null name, and without that test an empty value would equal its empty
    // bytes.
    for (const Recent &entry : recent)
        if (!entry.name.isNull() && entry.bytes == utf8)
            return entry.name;
    // The slots are refilled in turn: a seventeenth distinct type takes the place of the first.
    Recent &entry = recent[next];
    next = (next + 1) % recent.size();
    entry.bytes = utf8.toByteArray();
    entry.name = QString::fromUtf8(utf8);
    return entry.name;
}

} // namespace

bool QVDXFEntities::addObjectWithCodeUtf8(int code, QByteArrayView value)
{
    if (code == 0) {
        if (_current)
            _current->squeeze();
        _current = appendSection(std::make_unique<QVDXFEntity>(sharedRecordName(value), std::nullopt));
        return true;
    }
    if (!_current)
        return false;
    return _current->addObjectWithCodeUtf8(code, value);
}

void QVDXFEntities::printObjects(QTextStream &out) const
{
    out << "ENTITIES " << name() << '\n';
    printMembers(out);
    out << '\n';
}
