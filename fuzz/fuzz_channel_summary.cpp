// libFuzzer harness for the channel summary files: <ml_master_channels> and the old
// <master_channels> of plain channels (even first byte), or a single <mlchan> (odd first byte).
// The first byte's bits 1 and 2 are the import mode's "every field" and "virtual intensity".
// Any bytes give a summary whose channels keep one reference per sub-channel, each naming its
// own place, in order; its XML reads back as the same XML; its rows, texts and levels answer.
//
// The summary sits low in the layers: this harness links only up to it and starts up itself.
// Links: fuzz_dmx
//
//   make fuzz
//   build/fuzz/fuzz_channel_summary -max_len=65536 -timeout=10 build/fuzz/channel_summary fuzz/corpus/channel_summary
#include "FuzzBasics.h"
#include "FuzzChannelChecks.h"

#include "dmx/QVMultiMasterChannels.h"
#include "foundation/ZQXMLObject.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

using FuzzSupport::failWith;

void checkInvariants(const QVMultiMasterChannel &channel)
{
    if (channel.subIndices().isEmpty())
        failWith("a channel without references", QString());
    FuzzSupport::checkReferenceInvariants(channel, QString::number(channel.subIndices().size()));
}

// Control characters do not survive the XML form; such summaries are not compared.
bool plain(const QString &text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 && c != u'\n'; });
}

void checkReadsBack(const QString &first, bool summary)
{
    if (!plain(first))
        return;
    const auto readWrite = [summary](const QString &text) -> QString {
        QString reason;
        const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(text, &reason);
        if (!root)
            failWith("the written summary is not XML", reason);
        if (summary)
            return QVMultiMasterChannels::multiMasterChannelsWithXMLObject(*root, 0, QVMultiMasterChannels::ImportAll)
                ->xmlObject()
                ->xmlString();
        QVMultiMasterChannel channel;
        channel.setupWithXMLObject(*root, QVMultiMasterChannels::MLChannelElement | QVMultiMasterChannels::ImportAll);
        return channel.xmlObjectWithNumber(1)->xmlString();
    };
    // Subindex 1 takes the colour frame's title on reading: stable from the first reading on.
    const QString second = readWrite(first);
    const QString third = readWrite(second);
    if (third != second)
        failWith("the summary's XML changed when read again", second.left(400) + QStringLiteral("\n---\n") + third.left(400));
}

void exercise(const QVMultiMasterChannels &summary)
{
    for (qint64 n = 1; n <= summary.numberOfElements(); ++n)
        checkInvariants(*summary.multiMasterChannelForNumber(n));
    const qint64 rows = summary.numberOfRows();
    if (summary.dataRowItems().size() != rows)
        failWith("the rows and their count differ", QString::number(rows));
    for (qint64 row : {qint64(0), rows / 2, rows - 1, rows}) {
        summary.channelColumnIdentifierForRow(row, true);
        summary.masterChannelForRow(row);
        summary.subindexRefForRow(row, true);
    }
    // The text has an item for every address up to the highest (bounded at 1024 universes): a far
    // address read from a file makes it long by design, and slow under the sanitizers.
    if (summary.highestAddressForUniverseStartingAddress(-1, 0) <= 8 * 512)
        summary.asciiStringWithPage(QStringLiteral("1"), false, nullptr);
    summary.delimitedStringUsingTabs(true);
    summary.listOfUnusedAddresses();
    summary.rowIndexForSearchString(QStringLiteral("a"), 0);
    std::vector<unsigned char> dmx(QVMultiMasterChannels::DMXBufferSize);
    std::vector<unsigned char> levels(size_t(std::min<qint64>(rows, 4096)), 200);
    const qint64 highest = summary.setLevelsInArray(dmx, levels);
    if (highest < 0 || highest > QVMultiMasterChannels::DMXBufferSize)
        failWith("levels written outside the buffer", QString::number(highest));
    checkReadsBack(summary.xmlObject()->xmlString(), true);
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
        const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(bytes);
        if (!root)
            return;
        const int mode = reader & (QVMultiMasterChannels::ImportAll | QVMultiMasterChannels::ReadVirtualIntensity);
        if (reader % 2 == 0) {
            exercise(*QVMultiMasterChannels::multiMasterChannelsWithXMLObject(*root, 0, mode));
        } else {
            QVMultiMasterChannels summary;
            summary.setNumberOfElements(1);
            QVMultiMasterChannel &channel = *summary.multiMasterChannelForNumber(1);
            channel.setupWithXMLObject(*root, mode | QVMultiMasterChannels::MLChannelElement);
            checkInvariants(channel);
            checkReadsBack(channel.xmlObjectWithNumber(1)->xmlString(), false);
            exercise(summary);
        }
    });
}
