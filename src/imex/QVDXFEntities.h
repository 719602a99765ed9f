// The records of a DXF drawing that carry a handle (entities, objects, table entries, tables,
// blocks), and the entity list of the ENTITIES section and of every block.
#pragma once

#include "imex/QVDXFSection.h"

// A record with a DXF handle, written in lower-case hexadecimal. A record read from a file has
// no handle of its own: its pairs hold the file's handle and markers, written back as read.
class QVDXFAcDbEntity : public QVDXFSection
{
public:
    explicit QVDXFAcDbEntity(const QString &name, std::optional<int> handle = 0)
        : QVDXFSection(name), _handle(handle)
    {
    }

    int handle() const { return _handle.value_or(0); }
    bool hasOwnHandle() const { return _handle.has_value(); }
    QString handleHexString() const;
    // The (100, "AcDbEntity") marker after the handle; the writer drops it at the old level,
    // whose readers refuse subclass markers.
    bool writesSubclassMarkers() const { return _subclassMarkers; }
    void setWritesSubclassMarkers(bool writes) { _subclassMarkers = writes; }

    void appendDXFStringToMutableString(QString &text) const override;

private:
    std::optional<int> _handle;
    bool _subclassMarkers = true;
};

// One drawing entity: its name is the record type ("LINE"), its list its pairs.
class QVDXFEntity : public QVDXFAcDbEntity
{
public:
    using QVDXFAcDbEntity::QVDXFAcDbEntity;
    void printObjects(QTextStream &out) const override;
};

// One non-graphical object of the OBJECTS section.
class QVDXFObject : public QVDXFAcDbEntity
{
public:
    using QVDXFAcDbEntity::QVDXFAcDbEntity;
    void appendDXFStringToMutableString(QString &text) const override;
    void printObjects(QTextStream &out) const override;
};

// The ENTITIES section, or a block's entity list: a code-0 pair starts a new entity, every
// other pair goes to the entity it follows.
class QVDXFEntities : public QVDXFSection
{
public:
    using QVDXFSection::QVDXFSection;

    bool addObjectWithCodeUtf8(int code, QByteArrayView value) override;
    // A ready-made entity (of the writer).
    void addEntity(std::unique_ptr<QVDXFAcDbEntity> entity) { _current = appendSection(std::move(entity)); }
    // The number of entities in the list.
    std::size_t entityCount() const { return memberCount(); }

    void printObjects(QTextStream &out) const override;

private:
    QVDXFAcDbEntity *_current = nullptr;
};
