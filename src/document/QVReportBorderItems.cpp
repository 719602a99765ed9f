/*
 * Keeps the texts around a report page as a list of placed items, and converts that list to and
 * from XML, a keyed archive and an editable table. Items store placeholders such as %PAGE%, and
 * lookup by line and column, XML and the archive all use that stored text. Only the table methods
 * translate, showing a human name and turning it back into its placeholder on edit. Reading XML or
 * an archive replaces the current list instead of adding to it.
 */
#include "document/QVReportBorderItems.h"

#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <array>
#include <utility>

namespace
{
using Naming = std::pair<QString, QString>;
// Pairs each stored placeholder with the name shown for it. Both translations search this one
// array, so an entry added here works in both directions, and both halves must stay unique because
// each search stops at its first match.
const std::array<Naming, 6> &humanNames()
{
    static const std::array<Naming, 6> names = {{
        {QVReportBorderItems::TitlePlaceholder, QStringLiteral("Report Title")},
        {QVReportBorderItems::PagePlaceholder, QStringLiteral("Page")},
        {QVReportBorderItems::ShowPlaceholder, QStringLiteral("Show")},
        {QVReportBorderItems::VenuePlaceholder, QStringLiteral("Venue")},
        {QVReportBorderItems::DesignerPlaceholder, QStringLiteral("Designer")},
        {QVReportBorderItems::TimestampPlaceholder, QStringLiteral("Date & Time")},
    }};
    return names;
}
} // namespace

void QVReportBorderItem::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(_string), StringKey);
    coder.encodeInt64(_line, LineKey);
    coder.encodeInt64(_column, ColumnKey);
}

bool QVReportBorderItem::initWithCoder(KeyedUnarchiver &coder)
{
    _string = coder.decodeStringForKey(StringKey);
    _line = coder.decodeInt64ForKey(LineKey);
    _column = coder.decodeInt64ForKey(ColumnKey);
    return !coder.failed();
}

std::shared_ptr<QVReportBorderItems> QVReportBorderItems::reportBorderItems()
{
    auto items = std::make_shared<QVReportBorderItems>();
    items->_items = {
        QVReportBorderItem::reportBorderItem(TitlePlaceholder, 0, 0),
        QVReportBorderItem::reportBorderItem(PagePlaceholder, 0, 2),
        QVReportBorderItem::reportBorderItem(ShowPlaceholder, 1, 0),
        QVReportBorderItem::reportBorderItem(VenuePlaceholder, 2, 0),
        QVReportBorderItem::reportBorderItem(DesignerPlaceholder, 3, 0),
        QVReportBorderItem::reportBorderItem(TimestampPlaceholder, 4, 2),
    };
    return items;
}

std::shared_ptr<QVReportBorderItems> QVReportBorderItems::copy() const
{
    auto copied = std::make_shared<QVReportBorderItems>();
    // The list holds shared pointers, so assigning it directly would leave both lists pointing at
    // the same items, and a table edit in one would show in the other.
    for (const QVReportBorderItemRef &item : _items)
        copied->_items.append(item->copy());
    return copied;
}

QString QVReportBorderItems::borderStringForLine(qint64 line, qint64 column) const
{
    // Several items may claim one place; the earliest wins even if its text is empty, so list
    // order matters.
    for (const QVReportBorderItemRef &item : _items)
        if (item->line() == line && item->column() == column)
            return item->string();
    return QStringLiteral("");
}

void QVReportBorderItems::addBorderItem()
{
    _items.append(QVReportBorderItem::reportBorderItem(QStringLiteral(""), 1, 0));
}

void QVReportBorderItems::removeBorderItemAtIndex(qint64 index)
{
    if (index >= 0 && index < _items.size())
        _items.removeAt(index);
}

// Only a text that is exactly one placeholder is translated: %PAGE% shows as Page, while "%PAGE%
// of 3" is shown as it stands.
QString QVReportBorderItems::objectValueForBorderItemString(const QString &string)
{
    for (const Naming &naming : humanNames())
        if (naming.first == string)
            return naming.second;
    return string;
}

// The reverse step for table edits, also exact and case-sensitive: Page is stored as %PAGE%, while
// page stays ordinary text.
QString QVReportBorderItems::stringForBorderItemString(const QString &string)
{
    for (const Naming &naming : humanNames())
        if (naming.second == string)
            return naming.first;
    return string;
}

ZQXMLObjectPtr QVReportBorderItems::xmlobject() const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(BorderItemsTag);
    for (const QVReportBorderItemRef &item : _items) {
        ZQXMLObjectPtr bi = element->addChildWithIdent(ItemTag);
        // The item's archive keys serve as the XML tags too, so renaming one changes both stored
        // formats.
        bi->addChildWithIdent(QVReportBorderItem::StringKey, item->string());
        bi->addChildWithIdent(QVReportBorderItem::LineKey, item->line());
        bi->addChildWithIdent(QVReportBorderItem::ColumnKey, item->column());
    }
    return element;
}

void QVReportBorderItems::setItemsWithXMLObject(const ZQXMLObject &element)
{
    // Clearing first means an element without usable entries leaves an empty list, not the default
    // six.
    _items.clear();
    for (const ZQXMLObjectPtr &bi : element.children()) {
        if (bi->ident() != ItemTag)
            continue;
        const ZQXMLObjectPtr string = bi->childWithIdent(QVReportBorderItem::StringKey);
        // This test also guards the dereference of data() below. An entry without text is dropped,
        // whereas a missing line or column only falls back to 0.
        if (!string || !string->hasText())
            continue;
        const ZQXMLObjectPtr line = bi->childWithIdent(QVReportBorderItem::LineKey);
        const ZQXMLObjectPtr column = bi->childWithIdent(QVReportBorderItem::ColumnKey);
        _items.append(QVReportBorderItem::reportBorderItem(*string->data(), line ? line->integerData() : 0,
                                                           column ? column->integerData() : 0));
    }
}

void QVReportBorderItems::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList items;
    for (const QVReportBorderItemRef &item : _items)
        items.append(archivableVariant(item));
    coder.encodeObject(QVariant(items), ItemsKey);
}

bool QVReportBorderItems::initWithCoder(KeyedUnarchiver &coder)
{
    _items.clear();
    // An array that can't be had counts as an empty list here; whether that was an error is left
    // to the failed() check at the end.
    for (const QVariant &value : coder.decodeArrayForKey(ItemsKey).value_or(QVariantList())) {
        const auto item = archivableCast<QVReportBorderItem>(value);
        // One foreign entry fails the whole read. Items appended before it remain in the list, so
        // a caller must go by the returned false.
        if (!item) {
            coder.failWithError(QStringLiteral("A report's border items hold something else."));
            return false;
        }
        _items.append(item);
    }
    return !coder.failed();
}

QSet<QString> QVReportBorderItems::archiveClasses()
{
    ArchiveRegistry::registerClass<QVReportBorderItems>(ClassName);
    ArchiveRegistry::registerClass<QVReportBorderItem>(QVReportBorderItem::ClassName);
    return {ClassName, QVReportBorderItem::ClassName};
}

// A row outside the list or an unknown column gives an invalid QVariant. Line and column are
// returned as numbers, not as text.
QVariant QVReportBorderItems::objectValue(const TableDataSourceModel &, const QString &column, qint64 row) const
{
    if (row < 0 || row >= _items.size())
        return {};
    const QVReportBorderItem &item = *_items.at(row);
    if (column == StringColumn)
        return objectValueForBorderItemString(item.string());
    if (column == LineColumn)
        return item.line();
    if (column == ColumnColumn)
        return item.column();
    return {};
}

void QVReportBorderItems::setObjectValue(TableDataSourceModel &, const QVariant &value, const QString &column,
                                         qint64 row)
{
    if (row < 0 || row >= _items.size())
        return;
    QVReportBorderItem &item = *_items[row];
    if (column == StringColumn)
        item.setString(stringForBorderItemString(value.toString()));
    else if (column == LineColumn)
        item.setLine(value.toLongLong());
    else if (column == ColumnColumn)
        item.setColumn(value.toLongLong());
}
