#include "imex/QVDXFEntities.h"

#include "foundation/ZQStringUtilities.h"

#include <QTextStream>

QString QVDXFAcDbEntity::handleHexString() const
{
    return int2hexStr(handle());
}

void QVDXFAcDbEntity::appendDXFStringToMutableString(QString &text) const
{
    text += QStringLiteral("0\n");
    text += name();
    text += u'\n';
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

bool QVDXFEntities::addObjectWithCode(int code, const QString &value)
{
    if (code == 0) {
        _current = appendSection(std::make_unique<QVDXFEntity>(value, std::nullopt));
        return true;
    }
    if (!_current)
        return false;
    return _current->addObjectWithCode(code, value);
}

void QVDXFEntities::printObjects(QTextStream &out) const
{
    out << "ENTITIES " << name() << '\n';
    printMembers(out);
    out << '\n';
}
