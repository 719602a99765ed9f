// libFuzzer harness for device profiles: the <device> element of plots, keys and key libraries,
// and the profile's archive form through the allow-listed unarchiver. The first byte picks the
// form (even: XML, odd: archive); the rest is the input. Any bytes give a profile or none; a
// profile writes again unchanged in both forms once it has been read back.
//
// The profiles sit low in the layers: this harness links only up to them and starts up itself.
// Links: fuzz_dmx
//
//   make fuzz
//   build/fuzz/fuzz_device_profile -max_len=16384 -timeout=10 build/fuzz/device_profile fuzz/corpus/device_profile
#include "FuzzBasics.h"

#include "dmx/QVDeviceInfo.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

using FuzzSupport::failWith;

std::shared_ptr<QVDeviceInfo> readXML(const QString &text)
{
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(text);
    if (!root || root->ident() != QVDeviceInfo::DeviceTag)
        return nullptr;
    return QVDeviceInfo::deviceInfoWithXMLObject(*root);
}

QByteArray archived(const std::shared_ptr<QVDeviceInfo> &info)
{
    const std::optional<QByteArray> data = KeyedArchiver::archivedData(ArchivableRef(info));
    if (!data)
        failWith("the profile did not archive", QString());
    return *data;
}

std::shared_ptr<QVDeviceInfo> unarchived(const QByteArray &data, QString *reason)
{
    return KeyedUnarchiver::unarchivedObjectOfClass<QVDeviceInfo>(data, QVDeviceInfo::archiveClassNames(), reason);
}

// Control characters do not survive the XML form anywhere in a plot, so profiles holding them
// are not compared. Other text changes at most on the first pass.
bool plain(const QVDeviceInfo &info)
{
    const auto plainText = [](const QString &text) {
        return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
    };
    for (const auto &channel : info.deviceChannelArray()) {
        if (!plainText(channel->key().value_or(QString())))
            return false;
        for (const auto &entry : channel->entries())
            if (!plainText(entry->value) || !plainText(entry->label.value_or(QString())))
                return false;
    }
    return true;
}

void checkWritesAgain(const std::shared_ptr<QVDeviceInfo> &info)
{
    // The look-ups answer on whatever was read.
    for (qint64 i = -1; i <= std::min<qint64>(info->numberOfDeviceChannels(), 8); ++i) {
        info->subIndexForDeviceChannelIndex(i, nullptr);
        info->humanKeyForIndex(i, nullptr);
        info->patchStringForDimmer(QStringLiteral("2.1@50"), i, false);
    }
    info->levelForDefinedValue(QStringLiteral("Open"), QStringLiteral("color"));

    QString reason;
    const auto fromArchive = unarchived(archived(info), &reason);
    if (!fromArchive)
        failWith("the archived profile did not read back", reason);
    const QByteArray second = archived(fromArchive);
    const auto again = unarchived(second, &reason);
    if (!again || archived(again) != second)
        failWith("the profile's archive changed when read again", reason);

    if (!plain(*info))
        return;
    const auto once = readXML(info->xmlObject()->xmlString());
    if (!once)
        failWith("the written profile did not read back", info->xmlObject()->xmlString());
    const QString xml = once->xmlObject()->xmlString();
    const auto twice = readXML(xml);
    if (!twice || twice->xmlObject()->xmlString() != xml)
        failWith("the profile's XML changed when read again", xml);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initializeCore(argc, argv);
    QVDeviceInfo::archiveClassNames();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzSupport::runInput(data, size, [](uint8_t reader, const QByteArray &bytes) {
        std::shared_ptr<QVDeviceInfo> info;
        if (reader % 2 == 0) {
            info = readXML(QString::fromUtf8(bytes));
        } else {
            QString reason;
            info = unarchived(bytes, &reason);
            if (!info && reason.isEmpty())
                failWith("an archive was refused without a reason", QString());
        }
        if (info)
            checkWritesAgain(info);
    });
}
