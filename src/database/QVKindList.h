#pragma once

#include "database/QVKind.h"
#include "database/QVPropertyFields.h"

// The field database's kinds, looked up by kind key ("ers", "fres", "misc" …).
class QVKindList : public QVPropertyFields
{
public:
    QVPropertyFieldPtr newField() const override;
    static inline const QString ClassName = QStringLiteral("QVKindList");
    QString classForCoder() const override { return ClassName; }

    std::shared_ptr<QVKind> kindForKey(const QString &key) const;
    // The starting type-level values of a new instrument type of that kind; none for an unknown kind.
    std::optional<QVariantMap> keyDictionaryForKind(const QString &kindKey) const;
    void sortLightInfoUsingFields(const QVPropertyFields &master);
    void sortKeyFieldsUsingFields(const QVPropertyFields &master);
};
