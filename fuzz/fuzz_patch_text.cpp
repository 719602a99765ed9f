// libFuzzer harness for patch text: the patch grammar typed into channel tables and imported
// with channel summaries, and the <master_channels> reader. The first byte picks the reader
// (even: grammar, odd: XML) and, for the grammar, the universe separator (bit 1) and whether
// patching is exclusive (bit 2). Any text patches within the address bound and leaves every
// patch sorted with one entry per address; exclusively, no address is held twice; read
// channels write the same XML again once read back; the ASCII text stays well formed.
//
// The patch model sits low in the layers: this harness links only up to it and starts up itself.
// Links: fuzz_dmx
//
//   make fuzz
//   build/fuzz/fuzz_patch_text -max_len=65536 -timeout=10 build/fuzz/patch_text fuzz/corpus/patch_text
#include "FuzzBasics.h"

#include "dmx/QVMasterChannels.h"
#include "foundation/ZQXMLObject.h"
#include "platform/UserDefaults.h"

#include <QSet>

#include <cstdint>
#include <limits>

namespace
{

using FuzzSupport::failWith;

void checkPatches(const QVMasterChannels &channels, bool exclusively)
{
    QSet<qint64> held;
    for (qint64 n = 1; n <= channels.numberOfElements(); ++n) {
        const QList<QVPatchElement> &patch = channels.masterChannelForNumber(n)->patchArray();
        for (qsizetype i = 0; i < patch.size(); ++i) {
            const QVPatchElement &entry = patch.at(i);
            if (i > 0 && entry.address() <= patch.at(i - 1).address())
                failWith("a patch is out of order or holds an address twice", channels.masterChannelForNumber(n)->patchString());
            if (exclusively && held.contains(entry.address()))
                failWith("two channels hold one address", QString::number(entry.address()));
            held.insert(entry.address());
        }
    }
}

void checkAscii(const QVMasterChannels &channels)
{
    // A text of every dimmer up to a high address is long by design (its bound is tested); the
    // fuzzer spends its time on the records instead.
    if (channels.highestAddressForUniverseStartingAddress(-1, 0) > 8 * 512)
        return;
    const QString text = channels.asciiStringWithPage(QStringLiteral("1"), true);
    if (text.isEmpty())
        return;
    if (!text.endsWith(QLatin1Char('\n')) || !text.startsWith(QStringLiteral("Patch 1 ")))
        failWith("the ASCII patch text is not made of records", text.left(200));
    if (text.count(QLatin1Char('<')) > QVPatchableElements::HighestAddress)
        failWith("the ASCII patch text lists more dimmers than the bound", QString());
}

void grammar(const QString &text, bool commas, bool exclusively)
{
    UserDefaults::standard().setObject(commas ? QStringLiteral(",") : QStringLiteral("."),
                                       QStringLiteral("universeSeparator"));
    QVMasterChannels channels;
    channels.setNumberOfElements(3);
    channels.patchStringToElementNumber(QStringLiteral("1>8, 2.1@50"), 1, exclusively);
    channels.patchStringToElementNumber(text, 2, exclusively);
    for (const QVPatchElement &entry : channels.masterChannelForNumber(2)->patchArray())
        if (entry.address() > QVPatchableElements::HighestAddress)
            failWith("the grammar patched beyond the bound", QString::number(entry.address()));
    checkPatches(channels, exclusively);
    // What the channel writes reads back to the same addresses, not exclusively.
    const QString written = channels.masterChannelForNumber(2)->patchString();
    channels.patchStringToElementNumber(written, 3, false);
    checkAscii(channels);
    channels.masterChannelForNumber(2)->matchesSearchString(text.left(20));
    channels.offsetPatchBy(512);
    channels.baseAddress();
}

void masterChannelsXML(const QString &text, qint64 count)
{
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(text);
    if (!root)
        return;
    const auto channels = QVMasterChannels::masterChannelsWithXMLObject(*root, count, true);
    checkPatches(*channels, false);
    checkAscii(*channels);
    const QString once = channels->xmlObject()->xmlString();
    const ZQXMLObjectPtr again = ZQXMLObject::rootWithString(once);
    if (!again)
        failWith("the written channels do not parse", once.left(200));
    const QString twice = QVMasterChannels::masterChannelsWithXMLObject(*again, 0, true)->xmlObject()->xmlString();
    const ZQXMLObjectPtr third = ZQXMLObject::rootWithString(twice);
    if (!third || QVMasterChannels::masterChannelsWithXMLObject(*third, 0, true)->xmlObject()->xmlString() != twice)
        failWith("the channels' XML changed when read again", twice.left(200));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initializeCore(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzSupport::runInput(data, size, [](uint8_t reader, const QByteArray &bytes) {
        const QString text = QString::fromUtf8(bytes);
        if (reader % 2 == 0)
            grammar(text, reader & 2, reader & 4);
        else
            masterChannelsXML(text, (reader >> 1) % 8);
    });
}
