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
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <exception>

namespace
{

// Shown to the user, as the sheet's other failures are not.
constexpr quint64 KeyEntryExceptionLevel = 1 | ZQStatusReporter::InformUser;
constexpr quint64 KeyEntryExceptionDetailLevel = 1;

} // namespace

void QVDocument::openKeyEntrySheet(int mode, QObject *window)
{
    if (_keyEntryWizard || !_key)
        return;
    QVKeyEntryPtr entry;
    if (mode == NewKeyEntryMode) {
        entry = std::make_shared<QVKeyEntry>();
    } else {
        const QVKeyEntryPtr selected = _key->selectedEntry();
        if (!selected)
            return;
        // The sheet edits a copy: Cancel leaves the key's type untouched.
        entry = selected->copy();
    }
    auto wizard = std::make_shared<QVKeyEntryWizard>(entry);
    wizard->setMode(mode);
    _keyEntryWizard = wizard;
    didEndKeyEntrySheet(wizard->runSheet(window));
}

QVKeyEntryPtr QVDocument::keyEntryWizardEntry() const
{
    return _keyEntryWizard ? _keyEntryWizard->keyEntry() : nullptr;
}

void QVDocument::didEndKeyEntrySheet(int returnCode)
{
    // Forgotten first, so that nothing below sees the sheet as open; released on return.
    const std::shared_ptr<QVKeyEntryWizard> wizard = std::move(_keyEntryWizard);
    const QVKeyEntryPtr entry = wizard ? wizard->keyEntry() : nullptr;
    if (returnCode != 1 || !entry || !_key)
        return;
    try {
        qint64 index = _key->indexOfSelectedEntry() + 1;
        const QString newID = entry->keyID();
        if (wizard->mode() == EditKeyEntryMode) {
            const QVKeyEntryPtr selected = _key->selectedEntry();
            if (selected && selected->keyID() != newID && !includesKeyID(newID)) {
                const QString oldID = selected->keyID();
                // Renamed in place, so that the entry below overwrites it. Its instruments go
                // with it: they name their type by identifier and would otherwise fall back to
                // another type once the old identifier is gone.
                QVShapeList lights;
                _layers->addLightsToList(lights, true, QString(), false);
                selected->setObject(newID, QVKeyEntry::IDKey);
                for (const QVShapeRef &light : lights) {
                    auto *role = dynamic_cast<QVLightRole *>(light.get());
                    if (role && role->keyID() == oldID)
                        role->setKeyID(newID);
                }
            }
        } else if (wizard->mode() == NewKeyEntryMode) {
            index = -1;
        }
        _key->addEntriesFromArray({entry}, 2, index);
        const QVKeyEntryPtr stored = _key->entryWithKeyID(newID);
        _layers->updatedKeyEntry(stored ? stored.get() : entry.get());
        documentChange();
        selectedKeyTypesChanged();
        updateChangeCount(ChangeDone);
        _key->selectEntryWithKeyID(newID);
        NotificationCenter::defaultCenter().post(QVKey::SymbolShouldBeSelectedNotification, notificationObject());
    } catch (const std::exception &error) {
        ZQStatusReporter::reportStatus(KeyEntrySheetExceptionMessage, KeyEntryExceptionLevel);
        ZQStatusReporter::reportStatus(QString::fromLocal8Bit(error.what()), KeyEntryExceptionDetailLevel);
        ZQStatusReporter::alertUserIfNeeded();
    }
}

void QVDocument::endKeyEntryWizard()
{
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
    _databaseSheet = sheet;
    didEndDatabaseSheet(sheet->runSheet(window));
}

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
