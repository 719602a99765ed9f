#include "reports/QVMultiChannelListReport.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "foundation/DimmerPreferencesScope.h"
#include "foundation/QVStringUtilities.h"
#include "foundation/ZQStringUtilities.h"
#include "instruments/QVLight.h"
#include "reports/QVMultiChannelReportRow.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

std::shared_ptr<QVMultiChannelListReport> QVMultiChannelListReport::defaultReport()
{
    auto report = std::make_shared<QVMultiChannelListReport>();
    report->initDefaultReport();
    return report;
}

void QVMultiChannelListReport::registerReportClass()
{
    QVReport::registerReportClass(ClassName, [] { return std::make_shared<QVMultiChannelListReport>(); });
}

std::shared_ptr<QVReport> QVMultiChannelListReport::copy() const
{
    auto copied = std::make_shared<QVMultiChannelListReport>();
    copyListInto(*copied);
    return copied;
}

const QVLight *QVMultiChannelListReport::lightForRow(const QVReportRowObject &row) const
{
    if (const auto *channel = dynamic_cast<const QVMultiChannelReportRow *>(&row))
        return channel->light().get();
    return QVLightListReport::lightForRow(row);
}

bool QVMultiChannelListReport::isDataRow(const QVReportRowObject &row) const
{
    return lightForRow(row) != nullptr;
}

bool QVMultiChannelListReport::shouldChangeDivisionForRow(const QVReportRowObject &row)
{
    if (keyOne() == QLatin1String("chan"))
        return shouldChangeDivision(QString::number(leadingInteger(row.infoForKey(QStringLiteral("chan")))));
    // An instrument without any key-one value joins the division named by the empty text.
    const QString value = row.infoForKey(keyOne());
    return shouldChangeDivision(value.isNull() ? QStringLiteral("") : value);
}

void QVMultiChannelListReport::reloadReport()
{
    // Each row's dimmer and circuit texts read the same separator.
    const DimmerPreferencesScope preferences;
    resetHeights();
    setBackgroundIndices(alternatingBackground() ? std::optional<QSet<qint64>>(QSet<qint64>()) : std::nullopt);
    QVShapeList lights = gatherLights(false);
    if (requiresField() && !requiredString().isEmpty()) {
        QVShapeList kept;
        QVLayer::addLightsToList(kept, lights, requiredKey(), requiredString());
        lights = kept;
    }

    // Each row with the values it sorts by, read once: its own value of key one (its channel,
    // dimmer or circuit when the list is by one of them), then its instrument's three values.
    struct Entry {
        QVReportRowRef row;
        QVLight::SortValue own;
        std::array<QVLight::SortValue, 3> values;
    };
    const QString one = keyOne();
    const bool byChannelValue = one == QLatin1String("chan") || one == QLatin1String("dim") || one == QLatin1String("cir");
    const QVDatabaseManager *database = qvdocument() ? qvdocument()->databaseManager() : nullptr;
    const bool numeric = byChannelValue && database && database->numericForLightInfoKey(one);
    const std::array<QString, 3> keys = {one, keyTwo(), keyThree()};
    std::vector<Entry> entries;
    entries.reserve(std::size_t(lights.size()));
    for (const auto &shape : std::as_const(lights)) {
        const auto light = std::dynamic_pointer_cast<QVLight>(shape);
        if (!light)
            continue;
        std::array<QVLight::SortValue, 3> values;
        for (std::size_t k = 0; k < keys.size(); ++k)
            values[k] = light->sortValueForKey(keys[k], *this);
        const auto add = [&](const QVReportRowRef &row) {
            Entry entry{row, values[0], values};
            if (byChannelValue && dynamic_cast<const QVMultiChannelReportRow *>(row.get())) {
                // A channel without a dimmer or circuit is placed by its instrument alone.
                const QString text = row->infoForKey(one);
                if (!text.isEmpty() || one == QLatin1String("chan")) {
                    entry.own = QVLight::SortValue();
                    entry.own.text = text;
                    entry.own.numeric = numeric;
                    if (numeric)
                        entry.own.number = QVStringUtilities::decodeNumericProperty(text, one);
                }
            }
            entries.push_back(std::move(entry));
        };
        const std::optional<QStringList> channels = light->arrayOfChannels();
        if (channels && !channels->isEmpty()) {
            // Each row keeps its channel's own place in the list, which picks its patch and
            // purpose, also when an empty channel before it is left out.
            for (qsizetype i = 0; i < channels->size(); ++i)
                if (!(ignoreEmpty() && channels->at(i).isEmpty()))
                    add(QVMultiChannelReportRow::rowWithLight(light, channels->at(i), qint32(i)));
        } else if (const QString value = light->infoForKey(one); !ignoreEmpty() || value.isNull() || !value.isEmpty()) {
            // Only an empty value is left out; an instrument without any value stays.
            add(light);
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (const int order = QVLight::compareSortValues(a.own, b.own))
            return order < 0;
        for (std::size_t k = 0; k < a.values.size(); ++k)
            if (const int order = QVLight::compareSortValues(a.values[k], b.values[k]))
                return order < 0;
        return false;
    });

    beginRows();
    for (const Entry &entry : entries)
        addDataRow(entry.row);
    finishRows();
}
