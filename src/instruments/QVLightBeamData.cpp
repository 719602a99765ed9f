// QVLight: what an instrument does with its light. The zoom of a variable-beam type between its
// tight and wide angles, the iris that narrows it (also driven from a device's beam-size
// channel), the candela at the zoom, oval-beam figures, the model data of gobo rotation and
// shutters, and the per-channel texts of a multi-parameter device.
#include "instruments/QVLight.h"

#include "database/QVKeyEntry.h"
#include "dmx/QVDeviceInfo.h"
#include "dmx/QVMultiMasterChannels.h"
#include "foundation/QVStringUtilities.h"
#include "foundation/ZQNumberText.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/FileNumbers.h"
#include "platform/VariantNumbers.h"

#include <algorithm>

namespace
{

const QString ModelDataPrefix = QStringLiteral("%;");
// The text of a dictionary holding only the marker of a text without a "w" entry.
const QString MarkerOnlyText = QStringLiteral("%; ");
const QString MarkerKey = QStringLiteral("W");
const QString PlainMarkerKey = QStringLiteral("w");
const QChar Ellipsis(0x2026);

float number(const QString &text)
{
    return leadingNumber(text);
}

// An infinite or undefined result is written as 0, so such a figure does not end up as text in the
// info.
QString numberText(double value)
{
    return shortestNumberText(FileNumbers::finiteOrZero(value));
}

// Percentage limits that a device can narrow the iris between.
bool isNarrowingRange(double tight, double wide)
{
    return tight > 0 && wide > tight && wide <= 100;
}

} // namespace

// Zoom

std::pair<float, float> QVLight::zoomRange() const
{
    // Each end falls back by itself: bm_t of 0, abm_t of 15 and bm_w of 40 give the range 15 to
    // 40.
    float tight = number(infoForKey(QStringLiteral("bm_t")));
    if (tight == 0)
        tight = number(infoForKey(QStringLiteral("abm_t")));
    float wide = number(infoForKey(QStringLiteral("bm_w")));
    if (wide == 0)
        wide = number(infoForKey(QStringLiteral("abm_w")));
    return {tight, wide};
}

// Despite the name this is a fraction, the place of the stored zoom between the two ends: 20 in a
// range of 15 to 35 gives 0.25. It is not clamped, so a zoom outside the range falls below 0 or
// above 1. No value means the light has no variable beam.
std::optional<double> QVLight::variableBeamPercent() const
{
    const QString beam = infoForKey(VariableBeamKey);
    if (beam.isNull())
        return std::nullopt;
    const auto [tight, wide] = zoomRange();
    // Equal ends would divide by zero below.
    if (tight == wide)
        return 0.0;
    return (number(beam) - tight) / (wide - tight);
}

// Takes a fraction as well: 0.5 in a range of 10 to 50 sets 30. The order matters: the old zoom is
// read before it is overwritten, and the new one is stored before the iris and the candela, which
// both read it back. Without store the zoom stays as it is and the iris is reapplied to it.
void QVLight::setVariableBeamPercent(double percent, bool store)
{
    const QString current = infoForKey(VariableBeamKey);
    if (current.isNull())
        return;
    const auto [tight, wide] = zoomRange();
    const double angle = tight + percent * (wide - tight);
    const QString beam = infoForKey(BeamKey);
    double iris = 1;
    if (!beam.isNull()) {
        // Storing a new zoom keeps the iris in proportion: a beam of 15 at an old zoom of 30 is
        // 0.5, so a new zoom of 40 gets a beam of 20.
        if (store) {
            // An old angle of 0 (a type whose tight end reads 0) has no iris to keep.
            const double old = number(current);
            const double kept = old != 0 ? number(beam) / old : 1;
            iris = std::isfinite(kept) ? kept : 1;
        } else if (const QString device = infoForKey(VariableBeamPercentKey); !device.isEmpty()) {
            // Without storing, a device's percentage sets the iris, 50 giving 0.5. With no such
            // text the iris stays fully open at 1.
            iris = number(device) / 100.0;
        }
    }
    if (store)
        setQVLightSpotFloodProperty(numberText(angle));
    if (!beam.isNull())
        setVariableIrisPercent(iris);
    calculateCandelaForVariableBeam();
    updateBeam();
}

void QVLight::setQVLightSpotFloodProperty(const QVariant &angle)
{
    setInfo(textOfValue(angle), VariableBeamKey);
}

// Carries the zoom's fraction over to the other axis: a zoom halfway along its range, with abm_t
// 20 and abm_w 60, gives 40. The result is -1 when there is no variable beam.
double QVLight::variableAltBeamAngle() const
{
    const std::optional<double> percent = variableBeamPercent();
    if (!percent)
        return -1;
    const float tight = number(infoForKey(QStringLiteral("abm_t")));
    const float wide = number(infoForKey(QStringLiteral("abm_w")));
    return tight + *percent * (wide - tight);
}

// Also a fraction: 0.5 at a zoom of 30 writes a beam of 15. The base is the zoom or, without one,
// the type's own beam, never the beam written here, so repeated calls do not narrow it further and
// further.
void QVLight::setVariableIrisPercent(double fraction)
{
    const QString zoom = infoForKey(VariableBeamKey);
    const float base = number(zoom.isNull() ? typeStringForKey(BeamKey) : zoom);
    _info.insert(BeamKey, numberText(fraction * base));
    updateBeam();
}

// Interpolates in a straight line: cd_t 50000 and cd_w 10000 at a fraction of 0.25 give 40000. A
// light without a variable beam gets the tight figure.
void QVLight::calculateCandelaForVariableBeam()
{
    const double percent = variableBeamPercent().value_or(0);
    const float tight = number(infoForKey(QStringLiteral("cd_t")));
    const float wide = number(infoForKey(QStringLiteral("cd_w")));
    setInfo(numberText(tight + percent * (wide - tight)), VariableCandelaKey);
}

// The device's beam-size channel

void QVLight::updateOwnerVariableBeamPercentage(QVLight *owner, const QVariant &percentage)
{
    // This runs on the device and writes to its owner. A missing or empty percentage means an open
    // iris, 1.0.
    const QString text = percentage.isValid() ? textOfValue(percentage) : QString();
    double iris = text.isEmpty() ? 1.0 : number(text) / 100.0;
    if (infoForKey(DeviceTableKey).isNull())
        return;
    const double tight = number(deviceParameterForKey(QStringLiteral("bm_t")).value_or(QString()));
    const double wide = number(deviceParameterForKey(QStringLiteral("bm_w")).value_or(QString()));
    // The device's limits rescale the percentage: 25 between limits of 20 and 80 becomes (20 +
    // 0.25 * 60) / 100 = 0.35. Limits that form no proper range leave the plain fraction.
    if (isNarrowingRange(tight, wide))
        iris = (tight + iris * (wide - tight)) / 100.0;
    if (owner) {
        owner->setVariableIrisPercent(iris);
        owner->updateBeam();
    }
}

// The way back from the owner's beam to the device's percentage: a beam of 10.5 at a zoom of 30 is
// 35 percent, which between limits of 20 and 80 reads as 25. Here the result is a percentage, not
// a fraction.
double QVLight::getVariableBeamPercentageFromOwner() const
{
    double tight = 0, wide = 0;
    if (!infoForKey(DeviceTableKey).isNull()) {
        tight = number(deviceParameterForKey(QStringLiteral("bm_t")).value_or(QString()));
        wide = number(deviceParameterForKey(QStringLiteral("bm_w")).value_or(QString()));
    }
    // The profile's channel limits step in when the table gives neither end. They pass the same
    // range test below, so a channel from 0 to 100 returns the plain ratio.
    if (tight == 0 && wide == 0)
        if (const QVDeviceInfo *profile = deviceProfile())
            if (const QVDeviceChannel *channel = profile->deviceChannelForKey(VariableBeamPercentKey)) {
                tight = channel->min();
                wide = channel->max();
            }
    const QVLight *owner = const_cast<QVLight *>(this)->connectedOwner();
    if (!owner)
        return 0;
    const QString zoom = owner->infoForKey(VariableBeamKey);
    const double angle = number(zoom.isNull() ? owner->typeStringForKey(BeamKey) : zoom);
    // Without a zoom or type angle there is nothing to divide by.
    if (angle == 0)
        return 0;
    const double ratio = 100 * number(owner->infoForKey(BeamKey)) / angle;
    return isNarrowingRange(tight, wide) ? (ratio - tight) / (wide - tight) * 100 : ratio;
}

// Edges and oval beams

int QVLight::edgeType() const
{
    const QVKeyEntry *entry = keyEntry();
    if (!entry)
        return 0;
    // Oval is tested first, so an oval beam reports 2 even when its edge is soft.
    if (entry->beamIsOval())
        return 2;
    return entry->isSoftEdged() ? 1 : 0;
}

// Smaller over larger, so the order of the axes does not matter: 12 and 30 give 0.4 either way. A
// missing y, or two zeros, counts as round.
double QVLight::ovalBeamRatioWithX(double x, const QVariant &y)
{
    if (!y.isValid())
        return 1;
    const double a = isNumberVariant(y) ? y.toDouble() : number(y.toString());
    const double larger = std::max(a, x);
    return larger == 0 ? 1 : std::min(a, x) / larger;
}

double QVLight::ovalBeamRatio() const
{
    const QVKeyEntry *entry = keyEntry();
    if (!entry)
        return 1;
    // The first pair with an x entry decides. If bm_x is there without bm_y the ratio is 1, and
    // the abm pair is not tried.
    for (const char *axis : {"bm", "abm"}) {
        const QString prefix = QLatin1String(axis);
        if (const std::optional<QVariant> x = entry->objectForKey(prefix + QStringLiteral("_x"))) {
            const std::optional<QVariant> y = entry->objectForKey(prefix + QStringLiteral("_y"));
            return ovalBeamRatioWithX(number(textOfValue(*x)), y.value_or(QVariant()));
        }
    }
    return 1;
}

double QVLight::ovalBeamRotation() const
{
    return number(infoForKey(FocusAngleKey));
}

// A gobo takes precedence over the oval mask.
bool QVLight::useOvalBeamMask() const
{
    const QVKeyEntry *entry = keyEntry();
    return entry && entry->beamIsOval() && infoForKey(GoboKey).isEmpty();
}

// Model data

QString QVLight::modelDataString() const
{
    return infoForKey(ModelDataKey);
}

std::optional<QVLight::ModelData> QVLight::modelDataDictionary() const
{
    return modelDataDictionaryWithString(modelDataString());
}

// After the "%;" prefix, each part's first character is its key and the rest its value: "%;a12;b3"
// gives a = "12" and b = "3". Null text, or other text without the prefix, yields no dictionary,
// while text that is empty but not null yields one with just the plain marker.
std::optional<QVLight::ModelData> QVLight::modelDataDictionaryWithString(const QString &text)
{
    if (!text.startsWith(ModelDataPrefix)) {
        if (text.isNull() || !text.isEmpty())
            return std::nullopt;
        return ModelData{{PlainMarkerKey, QString()}};
    }
    // Caught before the split, because what follows the semicolon is a space and not a key.
    if (text == MarkerOnlyText)
        return ModelData{{MarkerKey, QString()}};
    ModelData data;
    for (const QString &part : substringsUsingSeperator(text, QStringLiteral(";"))) {
        if (part == QLatin1String("%"))
            continue;
        data.insert(part.left(1), part.mid(1));
    }
    // A parsed dictionary thus holds either "w" or the marker "W", which tells the writer that the
    // text had no "w" entry.
    if (!data.contains(PlainMarkerKey))
        data.insert(MarkerKey, QString());
    return data;
}

// The inverse of the parser: a = "12" and b = "3" become "%;a12;b3". Each entry brings its own
// leading semicolon, so putting "%" in front completes the prefix.
QString QVLight::modelDataStringWithDictionary(const ModelData &data)
{
    QString text;
    bool marker = false;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (it.key().isEmpty())
            continue;
        if (!it.value().isEmpty())
            text += QLatin1Char(';') + it.key() + it.value();
        else if (it.key() == MarkerKey)
            marker = true;
        else
            text += QLatin1Char(';') + it.key();
    }
    if (!text.isEmpty())
        return QLatin1Char('%') + text;
    // Alone, the marker needs its own text, or it would be lost as an empty string.
    return marker ? MarkerOnlyText : QStringLiteral("");
}

void QVLight::setModelDataStringWithDictionary(const ModelData &data)
{
    setInfo(modelDataStringWithDictionary(data), ModelDataKey);
}

QString QVLight::goboString() const
{
    return infoForKey(GoboKey);
}

QVKey *QVLight::modelPatternSource() const
{
    const QVKeyEntry *entry = keyEntry();
    return entry ? entry->owner() : nullptr;
}

// Channels of a device

std::optional<QStringList> QVLight::arrayOfChannels() const
{
    // The list of channels wins over the single channel. No value is returned if the text finally
    // used is null; an empty one still goes through the plain split.
    QString text = infoForKey(ChannelsKey);
    if (text.isEmpty())
        text = infoForKey(ChannelKey);
    if (text.isNull())
        return std::nullopt;
    const bool marked = text.endsWith(Ellipsis) || text.endsWith(QLatin1Char('~'));
    bool expand = marked;
    // Text that already lists several channels is taken as it stands. A single one is expanded if
    // the profile has more than one channel, or one whose subindex is above 0.
    if (!expand && !text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        if (const QVDeviceInfo *profile = deviceProfile()) {
            const qint64 count = profile->numberOfDeviceChannels();
            expand = count > 1 || (count == 1 && profile->subIndexForDeviceChannelIndex(0, keyNames()) > 0);
        }
    if (expand && !text.isEmpty())
        return arrayOfChannelsExpandedFromString(text);
    return paramsFromString(text);
}

// A trailing ellipsis or tilde counts whole channels: "12~" with three profile channels gives 12,
// 13, 14. Unmarked text keeps its number and counts in subindices, so 12 with subindices 1 and 2
// gives 12.1 and 12.2, shifted by any subindex the text itself carries.
QStringList QVLight::arrayOfChannelsExpandedFromString(const QString &text) const
{
    QString channel = text;
    const bool marked = channel.endsWith(Ellipsis) || channel.endsWith(QLatin1Char('~'));
    if (marked)
        channel.chop(1);
    const QVDeviceInfo *profile = deviceProfile();
    // A text without a number ("none") has no channels to count on from.
    if (!profile || !QVMultiMasterChannels::carriesChannelNumber(channel))
        return {channel.trimmed()};
    // Channel texts come from files: the numbers saturate instead of overflowing.
    const qint64 base = FileNumbers::saturatingCast<int>(QVStringUtilities::decodeNumericProperty(channel, ChannelKey));
    const qint64 sub = ZQStringUtilities::subIndexForString(channel);
    const QVDeviceKeyNames *names = keyNames();
    QStringList channels;
    const qint64 count = profile->numberOfDeviceChannels();
    for (qint64 i = 0; i < count; ++i) {
        if (marked) {
            // The sum is formed in 64 bits and then held at the int limit, so a huge channel
            // number does not wrap round.
            channels.append(QString::number(FileNumbers::saturatingCast<int>(double(base + i))));
        } else {
            const double subindex = double(profile->subIndexForDeviceChannelIndex(i, names)) + double(sub);
            channels.append(QStringLiteral("%1.%2").arg(base).arg(FileNumbers::saturatingCast<int>(subindex)));
        }
    }
    return channels;
}

// With a profile that has channels, the first part is the start and the profile works out the
// patch for the index. Otherwise the index picks from the listed parts: 5 and 9 at index 1 give 9,
// and an index outside the list gives no value.
std::optional<QString> QVLight::patchForIndex(qint64 index, bool byCircuit, bool resolveUniverse) const
{
    const QString value = infoForKey(byCircuit ? CircuitKey : DimmerKey);
    if (value.isNull())
        return std::nullopt;
    const QStringList parts = paramsFromString(value);
    // A profile without channels (an empty device, a scroll's) places no parameter: the units sit
    // at their dimmers as without one.
    if (const QVDeviceInfo *profile = deviceProfile(); profile && profile->numberOfDeviceChannels() > 0)
        return parts.isEmpty() ? std::nullopt : profile->patchStringForDimmer(parts.first(), index, resolveUniverse);
    if (index < 0 || index >= parts.size())
        return std::nullopt;
    const QString &part = parts.at(index);
    return resolveUniverse ? QVDeviceInfo::resolveUniverseNotation(part) : part;
}

QString QVLight::useStringForIndex(qint64 index, bool ownerAsChannel) const
{
    const QVDeviceInfo *profile = deviceProfile();
    const QString parameter = profile ? profile->useStringForIndex(index, keyNames()) : QString();
    // Reads the instrument's own info directly, so a use that is not stored there comes back as
    // null.
    const auto ownUse = [this]() {
        const auto own = _info.constFind(UseKey);
        return own == _info.cend() ? QString() : textOfValue(*own);
    };
    if (parameter.isNull())
        return ownUse();
    // A light that is its own owner shows its stored use on the intensity row and the parameter's
    // name on the others.
    if (_owner == this)
        return parameter == QLatin1String("intensity") ? ownUse() : parameter;
    // For an owner on channel 12 and a parameter "color" the text is "(12) color". Without an
    // owner's channel the parameter stands alone.
    if (ownerAsChannel && _owner)
        if (const QString channel = _owner->infoForKey(ChannelKey); !channel.isNull())
            return QStringLiteral("(%1) %2").arg(channel, parameter);
    return parameter;
}

QString QVLight::reportInfoForKey(const QString &key, qint64 index) const
{
    // Only a profile that places parameters empties the other cells of a parameter's row; the
    // units of a profile without channels are plain units, each with its colour and the rest.
    if (const QVDeviceInfo *profile = deviceProfile(); profile && profile->numberOfDeviceChannels() > 0) {
        const std::optional<QString> parameter = profile->keyForIndex(index);
        // An intensity row fills all its cells; another row fills just the cell of its own
        // parameter. An index without a parameter matches neither test, so its cells are blank
        // too.
        const bool otherParameter = parameter != key && parameter != QLatin1String("intensity");
        // These tell where the unit is and what it is called, so they are repeated on each
        // parameter's row.
        const bool place = key == HangKey || key == UnitNumberKey || key == QLatin1String("name");
        if (otherParameter && !place)
            return QStringLiteral("");
    }
    return reportInfoForKey(key);
}

QVDMXTablePtr QVLight::DMXTableForIndex(qint64 index) const
{
    const QVDeviceInfo *profile = deviceProfile();
    return profile ? profile->dmxTableForIndex(index) : nullptr;
}

// A named parameter replaces the given text with the light's channel and that name, as in "12
// pan".
QString QVLight::channelStringForExtendedChannel(const QString &text, int index) const
{
    const QVDeviceInfo *profile = deviceProfile();
    // A channel the profile does not name (none there, or one without a key) shows as itself.
    const QString parameter = profile ? profile->humanKeyForIndex(index, keyNames()) : QString();
    if (parameter.isEmpty())
        return text;
    return QStringLiteral("%1 %2").arg(infoForKey(ChannelKey), parameter);
}
