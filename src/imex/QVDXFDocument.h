// An in-memory DXF drawing: its HEADER, TABLES, BLOCKS, ENTITIES and OBJECTS sections, each
// owned and absent until read or built. The base of the DXF reader (QVDXFImporter).
#pragma once

#include "imex/QVDXFBlocks.h"
#include "imex/QVDXFHeaderEntries.h"
#include "imex/QVDXFObjects.h"
#include "imex/QVDXFTables.h"

class QVDXFDocument
{
public:
    // The header's $INSUNITS codes this program writes and reads.
    static constexpr int InchesUnits = 1;
    static constexpr int FeetUnits = 2;
    static constexpr int MillimetersUnits = 4;
    static constexpr int CentimetersUnits = 5;
    static constexpr int MetersUnits = 6;

    QVDXFDocument() = default;
    virtual ~QVDXFDocument() = default;
    QVDXFDocument(const QVDXFDocument &) = delete;
    QVDXFDocument &operator=(const QVDXFDocument &) = delete;

    QVDXFHeaderEntries *header() const { return _header.get(); }
    void setHeader(std::unique_ptr<QVDXFHeaderEntries> header) { _header = std::move(header); }
    QVDXFTables *tables() const { return _tables.get(); }
    void setTables(std::unique_ptr<QVDXFTables> tables) { _tables = std::move(tables); }
    QVDXFBlocks *blocks() const { return _blocks.get(); }
    void setBlocks(std::unique_ptr<QVDXFBlocks> blocks) { _blocks = std::move(blocks); }
    QVDXFEntities *entities() const { return _entities.get(); }
    void setEntities(std::unique_ptr<QVDXFEntities> entities) { _entities = std::move(entities); }
    QVDXFObjects *dxfobjects() const { return _dxfobjects.get(); }
    void setDXFObjects(std::unique_ptr<QVDXFObjects> objects) { _dxfobjects = std::move(objects); }

private:
    std::unique_ptr<QVDXFHeaderEntries> _header;
    std::unique_ptr<QVDXFTables> _tables;
    std::unique_ptr<QVDXFBlocks> _blocks;
    std::unique_ptr<QVDXFEntities> _entities;
    std::unique_ptr<QVDXFObjects> _dxfobjects;
};
