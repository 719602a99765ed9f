// The fixed sort of instruments along the rig: by position, then by unit number. Layers arrange
// their instruments with it and the document lists them in that order.
#pragma once

#include "instruments/QVLightSortContext.h"

#include "shapes/QVShapeRoles.h"

#include <QHash>

#include <optional>

class QVBasicLightSortSpecifier : public QVLightSortContext
{
public:
    static inline const QString KeyOne = QStringLiteral("hang");
    static inline const QString KeyTwo = QStringLiteral("num");

    QVBasicLightSortSpecifier() = default;
    explicit QVBasicLightSortSpecifier(const QList<const QVShape *> &positions) : _positions(positions) {}
    // Asks the order for places: made for one comparison of a sort, it builds no index.
    explicit QVBasicLightSortSpecifier(const QVPositionOrder &order) : _positions(order.positions()), _order(&order)
    {
    }
    static QVBasicLightSortSpecifier specifierWithPositions(const QList<const QVShape *> &positions)
    {
        return QVBasicLightSortSpecifier(positions);
    }

    QString keyOne() const override { return KeyOne; }
    QString keyTwo() const override { return KeyTwo; }
    // Empty: instruments of one position and one unit number keep no defined order.
    QString keyThree() const override { return QStringLiteral(""); }
    const QList<const QVShape *> &positions() const override { return _positions; }
    void setPositions(const QList<const QVShape *> &positions);
    // Searches the list until it has been asked as often as the list is long, then keeps an
    // index: a specifier made for one comparison stays cheap, one that sorts a list stays fast.
    qsizetype indexOfPosition(const QVShape *position) const override;

private:
    QList<const QVShape *> _positions;
    const QVPositionOrder *_order = nullptr;
    mutable qsizetype _lookups = 0;
    mutable std::optional<QHash<const QVShape *, qsizetype>> _index;
};
