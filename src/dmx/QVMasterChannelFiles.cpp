// The channel summary's file forms: the XML of a channel list and of one channel, and the
// delimited rows of the text export.

#include "dmx/QVMasterChannel.h"
#include "dmx/QVMasterChannels.h"
#include "dmx/QVMultiMasterChannel.h"
#include "dmx/QVMultiMasterChannels.h"

#include "foundation/ZQCountMessage.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "foundation/ZQSystemLog.h"
#include "platform/AtomicFile.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace
{
// Writers and readers below share these tags. Changing one means the field is no longer found in
// files already saved.
const QString kNumberTag = QStringLiteral("number");
const QString kGroupTag = QStringLiteral("group");
const QString kUseTag = QStringLiteral("use");
const QString kColorTag = QStringLiteral("color");
const QString kPatchTag = QStringLiteral("patch");
const QString kAddressTag = QStringLiteral("a");
const QString kHomeTag = QStringLiteral("home");
const QString kParkTag = QStringLiteral("park");
const QString kRefsTag = QStringLiteral("srefs");
const QString kVirtualIntensityTag = QStringLiteral("vdim");

// An empty text is left out just as none is, so a field that was empty reads back as none in a new
// channel.
void addTextIfAny(ZQXMLObject &element, const QString &tag, const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        element.addChildWithIdent(tag, *text);
}

// What a channel file left unread, told once a file; the channels in agreement with the count of
// <chan> elements (%1), the parameters with their own count.
const ZQCountMessage ChannelsOutsideMessage{
    QStringLiteral("%2 of %1 channel not read: numbered outside 1 to %3"),
    QStringLiteral("%2 of %1 channels not read: numbered outside 1 to %3")};
const ZQCountMessage ChannelsOutsideOrPastMessage{
    QStringLiteral("%2 of %1 channel not read: numbered outside 1 to %3, or past the first %4"),
    QStringLiteral("%2 of %1 channels not read: numbered outside 1 to %3, or past the first %4")};
const ZQCountMessage ParametersNotReadMessage{
    QStringLiteral("%1 parameter not read: its references and sub-channels do not match, a reference is "
                   "unreadable, or its channel number came before"),
    QStringLiteral("%1 parameters not read: their references and sub-channels do not match, a reference is "
                   "unreadable, or their channel number came before")};
const ZQCountMessage ParametersNotReadFromMessage{QStringLiteral("%1 parameter not read from %2"),
                                                  QStringLiteral("%1 parameters not read from %2")};

const QString &orSpace(const std::optional<QString> &text)
{
    // The result refers either to the caller's text or to this static, so no copy is made; it must
    // not outlive the optional passed in. A text that is present but empty is returned as it is.
    static const QString space = QStringLiteral(" ");
    return text ? *text : space;
}
} // namespace

ZQXMLObjectPtr QVMasterChannel::xmlObjectWithNumber(qint64 number) const
{
    // Values at their defaults are left out: home 0 and any negative park. A new channel starts
    // with home 0 and park -1, so an absent tag reads back as the same value. The hilite mark and
    // the intensity index are not written.
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(ChanTag);
    element->addChildWithIdent(kNumberTag, number);
    addTextIfAny(*element, kGroupTag, _group);
    addTextIfAny(*element, kUseTag, _use);
    addTextIfAny(*element, kColorTag, _color);
    if (!patchArray().isEmpty()) {
        const ZQXMLObjectPtr patch = element->addChildWithIdent(kPatchTag);
        for (const QVPatchElement &entry : patchArray())
            patch->addChildWithIdent(kAddressTag, entry.addressString());
    }
    if (_home != 0)
        element->addChildWithIdent(kHomeTag, double(_home));
    if (_park >= 0)
        element->addChildWithIdent(kParkTag, double(_park));
    // Automatic labels are included with the table.
    if (_definedValues)
        element->adoptChild(_definedValues->xmlObjectIncludingAutoLabels(true));
    return element;
}

void QVMasterChannel::addToMutableString(QString &text, const QString &channel, const QString &delimiter) const
{
    text += channel + delimiter + orSpace(_group) + delimiter + orSpace(_use) + delimiter + orSpace(_color) +
            delimiter + patchString() + QLatin1Char('\n');
}

namespace
{
// Which of a <chan> element's fields are read; home, park and defined values always are.
struct ChanFields {
    bool group, use, color, patch;
    static ChanFields forImport(bool importAll)
    {
        // With importAll set the preferences are not consulted at all; otherwise each of the four
        // fields follows its own preference.
        const UserDefaults &defaults = UserDefaults::standard();
        return {importAll || defaults.boolForKey(QVMasterChannels::ImportGroupPreference),
                importAll || defaults.boolForKey(QVMasterChannels::ImportUsePreference),
                importAll || defaults.boolForKey(QVMasterChannels::ImportColorPreference),
                importAll || defaults.boolForKey(QVMasterChannels::ImportPatchPreference)};
    }
};

void readChanFields(const ZQXMLObject &chan, QVMasterChannel &channel, const ChanFields &fields)
{
    // Tells a missing tag from an empty one: missing gives none and leaves the channel's field
    // alone, while an empty tag gives an empty text that replaces it.
    const auto read = [&chan](const QString &tag) -> std::optional<QString> {
        const ZQXMLObjectPtr child = chan.childWithIdent(tag);
        return child ? std::optional<QString>(child->data().value_or(QString())) : std::nullopt;
    };
    if (fields.group)
        if (const auto text = read(kGroupTag))
            channel.setGroup(text);
    if (fields.use)
        if (const auto text = read(kUseTag))
            channel.setUse(text);
    if (fields.color)
        if (const auto text = read(kColorTag))
            channel.setColor(text);
    // The query starts with the tag of the element it is run on, hence "patch" before "a".
    // Addresses are added to the patch the channel already has; nothing is cleared first.
    if (fields.patch)
        if (const ZQXMLObjectPtr entries = chan.childWithIdent(kPatchTag))
            for (const ZQXMLObjectPtr &entry : entries->allForQuery(QStringLiteral("<%1><%2>").arg(kPatchTag, kAddressTag)))
                channel.addToPatch(entry->data().value_or(QString()));
    if (const ZQXMLObjectPtr home = chan.childWithIdent(kHomeTag))
        channel.setHome(home->floatData());
    if (const ZQXMLObjectPtr park = chan.childWithIdent(kParkTag))
        channel.setPark(park->floatData());
    if (const ZQXMLObjectPtr table = chan.childWithIdent(QVDMXTable::TableTag))
        channel.setDefinedValues(QVDMXTable::DMXTableWithXMLObject(*table, nullptr));
}
} // namespace

std::shared_ptr<QVMasterChannels> QVMasterChannels::masterChannelsWithXMLObject(const ZQXMLObject &element,
                                                                               qint64 count, bool importAll)
{
    auto list = std::make_shared<QVMasterChannels>();
    // A positive count fixes the size of the list, and 0 takes as many channels as the element
    // holds. A negative count does neither and keeps the size a new list has.
    if (count > 0)
        list->setNumberOfElements(count);
    const ZQXMLObjectList chans = element.allForQuery(QStringLiteral("<%1><%2>").arg(MasterChannelsTag, QVMasterChannel::ChanTag));
    if (count == 0)
        list->setNumberOfElements(chans.size());
    const ChanFields fields = ChanFields::forImport(importAll);
    qint64 outside = 0;
    for (const ZQXMLObjectPtr &chan : chans) {
        const ZQXMLObjectPtr number = chan->childWithIdent(kNumberTag);
        // Channels are placed by their number, not by their order in the file; one without a
        // number is looked up as 0, below the first channel. With count 0 and elements numbered 1,
        // 2 and 9, the list has three channels, and number 9 is counted as outside.
        QVMasterChannel *channel = list->masterChannelForNumber(number ? leadingInteger(number->data().value_or(QString())) : 0);
        if (!channel) {
            ++outside;
            continue;
        }
        readChanFields(*chan, *channel, fields);
    }
    // Once per list: a file of many stray channels is one message.
    if (outside > 0)
        ZQStatusReporter::reportStatus(
            ChannelsOutsideMessage.arg(chans.size(), outside, list->numberOfElements()), StatusMessageLevel);
    return list;
}

// Members by place: a hookup answers a channel number with its intensity sub-channel instead.
const QVMasterChannel &QVMasterChannels::channelAt(qsizetype index) const
{
    // The cast relies on the list holding channels of this class or derived from it. No range is
    // checked here, so callers must pass a place from 0 to the count less one.
    return static_cast<const QVMasterChannel &>(*elementAt(index));
}

ZQXMLObjectPtr QVMasterChannels::xmlObject() const
{
    return xmlObjectWithTag(MasterChannelsTag);
}

ZQXMLObjectPtr QVMasterChannels::xmlObjectWithTag(const QString &tag) const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(tag);
    // Numbers start at 1 and places at 0. Each member builds its element through the virtual
    // xmlObjectWithNumber, so the same loop serves lists of multi-part channels under their own
    // tag.
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        element->adoptChild(channelAt(n - 1).xmlObjectWithNumber(n));
    return element;
}

QString QVMasterChannels::delimitedStringUsingTabs(bool tabs) const
{
    // The comma preference counts only when the caller does not ask for tabs; with neither, the
    // delimiter is still a tab.
    const bool commas = !tabs && UserDefaults::standard().boolForKey(UseCommaDelimiterKey);
    const QString delimiter = commas ? QStringLiteral(",") : QStringLiteral("\t");
    QString text;
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        channelAt(n - 1).addToMutableString(text, QString::number(n), delimiter);
    return text;
}

ZQXMLObjectPtr QVMultiMasterChannel::xmlObjectWithNumber(qint64 number) const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(MLChanTag);
    element->addChildWithIdent(kNumberTag, number);
    // The references and the sub-channels go out as two separate lists. A reference names its
    // sub-channel by place, so the sub-channels have to be written in their current order for the
    // pairs to match again on reading.
    const ZQXMLObjectPtr refs = element->addChildWithIdent(kRefsTag);
    for (const QVSubindexRef &ref : _subindices)
        refs->adoptChild(ref.xmlObject());
    if (_virtualIntensity)
        element->addChildWithIdent(kVirtualIntensityTag, QStringLiteral("y"));
    element->adoptChild(_subchannels.xmlObject());
    return element;
}

void QVMultiMasterChannel::addToMutableString(QString &text, const QString &channel, const QString &delimiter) const
{
    // Rows follow the order of the references, and each is labelled with its sub-index: channel 12
    // gives "12.0" for the intensity and "12.3" for sub-index 3. A reference to a place outside
    // the sub-channels gives no row.
    for (const QVSubindexRef &ref : _subindices)
        if (ref.index() >= 0 && ref.index() < _subchannels.numberOfElements())
            _subchannels.channelAt(ref.index()).addToMutableString(text, QStringLiteral("%1.%2").arg(channel).arg(ref.subindex()), delimiter);
}

ZQXMLObjectPtr QVMultiMasterChannels::xmlObject() const
{
    return xmlObjectWithTag(MLMasterChannelsTag);
}

// ---- Reading the summary and its channels

void QVMultiMasterChannel::setupWithXMLObject(const ZQXMLObject &element, int mode, qint64 *leftOut)
{
    // Works in stages: read the sub-channels and references, reduce them to matching pairs, then
    // settle offsets and the virtual intensity for the multi-part form. The count of what was
    // dropped is added to *leftOut, not assigned, so a caller can total it over many channels; a
    // null pointer is allowed.
    const bool importAll = (mode & QVMultiMasterChannels::ImportAll) != 0;
    qint64 dropped = 0;
    if (mode & QVMultiMasterChannels::MLChannelElement) {
        // Count 0 sizes the list by the elements found. Sub-channels numbered outside it are
        // reported by that call and are not part of the dropped count here.
        if (const ZQXMLObjectPtr subchannels = element.childForQuery(MLChanTag, QVMasterChannels::MasterChannelsTag))
            _subchannels = *QVMasterChannels::masterChannelsWithXMLObject(*subchannels, 0, importAll);
        const ZQXMLObjectPtr refs = element.childForQuery(MLChanTag, kRefsTag);
        const ZQXMLObjectList entries = refs ? refs->allForQuery(QStringLiteral("<%1><%2>").arg(kRefsTag, QVSubindexRef::RefTag))
                                             : ZQXMLObjectList();
        // References the channel already has are replaced only when the element brings entries of
        // its own; otherwise they go through the matching below.
        if (!entries.empty()) {
            _subindices.clear();
            for (const ZQXMLObjectPtr &entry : entries)
                if (const std::optional<QVSubindexRef> ref = QVSubindexRef::subindexRefWithXMLObject(*entry))
                    _subindices.append(*ref);
                else
                    ++dropped;
            // A stable sort keeps file order between references that compare equal, so of two such
            // duplicates the first in the file survives the check below.
            std::stable_sort(_subindices.begin(), _subindices.end());
        }
    } else {
        // An old single channel is the intensity; the caller's element is left as it is.
        QVMasterChannels single;
        // The references are not touched in this branch. With one sub-channel, the check below
        // keeps at most one reference, the first to place 0.
        single.setNumberOfElements(1);
        readChanFields(element, *single.masterChannelForNumber(1), ChanFields::forImport(importAll));
        _subchannels = single;
    }

    // A file may name a sub-channel twice or not at all: every sub-channel keeps exactly one
    // reference, and what cannot is left out and counted.
    QList<bool> named(_subchannels.numberOfElements(), false);
    QSet<qint64> subindices;
    QList<QVSubindexRef> kept;
    for (const QVSubindexRef &ref : std::as_const(_subindices)) {
        // A reference is kept when its place exists and neither the place nor the sub-index is
        // taken. With three sub-channels and the references place 0 as sub-index 0, place 1 as 5
        // and place 1 as 7, the third is dropped. Place 2 then has no reference and is removed
        // further down, so 2 are counted.
        if (ref.index() < 0 || ref.index() >= named.size() || named.at(ref.index()) || subindices.contains(ref.subindex())) {
            ++dropped;
            continue;
        }
        named[ref.index()] = true;
        subindices.insert(ref.subindex());
        kept.append(ref);
    }
    _subindices = std::move(kept);
    // Runs from the end because "named" keeps its original places while the sub-channels shrink;
    // going upwards, p would point at the wrong one after the first removal. With places 0 to 3
    // and only 0 and 3 named, removing 2 and then 1 moves the reference from 3 to 2 and then to 1.
    for (qsizetype p = named.size() - 1; p >= 0; --p)
        if (!named.at(p)) {
            _subchannels.removeElementAt(p);
            for (QVSubindexRef &ref : _subindices)
                ref.decreaseIndexForRemovedIndex(p);
            ++dropped;
        }
    // A channel holds at least its intensity, as a new one does.
    if (_subindices.isEmpty()) {
        // Setting the size to 0 first makes the remaining sub-channel a fresh one, which the new
        // reference ties to sub-index 0.
        _subchannels.setNumberOfElements(0);
        _subchannels.setNumberOfElements(1);
        _subindices.append(QVSubindexRef(0, 0));
    }
    if (leftOut)
        *leftOut += dropped;
    // The old single form carries neither references nor a virtual intensity, so nothing below
    // applies to it.
    if (!(mode & QVMultiMasterChannels::MLChannelElement))
        return;

    // Offsets are inferred only after the clean-up, when the references are final, and only when
    // the channel has none. The virtual intensity must come after this step: its offset of -1 is
    // set on top of the result.
    if (!hasOffsets())
        inferOffsets();
    if (mode & (QVMultiMasterChannels::ImportAll | QVMultiMasterChannels::ReadVirtualIntensity))
        if (const ZQXMLObjectPtr flag = element.childForQuery(MLChanTag, kVirtualIntensityTag)) {
            // Exactly "y" sets the flag and any other text clears it. Without the tag the flag
            // stays as it was.
            _virtualIntensity = flag->data().value_or(QString()) == QLatin1String("y");
            if (_virtualIntensity)
                if (QVSubindexRef *intensity = refForSubindex(0))
                    intensity->setOffset(-1);
        }
}

std::shared_ptr<QVMultiMasterChannels> QVMultiMasterChannels::multiMasterChannelsWithXMLObject(const ZQXMLObject &root,
                                                                                               qint64 channels, int mode)
{
    auto summary = std::make_shared<QVMultiMasterChannels>();
    // A count from 1 to HighestChannel fixes the size, and 0 is settled later from the elements
    // found. Any other count leaves the size of a new summary.
    if (channels >= 1 && channels <= HighestChannel)
        summary->setNumberOfElements(channels);
    // A foreign root still returns a summary, not null, with its channels unread; the status
    // message is the only sign of it.
    if (root.ident() != MLMasterChannelsTag && root.ident() != MasterChannelsTag) {
        ZQStatusReporter::reportStatus(QStringLiteral("Not a channel summary: the file holds <%1>").arg(root.ident()),
                                       StatusMessageLevel);
        return summary;
    }
    // The multi-part form is looked for first, and the single form is tried only when there is no
    // such element. The two are not mixed within one file.
    ZQXMLObjectList elements = root.allForQuery(QStringLiteral("<%1><%2>").arg(MLMasterChannelsTag, QVMultiMasterChannel::MLChanTag));
    const bool multiPart = !elements.empty();
    if (!multiPart)
        elements = root.allForQuery(QStringLiteral("<%1><%2>").arg(MasterChannelsTag, QVMasterChannel::ChanTag));
    // The full count is kept before the list is cut, since the message at the end needs it to tell
    // how many elements were past the limit.
    const qint64 found = qint64(elements.size());
    if (found > HighestChannel)
        elements.resize(HighestChannel);
    // This has to follow the cut, so that a file with too many elements cannot size the summary
    // beyond HighestChannel.
    if (channels == 0)
        summary->setNumberOfElements(elements.size());
    // The elements found decide the form, whatever the caller's mode said: the bit is set for
    // multi-part elements and cleared for single ones.
    const int elementMode = multiPart ? (mode | MLChannelElement) : (mode & ~MLChannelElement);
    const QString numberQuery = QStringLiteral("<%1><%2>").arg(multiPart ? QVMultiMasterChannel::MLChanTag : QVMasterChannel::ChanTag, kNumberTag);
    qint64 outside = 0;
    qint64 leftOut = 0;
    QSet<qint64> read;
    for (const ZQXMLObjectPtr &element : std::as_const(elements)) {
        const ZQXMLObjectPtr number = element->oneForQuery(numberQuery);
        const qint64 n = number ? leadingInteger(number->data().value_or(QString())) : 0;
        QVMultiMasterChannel *channel = summary->multiMasterChannelForNumber(n);
        if (!channel) {
            ++outside;
            continue;
        }
        // The first element of a number holds; a later one would mix two channels into one, so
        // its parameters are counted as not read.
        if (read.contains(n)) {
            // The repeated element is read into a channel that is thrown away, just to count its
            // parameters. One with 3 usable parameters and 1 dropped adds 4 to the total.
            QVMultiMasterChannel repeated;
            qint64 repeatedLeftOut = 0;
            repeated.setupWithXMLObject(*element, elementMode, &repeatedLeftOut);
            leftOut += repeated.subIndices().size() + repeatedLeftOut;
            continue;
        }
        read.insert(n);
        channel->setupWithXMLObject(*element, elementMode, &leftOut);
    }
    // Once per file: what was not read is told, not dropped in silence.
    if (outside > 0 || found > qint64(elements.size()))
        ZQStatusReporter::reportStatus(
            ChannelsOutsideOrPastMessage.arg(found, outside + found - qint64(elements.size()),
                                             summary->numberOfElements(), HighestChannel),
            StatusMessageLevel);
    if (leftOut > 0)
        ZQStatusReporter::reportStatus(ParametersNotReadMessage.arg(leftOut), StatusMessageLevel);
    return summary;
}

void QVMultiMasterChannel::convertAllQVChannelFilesInDirectory(const QString &input, const QString &output)
{
    // Files keep their names in the output folder, so giving the same folder twice rewrites the
    // originals. A file that cannot be read, recognised or written is passed over and the loop
    // goes on.
    zqSystemLog(QStringLiteral("convertAllQVChannelFilesInDirectory %1 to %2").arg(input, output));
    const QDir folder(input);
    const QDir target(output);
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = folder.filePath(name);
        // The System filter also lists links whose target is gone. The existence test follows the
        // link, so those end here.
        if (!QFileInfo::exists(path)) {
            zqSystemLog(QStringLiteral("does not exist at path %1").arg(name));
            continue;
        }
        zqSystemLog(QStringLiteral("convert path %1").arg(path));
        // The comparison respects case: a name ending in ".QVCHANNEL" is skipped.
        if (QFileInfo(name).suffix() != QLatin1String("qvchannel"))
            continue;
        zqSystemLog(QStringLiteral("get root from %1").arg(path));
        const ZQXMLObjectPtr root = ZQXMLObject::rootFromFilename(path);
        if (!root)
            continue;
        // Every field is read: a conversion that followed the import preferences would drop the
        // patch and the groups from the files it rewrites.
        int mode = QVMultiMasterChannels::ImportAll | QVMultiMasterChannels::ReadVirtualIntensity;
        // The root tag selects the form to read: a multi-part channel, or an old single one that
        // becomes the intensity of a multi-part channel.
        if (root->ident() == MLChanTag) {
            mode |= QVMultiMasterChannels::MLChannelElement;
        } else if (root->ident() != QVMasterChannel::ChanTag) {
            zqSystemLog(QStringLiteral("not a channel file %1").arg(path));
            continue;
        }
        QVMultiMasterChannel channel;
        qint64 leftOut = 0;
        channel.setupWithXMLObject(*root, mode, &leftOut);
        if (leftOut > 0)
            zqSystemLog(ParametersNotReadFromMessage.arg(leftOut, path));
        QString reason;
        // The channel is written as number 1 whatever number its source had, and in the multi-part
        // form even when it was read from the single one.
        if (!AtomicFile::write(target.filePath(name), channel.xmlObjectWithNumber(1)->stringWithDocType(std::nullopt).toUtf8(), &reason))
            zqSystemLog(QStringLiteral("could not write %1: %2").arg(target.filePath(name), reason));
    }
}

// ---- The USITT ASCII patch with the other parameters

void QVMultiMasterChannel::addExtendedPatchToArray(QStringList &channels, QStringList &levels, qint64 channel,
                                                   const QVChannelTranslations *translations, bool hexFormat) const
{
    for (qint64 p = 0; p < _subchannels.numberOfElements(); ++p) {
        const qint64 subindex = subIndexForIndex(p);
        // The intensity, sub-index 0, is skipped as the standard section covers it, and a
        // sub-channel without a reference has no sub-index to print.
        if (subindex == 0 || subindex == NotFound)
            continue;
        if (!translations) {
            _subchannels.channelAt(p).addPatchToArray(channels, levels, channel, subindex, hexFormat);
        } else if (const qint64 console = translations->reverseTranslateChannel(channel, subindex); console > 0) {
            _subchannels.channelAt(p).addPatchToArray(channels, levels, console, 0, hexFormat);
        }
    }
}

QString QVMultiMasterChannels::asciiStringWithPage(const QString &page, bool hexFormat,
                                                   const QVChannelTranslations *translations) const
{
    // The base class writes the standard section first, and the other parameters follow it.
    QString text = QVMasterChannels::asciiStringWithPage(page, hexFormat);
    appendExtendedAsciiStringToMutableString(text, page, hexFormat, translations);
    return text;
}

void QVMultiMasterChannels::appendExtendedAsciiStringToMutableString(QString &text, const QString &page, bool hexFormat,
                                                                     const QVChannelTranslations *translations) const
{
    // Bounded as the standard section is.
    const qint64 addresses = std::min(highestAddressForUniverseStartingAddress(-1, 0), HighestAddress);
    if (addresses < 1)
        return;
    // Only patched addresses are printed, and each carries its own level.
    QStringList channels(addresses, QStringLiteral("0"));
    // The two lists run in parallel by address: slot a - 1 holds the channel text and the level
    // text for address a.
    QStringList levels(addresses);
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        multiMasterChannelForNumber(n)->addExtendedPatchToArray(channels, levels, n, translations, hexFormat);

    const QString head = (translations ? QStringLiteral("Patch ") : QStringLiteral("$$sPatch ")) + page;
    int onLine = 0;
    for (qint64 a = 1; a <= addresses; ++a) {
        // "0" is the filler for an address no parameter uses. Channel numbers start at 1 and
        // console channels are positive, so no real text equals it.
        if (channels.at(a - 1) == QLatin1String("0"))
            continue;
        if (onLine == 0)
            text += head;
        // Each entry reads channel, "<", address, "@", level: sub-index 3 of channel 12 at address
        // 45 and full level gives " 12.3<45@100" in decimal.
        text += QLatin1Char(' ') + channels.at(a - 1) + QLatin1Char('<') + QString::number(a) + QLatin1Char('@') + levels.at(a - 1);
        // A line holds at most four entries, and the head is repeated at the start of the next
        // one. Resetting the count is what brings the head back.
        if (++onLine == 4) {
            text += QLatin1Char('\n');
            onLine = 0;
        }
    }
    // Ends a last line of one to three entries; a full line has already been ended in the loop.
    if (onLine > 0)
        text += QLatin1Char('\n');
}
