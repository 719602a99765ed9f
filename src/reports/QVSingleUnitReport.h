// Every field of one instrument, chosen by the position name and unit number typed into its
// first two rows: "item" (the field's name) and "value". Values edit the instrument; the shared
// page turns each value into a small form while sharing is on and ends with "prev", "next" and
// "beam" buttons. A post to the page is answered with the page; the posted values are not
// applied (anyone who reaches the server may post).
#pragma once

#include "document/QVReport.h"

class QVLight;

class QVSingleUnitReport : public QVReport
{
public:
    static inline const QString ClassName = QStringLiteral("QVSingleUnitReport");
    static inline const QString ItemColumn = QStringLiteral("item");
    static inline const QString ValueColumn = QStringLiteral("value");
    // Each row's field key, held beside its title because a title need not lead back to its key.
    static inline const QString FieldKey = QStringLiteral("key");

    // The columns "item" and "value".
    void initDefaultReport() override;
    static std::shared_ptr<QVSingleUnitReport> defaultReport();
    static void registerReportClass();
    QString reportClassName() const override { return ClassName; }
    std::shared_ptr<QVReport> copy() const override;

    // What was typed and the instrument found; none of it is stored.
    const QString &position() const { return _position; }
    void setPosition(const QString &position) { _position = position; }
    const QString &number() const { return _number; }
    void setNumber(const QString &number) { _number = number; }
    const QString &uuid() const { return _uuid; }
    void setUUID(const QString &uuid) { _uuid = uuid; }

    QVLight *referencedLight() const;
    // The instrument at "<position>#<number>", or no identifier.
    void findUUIDForPositionNumber();
    // The instrument the step goes to from the referenced one, in the plot's object order and on
    // into the neighbouring layers, that has a position and a number; after one round without
    // one, nothing changes.
    void findNextWithOffset(qint32 offset);

    void reloadReport() override;
    QString stringValueForColumnIdentifier(const QString &key, qint64 row) const override;
    // Only a value: the first two rows always, a field's only while an instrument is referenced.
    bool shouldEditTableColumn(const QString &key, qint64 row) const override;
    void setObjectValue(TableDataSourceModel &table, const QVariant &value, const QString &column,
                        qint64 row) override;
    // The cell edit: rows 0 and 1 choose the instrument, other rows write its field; the report
    // then shows what the instrument holds, and an edit that stores nothing shows it unchanged.
    void tableViewSetObjectValue(const QString &value, const QString &column, qint64 row);

    void addTableHTMLTo(QString &html) const override;
    bool answersPOSTRequests() const override { return true; }
    void writeSharingDataToFileHandleForPOSTRequest(QVSharingConnection &connection, const QString &request,
                                                    const QMap<QString, QString> &args) override;

private:
    QString _position;
    QString _number;
    QString _uuid;
};
