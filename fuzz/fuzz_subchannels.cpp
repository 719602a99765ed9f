// libFuzzer harness for sub-channel lists: the <srefs> reader of the channel files and the
// tab-delimited sub-channel file. The first byte picks the reader (even: XML, odd: the file).
// Any bytes give a list; its <srefs> reads back into an empty list as the same XML; a channel
// given the list's parameters keeps one reference per sub-channel, each reference's index its
// sub-channel's place and the references in order, through the channel's edits.
//
// The lists sit low in the layers: this harness links only up to them and starts up itself.
// Links: fuzz_dmx
//
//   make fuzz
//   build/fuzz/fuzz_subchannels -max_len=65536 -timeout=10 build/fuzz/subchannels fuzz/corpus/subchannels
#include "FuzzBasics.h"
#include "FuzzChannelChecks.h"

#include "dmx/QVMultiMasterChannel.h"
#include "dmx/QVSubindexList.h"
#include "foundation/ZQXMLObject.h"

#include <algorithm>
#include <cstdint>

namespace
{

using FuzzSupport::failWith;

// Control characters do not survive the XML form anywhere in a plot; such titles are not compared.
bool plain(const QVSubindexList &list)
{
    return std::all_of(list.references().begin(), list.references().end(), [](const QVSubindexRef &ref) {
        const QString title = ref.key().value_or(QString());
        return std::none_of(title.begin(), title.end(), [](QChar c) { return c.unicode() < 0x20; });
    });
}

std::shared_ptr<QVSubindexList> readBack(const QString &written)
{
    QString reason;
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(written, &reason);
    if (!root)
        failWith("the written list is not XML", reason);
    auto again = QVSubindexList::emptyList();
    again->setupWithXMLObject(*root);
    return again;
}

// Subindex 1 reads back with the colour frame's title, so the XML is stable from its first read.
void checkXMLReadsBack(const QVSubindexList &list)
{
    if (!plain(list))
        return;
    const QString second = readBack(list.xmlObject()->xmlString())->xmlObject()->xmlString();
    if (readBack(second)->xmlObject()->xmlString() != second)
        failWith("the list's XML changed when read again", second.left(400));
}

void checkInvariants(const QVMultiMasterChannel &channel, const char *after)
{
    FuzzSupport::checkReferenceInvariants(channel, QString::fromLatin1(after));
}

void checkChannel(const QVSubindexList &list)
{
    QVMultiMasterChannel channel;
    // A channel carries a few dozen parameters; the first sixty-four are enough to find faults.
    const qsizetype count = std::min<qsizetype>(list.count(), 64);
    for (qsizetype r = 0; r < count; ++r) {
        const QVSubindexRef &ref = list.references().at(r);
        if (QVMasterChannel *sub = channel.subMasterChannelAtSubindex(ref.subindex(), true, ref.key()))
            sub->addToPatch(QString::number(r + 1));
    }
    checkInvariants(channel, "creating");
    channel.addFineForSubmasterChannelAtListIndex(1);
    channel.addFineForSubmasterChannelAtListIndex(0);
    checkInvariants(channel, "adding a fine half");
    channel.inferOffsets();
    channel.findColorMixType();
    channel.standardizeKeysWithSubindexList(list);
    channel.removeSubmasterChannelAtListIndex(count / 2);
    checkInvariants(channel, "removing");
    QVMultiMasterChannel other;
    for (qsizetype r = count - 1; r >= 0; r -= 2)
        other.subMasterChannelAtSubindex(list.references().at(r).subindex(), true, std::nullopt);
    channel.syncSubchannelsWithQVMultiMasterChannel(other);
    checkInvariants(channel, "syncing");
    channel.putSubMasterChannelsIntoProperOrder();
    checkInvariants(channel, "ordering");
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
        std::shared_ptr<QVSubindexList> list;
        if (reader % 2 == 0) {
            list = QVSubindexList::emptyList();
            if (const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(bytes); root && root->ident() == QVSubindexList::RefsTag)
                list->setupWithXMLObject(*root);
        } else {
            list = QVSubindexList::subindexListWithData(bytes);
        }
        checkXMLReadsBack(*list);
        checkChannel(*list);
        QString ascii;
        list->addToAsciiString(ascii);
        list->popUpMenuTitles();
        list->subindexForTitle(QStringLiteral("Pan"));
        list->copy();
    });
}
