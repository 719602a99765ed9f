#pragma once

#include "database/QVPropertyField.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"
#include "platform/Geometry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class QMimeData;

// An ordered list of field definitions (order is display order) with a lookup by key. The key
// map is a snapshot: it is rebuilt after reading, decoding and merging, not after edits.
// The list is also the data source of the field editor's table of it.
class QVPropertyFields : public Archivable
{
public:
    static constexpr qint64 NotFound = ::NotFound;
    // The drag type of rows dragged within a list's table.
    static inline const QString DragType = QStringLiteral("propertyField_tabledrag");
    static inline const QString OrderChangedNotification = QStringLiteral("property_fields_order_changed");
    // The <fields> element of <pfield> children; the archive keeps the list under "flds".
    static inline const QString FieldsTag = QStringLiteral("fields");
    static inline const QString FieldsKey = QStringLiteral("flds");
    // The classes a field list's archive may create; asking registers them.
    static QSet<QString> archiveClassNames();
    // Registers the field and list classes and the font value type with the archive registry.
    static void registerArchiveClasses();

    // A list made or gone changes what a lookup through its address answers.
    QVPropertyFields() { QVPropertyField::definitionsChanged(); }
    virtual ~QVPropertyFields() { QVPropertyField::definitionsChanged(); }
    QVPropertyFields(const QVPropertyFields &) = delete;
    QVPropertyFields &operator=(const QVPropertyFields &) = delete;

    // A new, empty field of the list's own class (the list reader's factory builds on it).
    virtual QVPropertyFieldPtr newField() const;
    // The list reader's factory: a new field read from a <pfield> element.
    virtual QVPropertyFieldPtr newFieldWithXMLObject(const ZQXMLObject &pfield) const;

    // Replaces the fields with those of a <fields> element, in document order.
    void initWithXMLObject(const ZQXMLObject &fields);
    // A new <fields> element.
    ZQXMLObjectPtr xmlobject() const;

    static inline const QString ClassName = QStringLiteral("QVPropertyFields");

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    const QList<QVPropertyFieldPtr> &fields() const { return m_fields; }
    QList<QVPropertyFieldPtr> &fields() { return m_fields; }
    void setFields(const QList<QVPropertyFieldPtr> &fields) { m_fields = fields; }
    void addField(const QVPropertyFieldPtr &field) { m_fields.append(field); }

    const QHash<QString, QVPropertyFieldPtr> &fieldDictionary() const { return m_fieldDictionary; }
    void setFieldDictionary(const QHash<QString, QVPropertyFieldPtr> &map)
    {
        m_fieldDictionary = map;
        QVPropertyField::definitionsChanged();
    }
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
    // Whether the edit asks the user first (an alert), so that a table makes it only once its
    // commit is over.
    virtual bool tableViewEditAsksFirst(const QVariant &value, const QString &identifier, int row) const
    {
        return false;
    }
    // Answers whether the edit was made.
    virtual bool tableViewSetObjectValue(const QVariant &value, const QString &identifier, int row);
    // The dragged rows for the pasteboard under the drag type; the caller owns it.
    QMimeData *tableViewWriteRows(const QList<int> &rows) const;
    // Rows are only reordered within one table.
    static bool tableViewValidateDrop(bool dragFromSameTable) { return dragFromSameTable; }
    // Moves the field at the source row so that it ends at the drop row (clamped to the last row).
    bool moveFieldFromRow(int sourceRow, int dropRow);
    // Moves the first dragged row (the others stay) and posts "property_fields_order_changed".
    // Refused without data of the drag type.
    bool tableViewAcceptDrop(const QMimeData *data, int dropRow);

private:
    QList<QVPropertyFieldPtr> m_fields;
    QHash<QString, QVPropertyFieldPtr> m_fieldDictionary;
};
