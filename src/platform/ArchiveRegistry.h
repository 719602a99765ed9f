#pragma once

#include "platform/Archivable.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>

// Class names an archive may name, each with the factory that makes a blank object, and plain
// value types (colours and the like) that archive inline by class name without identity.
// Decoding still creates a class only when the caller's allowed set names it.
// Subsystems register their classes from one explicit function called at start-up: a static
// registrar in a class's own file would be dropped by the linker when nothing else uses that file.
class ArchiveRegistry
{
public:
    using Factory = std::function<ArchivableRef()>;
    using ValueEncoder = std::function<void(const QVariant &value, KeyedArchiver &coder)>;
    // Answers the decoded value, or an invalid QVariant (none).
    using ValueDecoder = std::function<QVariant(KeyedUnarchiver &coder)>;

    static void registerClass(const QString &className, Factory factory);
    template <class T> static void registerClass(const QString &className)
    {
        registerClass(className, [] { return std::make_shared<T>(); });
    }
    static bool isRegistered(const QString &className);
    static ArchivableRef create(const QString &className);

    // A value type is always allowed: it carries data only.
    static void registerValueType(QMetaType type, const QString &className, ValueEncoder encoder,
                                  ValueDecoder decoder);
    struct ValueType {
        QString className;
        ValueEncoder encode;
        ValueDecoder decode;
    };
    static const ValueType *valueTypeFor(QMetaType type);
    static const ValueType *valueTypeNamed(const QString &className);
};
