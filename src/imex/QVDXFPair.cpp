/*
 * Writes a pair as DXF text, code line then value line, and as one line of a dump.
 */
#include "imex/QVDXFPair.h"

#include <QTextStream>

void QVDXFPair::appendDXFStringToMutableString(QString &text) const
{
    text += QString::number(_code);
    text += u'\n';
    if (_value)
        text += *_value;
    text += u'\n';
}

void QVDXFPair::printObjects(QTextStream &out) const
{
    out << "Pair " << _code << " -> " << _value.value_or(QString()) << '\n';
}
