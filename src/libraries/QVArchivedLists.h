#pragma once

#include "platform/Archivable.h"

#include <QList>
#include <QVariantList>

#include <memory>
#include <optional>

// Lists of objects as a keyed archive holds them: one value per object.
template <class T> QVariantList archivedList(const QList<std::shared_ptr<T>> &objects)
{
    QVariantList values;
    values.reserve(objects.size());
    for (const std::shared_ptr<T> &object : objects)
        values.append(archivableVariant(object));
    return values;
}

// None when any value is not an object of the class.
template <class T> std::optional<QList<std::shared_ptr<T>>> unarchivedList(const QVariantList &values)
{
    QList<std::shared_ptr<T>> objects;
    objects.reserve(values.size());
    for (const QVariant &value : values) {
        auto object = archivableCast<T>(value);
        if (!object)
            return std::nullopt;
        objects.append(std::move(object));
    }
    return objects;
}
