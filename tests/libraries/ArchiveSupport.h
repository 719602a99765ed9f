#pragma once

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>

// Whether an archive of a T that holds the given value under T's own key in place of its real
// contents still reads back as a T.
template <class T> bool readsArchiveHolding(const QVariant &values, const QSet<QString> &allowed)
{
    struct Odd : T {
        QVariant values;
        void encodeWithCoder(KeyedArchiver &coder) const override
        {
            coder.encodeObject(values, T::ArchiveKey);
        }
    };
    auto odd = std::make_shared<Odd>();
    odd->values = values;
    const auto data = KeyedArchiver::archivedData(ArchivableRef(odd));
    return data && KeyedUnarchiver::unarchivedObjectOfClass<T>(*data, allowed) != nullptr;
}

// The object after a trip through an archive; none, with the reason as a test failure, when it
// does not read back.
template <class T>
std::shared_ptr<T> archivedCopy(const std::shared_ptr<T> &object, const QSet<QString> &allowed)
{
    QString error;
    const auto data = KeyedArchiver::archivedData(ArchivableRef(object), &error);
    auto copy = data ? KeyedUnarchiver::unarchivedObjectOfClass<T>(*data, allowed, &error) : nullptr;
    if (!copy)
        ADD_FAILURE() << qPrintable(error);
    return copy;
}
