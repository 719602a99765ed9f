/*
 * Builds a section's objects from incoming pairs or from the writer's calls. Two running counts
 * mark where dictionaries end and where XRECORDs end, so later insertions land in the right block
 * while other objects are appended behind them. Pairs read go to the last object begun, which is
 * separate from the current group that collects handles.
 */
#include "imex/QVDXFObjects.h"

#include "foundation/ZQStringUtilities.h"

#include <QTextStream>

bool QVDXFObjects::addObjectWithCodeUtf8(int code, QByteArrayView value)
{
    if (code == 0) {
        _current = appendSection(std::make_unique<QVDXFObject>(QString::fromUtf8(value), std::nullopt));
        return true;
    }
    // Pairs before the first code 0 have no object to hold them; false tells the caller they were
    // not kept.
    if (!_current)
        return false;
    return _current->addObjectWithCodeUtf8(code, value);
}

QString QVDXFObjects::nextGroupString()
{
    return int2hexStr(++_cgroup);
}

QVDXFObject *QVDXFObjects::createGroupWithHandle(int handle)
{
    const QString name = QStringLiteral("G_") + nextGroupString();
    auto group = std::make_unique<QVDXFObject>(QStringLiteral("GROUP"), handle);
    // Without a group dictionary the group is still created and uses up its number, but no entry
    // lists it.
    if (_groupdict) {
        _groupdict->addObjectWithCode(3, name);
        _groupdict->addObjectWithCode(350, group->handleHexString());
    }
    group->addObjectWithCode(100, QStringLiteral("AcDbGroup"));
    group->addObjectWithCode(300, name);
    group->addObjectWithCode(70, QStringLiteral("1"));
    group->addObjectWithCode(71, QStringLiteral("1"));
    _currentgroup = appendSection(std::move(group));
    return _currentgroup;
}

void QVDXFObjects::addHandleToCurrentGroup(int handle)
{
    if (_currentgroup)
        _currentgroup->addObjectWithCode(340, int2hexStr(handle));
}

QVDXFObject *QVDXFObjects::insertObject(std::size_t index, std::unique_ptr<QVDXFObject> object)
{
    QVDXFObject *added = object.get();
    insertSection(index, std::move(object));
    return added;
}

QVDXFObject *QVDXFObjects::addDictionary(std::unique_ptr<QVDXFObject> dictionary)
{
    QVDXFObject *added = insertObject(std::size_t(_numberOfDictionaries), std::move(dictionary));
    ++_numberOfDictionaries;
    return added;
}

QVDXFObject *QVDXFObjects::addXRecord(std::unique_ptr<QVDXFObject> record)
{
    // With 2 dictionaries and 3 XRECORDs the new one goes to index 5, ahead of groups already
    // appended.
    QVDXFObject *added = insertObject(std::size_t(_numberOfDictionaries + _numberOfXRecords), std::move(record));
    ++_numberOfXRecords;
    return added;
}

void QVDXFObjects::printObjects(QTextStream &out) const
{
    out << "OBJECTS " << name() << '\n';
    printMembers(out);
    out << '\n';
}
