/*
 * Keeps a document's list of saved views, sorted by name after each add or rename, and drives
 * their menus, sheets, undo and file forms. Adding, deleting and renaming register the opposite
 * step with the undo manager and end in userViewsChanged, which rebuilds the shared menu and
 * notifies the document. The save, rename and delete sheets share _choosemode and _chosenindex,
 * which carry the user's choice from the chooser to the naming sheet. For files, synchForArchiving
 * has to run before writing, and resolveAfterUnarchivingWithDocument after reading an archive.
 */
#include "document/QVUserViewManager.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "foundation/ZQTextEntrySheetManager.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/SharedInstance.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"

#include <algorithm>

namespace
{

using SharedViewsMenu = SharedInstance<QVUserViewMenu, QVUserViewMenu *>;

} // namespace

std::shared_ptr<QVUserViewManager> QVUserViewManager::userViewManagerWithDocument(QVDocument *document)
{
    auto manager = std::make_shared<QVUserViewManager>();
    manager->_owner = document;
    return manager;
}

// Views are kept in file order here, with their layers still known by index only. Children with
// another tag are skipped.
std::shared_ptr<QVUserViewManager> QVUserViewManager::userViewManagerWithXMLRoot(const ZQXMLObject &userviews,
                                                                                 QVDocument *document)
{
    auto manager = userViewManagerWithDocument(document);
    for (const ZQXMLObjectPtr &child : userviews.children())
        if (child->ident() == QVUserView::UserViewTag)
            manager->_userviews.append(QVUserView::userViewWithXMLObject(*child));
    return manager;
}

ZQXMLObjectPtr QVUserViewManager::xmlobject() const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(UserViewsTag);
    for (const QVUserViewRef &view : _userviews)
        element->adoptChild(view->xmlobject());
    return element;
}

UndoManager *QVUserViewManager::undoManager() const
{
    return _owner ? _owner->undoManager() : nullptr;
}

// Callers cast signed indices to unsigned, so -1 becomes the largest quint64, fails the range test
// and gives null like any other index past the end.
QVUserViewRef QVUserViewManager::userViewAtIndex(quint64 index) const
{
    return index < quint64(_userviews.size()) ? _userviews.at(qsizetype(index)) : nullptr;
}

// Names need not be unique; among equal names the first in the list is returned.
QVUserViewRef QVUserViewManager::userViewForName(const QString &name) const
{
    for (const QVUserViewRef &view : _userviews)
        if (view->name() == name)
            return view;
    return nullptr;
}

// ---- Changing the list ----

void QVUserViewManager::addUserView(const QVUserViewRef &view, qint64 index)
{
    // Compares pointers, not names: the same view object cannot be listed twice, but two views
    // with the same name can.
    if (!view || _userviews.contains(view))
        return;
    // deleteUserView registers addUserView in turn, so running the undo step sets up the redo. The
    // lambda's shared pointer keeps the view alive while it is out of the list.
    if (UndoManager *undo = undoManager())
        undo->registerUndoWithObject<QVUserViewManager>(
            *this, [view, index](QVUserViewManager &manager) { manager.deleteUserView(view, index); });
    // An index of -1, or one past the end, appends. Because the list is sorted right afterwards,
    // the index only matters for the order among views of equal name.
    if (index < 0 || index > _userviews.size())
        _userviews.append(view);
    else
        _userviews.insert(qsizetype(index), view);
    sortUserViews();
    userViewsChanged();
}

// The view is found by pointer; the index is only handed to the undo step as the place to put it
// back.
void QVUserViewManager::deleteUserView(const QVUserViewRef &view, qint64 index)
{
    if (!view || !_userviews.contains(view))
        return;
    if (UndoManager *undo = undoManager())
        undo->registerUndoWithObject<QVUserViewManager>(
            *this, [view, index](QVUserViewManager &manager) { manager.addUserView(view, index); });
    _userviews.removeOne(view);
    userViewsChanged();
}

void QVUserViewManager::renameUserView(const QVUserViewRef &view, const QString &name)
{
    if (view) {
        if (UndoManager *undo = undoManager())
            undo->registerUndoWithObject<QVUserViewManager>(
                *this, [view, old = view->name()](QVUserViewManager &manager) {
                    manager.renameUserView(view, old);
                });
        view->setName(name);
        sortUserViews();
    }
    // Runs for a null view too: the menu is rebuilt and the notification posted although nothing
    // was renamed.
    userViewsChanged();
}

// Call after every change to the list. The menu is rebuilt before the notification goes out, so
// receivers find it up to date; without an owner only the menu is rebuilt.
void QVUserViewManager::userViewsChanged()
{
    setupViewsMenu();
    if (_owner)
        NotificationCenter::defaultCenter().post(UserViewChangeNotification, _owner->notificationObject());
}

// The stable sort keeps views of equal name in their present order, so repeated sorting does not
// shuffle them.
void QVUserViewManager::sortUserViews()
{
    std::stable_sort(_userviews.begin(), _userviews.end(),
                     [](const QVUserViewRef &a, const QVUserViewRef &b) { return a->compare(*b) < 0; });
}

// ---- Files ----

void QVUserViewManager::synchForArchiving()
{
    // Without an owner there are no layers to look up, and the views keep the indices they have.
    if (_owner)
        for (const QVUserViewRef &view : _userviews)
            view->synchForArchivingWithDocument(*_owner);
}

// Sets the owner and sorts the list, since the readers keep file order, and then lets each view
// turn its layer indices into layers. The document's layers must already be loaded.
void QVUserViewManager::resolveAfterUnarchivingWithDocument(QVDocument *document)
{
    _owner = document;
    sortUserViews();
    if (document)
        for (const QVUserViewRef &view : _userviews)
            view->resolveAfterUnarchivingWithDocument(*document);
}

// Archives a temporary manager, because the archiver takes a shared reference and this method has
// only a const this. The copy shares the view objects, so indices set earlier by synchForArchiving
// are the ones written.
std::optional<QByteArray> QVUserViewManager::dataValue() const
{
    auto self = std::make_shared<QVUserViewManager>();
    self->_userviews = _userviews;
    return KeyedArchiver::archivedData(ArchivableRef(self));
}

// The result has no owner and its layers are unresolved until resolveAfterUnarchivingWithDocument
// is called.
std::shared_ptr<QVUserViewManager> QVUserViewManager::userViewManagerWithData(const QByteArray &data,
                                                                              QString *error)
{
    return KeyedUnarchiver::unarchivedObjectOfClass<QVUserViewManager>(data, archiveClasses(), error);
}

void QVUserViewManager::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList views;
    for (const QVUserViewRef &view : _userviews)
        views.append(archivableVariant(view));
    coder.encodeObject(views, UserViewsKey);
}

bool QVUserViewManager::initWithCoder(KeyedUnarchiver &coder)
{
    _userviews.clear();
    // A missing list without a coder error gives an empty manager and counts as success.
    const std::optional<QVariantList> views = coder.decodeArrayForKey(UserViewsKey);
    if (coder.failed())
        return false;
    for (const QVariant &value : views.value_or(QVariantList())) {
        QVUserViewRef view = archivableCast<QVUserView>(value);
        // One unreadable view fails the whole manager; it is not skipped.
        if (!view) {
            coder.failWithError(QStringLiteral("A saved view of the plot cannot be read."));
            return false;
        }
        _userviews.append(view);
    }
    return true;
}

void QVUserViewManager::registerArchiveClasses()
{
    ArchiveRegistry::registerClass<QVUserViewManager>(ClassName);
    ArchiveRegistry::registerClass<QVUserView>(QVUserView::ClassName);
    ArchiveRegistry::registerClass<QVUserLayerState>(QVUserLayerState::ClassName);
}

// Names the classes the unarchiver is given for a saved manager, and registers them first so that
// they can be created by name. A new class stored inside a view has to be added in both places.
QSet<QString> QVUserViewManager::archiveClasses()
{
    registerArchiveClasses();
    return {ClassName, QVUserView::ClassName, QVUserLayerState::ClassName};
}

// ---- Menus ----

void QVUserViewManager::setViewsMenu(QVUserViewMenu *menu)
{
    SharedViewsMenu::set(menu);
}

QVUserViewMenu *QVUserViewManager::viewsMenu()
{
    return SharedViewsMenu::get();
}

void QVUserViewManager::setupViewsMenu()
{
    QVUserViewMenu *menu = viewsMenu();
    if (!menu)
        return;
    // Removes from the top until only the fixed items are left, so those must sit at the bottom of
    // the menu.
    while (menu->numberOfItems() > ViewsMenuFixedItems)
        menu->removeItemAtIndex(0);
    if (!_userviews.isEmpty())
        menu->insertSeparatorAtIndex(0);
    // Each item is inserted at the top, so the list is walked backwards to come out in order: for
    // A and B, B goes in first and A lands above it.
    for (auto it = _userviews.crbegin(); it != _userviews.crend(); ++it)
        menu->insertItemAtIndex(0, (*it)->name(), QVUserViewMenu::Action::SelectSavedView);
}

void QVUserViewManager::addViewsToMenu(QVUserViewMenu &menu)
{
    for (const QVUserViewRef &view : _userviews)
        menu.addItem(view->name(), QVUserViewMenu::Action::SelectSavedView);
}

// Items are appended without clearing, so the menu should arrive empty; a second call would double
// the entries.
void QVUserViewManager::setupUserViewPopUp(QVUserViewMenu &popUp)
{
    using Action = QVUserViewMenu::Action;
    popUp.addItem(Strings::localized(QStringLiteral("Views")), Action::SaveCurrentView);
    addViewsToMenu(popUp);
    if (!_userviews.isEmpty())
        popUp.addSeparator();
    popUp.addItem(Strings::localized(QStringLiteral("Save View...")), Action::SaveCurrentView);
    // Rename and delete are offered only when there is a view to act on, matching the check in
    // chooseUserViewForMode.
    if (!_userviews.isEmpty()) {
        popUp.addItem(Strings::localized(QStringLiteral("Rename Saved View...")), Action::RenameSavedView);
        popUp.addItem(Strings::localized(QStringLiteral("Delete Saved View...")), Action::DeleteSavedView);
    }
}

// The title matters only for selecting a view, which is then found by its name; the other actions
// ignore it.
void QVUserViewManager::performMenuAction(QVDocument &document, QVUserViewMenu::Action action, const QString &title)
{
    using Action = QVUserViewMenu::Action;
    switch (action) {
    case Action::SelectSavedView:
        document.selectSavedView(title);
        break;
    case Action::SaveCurrentView:
        document.saveCurrentView();
        break;
    case Action::RenameSavedView:
        document.renameSavedView();
        break;
    case Action::DeleteSavedView:
        document.deleteSavedView();
        break;
    }
}

// ---- Applying ----

void QVUserViewManager::applyViewAtIndex(qint64 index)
{
    // A negative index wraps to a huge number and yields no view, so nothing is applied.
    const QVUserViewRef view = userViewAtIndex(quint64(index));
    if (!view || !_owner)
        return;
    view->setOptionsForDocument(*_owner, true);
    _owner->postDocumentAndSelectionChanges();
}

void QVUserViewManager::selectUserViewWithTitle(const QString &title)
{
    const QVUserViewRef view = userViewForName(title);
    if (!view || !_owner)
        return;
    // Remembered so that the next and previous commands continue from the view picked by name.
    _lastselectedindex = _userviews.indexOf(view);
    applyViewAtIndex(_lastselectedindex);
}

void QVUserViewManager::selectNextView()
{
    const qint64 count = _userviews.size();
    if (count == 0)
        return;
    ++_lastselectedindex;
    // Wraps to the first view: with three views, 2 becomes 3 and then 0. An index left too high by
    // deletions also restarts at 0.
    if (_lastselectedindex >= count || _lastselectedindex < 0)
        _lastselectedindex = 0;
    applyViewAtIndex(_lastselectedindex);
}

void QVUserViewManager::selectPreviousView()
{
    const qint64 count = _userviews.size();
    if (count == 0)
        return;
    // After deletions the index may lie past the end: it then counts as just after the last
    // view, so previous applies the last one.
    if (_lastselectedindex > count)
        _lastselectedindex = count;
    // With three views, 0 becomes -1 and wraps to 2, while a stale 5 was first cut to 3 and now
    // becomes 2.
    --_lastselectedindex;
    if (_lastselectedindex < 0)
        _lastselectedindex = count - 1;
    applyViewAtIndex(_lastselectedindex);
}

// ---- The chooser and naming sheets ----

QObject *QVUserViewManager::sheetWindow() const
{
    const QVDocumentWindowSide *window = _owner ? _owner->windowSide() : nullptr;
    return window ? window->sheetWindow() : nullptr;
}

void QVUserViewManager::chooseUserViewForMode(qint64 mode)
{
    // The range test relies on the modes being numbered in one run from SaveWithLayers to
    // RenameView.
    if (!_owner || mode < SaveWithLayers || mode > RenameView)
        return;
    // Stored before the chooser is built, because setupZQItemChooser and the handlers for both
    // sheets read it.
    _choosemode = mode;
    // Nothing to delete or rename.
    if (_userviews.isEmpty() && (mode == DeleteView || mode == RenameView))
        return;
    ZQItemChooser chooser(this);
    chooser.awakeFromNib();
    didEndChooserSheet(chooser.runModalForWindow(sheetWindow()));
}

// When saving, "New..." takes row 0 and shifts the views down by one; didEndChooserSheet must undo
// exactly this shift.
void QVUserViewManager::setupZQItemChooser(ZQItemChooser &chooser)
{
    chooser.removeAllItems();
    const bool saving = _choosemode == SaveWithLayers || _choosemode == SaveWithoutLayers;
    if (saving)
        chooser.addItemWithTitle(Strings::localized(QStringLiteral("New...")));
    for (const QVUserViewRef &view : _userviews)
        chooser.addItemWithTitle(view->name());
    chooser.setMessage(Strings::localized(saving ? QStringLiteral("Save current view settings:")
                                          : _choosemode == DeleteView
                                              ? QStringLiteral("Delete saved view:")
                                              : QStringLiteral("Rename saved view:")));
}

void QVUserViewManager::didEndChooserSheet(qint64 returnCode)
{
    // A negative code means that no row was chosen.
    if (returnCode < 0 || !_owner)
        return;
    switch (_choosemode) {
    case SaveWithLayers:
    case SaveWithoutLayers:
        if (returnCode == 0) {
            _chosenindex = 0;
            // When saving, code 0 is "New..." and code 3 is the view at index 2. When deleting or
            // renaming there is no extra row, so the code is the index itself.
            askForName(UntitledName);
        } else if (const QVUserViewRef view = userViewAtIndex(quint64(returnCode - 1))) {
            // Overwritten in place and outside undo; the document still has to be saved.
            view->setOptionsWithDocument(*_owner, _choosemode == SaveWithLayers);
            _owner->updateChangeCount(QVDocument::ChangeDone);
        }
        break;
    case DeleteView:
        if (const QVUserViewRef view = userViewAtIndex(quint64(returnCode)))
            deleteUserView(view, returnCode);
        break;
    case RenameView:
        if (const QVUserViewRef view = userViewAtIndex(quint64(returnCode))) {
            // Kept for didEndGetNameSheet, which receives only the entered text and not the view.
            _chosenindex = returnCode;
            askForName(view->name());
        }
        break;
    }
}

void QVUserViewManager::askForName(const QString &proposed)
{
    // The callback holds the manager weakly, so an open sheet does not keep it alive, and text
    // that arrives after it is gone is ignored. The manager must be owned by a shared_ptr, or the
    // weak pointer is empty.
    std::weak_ptr<QVUserViewManager> weak = weak_from_this();
    ZQTextEntrySheetManager::runTextEntrySheetWithWindow(
        sheetWindow(),
        [weak](const QString &input) {
            if (const auto manager = weak.lock())
                manager->didEndGetNameSheet(input);
        },
        Strings::localized(_choosemode == RenameView ? QStringLiteral("Rename saved view:")
                                                     : QStringLiteral("Name of saved view:")),
        QString(), proposed);
}

void QVUserViewManager::didEndGetNameSheet(const QString &name)
{
    // An empty name changes nothing: no view is added or renamed.
    if (name.isEmpty() || !_owner)
        return;
    switch (_choosemode) {
    case SaveWithLayers:
    case SaveWithoutLayers:
        // The document is captured now, when the name arrives, not when the sheet was opened. The
        // index -1 appends, and sorting then puts the view in its place.
        addUserView(QVUserView::userViewWithName(name, *_owner, _choosemode == SaveWithLayers), -1);
        break;
    case RenameView:
        if (const QVUserViewRef view = userViewAtIndex(quint64(_chosenindex)))
            renameUserView(view, name);
        break;
    default:
        break;
    }
}
