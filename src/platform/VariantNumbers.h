// Whether a variant holds a number of any width, as preferences and dictionaries store them.
#pragma once

#include <QMetaType>
#include <QVariant>

inline bool isNumberVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
