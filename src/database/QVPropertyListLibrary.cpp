/*
 * Holds an item list and moves it between properties files, XML elements, keyed archives and edits
 * in memory. Parsing and escaping belong to the parser and the item list; the methods here decide
 * whether parsed items replace the present ones or join them. The constructor, the file loader and
 * the setter put an empty list in place of a null one, and the other methods rely on that when
 * they use m_items without a check. A static initialiser at the end makes the class known to the
 * archive registry.
 */
#include "database/QVPropertyListLibrary.h"

#include "foundation/ZQPropertiesFileParser.h"
#include "foundation/ZQPropertiesListItems.h"
#include "foundation/ZQUnreadLibraryFiles.h"
#include "foundation/ZQXMLObject.h"
#include "platform/ArchiveRegistry.h"
#include "platform/AtomicFile.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QFileInfo>

QVPropertyListLibrary::QVPropertyListLibrary() : m_items(std::make_shared<ZQPropertiesListItems>()) {}

QVPropertyListLibrary::~QVPropertyListLibrary() = default;

bool QVPropertyListLibrary::initWithFile(const QString &path, QString *reason)
{
    std::shared_ptr<ZQPropertiesListItems> items =
        ZQPropertiesFileParser::propertyListItemsFromFilename(path, true, reason);
    // The old items are dropped even when the read fails. Success is judged by the pointer, so a
    // file that parses to an empty list still answers true.
    m_items = items ? items : std::make_shared<ZQPropertiesListItems>();
    return items != nullptr;
}

// Load order sets precedence. If the standard file has A=1 and the user file has A=2 and B=3,
// looking up A gives 1 and B gives 3.
void QVPropertyListLibrary::initWithStandardFiles(const QString &resourcesFolder, const QString &userFolder,
                                                  const QString &name, const QString &extension)
{
    const QString fileName = name + QLatin1Char('.') + extension;
    QString reason;
    const QString standard = resourcesFolder + QLatin1Char('/') + fileName;
    // Existence is tested after the failed read, so a standard file that is absent is passed over
    // in silence and one that is present but unreadable is reported.
    if (!initWithFile(standard, &reason) && QFileInfo::exists(standard))
        ZQUnreadLibraryFiles::tell(standard, reason);
    QStringList additions = {resourcesFolder + QStringLiteral("/custom.") + extension};
    if (!userFolder.isEmpty())
        additions.append(userFolder + QLatin1Char('/') + fileName);
    for (const QString &path : additions) {
        if (QFileInfo::exists(path) && !addToPropertiesListItemsFromFile(path, &reason))
            ZQUnreadLibraryFiles::tell(path, reason);
    }
}

bool QVPropertyListLibrary::initWithCoder(KeyedUnarchiver &coder)
{
    // Going through the setter turns a missing list into an empty one. The answer then comes from
    // the coder's error state, not from whether a list was found.
    setPropertiesListItems(coder.decodeObjectOfClass<ZQPropertiesListItems>(ItemsKey));
    return !coder.failed();
}

void QVPropertyListLibrary::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(ArchivableRef(m_items), ItemsKey);
}

QSet<QString> QVPropertyListLibrary::archiveClasses()
{
    return ZQPropertiesListItems::archiveClasses() + QSet<QString>{ClassName};
}

std::shared_ptr<QVPropertyListLibrary> QVPropertyListLibrary::copy() const
{
    auto library = std::make_shared<QVPropertyListLibrary>();
    library->m_items = m_items->copy();
    return library;
}

void QVPropertyListLibrary::setPropertiesListItems(std::shared_ptr<ZQPropertiesListItems> items)
{
    // The list is taken over by pointer, not copied, so edits the caller makes through its own
    // pointer show here too.
    m_items = items ? std::move(items) : std::make_shared<ZQPropertiesListItems>();
}

std::optional<QString> QVPropertyListLibrary::objectForKey(const QString &key) const
{
    return m_items->propertyForKey(key);
}

void QVPropertyListLibrary::setProperty(const QString &value, const QString &key)
{
    m_items->setProperty(value, key);
}

bool QVPropertyListLibrary::addToPropertiesListItemsFromFile(const QString &path, QString *reason)
{
    const auto items = ZQPropertiesFileParser::propertyListItemsFromFilename(path, true, reason);
    // Parsing fills a separate list first, so a failed read leaves the present items untouched.
    if (items)
        m_items->addItemsFromPropertiesListItems(*items);
    return items != nullptr;
}

void QVPropertyListLibrary::addToPropertiesListItemsFromXMLObject(const ZQXMLObject &properties)
{
    const std::optional<QString> text = properties.data();
    if (!text)
        return;
    if (auto items = ZQPropertiesFileParser::propertyListItemsWithString(*text, true))
        m_items->addItemsFromPropertiesListItems(*items);
}

ZQXMLObjectPtr QVPropertyListLibrary::xmlobject() const
{
    // Callers must expect nullptr here and test for it before using the element.
    if (m_items->numberOfProperties() == 0)
        return nullptr;
    ZQXMLObjectPtr properties = ZQXMLObject::objectWithIdent(PropertiesTag);
    properties->setData(propertyListString());
    return properties;
}

bool QVPropertyListLibrary::exportToFileNamed(const QString &path, QString *error) const
{
    // This returns before the path is touched, so a file already there keeps its contents.
    if (m_items->numberOfProperties() == 0)
        return true;
    return AtomicFile::write(path, propertyListString().toUtf8(), error);
}

void QVPropertyListLibrary::mergePropertyListLibrary(const QVPropertyListLibrary &other)
{
    m_items->mergeItemsFromPropertiesListItems(*other.m_items);
}

int QVPropertyListLibrary::numberOfProperties() const
{
    return int(m_items->numberOfProperties());
}

std::shared_ptr<ZQPropertiesListItem> QVPropertyListLibrary::propertyAtIndex(int index) const
{
    // With 3 items, indexes 0 to 2 reach the list; -1 and 3 answer nullptr.
    return index >= 0 && index < m_items->numberOfProperties() ? m_items->propertyAtIndex(index) : nullptr;
}

QString QVPropertyListLibrary::propertyListString() const
{
    return m_items->propertyListString();
}

void QVPropertyListLibrary::registerArchiveClass()
{
    ArchiveRegistry::registerClass<QVPropertyListLibrary>(ClassName);
}

namespace
{
// The constant exists to give the registration an initialiser to run in. ClassName is an inline
// variable defined earlier through the header, so it is ready by then.
const bool propertyListLibraryRegistered = [] {
    QVPropertyListLibrary::registerArchiveClass();
    return true;
}();
} // namespace
