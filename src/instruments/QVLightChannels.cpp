// QVLight: the console side. The numbers an instrument uses for the unused-number counts, its
// channels registered in the hookup with their patch, and the values of a multi-parameter
// device, which a part of the device stores through its owner.
#include "instruments/QVLight.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKeyEntry.h"
#include "database/QVKind.h"
#include "dmx/QVDeviceInfo.h"
#include "dmx/QVMultiMasterChannels.h"
#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "foundation/DimmerPreferencesScope.h"
#include "foundation/QVStringUtilities.h"
#include "foundation/ZQNumberText.h"
#include "foundation/ZQPropertiesFileParser.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "instruments/QVLightCountList.h"
#include "platform/FileNumbers.h"

#include <cmath>

namespace
{

const QString DuplicatePatchWarning = QStringLiteral("warning patch duplication error at address ");
// Told by whichever report or export built the channels, so they name none of them.
const QString OutsideChannelWarning =
    QStringLiteral("warning channel %1 left out: channels run from 1 to %2");
const QString OutsideAddressWarning =
    QStringLiteral("warning patch of channel %1 at %2 left unpatched: addresses run from 1 to %3");
constexpr quint64 DuplicatePatchLevel = 53;

// Device keys mirrored into the gobo and shutter model data, by their letters.
QString modelDataLetterForKey(const QString &key)
{
    static const QHash<QString, QString> letters = {
        {QStringLiteral("wh1rot"), QStringLiteral("q")}, {QStringLiteral("shutrot"), QStringLiteral("s")},
        {QStringLiteral("shut1a"), QStringLiteral("t")}, {QStringLiteral("shut2a"), QStringLiteral("b")},
        {QStringLiteral("shut3a"), QStringLiteral("l")}, {QStringLiteral("shut4a"), QStringLiteral("r")}};
    return letters.value(key);
}

bool isPlainAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    for (const QChar c : address)
        if (!c.isDigit())
            return false;
    const QString separator = universeSeparator();
    return separator.isEmpty() || !address.contains(separator);
}

// An address as warnings show it: a plain number in universe notation, anything else as written.
QString shownAddress(const QString &address)
{
    return isPlainAddress(address) ? ZQStringUtilities::encodeUniverseNotation(leadingInteger(address))
                                   : address;
}

} // namespace

QVDeviceInfo *QVLight::deviceProfile() const
{
    const QVKeyEntry *entry = keyEntry();
    return entry ? entry->deviceInfo().get() : nullptr;
}

const QVDeviceKeyNames *QVLight::keyNames() const
{
    QVDocument *owner = document();
    return owner ? owner->databaseManager() : nullptr;
}

QVLight *QVLight::connectedOwner()
{
    if (!_owner)
        connectOwner();
    return _owner;
}

int QVLight::addToUnusedList(QVLightCountList &list, const QString &key, int highest) const
{
    const auto count = [&](const QString &text) {
        const int whole =
            FileNumbers::saturatingCast<int>(std::trunc(QVStringUtilities::decodeNumericProperty(text, key)));
        // Values count as written ("2.5", "12A" are listed as values in use), a dimmer by its
        // absolute address whatever its notation or level.
        const QString counted = key == DimmerKey ? QString::number(whole) : text;
        list.ifNotZeroCountString(counted, 1);
        // A sub-channel ("12.1", "12A") lives on its channel: channel 12 is in use, not free.
        if (key == ChannelKey && counted != QString::number(whole))
            list.ifNotZeroCountString(QString::number(whole), 1);
        highest = std::max(highest, whole);
    };
    if (key == ChannelKey) {
        if (const std::optional<QStringList> channels = arrayOfChannels())
            for (const QString &channel : *channels)
                if (QVMultiMasterChannels::carriesChannelNumber(channel))
                    count(channel);
    } else if (key == QLatin1String("dim") || key == QLatin1String("cir")) {
        if (const std::optional<QStringList> channels = arrayOfChannels()) {
            for (qsizetype i = 0; i < channels->size(); ++i)
                count(patchForIndex(i, key == QLatin1String("cir"), true).value_or(QString()));
        } else if (const QString value = infoForKey(key); !value.isEmpty()) {
            count(value);
        }
    } else if (const QString value = infoForKey(key); !value.isNull()) {
        count(value);
    }
    return highest;
}

void QVLight::HookupBuild::addSlip(const QString &warning)
{
    if (!slipSet.contains(warning)) {
        slipSet.insert(warning);
        slips.append(warning);
    }
}

QVLight::HookupBuild QVLight::buildMasterChannels(const QVLayerManager &layers,
                                                  QVMultiMasterChannels &channels)
{
    const DimmerPreferencesScope preferences;
    HookupBuild build;
    for (const std::shared_ptr<QVShape> &shape : layers.objectsWithClass(QVShapeClass::of<QVLightRole>()))
        if (const auto *light = dynamic_cast<const QVLight *>(shape.get()))
            light->addToMasterChannels(channels, &build);
    return build;
}

void QVLight::tellSlips(const QStringList &slips, bool informUser)
{
    for (const QString &slip : slips)
        ZQStatusReporter::reportStatus(
            slip, informUser ? DuplicatePatchLevel : DuplicatePatchLevel & ~ZQStatusReporter::InformUser);
}

bool QVLight::addLightsToMasterChannels(const QVLayerManager &layers, QVMultiMasterChannels &channels)
{
    const HookupBuild build = buildMasterChannels(layers, channels);
    tellSlips(build.slips, true);
    return !build.clash && build.slips.isEmpty();
}

bool QVLight::addToMasterChannels(QVMultiMasterChannels &channels, HookupBuild *build) const
{
    const std::optional<QStringList> list = arrayOfChannels();
    if (!list)
        return true;
    const QVDeviceInfo *profile = deviceProfile();
    const QVKeyEntry *entry = keyEntry();
    // Only a profile that places parameters leaves its intensity virtual; without channels the
    // instrument is patched as a plain unit.
    const bool virtualIntensity = profile && profile->numberOfDeviceChannels() > 0 &&
                                  !profile->deviceChannelForKey(QStringLiteral("intensity")) &&
                                  entry->hasKeyField(MixTypeKey) && entry->kind() &&
                                  entry->kind()->beamCapable();
    const QVDeviceKeyNames *names = keyNames();
    const QString group = infoForKey(QStringLiteral("grp"));
    const QString color = infoForKey(ColorKey);
    bool unique = true;
    // Each slip is one warning per build, however many instruments carry it.
    HookupBuild here;
    HookupBuild &found = build ? *build : here;
    const auto slip = [&](const QString &warning) {
        found.addSlip(warning);
        unique = false;
    };
    for (qsizetype i = 0; i < list->size(); ++i) {
        const QString &text = list->at(i);
        const QString use = profile ? profile->useStringForIndex(i, names) : QString();
        QVMasterChannel *channel = channels.masterChannelForString(text, true, use);
        if (!channel) {
            // A number past the hookup is a slip the designer must hear of; a text without one
            // ("none") names no channel on purpose.
            if (QVMultiMasterChannels::carriesChannelNumber(text)) {
                const qint64 number = QVMultiMasterChannels::channelNumberForString(text);
                slip(OutsideChannelWarning.arg(number).arg(QVMultiMasterChannels::HighestChannel));
            }
            continue;
        }
        channel->setHilite(true);
        if (!group.isNull())
            channel->setGroup(group);
        if (const QString purpose = useStringForIndex(i, true); !purpose.isNull())
            channel->addUse(purpose);
        if (!color.isNull())
            channel->setColor(color);
        std::optional<QString> patch = patchForIndex(i, false, false);
        // A copy: the hookup's table belongs to no device channel.
        const QVDMXTablePtr table = DMXTableForIndex(i);
        channel->setDefinedValues(table ? table->copy() : nullptr);
        // An address past the last universe (a slip for "105.1") would drop out of every patch
        // text while that text lists every dimmer before it as unpatched; one below the first
        // ("0.5") would stay in the summary and vanish from the console's patch. Both are left
        // unpatched and named as typed. A device whose base lies below the first places no
        // parameter: its base is named.
        std::optional<QString> outside;
        if (patch && (QVPatchableElements::isBeyondHighestAddress(*patch) ||
                      QVPatchableElements::isBeforeFirstAddress(*patch)))
            outside = patch;
        else if (!patch && profile && profile->numberOfDeviceChannels() > 0)
            if (const QStringList parts = paramsFromString(infoForKey(DimmerKey));
                !parts.isEmpty() && QVPatchableElements::isBeforeFirstAddress(parts.first()))
                outside = parts.first();
        if (outside) {
            slip(OutsideAddressWarning.arg(QVMultiMasterChannels::channelNumberForString(text))
                     .arg(*outside,
                          ZQStringUtilities::encodeUniverseNotation(QVPatchableElements::HighestAddress)));
            patch.reset();
        }
        if (patch && !channels.patchAddress(*patch, channel)) {
            ZQStatusReporter::reportStatus(DuplicatePatchWarning + shownAddress(*patch), DuplicatePatchLevel);
            found.clash = true;
            unique = false;
        }
        const QVDeviceChannel *parameter = profile ? profile->deviceChannelAtIndex(i) : nullptr;
        channels.setChannelString(text, parameter ? parameter->offset() : 0);
    }
    if (virtualIntensity)
        if (QVMultiMasterChannel *channel =
                channels.multiMasterChannelForNumber(leadingInt(infoForKey(ChannelKey))))
            channel->setVirtualIntensity(true);
    if (!build)
        tellSlips(here.slips, true);
    return unique;
}

qint32 QVLight::incrementForKey(const QString &key) const
{
    if (key != QLatin1String("color+frame") && key != QLatin1String("color+type"))
        return 1;
    const QVKeyEntry *entry = keyEntry();
    return entry ? entry->framesNeeded() : 1;
}

void QVLight::updateDeviceParameters()
{
    _dparamsSource.reset();
    deviceParameters();
}

const std::optional<QMap<QString, QString>> &QVLight::deviceParameters() const
{
    // The table may be the type's: a changed type "dtable" must reach the instrument at once,
    // and comparing the text costs far less than parsing it for every level read.
    const QString table = infoForKey(DeviceTableKey);
    if (_dparamsSource && _dparamsSource->isNull() == table.isNull() && *_dparamsSource == table)
        return _dparams;
    _dparams = table.isNull()
                   ? std::nullopt
                   : ZQPropertiesFileParser::dictionaryWithStringAcceptingSemicolonSeparator(table);
    _dparamsSource = table;
    return _dparams;
}

std::optional<QString> QVLight::deviceParameterForKey(const QString &key) const
{
    const std::optional<QMap<QString, QString>> &parameters = deviceParameters();
    if (!parameters || !parameters->contains(key))
        return std::nullopt;
    return parameters->value(key);
}

QVariant QVLight::deviceValueForKey(const QString &key) const
{
    if (const QString own = infoForKey(key); !own.isNull())
        return own;
    // No instrument has a beam, so "intensity" has no beam level to answer.
    // Reading finds the owner the same way writing does: the link is resolved on first use.
    if (QVLight *owner = const_cast<QVLight *>(this)->connectedOwner())
        if (const QString value = owner->infoForKey(key); !value.isNull())
            return value;
    return _dlevels ? _dlevels->value(key) : QVariant();
}

void QVLight::setDeviceValue(const QVariant &value, const QString &key)
{
    const QString text = textOfValue(value);
    if (!infoForKey(key).isNull()) {
        setInfoValue(value, key);
        return;
    }
    if (key == QLatin1String("intensity"))
        return; // the beam's level; no instrument has a beam
    QVLight *owner = connectedOwner();
    if (!owner)
        return;
    if (key == VariableBeamPercentKey) {
        updateOwnerVariableBeamPercentage(owner, value);
        return;
    }
    if (key == ColorKey) {
        owner->colorizeBeamWith(text);
        return;
    }
    if (key == QLatin1String("wh1"))
        setInfo(text, GoboKey);
    if (!owner->infoForKey(key).isNull()) {
        owner->setInfoValue(value, key);
        return;
    }
    if (const QString letter = modelDataLetterForKey(key);
        !letter.isEmpty() && !owner->infoForKey(ModelDataKey).isNull())
        if (std::optional<ModelData> data = modelDataDictionary()) {
            data->insert(letter, text);
            setModelDataStringWithDictionary(*data);
        }
    // An owner keeps the levels of its device, which it owns as a device itself.
    if (!owner->_dlevels && !owner->infoForKey(DeviceTableKey).isNull())
        owner->_dlevels = QVariantMap();
    if (owner->_dlevels)
        owner->_dlevels->insert(key, value);
}

void QVLight::clearDeviceValues()
{
    if (const QVDeviceInfo *profile = deviceProfile())
        profile->clearDevice(*this);
}

void QVLight::clearDeviceColors()
{
    const QVDeviceInfo *profile = deviceProfile();
    if (!profile || !profile->shouldClearDeviceColors())
        return;
    if (QVLight *owner = connectedOwner())
        owner->colorizeWith(QStringLiteral(""));
    const QVKeyEntry *entry = keyEntry();
    const std::optional<QVariant> mixType = entry ? entry->objectForKey(MixTypeKey) : std::nullopt;
    if (!mixType || !entry->kind())
        return;
    if (const std::optional<QStringList> keys = entry->kind()->mixFieldsForMixType(textOfValue(*mixType)))
        for (const QString &key : *keys)
            setInfo(QStringLiteral(""), key);
}
