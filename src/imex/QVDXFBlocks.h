// The BLOCKS section of a DXF drawing: named blocks, each with its own pairs (layer, name, base
// point) and an entity list that inserts draw.
#pragma once

#include "imex/QVDXFEntities.h"

class QVDXFBlock : public QVDXFAcDbEntity
{
public:
    // A block as read has the name "BLOCK", a block for writing its handle; both start with an
    // empty entity list of the same name. The end-of-block record takes the handle plus one.
    explicit QVDXFBlock(const QString &name, int handle = 0);

    // The block's own code-2 value, not the record name.
    QString name() const override;
    QVDXFEntities &entities() const { return *_entities; }

    // To the entity list's dispatch with the flag, else to the block's own pairs.
    bool addObjectWithCode(int code, const QString &value, bool addToEntities)
    {
        return addObjectWithCodeUtf8(code, value.toUtf8(), addToEntities);
    }
    bool addObjectWithCodeUtf8(int code, QByteArrayView value, bool addToEntities);
    using QVDXFSection::addObjectWithCode;
    using QVDXFSection::addObjectWithCodeUtf8;

    void appendDXFStringToMutableString(QString &text) const override;
    void printObjects(QTextStream &out) const override;

private:
    std::unique_ptr<QVDXFEntities> _entities;
};

class QVDXFBlocks : public QVDXFSection
{
public:
    using QVDXFSection::QVDXFSection;

    // (0, BLOCK) starts a block and (0, ENDBLK) ends it; any other record starts the block's
    // entities, which take every later pair up to ENDBLK.
    bool addObjectWithCodeUtf8(int code, QByteArrayView value) override;
    // A ready-made block (of the writer).
    QVDXFBlock *addBlock(std::unique_ptr<QVDXFBlock> block) { return appendSection(std::move(block)); }

    // The first block of that name, ignoring case.
    QVDXFBlock *blockForName(const QString &name) const;
    // The first block named exactly so, or so followed by "_-_", on the layer.
    QVDXFBlock *blockMatchingName(const QString &name, const QString &layer) const;

    void printObjects(QTextStream &out) const override;

private:
    QVDXFBlock *_current = nullptr;
    bool _addToEntities = false;
    bool _inEndRecord = false;
};
