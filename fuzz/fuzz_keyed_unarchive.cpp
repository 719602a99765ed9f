// libFuzzer harness for the keyed unarchiver: any bytes must decode or fail with a reason, and
// what decodes must archive again.
//
// The reader sits in the lowest layers: this harness links only up to them.
// Links: fuzz_foundation
//
//   make fuzz
//   build/fuzz/fuzz_keyed_unarchive -max_len=65536 -timeout=5 build/fuzz/archive-corpus
#include "FuzzBasics.h"

#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace
{

// An object that reads every kind of value, so damaged records reach every decoder.
class Probe : public Archivable
{
public:
    QVariant values;
    ArchivableRef link;
    QString classForCoder() const override { return QStringLiteral("Probe"); }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        coder.encodeObject(values, QStringLiteral("v"));
        coder.encodeObject(link, QStringLiteral("o"));
    }
    bool initWithCoder(KeyedUnarchiver &coder) override
    {
        coder.decodeBoolForKey(QStringLiteral("b"));
        coder.decodeInt32ForKey(QStringLiteral("i"));
        coder.decodeFloatForKey(QStringLiteral("f"));
        coder.decodeRectForKey(QStringLiteral("r"));
        coder.decodeStringForKey(QStringLiteral("s"));
        values = coder.decodeObjectForKey(QStringLiteral("v"));
        link = coder.decodeObjectOfClass<Archivable>(QStringLiteral("o"));
        return !coder.containsValueForKey(QStringLiteral("none"));
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initializeCore(argc, argv);
    ArchiveRegistry::registerClass<Probe>(QStringLiteral("Probe"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto result = KeyedUnarchiver::unarchivedObject(bytes, {QStringLiteral("Probe")});
    if (result.ok())
        KeyedArchiver::archivedData(result.value);
    return 0;
}
