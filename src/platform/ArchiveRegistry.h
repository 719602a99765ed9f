#pragma once

#include "platform/Archivable.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>

// Class names an archive may name, each with the factory that makes a blank object, and plain
// value types (colours and the like) that archive inline by class name without identity.
// Decoding still creates a class only when the caller's allowed set names it.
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

// Registers a class at start-up from its own source file. The static library drops an object
// file nothing else refers to, so a class reached only by its name in an archive is better also
// registered from an explicit list that the program calls.
#define ZEPHLOT_REGISTER_ARCHIVABLE(Class)                                                                   \
    namespace                                                                                                \
    {                                                                                                        \
    const bool registered##Class = [] {                                                                      \
        ArchiveRegistry::registerClass<Class>(QStringLiteral(#Class));                                       \
        return true;                                                                                         \
    }();                                                                                                     \
    }
