/*
 * Turns one channel's fields and patch into search matches, texts and output levels. The methods
 * that fill levels walk the patch entries and put address a into slot a - 1, skipping addresses
 * outside the target. A park level of 0 or more replaces the given level in both forms of
 * setLevel, while a negative one means not parked. Look-ups of defined values go to the channel's
 * table and give fixed answers when it has none.
 */
#include "dmx/QVMasterChannel.h"

#include "foundation/ZQStringUtilities.h"
#include "platform/FileNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::shared_ptr<QVPatchableElement> QVMasterChannel::copy() const
{
    auto channel = std::make_shared<QVMasterChannel>();
    copyChannelTo(*channel);
    return channel;
}

// The target gets its own copy of the defined values table, so editing it there does not change
// this channel's table.
void QVMasterChannel::copyChannelTo(QVMasterChannel &channel) const
{
    channel._group = _group;
    channel._use = _use;
    channel._color = _color;
    channel._definedValues = _definedValues ? _definedValues->copy() : nullptr;
    channel._home = _home;
    channel._park = _park;
    channel._hilite = _hilite;
    channel._intensityIndex = _intensityIndex;
    channel.setPatchArray(patchArray());
}

bool QVMasterChannel::importValuesFromFilename(const QString &path)
{
    const QVDMXTablePtr table = QVDMXTable::DMXTableFromFilename(path, nullptr);
    if (table)
        _definedValues = table;
    return bool(table);
}

void QVMasterChannel::addUse(const QString &use)
{
    // The test is for contained text, not for whole entries: "Spot" added to "Wash" gives "Wash,
    // Spot", but "Wash" added to "Front Wash" changes nothing.
    if (!_use || _use->isEmpty())
        _use = use;
    else if (!_use->contains(use))
        _use = QStringLiteral("%1, %2").arg(*_use, use);
}

std::optional<QString> QVMasterChannel::infoForKey(const QString &key) const
{
    if (key == QLatin1String("grp"))
        return _group;
    if (key == QLatin1String("use"))
        return _use;
    if (key == QLatin1String("color"))
        return _color;
    if (key == QLatin1String("patch"))
        return patchString();
    if (key == QLatin1String("home"))
        return homeString();
    if (key == QLatin1String("INPUT"))
        return QStringLiteral("<input type=text size=4>");
    return std::nullopt;
}

QString QVMasterChannel::homeString() const
{
    // Rounding comes before the comparison, so a home of 99.6 also reads "FL".
    const int home = FileNumbers::saturatingRound(_home);
    return home == 100 ? QStringLiteral("FL") : QString::number(home);
}

QString QVMasterChannel::parkString() const
{
    const int park = FileNumbers::saturatingRound(_park);
    return park < 0 ? QString() : QString::number(park);
}

bool QVMasterChannel::matchesSearchString(const QString &text) const
{
    // The patch is tried first; the three texts are compared only when no patch entry matches.
    if (patchContains(text))
        return true;
    for (const std::optional<QString> *field : {&_group, &_color, &_use})
        if (*field && !(*field)->isEmpty() && (*field)->contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

// For hex, NaN is turned into 0 before the clamp, because std::clamp would pass it through.
// Decimal text is rounded but not clamped.
QString QVMasterChannel::stringWithLevel(float level, bool hexFormat)
{
    // Two hex digits hold 0-255 only; entry levels are read within 0-100.
    if (hexFormat)
        return hexWithLevel(std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 100.0f));
    return QString::number(FileNumbers::saturatingRound(level));
}

QString QVMasterChannel::levelOnlyWithPatchElement(const QVPatchElement &entry, bool hexFormat)
{
    return stringWithLevel(float(entry.level()), hexFormat);
}

void QVMasterChannel::addPatchToArray(QStringList &channels, QStringList &levels, qint64 channel,
                                      qint64 subindex, bool hexFormat) const
{
    const QString text =
        subindex == 0 ? QString::number(channel) : QStringLiteral("%1.%2").arg(channel).arg(subindex);
    // The shorter list sets the bound, so both writes below stay inside their lists. A slot filled
    // earlier is overwritten, which means the last channel patched to an address is the one shown.
    const qint64 slots = std::min(channels.size(), levels.size());
    for (const QVPatchElement &entry : patchArray()) {
        if (entry.address() < 1 || entry.address() > slots)
            continue;
        channels[entry.address() - 1] = text;
        levels[entry.address() - 1] = levelOnlyWithPatchElement(entry, hexFormat);
    }
}

void QVMasterChannel::setLevel(double level, QList<double> &levels) const
{
    // Park 0 is a real park level and holds the slot at 0; only negative values let the given
    // level through.
    const double value = _park >= 0 ? double(_park) : level;
    for (const QVPatchElement &entry : patchArray())
        if (entry.address() >= 1 && entry.address() <= levels.size())
            levels[entry.address() - 1] = value;
}

void QVMasterChannel::setLevel(double level, unsigned char *dmx, qint64 size, qint64 &maxAddress,
                               qint64 limit) const
{
    if (!dmx)
        return;
    // The park level is a percentage and is scaled here, while the given level is already on the
    // 0-255 scale. Park 50 gives 127.5, and an entry level of 50 halves that to 63.75, which is
    // stored as 63.
    const double base = _park >= 0 ? double(255.0f * _park / 100.0f) : level;
    // The smaller of buffer size and limit bounds the writes, so a limit above the size cannot
    // reach past the buffer.
    const qint64 last = std::min(size, limit);
    for (const QVPatchElement &entry : patchArray()) {
        const qint64 address = entry.address();
        if (address < 1 || address > last)
            continue;
        // A park or level read from a file may lie outside the scale.
        const double value = std::trunc(base * (entry.level() / 100.0));
        // NaN has to be caught separately since the clamp does not remove it, and converting it or
        // an out-of-range double to a byte is undefined.
        dmx[address - 1] = static_cast<unsigned char>(std::isnan(value) ? 0 : std::clamp(value, 0.0, 255.0));
        // The value is only raised, so one variable can run through many channels and end at the
        // highest address any of them wrote.
        maxAddress = std::max(maxAddress, address);
    }
}

std::optional<QStringList> QVMasterChannel::arrayOfDefinedValues() const
{
    return _definedValues ? std::optional<QStringList>(_definedValues->arrayOfDefinedValues()) : std::nullopt;
}

double QVMasterChannel::levelForDefinedValue(const QString &name) const
{
    return _definedValues ? _definedValues->levelForDefinedValue(name, true) : -1;
}

qsizetype QVMasterChannel::indexForDefinedValueAtLevel(double level) const
{
    return _definedValues ? _definedValues->indexForDefinedValueAtLevel(level) : 0;
}

std::optional<QString> QVMasterChannel::valueForDefinedValueAtLevel(double level) const
{
    return _definedValues ? _definedValues->valueForDefinedValueAtLevel(level) : QStringLiteral("0");
}

std::optional<QString> QVMasterChannel::titleForDefinedValueAtLevel(double level) const
{
    return _definedValues ? _definedValues->titleForDefinedValueAtLevel(level) : QStringLiteral("-0");
}

float QVMasterChannel::levelForDefinedValueAtIndex(qsizetype index) const
{
    return _definedValues ? _definedValues->levelForDefinedValueAtIndex(index) : 0.0f;
}

QString QVMasterChannel::description() const
{
    return QString::asprintf("<QVMasterChannel: %p>", static_cast<const void *>(this));
}

// The UTF-8 temporaries live until the printf call ends, so the pointers passed to it stay valid;
// moving them into variables made with constData would not keep them alive.
void QVMasterChannel::printChannel() const
{
    // A channel without a use prints what the C library prints for a null text.
    std::printf("     %s %s %f\n", description().toUtf8().constData(),
                _use ? _use->toUtf8().constData() : "(null)", double(_home));
    for (const QVPatchElement &entry : patchArray())
        std::printf("     %li", long(entry.address()));
    std::printf("\n");
}
