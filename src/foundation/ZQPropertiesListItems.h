#pragma once

#include "foundation/ZQPropertiesListItem.h"

#include <QList>
#include <QSet>

#include <memory>
#include <optional>

// An ordered list of key and property pairs; a key may occur more than once and lookups take
// the first. Written back as properties text.
class ZQPropertiesListItems : public Archivable
{
public:
    using Item = std::shared_ptr<ZQPropertiesListItem>;

    static std::shared_ptr<ZQPropertiesListItems> propertiesListItems();

    const QList<Item> &items() const { return plarr; }
    void setItems(const QList<Item> &items) { plarr = items; }

    // New items with the same texts.
    std::shared_ptr<ZQPropertiesListItems> copy() const;
    void addItemsFromPropertiesListItems(const ZQPropertiesListItems &other);
    void mergeItemsFromPropertiesListItems(const ZQPropertiesListItems &other);

    Item propertyListItemForKey(const QString &key) const;
    std::optional<QString> propertyForKey(const QString &key) const;
    void addProperty(const QString &property, const QString &key);
    void addNewProperty();
    // Changes the first item with the key, or appends one.
    void setProperty(const QString &property, const QString &key);

    // One escaped key=property a line, no line end after the last.
    QString propertyListString() const;
    // The same joined by ";".
    QString parameterListString() const;

    qsizetype numberOfProperties() const { return plarr.size(); }
    // Indexes below must exist.
    Item propertyAtIndex(qsizetype index) const { return plarr.at(index); }
    void removePropertyAtIndex(qsizetype index) { plarr.removeAt(index); }
    void insertProperty(const Item &item, qsizetype index) { plarr.insert(index, item); }

    // The item list under "items".
    static inline const QString ClassName = QStringLiteral("ZQPropertiesListItems");
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // What a reader of an archived list must allow.
    static QSet<QString> archiveClasses();

private:
    QString joined(QChar separator) const;

    QList<Item> plarr;
};
