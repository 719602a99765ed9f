// The units rulers can measure in: the platform's own "Inches" and "Centimeters", and what the
// application registers at launch. Rulers look a unit up by the name the world space stores.
#pragma once

#include <QList>
#include <QString>

#include <optional>

struct RulerUnit {
    QString name;
    QString abbreviation;
    double pointsPerUnit = 72.0;
    // Ratios between successive tick levels, used in turn: zooming in steps up, zooming out down.
    QList<double> stepUpCycle;
    QList<double> stepDownCycle;
};

class RulerUnits
{
public:
    // A unit of a name already known replaces it in its place; a new one goes last.
    static void registerUnit(const RulerUnit &unit);
    // In registration order, the platform's two first.
    static QList<RulerUnit> units();
    static std::optional<RulerUnit> unitNamed(const QString &name);
};
