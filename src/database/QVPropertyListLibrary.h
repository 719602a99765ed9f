#pragma once

#include "foundation/ZQXMLObjectFwd.h"
#include "platform/Archivable.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ZQPropertiesListItem;
class ZQPropertiesListItems;
class ZQXMLObject;

// An ordered list of key/value texts (a lamp to its wattage, a colour frame size to its cuts per
// sheet), read from and written to properties text ("qvlamps", "qvframes" files), the text of a
// <properties> element, and keyed archives. Keys may repeat; a lookup takes the first item.
class QVPropertyListLibrary : public Archivable
{
public:
    // The <properties> element holds the list as properties text; the archive keeps "items".
    static inline const QString PropertiesTag = QStringLiteral("properties");
    static inline const QString ItemsKey = QStringLiteral("items");
    static inline const QString ClassName = QStringLiteral("QVPropertyListLibrary");

    QVPropertyListLibrary();
    virtual ~QVPropertyListLibrary();

    QVPropertyListLibrary(const QVPropertyListLibrary &) = delete;
    QVPropertyListLibrary &operator=(const QVPropertyListLibrary &) = delete;

    // Replaces the items by those of a properties file; a missing or unreadable file leaves the
    // list empty and answers false, with why in reason.
    bool initWithFile(const QString &path, QString *reason = nullptr);
    // The item list under "items"; a missing list reads as an empty one.
    QString classForCoder() const override { return ClassName; }
    bool initWithCoder(KeyedUnarchiver &coder) override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    // The classes a reader of an archived list must allow.
    static QSet<QString> archiveClasses();
    // Registers this class (done once at start-up; the item list registers its own).
    static void registerArchiveClass();

    // A new library holding new items with the same keys and values, in the same order.
    std::shared_ptr<QVPropertyListLibrary> copy() const;

    const std::shared_ptr<ZQPropertiesListItems> &propertiesListItems() const { return m_items; }
    void setPropertiesListItems(std::shared_ptr<ZQPropertiesListItems> items);

    std::optional<QString> objectForKey(const QString &key) const;
    void setProperty(const QString &value, const QString &key);

    // Append the parsed items in order; items already present keep their place and win lookups.
    // A file that is not read (initWithFile) adds nothing and answers false, with why.
    bool addToPropertiesListItemsFromFile(const QString &path, QString *reason = nullptr);
    void addToPropertiesListItemsFromXMLObject(const ZQXMLObject &properties);

    // A new <properties> element holding the text form, or nullptr for an empty list.
    ZQXMLObjectPtr xmlobject() const;
    // Writes the text form as UTF-8, atomically. An empty list writes nothing and succeeds.
    // On failure answers false with the reason in *error.
    bool exportToFileNamed(const QString &path, QString *error = nullptr) const;

    // Same-key values are replaced, new keys appended, in the other list's order.
    void mergePropertyListLibrary(const QVPropertyListLibrary &other);

    int numberOfProperties() const;
    std::shared_ptr<ZQPropertiesListItem> propertyAtIndex(int index) const;

    // The text form: one key=value line per item, escaped, no newline after the last.
    QString propertyListString() const;

protected:
    // The shared lists: "<name>.<extension>" of the resources, then the optional
    // "custom.<extension>" beside it and "<name>.<extension>" of the user folder, which only add
    // keys the earlier files lack. An empty user folder is skipped; a file that is there and not
    // read is named in the message window (ZQUnreadLibraryFiles).
    void initWithStandardFiles(const QString &resourcesFolder, const QString &userFolder, const QString &name,
                               const QString &extension);

private:
    std::shared_ptr<ZQPropertiesListItems> m_items;
};
