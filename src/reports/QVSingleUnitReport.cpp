/*
 * Presents one instrument of the plot as rows of field name and value, for editing in a table or
 * for output as HTML. A typed position and number, or a step from findNextWithOffset, sets an
 * identifier, and referencedLight turns it back into the instrument on demand, so no pointer is
 * held between calls. reloadReport rebuilds the rows from the two strings and the fields the
 * instrument's type names. Edits run the other way and end in a reload. After position or number
 * changes, findUUIDForPositionNumber must run before the reload, which finds the instrument by its
 * identifier alone.
 */
#include "reports/QVSingleUnitReport.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKeyEntry.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVReportTable.h"
#include "foundation/ZQStringUtilities.h"
#include "instruments/QVLight.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShapeRoles.h"

#include <QFileInfo>

void QVSingleUnitReport::initDefaultReport()
{
    setColumns({QVReportColumn::columnWithKey(ItemColumn), QVReportColumn::columnWithKey(ValueColumn)});
}

std::shared_ptr<QVSingleUnitReport> QVSingleUnitReport::defaultReport()
{
    auto report = std::make_shared<QVSingleUnitReport>();
    report->initDefaultReport();
    return report;
}

void QVSingleUnitReport::registerReportClass()
{
    // The factory leaves out initDefaultReport, which defaultReport runs to set the two columns.
    QVReport::registerReportClass(ClassName, [] { return std::make_shared<QVSingleUnitReport>(); });
}

std::shared_ptr<QVReport> QVSingleUnitReport::copy() const
{
    auto copied = std::make_shared<QVSingleUnitReport>();
    copyInto(*copied);
    return copied;
}

// Looks the identifier up anew at each call. Callers must test for null: there may be no document,
// no layer manager, an empty identifier, or a shape found that is not a QVLight.
QVLight *QVSingleUnitReport::referencedLight() const
{
    const QVDocument *document = qvdocument();
    if (!document || !document->layerManager() || _uuid.isEmpty())
        return nullptr;
    return dynamic_cast<QVLight *>(document->layerManager()->lightForID(_uuid));
}

void QVSingleUnitReport::findUUIDForPositionNumber()
{
    const QVDocument *document = qvdocument();
    // Position "1E" and number "5" ask for "1E#5". Both strings go to one arg call, which fills
    // the markers in a single pass, so a position that itself contains "%2" stays as typed.
    QVShape *found = document && document->layerManager()
                         ? document->layerManager()->lightForID(QStringLiteral("%1#%2").arg(_position, _number))
                         : nullptr;
    const auto *light = dynamic_cast<const QVLight *>(found);
    // No match clears the identifier, so the next reload falls back to the two typed rows instead
    // of showing the previous instrument's fields.
    _uuid = light ? light->uuidString() : QString();
}

namespace
{
// Every object a walk through the plot can step on: the layers' objects and groups' members.
template <class List> qint64 countObjects(const List &objects)
{
    qint64 count = qint64(objects.size());
    // A group counts once itself and then adds its members at every depth: two lights and a group
    // of three give 3 + 3 = 6.
    for (const auto &object : objects)
        if (const auto *group = dynamic_cast<const QVGroup *>(object.get()))
            count += countObjects(group->objects());
    return count;
}
} // namespace

void QVSingleUnitReport::findNextWithOffset(qint32 offset)
{
    QVDocument *document = qvdocument();
    if (!document || !document->layerManager() || offset == 0)
        return;
    QVShape *start = referencedLight();
    // Without a referenced instrument the walk begins in the current layer, and a null r stands
    // for "no object yet".
    QVShapeContainer *container = start ? start->container() : document->currentLayer();
    // A walk that meets no instrument with a position and a number (nor its start, when it had
    // none) ends after one round of the plot's objects.
    qint64 steps = 1;
    // With the extra one, a plot of 6 counted objects allows 7 steps. The limit is needed because
    // a walk without a start has no object whose return would end it.
    for (const auto &layer : document->layerManager()->layers())
        steps += layer ? countObjects(layer->objects()) : 0;
    const QVShape *r = start;
    QVLight *found = nullptr;
    for (; container && steps > 0; --steps) {
        const std::shared_ptr<QVShape> next = container->nextObjectAfter(r, offset, false);
        // Coming back to the start ends the walk with nothing changed. With no start both tests
        // are the same null check, and the step limit ends the round instead.
        if (!next || next.get() == start)
            return;
        r = next.get();
        auto *light = dynamic_cast<QVLight *>(next.get());
        if (light && !light->infoForKey(QVLightRole::HangKey).isEmpty() &&
            !light->infoForKey(QVLightRole::UnitNumberKey).isEmpty()) {
            found = light;
            break;
        }
        // The object may lie in another container than the one asked, so the next step is asked of
        // the object's own container; a null one ends the loop.
        container = next->container();
    }
    if (!found)
        return;
    // All three values come from the found instrument, so the first two rows and the fields below
    // them agree. The identifier is set directly because a lookup by position and number could not
    // tell apart two instruments that share both.
    _position = found->infoForKey(QVLightRole::HangKey);
    _number = found->infoForKey(QVLightRole::UnitNumberKey);
    _uuid = found->uuidString();
    reloadReportAndTable();
}

void QVSingleUnitReport::reloadReport()
{
    const QVDatabaseManager *database = qvdocument() ? qvdocument()->databaseManager() : nullptr;
    // A field without a known title is shown under its key, so the item cell does not go blank.
    const auto human = [database](const QString &key) {
        const QString name = database ? database->humanKeyForLightInfoKey(key) : QString();
        return name.isEmpty() ? key : name;
    };
    const auto row = [&human](const QString &key, const QString &value) {
        auto made = std::make_shared<QVReportRow>();
        made->setInfo(human(key), ItemColumn);
        made->setInfo(value, ValueColumn);
        made->setInfo(key, FieldKey);
        return made;
    };
    // These two rows come from the held strings, not from the instrument, so they remain when
    // nothing matches. They must stay first: the editing methods recognise them by the indexes 0
    // and 1.
    QList<QVReportRowRef> rows{row(QVLightRole::HangKey, _position), row(QVLightRole::UnitNumberKey, _number)};
    const QVLight *light = referencedLight();
    if (!light) {
        setRows(rows);
        return;
    }
    _uuid = light->uuidString();
    const QVKeyEntry *type = light->keyEntry();
    // An instrument without a type keeps the rows of the previous reload.
    if (!type)
        return;
    // Position and number are skipped because rows 0 and 1 already show them. The other fields
    // follow in the type's order, so the number of rows depends on the type.
    for (const QString &key : type->lightInfoFields())
        if (key != QVLightRole::HangKey && key != QVLightRole::UnitNumberKey)
            rows.append(row(key, light->infoForKey(key)));
    setRows(rows);
}

QString QVSingleUnitReport::stringValueForColumnIdentifier(const QString &key, qint64 row) const
{
    const QVReportRowRef object = rowAtIndex(row);
    // A missing row gives a null string, which addTableHTMLTo tells apart from an empty value.
    return object ? object->infoForKey(key) : QString();
}

void QVSingleUnitReport::setObjectValue(TableDataSourceModel &, const QVariant &value, const QString &column,
                                        qint64 row)
{
    tableViewSetObjectValue(value.isValid() ? value.toString() : QStringLiteral(""), column, row);
}

bool QVSingleUnitReport::shouldEditTableColumn(const QString &key, qint64 row) const
{
    // Negative rows are refused here because they would otherwise pass the test for the first two
    // rows.
    if (key != ValueColumn || row < 0)
        return false;
    return row < 2 || (row < numberOfRowsInTableView() && referencedLight());
}

void QVSingleUnitReport::tableViewSetObjectValue(const QString &value, const QString &column, qint64 row)
{
    if (shouldEditTableColumn(column, row)) {
        if (row < 2) {
            (row == 0 ? _position : _number) = value;
            // Each edit looks the pair up again with the other half as it stands. Changing both
            // therefore passes through a mixed pair, which may match nothing or a different
            // instrument.
            findUUIDForPositionNumber();
        } else {
            // The field is taken from the key held in the row, not from its title. For rows past 1
            // the check above has already required a referenced instrument, so the result is used
            // below without another test.
            const QVReportRowRef object = rowAtIndex(row);
            const QString key = object ? object->infoForKey(FieldKey) : QString();
            // An undoable change, kept only for a field the instrument holds itself.
            if (!key.isEmpty())
                referencedLight()->setInfo(value, key);
        }
    }
    // The cell shows what is held, not what was typed.
    reloadReportAndTable();
}

void QVSingleUnitReport::addTableHTMLTo(QString &html) const
{
    const QString address = sharingAddress();
    const bool sharing = !address.isEmpty();
    const QVDocument *document = qvdocument();
    const QVDocumentWindowSide *window = document ? document->windowSide() : nullptr;
    const QString name = window ? window->nameForAuxWindowTitle() : document ? document->displayName() : QString();
    const QString page =
        HTMLSafeString(encodePercentEncoding(QStringLiteral("http://%1/%2-%3/").arg(address, name, title())));
    html += QStringLiteral("<table id=qvtable>\n");
    const qint64 rows = numberOfRowsInTableView();
    for (qint64 i = 0; i < rows; ++i) {
        // A skipped row still uses up its index, so input names keep matching table rows: if row 2
        // is left out, the next value is still named "row3".
        if (!shouldAddRowToHTML(i))
            continue;
        html += QLatin1String("<tr>");
        for (const QVReportColumnRef &column : columns()) {
            const QString identifier = column->identifier();
            const bool form = sharing && identifier == ValueColumn;
            html += form ? QStringLiteral("<td>")
                         : QStringLiteral("<td class=%1>").arg(htmlClassForIdentifier(identifier));
            const QString value = stringValueForColumnIdentifier(identifier, i);
            // A null value leaves the cell empty, without a form; an empty but non-null one still
            // gets its form while sharing is on.
            if (!value.isNull()) {
                if (form)
                    html += QStringLiteral("<form action=\"%1\" method=post><INPUT name=\"row%2\" value=\"")
                                .arg(page)
                                .arg(i);
                // The same text lands either in a plain cell or inside the form's quoted value
                // attribute, so it is escaped in both cases.
                html += HTMLSafeString(value);
                if (form)
                    html += QLatin1String("\"><INPUT type=submit value=\"update\"></form>");
            }
            html += QLatin1String("</td>");
        }
        html += QLatin1String("</tr>\n");
    }
    // The buttons, whether or not sharing is on; a width in CSS, which HTML5 keeps.
    html += QStringLiteral("</table><BR><form action=\"%1\" method=post><table><tr>").arg(page);
    for (const char *button : {"prev", "next", "beam"})
        html += QStringLiteral("<td style=\"width:100px\"><INPUT type=submit value=\"%1\" name=%1></td>")
                    .arg(QLatin1String(button));
    html += QStringLiteral("</tr></table></form>\n");
}

void QVSingleUnitReport::writeSharingDataToFileHandleForPOSTRequest(QVSharingConnection &connection,
                                                                    const QString &,
                                                                    const QMap<QString, QString> &)
{
    // The page as a GET gives it; what was posted is not applied.
    writeHTMLAnswerToFileHandle(connection);
}
