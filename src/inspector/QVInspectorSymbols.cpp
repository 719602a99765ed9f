// The inspector's Symbol tab: the instrument types of the document's key as a palette and a
// list, the type last chosen, the key-entry commands, search, and the palette's delegate.
// Choosing another type with instruments selected gives them that type.
#include "inspector/QVInspector.h"

#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "database/QVKeyManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "foundation/ZQCountMessage.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/Dialogs.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

namespace
{
const QString LastKeyIDKey = QStringLiteral("last_key_id");
// Status messages of the library search, at the level the user sees.
constexpr quint64 SearchStatusLevel = 21;
const ZQCountMessage EntriesFoundMessage{QStringLiteral("%1 entry found"),
                                         QStringLiteral("%1 entries found")};
} // namespace

// The type is remembered by its ID and not by its row, so it can be looked up in whichever key is
// open. Nothing stored yet gives an empty string, which setupSymbols tests for.
QString QVInspector::lastKeyID()
{
    return UserDefaults::standard().stringForKey(LastKeyIDKey).value_or(QString());
}

void QVInspector::setLastKeyID(const QString &keyID)
{
    UserDefaults::standard().setObject(keyID, LastKeyIDKey);
}

void QVInspector::showKeyEntryAtIndex(qint64 index)
{
    // The document is used without a test, so callers must have checked it first, as setupSymbols
    // and symbolSelectionDidChangeToIndex do.
    const QVKeyPtr &key = _currentDocument->key();
    const QVKeyEntryPtr entry = key ? key->entryAtIndex(index) : nullptr;
    if (!entry)
        return;
    QVInspectorControlValues v;
    v.keyLabel = entry->labelText();
    fillControls(v);
}

void QVInspector::setupSymbols()
{
    // The palette rebuilds its cells through this delegate, then selects the key's selection.
    const void *self = static_cast<const QVSymbolPaletteViewDelegate *>(this);
    // The sender is the delegate base of this object. Its address can differ from that of the
    // whole inspector, so an observer has to compare with the same base pointer.
    NotificationCenter::defaultCenter().post(QVKey::SymbolsChangedNotification, self);
    NotificationCenter::defaultCenter().post(QVKey::SymbolShouldBeSelectedNotification, self);
    // Recorded before the pane is tested, so it is kept up to date without a pane too.
    if (_currentDocument)
        _symbolsKey = _currentDocument->key();
    if (!_currentDocument || !_pane)
        return;
    const QVKeyPtr &key = _currentDocument->key();
    if (!key)
        return;
    _pane->reloadSymbolsTable();
    // The row is settled in three steps: the last chosen type if nothing is selected and the key
    // has it, then the row the palette already shows, and finally row 0 when both give a negative
    // index.
    qint64 chosen = -1;
    // With objects selected the palette already shows their type: the last chosen type
    // would otherwise stand for theirs, and choosing it again would not reach them.
    if (const QString last = lastKeyID(); !last.isEmpty() && selectionCount() == 0)
        chosen = key->indexOfEntryWithKeyID(last);
    // The palette needs selecting only in the second branch, where the row came from the stored
    // ID; a row read from the palette is already selected there.
    if (chosen < 0)
        chosen = _pane->symbolSelectedIndex();
    else
        _pane->selectSymbol(chosen, false);
    if (chosen < 0) {
        // Announced only with nothing selected: the selected instruments would take type 0.
        _pane->selectSymbol(0, selectionCount() == 0);
        // The label and the key's selected index are not set on this path. An announced selection
        // gets them through symbolSelectionChange; an unannounced one leaves them as they are.
        _pane->selectSymbolsTableRow(0);
        return;
    }
    showKeyEntryAtIndex(chosen);
    // Keeps indexOfSelectedSymbol in step with what the palette and the list show. The stored last
    // ID is not touched, since the user has chosen nothing here.
    key->setSelectedIndex(chosen);
    _pane->selectSymbolsTableRow(chosen);
}

void QVInspector::symbolSelectionChange(const Notification &notification)
{
    // Only the pane's own palette counts as sender. The null test is needed as well, because
    // symbolPalette answers null by default and would then match a notification without an object.
    if (!_currentDocument || !_pane || !notification.object || notification.object != _pane->symbolPalette())
        return;
    symbolSelectionDidChangeToIndex(_pane->symbolSelectedIndex(), true);
}

// Choices in the palette and in the list meet here. The flag tells which side still has to follow:
// true moves the list's row, false moves the palette, unannounced so that the choice does not come
// back as a second one.
void QVInspector::symbolSelectionDidChangeToIndex(qint64 index, bool updateTable)
{
    if (index < 0 || !_currentDocument)
        return;
    const QVKeyPtr key = _currentDocument->key();
    const QVKeyEntryPtr entry = key ? key->entryAtIndex(index) : nullptr;
    if (!entry)
        return;
    // Must be read before setSelectedIndex replaces it. Read afterwards it would equal the new
    // index, and the selected instruments would never receive the new type.
    const qint64 previous = key->indexOfSelectedEntry();
    key->setSelectedIndex(index);
    if (updateTable && _pane)
        _pane->selectSymbolsTableRow(index);
    else if (_pane)
        _pane->selectSymbol(index, false); // chosen in the list: the palette follows quietly
    // The stored ID and the label are renewed even if the same row is chosen again. With previous
    // and index both 4 the method stops after that; going from 4 to 6 also changes the selected
    // instruments.
    setLastKeyID(entry->keyID());
    showKeyEntryAtIndex(index);
    QVDocumentSelection *selection = selectionManager();
    if (!selection || selection->selectionCount() == 0 || index == previous)
        return;
    // False: an accessory was added beside the instruments instead.
    if (!selection->selectedKeyIDChanged(*entry))
        selection->selectionChange();
}

// Key-entry commands

void QVInspector::editKeyEntry()
{
    // The edit, add and duplicate commands open the same sheet and differ only in the mode they
    // pass.
    if (_currentDocument)
        _currentDocument->openKeyEntrySheet(QVDocument::EditKeyEntryMode, sheetWindow());
}

void QVInspector::addKeyEntry()
{
    if (_currentDocument)
        _currentDocument->openKeyEntrySheet(QVDocument::NewKeyEntryMode, sheetWindow());
}

void QVInspector::duplicateKeyEntry()
{
    if (_currentDocument)
        _currentDocument->openKeyEntrySheet(QVDocument::CopyKeyEntryMode, sheetWindow());
}

void QVInspector::deleteKeyEntry()
{
    if (!_currentDocument || !_pane)
        return;
    if (_pane->symbolsListShowing()) {
        // The rows are fetched before the deselection, which would leave none to fetch.
        // Deselecting before the entries go keeps the list from holding selected rows that no
        // longer exist, and the reload comes last to show what remains.
        const QList<qint64> rows = _pane->selectedSymbolsTableRows();
        _pane->deselectAllSymbolsTableRows();
        _currentDocument->deleteKeyEntriesAtIndexes(rows);
        _pane->reloadSymbolsTable();
    } else {
        // The palette has a single selected symbol, so here the document deletes its own selected
        // entry and no rows are passed.
        _currentDocument->deleteSelectedKeyEntry();
    }
}

void QVInspector::removeUnusedKeyEntries()
{
    if (_currentDocument)
        _currentDocument->addKeyEntriesFrmArray({}, true, 0);
}

void QVInspector::selectKey(const QString &menuItemTitle)
{
    if (_currentDocument)
        _currentDocument->selectKey(menuItemTitle);
}

void QVInspector::saveKey()
{
    if (_currentDocument)
        _currentDocument->saveKeyModalForWindow(sheetWindow());
}

void QVInspector::toggleKeepInKey()
{
    if (_currentDocument)
        _currentDocument->toggleKeepInKey();
}

void QVInspector::toggleEntryCountDisplay()
{
    UserDefaults &defaults = UserDefaults::standard();
    const QString key = QStringLiteral("show_key_use_counts");
    // The preference flips even without a document; an open one is set up again so that its
    // entries follow.
    defaults.setBool(!defaults.boolForKey(key), key);
    if (!_currentDocument)
        return;
    setupWithDocument();
}

void QVInspector::toggleShowPaletteScroller()
{
    // The defaults' change shows the scroller style (setupForPrefs).
    UserDefaults &defaults = UserDefaults::standard();
    const QString key = QStringLiteral("use_legacy_scroll_style");
    defaults.setBool(!defaults.boolForKey(key), key);
}

void QVInspector::paletteZoomLevelChanged(int level)
{
    // Stored first, because setupForPrefs takes no level and has to find the new one in the
    // defaults. setupSymbols then has the palette rebuild its cells and restores the selected
    // type.
    UserDefaults::standard().setInteger(level, QStringLiteral("palette_zoom_level"));
    setupForPrefs();
    setupSymbols();
}

void QVInspector::searchKey()
{
    if (!_pane)
        return;
    const QString text = controlText(QStringLiteral("symbolSearchField"));
    if (text.isEmpty())
        return;
    // Only a ticked box (1) searches the library; mixed (-1), off and an unknown outlet (0) search
    // the document's key. The library search reports a count and ends there, without selecting
    // anything.
    if (_pane->controlValue(QStringLiteral("searchKeyLibraryButton")).toInt() > 0) {
        ZQStatusReporter::alertUserToStatus(QStringLiteral("Searching Keys for %1").arg(text), SearchStatusLevel);
        const QVKeyManager *manager = QVKeyManager::sharedKeyManager();
        const qint64 found = manager ? manager->searchKeysForString(text) : 0;
        ZQStatusReporter::reportStatus(EntriesFoundMessage.arg(found), SearchStatusLevel);
        return;
    }
    if (!_currentDocument)
        return;
    // A negative index means no match and leads to the alert, which repeats the text searched for.
    const qint64 index = _currentDocument->searchKey(text);
    if (index >= 0) {
        // Announced: the tab and selected instruments follow as a click would.
        _pane->selectSymbol(index, true);
        return;
    }
    Alert alert;
    alert.messageText = Strings::localized(QStringLiteral("Not Found"));
    alert.informativeText = text;
    alert.buttons = {Strings::localized(QStringLiteral("OK"))};
    alert.style = AlertStyle::Informational;
    Dialogs::shared().runAlert(alert, sheetWindow());
}

// The palette's delegate, for the document's key

QList<BezierPath> QVInspector::symbolPathArrayAtPoint(QPointF origin, int width, QSizeF size, double preferredScale,
                                                      int space) const
{
    // The delegate can be asked at any time, so a missing document or key gives a neutral answer
    // here and in the methods below: no paths, no text, -1 for the selected index and 0 for the
    // count.
    const QVKeyPtr key = _currentDocument ? _currentDocument->key() : nullptr;
    return key ? key->symbolPathArrayAtPoint(origin, width, size, preferredScale, space) : QList<BezierPath>();
}

QString QVInspector::symbolToolTipStringForIndex(qint64 index) const
{
    const QVKeyPtr key = _currentDocument ? _currentDocument->key() : nullptr;
    const QVKeyEntryPtr entry = key ? key->entryAtIndex(index) : nullptr;
    return entry ? entry->labelText() : QString();
}

qint64 QVInspector::indexOfSelectedSymbol() const
{
    const QVKeyPtr key = _currentDocument ? _currentDocument->key() : nullptr;
    return key ? key->indexOfSelectedEntry() : -1;
}

qint64 QVInspector::symbolCount() const
{
    const QVKeyPtr key = _currentDocument ? _currentDocument->key() : nullptr;
    return key ? key->entries().size() : 0;
}

bool QVInspector::canSelectSymbol() const
{
    // Without a document selecting is allowed; with one it is blocked for as long as the document
    // has a key-entry wizard.
    return !_currentDocument || !_currentDocument->keyEntryWizard();
}

const void *QVInspector::symbolPaletteDataProviderObject() const
{
    return _currentDocument ? _currentDocument->notificationObject() : nullptr;
}

const QVSymbolPaletteViewDataProvider *QVInspector::symbolPaletteDataProvider() const
{
    // A plain pointer into the document's key, which the caller does not own. It should be asked
    // for again after the document or its key changes, not kept.
    return _currentDocument ? _currentDocument->key().get() : nullptr;
}

const void *QVInspector::currentDocument() const
{
    return _currentDocument ? _currentDocument->notificationObject() : nullptr;
}
