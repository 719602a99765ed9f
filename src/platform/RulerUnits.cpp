/*
 * Keeps one process-wide list of units, built on first use; the public methods lock a mutex around
 * it and hand out copies, so callers never hold a reference into the list.
 */
#include "platform/RulerUnits.h"

#include "platform/SharedState.h"

#include <mutex>

namespace
{

QList<RulerUnit> platformUnits()
{
    return {{QStringLiteral("Inches"), QStringLiteral("in"), 72.0, {2.0}, {0.5}},
            {QStringLiteral("Centimeters"), QStringLiteral("cm"), 28.35, {2.0}, {0.5, 0.2}}};
}

std::mutex unitsMutex;

QList<RulerUnit> &registered()
{
    static QList<RulerUnit> units = platformUnits();
    return units;
}

} // namespace

void RulerUnits::registerUnit(const RulerUnit &unit)
{
    std::lock_guard lock(unitsMutex);
    QList<RulerUnit> &units = registered();
    // The reset takes unitsMutex itself and std::mutex is not recursive, so it must run after this
    // call has released the lock.
    SharedState::addReset(&units, [] {
        std::lock_guard lock(unitsMutex);
        registered() = platformUnits();
    });
    for (RulerUnit &known : units) {
        if (known.name == unit.name) {
            known = unit;
            return;
        }
    }
    units.append(unit);
}

QList<RulerUnit> RulerUnits::units()
{
    std::lock_guard lock(unitsMutex);
    return registered();
}

std::optional<RulerUnit> RulerUnits::unitNamed(const QString &name)
{
    std::lock_guard lock(unitsMutex);
    for (const RulerUnit &unit : registered()) {
        if (unit.name == name)
            return unit;
    }
    return std::nullopt;
}
