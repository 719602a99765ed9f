#include "database/QVPropertyFields.h"

#include <QMimeData>

QVPropertyFieldPtr QVPropertyFields::newField() const
{
    return std::make_shared<QVPropertyField>();
}

void QVPropertyFields::setFieldDictionaryWithArray(const QList<QVPropertyFieldPtr> &fields)
{
    QHash<QString, QVPropertyFieldPtr> map;
    for (const auto &field : fields)
        if (field)
            map.insert(field->key(), field);
    m_fieldDictionary = map;
}

qint64 QVPropertyFields::indexOfFieldWithKey(const QString &key) const
{
    const auto field = fieldForKey(key);
    if (!field)
        return NotFound;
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
        const auto mine = fieldForKey(theirs->key());
        if (!mine)
            m_fields.append(theirs->copy());
        else if (replaceExisting)
            mine->mergeFieldProperties(*theirs);
        else if (update)
            mine->updateFieldProperties(*theirs);
    }
    setFieldDictionaryWithFieldsArray();
}

void QVPropertyFields::addFieldsToString(QString &text) const
{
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
    dropRow = std::min(dropRow, count - 1);
    const auto field = m_fields.takeAt(sourceRow);
    m_fields.insert(dropRow, field);
    return true;
}
