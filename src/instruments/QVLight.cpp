// QVLight: creation, the connection to the instrument type and the type's default values.
#include "instruments/QVLight.h"

#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "foundation/ZQNumberText.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQUUID.h"
#include "inspector/QVInspector.h"
#include "platform/UndoManager.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeLayer.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <mutex>
#include <utility>

namespace
{

// Null for a null container, one without a layer, or a layer whose document is not a QVDocument.
QVDocument *documentOfContainer(QVShapeContainer *container)
{
    QVShapeLayer *layer = container ? container->layer() : nullptr;
    return layer ? dynamic_cast<QVDocument *>(layer->document()) : nullptr;
}

// A type-level value counts when its text is not empty.
bool hasText(const std::optional<QVariant> &value)
{
    return value && !value->toString().isEmpty();
}

} // namespace

QVLight::QVLight()
{
    // A bare instrument has no label set; initialization must supply one before
    // autoFillDefaultFields uses _fields.
    setFields(nullptr);
}

QVLight::~QVLight() = default;

std::shared_ptr<QVShape> QVLight::newInstance() const
{
    return std::make_shared<QVLight>();
}

QVDocument *QVLight::document() const
{
    return dynamic_cast<QVDocument *>(qvdocument());
}

// Creation

std::shared_ptr<QVLight> QVLight::lightWithContainer(QVShapeContainer *container)
{
    auto light = std::make_shared<QVLight>();
    light->initWithContainer(container);
    return light;
}

void QVLight::initWithContainer(QVShapeContainer *container)
{
    initWithDefaults();
    doInitializationWithContainer(container);
}

// The order matters: the key ID is chosen before the container is set, and the label set exists
// before the defaults are filled in, because the mark's label is reached through it.
void QVLight::doInitializationWithContainer(QVShapeContainer *container)
{
    assignLocation(QPointF(0, 0));
    generateUUID();
    QVDocument *owner = documentOfContainer(container);
    // The document comes from the container argument, since this instrument is not in the
    // container yet. Without a document or key the ID stays null, and connectKeyEntry then does
    // nothing.
    _keyID = owner && owner->key() ? owner->key()->keyIDForSelectedEntry() : QString();
    setFields(QVInfoTextFields::initWithBoss(this));
    assignRotation(QVInspector::rotation());
    setContainer(container);
    autoFillDefaultFields();
    _beamcolor.reset();
}

// The instrument type

QVKeyEntry *QVLight::keyEntry() const
{
    // The raw pointer does not keep the type alive: use it at once and do not store it.
    return _keyEntry.lock().get();
}

void QVLight::setKeyID(const QString &keyID)
{
    // Asked for before connectKeyEntry rebuilds the path, while the old symbol is still in place.
    repaint();
    _keyID = keyID;
    connectKeyEntry();
}

void QVLight::connectDatabaseObjects()
{
    connectKeyEntry();
}

void QVLight::connectKeyEntry()
{
    QVDocument *owner = document();
    const QVKeyPtr key = owner ? owner->key() : nullptr;
    // Only a null ID stops here; an empty but non-null one is looked up and can fall back to the
    // first type. Returning leaves an earlier connection untouched.
    if (!key || !key->canConnectEntries() || _keyID.isNull())
        return;
    QVKeyEntryPtr entry = key->entryWithKeyID(_keyID);
    if (!entry) {
        // An unknown type falls back to the key's first one and takes its key ID.
        entry = key->entryAtIndex(0);
        if (!entry)
            return;
        _keyID = entry->keyID();
    }
    // Whether the light hangs at all depends on its type: the layer's index lists it by that.
    if (_keyEntry.lock() != entry)
        invalidateLookupIndex();
    // The type must be stored before the steps below, because hasKey, which the beam clamp asks,
    // reads it from here.
    _keyEntry = entry;
    createPath();
    setInfoDictionary(entry->lightInfoDictionaryWithDictionary(&_info));
    // A beam colour kept from a colour-mixing type means nothing on a type without one. An
    // instrument that owns itself is then coloured from its gel again.
    if (_beamcolor && !entry->hasKeyField(MixTypeKey)) {
        _beamcolor.reset();
        if (_owner == this)
            colorizeWith(infoForKey(ColorKey));
    }
    clampVariableBeam(entry);
    UndoManager *undo = undoManager();
    // While undoing or redoing, the beam is left alone; without an undo manager it is reset.
    if (!undo || (!undo->isUndoing() && !undo->isRedoing()))
        resetBeam();
}

namespace
{
// True the first time a type is named while it lives; the types are held weakly, so a type
// read again (a new entry) is told again.
bool firstReportOfMissingBeamLimits(const QVKeyEntryPtr &type)
{
    static std::mutex lock;
    static std::vector<std::weak_ptr<QVKeyEntry>> reported;
    // Guards the list shared by all instruments. Expired types are dropped first, so the list
    // cannot grow with types that are gone.
    const std::lock_guard<std::mutex> guard(lock);
    std::erase_if(reported, [](const std::weak_ptr<QVKeyEntry> &told) { return told.expired(); });
    for (const std::weak_ptr<QVKeyEntry> &told : reported)
        if (told.lock() == type)
            return false;
    reported.push_back(type);
    return true;
}
} // namespace

// Brings the instrument's own beam angle into its type's range and, when it moves the angle, sets
// the candela belonging to that end. With "bm_t" 50 and "bm_w" 15 the ends are swapped to 15 and
// 50: an angle of 30 stays, while 60 becomes 50 and takes its candela from "cd_t".
void QVLight::clampVariableBeam(const QVKeyEntryPtr &type)
{
    if (!hasKey(VariableBeamKey))
        return;
    const QVKeyEntry &entry = *type;
    QStringList missing;
    const float beam = leadingNumber(textOfValue(_info.value(VariableBeamKey)));
    // The narrowest and widest angles, else the alternate ones, else 1 and 80 degrees.
    const auto limit = [&](const char *key, const char *alternate, float fallback) {
        const std::optional<QVariant> value = entry.objectForKey(QString::fromLatin1(key));
        if (hasText(value))
            return leadingNumber(value->toString());
        const std::optional<QVariant> other = entry.objectForKey(QString::fromLatin1(alternate));
        if (hasText(other))
            return leadingNumber(other->toString());
        missing << QLatin1String(alternate);
        return fallback;
    };
    const float narrow = limit("bm_t", "abm_t", 1);
    const float wide = limit("bm_w", "abm_w", 80);
    // The missing list is tested first, so a type with both limits never enters the reported list.
    if (!missing.isEmpty() && firstReportOfMissingBeamLimits(type))
        for (const QString &alternate : std::as_const(missing))
            zqSystemLog(QStringLiteral("%1 was null for %2\n").arg(alternate, _keyID));
    // A type whose two angles were entered the wrong way round still holds the angle between
    // them; clamping against the reversed pair would move every angle to an end on each reading.
    struct End {
        float angle;
        const char *candela;
    };
    End low{narrow, "cd_t"};
    End high{wide, "cd_w"};
    if (low.angle > high.angle)
        std::swap(low, high);
    const auto moveTo = [&](const End &end) {
        setInfoValue(shortestNumberText(end.angle), VariableBeamKey);
        setInfoValue(entry.objectForKey(QString::fromLatin1(end.candela)).value_or(QVariant()),
                     VariableCandelaKey);
    };
    // An angle exactly on a limit counts as inside, and its stored candela is kept.
    if (low.angle > beam)
        moveTo(low);
    else if (beam > high.angle)
        moveTo(high);
}

void QVLight::updatedKeyEntry(QVKeyEntry *entry)
{
    const QVKeyEntry *connected = keyEntry();
    // Compared by key ID, not by pointer, so a new entry object that replaces the connected one is
    // picked up too.
    if (!entry || !connected || connected->keyID() != entry->keyID())
        return;
    connectKeyEntry();
    autoFillDefaultFields();
}

bool QVLight::hasKey(const QString &key) const
{
    const QVKeyEntry *entry = keyEntry();
    return entry && (entry->hasLightField(key) || entry->hasKeyField(key));
}

// Copies the type's defaults into the instrument. The mark replaces whatever is there, the device
// table is filled only when empty, and the offsets are skipped on a locked instrument, which still
// gets the other two.
void QVLight::autoFillDefaultFields()
{
    const QVKeyEntry *entry = keyEntry();
    if (!entry)
        return;
    const QString mark = entry->stringForKey(DeviceMarkKey);
    if (hasKey(MarkKey) && !mark.isEmpty()) {
        setInfo(mark, MarkKey);
        _fields->addFieldForKey(MarkKey);
        if (const auto label = _fields->labelForKey(MarkKey)) {
            label->setDefaultLocation();
            label->setRotation(rotation());
        }
    }
    const QVariant table = _info.value(DeviceTableKey);
    const QString scroll = entry->stringForKey(QStringLiteral("scroll"));
    if (isEmptyString(table) && !scroll.isEmpty()) {
        connectOwner();
        setInfo(scroll, DeviceTableKey);
    }
    if (isLocked())
        return;
    for (const QString &key : {OffsetXKey, OffsetYKey, OffsetZKey}) {
        if (!hasKey(key))
            continue;
        // The type's default for "adj_x" is under "d_adj_x". A numeric 0 is therefore stored,
        // while an empty text leaves the present offset.
        const std::optional<QVariant> value = entry->objectForKey(QStringLiteral("d_") + key);
        // A number is taken as it is; a text only when it says something.
        if (value && (value->typeId() != QMetaType::QString || !value->toString().isEmpty()))
            setInfoValue(*value, key);
    }
}

// Identity

void QVLight::setUUID(const std::shared_ptr<ZQUUID> &uuid)
{
    _uuid = uuid;
    // Lookups by UUID on the layer would otherwise still use the old identity.
    invalidateLookupIndex();
}

void QVLight::generateUUID()
{
    setUUID(ZQUUID::zquuid());
}

QString QVLight::uuidString() const
{
    return _uuid ? _uuid->stringValue() : QString();
}

void QVLight::invalidateLookupIndex() const
{
    // Does nothing outside a QVLayer, so an identity can be given before the instrument has a
    // container.
    if (const auto *own = dynamic_cast<const QVLayer *>(layer()))
        own->invalidateLightIndex(this);
}

void QVLight::invalidateOwnerIDIndex() const
{
    if (const auto *own = dynamic_cast<const QVLayer *>(layer()))
        own->invalidateOwnerIDIndex();
}

// Lists

bool QVLight::shouldAddLightToList(const QString &ifKey, bool ifNotEmpty) const
{
    if (ifKey.isNull())
        return true;
    if (!hasKey(ifKey))
        return false;
    if (ifNotEmpty) {
        const QString value = infoForKey(ifKey);
        // Only a present but empty text excludes the instrument; a null value keeps it in the
        // list.
        if (!value.isNull() && value.isEmpty())
            return false;
    }
    return true;
}
