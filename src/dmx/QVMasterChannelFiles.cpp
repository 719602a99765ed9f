// The channel summary's file forms: the XML of a channel list and of one channel, and the
// delimited rows of the text export.

#include "dmx/QVMasterChannel.h"
#include "dmx/QVMasterChannels.h"
#include "dmx/QVMultiMasterChannel.h"
#include "dmx/QVMultiMasterChannels.h"

#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/UserDefaults.h"

namespace
{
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

void addTextIfAny(ZQXMLObject &element, const QString &tag, const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        element.addChildWithIdent(tag, *text);
}

const QString &orSpace(const std::optional<QString> &text)
{
    static const QString space = QStringLiteral(" ");
    return text ? *text : space;
}
} // namespace

ZQXMLObjectPtr QVMasterChannel::xmlObjectWithNumber(qint64 number) const
{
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
    if (_definedValues)
        element->adoptChild(_definedValues->xmlObjectIncludingAutoLabels(true));
    return element;
}

void QVMasterChannel::addToMutableString(QString &text, const QString &channel, const QString &delimiter) const
{
    text += channel + delimiter + orSpace(_group) + delimiter + orSpace(_use) + delimiter + orSpace(_color) +
            delimiter + patchString() + QLatin1Char('\n');
}

std::shared_ptr<QVMasterChannels> QVMasterChannels::masterChannelsWithXMLObject(const ZQXMLObject &element,
                                                                               qint64 count, bool importAll)
{
    auto list = std::make_shared<QVMasterChannels>();
    if (count > 0)
        list->setNumberOfElements(count);
    const ZQXMLObjectList chans = element.allForQuery(QStringLiteral("<%1><%2>").arg(MasterChannelsTag, QVMasterChannel::ChanTag));
    if (count == 0)
        list->setNumberOfElements(chans.size());
    const UserDefaults &defaults = UserDefaults::standard();
    const bool group = importAll || defaults.boolForKey(ImportGroupPreference);
    const bool use = importAll || defaults.boolForKey(ImportUsePreference);
    const bool color = importAll || defaults.boolForKey(ImportColorPreference);
    const bool patch = importAll || defaults.boolForKey(ImportPatchPreference);
    qint64 outside = 0;
    for (const ZQXMLObjectPtr &chan : chans) {
        const ZQXMLObjectPtr number = chan->childWithIdent(kNumberTag);
        QVMasterChannel *channel = list->masterChannelForNumber(number ? leadingInteger(number->data().value_or(QString())) : 0);
        if (!channel) {
            ++outside;
            continue;
        }
        const auto read = [&chan](const QString &tag) -> std::optional<QString> {
            const ZQXMLObjectPtr child = chan->childWithIdent(tag);
            return child ? std::optional<QString>(child->data().value_or(QString())) : std::nullopt;
        };
        if (group)
            if (const auto text = read(kGroupTag))
                channel->setGroup(text);
        if (use)
            if (const auto text = read(kUseTag))
                channel->setUse(text);
        if (color)
            if (const auto text = read(kColorTag))
                channel->setColor(text);
        if (patch)
            if (const ZQXMLObjectPtr entries = chan->childWithIdent(kPatchTag))
                for (const ZQXMLObjectPtr &entry : entries->allForQuery(QStringLiteral("<%1><%2>").arg(kPatchTag, kAddressTag)))
                    channel->addToPatch(entry->data().value_or(QString()));
        if (const ZQXMLObjectPtr home = chan->childWithIdent(kHomeTag))
            channel->setHome(home->floatData());
        if (const ZQXMLObjectPtr park = chan->childWithIdent(kParkTag))
            channel->setPark(park->floatData());
        if (const ZQXMLObjectPtr table = chan->childWithIdent(QVDMXTable::TableTag))
            channel->setDefinedValues(QVDMXTable::DMXTableWithXMLObject(*table, nullptr));
    }
    // Once per list: a file of many stray channels is one message.
    if (outside > 0)
        ZQStatusReporter::reportStatus(QStringLiteral("%1 of %2 channels not read: numbered outside 1 to %3")
                                           .arg(outside)
                                           .arg(chans.size())
                                           .arg(list->numberOfElements()),
                                       StatusMessageLevel);
    return list;
}

// Members by place: a hookup answers a channel number with its intensity sub-channel instead.
const QVMasterChannel &QVMasterChannels::channelAt(qsizetype index) const
{
    return static_cast<const QVMasterChannel &>(*elementAt(index));
}

ZQXMLObjectPtr QVMasterChannels::xmlObject() const
{
    return xmlObjectWithTag(MasterChannelsTag);
}

ZQXMLObjectPtr QVMasterChannels::xmlObjectWithTag(const QString &tag) const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(tag);
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        element->adoptChild(channelAt(n - 1).xmlObjectWithNumber(n));
    return element;
}

QString QVMasterChannels::delimitedStringUsingTabs(bool tabs) const
{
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
    for (const QVSubindexRef &ref : _subindices)
        if (ref.index() >= 0 && ref.index() < _subchannels.numberOfElements())
            _subchannels.channelAt(ref.index()).addToMutableString(text, QStringLiteral("%1.%2").arg(channel).arg(ref.subindex()), delimiter);
}

ZQXMLObjectPtr QVMultiMasterChannels::xmlObject() const
{
    return xmlObjectWithTag(MLMasterChannelsTag);
}
