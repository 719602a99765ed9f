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
#include <array>
#include <limits>
#include <vector>

namespace
{

int orderOf(double a, double b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int QVLight::compareToQVLightByPositionIndex(const QVLight &other, const QVLightSortContext &order) const
{
    return compareToQVLightByKey(other, HangKey, order);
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

QVLight::SortValue QVLight::sortValueForKey(const QString &key, const QVLightSortContext &order) const
{
    SortValue value;
    if (key == HangKey) {
        // Not found counts as later than every listed position.
        const qsizetype at = order.indexOfPosition(_hangout);
        value.rank = at < 0 ? std::numeric_limits<qsizetype>::max() : at;
        value.byPosition = true;
        return value;
    }
    value.text = infoForKey(key);
    const QVDocument *owner = document();
    const QVDatabaseManager *database = owner ? owner->databaseManager() : nullptr;
    value.numeric = database && !key.isEmpty() && database->numericForLightInfoKey(key);
    if (value.numeric)
        value.number = QVStringUtilities::decodeNumericProperty(value.text, key);
    return value;
}

int QVLight::compareSortValues(const SortValue &mine, const SortValue &theirs)
{
    // A later position sorts first.
    if (mine.byPosition)
        return mine.rank == theirs.rank ? 0 : (mine.rank < theirs.rank ? 1 : -1);
    if (mine.numeric)
        return orderOf(mine.number, theirs.number);
    if (mine.text.isNull() || theirs.text.isNull())
        return 0;
    const int text = mine.text.compare(theirs.text);
    return text < 0 ? -1 : (text > 0 ? 1 : 0);
}

int QVLight::compareToQVLightByKey(const QVLight &other, const QString &key,
                                   const QVLightSortContext &order) const
{
    SortValue mine = sortValueForKey(key, order), theirs = other.sortValueForKey(key, order);
    // The receiver's schema decides whether the key is numeric.
    if (mine.numeric && !theirs.numeric)
        theirs.number = QVStringUtilities::decodeNumericProperty(theirs.text, key);
    return compareSortValues(mine, theirs);
}

int QVLight::compareToQVLight(const QVLight &other, const QVLightSortContext &context) const
{
    for (const QString &key : {context.keyOne(), context.keyTwo(), context.keyThree()})
        if (const int order = compareToQVLightByKey(other, key, context))
            return order;
    return 0;
}

int QVLight::compareToQVLight(const QVLightRole &other, const QVPositionOrder &order) const
{
    const auto *light = dynamic_cast<const QVLight *>(&other);
    return light ? compareToQVLight(*light, QVBasicLightSortSpecifier(order)) : 0;
}

int compareLightsWithContext(const QVLight &a, const QVLight &b, const QVLightSortContext &context)
{
    return a.compareToQVLight(b, context);
}

void sortLightsWithContext(QList<std::shared_ptr<QVShape>> &lights, const QVLightSortContext &context)
{
    // Each instrument's values are read once; comparing them is compareLightsWithContext.
    struct Entry {
        std::shared_ptr<QVShape> object;
        bool isLight = false;
        std::array<QVLight::SortValue, 3> values;
    };
    const std::array<QString, 3> keys = {context.keyOne(), context.keyTwo(), context.keyThree()};
    std::vector<Entry> entries;
    entries.reserve(lights.size());
    for (const auto &object : lights) {
        Entry entry{object, false, {}};
        if (const auto *light = dynamic_cast<const QVLight *>(object.get())) {
            entry.isLight = true;
            for (std::size_t k = 0; k < keys.size(); ++k)
                // A key repeated from an earlier place has the value read there.
                entry.values[k] = k > 0 && keys[k] == keys[k - 1] ? entry.values[k - 1]
                                                                  : light->sortValueForKey(keys[k], context);
        }
        entries.push_back(std::move(entry));
    }
    // A key that one of two instruments lacks finds them equal, so the comparison is no strict
    // weak order: only a merging sort is safe with it.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (!a.isLight || !b.isLight)
            return false;
        for (std::size_t k = 0; k < a.values.size(); ++k)
            if (const int order = QVLight::compareSortValues(a.values[k], b.values[k]))
                return order < 0;
        return false;
    });
    for (qsizetype i = 0; i < lights.size(); ++i)
        lights[i] = std::move(entries[std::size_t(i)].object);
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
