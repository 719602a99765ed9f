#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

class KeyedArchiver;
class KeyedUnarchiver;

// An object that writes itself to and reads itself from a keyed archive. Decoding makes the
// object with its registered factory (default state, no class defaults) and then calls
// initWithCoder, so every field starts blank.
class Archivable
{
public:
    virtual ~Archivable() = default;

    // The registered class name the archive records; a class may answer its base's name and
    // restore itself in awakeAfterUsingCoder from the keys it added.
    virtual QString classForCoder() const = 0;
    virtual void encodeWithCoder(KeyedArchiver &coder) const = 0;
    // False makes the decoded value none without failing the whole read.
    virtual bool initWithCoder(KeyedUnarchiver &coder) = 0;
    // Runs while the object's own keys are still readable; answers the object that takes
    // this one's place, or nullptr to keep this one.
    virtual std::shared_ptr<Archivable> awakeAfterUsingCoder(KeyedUnarchiver &coder) { return nullptr; }
};

using ArchivableRef = std::shared_ptr<Archivable>;
Q_DECLARE_METATYPE(ArchivableRef)

// Objects travel in arrays and dictionaries as QVariant holding an ArchivableRef.
inline QVariant archivableVariant(ArchivableRef object)
{
    return object ? QVariant::fromValue(std::move(object)) : QVariant();
}

template <class T> std::shared_ptr<T> archivableCast(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<ArchivableRef>())
        return nullptr;
    return std::dynamic_pointer_cast<T>(value.value<ArchivableRef>());
}
