/*
 * Holds one instrument type of a key: a kind, a dictionary of its fields, a drawing symbol and,
 * for types with the scroll field, a device record. An entry is filled from a kind, from XML or
 * from an archive; the archive route has no database at hand, so it leaves the kind as a pending
 * name until setKindWithDatabase resolves it. Values set through setObject go to setters that may
 * compute what is stored, while copying and archive reading put the dictionary in place as it is.
 * The dictionary has to be ready before the symbol and device steps, which write to it or read it.
 * Changes to the key ID of an indexed entry raise a shared counter that tells a key its index is
 * out of date.
 */
#include "database/QVKeyEntry.h"
#include "platform/VariantNumbers.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "database/QVKeyDistanceConverter.h"
#include "dmx/QVDeviceInfo.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "libraries/QVSymbolManager.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShapeWorld.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace
{
// The fallback kind: used when an entry names no kind or one the database lacks, and written out
// when the entry has none.
const QString Misc = QStringLiteral("misc");

// Fields that accept an illumination at a distance, such as "100fc@20", as well as a plain value;
// see setCandela.
bool isCandelaKey(const QString &key)
{
    return key == QLatin1String("cd") || key == QLatin1String("cd_w") || key == QLatin1String("cd_t");
}

// Fields that accept a width at a distance, such as "10@20", as well as a plain angle; see
// setAngle.
bool isAngleKey(const QString &key)
{
    static const QStringList keys{"beam", "bm_w",  "bm_t",  "bm_x",  "bm_y",
                                  "abm",  "abm_w", "abm_t", "abm_x", "abm_y"};
    return keys.contains(key);
}

// One counter for all entries, so a key can compare a single number instead of checking every
// entry it has indexed. A rise says that some indexed key ID changed, not which one or in which
// key.
std::atomic<quint64> keyIDChanges{0};

// The flag tells whether the identifier itself was known, so a caller can warn about a fallback.
// The result can still be null when the database has no "misc" kind either, which is why callers
// test it before asking for its dictionary.
std::shared_ptr<QVKind> kindOrMisc(const QVDatabaseManager &database, const QString &identifier, bool *found)
{
    auto kind = database.kindForID(identifier);
    *found = kind != nullptr;
    return kind ? kind : database.kindForID(Misc);
}
} // namespace

// Remembers the key ID at the start of a change, and does so just for indexed entries, since no
// index depends on the others.
QVKeyEntry::KeyIDWatch::KeyIDWatch(const QVKeyEntry &entry) : m_entry(entry)
{
    if (entry.m_indexed)
        m_before = entry.keyID();
}

// Compares at the end of the scope, so early returns are covered too. Watches may nest, as when a
// reader calls setObject, and one change can then raise the counter more than once; what matters
// is that the number differs.
QVKeyEntry::KeyIDWatch::~KeyIDWatch()
{
    if (m_before && m_entry.keyID() != *m_before)
        ++keyIDChanges;
}

quint64 QVKeyEntry::indexedKeyIDChanges()
{
    return keyIDChanges;
}

// The device record is shared and may outlive this entry, so its back pointer must be cleared. The
// owner test leaves it alone if another entry has taken the record over since.
QVKeyEntry::~QVKeyEntry()
{
    if (m_deviceInfo && m_deviceInfo->owner() == this)
        m_deviceInfo->setOwner(nullptr);
}

void QVKeyEntry::initWithKind(const std::shared_ptr<QVKind> &kind)
{
    const KeyIDWatch watch(*this);
    m_kind = kind;
    m_pendingKind.reset();
    m_dictionary = kind ? kind->keyDictionary() : QVariantMap();
    // Must follow the dictionary assignment, which would otherwise overwrite the ID. It replaces
    // any symbol ID the kind's own dictionary brings.
    setSymbolID(QStringLiteral("1"), nullptr);
    initDeviceInfo();
    m_keepInKey = false;
    m_count = 0;
}

QVKeyEntryPtr QVKeyEntry::entryWithKind(const std::shared_ptr<QVKind> &kind)
{
    auto entry = std::make_shared<QVKeyEntry>();
    entry->initWithKind(kind);
    return entry;
}

void QVKeyEntry::initWithXMLObject(const ZQXMLObject &kentry, const QVDatabaseManager &database)
{
    const KeyIDWatch watch(*this);
    const QString tag = kentry.ident();
    auto query = [&](const QString &path) {
        return kentry.oneForQuery(QStringLiteral("<%1>%2").arg(tag, path));
    };
    bool found = false;
    const auto kindElement = kentry.childWithIdent(KindTag);
    m_kind = kindOrMisc(database, kindElement ? kindElement->data().value_or(QString()) : Misc, &found);
    m_pendingKind.reset();
    m_dictionary = m_kind ? m_kind->keyDictionary() : QVariantMap();
    // The fields are those of the kind under the one rule for a field's name, as the archive
    // reader admits no other.
    m_dictionary.removeIf([](QVariantMap::iterator field) { return !isWritableFieldName(field.key()); });
    // Loops over a copy of the names because setObject inserts into the dictionary during the
    // loop. Child elements that are not fields of the kind are not looked at here.
    const QStringList keys = m_dictionary.keys();
    for (const QString &key : keys) {
        if (const auto child = kentry.childWithIdent(key))
            setObject(child->data().value_or(QString()), key);
    }
    // Comes after the fields, so a symbol stored inside the element replaces the one found through
    // the symbol ID; the ID itself stays in the dictionary.
    if (const auto symbol = query(QStringLiteral("<%1><%2>").arg(CustomSymbolKey, QVSymbol::SymbolTag))) {
        auto custom = std::make_shared<QVSymbol>();
        custom->initWithXMLObject(*symbol);
        m_symbol = custom;
        m_hasCustomSymbol = true;
    }
    if (const auto device = kentry.childWithIdent(DeviceKey))
        setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*device));
    else
        initDeviceInfo();
    const auto keep = kentry.childWithIdent(KeepKey);
    m_keepInKey = keep && keep->boolData();
}

QVKeyEntryPtr QVKeyEntry::entryWithXMLObject(const ZQXMLObject &kentry, const QVDatabaseManager &database)
{
    auto entry = std::make_shared<QVKeyEntry>();
    entry->initWithXMLObject(kentry, database);
    return entry;
}

// Numbers are taken as points and become ruler text when a converter is given. Values stored as
// text, such as computed candela and angles, go out unchanged.
QString QVKeyEntry::xmlDataStringForKey(const QString &key, const QVKeyDistanceConverter *converter) const
{
    const QVariant value = m_dictionary.value(key);
    if (converter && isNumberVariant(value))
        return converter->rulerStringFromFloat(value.toDouble());
    return value.toString();
}

ZQXMLObjectPtr QVKeyEntry::xmlObjectWithDistanceConverter(const QVKeyDistanceConverter *converter) const
{
    auto kentry = ZQXMLObject::objectWithIdent(KeyEntryTag);
    kentry->addChildWithIdent(KindTag, m_kind ? m_kind->key() : Misc);
    for (auto it = m_dictionary.cbegin(); it != m_dictionary.cend(); ++it)
        kentry->addChildWithIdent(it.key(), xmlDataStringForKey(it.key(), converter));
    if (m_hasCustomSymbol && m_symbol)
        kentry->addChildWithIdent(CustomSymbolKey)->adoptChild(m_symbol->xmlObject());
    if (m_deviceInfo)
        kentry->adoptChild(m_deviceInfo->xmlObject());
    // Written just when set; a reader takes a missing element as false.
    if (m_keepInKey)
        kentry->addChildWithIdent(KeepKey, QStringLiteral("y"));
    return kentry;
}

void QVKeyEntry::encodeWithCoder(KeyedArchiver &coder) const
{
    // An entry whose kind is still pending saves the pending name, so reading and saving again
    // before a database is matched does not turn it into "misc".
    coder.encodeObject(QVariant(m_kind ? m_kind->key() : m_pendingKind.value_or(Misc)), KindKey);
    coder.encodeObject(QVariant(m_dictionary), DictionaryKey);
    if (m_hasCustomSymbol && m_symbol)
        coder.encodeObject(ArchivableRef(m_symbol), CustomSymbolKey);
    if (m_deviceInfo)
        coder.encodeObject(ArchivableRef(m_deviceInfo), DeviceKey);
    if (m_keepInKey)
        coder.encodeBool(true, KeepKey);
}

// Letters, digits and the marks the field database uses: what reads back as the same tag. The
// one rule for a key field's name: the kind's readers leave out what it refuses, the type's XML
// reader holds only its kind's fields, and its archive reader refuses any other as damage.
bool QVKeyEntry::isWritableFieldName(const QString &name)
{
    if (name.isEmpty())
        return false;
    // Checks UTF-16 units one by one, so a letter outside the basic plane, stored as two
    // surrogates, is refused. "a_b.1" passes; "a b" and the empty name do not.
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'.' && c != u'+')
            return false;
    }
    return true;
}

bool QVKeyEntry::initWithCoder(KeyedUnarchiver &coder)
{
    const KeyIDWatch watch(*this);
    m_kind.reset();
    // There is no database here to look the kind up in, so just its name is kept. Until
    // setKindWithDatabase runs, the entry has no kind, and everything that asks the kind for light
    // fields or beam type gets an empty or false answer.
    m_pendingKind = coder.decodeStringForKey(KindKey);
    // Taken as stored, without setObject: values were already converted when first set, and must
    // not be looked up or computed again.
    m_dictionary = coder.decodeDictionaryForKey(DictionaryKey).value_or(QVariantMap());
    // Each field is an element of the XML form, so a name that cannot be one means damage.
    for (auto it = m_dictionary.cbegin(); it != m_dictionary.cend(); ++it) {
        if (!isWritableFieldName(it.key())) {
            coder.failWithError(
                QStringLiteral("The plot file is damaged: an instrument type has a field named \"%1\".")
                    .arg(it.key()));
            return false;
        }
    }
    if (auto custom = coder.decodeObjectOfClass<QVSymbol>(CustomSymbolKey)) {
        m_symbol = custom;
        m_hasCustomSymbol = true;
    } else {
        // Uses the symbol ID from the dictionary just decoded, so it cannot move above that step.
        m_symbol = QVSymbolManager::sharedSymbolForID(symbolID());
        m_hasCustomSymbol = false;
    }
    if (auto device = coder.decodeObjectOfClass<QVDeviceInfo>(DeviceKey))
        setDeviceInfo(device);
    else
        initDeviceInfo();
    m_keepInKey = coder.containsValueForKey(KeepKey) && coder.decodeBoolForKey(KeepKey);
    m_count = 0;
    return !coder.failed();
}

// Starts from the kind's defaults and lays this entry's values over them directly, without the
// conversions of setObject. A custom symbol is shared with the copy, but the device record is
// duplicated because it can point back to just one owner. The copy is not given this entry's
// owning key.
QVKeyEntryPtr QVKeyEntry::copy() const
{
    auto entry = entryWithKind(m_kind);
    entry->m_pendingKind = m_pendingKind;
    for (auto it = m_dictionary.cbegin(); it != m_dictionary.cend(); ++it)
        entry->m_dictionary.insert(it.key(), it.value());
    entry->setSymbolID(symbolID(), m_hasCustomSymbol ? m_symbol : nullptr);
    if (m_deviceInfo)
        entry->setDeviceInfo(m_deviceInfo->copy());
    entry->m_keepInKey = m_keepInKey;
    entry->m_count = m_count;
    return entry;
}

// Takes over another entry's values as the given database understands them: the kind is looked up
// there by name, and fields that kind does not have are left behind. The use count and the owning
// key of this entry stay as they are.
void QVKeyEntry::setWithKeyEntry(const QVKeyEntry &other, const QVDatabaseManager &database)
{
    const KeyIDWatch watch(*this);
    bool found = false;
    m_kind =
        kindOrMisc(database, other.m_kind ? other.m_kind->key() : other.m_pendingKind.value_or(Misc), &found);
    if (!found)
        ZQStatusReporter::reportStatus(QStringLiteral("Warning:  setWithKeyEntry, no kind found.\n"));
    m_pendingKind.reset();
    m_dictionary = m_kind ? m_kind->keyDictionary() : QVariantMap();
    const QStringList keys = m_dictionary.keys();
    for (const QString &key : keys) {
        if (const auto value = other.objectForKey(key))
            setObject(*value, key);
    }
    // Repeated after the loop because setObject picks a symbol by ID alone; this passes on the
    // other entry's own custom symbol.
    setSymbolID(other.symbolID(), other.m_hasCustomSymbol ? other.m_symbol : nullptr);
    if (other.m_deviceInfo)
        setDeviceInfo(other.m_deviceInfo->copy());
    else
        initDeviceInfo();
    m_keepInKey = other.m_keepInKey;
}

// Finishes an archive read, or moves an entry to another database. The pending name goes before
// the present kind. If neither is known the entry becomes "misc", and the name that was looked for
// is not kept.
void QVKeyEntry::setKindWithDatabase(const QVDatabaseManager &database)
{
    const KeyIDWatch watch(*this);
    const QString identifier = m_pendingKind ? *m_pendingKind : (m_kind ? m_kind->key() : Misc);
    m_pendingKind.reset();
    bool found = false;
    m_kind = kindOrMisc(database, identifier, &found);
    if (!found)
        ZQStatusReporter::reportStatus(QStringLiteral("Warning: setKindWithDatabase, no kind found.\n"));
    QVariantMap dictionary = m_kind ? m_kind->keyDictionary() : QVariantMap();
    // The entry's values win over the kind's defaults, and fields unknown to the kind are kept,
    // unlike in setWithKeyEntry and convertToKind.
    for (auto it = m_dictionary.cbegin(); it != m_dictionary.cend(); ++it)
        dictionary.insert(it.key(), it.value());
    m_dictionary = dictionary;
}

// Changes the kind and keeps just the values whose fields the new kind also lists; its other
// fields get their defaults. A null kind leaves the dictionary empty.
void QVKeyEntry::convertToKind(const std::shared_ptr<QVKind> &kind)
{
    const KeyIDWatch watch(*this);
    QVariantMap dictionary = kind ? kind->keyDictionary() : QVariantMap();
    if (kind) {
        for (const QString &key : kind->keyFields()) {
            // Reads from the old dictionary, so the new one is built aside and assigned after the
            // loop.
            if (const auto value = objectForKey(key))
                dictionary.insert(key, *value);
        }
    }
    m_kind = kind;
    m_pendingKind.reset();
    m_dictionary = dictionary;
    // An existing device record survives when the new kind also scrolls, keeping its settings; it
    // is dropped when the scroll field is gone, and created when the field is new.
    if (m_deviceInfo && !m_dictionary.contains(ScrollKey))
        setDeviceInfo(nullptr);
    else if (!m_deviceInfo)
        initDeviceInfo();
}

// Tells a missing field (no value) from one that is present but empty; stringForKey gives an empty
// string for both.
std::optional<QVariant> QVKeyEntry::objectForKey(const QString &key) const
{
    const auto it = m_dictionary.constFind(key);
    if (it == m_dictionary.cend())
        return std::nullopt;
    return *it;
}

QString QVKeyEntry::stringForKey(const QString &key) const
{
    return m_dictionary.value(key).toString();
}

// The entry point for edited and read values. Symbol, lamp, candela and angle fields have side
// effects or a short notation, so they go to their own setters; anything else is stored as given.
void QVKeyEntry::setObject(const QVariant &value, const QString &key)
{
    if (key == SymbolIDKey) {
        const QString identifier = value.toString();
        setSymbolID(identifier, QVSymbolManager::sharedCustomSymbolForID(identifier));
    } else if (key == LampKey) {
        setLamp(value.toString());
    } else if (isCandelaKey(key)) {
        setCandela(value.toString(), key);
    } else if (isAngleKey(key)) {
        setAngle(value.toString(), key);
    } else {
        const KeyIDWatch watch(*this);
        m_dictionary.insert(key, value);
    }
}

// Replaces the fields raw: nothing is converted, and the symbol and device record are not brought
// into line with the new values.
void QVKeyEntry::setDictionary(const QVariantMap &dictionary)
{
    const KeyIDWatch watch(*this);
    m_dictionary = dictionary;
}

void QVKeyEntry::setLamp(const QString &lamp)
{
    m_dictionary.insert(LampKey, lamp);
    if (!m_owner)
        return;
    // The watts follow the lamp when the owning key knows it. With no owner or an unknown lamp the
    // present watts stay.
    if (const auto watts = m_owner->wattsForLamp(lamp))
        m_dictionary.insert(WattsKey, *watts);
}

// "100fc@20" is split into illumination 100 and distance 20 and stored as 20 * 20 * 100 = "40000".
// Lux works the same way, with the distance in metres. Text without either mark is stored
// untouched.
void QVKeyEntry::setCandela(const QString &candela, const QString &key)
{
    QString separator;
    if (candela.contains(QLatin1String("fc@")))
        separator = QStringLiteral("fc@");
    else if (candela.contains(QLatin1String("lux@")))
        separator = QStringLiteral("lux@");
    else {
        m_dictionary.insert(key, candela);
        return;
    }
    const qsizetype at = candela.indexOf(separator);
    setIllumination(leadingDouble(candela.left(at)), leadingDouble(candela.mid(at + separator.size())), key);
}

void QVKeyEntry::setIllumination(double illumination, double distance, const QString &key)
{
    // Beyond the 32-bit range the value saturates rather than wrapping into nonsense.
    double candela = std::trunc(distance * distance * illumination);
    // Infinity times zero gives NaN, which the clamp below would let through, and converting NaN
    // to an integer is undefined.
    if (std::isnan(candela))
        candela = 0;
    candela = std::clamp(candela, double(std::numeric_limits<qint32>::min()),
                         double(std::numeric_limits<qint32>::max()));
    m_dictionary.insert(key, QString::number(qint32(candela)));
}

void QVKeyEntry::setAngle(const QString &angle, const QString &key)
{
    const qsizetype at = angle.indexOf(u'@');
    if (at < 0) {
        m_dictionary.insert(key, angle);
        return;
    }
    const double width = QVShapeWorld::floatWithAnnotatedObject(angle.left(at), false);
    const double distance = QVShapeWorld::floatWithAnnotatedObject(angle.mid(at + 1), false);
    // Full angle of a beam of that width at that distance, with 57.296 degrees to the radian.
    // Width 10 at distance 20 gives 2 * atan(10 / 40), stored as "28.07". A width at distance zero
    // divides to infinity and ends as "180.00"; zero by zero is the NaN caught below.
    double degrees = 2 * std::atan(width / (2 * distance)) * 57.296;
    if (std::isnan(degrees))
        degrees = 0; // nothing at no distance
    m_dictionary.insert(key, QString::asprintf("%3.2f", degrees));
}

// Keeps the ID, the symbol and the custom flag in step. The flag decides whether the symbol is
// saved with the entry or found again by its ID in the shared symbols.
void QVKeyEntry::setSymbolID(const QString &identifier, const std::shared_ptr<QVSymbol> &customSymbol)
{
    m_dictionary.insert(SymbolIDKey, identifier);
    if (customSymbol) {
        m_symbol = customSymbol;
        m_hasCustomSymbol = true;
    } else {
        m_symbol = QVSymbolManager::sharedSymbolForID(identifier);
        m_hasCustomSymbol = false;
    }
}

const QVDMXColorNames *QVKeyEntry::colorNamesForDevice() const
{
    return m_owner;
}

// A borrowed pointer: the owning key holds the database, and may be given another, so ask again
// rather than store it.
const QVDeviceKeyNames *QVKeyEntry::keyNamesForDevice() const
{
    return m_owner ? m_owner->databaseManager().get() : nullptr;
}

void QVKeyEntry::setDeviceInfo(const std::shared_ptr<QVDeviceInfo> &info)
{
    // Releases the old record before taking the new one. Passing the record already held is fine:
    // its owner is cleared here and set again below.
    if (m_deviceInfo && m_deviceInfo->owner() == this)
        m_deviceInfo->setOwner(nullptr);
    m_deviceInfo = info;
    if (m_deviceInfo)
        m_deviceInfo->setOwner(this);
}

// Replaces whatever record there was: a fresh one for a type with the scroll field, none for the
// others.
void QVKeyEntry::initDeviceInfo()
{
    setDeviceInfo(m_dictionary.contains(ScrollKey) ? QVDeviceInfo::deviceInfo() : nullptr);
}

std::optional<QString> QVKeyEntry::mixType() const
{
    if (const auto value = objectForKey(QStringLiteral("mixtype")))
        return value->toString();
    return std::nullopt;
}

QStringList QVKeyEntry::lightInfoFields() const
{
    return m_kind ? m_kind->lightInfoFieldsForMixType(mixType()) : QStringList();
}

bool QVKeyEntry::hasLightField(const QString &key) const
{
    return m_kind && m_kind->hasLightField(key, mixType());
}

// Without an owning key there is no database, and the kind is then given null for the field list.
// Without a kind the result is empty.
QVariantMap QVKeyEntry::lightInfoDictionaryWithDictionary(const QVariantMap *dictionary) const
{
    if (!m_kind)
        return {};
    const QVDatabaseManager *database = m_owner ? m_owner->databaseManager().get() : nullptr;
    return m_kind->lightInfoDictionaryWithDictionary(dictionary, mixType(),
                                                     database ? &database->lightInfoFields() : nullptr);
}

QString QVKeyEntry::nameWithUseCountStringShowingInventoryIfAvailable(bool showInventory) const
{
    qint64 divisor = leadingInt(stringForKey(QStringLiteral("cpf")));
    // A missing, zero or non-numeric value counts as one, which also avoids dividing by zero.
    if (divisor == 0)
        divisor = 1;
    const qint64 have = leadingInt(stringForKey(QStringLiteral("have")));
    const QString name = stringForKey(NameKey);
    // Both numbers are divided and rounded down. With a count of 11, "cpf" 4 and "have" 20, the
    // text after the name is "(2/5)". Without a positive "have" just the use count is shown.
    if (have > 0 && showInventory)
        return QStringLiteral("%1  (%2/%3)").arg(name).arg(m_count / divisor).arg(have / divisor);
    return QStringLiteral("%1  (%2)").arg(name).arg(m_count / divisor);
}

// With use counts switched on, the full name is left out. The inventory preference is stored as
// "ignores", hence the negation.
QString QVKeyEntry::labelText() const
{
    const UserDefaults &defaults = UserDefaults::standard();
    if (defaults.boolForKey(QStringLiteral("show_key_use_counts")))
        return nameWithUseCountStringShowingInventoryIfAvailable(
            !defaults.boolForKey(QStringLiteral("key_use_count_ignores_inventory")));
    const QString name = stringForKey(NameKey);
    const QString fullName = stringForKey(FullNameKey);
    return fullName.isEmpty() ? name : QStringLiteral("%1 / %2").arg(name, fullName);
}

// Has its own switch for showing counts but shares the inventory preference with labelText. The
// full name is not added in either case.
QString QVKeyEntry::keyBlockLabel() const
{
    const UserDefaults &defaults = UserDefaults::standard();
    if (!defaults.boolForKey(QStringLiteral("key_block_show_use_counts")))
        return stringForKey(NameKey);
    return nameWithUseCountStringShowingInventoryIfAvailable(
        !defaults.boolForKey(QStringLiteral("key_use_count_ignores_inventory")));
}

// Ignores case and looks in both names; an empty search string matches every entry.
bool QVKeyEntry::containsString(const QString &string) const
{
    return stringForKey(NameKey).contains(string, Qt::CaseInsensitive) ||
           stringForKey(FullNameKey).contains(string, Qt::CaseInsensitive);
}

// An entry whose kind is missing or still pending matches nothing, so all the beam tests below
// answer false for it.
bool QVKeyEntry::kindKeyIsOneOf(std::initializer_list<const char *> keys) const
{
    if (!m_kind)
        return false;
    for (const char *key : keys) {
        if (m_kind->key() == QLatin1String(key))
            return true;
    }
    return false;
}

bool QVKeyEntry::beamIsFixed() const
{
    return kindKeyIsOneOf({"ers", "fl"});
}

// The three beam tests name different kinds, so at most one is true, and a kind in none of the
// lists answers false to all.
bool QVKeyEntry::beamIsOval() const
{
    return kindKeyIsOneOf({"par", "strip"});
}

bool QVKeyEntry::beamIsVariable() const
{
    return kindKeyIsOneOf({"zers", "fres"});
}

// For a strip, adds up the numbers in "lpc": "3-3-3" gives 9 and "4|4" gives 8. A dash anywhere
// makes the dash the separator.
qint32 QVKeyEntry::framesNeeded() const
{
    if (!isStrip())
        return 1;
    const QString lamps = stringForKey(QStringLiteral("lpc"));
    const QString separator = lamps.contains(u'-') ? QStringLiteral("-") : QStringLiteral("|");
    qint64 sum = 0;
    for (const QString &piece : substringsUsingSeperator(lamps, separator))
        sum += leadingInt(piece);
    // Empty or unreadable text still needs one frame. The sum is kept in 64 bits so that large
    // numbers are capped rather than wrapped.
    return sum < 1 ? 1 : qint32(std::min<qint64>(sum, std::numeric_limits<qint32>::max()));
}
