#include "dmx/QVMasterChannel.h"

std::shared_ptr<QVPatchableElement> QVMasterChannel::copy() const
{
    auto channel = std::make_shared<QVMasterChannel>();
    copyChannelTo(*channel);
    return channel;
}

void QVMasterChannel::copyChannelTo(QVMasterChannel &channel) const
{
    channel._group = _group;
    channel._use = _use;
    channel._color = _color;
    channel._definedValues = _definedValues;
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
    return std::nullopt;
}
