/*
 * Holds the schema of information fields, kinds and categories, reads it from XML or a keyed
 * archive, writes it back, and answers lookups between keys, titles and numbers. One shared
 * database, loaded from the standard file, supplies the names and the version that other databases
 * are merged with, so it has to be loaded before they are updated. The list pointers are kept
 * non-null by the setters and readers, and the lookups dereference them without a check.
 * Categories are known by their position in one string list, so their order is part of the data.
 */
#include "database/QVDatabaseManager.h"

#include "foundation/ZQPropertiesFileParser.h"
#include "foundation/ZQReplacedNumbersReport.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLParser.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Paths.h"
#include "platform/SharedInstance.h"
#include "platform/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

ZEPHLOT_REGISTER_ARCHIVABLE(QVDatabaseManager)

namespace
{

using SharedDatabase = SharedInstance<QVDatabaseManager>;

const QString ColorKey = QStringLiteral("color");
const QString ColorFrameTitle = QStringLiteral("colorframe_title");

// Turns a null list into a new empty one, which is what lets the other methods dereference the
// list members directly.
template <class List> std::shared_ptr<List> orEmpty(std::shared_ptr<List> list)
{
    return list ? std::move(list) : std::make_shared<List>();
}

// The old list is dropped even when the element is absent, so reading a second document into the
// same database leaves no fields of the first behind.
template <class List> void readList(const ZQXMLObject &root, const QString &tag, std::shared_ptr<List> &list)
{
    list = std::make_shared<List>();
    if (const auto fields =
            root.oneForQuery(QStringLiteral("<%1><%2><%3>")
                                 .arg(QVDatabaseManager::DatabaseTag, tag, QVPropertyFields::FieldsTag)))
        list->initWithXMLObject(*fields);
}

// Wraps the list's element in one named by the tag, the nesting that the query in readList looks
// for.
void addList(ZQXMLObject &root, const QString &tag, const QVPropertyFields &list)
{
    root.addChildWithIdent(tag)->adoptChild(list.xmlobject());
}

// A list stored under the key: none leaves it empty, anything but a list of the class is damage.
template <class List>
bool listFromDictionary(const QVariantMap &dictionary, const QString &key, std::shared_ptr<List> &list,
                        QString &error)
{
    const QVariant value = dictionary.value(key);
    list = std::make_shared<List>();
    if (!value.isValid())
        return true;
    auto stored = archivableCast<List>(value);
    // The cast gives null for a value of another class; the caller's list then stays the new empty
    // one and the error names the key.
    if (!stored) {
        error = QStringLiteral("The field database holds something other than a field list under \"%1\".")
                    .arg(key);
        return false;
    }
    list = std::move(stored);
    return true;
}

// A missing value is an empty list, but one item that is not a string refuses the whole value:
// "A", 3, "B" gives nullopt. Skipping the 3 would move "B" from position 2 to 1, and fields refer
// to categories by position.
std::optional<QStringList> stringsFromVariant(const QVariant &value)
{
    if (!value.isValid())
        return QStringList();
    if (value.metaType() == QMetaType::fromType<QStringList>())
        return value.toStringList();
    if (value.metaType() != QMetaType::fromType<QVariantList>())
        return std::nullopt;
    QStringList strings;
    for (const QVariant &item : value.toList()) {
        if (item.metaType() != QMetaType::fromType<QString>())
            return std::nullopt;
        strings.append(item.toString());
    }
    return strings;
}

} // namespace

// The class names initWithData passes to the unarchiver: those the field lists need, plus the
// database itself.
QSet<QString> QVDatabaseManager::archiveClassNames()
{
    QSet<QString> names = QVPropertyFields::archiveClassNames();
    names.insert(QVDatabaseManager::ClassName);
    return names;
}

// A new database starts at the shared one's version, or at 0 while there is none. Reading XML or a
// dictionary replaces that number, with 0 when none is stored.
QVDatabaseManager::QVDatabaseManager()
    : m_version(SharedDatabase::get() ? SharedDatabase::get()->version() : 0),
      m_graphicFields(std::make_shared<QVPropertyFields>()),
      m_reportFields(std::make_shared<QVPropertyFields>()), m_keyFields(std::make_shared<QVPropertyFields>()),
      m_kinds(std::make_shared<QVKindList>()), m_subindexFields(std::make_shared<QVSubindexFields>()),
      m_lightInfoFields(std::make_shared<QVInfoPropertyFields>()),
      m_positionInfoFields(std::make_shared<QVInfoPropertyFields>())
{
}

void QVDatabaseManager::setGraphicFields(std::shared_ptr<QVPropertyFields> fields)
{
    m_graphicFields = orEmpty(std::move(fields));
}

void QVDatabaseManager::setReportFields(std::shared_ptr<QVPropertyFields> fields)
{
    m_reportFields = orEmpty(std::move(fields));
}

void QVDatabaseManager::setKeyFields(std::shared_ptr<QVPropertyFields> fields)
{
    m_keyFields = orEmpty(std::move(fields));
}

void QVDatabaseManager::setKinds(std::shared_ptr<QVKindList> kinds)
{
    m_kinds = orEmpty(std::move(kinds));
}

void QVDatabaseManager::setSubindexFields(std::shared_ptr<QVSubindexFields> fields)
{
    m_subindexFields = orEmpty(std::move(fields));
}

void QVDatabaseManager::setLightInfoFields(std::shared_ptr<QVInfoPropertyFields> fields)
{
    m_lightInfoFields = orEmpty(std::move(fields));
}

void QVDatabaseManager::setPositionInfoFields(std::shared_ptr<QVInfoPropertyFields> fields)
{
    m_positionInfoFields = orEmpty(std::move(fields));
}

// ---- Persistence

QVariantMap QVDatabaseManager::dictionary() const
{
    // readDictionary looks these entries up under the same tags, so a tag or value type changed
    // here has to change there too. Empty lists are stored as well, unlike in xmlobject.
    QVariantMap dictionary;
    dictionary.insert(VersionTag, m_version);
    dictionary.insert(GraphicTag, archivableVariant(m_graphicFields));
    dictionary.insert(ReportTag, archivableVariant(m_reportFields));
    dictionary.insert(KeyTag, archivableVariant(m_keyFields));
    dictionary.insert(KindsTag, archivableVariant(m_kinds));
    dictionary.insert(CategoriesTag, QVariant(m_categories));
    dictionary.insert(SubindicesTag, archivableVariant(m_subindexFields));
    dictionary.insert(LightInfoTag, archivableVariant(m_lightInfoFields));
    dictionary.insert(PositionInfoTag, archivableVariant(m_positionInfoFields));
    return dictionary;
}

namespace
{

// Fills the database from the archive dictionary; on damage the database is left empty.
bool readDictionary(QVDatabaseManager &database, const QVariantMap &dictionary, QString &error)
{
    // Everything is read into locals first, and the setters run only after the last check has
    // passed. A damaged entry therefore leaves the database as it was, with no mix of old and new
    // lists.
    std::shared_ptr<QVPropertyFields> graphic, report, key;
    std::shared_ptr<QVKindList> kinds;
    std::shared_ptr<QVSubindexFields> subindices;
    std::shared_ptr<QVInfoPropertyFields> light, position;
    const QVariant version = dictionary.value(QVDatabaseManager::VersionTag);
    bool isNumber = !version.isValid();
    const double versionValue = version.isValid() ? version.toDouble(&isNumber) : 0;
    const auto categories = stringsFromVariant(dictionary.value(QVDatabaseManager::CategoriesTag));
    if (!isNumber || version.metaType() == QMetaType::fromType<QString>()) {
        error = QStringLiteral("The version of the field database is not a number.");
        return false;
    }
    if (!categories) {
        error = QStringLiteral("The categories of the field database are not names.");
        return false;
    }
    if (!listFromDictionary(dictionary, QVDatabaseManager::GraphicTag, graphic, error) ||
        !listFromDictionary(dictionary, QVDatabaseManager::ReportTag, report, error) ||
        !listFromDictionary(dictionary, QVDatabaseManager::KeyTag, key, error) ||
        !listFromDictionary(dictionary, QVDatabaseManager::KindsTag, kinds, error) ||
        !listFromDictionary(dictionary, QVDatabaseManager::SubindicesTag, subindices, error) ||
        !listFromDictionary(dictionary, QVDatabaseManager::LightInfoTag, light, error) ||
        !listFromDictionary(dictionary, QVDatabaseManager::PositionInfoTag, position, error))
        return false;
    // Going through float drops digits beyond single precision: 1.1 becomes about 1.10000002.
    // mergeDatabase compares versions exactly, so two archives whose versions differ only in those
    // digits count as equally new.
    database.setVersion(double(float(versionValue)));
    database.setGraphicFields(graphic);
    database.setReportFields(report);
    database.setKeyFields(key);
    database.setKinds(kinds);
    database.setCategories(*categories);
    database.setSubindexFields(subindices);
    database.setLightInfoFields(light);
    database.setPositionInfoFields(position);
    return true;
}

} // namespace

bool QVDatabaseManager::initWithData(const std::optional<QByteArray> &data, QString *error)
{
    // No data is a success that changes nothing and leaves the error string unwritten. With data,
    // the string is written either way, and is empty on success.
    if (!data)
        return true;
    const auto result = KeyedUnarchiver::unarchivedObject(*data, archiveClassNames());
    QString reason = result.error;
    if (result.ok() && result.value.metaType() != QMetaType::fromType<QVariantMap>())
        reason = QStringLiteral("The field database is not a dictionary.");
    // The returned flag can be ignored because readDictionary sets the reason whenever it returns
    // false; the text alone decides the result below.
    if (reason.isEmpty())
        readDictionary(*this, result.value.toMap(), reason);
    if (error)
        *error = reason;
    return reason.isEmpty();
}

void QVDatabaseManager::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(dictionary()), DictionaryKey);
}

bool QVDatabaseManager::initWithCoder(KeyedUnarchiver &coder)
{
    const auto stored = coder.decodeDictionaryForKey(DictionaryKey);
    if (coder.failed())
        return false;
    QString error;
    // A missing dictionary is accepted and leaves the database as constructed. A damaged one is
    // reported through the coder, so that the decoding around this object fails too.
    if (stored && !readDictionary(*this, *stored, error)) {
        coder.failWithError(error);
        return false;
    }
    return true;
}

// Replaces the whole content: an element the document lacks resets its part to 0 or to an empty
// list. The queries begin with the root's own tag, so the object passed in has to be the root
// element itself.
void QVDatabaseManager::initWithXMLObject(const ZQXMLObject &qvdatabase)
{
    const auto version = qvdatabase.oneForQuery(QStringLiteral("<%1><%2>").arg(DatabaseTag, VersionTag));
    m_version = version ? double(version->floatData()) : 0;
    readList(qvdatabase, GraphicTag, m_graphicFields);
    readList(qvdatabase, ReportTag, m_reportFields);
    readList(qvdatabase, KeyTag, m_keyFields);
    readList(qvdatabase, KindsTag, m_kinds);
    m_categories.clear();
    // A <c> without text names a category with an empty name, so later numbers stay in place.
    for (const auto &c :
         qvdatabase.allForQuery(QStringLiteral("<%1><%2><%3>").arg(DatabaseTag, CategoriesTag, CategoryTag)))
        m_categories.append(c->data().value_or(QString()));
    readList(qvdatabase, SubindicesTag, m_subindexFields);
    readList(qvdatabase, LightInfoTag, m_lightInfoFields);
    // Has to follow the reading of the light fields, since it edits a field in that list.
    renameLegacyFields();
    readList(qvdatabase, PositionInfoTag, m_positionInfoFields);
}

void QVDatabaseManager::renameLegacyFields()
{
    // Older schemas called the gobo and shutter letters "Model Data".
    const QString glr = QStringLiteral("glr");
    // The new name comes from the shared database, so there must be one and it must not be this
    // one. During the first load of the standard file none is set yet, and the names stay as read.
    if (!SharedDatabase::get() || SharedDatabase::get().get() == this)
        return;
    const QString sharedName = SharedDatabase::get()->humanKeyForLightInfoKey(glr);
    const auto field = m_lightInfoFields->fieldForKey(glr);
    // Only the exact old title is replaced; a field that was given another name keeps it.
    if (!sharedName.isNull() && field && field->humanKey() == QLatin1String("Model Data"))
        field->setHumanKey(sharedName);
}

ZQXMLObjectPtr QVDatabaseManager::xmlobject() const
{
    auto root = ZQXMLObject::objectWithIdent(DatabaseTag);
    root->addChildWithIdent(VersionTag, m_version);
    addList(*root, GraphicTag, *m_graphicFields);
    addList(*root, ReportTag, *m_reportFields);
    addList(*root, KeyTag, *m_keyFields);
    addList(*root, KindsTag, *m_kinds);
    // Categories and subindices are written only when there are some, the other lists even when
    // empty. Reading treats an absent element as an empty list, so nothing is lost. The names go
    // out in list order because a category's number is its position.
    if (!m_categories.isEmpty()) {
        const auto categories = root->addChildWithIdent(CategoriesTag);
        for (const QString &name : m_categories)
            categories->addChildWithIdent(CategoryTag, name);
    }
    if (!m_subindexFields->fields().isEmpty())
        addList(*root, SubindicesTag, *m_subindexFields);
    addList(*root, LightInfoTag, *m_lightInfoFields);
    addList(*root, PositionInfoTag, *m_positionInfoFields);
    return root;
}

// ---- Copy and merge

template <class List> std::shared_ptr<List> QVDatabaseManager::listCopy(const List &list)
{
    // Copies field by field, so that renaming a field in the copy does not touch the original.
    // Null entries are dropped, and the key dictionary is set up once the fields are in.
    auto copy = std::make_shared<List>();
    for (const auto &field : list.fields())
        if (field)
            copy->addField(field->copy());
    copy->setFieldDictionaryWithFieldsArray();
    return copy;
}

QVDatabaseManagerPtr QVDatabaseManager::copy() const
{
    auto copy = std::make_shared<QVDatabaseManager>();
    // The constructor took the shared database's version, so the source's own has to be put in its
    // place.
    copy->m_version = m_version;
    copy->m_graphicFields = listCopy(*m_graphicFields);
    copy->m_reportFields = listCopy(*m_reportFields);
    copy->m_keyFields = listCopy(*m_keyFields);
    copy->m_kinds = listCopy(*m_kinds);
    copy->m_subindexFields = listCopy(*m_subindexFields);
    copy->m_lightInfoFields = listCopy(*m_lightInfoFields);
    copy->m_positionInfoFields = listCopy(*m_positionInfoFields);
    copy->m_categories = m_categories;
    return copy;
}

void QVDatabaseManager::mergeDatabase(const QVDatabaseManager *other, bool replaceExisting, bool update)
{
    if (!other || other == this)
        return;
    // The version only rises: merging 3 into 5 keeps 5. A comparison with NaN is false, so without
    // the isnan test a NaN version could not be replaced by a real one.
    if (std::isnan(m_version) || other->m_version > m_version)
        m_version = other->m_version;
    m_graphicFields->mergeFieldsFromQVPropertyFields(*other->m_graphicFields, replaceExisting, update);
    m_reportFields->mergeFieldsFromQVPropertyFields(*other->m_reportFields, replaceExisting, update);
    m_keyFields->mergeFieldsFromQVPropertyFields(*other->m_keyFields, replaceExisting, update);
    m_kinds->mergeFieldsFromQVPropertyFields(*other->m_kinds, replaceExisting, update);
    m_subindexFields->mergeFieldsFromQVPropertyFields(*other->m_subindexFields, replaceExisting, update);
    m_lightInfoFields->mergeFieldsFromQVPropertyFields(*other->m_lightInfoFields, replaceExisting, update);
    m_positionInfoFields->mergeFieldsFromQVPropertyFields(*other->m_positionInfoFields, replaceExisting,
                                                          update);
    // New names go to the end, so the positions of the present categories, and the field numbers
    // that refer to them, stay valid.
    for (const QString &name : other->m_categories)
        if (categoryIndexForName(name) == NotFound)
            m_categories.append(name);
}

void QVDatabaseManager::updateVersion()
{
    // The shared database may be null or this very object; mergeDatabase returns at once in both
    // cases.
    mergeDatabase(SharedDatabase::get().get(), false, true);
}

void QVDatabaseManager::updateKinds()
{
    // Takes over kinds alone and leaves the version as it is. The list is reached directly here,
    // without the null and self checks of mergeDatabase, so they are made first.
    if (SharedDatabase::get() && SharedDatabase::get().get() != this)
        m_kinds->mergeFieldsFromQVPropertyFields(*SharedDatabase::get()->m_kinds, false, true);
}

// ---- Shared instance and localisation

bool QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile()
{
    const QString resources = Paths::resourcesFolder();
    // Even a failed load installs a database, so the shared pointer can be dereferenced below. The
    // result tells only about the schema; absent localisation files are no failure.
    const bool loaded = initSharedQVDatabaseManagerWithFile(resources + QLatin1Char('/') + StandardFileName);
    // The user's folder comes second, so its entries win over those in the resources for the same
    // key.
    for (const QString &folder : {resources, Paths::userFolder()}) {
        if (folder.isEmpty())
            continue;
        const QString names = folder + QLatin1Char('/') + LocalFieldNamesFileName;
        if (QFileInfo(names).isFile())
            SharedDatabase::get()->localizeHumanKeysFromFile(names);
        const QString defaults = folder + QLatin1Char('/') + LocalFieldDefaultsFileName;
        if (QFileInfo(defaults).isFile())
            SharedDatabase::get()->localizeInfoFieldDefaultsFromFile(defaults);
    }
    return loaded;
}

bool QVDatabaseManager::initSharedQVDatabaseManagerWithFile(const QString &path)
{
    // The standard schema ships as <qvdatabase> XML; a keyed archive of the dictionary is read too.
    auto database = std::make_shared<QVDatabaseManager>();
    QString problem;
    const ZQReplacedNumbersReport numbers(QFileInfo(path).fileName());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else if (file.size() > ZQXMLParser::limits().inputBytes) {
        // The size is tested before readAll, so a file above the parser's limit is not brought
        // into memory.
        problem = QStringLiteral("the file is too large");
    } else {
        const QByteArray bytes = file.readAll();
        // XML is tried first, and the order of the tests picks the message. Content that starts
        // with "<" but gives no qvdatabase root is reported as a bad document; only other content
        // is tried as a keyed archive, which writes its own reason into problem.
        const auto root = ZQXMLObject::rootWithData(bytes);
        if (bytes.isEmpty())
            problem = QStringLiteral("the file is empty");
        else if (root && root->ident() == QVDatabaseManager::DatabaseTag)
            database->initWithXMLObject(*root);
        else if (root || bytes.trimmed().startsWith('<'))
            problem = QStringLiteral("it is not a readable <qvdatabase> document");
        else if (!database->initWithData(bytes, &problem))
            database = std::make_shared<QVDatabaseManager>();
        // A document can be well formed and still be of no use: without light information fields
        // it counts as a failure, though what it does hold is installed.
        if (problem.isEmpty() && database->m_lightInfoFields->fields().isEmpty())
            problem = QStringLiteral("it defines no information fields");
    }
    // Set on failure too, before the alert, so that later code finds a database, if need be one
    // with empty lists.
    SharedDatabase::set(database);
    if (problem.isEmpty())
        return true;
    // Without the schema every field is nameless: the user must hear of it.
    ZQStatusReporter::alertUserToStatus(
        Strings::localized(QStringLiteral("The standard field database \"%1\" could not be read (%2). "
                                          "Information fields will have no names."))
            .arg(QDir::toNativeSeparators(path), problem),
        3);
    return false;
}

QVDatabaseManagerPtr QVDatabaseManager::sharedQVDatabaseManager()
{
    return SharedDatabase::get();
}

void QVDatabaseManager::releaseSharedQVDatabaseManager()
{
    SharedDatabase::release();
}

void QVDatabaseManager::localizeHumanKeysFromFile(const QString &path)
{
    const auto entries = ZQPropertiesFileParser::dictionaryFromFilename(path);
    if (!entries)
        return;
    // The file maps a field's key to its name, while the method takes the name first: an entry
    // color = Farbe becomes localizeHumanKey("Farbe", "color"). An unreadable file changes
    // nothing.
    for (auto it = entries->cbegin(); it != entries->cend(); ++it)
        localizeHumanKey(it.value(), it.key());
}

void QVDatabaseManager::localizeInfoFieldDefaultsFromFile(const QString &path)
{
    const auto entries = ZQPropertiesFileParser::dictionaryFromFilename(path);
    if (!entries)
        return;
    for (auto it = entries->cbegin(); it != entries->cend(); ++it)
        localizeInfoFieldDefaults(it.value(), it.key());
}

void QVDatabaseManager::localizeHumanKey(const QString &humanKey, const QString &key)
{
    // Only the first list that knows the key is renamed, so this order decides when two lists
    // share one. The casts give the braced list a single element type, which the loop needs. A
    // null name means the key is unknown; an empty name would still count as known.
    for (QVPropertyFields *list : {static_cast<QVPropertyFields *>(m_lightInfoFields.get()),
                                   static_cast<QVPropertyFields *>(m_positionInfoFields.get()),
                                   m_keyFields.get(), m_graphicFields.get(), m_reportFields.get()}) {
        if (!list->humanKeyForKey(key).isNull()) {
            list->setHumanKey(humanKey, key);
            return;
        }
    }
}

void QVDatabaseManager::localizeInfoFieldDefaults(const QString &defaults, const QString &key)
{
    // The light fields are asked first, and the position fields only when those lack the key. A
    // key unknown to both is ignored.
    if (!m_lightInfoFields->humanKeyForKey(key).isNull())
        m_lightInfoFields->setFieldDefaultsWithString(defaults, key);
    else if (!m_positionInfoFields->humanKeyForKey(key).isNull())
        m_positionInfoFields->setFieldDefaultsWithString(defaults, key);
}

// ---- Lookups

namespace
{

QString keyForHumanKey(const QVPropertyFields &list, const QString &humanKey)
{
    // No match gives a null string, which callers can tell from an empty key.
    const auto field = list.fieldForHumanKey(humanKey);
    return field ? field->key() : QString();
}

} // namespace

QString QVDatabaseManager::keyForLightInfoHumanKey(const QString &humanKey) const
{
    return keyForHumanKey(*m_lightInfoFields, humanKey);
}

QString QVDatabaseManager::keyForPositionInfoHumanKey(const QString &humanKey) const
{
    return keyForHumanKey(*m_positionInfoFields, humanKey);
}

QString QVDatabaseManager::keyForSubindexHumanKey(const QString &humanKey) const
{
    return keyForHumanKey(*m_subindexFields, humanKey);
}

std::shared_ptr<QVInfoPropertyField> QVDatabaseManager::fieldForLightInfoKey(const QString &key) const
{
    return m_lightInfoFields->infoFieldForKey(key);
}

std::shared_ptr<QVInfoPropertyField> QVDatabaseManager::fieldForPositionInfoKey(const QString &key) const
{
    return m_positionInfoFields->infoFieldForKey(key);
}

std::shared_ptr<QVKind> QVDatabaseManager::kindAtIndex(qint64 index) const
{
    const auto &kinds = m_kinds->fields();
    if (index < 0 || index >= kinds.size())
        return nullptr;
    // The list holds base-class pointers, so an entry that is not a kind gives null, just like an
    // index out of range.
    return std::dynamic_pointer_cast<QVKind>(kinds.at(index));
}

qint64 QVDatabaseManager::subindexForKey(const QString &key) const
{
    // The result is the parameter's number counted from 1, with 0 for none. A light field stores
    // that number itself, a subindex field one less: a light field storing 3 and a subindex field
    // storing 2 both give 3. The light field wins if its number is positive.
    const auto field = m_lightInfoFields->infoFieldForKey(key);
    const qint64 s = field ? field->subindexIntValue() : 0;
    if (s > 0)
        return s;
    const qint64 t = m_subindexFields->subindexForKey(key);
    return t > 0 ? t + 1 : 0;
}

QString QVDatabaseManager::keyForSubindex(qint64 parameter) const
{
    // A stored 0 means "no parameter" in both lists, so it never answers for a parameter number.
    if (parameter < 0)
        return {};
    // Takes a parameter counted from 0, one less than subindexForKey returns. Parameter 2 matches
    // a light field storing 3 or, failing that, a subindex field storing 2. Parameter 0 can be
    // found only among the light fields, as a light field storing 1.
    for (const auto &field : m_lightInfoFields->fields()) {
        const auto info = std::dynamic_pointer_cast<QVSubindexField>(field);
        if (info && info->subindexIntValue() == parameter + 1)
            return info->key();
    }
    for (const auto &field : m_subindexFields->fields()) {
        const auto subindex = std::dynamic_pointer_cast<QVSubindexField>(field);
        if (subindex && parameter > 0 && subindex->subindexIntValue() == parameter)
            return subindex->key();
    }
    return {};
}

namespace
{

// Keeps the order of the list, because the positions in this result are the indexes used by the
// three methods below.
QList<std::shared_ptr<QVInfoPropertyField>> controllableFields(const QVInfoPropertyFields &list)
{
    QList<std::shared_ptr<QVInfoPropertyField>> controllable;
    for (const auto &field : list.fields()) {
        auto info = std::dynamic_pointer_cast<QVInfoPropertyField>(field);
        if (info && info->controlBoolValue())
            controllable.append(std::move(info));
    }
    return controllable;
}

} // namespace

qint64 QVDatabaseManager::countOfControlableLightInfoFields() const
{
    // The numbering runs through the controllable light fields and then all subindex fields: 4 of
    // the first and 3 of the second give 7, with indexes 0 to 3 and 4 to 6.
    return controllableFields(*m_lightInfoFields).size() + m_subindexFields->fields().size();
}

QString QVDatabaseManager::humanKeyForControlableLightInfoIndex(qint64 index) const
{
    const auto controllable = controllableFields(*m_lightInfoFields);
    const qint64 n = controllable.size();
    if (index < 0)
        return {};
    if (index < n) {
        const auto &field = controllable.at(index);
        // The colour field appears under a localized title in place of its own name;
        // indexOfControlableLightInfoHumanKey has to recognise the same title.
        return field->key() == ColorKey ? Strings::localized(ColorFrameTitle) : field->humanKey();
    }
    const auto &subindices = m_subindexFields->fields();
    // With 4 light fields, index 5 is subindex field 1. An index past the end or a null entry
    // gives a null string.
    if (index - n < subindices.size() && subindices.at(index - n))
        return subindices.at(index - n)->humanKey();
    return {};
}

qint64 QVDatabaseManager::indexOfControlableLightInfoHumanKey(const QString &humanKey) const
{
    const auto controllable = controllableFields(*m_lightInfoFields);
    const bool isColorTitle = humanKey == Strings::localized(ColorFrameTitle);
    for (qint64 i = 0; i < controllable.size(); ++i) {
        const auto &field = controllable.at(i);
        // The colour title is matched by key alone, so another field that happens to bear that
        // title is not taken for it. For other text names are compared, which lets the colour
        // field also be found by its own name.
        if (isColorTitle ? field->key() == ColorKey : field->humanKey() == humanKey)
            return i;
    }
    const qint64 subindex = m_subindexFields->indexOfFieldWithHumanKey(humanKey);
    // The list's own not-found value becomes -1 here; adding it to the count would produce a false
    // index.
    return subindex == QVPropertyFields::NotFound ? -1 : controllable.size() + subindex;
}

QStringList QVDatabaseManager::reportKeyTitles() const
{
    QStringList titles;
    for (const auto &field : m_lightInfoFields->fields()) {
        const auto info = std::dynamic_pointer_cast<QVInfoPropertyField>(field);
        // Hidden fields are left out only here; the key and report lists below are filtered by
        // reportable alone.
        if (info && !info->hidden() && info->reportable())
            titles << info->humanKey();
    }
    for (const QVPropertyFields *list : {m_keyFields.get(), m_reportFields.get()})
        for (const auto &field : list->fields())
            if (field && field->reportable())
                titles << field->humanKey();
    return titles;
}

QString QVDatabaseManager::keyForReportKeyTitle(const QString &title) const
{
    // Searches in the order in which reportKeyTitles lists them, so a title that occurs in two
    // lists belongs to the earlier one.
    for (const QVPropertyFields *list : {static_cast<const QVPropertyFields *>(m_lightInfoFields.get()),
                                         static_cast<const QVPropertyFields *>(m_keyFields.get()),
                                         static_cast<const QVPropertyFields *>(m_reportFields.get())}) {
        if (const auto field = list->fieldForHumanKey(title))
            return field->key();
    }
    return {};
}

QString QVDatabaseManager::titleForReportColumnKey(const QString &key, bool inHeader) const
{
    if (const auto field = m_lightInfoFields->fieldForKey(key))
        return field->humanKey();
    if (const auto field = m_keyFields->fieldForKey(key))
        return field->humanKey();
    // Tested before the report fields, so a name given to "space" there is not used. The header
    // cell stays blank, while elsewhere the column needs a word to be recognised by.
    if (key == QLatin1String("space"))
        return inHeader ? QStringLiteral("") : QStringLiteral("Space");
    if (const auto field = m_reportFields->fieldForKey(key))
        return field->humanKey();
    return Strings::localized(key);
}

QString QVDatabaseManager::categoryForCategoryIndex(qint64 index) const
{
    // Indexes skip the first entry of the list. With categories A, B, C, index 0 is B, index 1 is
    // C, and -1 or 2 gives a null string.
    if (index + 1 < 1 || index + 1 >= m_categories.size())
        return {};
    return m_categories.at(index + 1);
}

qint64 QVDatabaseManager::categoryIndexForName(const QString &name) const
{
    const qsizetype position = m_categories.indexOf(name);
    // The reverse of categoryForCategoryIndex: with A, B, C, the name C at position 2 gives index
    // 1. The first entry gives -1.
    return position < 0 ? NotFound : position - 1;
}

namespace
{

qint64 categoryNumberForKey(const QVInfoPropertyFields &light, const QVInfoPropertyFields &position,
                            const QString &key)
{
    qint64 c = light.categoryForKey(key);
    if (c == QVPropertyFields::NotFound)
        c = position.categoryForKey(key);
    // A key without a category in either list counts as number 0, the first entry.
    return c == QVPropertyFields::NotFound ? 0 : c;
}

} // namespace

qint64 QVDatabaseManager::categoryIndexForKey(const QString &key) const
{
    // Turns the position stored with the field into an index that skips the first entry: a stored
    // 2 gives 1, and a key without a category gives -1.
    return categoryNumberForKey(*m_lightInfoFields, *m_positionInfoFields, key) - 1;
}

QString QVDatabaseManager::categoryNameForKey(const QString &key) const
{
    const qint64 c = categoryNumberForKey(*m_lightInfoFields, *m_positionInfoFields, key);
    // The number is a plain position here, with no shift, so a key without a category gets the
    // first entry's name. It is stored apart from the category list and may lie beyond its end.
    if (c < 0 || c >= m_categories.size())
        return {};
    return m_categories.at(c);
}

QVariantMap QVDatabaseManager::positionInfoDictionaryWithDictionary(const QVariantMap *dictionary,
                                                                    bool forPath) const
{
    QVariantMap result;
    for (const auto &field : m_positionInfoFields->fields()) {
        const auto info = std::dynamic_pointer_cast<QVInfoPropertyField>(field);
        // Controllable fields are included only for a path.
        if (!info || (info->controlBoolValue() && !forPath))
            continue;
        const QVariant value = dictionary ? dictionary->value(info->key()) : QVariant();
        // Each field that is kept gets an entry, with empty text where the source has no value or
        // is null. Source keys that match no position field are dropped.
        result.insert(info->key(), value.isValid() ? value : QVariant(QStringLiteral("")));
    }
    return result;
}

QString QVDatabaseManager::fieldNamesText() const
{
    QString text = QStringLiteral("!");
    m_lightInfoFields->addFieldsToString(text);
    m_positionInfoFields->addFieldsToString(text);
    return text;
}

void QVDatabaseManager::writeFieldNames() const
{
    const QByteArray text = fieldNamesText().toUtf8();
    // The length is passed explicitly because it counts UTF-8 bytes, which can be more than the
    // characters in the string.
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is usually held in a buffer; flushing hands the text over at once.
    std::fflush(stdout);
}
