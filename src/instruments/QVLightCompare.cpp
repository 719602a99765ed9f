// QVLight: comparing instruments for sorted lists, the find panel's test and the list filters.
// Comparisons answer −1 when the receiver sorts first, 0 when the key cannot tell them apart,
// 1 when it sorts after.
#include "instruments/QVLight.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVFindContext.h"
#include "document/QVLayer.h"
#include "foundation/QVStringUtilities.h"
#include "instruments/QVBasicLightSortSpecifier.h"
#include "instruments/QVLightSortContext.h"

#include <algorithm>
#include <limits>

namespace
{

int orderOf(double a, double b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int QVLight::compareToQVLightByPositionIndex(const QVLight &other, const QVLightSortContext &order) const
{
    // Not found counts as later than every listed position, and a later position sorts first.
    const auto rank = [&order](const QVShape *position) {
        const qsizetype at = order.indexOfPosition(position);
        return at < 0 ? std::numeric_limits<qsizetype>::max() : at;
    };
    const qsizetype mine = rank(_hangout), theirs = rank(other._hangout);
    if (mine == theirs)
        return 0;
    return mine < theirs ? 1 : -1;
}

int QVLight::compareToQVLightByPositionName(const QVLight &other,
                                            const QList<const QVShape *> &positions) const
{
    const QString mine = infoForKey(HangKey), theirs = other.infoForKey(HangKey);
    if (mine == theirs)
        return 0;
    for (const QVShape *position : positions) {
        const QString name = position ? QVLayer::positionName(*position) : QString();
        if (name == mine)
            return 1;
        if (name == theirs)
            return -1;
    }
    return 0;
}

int QVLight::compareToQVLightByKey(const QVLight &other, const QString &key,
                                   const QVLightSortContext &order) const
{
    if (key == HangKey)
        return compareToQVLightByPositionIndex(other, order);
    const QVDocument *owner = document();
    const QVDatabaseManager *database = owner ? owner->databaseManager() : nullptr;
    if (database && !key.isEmpty() && database->numericForLightInfoKey(key))
        return orderOf(QVStringUtilities::decodeNumericProperty(infoForKey(key), key),
                       QVStringUtilities::decodeNumericProperty(other.infoForKey(key), key));
    const QString mine = infoForKey(key), theirs = other.infoForKey(key);
    if (mine.isNull() || theirs.isNull())
        return 0;
    const int text = mine.compare(theirs);
    return text < 0 ? -1 : (text > 0 ? 1 : 0);
}

int QVLight::compareToQVLight(const QVLight &other, const QVLightSortContext &context) const
{
    for (const QString &key : {context.keyOne(), context.keyTwo(), context.keyThree()})
        if (const int order = compareToQVLightByKey(other, key, context))
            return order;
    return 0;
}

int QVLight::compareToQVLight(const QVLightRole &other, const QList<const QVShape *> &positions) const
{
    const auto *light = dynamic_cast<const QVLight *>(&other);
    return light ? compareToQVLight(*light, QVBasicLightSortSpecifier(positions)) : 0;
}

int compareLightsWithContext(const QVLight &a, const QVLight &b, const QVLightSortContext &context)
{
    return a.compareToQVLight(b, context);
}

void sortLightsWithContext(QList<std::shared_ptr<QVShape>> &lights, const QVLightSortContext &context)
{
    // A key that one of two instruments lacks finds them equal, so the comparison is no strict
    // weak order: only a merging sort is safe with it.
    std::stable_sort(lights.begin(), lights.end(), [&context](const auto &a, const auto &b) {
        const auto *la = dynamic_cast<const QVLight *>(a.get());
        const auto *lb = dynamic_cast<const QVLight *>(b.get());
        return la && lb && compareLightsWithContext(*la, *lb, context) < 0;
    });
}

// Find and replace

bool QVLight::isFoundUsingContext(QVFindContext &context)
{
    return context.findInInfo(
        _info.keys(), _keyID, [this](const QString &key) { return infoForKey(key); },
        [this](const QString &value, const QString &key) { setInfo(value, key); });
}

// Filters

bool QVLight::containsInfo(const QString &text, const QString &forKey) const
{
    const QString value = infoForKey(forKey);
    if (value.isNull())
        return false;
    return text.isNull() || value.contains(text);
}
