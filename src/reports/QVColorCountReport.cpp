/*
 * Adds two derived columns, filter sheets and full colour names, to the rows that
 * QVLightCountReport counts. Both are worked out from a row's item text at each lookup and are not
 * stored. That text is composed: a colour, or two joined by "+", then optionally " / " and a frame
 * size or type, and the methods here cut it at those marks. Frames per sheet and full names come
 * from the document's key. The columns are switched on and off through the column commands and the
 * table's undo manager.
 */
#include "reports/QVColorCountReport.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "document/QVReportTable.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const QString FrameSeparator = QStringLiteral(" / ");

// Digits, "-" and "."; the empty text is such a text.
bool holdsOnlyNumberCharacters(const QString &text)
{
    // QChar::isDigit also accepts digits of other scripts, so the code limit narrows it to 0 to 9.
    // The order of characters is not checked: "1-2" passes.
    for (const QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    return true;
}

// The multiple-colour character, read at each use; none when unset or empty.
QString multipleColorCharacter()
{
    const std::optional<QString> character =
        UserDefaults::standard().stringForKey(QVColorCountReport::MultipleColorCharacterDefault);
    // Callers test for the empty text before they search, because indexOf finds an empty text at
    // position 0 and each colour would seem to hold the mark.
    return character ? *character : QString();
}

// The text before the first occurrence of the separator, or the whole text.
QString cutAt(const QString &text, const QString &separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? text : text.left(at);
}
} // namespace

void QVColorCountReport::initDefaultReport()
{
    QVLightCountReport::initDefaultReport();
    // Set after the base defaults so that this key is the one that stands.
    setKey(ColorKey);
}

std::shared_ptr<QVColorCountReport> QVColorCountReport::defaultReport()
{
    auto report = std::make_shared<QVColorCountReport>();
    report->initDefaultReport();
    return report;
}

void QVColorCountReport::registerReportClass()
{
    QVReport::registerReportClass(ClassName, [] { return std::make_shared<QVColorCountReport>(); });
}

std::shared_ptr<QVReport> QVColorCountReport::copy() const
{
    auto copied = std::make_shared<QVColorCountReport>();
    copyCountInto(*copied);
    return copied;
}

void QVColorCountReport::initWithXMLObject(const ZQXMLObject &element)
{
    QVLightCountReport::initWithXMLObject(element);
    // Only a null key is filled in; a key that is present but empty is kept, and a carried report
    // is left as it was read.
    if (!isCarried() && key().isNull())
        setKey(ColorKey);
}

bool QVColorCountReport::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVLightCountReport::initWithCoder(coder))
        return false;
    if (!isCarried() && key().isNull())
        setKey(ColorKey);
    return true;
}

QString QVColorCountReport::headerStringForColumnKey(const QString &key) const
{
    if (key == SheetsColumn || key == FullNameColumn) {
        const QVDatabaseManager *database = databaseForReport(*this);
        return database ? database->titleForReportColumnKey(key, true) : key;
    }
    return QVLightCountReport::headerStringForColumnKey(key);
}

QString QVColorCountReport::stringValueForColumnIdentifier(const QString &key, qint64 row) const
{
    if (!isHeadingRow(row)) {
        // Headings and rows of another kind go to the base class. For a count row a missing name
        // or sheet number gives a blank cell here and does not fall through to the base lookup.
        const auto item = std::dynamic_pointer_cast<QVLightCountItem>(rowAtIndex(row));
        if (item && key == FullNameColumn)
            return fullColorNameForItem(item->item()).value_or(QString());
        if (item && key == SheetsColumn)
            return sheetsForRow(row).value_or(QString());
    }
    return QVLightCountReport::stringValueForColumnIdentifier(key, row);
}

bool QVColorCountReport::shouldConsiderStringEmpty(const QString &value) const
{
    if (value.isEmpty())
        return true;
    // In " / 6.25" the text before the first slash is a single space, so no colour was given and
    // the value is empty. In "R02 / 6.25" it is "R02 ", which counts as a value.
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    return slash >= 0 && value.left(slash) == QLatin1String(" ");
}

// ---- Sheets ----

std::optional<QString> QVColorCountReport::sheetsForRow(qint64 row) const
{
    const auto item = std::dynamic_pointer_cast<QVLightCountItem>(rowAtIndex(row));
    if (!item)
        return std::nullopt;
    const QString &text = item->item();
    // Splits "R02 / 6.25" into the colour "R02" and the frame "6.25". An item without the
    // separator has no frame and so no sheet number.
    const qsizetype separator = text.indexOf(FrameSeparator);
    if (separator < 0)
        return std::nullopt;
    const QString frame = text.mid(separator + FrameSeparator.size());
    const QVKey *key = qvdocument() ? qvdocument()->key().get() : nullptr;
    const double perSheet = key ? double(key->framesPerSheet(frame)) : 0.0;
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values.
    if (!(perSheet > 0))
        return std::nullopt;
    return sheetsStringForColorString(text.left(separator), perSheet, item->count());
}

QString QVColorCountReport::sheetsStringForColorString(const QString &color, double framesPerSheet, int count)
{
    // Each half of a pair is rounded up on its own, since the two colours are cut from different
    // sheets: "R02+R80" with a count of 10 and 4 frames per sheet gives "3+3". Only the first "+"
    // divides the text.
    const qsizetype plus = color.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return QString::asprintf("%i", countForColorString(color, framesPerSheet, count));
    return QString::asprintf("%i+%i", countForColorString(color.left(plus), framesPerSheet, count),
                             countForColorString(color.mid(plus + 1), framesPerSheet, count));
}

// Multiplies the count by a number beside the multiple-colour character, then rounds up to whole
// sheets. With "x" as that character, a count of 10 and 6 frames per sheet, "2xR02" needs 20
// frames and 4 sheets, "R02x3" needs 30 frames and 5 sheets, and plain "R02" needs 2 sheets.
int QVColorCountReport::countForColorString(const QString &color, double framesPerSheet, int count)
{
    const QString m = multipleColorCharacter();
    double frames = count;
    const qsizetype at = m.isEmpty() ? -1 : color.indexOf(m);
    if (at >= 0) {
        const QString before = color.left(at);
        const int multiplier = leadingInt(before);
        // An empty text passes the character test, so the range from 2 to 9 must be checked as
        // well. A number before the character wins over one after it.
        if (holdsOnlyNumberCharacters(before) && multiplier >= 2 && multiplier <= 9) {
            frames = double(count) * multiplier;
        } else {
            const QString after = color.mid(at + m.size());
            if (holdsOnlyNumberCharacters(after))
                frames = double(count) * leadingInt(after);
        }
    }
    // Callers may pass any value to this static method, so the division is guarded here too,
    // although sheetsForRow has already refused such values.
    if (!(framesPerSheet > 0))
        return 0;
    const double sheets = std::ceil(frames / framesPerSheet);
    // Converting a double outside the range of int is undefined in C++, so the value is clamped
    // before the cast.
    return int(std::clamp<double>(sheets, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---- Full names ----

std::optional<QString> QVColorCountReport::fullNameForColorName(const QString &name) const
{
    const QVKey *key = qvdocument() ? qvdocument()->key().get() : nullptr;
    if (!key)
        return std::nullopt;
    const QString m = multipleColorCharacter();
    const qsizetype at = m.isEmpty() ? -1 : name.indexOf(m);
    if (at < 0)
        return key->fullNameForColorName(name);
    const QString before = name.left(at);
    const int multiplier = leadingInt(before);
    // Uses the same test for a leading multiplier as countForColorString, and the two should
    // change together. With "x" as the character, "2xR02" and "R02x3" both look up "R02".
    if (holdsOnlyNumberCharacters(before) && multiplier >= 2 && multiplier <= 9)
        return key->fullNameForColorName(name.mid(at + m.size()));
    return key->fullNameForColorName(before);
}

// Drops the frame or type and looks up each colour, so "R02+R80 / 6.25" asks for "R02" and "R80".
// In a pair an unknown colour stands under its own short name, so that the other one's full name
// is still shown; a single unknown colour gives none.
std::optional<QString> QVColorCountReport::fullColorNameForItem(const QString &item) const
{
    const qsizetype plus = item.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return fullNameForColorName(cutAt(item, QStringLiteral(" /")));
    const QString first = item.left(plus);
    const QString rest = cutAt(item.mid(plus + 1), QStringLiteral(" /"));
    return fullNameForColorName(first).value_or(first) + QStringLiteral(" + ") +
           fullNameForColorName(rest).value_or(rest);
}

// ---- Optional columns ----

void QVColorCountReport::setOptionalColumn(const QString &key, bool on)
{
    // Through the column commands, so that undo takes the column back.
    const qint32 index = indexOfColumnForKey(key);
    // Acts only when the wanted state differs from the present one, so setting it twice neither
    // doubles the column nor runs a second column command.
    if (on && index < 0)
        addReportColumn(QVReportColumn::columnWithKey(key), -1);
    else if (!on && index >= 0)
        deleteReportColumn(columns().at(index), index);
}

void QVColorCountReport::setSheetsColumn(bool on)
{
    setOptionalColumn(SheetsColumn, on);
}

void QVColorCountReport::setFullColorNameColumn(bool on)
{
    setOptionalColumn(FullNameColumn, on);
}

UndoManager *QVColorCountReport::columnUndoManager() const
{
    // The changes go on the table's undo stack; without a table there is none to offer.
    return table() ? table()->undoManager() : nullptr;
}

void QVColorCountReport::reloadAfterColumnChange()
{
    // The optional cells are worked out at lookup, so a new column needs a redraw but no new
    // count.
    if (table())
        table()->reloadData();
}
