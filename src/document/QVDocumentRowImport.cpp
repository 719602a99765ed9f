// Row import: light data from delimited text. Each row finds its instrument by UUID or by
// position name and unit number and writes its other cells into that instrument's type and
// information fields. Nothing is created, moved or deleted.

#include "document/QVDocument.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "document/QVLayerManager.h"
#include "foundation/QVDelimitedData.h"
#include "foundation/ZQCountMessage.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

namespace
{

const QString kUUID = QStringLiteral("uuid");
// The fallback title for the unit number, tried when the row lacks the title that goes with its
// style of headings.
const QString kUnitNumber = QStringLiteral("Unit#");
// The rows that matched nothing (%2) of all rows (the count).
const ZQCountMessage UnmatchedRowsMessage{QStringLiteral("%2 of %1 row matched no instrument."),
                                          QStringLiteral("%2 of %1 rows matched no instrument.")};

// An empty title counts as no column, so a failed title lookup cannot match a column with a blank
// heading.
bool hasColumn(const QMap<QString, QString> &row, const QString &title)
{
    return !title.isEmpty() && row.contains(title);
}

// A column counts as unused until some row writes it.
void noteColumn(QVDocument::RowImportResult *result, const QString &title, bool used)
{
    if (!result)
        return;
    // Use by one row outweighs the others: a column unused in row 1, used in row 2 and unused
    // again in row 3 ends up only in usedColumns.
    if (used) {
        result->unusedColumns.removeOne(title);
        if (!result->usedColumns.contains(title))
            result->usedColumns.append(title);
    } else if (!result->usedColumns.contains(title) && !result->unusedColumns.contains(title)) {
        result->unusedColumns.append(title);
    }
}

} // namespace

// The undo action calls this method again with the old ID, which registers the opposite change and
// so provides redo. A shape without the light role is left alone.
void QVDocument::setLightKeyIDWithUndo(const std::shared_ptr<QVShape> &light, const QString &keyID)
{
    auto *role = dynamic_cast<QVLightRole *>(light.get());
    if (!role)
        return;
    // Read before the new ID is set and captured by value; read later, undo would restore the new
    // ID.
    const QString old = role->keyID();
    _undoManager->registerUndoWithObject(
        *light, [this, old](QVShape &shape) { setLightKeyIDWithUndo(shape.shared_from_this(), old); });
    role->setKeyID(keyID);
}

bool QVDocument::importDictionary(const QMap<QString, QString> &row, RowImportResult *result)
{
    // Counted before the first early return, so rows minus matched includes the rows rejected
    // below.
    if (result)
        ++result->rows;
    QVDatabaseManager *database = databaseManager();
    if (!_layers || !database)
        return false;

    // Two separate decisions: byIdentifier says how the instrument is found, humanTitles whether
    // headings must be translated to field keys. The plain uuid heading wins over its human form.
    bool byIdentifier = false, humanTitles = false;
    QString identifier;
    const QString humanUUID = database->humanKeyForReportKey(kUUID);
    if (row.contains(kUUID)) {
        identifier = row.value(kUUID);
        byIdentifier = true;
    } else if (hasColumn(row, humanUUID)) {
        identifier = row.value(humanUUID);
        byIdentifier = humanTitles = true;
    }

    // The plain position key keeps plain headings unless a human UUID heading was found above.
    // Without it the row counts as human-titled, provided it has the human position heading or an
    // identifier; a row with neither cannot be matched.
    QString hangColumn = QVLightRole::HangKey;
    if (!row.contains(QVLightRole::HangKey)) {
        hangColumn = database->humanKeyForLightInfoKey(QVLightRole::HangKey);
        if (hasColumn(row, hangColumn) || byIdentifier)
            humanTitles = true;
        else
            return false;
    }

    QString numColumn = humanTitles ? database->humanKeyForLightInfoKey(QVLightRole::UnitNumberKey)
                                    : QVLightRole::UnitNumberKey;
    // A missing unit number rejects the row only when position and number have to identify the
    // instrument.
    if (!hasColumn(row, numColumn)) {
        numColumn = kUnitNumber;
        if (!row.contains(kUnitNumber) && !byIdentifier)
            return false;
    }

    // Position FOH and unit 12 give FOH#12, which goes through the same lookup as a UUID.
    if (!byIdentifier)
        identifier = row.value(hangColumn) + QLatin1Char('#') + row.value(numColumn);
    QVShape *found = _layers->lightForID(identifier);
    auto *light = dynamic_cast<QVLightRole *>(found);
    // The cast gives null both for no shape and for a shape that is not a light, so one test
    // covers both.
    if (!light)
        return false;
    const std::shared_ptr<QVShape> lightRef = found->shared_from_this();
    if (result)
        ++result->matched;

    // The type goes first: it decides which fields the instrument has.
    const QString typeColumn = database->humanKeyForKeyFieldKey(QStringLiteral("name"));
    // Stays false when the key has no entry of that name; the type column then goes through the
    // loop below like any other column.
    bool typeApplied = false;
    if (hasColumn(row, typeColumn) && _key) {
        if (const std::optional<QString> keyID = _key->keyIDForEntryWithName(row.value(typeColumn))) {
            // An instrument that already has this type gets no undo action, but the column still
            // counts as used.
            if (light->keyID() != *keyID)
                setLightKeyIDWithUndo(lightRef, *keyID);
            typeApplied = true;
            noteColumn(result, typeColumn, true);
        }
    }

    // The map iterates in title order, so cells are written in that order and not in the order of
    // the file's columns.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QString &title = it.key();
        // Position and unit number served to find the instrument, so they are neither written nor
        // reported. In a row matched by identifier they are ordinary values and can change.
        if (!byIdentifier && (title == hangColumn || title == numColumn))
            continue;
        if (typeApplied && title == typeColumn)
            continue;
        const QString key = humanTitles ? database->keyForLightInfoHumanKey(title) : title;
        // An empty key means the heading has no known field. The instrument is asked after any
        // type change, so the new type's fields count.
        const bool used = !key.isEmpty() && light->hasKey(key);
        noteColumn(result, title, used);
        if (used)
            light->setInfo(it.value(), key);
    }
    return true;
}

QVDocument::RowImportResult QVDocument::importDelimitedData(const QVDelimitedData &data)
{
    RowImportResult result;
    {
        // One group spans all rows, so a single undo takes back what they registered. The block
        // closes it before the document is notified and the alert runs.
        const UndoGroup group(_undoManager.get());
        for (qsizetype i = 0; i < data.numberOfRows(); ++i)
            importDictionary(data.dictionaryForRow(i), &result);
        _undoManager->setActionName(Strings::localized(QStringLiteral("Import Light Data")));
    }
    // One notification covers the whole import, and none is sent when no row matched.
    if (result.matched > 0)
        documentChange();

    const qsizetype unmatched = result.rows - result.matched;
    if (unmatched == 0 && result.unusedColumns.isEmpty())
        return result;
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = Strings::localized(QStringLiteral("Some light data was not imported"));
    QStringList lines;
    // The count of all rows picks the singular or plural form: 10 rows with 7 matched read "3 of
    // 10 rows matched no instrument."
    if (unmatched > 0)
        lines << ZQCountMessage::fill(Strings::localized(UnmatchedRowsMessage.form(result.rows)), result.rows,
                                      unmatched);
    if (!result.unusedColumns.isEmpty())
        lines << Strings::localized(QStringLiteral("Columns that no instrument has: %1"))
                     .arg(result.unusedColumns.join(QStringLiteral(", ")));
    alert.informativeText = lines.join(QLatin1Char('\n'));
    alert.buttons = {Strings::localized(QStringLiteral("OK"))};
    Dialogs::shared().runAlert(alert);
    return result;
}
