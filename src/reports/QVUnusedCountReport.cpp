/*
 * Finds the numbers still free in a numeric field of the shown instruments. reloadReport lets each
 * instrument add its value to one item list while the highest number so far is passed along, then
 * replaces that list with the irregular values followed by the gaps. Without a key, a database or
 * a numeric field it stops early with a single explanatory row.
 */
#include "reports/QVUnusedCountReport.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "instruments/QVLight.h"
#include "reports/QVReportColumnCommands.h"

#include <QSet>

void QVUnusedCountReport::initDefaultReport()
{
    setColumns({QVReportColumn::columnWithKey(ItemColumn)});
    setFixturesOnly(false);
}

std::shared_ptr<QVUnusedCountReport> QVUnusedCountReport::defaultReport()
{
    auto report = std::make_shared<QVUnusedCountReport>();
    report->initDefaultReport();
    return report;
}

void QVUnusedCountReport::registerReportClass()
{
    QVReport::registerReportClass(ClassName, [] { return std::make_shared<QVUnusedCountReport>(); });
}

std::shared_ptr<QVReport> QVUnusedCountReport::copy() const
{
    auto copied = std::make_shared<QVUnusedCountReport>();
    copyCountInto(*copied);
    return copied;
}

void QVUnusedCountReport::reloadReport()
{
    QVLightCountItems &items = beginItems();
    const QVDatabaseManager *database = QVReportColumnCommands::databaseForReport(*this);
    if (key().isNull() || !database || !database->numericForLightInfoKey(key())) {
        items.addString(InvalidKeyItem);
        setRows(items.rows());
        return;
    }
    int highest = 0;
    // Each call receives the highest number so far and returns the new one, so after the loop it
    // covers all the instruments visited.
    for (const auto &shape : shownLights(false))
        if (const auto *light = dynamic_cast<const QVLight *>(shape.get()))
            highest = light->addToUnusedList(items, key(), highest);
    highest = std::min(highest, HighestListedNumber);
    // The values in use that are no whole number up to the highest stay first, in the order met;
    // then each number no instrument uses. A set of the numbers in use keeps this linear.
    QSet<int> used;
    QList<QVLightCountItemRef> rows;
    for (const QVLightCountItemRef &item : items.items()) {
        bool whole = false;
        const int number = item->item().toInt(&whole);
        // The text must equal the number's own spelling: "07" parses as 7 but stays listed as a
        // value and does not mark 7 as used.
        if (whole && number >= 1 && number <= highest && QString::number(number) == item->item())
            used.insert(number);
        else
            rows.append(item);
    }
    // With 1, 2 and 5 in use and a highest of 5, this adds 3 and 4, each with a count of 0.
    for (int i = 1; i <= highest; ++i)
        if (!used.contains(i))
            rows.append(QVLightCountItem::countItemWithString(QString::number(i), 0));
    items.setItems(rows);
    setRows(items.rows());
}

QString QVUnusedCountReport::headerStringForColumnKey(const QString &key) const
{
    if (key != ItemColumn)
        return key;
    const QVKey *documentKey = qvdocument() ? qvdocument()->key().get() : nullptr;
    const QVDatabaseManager *database = QVReportColumnCommands::databaseForReport(*this);
    // The column is titled after the field being examined, and falls back to the plain column key
    // when no title is found.
    const QString title = documentKey ? documentKey->humanKeyForLightInfoKey(this->key())
                                      : (database ? database->humanKeyForLightInfoKey(this->key()) : QString());
    return title.isEmpty() ? ItemColumn : title;
}
