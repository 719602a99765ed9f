/*
 * Sorts the pairs of a BLOCKS section into blocks, writes a block back as DXF text and looks
 * blocks up by name. Pairs arrive one at a time in file order: those after a BLOCK record go to
 * the block itself, and from the next record on they go to its entity list, until ENDBLK closes
 * it. The _current, _addToEntities and _inEndRecord members carry that position from call to call.
 */
#include "imex/QVDXFBlocks.h"

#include "foundation/ZQStringUtilities.h"

#include <QTextStream>

QVDXFBlock::QVDXFBlock(const QString &name, int handle)
    : QVDXFAcDbEntity(name, handle), _entities(std::make_unique<QVDXFEntities>(name))
{
}

QString QVDXFBlock::name() const
{
    return valueForCode(2).value_or(QString());
}

bool QVDXFBlock::addObjectWithCodeUtf8(int code, QByteArrayView value, bool addToEntities)
{
    if (addToEntities)
        return _entities->addObjectWithCodeUtf8(code, value);
    return QVDXFSection::addObjectWithCodeUtf8(code, value);
}

void QVDXFBlock::appendDXFStringToMutableString(QString &text) const
{
    const QString blockName = name();
    const bool markers = writesSubclassMarkers();
    text += markers ? QStringLiteral("0\nBLOCK\n100\nAcDbEntity\n5\n") : QStringLiteral("0\nBLOCK\n5\n");
    text += handleHexString();
    text += QStringLiteral("\n8\n");
    text += valueForCode(8).value_or(QString());
    text += markers ? QStringLiteral("\n100\nAcDbBlockBegin\n2\n") : QStringLiteral("\n2\n");
    text += blockName;
    // Of the block's own pairs just the name and layer go out: flags and base point are fixed at
    // zero, so the entities must already be placed relative to the origin.
    text += QStringLiteral("\n70\n0\n10\n0\n20\n0\n30\n0\n3\n");
    text += blockName;
    text += u'\n';
    _entities->appendInnerDXFToMutableString(text);
    text += QStringLiteral("0\nENDBLK\n5\n");
    // Handle 31 gives 1f for BLOCK and 20 for ENDBLK, so whoever numbers the records must leave
    // the next handle free.
    text += int2hexStr(handle() + 1);
    text += markers ? QStringLiteral("\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n") : QStringLiteral("\n8\n0\n");
}

void QVDXFBlock::printObjects(QTextStream &out) const
{
    out << "BLOCK " << name() << '\n';
    printPairs(out);
    _entities->printObjects(out);
    out << '\n';
}

bool QVDXFBlocks::addObjectWithCodeUtf8(int code, QByteArrayView value)
{
    if (code == 0) {
        _inEndRecord = false;
        if (value == QByteArrayView("BLOCK")) {
            if (_current)
                _current->entities().squeeze();
            _current = appendSection(std::make_unique<QVDXFBlock>(QStringLiteral("BLOCK")));
            return true;
        }
        if (value == QByteArrayView("ENDBLK")) {
            if (_current)
                _current->entities().squeeze();
            _addToEntities = false;
            _current = nullptr;
            _inEndRecord = true;
            return true;
        }
        // No return here: this pair, such as (0, LINE), must go on to the entity list, which
        // starts its entity from it.
        _addToEntities = true;
    }
    // The end record's own pairs (handle, layer) pass unkept: a block writes its own.
    if (!_current)
        return _inEndRecord;
    return _current->addObjectWithCodeUtf8(code, value, _addToEntities);
}

QVDXFBlock *QVDXFBlocks::blockForName(const QString &name) const
{
    for (const QVDXFMember &member : objects())
        if (auto *block = dynamic_cast<QVDXFBlock *>(member.section()); block && dxfNamesMatch(block->name(), name))
            return block;
    return nullptr;
}

QVDXFBlock *QVDXFBlocks::blockMatchingName(const QString &name, const QString &layer) const
{
    // For the name A this accepts A_-_1 but not A_1, and case counts here. A block without a
    // code-8 pair has no value to compare, so it matches no layer, not even an empty one.
    const QString prefix = name + QStringLiteral("_-_");
    for (const QVDXFMember &member : objects()) {
        auto *block = dynamic_cast<QVDXFBlock *>(member.section());
        if (!block)
            continue;
        const QString blockName = block->name();
        if ((blockName == name || blockName.startsWith(prefix)) && block->valueForCode(8) == layer)
            return block;
    }
    return nullptr;
}

void QVDXFBlocks::printObjects(QTextStream &out) const
{
    out << "BLOCKS " << name() << '\n';
    printMembers(out);
    out << '\n';
}
