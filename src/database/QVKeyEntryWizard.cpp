/*
 * Edits one instrument type and keeps an undo history for it. A change first registers its undo,
 * then alters the type, then calls changed(), which posts the notification that views of the type
 * listen for. A plain value is undone by putting back the old one; changes that touch more are
 * undone from a copy of the whole type. The key is held weakly for lookups, which give empty
 * results once it is gone, and also as the raw owner pointer lent to the type. Symbol lookups go
 * to the shared symbol manager.
 */
#include "database/QVKeyEntryWizard.h"

#include "database/QVDatabaseManager.h"
#include "database/QVFrameManager.h"
#include "database/QVKey.h"
#include "database/QVKindList.h"
#include "database/QVLampManager.h"
#include "database/QVPropertyListLibrary.h"
#include "foundation/ZQPropertiesListItem.h"
#include "foundation/ZQUUID.h"
#include "libraries/QVMutableSymbol.h"
#include "libraries/QVSymbolManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"

#include <QSet>

QVKeyEntryWizard::~QVKeyEntryWizard()
{
    // The registered steps capture this wizard and must not outlive it.
    m_undo.removeAllActions();
    // The type is shared and may outlive the wizard, so the owner lent in setKey() is taken back,
    // but an owner set by others since then is left in place.
    if (m_entry && m_entry->owner() == m_ownerKey)
        m_entry->setOwner(nullptr);
}

QString QVKeyEntryWizard::actionNameForMode(int mode)
{
    switch (mode) {
    case NewMode:
        return Strings::localized(QStringLiteral("New Instrument Type"));
    case EditMode:
        return Strings::localized(QStringLiteral("Edit Instrument Type"));
    default:
        return Strings::localized(QStringLiteral("Copy Instrument Type"));
    }
}

void QVKeyEntryWizard::setKey(const std::shared_ptr<QVKey> &key, const QString &editedKeyID)
{
    m_key = key;
    m_editedKeyID = editedKeyID;
    // The copy is not in the key, but asks it for lamp wattages and field names.
    m_ownerKey = key.get();
    // Only the type held at this moment gets the owner; setKeyEntry() does not pass it on, so the
    // type has to be set first.
    if (m_entry)
        m_entry->setOwner(m_ownerKey);
}

QString QVKeyEntryWizard::freshKeyID(const QVKey &key, const QString &from)
{
    bool numeric = false;
    from.toLongLong(&numeric);
    // With identifiers "3", "12" and "A" in the key, "5" or an empty string gives "13".
    // Identifiers that are not numbers are skipped, and a key without numeric ones gives "1".
    if (numeric || from.isEmpty()) {
        qint64 largest = 0;
        for (const QVKeyEntryPtr &entry : key.entries()) {
            bool ok = false;
            const qint64 value = entry->keyID().toLongLong(&ok);
            if (ok)
                largest = std::max(largest, value);
        }
        return QString::number(largest + 1);
    }
    // "PAR" gives "PAR-2", or "PAR-3" when that is taken. A suffix already there is not counted
    // up: "PAR-2" gives "PAR-2-2". The loop ends because the key has a finite number of entries.
    for (int suffix = 2;; ++suffix) {
        const QString candidate = QStringLiteral("%1-%2").arg(from).arg(suffix);
        if (!key.entryWithKeyID(candidate))
            return candidate;
    }
}

void QVKeyEntryWizard::changed()
{
    NotificationCenter::defaultCenter().post(EntryChangedNotification, this);
}

void QVKeyEntryWizard::setValue(const QVariant &value, const QString &key)
{
    if (m_entry)
        setValueOf(m_entry, value, key);
}

// Undoing calls this method again with the old value, and that call registers the value it
// replaces, so the step can be reversed in turn. The step holds the entry it was made for, not
// whatever m_entry is by then.
void QVKeyEntryWizard::setValueOf(const QVKeyEntryPtr &entry, const QVariant &value, const QString &key)
{
    if (key == QVKeyEntry::LampKey || key == QVKeyEntry::SymbolIDKey) {
        // These set more than their own value (the wattage, the symbol): undo the whole type.
        registerWholeEntryUndo();
    } else {
        // A missing value is remembered as an invalid QVariant, which undo hands to setObject().
        const QVariant old = entry->objectForKey(key).value_or(QVariant());
        m_undo.registerUndoWithTarget(this, [this, entry, old, key] { setValueOf(entry, old, key); });
    }
    entry->setObject(value, key);
    changed();
}

void QVKeyEntryWizard::registerWholeEntryUndo()
{
    if (!m_entry)
        return;
    const QVKeyEntryPtr state = m_entry->copy();
    m_undo.registerUndoWithTarget(this, [this, state] { restoreEntry(state); });
}

// The saved state is put back into the same entry object instead of replacing m_entry, so the
// single-value steps, which hold that pointer, still act on the type being edited.
void QVKeyEntryWizard::restoreEntry(const QVKeyEntryPtr &state)
{
    // This has to come first: it copies the present state, which the lines below overwrite.
    registerWholeEntryUndo();
    m_entry->setKind(state->kind());
    m_entry->setDictionary(state->dictionary());
    m_entry->setSymbol(state->symbol());
    m_entry->setHasCustomSymbol(state->hasCustomSymbol());
    // The profile is copied once more so that later changes to the type's profile do not reach the
    // saved state. The symbol can be shared, since editing works on a duplicate.
    m_entry->setDeviceInfo(state->deviceInfo() ? state->deviceInfo()->copy() : nullptr);
    changed();
}

void QVKeyEntryWizard::setSymbolID(const QString &identifier)
{
    // An own symbol may carry the same identifier as a library symbol; picking the library one
    // then still counts as a change.
    if (!m_entry || (identifier == m_entry->symbolID() && !m_entry->hasCustomSymbol()))
        return;
    registerWholeEntryUndo();
    m_entry->setSymbolID(identifier, nullptr);
    changed();
}

// The caller may alter the result freely: nothing reaches the type until it comes back through
// setCustomSymbol().
std::shared_ptr<QVMutableSymbol> QVKeyEntryWizard::symbolForEditing() const
{
    const QVSymbolPtr symbol = m_entry ? m_entry->symbol() : nullptr;
    if (!symbol)
        return QVMutableSymbol::symbolWithInitialPoint();
    const std::shared_ptr<QVMutableSymbol> edited = symbol->mutableDuplicateSymbol();
    // "sid" must name the symbol: an own symbol read without an identifier gets one too.
    if (!m_entry->hasCustomSymbol() || QVMutableSymbol::invalidID(edited->identifier(), false))
        edited->QVSymbol::setIdentifier(ZQUUID::generateUUIDString());
    return edited;
}

namespace
{

// Compares operation and coordinates in order and ignores the identifier, so a fresh identifier on
// an otherwise untouched copy is no difference. Lists of different lengths are unequal, and
// coordinates must match exactly.
bool samePoints(const QVSymbol &one, const QVSymbol &other)
{
    return std::equal(one.points().cbegin(), one.points().cend(), other.points().cbegin(),
                      other.points().cend(), [](const QVSymbolPointPtr &a, const QVSymbolPointPtr &b) {
                          return a->opIntValue() == b->opIntValue() && a->xFloatValue() == b->xFloatValue() &&
                                 a->yFloatValue() == b->yFloatValue();
                      });
}

} // namespace

void QVKeyEntryWizard::setCustomSymbol(const QVSymbol &symbol)
{
    // Without this check, confirming the symbol editor with no change would turn a library symbol
    // into an own one.
    if (!m_entry || (m_entry->symbol() && samePoints(*m_entry->symbol(), symbol)))
        return;
    registerWholeEntryUndo();
    // The type gets its own immutable duplicate, so further work on the caller's symbol does not
    // change it.
    const QVSymbolPtr own = symbol.immutableDuplicateSymbol();
    m_entry->setSymbolID(own->identifier(), own);
    m_undo.setActionName(Strings::localized(QStringLiteral("Edit Symbol")));
    changed();
}

void QVKeyEntryWizard::convertEntry(QObject *)
{
    const std::shared_ptr<QVKey> key = m_key.lock();
    if (!m_entry || !key || !key->databaseManager())
        return;
    const std::shared_ptr<QVKind> kind = key->databaseManager()->kindForID(m_targetKind);
    // Kinds are compared by pointer. An unknown target, or the kind the type already has, leaves
    // no undo step behind.
    if (!kind || kind == m_entry->kind())
        return;
    registerWholeEntryUndo();
    m_entry->convertToKind(kind);
    changed();
}

QStringList QVKeyEntryWizard::kindKeys() const
{
    QStringList keys;
    if (const std::shared_ptr<QVKey> key = m_key.lock(); key && key->databaseManager()) {
        for (const QVPropertyFieldPtr &kind : key->databaseManager()->kinds().fields())
            keys.append(kind->key());
    }
    return keys;
}

QString QVKeyEntryWizard::titleForKind(const QString &kindKey) const
{
    const std::shared_ptr<QVKey> key = m_key.lock();
    const std::shared_ptr<QVKind> kind =
        key && key->databaseManager() ? key->databaseManager()->kindForID(kindKey) : nullptr;
    // A kind that is unknown or has no readable name is shown by its key.
    return kind && !kind->humanKey().isEmpty() ? kind->humanKey() : kindKey;
}

QStringList QVKeyEntryWizard::fieldKeys() const
{
    static const QSet<QString> apart = {QVKeyEntry::IDKey, QVKeyEntry::NameKey, QVKeyEntry::SymbolIDKey,
                                        QVKeyEntry::ScrollKey};
    QStringList keys;
    if (m_entry && m_entry->kind()) {
        // A key listed twice keeps its first place only. The table model compares this list with
        // its rows to see whether they must be rebuilt, so the order matters.
        for (const QString &key : m_entry->kind()->keyFields()) {
            if (!apart.contains(key) && !keys.contains(key))
                keys.append(key);
        }
    }
    return keys;
}

QString QVKeyEntryWizard::titleForField(const QString &fieldKey) const
{
    const std::shared_ptr<QVKey> key = m_key.lock();
    const QString title = key && key->databaseManager() ? key->humanKeyForKeyFieldKey(fieldKey) : QString();
    return title.isEmpty() ? fieldKey : title;
}

QStringList QVKeyEntryWizard::choicesForField(const QString &fieldKey) const
{
    static const QString FrameKey = QStringLiteral("frame");
    const std::shared_ptr<QVKey> key = m_key.lock();
    std::shared_ptr<QVPropertyListLibrary> own, shared;
    if (fieldKey == QVKeyEntry::LampKey) {
        own = key ? key->lamps() : nullptr;
        shared = QVLampManager::sharedQVLampManager();
    } else if (fieldKey == FrameKey) {
        own = key ? key->frames() : nullptr;
        shared = QVFrameManager::sharedQVFrameManager();
    } else {
        return {};
    }
    QStringList choices;
    // The key's own list comes first and repeated names are dropped: own lamps A and B with shared
    // B and C offer A, B, C. A list that is null is passed over.
    for (const auto &list : {own, shared}) {
        for (int i = 0; list && i < list->numberOfProperties(); ++i) {
            const QString item = list->propertyAtIndex(i)->key();
            if (!item.isEmpty() && !choices.contains(item))
                choices.append(item);
        }
    }
    return choices;
}

QString QVKeyEntryWizard::deviceInfoSummary() const
{
    if (!m_entry || !m_entry->deviceInfo())
        return {};
    const qint64 channels = m_entry->deviceInfo()->numberOfDeviceChannels();
    return channels == 1
               ? Strings::localized(QStringLiteral("Device profile with 1 channel"))
               : Strings::localized(QStringLiteral("Device profile with %1 channels")).arg(channels);
}

QString QVKeyEntryWizard::refusalReason() const
{
    if (!m_entry)
        return {};
    const QString identifier = m_entry->keyID();
    // Trimming serves this test only; the lookup below takes the identifier exactly as typed,
    // spaces included.
    if (identifier.trimmed().isEmpty())
        return Strings::localized(QStringLiteral("An instrument type needs an identifier."));
    const std::shared_ptr<QVKey> key = m_key.lock();
    // When editing type "12", "12" is accepted although the key finds it, while "13" is refused if
    // another type has it. In the other modes an identifier found in the key is refused.
    const QVKeyEntryPtr other = key ? key->entryWithKeyID(identifier) : nullptr;
    // Editing, the type may keep the identifier it has in the key.
    if (!other || (m_mode == EditMode && identifier == m_editedKeyID))
        return {};
    QString name = other->stringForKey(QVKeyEntry::NameKey);
    if (name.isEmpty())
        name = identifier;
    // Both texts are filled in by one arg() call, so a "%2" inside the identifier is not taken for
    // a placeholder.
    return Strings::localized(
               QStringLiteral("The identifier \u201c%1\u201d is already used by the instrument "
                              "type \u201c%2\u201d. Choose another identifier."))
        .arg(identifier, name);
}

bool QVKeyEntryWizard::okButtonClicked()
{
    if (!refusalReason().isEmpty())
        return false;
    endSheet(1);
    return true;
}

qint64 QVKeyEntryWizard::symbolCount() const
{
    const auto manager = QVSymbolManager::sharedQVSymbolManager();
    return manager ? manager->symbolCount() : 0;
}

qint64 QVKeyEntryWizard::indexOfSelectedSymbol() const
{
    const auto manager = QVSymbolManager::sharedQVSymbolManager();
    // An own symbol is not a library choice, so the palette shows no selection for it, even if its
    // identifier matches one there.
    if (!manager || !m_entry || !m_entry->symbol() || m_entry->hasCustomSymbol())
        return -1;
    const qsizetype index = manager->indexOfSymbol(m_entry->symbol().get());
    return index == QVSymbolManager::NotFound ? -1 : index;
}

QList<BezierPath> QVKeyEntryWizard::symbolPathArrayAtPoint(QPointF origin, int width, QSizeF size,
                                                           double preferredScale, int space) const
{
    const auto manager = QVSymbolManager::sharedQVSymbolManager();
    return manager ? manager->symbolPathArrayAtPoint(origin, width, size, preferredScale, space)
                   : QList<BezierPath>();
}

QString QVKeyEntryWizard::symbolToolTipStringForIndex(qint64 index) const
{
    const auto manager = QVSymbolManager::sharedQVSymbolManager();
    // The index is checked against the library first; outside it the tooltip is empty.
    const QVSymbolPtr symbol =
        manager && index >= 0 && index < manager->symbolCount() ? manager->symbolForIndex(index) : nullptr;
    return symbol ? symbol->identifier() : QString();
}

void QVKeyEntryWizard::chooseSymbolAtIndex(qint64 index)
{
    const auto manager = QVSymbolManager::sharedQVSymbolManager();
    if (!manager || index < 0 || index >= manager->symbolCount())
        return;
    // Going through setSymbolID() makes the pick undoable, and picking the current library symbol
    // again does nothing.
    if (const QVSymbolPtr symbol = manager->symbolForIndex(index))
        setSymbolID(symbol->identifier());
}
