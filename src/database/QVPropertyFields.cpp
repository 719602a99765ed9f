/*
 * Keeps fields in display order together with a key map that points at the same shared objects.
 * Reading XML, decoding and merging change the list first and rebuild the map last; lookups by key
 * use the map, while lookups by shown name scan the list. Null entries are tolerated: they are
 * skipped when writing and searching and give no value to the table. Dragging archives row
 * numbers, not fields, so a drop is a move inside this list followed by a notification.
 */
#include "database/QVPropertyFields.h"

#include "database/FieldFormat.h"
#include "database/QVInfoPropertyFields.h"
#include "database/QVKindList.h"
#include "platform/ArchiveRegistry.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"

#include <QMimeData>

void QVPropertyFields::registerArchiveClasses()
{
    // The static initializer runs once, on the first call, even when threads race for it; later
    // calls only test the result.
    static const bool registered = [] {
        ArchiveRegistry::registerClass<QVPropertyField>(QVPropertyField::ClassName);
        ArchiveRegistry::registerClass<QVSubindexField>(QVSubindexField::ClassName);
        ArchiveRegistry::registerClass<QVInfoPropertyField>(QVInfoPropertyField::ClassName);
        ArchiveRegistry::registerClass<QVKind>(QVKind::ClassName);
        ArchiveRegistry::registerClass<QVPropertyFields>(QVPropertyFields::ClassName);
        ArchiveRegistry::registerClass<QVSubindexFields>(QVSubindexFields::ClassName);
        ArchiveRegistry::registerClass<QVInfoPropertyFields>(QVInfoPropertyFields::ClassName);
        ArchiveRegistry::registerClass<QVKindList>(QVKindList::ClassName);
        FieldFormat::registerFontArchiving();
        return true;
    }();
    Q_UNUSED(registered);
}

QSet<QString> QVPropertyFields::archiveClassNames()
{
    // Registering first means a decoder given these names can also create the classes behind them.
    registerArchiveClasses();
    return {QVPropertyField::ClassName,      QVSubindexField::ClassName,
            QVInfoPropertyField::ClassName,  QVKind::ClassName,
            QVPropertyFields::ClassName,     QVSubindexFields::ClassName,
            QVInfoPropertyFields::ClassName, QVKindList::ClassName};
}

QVPropertyFieldPtr QVPropertyFields::newField() const
{
    return std::make_shared<QVPropertyField>();
}

QVPropertyFieldPtr QVPropertyFields::newFieldWithXMLObject(const ZQXMLObject &pfield) const
{
    // Both steps are virtual: a list subclass overrides newField() to choose the class, and that
    // class reads its own children in initWithXMLObject().
    auto field = newField();
    field->initWithXMLObject(pfield);
    return field;
}

void QVPropertyFields::initWithXMLObject(const ZQXMLObject &fields)
{
    m_fields.clear();
    for (const auto &pfield :
         fields.allForQuery(QStringLiteral("<%1><%2>").arg(FieldsTag, QVPropertyField::FieldTag)))
        m_fields.append(newFieldWithXMLObject(*pfield));
    setFieldDictionaryWithFieldsArray();
}

ZQXMLObjectPtr QVPropertyFields::xmlobject() const
{
    auto element = ZQXMLObject::objectWithIdent(FieldsTag);
    for (const auto &field : m_fields)
        if (field)
            element->adoptChild(field->xmlobject());
    return element;
}

void QVPropertyFields::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList fields;
    for (const auto &field : m_fields)
        if (field)
            fields.append(archivableVariant(field));
    coder.encodeObject(QVariant(fields), FieldsKey);
}

bool QVPropertyFields::initWithCoder(KeyedUnarchiver &coder)
{
    m_fields.clear();
    // A missing array is no error by itself and leaves the list empty.
    if (const auto fields = coder.decodeArrayForKey(FieldsKey)) {
        for (const QVariant &item : *fields) {
            auto field = archivableCast<QVPropertyField>(item);
            // One wrong item rejects the whole list, so no partly read schema remains. The loop
            // ends, but the map is still rebuilt below, which empties it along with the list.
            if (!field) {
                coder.failWithError(QStringLiteral("A field list holds something other than fields."));
                m_fields.clear();
                break;
            }
            m_fields.append(field);
        }
    }
    setFieldDictionaryWithFieldsArray();
    return !coder.failed();
}

void QVPropertyFields::setFieldDictionaryWithArray(const QList<QVPropertyFieldPtr> &fields)
{
    QHash<QString, QVPropertyFieldPtr> map;
    // With duplicate keys the last field wins, because insert() replaces the earlier entry; the
    // earlier field stays in the list but is no longer reachable by key.
    for (const auto &field : fields)
        if (field)
            map.insert(field->key(), field);
    setFieldDictionary(map);
}

qint64 QVPropertyFields::indexOfFieldWithKey(const QString &key) const
{
    const auto field = fieldForKey(key);
    if (!field)
        return NotFound;
    // The search compares pointers, not keys, so a field that is still in the map but was taken
    // out of the list gives NotFound. With duplicates in rows 1 and 4 the map holds the later one
    // and the answer is 4.
    const qsizetype index = m_fields.indexOf(field);
    return index < 0 ? NotFound : index;
}

QVPropertyFieldPtr QVPropertyFields::fieldForHumanKey(const QString &humanKey) const
{
    const qint64 index = indexOfFieldWithHumanKey(humanKey);
    return index == NotFound ? nullptr : m_fields.at(index);
}

qint64 QVPropertyFields::indexOfFieldWithHumanKey(const QString &humanKey) const
{
    // The first match wins here, unlike the lookup by key, where the last duplicate does.
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i) && m_fields.at(i)->humanKey() == humanKey)
            return i;
    return NotFound;
}

QString QVPropertyFields::humanKeyForKey(const QString &key) const
{
    const auto field = fieldForKey(key);
    return field ? field->humanKey() : QString();
}

void QVPropertyFields::setHumanKey(const QString &humanKey, const QString &key)
{
    if (const auto field = fieldForKey(key))
        field->setHumanKey(humanKey);
}

void QVPropertyFields::mergeFieldsFromQVPropertyFields(const QVPropertyFields &other, bool replaceExisting,
                                                       bool update)
{
    // The key map is looked up as it was before the merge: two new fields of one key are both added.
    for (const auto &theirs : other.m_fields) {
        if (!theirs)
            continue;
        // Fields appended since the last rebuild are not in the map, so a caller has to rebuild it
        // before merging or they are added a second time. For a known key replaceExisting takes
        // precedence over update; with both false the existing field is left alone.
        const auto mine = fieldForKey(theirs->key());
        if (!mine)
            m_fields.append(theirs->copy());
        else if (replaceExisting)
            mine->mergeFieldProperties(*theirs);
        else if (update)
            mine->updateFieldProperties(*theirs);
    }
    // Makes the copies appended above reachable by key.
    setFieldDictionaryWithFieldsArray();
}

void QVPropertyFields::addFieldsToString(QString &text) const
{
    // A field with key "ipan" and name "setup pan" gives the line "!ipan=setup pan".
    for (const auto &field : m_fields)
        if (field)
            text +=
                QLatin1Char('!') + field->key() + QLatin1Char('=') + field->humanKey() + QLatin1Char('\n');
}

QVariant QVPropertyFields::tableViewObjectValue(const QString &identifier, int row) const
{
    if (identifier.isEmpty() || row < 0 || row >= m_fields.size() || !m_fields.at(row))
        return {};
    return m_fields.at(row)->valueForKey(identifier);
}

bool QVPropertyFields::tableViewSetObjectValue(const QVariant &value, const QString &identifier, int row)
{
    if (identifier.isEmpty() || row < 0 || row >= m_fields.size() || !m_fields.at(row))
        return false;
    return m_fields.at(row)->setValueForKey(identifier, value);
}

bool QVPropertyFields::moveFieldFromRow(int sourceRow, int dropRow)
{
    const int count = int(m_fields.size());
    if (sourceRow < 0 || sourceRow >= count || dropRow < 0)
        return false;
    // The drop row is the final position, counted after the field has been taken out. With A B C
    // D, moving row 0 to row 2 gives B C A D; a drop row of 4 is clamped to 3 and gives B C D A.
    // The clamp also keeps insert() within the shortened list.
    dropRow = std::min(dropRow, count - 1);
    const auto field = m_fields.takeAt(sourceRow);
    m_fields.insert(dropRow, field);
    return true;
}

QMimeData *QVPropertyFields::tableViewWriteRows(const QList<int> &rows) const
{
    // An index set: ascending, each row once.
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QVariantList indexes;
    for (int row : sorted)
        indexes.append(qint64(row));
    auto *data = new QMimeData;
    // If archiving fails, the data goes out without the drag type, and tableViewAcceptDrop() then
    // refuses it.
    if (const auto archive = KeyedArchiver::archivedData(QVariant(indexes)))
        data->setData(DragType, *archive);
    return data;
}

bool QVPropertyFields::tableViewAcceptDrop(const QMimeData *data, int dropRow)
{
    if (!data || !data->hasFormat(DragType))
        return false;
    const auto result = KeyedUnarchiver::unarchivedObject(data->data(DragType), {});
    const QVariantList indexes = result.value.toList();
    // The exact type is tested as well, since toList() would also convert other kinds of list.
    if (!result.ok() || result.value.metaType() != QMetaType::fromType<QVariantList>() || indexes.isEmpty())
        return false;
    bool isNumber = false;
    const qint64 sourceRow = indexes.first().toLongLong(&isNumber);
    // Checked while still 64 bits wide, so the narrowing to int below cannot turn a huge number
    // into a valid row.
    if (!isNumber || sourceRow < 0 || sourceRow >= m_fields.size())
        return false;
    if (!moveFieldFromRow(int(sourceRow), dropRow))
        return false;
    // Posted after the move, so observers see the new order. The key map needs no rebuild, as a
    // move changes neither keys nor fields.
    NotificationCenter::defaultCenter().post(OrderChangedNotification, this);
    return true;
}
