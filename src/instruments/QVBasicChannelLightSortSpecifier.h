// The fixed sort of instruments by channel, then position, then unit number.
#pragma once

#include "instruments/QVBasicLightSortSpecifier.h"

// Shifts the inherited keys down one place: "chan" answers first, while the base's "hang" and
// "num" answer as second and third. The constructors, the list of positions and the lookup of a
// place stay the base's.
class QVBasicChannelLightSortSpecifier : public QVBasicLightSortSpecifier
{
public:
    static inline const QString ChannelKey = QStringLiteral("chan");

    using QVBasicLightSortSpecifier::QVBasicLightSortSpecifier;
    static QVBasicChannelLightSortSpecifier specifierWithPositions(const QList<const QVShape *> &positions)
    {
        return QVBasicChannelLightSortSpecifier(positions);
    }

    QString keyOne() const override { return ChannelKey; }
    QString keyTwo() const override { return KeyOne; }
    QString keyThree() const override { return KeyTwo; }
};
