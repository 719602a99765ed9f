#include "dmx/QVDMXTable.h"

QString QVDMXTableEntry::titleForMenu() const
{
    return label ? QStringLiteral("%1 %2").arg(value, *label) : value;
}

QStringList QVDMXTable::arrayOfDefinedValues(bool withFullNames, const FullColorName &fullColorName) const
{
    QStringList titles;
    titles.reserve(_entries.size());
    for (const QVDMXTableEntry &entry : _entries) {
        if (!withFullNames) {
            titles.append(entry.titleForMenu());
            continue;
        }
        const std::optional<QString> full = fullColorName ? fullColorName(entry.value) : std::nullopt;
        titles.append(full ? QStringLiteral("%1 %2").arg(entry.value, *full) : entry.value);
    }
    return titles;
}

double QVDMXTable::levelForDefinedValue(const QString &name, bool findTitle) const
{
    for (const QVDMXTableEntry &entry : _entries)
        if ((findTitle ? entry.titleForMenu() : entry.value) == name)
            return entry.level;
    // Values typed with their quotes still answer to the bare name.
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    for (const QVDMXTableEntry &entry : _entries)
        if (entry.value == quoted)
            return entry.level;
    return -1;
}
