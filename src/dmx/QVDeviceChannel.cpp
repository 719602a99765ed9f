/*
 * Holds one channel of a device profile, moves it between XML, a keyed archive and memory, and
 * turns stored values into percent levels. Both readers first reset the channel to what an absent
 * element stands for, then take what is present, and end by turning the fine pan and tilt keys
 * into the coarse key plus the fine flag. The table points back at its channel, so the
 * constructors, setDMXTable and the destructor keep that link in step. The layout taken while
 * reading XML later decides which elements are written and in what order.
 */
#include "dmx/QVDeviceChannel.h"

#include "dmx/QVDeviceChannels.h"
#include "dmx/QVDeviceInfo.h"
#include "dmx/QVDeviceObject.h"
#include "dmx/QVXMLReadLayout.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

ZQXMLObjectPtr child(const ZQXMLObject &element, const QString &tag)
{
    return element.oneForQuery(QStringLiteral("<%1><%2>").arg(element.ident(), tag));
}

// A missing node and a node without data both give an empty text, so a caller that must tell them
// apart tests the node first.
QString textOf(const ZQXMLObjectPtr &node)
{
    return node ? node->data().value_or(QString()) : QString();
}

// Offsets are written in 32 bits: a larger one would not read back as itself.
qint64 clampedOffset(qint64 offset)
{
    return std::clamp<qint64>(offset, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
}

} // namespace

QVDeviceChannel::QVDeviceChannel() : _table(QVDMXTable::DMXTableWithOwner(this)) {}

QVDeviceChannel::QVDeviceChannel(const QVDeviceChannel &other)
    : Archivable(other), QVDeviceObject(other), std::enable_shared_from_this<QVDeviceChannel>(other),
      _offset(other._offset), _subindex(other._subindex), _fine(other._fine), _min(other._min), _max(other._max),
      _key(other._key), _table(other._table->copy()), _layout(other._layout)
{
    // The copied table must name this channel as its owner, because setDMXTable and the destructor
    // clear the link only when it points here.
    _table->setOwner(this);
}

QVDeviceChannel::~QVDeviceChannel()
{
    // Undo steps may still hold the table: it must not point back here.
    if (_table && _table->owner() == this)
        _table->setOwner(nullptr);
}

std::shared_ptr<QVDeviceChannel> QVDeviceChannel::deviceChannelWithOwner(QVDeviceChannels *owner)
{
    auto channel = std::make_shared<QVDeviceChannel>();
    channel->setOwner(owner);
    return channel;
}

const QVDeviceInfo *QVDeviceChannel::profile() const
{
    return _owner ? _owner->owner() : nullptr;
}

const QVDeviceKeyNames *QVDeviceChannel::keyNames() const
{
    return _owner ? _owner->keyNames() : nullptr;
}

void QVDeviceChannel::setDMXTable(const QVDMXTablePtr &table)
{
    // Only a link that points here is cleared, so a table that another channel has taken meanwhile
    // keeps its new owner. Passing the current table again skips this step.
    if (_table && _table != table && _table->owner() == this)
        _table->setOwner(nullptr);
    _table = table ? table : QVDMXTable::DMXTableWithOwner(this);
    _table->setOwner(this);
}

bool QVDeviceChannel::importValuesFromFilename(const QString &path)
{
    const QVDMXTablePtr table = QVDMXTable::DMXTableFromFilename(path, this);
    if (!table)
        return false;
    setDMXTable(table);
    // Runs after setDMXTable, so the labels dropped are those of the imported table.
    if (_key == QVDMXTable::ColorKey)
        _table->removeAllLabels();
    return true;
}

// The maximum is 0 here, not the 100 of a new channel, because an absent element reads as 0.
// xmlObject compares with these same values when it leaves elements out, so the two must change
// together.
void QVDeviceChannel::resetForReading()
{
    _offset = 0;
    _subindex.reset();
    _fine = false;
    _min = 0;
    _max = 0;
    _key.reset();
    setDMXTable(nullptr);
    _layout.reset();
}

std::shared_ptr<QVDeviceChannel> QVDeviceChannel::deviceChannelWithXMLObject(const ZQXMLObject &element,
                                                                            QVDeviceChannels *owner)
{
    auto channel = deviceChannelWithOwner(owner);
    channel->resetForReading();
    // Must follow the reset, which clears the layout.
    channel->_layout = QVXMLReadLayout::layoutOfElement(element, elementOrder());
    // An offset of 3000000000 in the element is held as 2147483647, the largest 32-bit number.
    if (const auto node = child(element, OffsetTag))
        channel->_offset = clampedOffset(leadingInteger(textOf(node)));
    if (const auto node = child(element, SubindexTag))
        channel->_subindex = leadingInteger(textOf(node));
    if (const auto node = child(element, KeyTag))
        channel->_key = textOf(node);
    if (const auto node = child(element, FineTag))
        channel->_fine = node->boolData();
    if (const auto node = child(element, MinTag))
        channel->_min = fileNumber(textOf(node));
    if (const auto node = child(element, MaxTag))
        channel->_max = fileNumber(textOf(node));
    if (const auto table = child(element, TableTag))
        channel->setDMXTable(QVDMXTable::DMXTableWithXMLObject(*table, channel.get()));
    // Comes last because it needs the key and overrides the flag and subindex read above: "fpan"
    // with a subindex of 3 ends as "mpan", fine, 502.
    channel->convertFinePanTiltIfNeeded();
    return channel;
}

const QStringList &QVDeviceChannel::elementOrder()
{
    static const QStringList order = {OffsetTag, SubindexTag, KeyTag, FineTag, MinTag, MaxTag, TableTag};
    return order;
}

ZQXMLObjectPtr QVDeviceChannel::xmlObject() const
{
    auto element = ZQXMLObject::objectWithIdent(ChannelTag);
    // A read channel writes an element it left out only when the value differs from what the
    // absence reads as.
    const auto kept = [this](const QString &tag, bool differs) {
        return !_layout || differs || _layout->wasRead(tag);
    };
    // Gives 1 or 0, the number of elements to write for a tag. Subindex and key do not go through
    // kept: an unset one has nothing to write, and the write step below dereferences both without
    // a test.
    const auto count = [&](const QString &tag) -> qsizetype {
        if (tag == OffsetTag)
            return kept(tag, _offset != 0);
        if (tag == SubindexTag)
            return _subindex.has_value();
        if (tag == KeyTag)
            return _key.has_value();
        if (tag == FineTag)
            return kept(tag, _fine);
        if (tag == MinTag)
            return kept(tag, _min != 0);
        if (tag == MaxTag)
            return kept(tag, _max != 0);
        return kept(tag, !_table->isEmpty());
    };
    const auto write = [&](const QString &tag, qsizetype) {
        if (tag == OffsetTag)
            element->addChildWithIdent(tag, qint32(clampedOffset(_offset)));
        else if (tag == SubindexTag)
            element->addChildWithIdent(tag, QString::number(*_subindex));
        else if (tag == KeyTag)
            element->addChildWithIdent(tag, *_key);
        else if (tag == FineTag)
            element->addChildWithIdent(tag, _fine);
        else if (tag == MinTag || tag == MaxTag)
            element->addChildWithIdent(tag, tag == MinTag ? _min : _max);
        else
            element->adoptChild(_table->xmlObjectIncludingAutoLabels(false));
    };
    QVXMLReadLayout::writeChildren(*element, _layout.get(), elementOrder(), count, write);
    // An empty element would read back as no channel at all.
    if (element->children().empty())
        element->addChildWithIdent(OffsetTag, qint32(clampedOffset(_offset)));
    return element;
}

// An unset subindex or key is not stored at all, and initWithCoder tells unset from zero or empty
// by whether the entry is there. The range passes through float, so a limit such as 0.1 comes back
// as the nearest float, not as the same double.
void QVDeviceChannel::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeInt32(qint32(clampedOffset(_offset)), OffsetTag);
    if (_subindex)
        coder.encodeInt64(*_subindex, SubindexTag);
    if (_key)
        coder.encodeObject(QVariant(*_key), KeyTag);
    coder.encodeBool(_fine, FineTag);
    coder.encodeFloat(float(_min), MinTag);
    coder.encodeFloat(float(_max), MaxTag);
    coder.encodeObject(ArchivableRef(_table), TableTag);
    if (_layout)
        _layout->encode(coder);
}

bool QVDeviceChannel::initWithCoder(KeyedUnarchiver &coder)
{
    resetForReading();
    _offset = coder.decodeInt32ForKey(OffsetTag);
    if (coder.containsValueForKey(SubindexTag))
        _subindex = coder.decodeInt64ForKey(SubindexTag);
    if (coder.containsValueForKey(KeyTag))
        _key = coder.decodeStringForKey(KeyTag);
    _fine = coder.decodeBoolForKey(FineTag);
    _min = coder.decodeFloatForKey(MinTag);
    _max = coder.decodeFloatForKey(MaxTag);
    if (coder.containsValueForKey(TableTag)) {
        const auto table = coder.decodeObjectOfClass<QVDMXTable>(TableTag);
        // A failed table ends the read here, before setDMXTable would put an empty table in place
        // of a null one.
        if (coder.failed())
            return false;
        setDMXTable(table);
    }
    if (!QVXMLReadLayout::decode(coder, _layout))
        return false;
    convertFinePanTiltIfNeeded();
    return !coder.failed();
}

// Replaces the subindex even when one was read. The new keys match neither test, so a second call
// changes nothing.
void QVDeviceChannel::convertFinePanTiltIfNeeded()
{
    if (_key == QLatin1String("fpan")) {
        _key = QStringLiteral("mpan");
        _fine = true;
        _subindex = 502;
    } else if (_key == QLatin1String("ftilt")) {
        _key = QStringLiteral("mtilt");
        _fine = true;
        _subindex = 504;
    }
}

bool QVDeviceChannel::setsLevelsForDeviceByString() const
{
    static const QStringList keys = {QStringLiteral("color"), QStringLiteral("gobo"), QStringLiteral("wh1"),
                                     QStringLiteral("wh2"),   QStringLiteral("fx1"),  QStringLiteral("fx2")};
    return _key && keys.contains(*_key);
}

// With a range of -180 to 180, 90 stays 90 and 270 becomes -90. The 360 is taken off once and the
// result is not tested again, so it may still lie outside the range.
double QVDeviceChannel::normalizeDegreesForValue(double value) const
{
    const bool inside = (_min <= value && value <= _max) || (_max <= value && value <= _min);
    return inside ? value : value - 360;
}

// In a range of 0 to 200, the value 50 gives 25, or 75 when inverted. A range that runs downwards
// works too, as both signs turn: from 100 to 0, the value 25 gives 75. Values outside the range
// are not clamped and give less than 0 or more than 100.
double QVDeviceChannel::levelPercentageForFloatValue(double value, bool invert) const
{
    const double range = _max - _min;
    if (range == 0 || !std::isfinite(range))
        return 0;
    const double level = 100 * (invert ? _max - value : value - _min) / range;
    return std::isfinite(level) ? level : 0;
}

double QVDeviceChannel::levelForDefinedValue(const QString &name) const
{
    return _table->levelForDefinedValue(name, false);
}

double QVDeviceChannel::getDevicePercentForValue(const QVDeviceObject &device, const QString &value) const
{
    if (setsLevelsForDeviceByString()) {
        const double level = levelForDefinedValue(value);
        // A name that the table does not hold comes back as -1 and counts as level 0.
        return level >= 0 ? level : 0;
    }
    double x = leadingNumber(value);
    bool invert = false;
    // Only these two keys are inverted and brought into the range here. With -180 to 180, "270"
    // becomes -90 and so 25 percent, or 75 when inverted.
    if (_key == QLatin1String("mpan") || _key == QLatin1String("mtilt")) {
        invert = device.invertDeviceParameterForKey(*_key);
        x = normalizeDegreesForValue(x);
    }
    return levelPercentageForFloatValue(x, invert);
}
