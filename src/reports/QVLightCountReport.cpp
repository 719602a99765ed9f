/*
 * Counts the values of one information key over the shown instruments and turns the tally into
 * rows. A reload starts a new item list, passes each light's value through the filter, sorts the
 * items and then publishes them with the heading, if wanted. The filter's idea of an empty value
 * is virtual, and the reload steps are separate methods, so derived counts can reuse them. The
 * settings are copied, archived and written to XML beside those of the base report.
 */
#include "reports/QVLightCountReport.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "instruments/QVLight.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "reports/QVReportColumnCommands.h"

void QVLightCountReport::initDefaultReport()
{
    setColumns({QVReportColumn::columnWithKey(QtyColumn), QVReportColumn::columnWithKey(ItemColumn)});
    _key = QString();
    _ignorestr = QStringLiteral("");
    _countempty = false;
    _fixturesOnly = true;
    _addHeadings = false;
}

std::shared_ptr<QVLightCountReport> QVLightCountReport::defaultReport()
{
    auto report = std::make_shared<QVLightCountReport>();
    report->initDefaultReport();
    return report;
}

void QVLightCountReport::registerReportClass()
{
    QVReport::registerReportClass(ClassName, [] { return std::make_shared<QVLightCountReport>(); });
}

std::shared_ptr<QVReport> QVLightCountReport::copy() const
{
    auto copied = std::make_shared<QVLightCountReport>();
    copyCountInto(*copied);
    return copied;
}

void QVLightCountReport::copyCountInto(QVLightCountReport &copied) const
{
    // The tally is not among the copied members: the copy has an item list of its own and fills it
    // when it reloads.
    copyInto(copied);
    copied._key = _key;
    copied._ignorestr = _ignorestr;
    copied._countempty = _countempty;
    copied._fixturesOnly = _fixturesOnly;
    copied._addHeadings = _addHeadings;
}

// ---- Persistence ----

void QVLightCountReport::initWithXMLObject(const ZQXMLObject &element)
{
    QVReport::initWithXMLObject(element);
    _key = childText(element, KeyTag);
    _ignorestr = childText(element, IgnoreTag);
    _countempty = childBool(element, CountEmptyTag);
    _fixturesOnly = childBool(element, FixturesOnlyTag);
    _addHeadings = childBool(element, HeadingsTag);
}

ZQXMLObjectPtr QVLightCountReport::xmlObject() const
{
    ZQXMLObjectPtr element = QVReport::xmlObject();
    // A carried report is written by the base class alone, here and in the archive; none of these
    // settings are added.
    if (isCarried())
        return element;
    // An unset key or ignore string stays unset.
    if (!_key.isNull())
        element->addChildWithIdent(KeyTag, _key);
    if (!_ignorestr.isNull())
        element->addChildWithIdent(IgnoreTag, _ignorestr);
    element->addChildWithIdent(CountEmptyTag, _countempty);
    element->addChildWithIdent(FixturesOnlyTag, _fixturesOnly);
    element->addChildWithIdent(HeadingsTag, _addHeadings);
    return element;
}

void QVLightCountReport::encodeWithCoder(KeyedArchiver &coder) const
{
    QVReport::encodeWithCoder(coder);
    if (isCarried())
        return;
    // An unset string is stored as an invalid variant, which keeps it apart from a text that is
    // merely empty.
    coder.encodeObject(_key.isNull() ? QVariant() : QVariant(_key), KeyKey);
    coder.encodeObject(_ignorestr.isNull() ? QVariant() : QVariant(_ignorestr), IgnoreKey);
    coder.encodeBool(_countempty, CountEmptyKey);
    coder.encodeBool(_fixturesOnly, FixturesOnlyKey);
    coder.encodeBool(_addHeadings, HeadingsKey);
}

bool QVLightCountReport::initWithCoder(KeyedUnarchiver &coder)
{
    // The base decodes first, because isCarried() is asked right after it. A carried report then
    // succeeds with the settings of this class left as they were.
    if (!QVReport::initWithCoder(coder))
        return false;
    if (isCarried())
        return true;
    _key = coder.decodeStringForKey(KeyKey);
    // Absent is "", stored as none stays unset.
    _ignorestr = coder.containsValueForKey(IgnoreKey) ? coder.decodeStringForKey(IgnoreKey) : QStringLiteral("");
    _countempty = coder.decodeBoolForKey(CountEmptyKey);
    _fixturesOnly = coder.decodeBoolForKey(FixturesOnlyKey);
    _addHeadings = coder.decodeBoolForKey(HeadingsKey);
    // Failures gathered while decoding the settings are answered here once, so each line above
    // needs no check.
    return !coder.failed();
}

// ---- Counting ----

bool QVLightCountReport::shouldCountString(const QString &value) const
{
    // Null means the instrument has no such value; it is not counted even when empty values are.
    if (value.isNull())
        return false;
    // Emptiness is settled before the ignore string is looked at, so only the count-empty setting
    // decides about empty values.
    if (shouldConsiderStringEmpty(value))
        return _countempty;
    QString ignore = _ignorestr;
    // "Red*" becomes the prefix "Red" and refuses "Red" and "Red 2". A bare "*" leaves an empty
    // prefix, which is passed over because every text starts with it.
    if (ignore.endsWith(QLatin1Char('*'))) {
        ignore.chop(1);
        if (!ignore.isEmpty() && value.startsWith(ignore))
            return false;
    }
    return ignore.isNull() || value != ignore;
}

QList<std::shared_ptr<QVShape>> QVLightCountReport::shownLights(bool fixturesOnly) const
{
    QList<std::shared_ptr<QVShape>> lights;
    if (const QVDocument *document = qvdocument())
        if (const auto &layers = document->layerManager())
            layers->addLightsToList(lights, false, fixturesOnly ? QStringLiteral("hang") : QString(), false);
    return lights;
}

QVLightCountItems &QVLightCountReport::beginItems()
{
    // A new list also drops the heading row of the reload before.
    _items = QVLightCountItems::countItems();
    return *_items;
}

void QVLightCountReport::finishItems()
{
    // The heading has to be set before rows() is called, which puts it first.
    if (_addHeadings)
        _items->addRowOfHeadingsForReport(*this);
    setRows(_items->rows());
}

void QVLightCountReport::reloadReport()
{
    QVLightCountItems &items = beginItems();
    // Without a key nothing is counted, but the rows are still replaced, so no old count stays on
    // show.
    if (!_key.isNull()) {
        for (const auto &shape : shownLights(_fixturesOnly)) {
            const auto *light = dynamic_cast<const QVLight *>(shape.get());
            if (!light)
                continue;
            const QString value = light->infoForKey(_key);
            // The light says how much it adds for this key, so a row's quantity can differ from
            // the number of lights behind it.
            if (shouldCountString(value))
                items.countString(value, light->incrementForKey(_key));
        }
    }
    // Sorted before the rows are taken, as they copy the order of the items. The heading is kept
    // apart from the items and so stays on top.
    items.sort();
    finishItems();
}

QString QVLightCountReport::headerStringForColumnKey(const QString &key) const
{
    if (key == QtyColumn)
        return QStringLiteral("Qty");
    if (key == ItemColumn) {
        // The item column carries the title of the key being counted, or the key itself when there
        // is no database.
        const QVDatabaseManager *database = QVReportColumnCommands::databaseForReport(*this);
        return database ? database->titleForReportColumnKey(_key, true) : _key;
    }
    return key;
}

bool QVLightCountReport::shouldAddHeaderRow() const
{
    return !_addHeadings && QVReport::shouldAddHeaderRow();
}
