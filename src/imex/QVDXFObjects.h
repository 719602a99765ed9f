// The OBJECTS section of a DXF drawing as the writer builds it: dictionaries first, then
// XRECORDs, then the rest, and the groups ("G_1", "G_2" ... in hexadecimal) listed in the group
// dictionary. A read keeps OBJECTS as a plain section.
#pragma once

#include "imex/QVDXFEntities.h"

class QVDXFObjects : public QVDXFSection
{
public:
    using QVDXFSection::QVDXFSection;

    bool addObjectWithCodeUtf8(int code, QByteArrayView value) override;

    // The group and variable dictionaries: dictionaries of this section (addDictionary), kept
    // to be added to.
    QVDXFObject *groupDictionary() const { return _groupdict; }
    void setGroupDictionary(QVDXFObject *dictionary) { _groupdict = dictionary; }
    QVDXFObject *variableDictionary() const { return _vardict; }
    void setVariableDictionary(QVDXFObject *dictionary) { _vardict = dictionary; }
    void setCurrentGroup(QVDXFObject *group) { _currentgroup = group; }

    // The next group number in lower-case hexadecimal, from 1.
    QString nextGroupString();
    // A GROUP object "G_<hex>" with the handle, listed in the group dictionary; it becomes the
    // current group.
    QVDXFObject *createGroupWithHandle(int handle);
    void addHandleToCurrentGroup(int handle);
    // After the dictionaries added before.
    QVDXFObject *addDictionary(std::unique_ptr<QVDXFObject> dictionary);
    // After every dictionary and the XRECORDs added before.
    QVDXFObject *addXRecord(std::unique_ptr<QVDXFObject> record);
    QVDXFObject *addObject(std::unique_ptr<QVDXFObject> object) { return appendSection(std::move(object)); }

    void printObjects(QTextStream &out) const override;

private:
    QVDXFObject *insertObject(std::size_t index, std::unique_ptr<QVDXFObject> object);

    QVDXFObject *_current = nullptr;
    QVDXFObject *_groupdict = nullptr;
    QVDXFObject *_currentgroup = nullptr;
    int _cgroup = 0;
    QVDXFObject *_vardict = nullptr;
    int _numberOfDictionaries = 0;
    int _numberOfXRecords = 0;
};
