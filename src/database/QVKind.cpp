/*
 * Holds the two field lists of an instrument kind and works out from them which information a
 * light of that kind carries. The lists come in from XML or an archive, with the key fields
 * filtered on the way, and go out through the matching writers. Mix types take one path:
 * mixFieldsForMixType turns a name, or an empty one by way of the kind's key, into colour fields
 * that replace the listed mix keys. The resulting keys and a blank dictionary of them are cached
 * in the kind, so lightInfoKeys has to run before the blank is used.
 */
#include "database/QVKind.h"

#include "database/QVInfoPropertyFields.h"
#include "database/QVKeyEntry.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <algorithm>

namespace
{

// The flag wins over the name: a mix type given as "rgb" gets the "3led" fields, and the table has
// no "rgb" entry of its own. An unlisted name gives the empty list. Both results are references to
// statics, so they outlive the call.
const QStringList &mixFieldsOfEffectiveType(const QString &mixType, bool givenAsRgb)
{
    static const QStringList none;
    static const QHash<QString, QStringList> table = {
        {"cmy", {"mixCy", "mixMg", "mixYl"}},
        {"hsi", {"mixHue", "mixSat"}},
        {"3led", {"mixRd", "mixGn", "mixBl"}},
        {"7led", {"mixCy", "mixRd", "mixGn", "mixBl", "mixRo", "mixAm", "mixIn"}},
        {"7led+", {"mixCy", "mixRd", "mixGn", "mixBl", "mixWh", "mixAm", "mixIn"}},
        {"7led2", {"mixCy", "mixRd", "mixGn", "mixBl", "mixAm", "mixIn", "mixLm"}},
        {"rgba", {"mixRd", "mixGn", "mixBl", "mixAm"}},
        {"rgbw", {"mixRd", "mixGn", "mixBl", "mixWh"}},
        {"rgbaw", {"mixRd", "mixGn", "mixBl", "mixAm", "mixWh"}},
        {"rgbawv", {"mixRd", "mixGn", "mixBl", "mixAm", "mixWh", "mixIn"}},
        {"wwc", {"mixWW", "mixWh"}},
        {"ccw", {"mixCW", "mixWh"}},
    };
    if (givenAsRgb)
        return table.find(QStringLiteral("3led")).value();
    auto it = table.find(mixType);
    return it == table.end() ? none : it.value();
}

// A prefix test, so it matches "mixtype" as well as "mixCy".
bool isMixKey(const QString &key)
{
    return key.startsWith(QLatin1String("mix"));
}

// The sort is stable: keys that compare equal keep the order they had.
void sortUsingMaster(QStringList &keys, const QVPropertyFields &master)
{
    std::stable_sort(keys.begin(), keys.end(), [&master](const QString &a, const QString &b) {
        return compareFieldsUsingMaster(a, b, master) < 0;
    });
}

// A <fid> without text still yields an entry, an empty one, so the list has one entry per element
// found.
QStringList fidTexts(const ZQXMLObject &pfield, const QString &query)
{
    QStringList keys;
    for (const auto &fid : pfield.allForQuery(query))
        keys.append(fid->data().value_or(QString()));
    return keys;
}

// The container element is written even for an empty list, and the keys keep their order.
void addFids(ZQXMLObject &pfield, const QString &container, const QStringList &keys)
{
    const auto element = pfield.addChildWithIdent(container);
    for (const QString &key : keys)
        element->addChildWithIdent(QVKind::FieldIDTag, key);
}

// Absent reads as empty; anything but an array of strings fails the read.
QStringList decodeKeys(KeyedUnarchiver &coder, const QString &key)
{
    // An item must be a string already: a number is refused although QVariant could convert it.
    // The failure is recorded in the coder and no partial list is returned, so initWithCoder sees
    // it through failed().
    QStringList keys;
    const auto array = coder.decodeArrayForKey(key);
    if (!array)
        return keys;
    for (const QVariant &item : *array) {
        if (item.metaType() != QMetaType::fromType<QString>()) {
            coder.failWithError(QStringLiteral("A kind's field list holds something other than keys."));
            return {};
        }
        keys.append(item.toString());
    }
    return keys;
}

// The key fields of a kind become the fields of its instrument types, each an element of the XML
// plot named by the field: a name that cannot be one (QVKeyEntry::isWritableFieldName) is left
// out, and said so, by both readers of a kind, as the type's own readers never hold it. Every field
// the program's field database names passes.
QStringList writableKeyFields(QStringList keys, const QString &kind)
{
    keys.removeIf([&kind](const QString &name) {
        if (QVKeyEntry::isWritableFieldName(name))
            return false;
        ZQStatusReporter::reportStatus(
            QStringLiteral("The kind \"%1\" names a key field \"%2\", which no instrument type can hold; it was left out.")
                .arg(kind, name));
        return true;
    });
    return keys;
}

} // namespace

std::shared_ptr<QVPropertyField> QVKind::copy() const
{
    return std::make_shared<QVKind>(*this);
}

// The base merges its own properties first, then the lists are taken over whole, not united: an
// empty list in the other kind empties this one.
void QVKind::mergeFieldProperties(const QVPropertyField &other)
{
    QVPropertyField::mergeFieldProperties(other);
    updateFieldProperties(other);
}

void QVKind::updateFieldProperties(const QVPropertyField &other)
{
    // A plain property field has no lists to give, so the kind keeps its own.
    if (auto *kind = dynamic_cast<const QVKind *>(&other)) {
        m_keyFields = kind->m_keyFields;
        m_lightInfoFields = kind->m_lightInfoFields;
    }
}

void QVKind::initWithXMLObject(const ZQXMLObject &pfield)
{
    // The base class goes first because key(), which names the kind in the report about a left-out
    // field, belongs to it. Only the key fields are filtered; the information fields are taken as
    // read.
    QVPropertyField::initWithXMLObject(pfield);
    m_keyFields = writableKeyFields(
        fidTexts(pfield, QStringLiteral("<%1><%2><%3>").arg(FieldTag, KeyFieldsTag, FieldIDTag)), key());
    m_lightInfoFields =
        fidTexts(pfield, QStringLiteral("<%1><%2><%3>").arg(FieldTag, InfoFieldsTag, FieldIDTag));
}

void QVKind::addXMLChildren(ZQXMLObject &pfield) const
{
    QVPropertyField::addXMLChildren(pfield);
    addFids(pfield, KeyFieldsTag, m_keyFields);
    addFids(pfield, InfoFieldsTag, m_lightInfoFields);
}

void QVKind::encodeWithCoder(KeyedArchiver &coder) const
{
    QVPropertyField::encodeWithCoder(coder);
    coder.encodeObject(QVariant(m_keyFields), KeyFieldsKey);
    coder.encodeObject(QVariant(m_lightInfoFields), InfoFieldsKey);
}

// Reading goes on after a failure, so on false the kind may be half filled, for example with key
// fields but no information fields.
bool QVKind::initWithCoder(KeyedUnarchiver &coder)
{
    QVPropertyField::initWithCoder(coder);
    m_keyFields = writableKeyFields(decodeKeys(coder, KeyFieldsKey), key());
    m_lightInfoFields = decodeKeys(coder, InfoFieldsKey);
    return !coder.failed();
}

// Unlike the overload without a mix type, this answers true for "color" whenever the mix type has
// fields, since lightInfoFieldsForMixType adds it.
bool QVKind::hasLightField(const QString &key, const std::optional<QString> &mixType) const
{
    return lightInfoFieldsForMixType(mixType).contains(key);
}

std::optional<QStringList> QVKind::mixFieldsForMixType(const std::optional<QString> &mixType) const
{
    if (!mixType)
        return std::nullopt;
    QString effective = *mixType;
    // Only a kind with the key field "mixtype" has a mix derived for it. With an empty mix type,
    // "led7s" becomes "7led" and gets seven fields; a kind key outside the table finds no fields
    // and ends as nothing.
    if (effective.isEmpty()) {
        if (!hasKeyField(QStringLiteral("mixtype")))
            return std::nullopt;
        static const QHash<QString, QString> byKind = {
            {"cmymvr", "cmy"}, {"rgb", "rgba"},   {"rgba", "rgba"},
            {"led7", "7led"},  {"led7s", "7led"}, {"led7+", "7led+"},
        };
        effective = byKind.value(key());
    }
    // The flag looks at the mix type as given, not the derived one: an explicit "rgb" gives three
    // fields, while the kind "rgb" with an empty mix type becomes "rgba" and gives four.
    const QStringList &fields = mixFieldsOfEffectiveType(effective, *mixType == QLatin1String("rgb"));
    if (fields.isEmpty())
        return std::nullopt;
    return fields;
}

std::optional<QStringList> QVKind::colorMixFieldsForMixType(const std::optional<QString> &mixType) const
{
    return mixFieldsForMixType(mixType);
}

QString QVKind::colorMixKeyForSubindex(int subindex)
{
    static const char *const keys[] = {"mixHue", "mixSat", "mixCy", "mixMg", "mixYl",
                                       "mixRd",  "mixGn",  "mixBl", "mixRo", "mixAm",
                                       "mixIn",  "mixWh",  "mixWW", "mixCW", "mixLm"};
    // The 15 names cover 18 to 32, so 18 is "mixHue", 23 is "mixRd" and 32 is "mixLm". A new name
    // needs the upper bound raised with it.
    if (subindex < 18 || subindex > 32)
        return {};
    return QString::fromLatin1(keys[subindex - 18]);
}

// Without mix fields the list is returned unchanged, mix keys included. Otherwise the mix type's
// fields take their place at the end, followed by "color" if the kind does not list it.
QStringList QVKind::lightInfoFieldsForMixType(const std::optional<QString> &mixType) const
{
    const auto mixFields = mixFieldsForMixType(mixType);
    if (!mixFields)
        return m_lightInfoFields;
    QStringList result;
    for (const QString &key : m_lightInfoFields)
        if (!isMixKey(key))
            result.append(key);
    result.append(*mixFields);
    if (!m_lightInfoFields.contains(QStringLiteral("color")))
        result.append(QStringLiteral("color"));
    return result;
}

QStringList QVKind::lightInfoKeys(const std::optional<QString> &mixType, const QVInfoPropertyFields *fields) const
{
    // Asked once for every instrument read: the user fields' lookups are kept until the kind's
    // list, the mix type or a field definition changes.
    const quint64 revision = QVPropertyField::definitionRevision();
    // The key fields and kind key are compared too, because an empty mix type is resolved from
    // them. The valid flag keeps a first call from matching the default values.
    if (m_keysSource.valid && m_keysSource.fields == fields && m_keysSource.revision == revision &&
        m_keysSource.mixType == mixType && m_keysSource.lightInfoFields == m_lightInfoFields &&
        m_keysSource.keyFields == m_keyFields && m_keysSource.kind == key())
        return m_blankInfo.keys;
    const auto mixFields = colorMixFieldsForMixType(mixType);
    QStringList keys;
    keys.reserve(m_lightInfoFields.size() + (mixFields ? mixFields->size() : 0));
    for (const QString &key : m_lightInfoFields) {
        if (mixFields && isMixKey(key))
            continue;
        // "user1" stays in any case; the other user fields need a category other than 0, so
        // without field definitions they drop out. For "color", "mixCy", "user1", "user2" with mix
        // type "rgbw" and no definitions, the keys are "color", "user1", "mixRd", "mixGn",
        // "mixBl", "mixWh".
        if (key.startsWith(QLatin1String("user")) && key != QLatin1String("user1")) {
            const qint64 category = fields ? fields->categoryForKey(key) : 0;
            if (category == 0)
                continue;
        }
        keys.append(key);
    }
    if (mixFields)
        keys.append(*mixFields);
    // Equal keys keep the old blank map, so a mere revision change does not rebuild it.
    if (keys != m_blankInfo.keys) {
        QVariantMap blank;
        for (const QString &key : keys)
            blank.insert(key, QString(QLatin1String("")));
        m_blankInfo = {keys, blank};
    }
    // The values follow the member order of KeysSource; the two string lists could be swapped
    // without a compile error.
    m_keysSource = {m_lightInfoFields, m_keyFields, key(), mixType, fields, revision, true};
    return m_blankInfo.keys;
}

QVariantMap QVKind::lightInfoDictionaryWithDictionary(const QVariantMap *dictionary,
                                                      const std::optional<QString> &mixType,
                                                      const QVInfoPropertyFields *fields) const
{
    // Called for its effect: it brings m_blankInfo up to date for these arguments.
    lightInfoKeys(mixType, fields);
    QVariantMap result = m_blankInfo.blank;
    if (!dictionary || dictionary->isEmpty())
        return result;
    // Both maps are ordered by key: one walk lays the dictionary's values over the blanks. A
    // dictionary holding just these keys, each with a value, is handed back as it is, shared.
    if (dictionary->size() == result.size() &&
        std::equal(result.keyBegin(), result.keyEnd(), dictionary->keyBegin()) &&
        std::all_of(dictionary->cbegin(), dictionary->cend(), [](const QVariant &v) { return v.isValid(); }))
        return *dictionary;
    auto own = dictionary->cbegin();
    const auto ownEnd = dictionary->cend();
    // The first begin() detaches the copy, so the cached blank stays untouched. With blanks "beam"
    // and "color" and a dictionary of "color" and "zz", "beam" stays blank, "color" is taken over
    // and "zz" is dropped.
    for (auto it = result.begin(); it != result.end() && own != ownEnd;) {
        if (own.key() < it.key()) {
            ++own;
        } else if (it.key() < own.key()) {
            ++it;
        } else {
            if (own->isValid())
                *it = *own;
            ++own;
            ++it;
        }
    }
    return result;
}

QVariantMap QVKind::keyDictionary() const
{
    QVariantMap result;
    for (const QString &key : m_keyFields)
        result.insert(key, QString(QLatin1String("")));
    return result;
}

void QVKind::sortLightInfoUsingFields(const QVPropertyFields &master)
{
    sortUsingMaster(m_lightInfoFields, master);
}

void QVKind::sortKeyFieldsUsingFields(const QVPropertyFields &master)
{
    sortUsingMaster(m_keyFields, master);
}

bool QVKind::beamCapable() const
{
    return beamIsFixed() || beamIsOval() || beamIsVariable() || hasLightField(QStringLiteral("beam"));
}

// Decided by exclusion: every kind key but these four, even "misc", answers true.
bool QVKind::isSoftEdged() const
{
    static const QStringList hardEdged = {"ers", "zers", "cmers", "cmzers"};
    return !hardEdged.contains(key());
}

int compareFieldsUsingMaster(const QString &a, const QString &b, const QVPropertyFields &master)
{
    const qint64 ia = master.indexOfFieldWithKey(a);
    const qint64 ib = master.indexOfFieldWithKey(b);
    // Compared rather than subtracted, since a qint64 difference need not fit the int result.
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}
