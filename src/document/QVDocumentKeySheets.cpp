// QVDocument's key-entry and field-database sheets and the Symbol tab's commands on the key.
#include "document/QVDocument.h"

#include "database/QVDatabaseManager.h"
#include "database/QVDatabaseSheetController.h"
#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "database/QVKeyEntryWizard.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoGuards.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <exception>

namespace
{

// Shown to the user, as the sheet's other failures are not.
constexpr quint64 KeyEntryExceptionLevel = 1 | ZQStatusReporter::InformUser;
constexpr quint64 KeyEntryExceptionDetailLevel = 1;

} // namespace

// Prepares the entry the sheet works on, runs the sheet and hands its return code straight to
// didEndKeyEntrySheet, which stores the result. A mode other than new or edit makes a duplicate: a
// copy of the selected type under a fresh identifier. One sheet can be open at a time, and
// _keyEntryWizard being set is what marks it as open.
void QVDocument::openKeyEntrySheet(int mode, QObject *window, const QString &symbolID)
{
    if (_keyEntryWizard || !_key)
        return;
    const QVKeyEntryPtr selected = _key->selectedEntry();
    // With no type to edit, the command makes a new one.
    if (!selected && mode == EditKeyEntryMode)
        mode = NewKeyEntryMode;
    QVKeyEntryPtr entry;
    QString editedID;
    if (mode == NewKeyEntryMode) {
        const QVDatabaseManager *database = _key->databaseManager().get();
        std::shared_ptr<QVKind> kind = database ? database->kindAtIndex(0) : nullptr;
        if (!kind && database)
            kind = database->kindForID(QStringLiteral("misc"));
        // Without a database, or with one that yields neither a first kind nor "misc", the sheet
        // still gets a bare entry to work on.
        entry = kind ? QVKeyEntry::entryWithKind(kind) : std::make_shared<QVKeyEntry>();
        entry->setObject(QVKeyEntryWizard::freshKeyID(*_key, QString()), QVKeyEntry::IDKey);
        if (!symbolID.isEmpty())
            entry->setSymbolID(symbolID, nullptr);
    } else {
        if (!selected)
            return;
        // The sheet edits a copy: Cancel leaves the key's type untouched.
        entry = selected->copy();
        if (mode == EditKeyEntryMode)
            editedID = selected->keyID();
        else
            entry->setObject(QVKeyEntryWizard::freshKeyID(*_key, selected->keyID()), QVKeyEntry::IDKey);
    }
    auto wizard = std::make_shared<QVKeyEntryWizard>(entry);
    wizard->setMode(mode);
    // editedID stays empty for a new or duplicated type, so the wizard receives an existing
    // identifier only when a type of the key is being edited.
    wizard->setKey(_key, editedID);
    // Set before runSheet, because keyEntryWizardEntry and endKeyEntryWizard reach the running
    // sheet through this member.
    _keyEntryWizard = wizard;
    didEndKeyEntrySheet(wizard->runSheet(window));
}

QVKeyEntryPtr QVDocument::keyEntryWizardEntry() const
{
    return _keyEntryWizard ? _keyEntryWizard->keyEntry() : nullptr;
}

namespace
{

// Undo steps need entries of their own. The key's entries are changed in place, as by a rename,
// and a list of shared pointers alone would change along with them.
QVKeyEntryList copiesOf(const QVKeyEntryList &entries)
{
    QVKeyEntryList copies;
    copies.reserve(entries.size());
    for (const QVKeyEntryPtr &entry : entries)
        copies.append(entry->copy());
    return copies;
}

} // namespace

// Serves both undo and redo: it registers a call to itself with the present state, then installs
// the given one. After a rename from A to B, the first undo gets links that say A, records B for
// the redo and sets A; the redo then gets B and records A. The inverse has to be taken before
// anything is changed.
void QVDocument::setKeyTypesWithUndo(const QList<QVKeyEntryPtr> &entries, qint64 selected, const KeyTypeLinks &links)
{
    if (!_key)
        return;
    // The inverse: the types as they are now and the instruments' types now.
    KeyTypeLinks current;
    for (const auto &[weak, keyID] : links) {
        const QVShapeRef light = weak.lock();
        if (auto *role = dynamic_cast<QVLightRole *>(light.get()))
            current.append({weak, role->keyID()});
    }
    if (_undoManager)
        _undoManager->registerUndoWithTarget(
            this, [this, now = copiesOf(_key->entries()), was = _key->indexOfSelectedEntry(), current] {
                setKeyTypesWithUndo(now, was, current);
            });
    // The step keeps its own copies, so that it can be redone any number of times.
    const QVKeyEntryList restored = copiesOf(entries);
    for (const QVKeyEntryPtr &entry : restored)
        entry->setOwner(_key.get());
    _key->setEntries(restored);
    _key->setSelectedIndex(selected);
    // The identifiers are put back after the types, and the layers reconnect once both are in
    // place, so that an instrument's identifier and the key's entries agree by then. A light that
    // no longer exists locks to null and is passed over.
    for (const auto &[weak, keyID] : links) {
        const QVShapeRef light = weak.lock();
        if (auto *role = dynamic_cast<QVLightRole *>(light.get()))
            role->setKeyID(keyID);
    }
    _layers->connectDatabaseObjects();
    for (const QVKeyEntryPtr &entry : restored)
        _layers->updatedKeyEntry(entry.get());
    documentChange();
    selectedKeyTypesChanged();
    _key->symbolsChanged();
    NotificationCenter::defaultCenter().post(QVKey::SymbolShouldBeSelectedNotification, notificationObject());
}

// Ends the sheet. Any code but 1 drops the wizard's entry, which leaves the key as it was, since
// the sheet worked on an entry of its own. On 1 the entry goes into the key and one undo step is
// recorded that restores types, selection and renamed instruments.
void QVDocument::didEndKeyEntrySheet(int returnCode)
{
    // Forgotten first, so that nothing below sees the sheet as open; released on return.
    const std::shared_ptr<QVKeyEntryWizard> wizard = std::move(_keyEntryWizard);
    const QVKeyEntryPtr entry = wizard ? wizard->keyEntry() : nullptr;
    if (returnCode != 1 || !entry || !_key)
        return;
    // One step on the document's undo: the types as they were, and the instruments renamed with
    // a renamed type.
    UndoGroup group(_undoManager.get());
    // Copied before the rename below, which changes the selected entry itself; taken later, the
    // undo step would hold the new identifier.
    const QVKeyEntryList before = copiesOf(_key->entries());
    const qint64 selectedBefore = _key->indexOfSelectedEntry();
    KeyTypeLinks renamed;
    try {
        // An edited or duplicated type is passed with the position after the selected one: with
        // the selection at 2, index is 3. A new type passes -1 instead.
        qint64 index = _key->indexOfSelectedEntry() + 1;
        const QString newID = entry->keyID();
        if (wizard->mode() == EditKeyEntryMode) {
            const QVKeyEntryPtr selected = _key->selectedEntry();
            // The selected entry is renamed only while no instrument uses the new identifier.
            // Otherwise it keeps its old one, its instruments stay with it, and the sheet's entry
            // is stored under the new identifier.
            if (selected && selected->keyID() != newID && !includesKeyID(newID)) {
                const QString oldID = selected->keyID();
                // Renamed in place, so that the entry below overwrites it. Its instruments go
                // with it: they name their type by identifier and would otherwise fall back to
                // another type once the old identifier is gone.
                QVShapeList lights;
                // Takes hidden layers' instruments into account through its second argument's
                // list-wide scope.
                _layers->addLightsToList(lights, true, QString(), false);
                selected->setObject(newID, QVKeyEntry::IDKey);
                for (const QVShapeRef &light : lights) {
                    auto *role = dynamic_cast<QVLightRole *>(light.get());
                    if (role && role->keyID() == oldID) {
                        // Keeps the old identifier with the light, so that undo resets just the
                        // instruments renamed here and not others that already had the new one.
                        renamed.append({light, oldID});
                        role->setKeyID(newID);
                    }
                }
            }
        } else if (wizard->mode() == NewKeyEntryMode) {
            index = -1;
        }
        _key->addEntriesFromArray({entry}, 2, index);
        // Looked up again because the key may hold another object than the sheet's entry; that
        // entry is the fallback when the lookup finds nothing.
        const QVKeyEntryPtr stored = _key->entryWithKeyID(newID);
        _layers->updatedKeyEntry(stored ? stored.get() : entry.get());
        documentChange();
        selectedKeyTypesChanged();
        _key->selectEntryWithKeyID(newID);
        NotificationCenter::defaultCenter().post(QVKey::SymbolShouldBeSelectedNotification, notificationObject());
    } catch (const std::exception &error) {
        ZQStatusReporter::reportStatus(KeyEntrySheetExceptionMessage, KeyEntryExceptionLevel);
        ZQStatusReporter::reportStatus(QString::fromLocal8Bit(error.what()), KeyEntryExceptionDetailLevel);
        ZQStatusReporter::alertUserIfNeeded();
    }
    // Undo puts back the types as they were; what was done before an exception is undone too.
    if (_undoManager && _undoManager->isUndoRegistrationEnabled()) {
        _undoManager->registerUndoWithTarget(this, [this, before, selectedBefore, renamed] {
            setKeyTypesWithUndo(before, selectedBefore, renamed);
        });
        _undoManager->setActionName(QVKeyEntryWizard::actionNameForMode(wizard->mode()));
    } else {
        // With no undo step to register, the change is counted on the document directly.
        updateChangeCount(ChangeDone);
    }
}

void QVDocument::endKeyEntryWizard()
{
    // The local pointer keeps the wizard alive through the cancel, even if didEndKeyEntrySheet
    // lets go of _keyEntryWizard meanwhile.
    if (const std::shared_ptr<QVKeyEntryWizard> wizard = _keyEntryWizard)
        wizard->cancelButtonClicked();
}

void QVDocument::selectedKeyTypesChanged()
{
    if (_window)
        _window->inspectorSetupSymbols();
}

void QVDocument::deleteSelectedKeyEntry()
{
    // The key makes the deletion undoable through the manager passed here. The inspector is set up
    // again only when something was really deleted.
    if (_key && _key->deleteSelectedEntryIfNotInUseByQVDocument(this, _undoManager.get()))
        selectedKeyTypesChanged();
}

void QVDocument::deleteKeyEntriesAtIndexes(const QList<qint64> &indexes)
{
    if (_key && _key->deleteEntrysAtIndices(indexes, this, _undoManager.get()) > 0)
        selectedKeyTypesChanged();
}

void QVDocument::toggleKeepInKey()
{
    const QVKeyEntryPtr selected = _key ? _key->selectedEntry() : nullptr;
    if (!selected)
        return;
    selected->setKeepInKey(!selected->keepInKey());
    // The toggle registers no undo step, so the change is counted by hand.
    updateChangeCount(ChangeDone);
}

void QVDocument::editFrames(QObject *window)
{
    if (_key)
        _key->editPropertyLibrary(false, window);
}

void QVDocument::editLamps(QObject *window)
{
    if (_key)
        _key->editPropertyLibrary(true, window);
}

void QVDocument::editDatabase(QObject *window)
{
    if (_databaseSheet || !_key)
        return;
    auto sheet = std::make_shared<QVDatabaseSheetController>(_key->databaseManager().get());
    // As with the key-entry sheet, the member is set before the sheet runs, so that
    // closeAuxiliaryWindows can cancel it and a second call returns early.
    _databaseSheet = sheet;
    didEndDatabaseSheet(sheet->runSheet(window));
}

// Takes the sheet out of the member first, so a new one may open afterwards. The key's entries are
// updated for the edited database before the key adopts it, and the layers reconnect last, when
// both are current.
void QVDocument::didEndDatabaseSheet(int returnCode)
{
    const std::shared_ptr<QVDatabaseSheetController> sheet = std::move(_databaseSheet);
    if (returnCode != 1 || !sheet || !_key)
        return;
    const QVDatabaseManagerPtr database = sheet->databaseManager();
    _key->updateEntriesForDatabase(*database);
    _key->setQVDatabaseManager(database);
    _layers->connectDatabaseObjects();
    updateChangeCount(ChangeDone);
}

void QVDocument::tableSelectedKeyEntryAtIndex(qint64 index)
{
    if (_window)
        _window->inspectorSymbolSelectionDidChangeToIndex(index);
}
