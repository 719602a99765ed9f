/*
 * Counts the plot's instruments by type and keeps the rows in step with the document's key.
 * reloadReport enters the key's types and then counts the shown instruments, so a row carries only
 * an item text and a count; name, stock and other columns are read from the type, through
 * entryForRow, when a cell is asked for. Cell edits write to the type itself and register their
 * own inverse for undo. Dragging a row reorders the key's types and reloads. Symbol changes arrive
 * by a notification observed from construction to destruction.
 */
#include "reports/QVSymbolCountReport.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "document/QVReportTable.h"
#include "foundation/ZQNumberText.h"
#include "foundation/ZQStringUtilities.h"
#include "instruments/QVLight.h"
#include "libraries/QVLibraryRowsDrag.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"

#include <algorithm>

QVSymbolCountReport::QVSymbolCountReport()
{
    // The callback captures this, so the destructor has to remove the observer; otherwise a later
    // notification would call into a destroyed report.
    NotificationCenter::defaultCenter().addObserver(this, QVKey::SymbolsChangedNotification, nullptr,
                                                    [this](const Notification &) { symbolsChanged(); });
}

QVSymbolCountReport::~QVSymbolCountReport()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void QVSymbolCountReport::initDefaultReport()
{
    // The base defaults go first so that the key, columns and fixtures setting below are the ones
    // that stand.
    QVLightCountReport::initDefaultReport();
    setKey(QVKeyEntry::IDKey);
    setColumns({QVReportColumn::columnWithKey(QtyColumn), QVReportColumn::columnWithKey(ItemColumn),
                QVReportColumn::columnWithKey(HaveColumn), QVReportColumn::columnWithKey(BalanceColumn)});
    setFixturesOnly(false);
}

std::shared_ptr<QVSymbolCountReport> QVSymbolCountReport::defaultReport()
{
    auto report = std::make_shared<QVSymbolCountReport>();
    report->initDefaultReport();
    return report;
}

void QVSymbolCountReport::registerReportClass()
{
    QVReport::registerReportClass(ClassName, [] { return std::make_shared<QVSymbolCountReport>(); });
}

std::shared_ptr<QVReport> QVSymbolCountReport::copy() const
{
    auto copied = std::make_shared<QVSymbolCountReport>();
    copyCountInto(*copied);
    return copied;
}

QVKey *QVSymbolCountReport::documentKey() const
{
    // The pointer is borrowed for use within a call, and null without a document or a key.
    return qvdocument() ? qvdocument()->key().get() : nullptr;
}

void QVSymbolCountReport::reloadReport()
{
    QVLightCountItems &items = beginItems();
    // Entering the types before any instrument is counted gives a row even to a type no instrument
    // uses, and meets the types in the key's order.
    if (const QVKey *key = documentKey())
        for (const QVKeyEntryPtr &entry : key->entries())
            items.addString(entry->keyID());
    // this->key() is the name of the field to count by, while the local key above is the
    // document's list of types. With the default field, an instrument's value equals the ID
    // entered for its type, so it is counted on that type's row.
    if (!this->key().isNull())
        for (const auto &shape : shownLights(false))
            if (const auto *light = dynamic_cast<const QVLight *>(shape.get()))
                items.countString(light->infoForKey(this->key()), 1);
    finishItems();
}

void QVSymbolCountReport::symbolsChanged()
{
    reloadReportAndTable();
}

QVKeyEntryPtr QVSymbolCountReport::entryForRow(qint64 row) const
{
    if (isHeadingRow(row))
        return nullptr;
    const auto item = std::dynamic_pointer_cast<QVLightCountItem>(rowAtIndex(row));
    const QVKey *key = documentKey();
    // The item text is used as a type ID, so a counted value that the key does not know has a row
    // but no type.
    return item && key ? key->entryWithKeyID(item->item()) : nullptr;
}

QString QVSymbolCountReport::headerStringForColumnKey(const QString &key) const
{
    if (key == QtyColumn)
        return Strings::localized(QStringLiteral("Qty"));
    const QVKey *documentKey = this->documentKey();
    const QVDatabaseManager *database = databaseForReport(*this);
    // The document's key decides the title whenever there is one; the database is asked only
    // without a key, not when the key's title is empty.
    const auto keyFieldTitle = [&](const QString &field) {
        return documentKey ? documentKey->humanKeyForKeyFieldKey(field)
                           : (database ? database->humanKeyForKeyFieldKey(field) : QString());
    };
    // This column shows the type's name, so it takes the title of the name field first and
    // otherwise goes through the same steps as the other columns.
    if (key == ItemColumn)
        if (const QString name = keyFieldTitle(QVKeyEntry::NameKey); !name.isEmpty())
            return name;
    if (const QString title = keyFieldTitle(key); !title.isEmpty())
        return title;
    if (database)
        if (const QString title = database->humanKeyForReportKey(key); !title.isEmpty())
            return title;
    // The report's own columns ("balance", "keep") are no schema field; the string table names them.
    const QString localized = Strings::localized(key);
    // A lookup that returns the key unchanged counts as no title, so the header stays empty rather
    // than showing a raw key.
    return localized == key ? QStringLiteral("") : localized;
}

QString QVSymbolCountReport::stringValueForColumnIdentifier(const QString &key, qint64 row) const
{
    if (isHeadingRow(row))
        return QVReport::stringValueForColumnIdentifier(key, row);
    const auto item = std::dynamic_pointer_cast<QVLightCountItem>(rowAtIndex(row));
    if (!item)
        return QStringLiteral("");
    const QVKeyEntryPtr entry = entryForRow(row);
    // Integer division drops the remainder: 7 instruments at 2 per fixture give 3. A figure of
    // zero or less leaves the count undivided, which also rules out division by zero.
    const auto qty = [&]() {
        const int perFixture = entry ? leadingInt(entry->stringForKey(CountPerFixtureKey)) : 0;
        return QString::number(perFixture > 0 ? item->count() / perFixture : item->count());
    };
    if (key == QtyColumn)
        return qty();
    // The balance uses the quantity as shown, after the division: a stock of 10 and a quantity of
    // 3 give 7, a stock of 2 gives -1. An item without a type has a stock of 0, so its balance is
    // minus its quantity.
    if (key == BalanceColumn) {
        const float have = entry ? leadingNumber(entry->stringForKey(HaveColumn)) : 0.0f;
        return shortestNumberText(have - leadingNumber(qty()));
    }
    // Quantity and balance can be worked out from the item alone; the columns from here on need a
    // type.
    if (!entry)
        return QString();
    if (key == ItemColumn)
        return entry->stringForKey(QVKeyEntry::NameKey);
    if (key == KeepColumn)
        return entry->keepInKey() ? QStringLiteral("x") : QStringLiteral("");
    const std::optional<QVariant> value = entry->objectForKey(key);
    return value ? value->toString() : QString();
}

void QVSymbolCountReport::setObjectValue(TableDataSourceModel &, const QVariant &value, const QString &column,
                                         qint64 row)
{
    tableViewSetObjectValue(value.isValid() ? value.toString() : QStringLiteral(""), column, row);
}

void QVSymbolCountReport::tableViewSetObjectValue(const QString &value, const QString &key, qint64 row)
{
    // The inverse is registered before the write, while the cell still returns its old text.
    // Undoing runs this same method, which registers the text shown at that moment and so provides
    // the redo.
    if (UndoManager *undo = qvdocument() ? qvdocument()->undoManager() : nullptr) {
        QString shown = stringValueForColumnIdentifier(key, row);
        if (shown.isNull())
            shown = QStringLiteral("");
        undo->registerUndoWithObject<QVReport>(*this, [shown, key, row](QVReport &report) {
            static_cast<QVSymbolCountReport &>(report).tableViewSetObjectValue(shown, key, row);
        });
    }
    const QVKeyEntryPtr entry = entryForRow(row);
    if (!entry)
        return;
    if (key == ItemColumn) {
        entry->setObject(value, QVKeyEntry::NameKey);
    } else if (key == KeepColumn) {
        // Any non-empty text turns the flag on. The cell shows "x" or nothing, so the text
        // captured for undo restores the flag correctly.
        entry->setKeepInKey(!value.isEmpty());
    } else if (entry->objectForKey(key)) {
        // A type changes only the fields it already holds.
        entry->setObject(value, key);
        if (qvdocument() && qvdocument()->layerManager())
            qvdocument()->layerManager()->updatedKeyEntry(entry.get());
        // Redrawing the row is enough for cells derived from the edited field, since they are
        // computed when asked for: a new stock figure also updates the balance.
        if (table())
            table()->displayRow(row);
    }
}

// ---- Reordering the key by dragging rows ----

QMimeData *QVSymbolCountReport::writeRows(const TableDataSourceModel &table, const QList<qint64> &rows) const
{
    // The source table goes along with the rows so that comesFrom can recognise a drag that began
    // in another table.
    return QVLibraryRowsDrag::writeRows(TableDragType, rows, &table);
}

bool QVSymbolCountReport::validateDrop(const TableDataSourceModel &table, const QMimeData *data, qint64) const
{
    return QVLibraryRowsDrag::comesFrom(data, &table);
}

bool QVSymbolCountReport::acceptDrop(TableDataSourceModel &table, const QMimeData *data, qint64 row)
{
    // Row numbers mean something only in the table they were dragged from, so a foreign drag is
    // refused before they are read.
    if (!QVLibraryRowsDrag::comesFrom(data, &table))
        return false;
    const std::optional<QList<qint64>> rows =
        QVLibraryRowsDrag::draggedRows(data, TableDragType, numberOfRowsInTableView());
    return rows && acceptDropOfRows(*rows, row);
}

bool QVSymbolCountReport::acceptDropOfRows(const QList<qint64> &rows, qint64 row)
{
    QVKey *key = documentKey();
    if (!key || key->entries().size() <= 1 || rows.isEmpty())
        return false;
    // Rows count types after the heading row.
    const qint64 offset = addHeadings() ? 1 : 0;
    const qint64 dragged = rows.first() - offset;
    QVKeyEntryList entries = key->entries();
    // The heading row comes out as -1, and rows of items without a type can lie past the key's
    // entries; neither can be moved.
    if (dragged < 0 || dragged >= entries.size())
        return false;
    // The table drops between rows: a type moved down goes before the row it was dropped at,
    // which is one place less once it has left its own.
    qint64 drop = row - offset;
    // Moving B in A B C D to index 3 lowers the drop to 2, and inserting into A C D gives A C B D.
    // Moving D up to index 1 needs no correction and gives A D B C.
    if (drop > dragged)
        --drop;
    const QVKeyEntryPtr moved = entries.takeAt(dragged);
    // A drop above the heading gives -1 and one below the last type may pass the end; both are
    // clamped to the first or last place.
    entries.insert(std::clamp<qint64>(drop, 0, entries.size()), moved);
    // The reordering was done on a copy of the list, so the key changes only here.
    key->setEntries(entries);
    // Every list of the key's types (the symbol palette, this report) follows the new order.
    key->symbolsChanged();
    reloadReportAndTable();
    // Not undoable, so the document must know it changed or the new order would go unsaved.
    if (QVDocument *document = qvdocument()) {
        document->documentChange();
        document->updateChangeCount(QVDocument::ChangeDone);
    }
    return true;
}
