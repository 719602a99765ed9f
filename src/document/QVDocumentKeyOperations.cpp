/*
 * Changes the plot's instrument key and answers questions about it. Types are added on a copy:
 * addKeyEntriesFrmArray prepares it and setKeyWithUndo swaps it in, keeping the old key for undo.
 * setNewKey and keyIDForAccessoryType take that path, and selectKey reaches it after reading a
 * library. A key pointer fetched before the swap therefore refers to the old key afterwards, so
 * code that goes on working has to ask key() again.
 */
#include "document/QVDocumentKeyOperations.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKeyEntry.h"
#include "database/QVKeyManager.h"
#include "database/QVKeyOwner.h"
#include "document/QVDocumentInfo.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <QDir>
#include <QFileInfo>

namespace
{

QVShapeList lightsOf(const QVLayerManager *layers, bool evenIfLayerHidden)
{
    QVShapeList lights;
    if (layers)
        layers->addLightsToList(lights, evenIfLayerHidden, QString(), false);
    return lights;
}

// The identifier of the light's instrument type; a light not yet connected to its type answers
// it through its information, which falls back to the type.
QString lightKeyID(const QVShapeRef &light)
{
    // A shape that is not a light answers an empty identifier.
    const auto *role = dynamic_cast<const QVLightRole *>(light.get());
    if (!role)
        return QString();
    if (const QVKeyEntry *entry = role->keyEntry())
        return entry->keyID();
    return role->infoForKey(QVKeyEntry::IDKey);
}

} // namespace

void QVDocumentKeyOperations::setKeyWithUndo(const QVKeyPtr &newKey)
{
    // The capture reads key() now, so this has to come before setKey. Undoing runs the same
    // method, which registers the opposite step and so provides redo.
    if (UndoManager *undo = undoManager()) {
        // The old key lives only in this step until it is undone.
        undo->registerUndoWithTarget(this, [this, old = key()] { setKeyWithUndo(old); });
    }
    setKey(newKey);
    // Connected after the swap, so that the lights find their types in the new key and not in the
    // one being replaced.
    if (const auto layers = layerManager())
        layers->connectDatabaseObjects();
    documentChange();
}

void QVDocumentKeyOperations::addKeyEntriesFrmArray(const QVKeyEntryList &entries, bool deleteUnused,
                                                    int replaceOption)
{
    const QVKeyPtr current = key();
    if (!current)
        return;
    // The selection is remembered by identifier because rows can move: with two unused types
    // removed above it, row 4 becomes row 2.
    const QString selectedID = current->keyIDForSelectedEntry();
    const QVKeyPtr changed = current->copy();
    // The document owns the key; it is asked for its instruments while types are removed.
    QVKeyOwner *document = current->owner();
    changed->setOwner(document);
    if (deleteUnused)
        changed->deleteEntriesNotInUseByQVDocument(document);
    const QVKeyEntryList replaced = changed->addEntriesFromArray(entries, replaceOption);
    changed->setSelectedIndex(changed->indexOfEntryWithKeyID(selectedID));
    setKeyWithUndo(changed);
    // The layers hear of replaced entries only after the swap, when the new key is in place.
    if (const auto layers = layerManager())
        for (const QVKeyEntryPtr &entry : replaced)
            layers->updatedKeyEntry(entry.get());
}

void QVDocumentKeyOperations::setNewKey(const QVKeyPtr &libraryKey)
{
    const QVKeyPtr current = key();
    if (!libraryKey || !current)
        return;
    if (current->databaseManager() && libraryKey->databaseManager())
        current->databaseManager()->mergeDatabase(libraryKey->databaseManager().get(), false, false);
    const int option =
        int(UserDefaults::standard().integerForKey(QStringLiteral("keyentry_replacement_option")));
    addKeyEntriesFrmArray(libraryKey->entries(), true, option);
    // Asked again because the call above put a changed copy in place of the current key. Merging
    // into the earlier pointer would alter the key that is kept for undo.
    if (const QVKeyPtr taken = key())
        taken->mergePropertyListLibrariesFromKey(*libraryKey);
}

void QVDocumentKeyOperations::selectKey(const QString &menuItemTitle)
{
    if (menuItemTitle == Strings::localized(QStringLiteral("import"))) {
        importSetupFile();
        return;
    }
    // An unknown name would read as an empty key and remove every unused type.
    const QVKeyManager *library = QVKeyManager::sharedKeyManager();
    if (!library || !library->keys().contains(menuItemTitle))
        return;
    // So would a library that cannot be read: the user is told, and the key stays as it was.
    QString reason;
    if (const QVKeyPtr libraryKey = library->readKeyForName(menuItemTitle, documentInfo(), &reason)) {
        setNewKey(libraryKey);
        return;
    }
    Alert alert;
    alert.messageText = Strings::localized(QStringLiteral("Cannot use key library"));
    alert.informativeText =
        Strings::withReason(Strings::localized(QStringLiteral("\"%1\" could not be read"))
                                .arg(QFileInfo(library->keys().value(menuItemTitle)).fileName()),
                            reason);
    alert.buttons = {Strings::localized(QStringLiteral("OK"))};
    Dialogs::shared().runAlert(alert, keyAlertWindow());
}

qint64 QVDocumentKeyOperations::searchKey(const QString &string) const
{
    const QVKeyPtr current = key();
    return current ? current->nextIndexOfEntryContainingString(string) : QVKey::NotFound;
}

void QVDocumentKeyOperations::refreshKeyCounts()
{
    const QVKeyPtr current = key();
    if (!current)
        return;
    // Counts are added one light at a time, so without the reset a second refresh would double
    // them.
    current->resetEntryCounts();
    for (const QVShapeRef &light : lightsOf(layerManager().get(), false))
        if (const QVKeyEntryPtr entry = current->entryWithKeyID(lightKeyID(light)))
            entry->incrementCount();
}

bool QVDocumentKeyOperations::includesKeyID(const QString &keyID) const
{
    // Lights on hidden layers are asked for here but not in refreshKeyCounts, so a type can have a
    // count of 0 and still be in use.
    for (const QVShapeRef &light : lightsOf(layerManager().get(), true))
        if (lightKeyID(light) == keyID)
            return true;
    return false;
}

std::optional<QString> QVDocumentKeyOperations::keyIDForAccessoryType(int accessoryType)
{
    const QVKeyPtr current = key();
    if (!current)
        return std::nullopt;
    // Fetches the key on each call, because the last test below runs after the key has been
    // replaced.
    const auto has = [this](const QString &keyID) {
        const QVKeyPtr now = key();
        return now && now->entryWithKeyID(keyID) != nullptr;
    };
    if (accessoryType == SelectedTypeAccessory) {
        const QString selected = current->keyIDForSelectedEntry();
        return selected.isEmpty() ? std::nullopt : std::optional(selected);
    }
    const bool gobo = accessoryType == GoboAccessory;
    // Order is preference: a gobo request tries the template type before the plain one. Either
    // request then accepts the combined gobo and iris type.
    const QStringList wanted = gobo ? QStringList{GoboTemplateKeyID, GoboKeyID} : QStringList{IrisKeyID};
    for (const QString &keyID : wanted)
        if (has(keyID))
            return keyID;
    if (has(GoboIrisKeyID))
        return GoboIrisKeyID;

    // Last resort: the accessory is taken from a key file in the resources folder. If that cannot
    // be read or has no entries, there is no answer.
    const ZQXMLObjectPtr root =
        ZQXMLObject::rootFromFilename(QDir(Paths::resourcesFolder()).filePath(GoboIrisKeyFile));
    const QVKeyPtr accessories = root ? QVKey::keyWithXMLObject(*root) : nullptr;
    if (!accessories || accessories->entries().isEmpty())
        return std::nullopt;
    const QString keyID = gobo ? GoboKeyID : IrisKeyID;
    // Set before the entries are added, so that the first one enters the key under the identifier
    // that the final test looks for.
    accessories->entries().first()->setObject(keyID, QVKeyEntry::IDKey);
    // Unused types are kept. The change goes through setKeyWithUndo, so merely asking for an
    // accessory type can add an undo step.
    addKeyEntriesFrmArray(accessories->entries(), false, 1);
    return has(keyID) ? std::optional(keyID) : std::nullopt;
}

std::optional<QString> QVDocumentKeyOperations::keyIDForEntryWithName(const QString &name) const
{
    const QVKeyPtr current = key();
    return current ? current->keyIDForEntryWithName(name) : std::nullopt;
}

bool QVDocumentKeyOperations::keepKeyEntryInKey() const
{
    const QVKeyPtr current = key();
    const QVKeyEntryPtr selected = current ? current->selectedEntry() : nullptr;
    return selected && selected->keepInKey();
}

std::shared_ptr<QVDeviceInfo> QVDocumentKeyOperations::selectedDeviceInfo() const
{
    // The wizard's entry takes precedence; the key's selection is used only when the wizard has
    // none.
    QVKeyEntryPtr entry = keyEntryWizardEntry();
    if (!entry) {
        const QVKeyPtr current = key();
        entry = current ? current->selectedEntry() : nullptr;
    }
    return entry ? entry->deviceInfo() : nullptr;
}
