// An archived object that names a class and holds only the keys it is given, as an older
// writer (or a damaged file) may have left it; readers are tested against it.
#pragma once

#include "platform/Archivable.h"
#include "platform/KeyedArchiver.h"

#include <QString>
#include <QVariantMap>

#include <utility>

class ArchiveStandIn : public Archivable
{
public:
    ArchiveStandIn(QVariantMap keys, QString className)
        : m_keys(std::move(keys)), m_class(std::move(className))
    {
    }
    QString classForCoder() const override { return m_class; }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        for (auto it = m_keys.begin(); it != m_keys.end(); ++it)
            coder.encodeObject(it.value(), it.key());
    }
    bool initWithCoder(KeyedUnarchiver &) override { return false; }

private:
    QVariantMap m_keys;
    QString m_class;
};
