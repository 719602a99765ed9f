/*
 * Lists the shown instruments in divisions that follow the first sort key, laid out over printed
 * pages. A reload gathers and filters the lights, sorts them with the report itself as the
 * context, and then feeds them one by one to addDataRow(), between beginRows() and finishRows().
 * Each call compares the row with the current division and adds the footer, blank rows and
 * headings it needs before the row itself. The division, the subtotal and the height left on the
 * page carry over from row to row, so the order of these steps matters. Edits and page break
 * commands rebuild the whole list.
 */
#include "reports/QVLightListReport.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVReportTable.h"
#include "foundation/ZQStringUtilities.h"
#include "instruments/QVLight.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UndoManager.h"
#include "shapes/QVShapeRoles.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace
{
QList<qint64> sortedBreaks(const QSet<qint64> &breaks)
{
    // A set has no order of its own; sorting makes the same breaks come out in the same order each
    // time they are stored.
    QList<qint64> list(breaks.begin(), breaks.end());
    std::sort(list.begin(), list.end());
    return list;
}
} // namespace

// ---- Construction ----

void QVLightListReport::initDefaultReport()
{
    _keyOne = QStringLiteral("hang");
    _keyTwo = QStringLiteral("num");
    _keyThree = QStringLiteral("space");
    // The required field has a key ready but is switched off, so it filters nothing until it is
    // turned on.
    _requiresField = false;
    _requiredKey = QStringLiteral("hang");
    _requiredString = QStringLiteral("");
    _showDivisions = true;
    _headingEveryDivision = true;
    _pageBreakEveryDivision = false;
    _optionsFlags = 0;
    _pageBreaks.clear();
    setColumns({QVReportColumn::columnWithKey(QStringLiteral("hang")), QVReportColumn::columnWithKey(QStringLiteral("num")),
                QVReportColumn::columnWithKey(QStringLiteral("name"))});
}

std::shared_ptr<QVLightListReport> QVLightListReport::defaultReport()
{
    auto report = std::make_shared<QVLightListReport>();
    report->initDefaultReport();
    return report;
}

void QVLightListReport::registerReportClass()
{
    QVReport::registerReportClass(ClassName, [] { return std::make_shared<QVLightListReport>(); });
}

std::shared_ptr<QVReport> QVLightListReport::copy() const
{
    auto copied = std::make_shared<QVLightListReport>();
    copyListInto(*copied);
    return copied;
}

void QVLightListReport::copyListInto(QVLightListReport &copied) const
{
    // Settings and page breaks are copied. Sort positions, shading, subtotals and row lines belong
    // to a reload, and the copy makes its own when it reloads.
    copyInto(copied);
    copied._keyOne = _keyOne;
    copied._keyTwo = _keyTwo;
    copied._keyThree = _keyThree;
    copied._showDivisions = _showDivisions;
    copied._divisionBorder = _divisionBorder;
    copied._labelDivisions = _labelDivisions;
    copied._headingEveryDivision = _headingEveryDivision;
    copied._pageBreakEveryDivision = _pageBreakEveryDivision;
    copied._showDivisionFooter = _showDivisionFooter;
    copied._ignoreEmpty = _ignoreEmpty;
    copied._ignoreEmptyTwo = _ignoreEmptyTwo;
    copied._ignoreEmptyThree = _ignoreEmptyThree;
    copied._requiresField = _requiresField;
    copied._requiredKey = _requiredKey;
    copied._requiredString = _requiredString;
    copied._optionsFlags = _optionsFlags;
    copied._pageBreaks = _pageBreaks;
}

// ---- Persistence ----

void QVLightListReport::initWithXMLObject(const ZQXMLObject &element)
{
    QVReport::initWithXMLObject(element);
    _keyOne = childText(element, KeyOneTag);
    _keyTwo = childText(element, KeyTwoTag);
    _keyThree = childText(element, KeyThreeTag);
    _showDivisions = childBool(element, ShowDivisionsTag);
    _labelDivisions = childBool(element, LabelDivisionsTag);
    _divisionBorder = childBool(element, DivisionBorderTag);
    _headingEveryDivision = childBool(element, HeadingEveryDivisionTag);
    _pageBreakEveryDivision = childBool(element, PageBreakEveryDivisionTag);
    _showDivisionFooter = childBool(element, ShowDivisionFooterTag);
    const ZQXMLObjectPtr options = element.childWithIdent(OptionsTag);
    _optionsFlags = options ? options->intData() : 0;
    _ignoreEmpty = childBool(element, IgnoreEmptyTag);
    _ignoreEmptyTwo = childBool(element, IgnoreEmptyTwoTag);
    _ignoreEmptyThree = childBool(element, IgnoreEmptyThreeTag);
    _requiresField = childBool(element, RequiresFieldTag);
    _requiredKey = childText(element, RequiredKeyTag, QStringLiteral("hang"));
    _requiredString = childText(element, RequiredStringTag, QStringLiteral(""));
    // Emptied first, so that reading into a report that already has breaks replaces them rather
    // than adding to them. Children with another ident are passed over.
    _pageBreaks.clear();
    if (const ZQXMLObjectPtr breaks = element.childWithIdent(PageBreaksTag))
        for (const ZQXMLObjectPtr &child : breaks->children())
            if (child->ident() == PageBreakTag)
                _pageBreaks.insert(child->intData());
}

ZQXMLObjectPtr QVLightListReport::xmlObject() const
{
    ZQXMLObjectPtr element = QVReport::xmlObject();
    // A carried report is returned as the base wrote it, without any of the list settings.
    if (isCarried())
        return element;
    // A key read as absent stays absent.
    for (const auto &[tag, key] : {std::pair{&KeyOneTag, &_keyOne}, std::pair{&KeyTwoTag, &_keyTwo},
                                   std::pair{&KeyThreeTag, &_keyThree}})
        if (!key->isNull())
            element->addChildWithIdent(*tag, *key);
    element->addChildWithIdent(ShowDivisionsTag, _showDivisions);
    element->addChildWithIdent(LabelDivisionsTag, _labelDivisions);
    element->addChildWithIdent(DivisionBorderTag, _divisionBorder);
    element->addChildWithIdent(HeadingEveryDivisionTag, _headingEveryDivision);
    element->addChildWithIdent(PageBreakEveryDivisionTag, _pageBreakEveryDivision);
    element->addChildWithIdent(ShowDivisionFooterTag, _showDivisionFooter);
    element->addChildWithIdent(OptionsTag, qint32(_optionsFlags));
    element->addChildWithIdent(IgnoreEmptyTag, _ignoreEmpty);
    element->addChildWithIdent(IgnoreEmptyTwoTag, _ignoreEmptyTwo);
    element->addChildWithIdent(IgnoreEmptyThreeTag, _ignoreEmptyThree);
    element->addChildWithIdent(RequiresFieldTag, _requiresField);
    element->addChildWithIdent(RequiredKeyTag, _requiredKey);
    element->addChildWithIdent(RequiredStringTag, _requiredString);
    // The parent element is written only when there are breaks; reading takes its absence as none.
    if (!_pageBreaks.isEmpty()) {
        ZQXMLObjectPtr breaks = element->addChildWithIdent(PageBreaksTag);
        for (const qint64 index : sortedBreaks(_pageBreaks))
            breaks->addChildWithIdent(PageBreakTag, qint32(index));
    }
    return element;
}

void QVLightListReport::encodeWithCoder(KeyedArchiver &coder) const
{
    QVReport::encodeWithCoder(coder);
    if (isCarried())
        return;
    // A null key is stored as an invalid variant, so it is not confused with an empty key when
    // read back.
    coder.encodeObject(_keyOne.isNull() ? QVariant() : QVariant(_keyOne), KeyOneKey);
    coder.encodeObject(_keyTwo.isNull() ? QVariant() : QVariant(_keyTwo), KeyTwoKey);
    coder.encodeObject(_keyThree.isNull() ? QVariant() : QVariant(_keyThree), KeyThreeKey);
    coder.encodeBool(_showDivisions, ShowDivisionsKey);
    coder.encodeBool(_divisionBorder, DivisionBorderKey);
    coder.encodeBool(_labelDivisions, LabelDivisionsKey);
    coder.encodeBool(_headingEveryDivision, HeadingEveryDivisionKey);
    coder.encodeBool(_pageBreakEveryDivision, PageBreakEveryDivisionKey);
    coder.encodeBool(_showDivisionFooter, ShowDivisionFooterKey);
    coder.encodeInt64(_optionsFlags, OptionsKey);
    coder.encodeBool(_ignoreEmpty, IgnoreEmptyKey);
    coder.encodeBool(_ignoreEmptyTwo, IgnoreEmptyTwoKey);
    coder.encodeBool(_ignoreEmptyThree, IgnoreEmptyThreeKey);
    coder.encodeBool(_requiresField, RequiresFieldKey);
    coder.encodeObject(QVariant(_requiredKey), RequiredKeyKey);
    coder.encodeObject(QVariant(_requiredString), RequiredStringKey);
    // The index set as its indexes, ascending.
    QVariantList breaks;
    for (const qint64 index : sortedBreaks(_pageBreaks))
        breaks.append(QVariant(index));
    coder.encodeObject(QVariant(breaks), PageBreaksKey);
}

bool QVLightListReport::initWithCoder(KeyedUnarchiver &coder)
{
    // The base comes first: whether the report is carried is known only after it has decoded, and
    // then the list settings are not read.
    if (!QVReport::initWithCoder(coder))
        return false;
    if (isCarried())
        return true;
    _keyOne = coder.decodeStringForKey(KeyOneKey);
    _keyTwo = coder.decodeStringForKey(KeyTwoKey);
    _keyThree = coder.decodeStringForKey(KeyThreeKey);
    _showDivisions = coder.decodeBoolForKey(ShowDivisionsKey);
    _divisionBorder = coder.decodeBoolForKey(DivisionBorderKey);
    _labelDivisions = coder.decodeBoolForKey(LabelDivisionsKey);
    _headingEveryDivision = coder.decodeBoolForKey(HeadingEveryDivisionKey);
    _pageBreakEveryDivision = coder.decodeBoolForKey(PageBreakEveryDivisionKey);
    _showDivisionFooter = coder.decodeBoolForKey(ShowDivisionFooterKey);
    _optionsFlags = coder.decodeInt64ForKey(OptionsKey);
    _ignoreEmpty = coder.decodeBoolForKey(IgnoreEmptyKey);
    _ignoreEmptyTwo = coder.decodeBoolForKey(IgnoreEmptyTwoKey);
    _ignoreEmptyThree = coder.decodeBoolForKey(IgnoreEmptyThreeKey);
    _requiresField = coder.decodeBoolForKey(RequiresFieldKey);
    // Only a key that is absent from the archive gets the default; a stored value is taken as it
    // is.
    _requiredKey = coder.containsValueForKey(RequiredKeyKey) ? coder.decodeStringForKey(RequiredKeyKey)
                                                              : QStringLiteral("hang");
    _requiredString = coder.containsValueForKey(RequiredStringKey) ? coder.decodeStringForKey(RequiredStringKey)
                                                                    : QStringLiteral("");
    _pageBreaks.clear();
    if (const std::optional<QVariantList> breaks = coder.decodeArrayForKey(PageBreaksKey)) {
        for (const QVariant &index : *breaks) {
            bool ok = false;
            const qint64 value = index.toLongLong(&ok);
            // A text such as "12" would convert to a number, so strings are refused by their type
            // as well. One wrong entry fails the whole decoding instead of being skipped.
            if (!ok || index.typeId() == QMetaType::QString) {
                coder.failWithError(QStringLiteral("A light list's page breaks hold something else."));
                return false;
            }
            _pageBreaks.insert(value);
        }
    }
    return !coder.failed();
}

// ---- Sort context ----

void QVLightListReport::setPositions(const QList<const QVShape *> &positions)
{
    // The list and the hash describe the same order and have to be replaced together.
    // indexOfPosition() looks up the address alone and does not read the shape.
    _positions = positions;
    _positionIndexes.clear();
    _positionIndexes.reserve(positions.size());
    // Filled from the end, so a position listed twice keeps its first place, as indexOf finds it.
    for (qsizetype i = positions.size() - 1; i >= 0; --i)
        _positionIndexes.insert(positions.at(i), i);
}

qsizetype QVLightListReport::indexOfPosition(const QVShape *position) const
{
    // No position and a position that is not in the list both give -1.
    if (!position)
        return -1;
    const auto found = _positionIndexes.constFind(position);
    return found == _positionIndexes.constEnd() ? -1 : *found;
}

// ---- Reload ----

QList<std::shared_ptr<QVShape>> QVLightListReport::gatherLights(bool ignoreEmptyKeyOne)
{
    QVShapeList positions, lights;
    // Without a document or layer manager both lists stay empty, and the reload runs on to an
    // empty list of lights.
    const QVLayerManager *layers = qvdocument() ? qvdocument()->layerManager().get() : nullptr;
    if (layers) {
        layers->addPositionsToList(positions, false);
        layers->addLightsToList(lights, false, _keyOne, ignoreEmptyKeyOne);
    }
    QList<const QVShape *> order;
    order.reserve(positions.size());
    for (const auto &position : std::as_const(positions))
        order.append(position.get());
    // Has to be done before the lights are sorted, because this report is the sort's context and
    // knows the order of the positions from here.
    setPositions(order);
    return lights;
}

void QVLightListReport::reloadReport()
{
    // Heights of the former rows go first, as the page filling asks for the height left on the
    // page while the new rows are being added.
    resetHeights();
    // An empty set means that shading is on and no row is marked yet; no set at all means it is
    // off.
    _backgroundIndices = alternatingBackground() ? std::optional<QSet<qint64>>(QSet<qint64>()) : std::nullopt;
    QVShapeList lights = gatherLights(_ignoreEmpty);
    // Each filter reads the list the one before it left and puts its result in a new one, so a
    // light has to pass all that are switched on.
    if (_ignoreEmptyTwo) {
        QVShapeList kept;
        QVLayer::addLightsToList(kept, lights, _keyTwo, true, 0);
        lights = kept;
    }
    if (_ignoreEmptyThree) {
        QVShapeList kept;
        QVLayer::addLightsToList(kept, lights, _keyThree, true, 0);
        lights = kept;
    }
    // The flag alone is not enough: with an empty required string the filter is left out.
    if (_requiresField && !_requiredString.isEmpty()) {
        QVShapeList kept;
        QVLayer::addLightsToList(kept, lights, _requiredKey, _requiredString);
        lights = kept;
    }
    // Divisions are found by comparing each row with the one before, so equal values of the first
    // key have to stand together; otherwise a division would be opened several times.
    sortLightsWithContext(lights, *this);
    beginRows();
    for (const auto &light : std::as_const(lights))
        if (auto row = std::dynamic_pointer_cast<QVReportRowObject>(light))
            addDataRow(row);
    finishRows();
}

void QVLightListReport::beginRows()
{
    // Everything addDataRow() carries from row to row is reset here, so this has to run before the
    // first row of a list, and finishRows() after the last.
    setRows({});
    setInitialDivision();
    _currentSubtotal = 0;
    _subtotalled.clear();
    _rowLines.clear();
}

void QVLightListReport::finishRows()
{
    // A footer is otherwise added when the next division begins. The last division has none after
    // it, so it is closed here.
    if (_showDivisions)
        addFooterRow();
    // The rows at page ends keep the rest of the page the filling gave them, so the printed
    // pages break where the blank rows meant them to; without pages plain heights serve.
    if (heightPerPage() <= 0)
        findHeightsForRows(_rowLines);
}

void QVLightListReport::shadeLastRow()
{
    // Marks the new row unless the one above is marked. With row 4 marked, 5 stays plain and 6 is
    // marked; a marked heading row likewise leaves the first instrument under it plain.
    if (!alternatingBackground() || !_backgroundIndices)
        return;
    const qint64 index = rows().size() - 1;
    if (!_backgroundIndices->contains(index - 1))
        _backgroundIndices->insert(index);
}

void QVLightListReport::addDataRow(const QVReportRowRef &row)
{
    if (!row)
        return;
    const qint32 lines = findHeightMultiplierForRow(*row);
    // This and the former division are read before shouldChangeDivisionForRow(), which overwrites
    // the current division with that of the row.
    const bool initial = currentlyInitialDivision();
    const QString previous = _currentDivision;
    const bool change = shouldChangeDivisionForRow(*row);
    // The first division does not ask for a new page, since no division stands before it.
    bool pageBreak = change && !initial && _pageBreakEveryDivision;
    // The index is that of the next row to be added, with headings, blank rows and footers counted
    // in, not the number of the instrument.
    if (shouldPageBreakAtRow(rows().size())) {
        addBlankRowsToEndPageAfterRows(1, false, true);
        // The page has just been ended. If the flag stayed set, a footer placed on the new page
        // would make the division start yet another one.
        pageBreak = false;
    }
    if (_showDivisions) {
        if (change) {
            if (!initial) {
                // Makes room for one row, the footer, so that it moves to the next page if it does
                // not fit here.
                addBlankRowsToEndPageAfterRows(1, false, false);
                // The division is the next one by now; the footer closes the one before.
                addFooterRowForDivision(previous);
            }
            // Asks for room for the heading rows and this row together, so a heading is not left
            // alone at the foot of a page.
            addBlankRowsToEndPageAfterRows(lines, true, pageBreak);
            addHeaderRow(labelForCurrentDivision(), *row);
        } else {
            addBlankRowsToEndPageAfterRows(lines, false, false);
            // The division runs on over a page end, so its label is repeated at the top with the
            // prefix.
            if (pageIsEmpty())
                addHeaderRow(ContinuedPrefix + labelForCurrentDivision(), *row);
        }
        addRow(row, lines);
        noteLinesOfLastRow(lines);
        shadeLastRow();
        // Comes after the footer of the division before, so this row's amount goes into its own
        // division's sum.
        addToCurrentSubtotal(*row);
        return;
    }
    // Without divisions a change of the first key can still start a page, but no label or footer
    // is added. Column headings then appear at the top of each page instead of under each
    // division.
    addBlankRowsToEndPageAfterRows(lines, false, pageBreak);
    if (_headingEveryDivision && pageIsEmpty())
        addRowOfHeadings();
    addRow(row, lines);
    noteLinesOfLastRow(lines);
    shadeLastRow();
}

void QVLightListReport::noteLinesOfLastRow(qint32 lines)
{
    // Heading, blank and footer rows added since the last instrument get default entries from the
    // resize, so the line count lands at the index of the row just added. There has to be at least
    // one row.
    _rowLines.resize(rows().size());
    _rowLines.back() = lines;
}

bool QVLightListReport::pageIsEmpty() const
{
    // Without pages (no table) only the start of the list opens one; otherwise every row would
    // seem to begin a page and draw a continuation heading.
    if (heightPerPage() <= 0)
        return rows().isEmpty();
    return heightRemainingOnPage() == heightPerPage();
}

void QVLightListReport::addBlankRowsToEndPageAfterRows(qint32 lines, bool header, bool pageBreak)
{
    double remaining = heightRemainingOnPage();
    // A forced break is needed unless the page is still untouched, which avoids a blank page.
    // Otherwise the page is ended only when the coming lines do not fit: one line under a one-line
    // label with column headings asks for the height of three.
    const bool needed = pageBreak ? remaining != heightPerPage()
                                  : tableRowHeightForLines(lines + (header ? minRowsOnPageForDivision() : 0)) >
                                        remaining;
    if (!needed)
        return;
    double previous = remaining;
    // Ends when the page is full or the height left goes up, which means a new page has begun.
    // With rows 20 high and 40 left, the first blank row leaves 20; the second leaves 0 or a whole
    // new page, and either stops the loop.
    while (remaining > 0 && previous >= remaining) {
        previous = remaining;
        const qsizetype before = rows().size();
        addBlankRow();
        if (rows().size() == before)
            break; // no columns: nothing fills the page
        remaining = heightRemainingOnPage();
    }
}

void QVLightListReport::addBlankRow()
{
    // Without columns nothing is added; the loop that fills pages relies on the unchanged row
    // count to notice this and stop.
    if (const QVReportColumnRef first = columnOne())
        addRow(QVReportRow::rowWithInfo(QStringLiteral(""), first->identifier()), 1);
}

void QVLightListReport::addHeaderRow(const QString &label, const QVReportRowObject &forRow)
{
    const QVReportColumnRef first = columnOne();
    if (!first)
        return;
    auto heading = QVReportRow::rowWithInfo(label, first->identifier());
    if (_divisionBorder)
        heading->setHasBorder(true);
    // The trim height goes into the second cell only for a list by position with footers on, and
    // only if there is a second column to hold it.
    if (_keyOne == QLatin1String("hang") && _showDivisionFooter && columns().size() >= 2)
        if (const std::optional<QString> trim = trimHeightStringForRow(forRow))
            heading->setInfo(*trim, columnTwo()->identifier());
    addRow(heading);
    if (_headingEveryDivision) {
        addRowOfHeadings();
        // Marking the row of column headings keeps shadeLastRow() from marking the first
        // instrument below it.
        if (alternatingBackground() && _backgroundIndices)
            _backgroundIndices->insert(rows().size() - 1);
    }
}

void QVLightListReport::addFooterRow()
{
    addFooterRowForDivision(_currentDivision);
}

void QVLightListReport::addFooterRowForDivision(const QString &division)
{
    // The sum stands in the second column, so a report with a single column has no footer.
    if (!_showDivisionFooter || columns().size() < 2)
        return;
    // A footer that falls at the top of a page has lost its division's label, so the label is
    // repeated above it.
    if (pageIsEmpty())
        addRow(QVReportRow::rowWithInfo(ContinuedPrefix + labelForDivision(division), columnOne()->identifier()));
    addRow(QVReportRow::rowWithInfo(currentSubtotalString(), columnTwo()->identifier()));
    // The sum and the lights already counted are cleared together; a light that is also listed in
    // the next division would otherwise be left out of its sum.
    _currentSubtotal = 0;
    _subtotalled.clear();
}

bool QVLightListReport::shouldChangeDivision(const QString &value)
{
    // This is more than a test: a new value becomes the current division, so a second call with
    // the same value answers false. Call it once for each row.
    if (value == _currentDivision)
        return false;
    _currentDivision = value;
    return true;
}

bool QVLightListReport::shouldChangeDivisionForRow(const QVReportRowObject &row)
{
    // An instrument without any key-one value (none on a list by position) joins the division
    // named by the empty text.
    const QString value = row.reportInfoForKey(_keyOne);
    return shouldChangeDivision(value.isNull() ? QStringLiteral("") : value);
}

QString QVLightListReport::labelForDivision(const QString &division) const
{
    if (!_labelDivisions)
        return division;
    // With the column title "Position" and the division "FOH" the label reads "Position: FOH".
    return headerStringForColumnKey(_keyOne) + QStringLiteral(": ") + division;
}

qint32 QVLightListReport::minRowsOnPageForDivision() const
{
    if (!_showDivisions)
        return 0;
    // Counts the rows addHeaderRow() needs: one line, one more for each newline in the label, and
    // one for column headings. A label with one newline and headings gives 3.
    return 1 + qint32(labelForCurrentDivision().count(QChar(10))) + (_headingEveryDivision ? 1 : 0);
}

const QVLight *QVLightListReport::lightForRow(const QVReportRowObject &row) const
{
    return dynamic_cast<const QVLight *>(&row);
}

void QVLightListReport::addToCurrentSubtotal(const QVReportRowObject &row)
{
    // A device listed on several rows of one division weighs once.
    const QVLight *light = lightForRow(row);
    // Rows that are not lights cannot be recognised again and are added each time.
    if (light && _subtotalled.contains(light))
        return;
    if (light)
        _subtotalled.insert(light);
    const QVReportRowObject &source = light ? static_cast<const QVReportRowObject &>(*light) : row;
    // A list by position adds up weights, any other list watts; currentSubtotalString() makes the
    // same choice, and the two have to agree.
    if (_keyOne == QLatin1String("hang")) {
        const QString weight = source.infoForKey(QStringLiteral("wt"));
        if (!weight.isEmpty())
            _currentSubtotal += QVDocumentWorldSpace::weightWithString(weight);
        return;
    }
    const QString watts = source.infoForKey(QStringLiteral("watts"));
    // Text that does not read as a number throughout, such as "575 W", counts as 0; spaces around
    // the number are removed first.
    if (!watts.isEmpty())
        _currentSubtotal += double(watts.trimmed().toFloat());
}

QString QVLightListReport::currentSubtotalString() const
{
    if (_keyOne == QLatin1String("hang")) {
        const QVDocumentWorldSpace *world = qvdocument() ? qvdocument()->world() : nullptr;
        // Without a world to format the weight it is given in pounds to one decimal: 12.34 becomes
        // 123.4, is rounded to 123 and shown as "12.3lb".
        const QString weight = world ? world->weightString(_currentSubtotal)
                                     : QString::asprintf("%3.1flb", std::round(_currentSubtotal * 10) / 10);
        return QStringLiteral("Weight: ") + weight;
    }
    // Written with the fewest digits that read back as the same number, so whole watts show no
    // decimals.
    return QStringLiteral("Watts: ") + QString::number(_currentSubtotal, 'g', QLocale::FloatingPointShortest);
}

std::optional<QString> QVLightListReport::trimHeightStringForRow(const QVReportRowObject &row) const
{
    // No result here means that addHeaderRow() leaves the second cell of the heading unset.
    const auto *position = dynamic_cast<const QVPositionRole *>(row.position());
    if (!position)
        return std::nullopt;
    // A position without a trim height shows the label alone.
    const QString height = position->infoForKey(QStringLiteral("ht"));
    return QStringLiteral("Trim Height: %1").arg(height.isNull() ? QStringLiteral("") : height);
}

QVReportColumnRef QVLightListReport::columnOne() const
{
    return columns().isEmpty() ? nullptr : columns().first();
}

QVReportColumnRef QVLightListReport::columnTwo() const
{
    return columns().size() < 2 ? nullptr : columns().at(1);
}

// ---- Overrides ----

QString QVLightListReport::headerStringForColumnKey(const QString &key) const
{
    const QVDatabaseManager *database = databaseForReport(*this);
    return database ? database->titleForReportColumnKey(key, true) : key;
}

QString QVLightListReport::stringValueForColumnIdentifier(const QString &key, qint64 row) const
{
    const QVReportRowRef object = rowAtIndex(row);
    return object ? object->reportInfoForKey(key) : QStringLiteral("");
}

bool QVLightListReport::isDataRow(const QVReportRowObject &row) const
{
    // Only instruments count as data; the headings, blank rows and footers made here are plain
    // report rows and fail the cast.
    return dynamic_cast<const QVLight *>(&row) != nullptr;
}

bool QVLightListReport::shouldAddRowToText(qint64 row) const
{
    // Without divisions the text leaves out the blank rows that fill pages and the headings
    // repeated on later ones. Row 0 is kept whatever it is, so the first column headings remain.
    if (_showDivisions || row == 0)
        return true;
    const QVReportRowRef object = rowAtIndex(row);
    return object && isDataRow(*object);
}

bool QVLightListReport::borderForRow(qint64 row) const
{
    if (!_divisionBorder)
        return false;
    // Only the plain rows made for headings can carry a border; an instrument's row fails the cast
    // and has none.
    const auto plain = std::dynamic_pointer_cast<QVReportRow>(rowAtIndex(row));
    return plain && plain->hasBorder();
}

bool QVLightListReport::backgroundForRow(qint64 row) const
{
    return _backgroundIndices && _backgroundIndices->contains(row);
}

void QVLightListReport::setObjectValue(TableDataSourceModel &, const QVariant &value, const QString &column,
                                       qint64 row)
{
    tableViewSetObjectValue(value.isValid() ? value.toString() : QStringLiteral(""), column, row);
}

void QVLightListReport::tableViewSetObjectValue(const QString &value, const QString &key, qint64 row)
{
    const QVReportRowRef object = rowAtIndex(row);
    if (!object)
        return;
    // The value is stored before the checks below, so a rebuilt list already sorts and divides by
    // it.
    object->setInfo(value, key);
    // The instrument may move to another place or division, or the row change height: the
    // report and its table are built again (a tab does not rebuild on the selection change).
    const bool sortKey = key == _keyOne || key == _keyTwo || key == _keyThree;
    // The height the new text needs by its own lines: two newlines ask for three lines. A height
    // other than the row's present one leads to a rebuild, as it can move the page ends.
    const double height = (1 + countNewlinesInString(value)) * lineHeight();
    if (sortKey || height != heightForRow(row))
        reloadReportAndTable();
    else if (table())
        table()->displayRow(row);
    // The plan, the inspector and the other reports follow.
    if (QVDocument *document = qvdocument())
        document->postDocumentAndSelectionChanges();
}

// ---- Commands ----

void QVLightListReport::addPageBreak()
{
    // The break goes before the row after the selected one: row 4 selected gives index 5, and a
    // report without a table gives 0. addDataRow() tests the same kind of index, the number of
    // rows added so far.
    const qint64 index = (table() ? table()->selectedRow() : -1) + 1;
    if (index >= 0)
        addPageBreakAtIndex(index);
}

void QVLightListReport::addPageBreakAtIndex(qint64 index)
{
    // A break that is already there changes nothing, so no undo step is registered and no reload
    // is made.
    if (_pageBreaks.contains(index))
        return;
    // Undoing calls the opposite method, which registers its own inverse in turn, and that makes
    // redo work. The cast holds because the step is registered for this very report.
    if (UndoManager *undo = columnUndoManager())
        undo->registerUndoWithObject<QVReport>(*this, [index](QVReport &report) {
            static_cast<QVLightListReport &>(report).removePageBreakAtIndex(index);
        });
    _pageBreaks.insert(index);
    reloadReportAndTable();
}

void QVLightListReport::removePageBreak()
{
    // The index follows the same rule as in addPageBreak(), so with the same row selected this
    // takes back the break added there.
    const qint64 index = (table() ? table()->selectedRow() : -1) + 1;
    if (index >= 0)
        removePageBreakAtIndex(index);
}

void QVLightListReport::removePageBreakAtIndex(qint64 index)
{
    // As when adding, an index without a break ends here, before an undo step that would create
    // one is registered.
    if (!_pageBreaks.contains(index))
        return;
    if (UndoManager *undo = columnUndoManager())
        undo->registerUndoWithObject<QVReport>(*this, [index](QVReport &report) {
            static_cast<QVLightListReport &>(report).addPageBreakAtIndex(index);
        });
    _pageBreaks.remove(index);
    reloadReportAndTable();
}

void QVLightListReport::removeAllPageBreaks()
{
    _pageBreaks.clear();
    reloadReportAndTable();
}
