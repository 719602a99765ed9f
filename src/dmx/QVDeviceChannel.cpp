#include "dmx/QVDeviceChannel.h"

#include "dmx/QVDeviceObject.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"

#include <cmath>

namespace
{

ZQXMLObjectPtr child(const ZQXMLObject &element, const QString &tag)
{
    return element.oneForQuery(QStringLiteral("<%1><%2>").arg(element.ident(), tag));
}

QString textOf(const ZQXMLObjectPtr &node)
{
    return node ? node->data().value_or(QString()) : QString();
}

} // namespace

QVDeviceChannel::QVDeviceChannel() : _table(QVDMXTable::DMXTableWithOwner(this)) {}

QVDeviceChannel::QVDeviceChannel(const QVDeviceChannel &other)
    : _offset(other._offset), _subindex(other._subindex), _fine(other._fine), _min(other._min), _max(other._max),
      _key(other._key), _table(other._table->copy()), _profile(other._profile)
{
    _table->setOwner(this);
}

QVDeviceChannel::QVDeviceChannel(QVDeviceChannel &&other) noexcept
    : _offset(other._offset), _subindex(other._subindex), _fine(other._fine), _min(other._min), _max(other._max),
      _key(std::move(other._key)), _table(QVDMXTable::DMXTableWithOwner(this)), _profile(other._profile)
{
    std::swap(_table, other._table);
    _table->setOwner(this);
    other._table->setOwner(&other);
}

QVDeviceChannel &QVDeviceChannel::operator=(const QVDeviceChannel &other)
{
    if (this != &other) {
        QVDeviceChannel copied(other);
        *this = std::move(copied);
    }
    return *this;
}

QVDeviceChannel &QVDeviceChannel::operator=(QVDeviceChannel &&other) noexcept
{
    if (this == &other)
        return *this;
    _offset = other._offset;
    _subindex = other._subindex;
    _fine = other._fine;
    _min = other._min;
    _max = other._max;
    _key = std::move(other._key);
    _profile = other._profile;
    std::swap(_table, other._table);
    _table->setOwner(this);
    other._table->setOwner(&other);
    return *this;
}

QVDeviceChannel::~QVDeviceChannel()
{
    // Undo steps may still hold the table: it must not point back here.
    if (_table && _table->owner() == this)
        _table->setOwner(nullptr);
}

void QVDeviceChannel::setDMXTable(const QVDMXTablePtr &table)
{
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
    if (_key == QVDMXTable::ColorKey)
        _table->removeAllLabels();
    return true;
}

QVDeviceChannel QVDeviceChannel::deviceChannelWithXMLObject(const ZQXMLObject &element)
{
    QVDeviceChannel channel;
    if (const auto node = child(element, OffsetTag))
        channel._offset = leadingInteger(textOf(node));
    if (const auto node = child(element, SubindexTag))
        channel._subindex = leadingInteger(textOf(node));
    if (const auto node = child(element, KeyTag))
        channel._key = textOf(node);
    if (const auto node = child(element, FineTag))
        channel._fine = node->boolData();
    if (const auto node = child(element, MinTag))
        channel._min = fileNumber(textOf(node));
    if (const auto node = child(element, MaxTag))
        channel._max = fileNumber(textOf(node));
    if (const auto table = child(element, TableTag))
        channel.setDMXTable(QVDMXTable::DMXTableWithXMLObject(*table, &channel));
    channel.convertFinePanTiltIfNeeded();
    return channel;
}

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

double QVDeviceChannel::normalizeDegreesForValue(double value) const
{
    const bool inside = (_min <= value && value <= _max) || (_max <= value && value <= _min);
    return inside ? value : value - 360;
}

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
        return level >= 0 ? level : 0;
    }
    double x = leadingNumber(value);
    bool invert = false;
    if (_key == QLatin1String("mpan") || _key == QLatin1String("mtilt")) {
        invert = device.invertDeviceParameterForKey(*_key);
        x = normalizeDegreesForValue(x);
    }
    return levelPercentageForFloatValue(x, invert);
}
