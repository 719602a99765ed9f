/*
 * Makes, finds and sorts the kinds of the field database on top of the general field list, handing
 * the work on each kind to QVKind.
 */
#include "database/QVKindList.h"

#include "platform/ArchiveRegistry.h"

ZEPHLOT_REGISTER_ARCHIVABLE(QVKindList)

QVPropertyFieldPtr QVKindList::newField() const
{
    // Fields made here are QVKind objects, which the casts below depend on.
    return std::make_shared<QVKind>();
}

std::shared_ptr<QVKind> QVKindList::kindForKey(const QString &key) const
{
    // Null both for an unknown key and for a field that is no QVKind.
    return std::dynamic_pointer_cast<QVKind>(fieldForKey(key));
}

std::optional<QVariantMap> QVKindList::keyDictionaryForKind(const QString &kindKey) const
{
    if (const auto kind = kindForKey(kindKey))
        return kind->keyDictionary();
    return std::nullopt;
}

void QVKindList::sortLightInfoUsingFields(const QVPropertyFields &master)
{
    for (const auto &f : fields())
        if (const auto kind = std::dynamic_pointer_cast<QVKind>(f))
            kind->sortLightInfoUsingFields(master);
}

void QVKindList::sortKeyFieldsUsingFields(const QVPropertyFields &master)
{
    for (const auto &f : fields())
        if (const auto kind = std::dynamic_pointer_cast<QVKind>(f))
            kind->sortKeyFieldsUsingFields(master);
}
