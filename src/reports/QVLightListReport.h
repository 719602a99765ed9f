// The instrument schedule: one row per instrument (the instrument itself), filtered, sorted by
// three keys and grouped into divisions by the first, laid out page by page with division
// headings, column headings, footers with weight or wattage subtotals and blank rows that keep
// divisions and manual page breaks on page boundaries. The report is its own sort context.
#pragma once

#include "document/QVReport.h"
#include "instruments/QVLightSortContext.h"
#include "reports/QVReportColumnCommands.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class QVLight;
class UndoManager;

class QVLightListReport : public QVReport, public QVLightSortContext, public QVReportColumnCommands
{
public:
    static inline const QString ClassName = QStringLiteral("QVLightListReport");
    // Archive keys.
    static inline const QString KeyOneKey = QStringLiteral("kone");
    static inline const QString KeyTwoKey = QStringLiteral("ktwo");
    static inline const QString KeyThreeKey = QStringLiteral("kthree");
    static inline const QString ShowDivisionsKey = QStringLiteral("sdiv");
    static inline const QString DivisionBorderKey = QStringLiteral("divborder");
    static inline const QString LabelDivisionsKey = QStringLiteral("ldiv");
    static inline const QString HeadingEveryDivisionKey = QStringLiteral("hediv");
    static inline const QString PageBreakEveryDivisionKey = QStringLiteral("pgbkdiv");
    static inline const QString ShowDivisionFooterKey = QStringLiteral("sdivf");
    static inline const QString OptionsKey = QStringLiteral("r_options");
    static inline const QString IgnoreEmptyKey = QStringLiteral("notempty");
    static inline const QString IgnoreEmptyTwoKey = QStringLiteral("notempty2");
    static inline const QString IgnoreEmptyThreeKey = QStringLiteral("notempty3");
    static inline const QString RequiresFieldKey = QStringLiteral("reqfld");
    static inline const QString RequiredKeyKey = QStringLiteral("reqkey");
    static inline const QString RequiredStringKey = QStringLiteral("reqstr");
    static inline const QString PageBreaksKey = QStringLiteral("page_breaks");
    // <qvreport> children.
    static inline const QString KeyOneTag = QStringLiteral("key_one");
    static inline const QString KeyTwoTag = QStringLiteral("key_two");
    static inline const QString KeyThreeTag = QStringLiteral("key_three");
    static inline const QString ShowDivisionsTag = QStringLiteral("show_divisions");
    static inline const QString LabelDivisionsTag = QStringLiteral("label_divisions");
    static inline const QString DivisionBorderTag = QStringLiteral("division_border");
    static inline const QString HeadingEveryDivisionTag = QStringLiteral("heading_every_division");
    static inline const QString PageBreakEveryDivisionTag = QStringLiteral("pgbreak_every_division");
    static inline const QString ShowDivisionFooterTag = QStringLiteral("show_division_footer");
    static inline const QString OptionsTag = QStringLiteral("r_options");
    static inline const QString IgnoreEmptyTag = QStringLiteral("ignore_empty");
    static inline const QString IgnoreEmptyTwoTag = QStringLiteral("ignore_empty2");
    static inline const QString IgnoreEmptyThreeTag = QStringLiteral("ignore_empty3");
    static inline const QString RequiresFieldTag = QStringLiteral("requires_field");
    static inline const QString RequiredKeyTag = QStringLiteral("required_key");
    static inline const QString RequiredStringTag = QStringLiteral("required_string");
    static inline const QString PageBreaksTag = QStringLiteral("page_breaks");
    static inline const QString PageBreakTag = QStringLiteral("i");
    // The division before the first row.
    static inline const QString InitialDivision = QStringLiteral("\n\n");
    static inline const QString ContinuedPrefix = QStringLiteral("...");

    QVLightListReport() = default;
    // A new schedule: by position, unit number and nothing; columns "hang", "num", "name".
    void initDefaultReport() override;
    static std::shared_ptr<QVLightListReport> defaultReport();
    static void registerReportClass();

    QString reportClassName() const override { return ClassName; }
    using QVReport::copy;
    std::shared_ptr<QVReport> copy() const override;

    // Persistence
    void initWithXMLObject(const ZQXMLObject &element) override;
    ZQXMLObjectPtr xmlObject() const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    // Settings
    QString keyOne() const override { return _keyOne; }
    void setKeyOne(const QString &key) { _keyOne = key; }
    QString keyTwo() const override { return _keyTwo; }
    void setKeyTwo(const QString &key) { _keyTwo = key; }
    QString keyThree() const override { return _keyThree; }
    void setKeyThree(const QString &key) { _keyThree = key; }
    bool showDivisions() const { return _showDivisions; }
    void setShowDivisions(bool on) { _showDivisions = on; }
    bool borderForDivisions() const { return _divisionBorder; }
    void setDivisionsBorder(bool on) { _divisionBorder = on; }
    bool labelDivisions() const { return _labelDivisions; }
    void setLabelDivisions(bool on) { _labelDivisions = on; }
    bool headingEveryDivision() const { return _headingEveryDivision; }
    void setHeadingEveryDivision(bool on) { _headingEveryDivision = on; }
    bool pageBreakEveryDivision() const { return _pageBreakEveryDivision; }
    void setPageBreakEveryDivision(bool on) { _pageBreakEveryDivision = on; }
    bool showDivisionFooter() const { return _showDivisionFooter; }
    void setShowDivisionFooter(bool on) { _showDivisionFooter = on; }
    bool ignoreEmpty() const { return _ignoreEmpty; }
    void setIgnoreEmpty(bool on) { _ignoreEmpty = on; }
    bool ignoreEmptyTwo() const { return _ignoreEmptyTwo; }
    void setIgnoreEmptyTwo(bool on) { _ignoreEmptyTwo = on; }
    bool ignoreEmptyThree() const { return _ignoreEmptyThree; }
    void setIgnoreEmptyThree(bool on) { _ignoreEmptyThree = on; }
    bool requiresField() const { return _requiresField; }
    void setRequiresField(bool on) { _requiresField = on; }
    const QString &requiredKey() const { return _requiredKey; }
    void setRequiredKey(const QString &key) { _requiredKey = key; }
    const QString &requiredString() const { return _requiredString; }
    void setRequiredString(const QString &text) { _requiredString = text; }
    qint64 optionsFlags() const { return _optionsFlags; }
    void setOptionsFlags(qint64 flags) { _optionsFlags = flags; }
    const QSet<qint64> &pageBreaks() const { return _pageBreaks; }
    void setPageBreaks(const QSet<qint64> &breaks) { _pageBreaks = breaks; }
    const std::optional<QSet<qint64>> &backgroundIndices() const { return _backgroundIndices; }
    void setBackgroundIndices(const std::optional<QSet<qint64>> &indexes) { _backgroundIndices = indexes; }
    const QList<const QVShape *> &positions() const override { return _positions; }
    void setPositions(const QList<const QVShape *> &positions);
    qsizetype indexOfPosition(const QVShape *position) const override;
    // A list of instruments the report keeps for its caller; the rows are gathered apart from it.
    const QList<std::shared_ptr<QVLight>> &lights() const { return _lights; }
    void setLights(const QList<std::shared_ptr<QVLight>> &lights) { _lights = lights; }
    // None past the list.
    QVLight *lightAtIndex(qint64 index) const
    {
        return index >= 0 && index < _lights.size() ? _lights.at(index).get() : nullptr;
    }
    const QString &currentDivision() const { return _currentDivision; }
    void setCurrentDivision(const QString &division) { _currentDivision = division; }
    double currentSubtotal() const { return _currentSubtotal; }
    void setCurrentSubtotal(double subtotal) { _currentSubtotal = subtotal; }

    // Building the rows
    void reloadReport() override;
    void addDataRow(const QVReportRowRef &row);
    void addBlankRowsToEndPageAfterRows(qint32 lines, bool header, bool pageBreak);
    void addBlankRow();
    void addHeaderRow(const QString &label, const QVReportRowObject &forRow);
    // Closes the current division; a footer that begins a page names it in a "..." row first.
    void addFooterRow();
    // The same for the division of that key-one value (the one a change of division closes).
    void addFooterRowForDivision(const QString &division);
    void setInitialDivision() { _currentDivision = InitialDivision; }
    bool currentlyInitialDivision() const { return _currentDivision == InitialDivision; }
    bool shouldChangeDivision(const QString &value);
    virtual bool shouldChangeDivisionForRow(const QVReportRowObject &row);
    QString labelForCurrentDivision() const { return labelForDivision(_currentDivision); }
    QString labelForDivision(const QString &division) const;
    qint32 minRowsOnPageForDivision() const;
    virtual void addToCurrentSubtotal(const QVReportRowObject &row);
    QString currentSubtotalString() const;
    std::optional<QString> trimHeightStringForRow(const QVReportRowObject &row) const;
    QVReportColumnRef columnOne() const;
    QVReportColumnRef columnTwo() const;
    bool shouldPageBreakAtRow(qint64 rowCount) const { return _pageBreaks.contains(rowCount); }

    // Overrides of the base
    QString headerStringForColumnKey(const QString &key) const override;
    QString stringValueForColumnIdentifier(const QString &key, qint64 row) const override;
    bool shouldAddRowToText(qint64 row) const override;
    bool shouldAddRowToHTML(qint64 row) const override { return shouldAddRowToText(row); }
    bool borderForRow(qint64 row) const override;
    bool backgroundForRow(qint64 row) const override;
    // The cell edit, written to the row (an instrument registers its own undo).
    void tableViewSetObjectValue(const QString &value, const QString &key, qint64 row);
    void setObjectValue(TableDataSourceModel &table, const QVariant &value, const QString &column,
                        qint64 row) override;

    // Commands (and the column commands)
    void addPageBreak();
    void addPageBreakAtIndex(qint64 index);
    void removePageBreak();
    void removePageBreakAtIndex(qint64 index);
    void removeAllPageBreaks();

protected:
    QVReport &columnsReport() override { return *this; }
    void copyListInto(QVLightListReport &copied) const;
    // The instruments on shown layers with the key-one field, by the filters; gathers the
    // positions first.
    QList<std::shared_ptr<QVShape>> gatherLights(bool ignoreEmptyKeyOne);
    // No rows, no division begun, no subtotal.
    void beginRows();
    // Closes the last division; the heights as the table shows them.
    void finishRows();
    // Whether a row is an instrument (the export filter of an undivided list).
    virtual bool isDataRow(const QVReportRowObject &row) const;
    // Whether the next row starts a page.
    bool pageIsEmpty() const;
    // Shades the row just added unless the one before it is shaded.
    void shadeLastRow();
    // The instrument a row stands for; none for heading, blank and footer rows.
    virtual const QVLight *lightForRow(const QVReportRowObject &row) const;

private:
    QString _keyOne, _keyTwo, _keyThree;
    bool _showDivisions = false;
    bool _divisionBorder = false;
    bool _labelDivisions = false;
    bool _headingEveryDivision = false;
    bool _pageBreakEveryDivision = false;
    bool _showDivisionFooter = false;
    bool _ignoreEmpty = false;
    bool _ignoreEmptyTwo = false;
    bool _ignoreEmptyThree = false;
    bool _requiresField = false;
    QString _requiredKey = QStringLiteral("hang");
    QString _requiredString = QStringLiteral("");
    qint64 _optionsFlags = 0;
    QSet<qint64> _pageBreaks;
    std::optional<QSet<qint64>> _backgroundIndices;
    QList<const QVShape *> _positions;
    QHash<const QVShape *, qsizetype> _positionIndexes;
    QList<std::shared_ptr<QVLight>> _lights;
    QString _currentDivision = InitialDivision;
    double _currentSubtotal = 0;
    // The instruments already in the current subtotal.
    QSet<const QVLight *> _subtotalled;
    // The lines of each data row, found as it was added (0 for other rows), so that the heights
    // need not read every instrument's values again.
    QList<qint32> _rowLines;
    void noteLinesOfLastRow(qint32 lines);
};
