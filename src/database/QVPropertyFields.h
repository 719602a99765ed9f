#pragma once

#include "database/QVPropertyField.h"

#include <QHash>
#include <QList>
#include <QString>

#include <limits>

class QMimeData;

// An ordered list of field definitions (order is display order) with a lookup by key. The key
// map is a snapshot: it is rebuilt after reading, decoding and merging, not after edits.
// The list is also the data source of the field editor's table of it.
class QVPropertyFields
{
public:
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();
    // The drag type of rows dragged within a list's table.
    static inline const QString DragType = QStringLiteral("propertyField_tabledrag");

    QVPropertyFields() = default;
    virtual ~QVPropertyFields() = default;
    QVPropertyFields(const QVPropertyFields &) = delete;
    QVPropertyFields &operator=(const QVPropertyFields &) = delete;

    // A new, empty field of the list's own class (the list reader's factory builds on it).
    virtual QVPropertyFieldPtr newField() const;

    const QList<QVPropertyFieldPtr> &fields() const { return m_fields; }
    QList<QVPropertyFieldPtr> &fields() { return m_fields; }
    void setFields(const QList<QVPropertyFieldPtr> &fields) { m_fields = fields; }
    void addField(const QVPropertyFieldPtr &field) { m_fields.append(field); }

    const QHash<QString, QVPropertyFieldPtr> &fieldDictionary() const { return m_fieldDictionary; }
    void setFieldDictionary(const QHash<QString, QVPropertyFieldPtr> &map) { m_fieldDictionary = map; }
    void setFieldDictionaryWithArray(const QList<QVPropertyFieldPtr> &fields);
    void setFieldDictionaryWithFieldsArray() { setFieldDictionaryWithArray(m_fields); }

    QVPropertyFieldPtr fieldForKey(const QString &key) const { return m_fieldDictionary.value(key); }
    qint64 indexOfFieldWithKey(const QString &key) const;
    QVPropertyFieldPtr fieldForHumanKey(const QString &humanKey) const;
    qint64 indexOfFieldWithHumanKey(const QString &humanKey) const;
    // A null string when no field has the key.
    QString humanKeyForKey(const QString &key) const;
    void setHumanKey(const QString &humanKey, const QString &key);

    // Brings the other list's fields in: missing ones are appended as copies, so that the two
    // lists never share a field; existing ones merge (replaceExisting) or update.
    void mergeFieldsFromQVPropertyFields(const QVPropertyFields &other, bool replaceExisting, bool update);

    // One commented-out line per field, a template of the localisation file.
    virtual void addFieldsToString(QString &text) const;

    // Table data source; columns are identified by field property names.
    int numberOfRowsInTableView() const { return int(m_fields.size()); }
    QVariant tableViewObjectValue(const QString &identifier, int row) const;
    // Answers whether the edit was made.
    virtual bool tableViewSetObjectValue(const QVariant &value, const QString &identifier, int row);
    // Rows are only reordered within one table.
    static bool tableViewValidateDrop(bool dragFromSameTable) { return dragFromSameTable; }
    // Moves the field at the source row so that it ends at the drop row (clamped to the last row).
    bool moveFieldFromRow(int sourceRow, int dropRow);

private:
    QList<QVPropertyFieldPtr> m_fields;
    QHash<QString, QVPropertyFieldPtr> m_fieldDictionary;
};
