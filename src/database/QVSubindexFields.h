#pragma once

#include "database/QVPropertyFields.h"
#include "database/QVSubindexField.h"

// A list of subindex fields, with the lookups between key and device-parameter number.
class QVSubindexFields : public QVPropertyFields
{
public:
    QVPropertyFieldPtr newField() const override;
    static inline const QString ClassName = QStringLiteral("QVSubindexFields");
    QString classForCoder() const override { return ClassName; }

    // 0 when no field has the key.
    qint32 subindexForKey(const QString &key) const;
    // The key of the first field in list order with that subindex; a null string when none.
    QString keyForSubindex(qint32 subindex) const;
};
