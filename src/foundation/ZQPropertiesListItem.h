#pragma once

#include "platform/Archivable.h"

#include <QString>

#include <memory>

// One key and property of an ordered property list.
class ZQPropertiesListItem : public Archivable
{
public:
    ZQPropertiesListItem() = default;
    ZQPropertiesListItem(const QString &key, const QString &property) : _key(key), _property(property) {}

    static std::shared_ptr<ZQPropertiesListItem> propertiesListItemWithKey(const QString &key,
                                                                           const QString &property);

    const QString &key() const { return _key; }
    void setKey(const QString &key) { _key = key; }
    const QString &property() const { return _property; }
    void setProperty(const QString &property) { _property = property; }

    std::shared_ptr<ZQPropertiesListItem> copy() const;
    // key=property with both escaped for the properties reader.
    QString propertiesListString() const;

    // The property under "p", the key under "k".
    static inline const QString ClassName = QStringLiteral("ZQPropertiesListItem");
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

private:
    QString _key;
    QString _property;
};
