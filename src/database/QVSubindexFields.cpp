/*
 * Makes new list entries subindex fields and searches the list both ways; entries of another type
 * count as 0 by key and are skipped by number.
 */
#include "database/QVSubindexFields.h"

#include "platform/ArchiveRegistry.h"

ZEPHLOT_REGISTER_ARCHIVABLE(QVSubindexFields)

QVPropertyFieldPtr QVSubindexFields::newField() const
{
    return std::make_shared<QVSubindexField>();
}

qint32 QVSubindexFields::subindexForKey(const QString &key) const
{
    const auto field = std::dynamic_pointer_cast<QVSubindexField>(fieldForKey(key));
    return field ? field->subindexIntValue() : 0;
}

QString QVSubindexFields::keyForSubindex(qint32 subindex) const
{
    // Asking for 0 finds the first subindex field without a number.
    for (const auto &f : fields())
        if (auto field = std::dynamic_pointer_cast<QVSubindexField>(f);
            field && field->subindexIntValue() == subindex)
            return field->key();
    return {};
}
