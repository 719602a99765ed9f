/*
 * Holds the parts of one plot, such as layers, key, info, saved views and reports, and carries
 * changes between them, the undo manager, the window and the notification centre. Reading goes
 * through readAndAdopt, which fills a second, silent document and moves its parts over only after
 * the whole read succeeded. The window is optional, so each use of _window is tested. The key,
 * layer manager and default info fields are released only while this document is still their
 * owner. The closing flag keeps document changes out of the queue and lets the close be announced
 * once.
 */
#include "document/QVDocument.h"

#include "database/QVDatabaseManager.h"
#include "database/QVDefaultInfoFields.h"
#include "database/QVKey.h"
#include "database/QVKeyManager.h"
#include "document/QVCloudUpload.h"
#include "document/QVDocumentCanvas.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVLayersTableModel.h"
#include "document/QVSectionController.h"
#include "document/QVSectionLayer.h"
#include "document/QVUserViewManager.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationQueue.h"
#include "platform/PrinterInfo.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeReading.h"
#include "shapes/QVShapeView.h"

#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QLocale>
#include <QPageSize>

#include <utility>

namespace
{

// Severity 5, not copied to the system log.
constexpr quint64 kUndoExceptionLevel = 21;

} // namespace

namespace
{

QVDocument::SelectionManagerMaker &selectionManagerMaker()
{
    static QVDocument::SelectionManagerMaker maker;
    return maker;
}

QVDocument::AttachmentMaker &oscReceiverMaker()
{
    static QVDocument::AttachmentMaker maker;
    return maker;
}

// The numbers of the untitled plots, as their display names show them ("Untitled", "Untitled 2",
// ...), kept from the first time each is asked until the plot has a file or goes.
QHash<const QVFileDocument *, int> &untitledNumbers()
{
    static QHash<const QVFileDocument *, int> numbers;
    return numbers;
}

// The plot's number: the lowest no other open untitled plot holds. A plot that is not one of
// the open ones is "Untitled" and keeps no number.
int untitledNumber(const QVFileDocument *document)
{
    // With other untitled plots holding 1 and 3, the loop at the end stops at 2. A number once
    // given stays: when plot 1 goes, the second is still "Untitled 2", and the next new plot gets
    // 1.
    QHash<const QVFileDocument *, int> &numbers = untitledNumbers();
    if (const auto kept = numbers.constFind(document); kept != numbers.cend())
        return *kept;
    const QVDocumentController *controller = QVDocumentController::sharedDocumentController();
    if (!controller)
        return 1;
    bool open = false;
    QList<int> taken;
    for (const QVDocumentController::DocumentPtr &other : controller->documents()) {
        // Another untitled plot counts only if its number was already asked for, so numbers follow
        // the order in which names are first shown, not the order of this list.
        if (other.get() == document)
            open = true;
        else if (other->fileName().isEmpty() && numbers.contains(other.get()))
            taken.append(numbers.value(other.get()));
    }
    if (!open)
        return 1;
    int number = 1;
    while (taken.contains(number))
        ++number;
    numbers.insert(document, number);
    return number;
}

} // namespace

void QVDocument::setSelectionManagerMaker(SelectionManagerMaker maker)
{
    selectionManagerMaker() = std::move(maker);
}

void QVDocument::setOSCReceiverMaker(AttachmentMaker maker)
{
    oscReceiverMaker() = std::move(maker);
}

// Makes a document with default parts but no observers, no OSC receiver and a plain
// QVDocumentSelection, whatever makers are registered. readAndAdopt lets a reader fill it, and the
// ordinary constructor builds on it.
QVDocument::QVDocument(ForReading) : _undoManager(std::make_unique<UndoManager>())
{
    std::shared_ptr<QVLayerManager> layers = QVLayerManager::layerManager();
    layers->setOwner(this);
    _layers = layers;
    setUserViewManager(QVUserViewManager::userViewManagerWithDocument(this));
    _reports = QVDocumentReportsManager::initWithDocument(this);
    _docinfo = QVDocumentInfo::qvdocumentInfo();
    _world = QVDocumentWorldSpace::qvdocumentWorldSpace();
    _viewsettings = QVDocumentViewSettingsManager::qvdocumentViewSettings();
    setDefaultInfoFields(std::make_shared<QVDefaultInfoFields>());
    initDocumentSize();
    initKey();
    _selectionManager = std::make_shared<QVDocumentSelection>(this);
    // Nobody outside knows a document being read: its end tells nobody of a close.
    setQvclosing(true);
}

// The delegated constructor leaves the closing flag set. It is cleared first here, as otherwise
// documentChange would queue nothing and the close would go unannounced. Observers are added last,
// when a registered maker has already replaced the plain selection.
QVDocument::QVDocument() : QVDocument(ForReading{})
{
    setQvclosing(false);
    if (selectionManagerMaker())
        _selectionManager = selectionManagerMaker()(this);
    if (oscReceiverMaker())
        _oscReceiver = oscReceiverMaker()(this);
    observeNotifications();
}

// Adopts the temporary document only if the reader returned true, the reading recorded no refusal
// and, where asked, the page has a size. On failure this document keeps its parts and the caller
// gets false with a reason. The temporary ends silently either way, as its closing flag is still
// set.
bool QVDocument::readAndAdopt(const std::function<bool(QVDocument &, QString *)> &fill,
                              const QVShapeReading &reading, bool needsPageSize, QString *error)
{
    QVDocument read{ForReading{}};
    QString reason;
    bool whole = false;
    try {
        whole = fill(read, &reason);
    } catch (const std::exception &e) {
        // A reader that throws fails the read like any other; this document never saw it.
        reason = QStringLiteral("The plot could not be read: %1.").arg(QString::fromLocal8Bit(e.what()));
    }
    // A refusal counts even when the reader reported success. This check and the next run only
    // while the read still stands, so the first reason found is the one reported.
    if (whole && !reading.refusal().isEmpty()) {
        whole = false;
        reason = QStringLiteral("The plot file is damaged: %1").arg(reading.refusal());
    }
    if (whole && needsPageSize && read._world->documentSize().isEmpty()) {
        whole = false;
        reason = QStringLiteral("The plot from the address has no size.");
    }
    if (!whole) {
        if (error)
            *error = reason;
        return false;
    }
    adoptReadDocument(read, reading);
    return true;
}

// Undo registration is off, so the setters leave no undo step behind. Parts whose setter links an
// owner go through that setter and are then reset in the reader; most others are moved. The saved
// views are resolved and the owner links set only once the layers read are in place.
void QVDocument::adoptReadDocument(QVDocument &read, const QVShapeReading &reading)
{
    // The parts move over whole; the reader keeps nothing that points back at it.
    const DisabledUndoRegistration quiet(_undoManager.get());
    _docinfo = std::move(read._docinfo);
    _world = std::move(read._world);
    _viewsettings = std::move(read._viewsettings);
    _printInfo = read._printInfo;
    _printOptions = read._printOptions;
    setupPrintInfoForUnknownPageRange();
    setDefaultInfoFields(read._defaultInfoFields);
    read._defaultInfoFields.reset();
    _notes = std::move(read._notes);
    setKey(read._key);
    read._key.reset();
    _layers = std::move(read._layers);
    setUserViewManager(read._userviewmgr);
    read._userviewmgr.reset();
    _userviewmgr->resolveAfterUnarchivingWithDocument(this);
    // A file without reports keeps the reports made before, as the readers always have.
    if (read._reports->numberOfReports() > 0)
        _reports->setReports(read._reports->reports());
    // The layers' fix-up after a read (file-version fill-ins, containers, owner links) runs
    // once, against the document they now belong to.
    _layers->setOwnerInLayers(this);
    setUnreadObjects(reading.unreadClasses());
    // One notice: the objects not read, then the pictures kept but not shown.
    QStringList notice;
    if (reading.unreadCount() > 0)
        notice << QVShapeReading::message(reading.unreadClasses());
    if (const QString pictures = picturesNotShownMessage(); !pictures.isEmpty())
        notice << pictures;
    // With both messages present they go out as one, joined by a full stop; with neither, no
    // status appears.
    if (!notice.isEmpty())
        ZQStatusReporter::reportStatus(notice.join(QStringLiteral(". ")), UnreadObjectsLevel);
}

// Takes the document apart in order: the window and the announcement of the close, then observers
// and queued notifications, then undo, then owner links and parts. Handlers of the close
// notification therefore still find the parts in place.
QVDocument::~QVDocument()
{
    // The table is keyed by address, so an entry left behind would pass its number to a later
    // document made at the same address.
    untitledNumbers().remove(this);
    // Cleared before the close is announced, so a handler calling back into the document finds no
    // window to forward to.
    _window = nullptr;
    windowWillClose();
    for (const ObserverToken &token : std::as_const(_observers))
        NotificationCenter::defaultCenter().removeObserver(token);
    _observers.clear();
    // Nothing queued for this document may arrive after it is gone.
    NotificationQueue &queue = NotificationQueue::defaultQueue();
    for (const QString &name : {DocumentChangeNotification, QVDocumentSelection::SelectionChangeNotification,
                                RefreshViewsNotification, QVLayerManager::LayerChangeNotification})
        queue.dequeueNotificationsMatching(Notification{name, notificationObject(), {}},
                                           NotificationQueue::CoalescingOnName |
                                               NotificationQueue::CoalescingOnSender);
    if (_layers)
        _layers->disconnectBeams();
    // Undo steps capture this document's address and may keep old parts alive, as the one from
    // setUndoableDocumentInfo does with the replaced info. They go before the parts do.
    _undoManager->removeAllActions();
    // Members that outlive the document (held elsewhere) must not reach back into it.
    setKey(nullptr);
    // A layer manager that has since been given another owner must keep it.
    if (_layers && _layers->owner() == this)
        _layers->setOwner(nullptr);
    _layers.reset();
    _userviewmgr.reset();
    _reports.reset();
    _docinfo.reset();
    _world.reset();
    _viewsettings.reset();
    _exportPanelURL.clear();
    if (_defaultInfoFields && _defaultInfoFields->owner() == this)
        _defaultInfoFields->setOwner(nullptr);
    _defaultInfoFields.reset();
    _notes.reset();
    _selectionManager.reset();
    _oscReceiver.reset();
}

void QVDocument::observeNotifications()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Registers for the name from any sender, as no object is given, and keeps the token for the
    // destructor. Handlers meant for one document filter with ownObject; the others react whoever
    // posted.
    auto observe = [this, &center](const QString &name, std::function<void(const Notification &)> handler) {
        _observers.append(center.addObserver(this, name, nullptr, std::move(handler)));
    };
    auto ownObject = [this](const Notification &n) { return n.object == notificationObject(); };

    observe(QVLayersTableModel::MakeKeyFrontNotification, [this](const Notification &n) {
        if (_window)
            _window->makeKeyAndOrderFrontWindow(n);
    });
    // Every layer edit posts a layer change at once, an import and its undo one for every layer;
    // the window's answer walks every object of the plot, so it runs once, when the event loop is
    // idle, as it does for a zoom.
    _windowLayerRefresh = std::make_unique<QueuedRefresh>([this] {
        if (_window)
            _window->zoomWasChanged();
    });
    observe(QVLayerManager::LayerChangeNotification,
            [this](const Notification &) { _windowLayerRefresh->request(); });
    observe(RestoreAuxWindowsNotification, [this, ownObject](const Notification &n) {
        if (ownObject(n) && _window)
            _window->restoreAuxiliaryWindows();
    });
    observe(RestoreFromUpdatedReadNotification, [this, ownObject](const Notification &n) {
        if (ownObject(n))
            restoreFromUpdatedRead();
    });
    observe(PreviewNotCreatedNotification, [this, ownObject](const Notification &n) {
        if (ownObject(n))
            updateChangeCount(ChangeDone);
    });
    observe(ScriptCompleteNotification, [this](const Notification &) {
        if (_window)
            _window->scriptComplete();
    });
    observeUndoChanges();
}

void QVDocument::restoreFromUpdatedRead()
{
    if (qvclosing()) {
        ZQStatusReporter::reportStatus(QStringLiteral("Warning: close before restore complete."));
        return;
    }
    // Steps recorded earlier could bring back parts from before the restore, so the undo history
    // goes first. The window restores itself last, when selection is enabled again and the change
    // is queued.
    _undoManager->removeAllActions();
    _selectionManager->enableSelection();
    documentChange();
    if (_window)
        _window->restoreFromUpdatedRead();
}

// Members

void QVDocument::setLayerManager(const std::shared_ptr<QVLayerManager> &manager)
{
    _layers = manager;
}

QVLayer *QVDocument::currentLayer() const
{
    return _layers ? _layers->currentLayer() : nullptr;
}

QVLayer *QVDocument::bottomLayer() const
{
    return _layers ? _layers->bottomLayer() : nullptr;
}

// The old key forgets this document only if it still names it as owner. Setting the same key again
// renews the owner link without refreshing the library lists, and a null key releases the old one
// without a refresh.
void QVDocument::setKey(const std::shared_ptr<QVKey> &key)
{
    if (_key && _key != key && _key->owner() == this)
        _key->setOwner(nullptr);
    const bool replaced = _key != key;
    _key = key;
    if (_key)
        _key->setOwner(this);
    // Open library windows show the new key's lists.
    if (replaced && _key) {
        updatedColors();
        updatedGobos();
    }
}

QVDatabaseManager *QVDocument::databaseManager() const
{
    return _key ? _key->databaseManager().get() : nullptr;
}

void QVDocument::setUserViewManager(const std::shared_ptr<QVUserViewManager> &manager)
{
    _userviewmgr = manager;
    // A manager read into another document answers to this one from now on.
    if (_userviewmgr)
        _userviewmgr->setOwner(this);
    // Posted at once, also when the same manager is set again and while a document is still being
    // constructed.
    NotificationCenter::defaultCenter().post(QVUserViewManager::UserViewChangeNotification,
                                             notificationObject());
}

void QVDocument::setDocumentInfo(const std::shared_ptr<QVDocumentInfo> &info)
{
    _docinfo = info;
}

void QVDocument::setDocumentWorldSpace(const std::shared_ptr<QVDocumentWorldSpace> &world)
{
    _world = world;
}

void QVDocument::setDocumentViewSettings(const std::shared_ptr<QVDocumentViewSettingsManager> &settings)
{
    _viewsettings = settings;
}

void QVDocument::setDefaultInfoFields(const std::shared_ptr<QVDefaultInfoFields> &fields)
{
    // Held before the old one goes, so setting the same object again is safe.
    const std::shared_ptr<QVDefaultInfoFields> old = _defaultInfoFields;
    _defaultInfoFields = fields;
    if (_defaultInfoFields)
        _defaultInfoFields->setOwner(this);
    // The new fields already have their owner here. Old ones that another document has taken over
    // keep theirs.
    if (old && old != fields && old->owner() == this)
        old->setOwner(nullptr);
}

void QVDocument::resetDefaultInfoFields()
{
    _defaultInfoFields->resetDefaultFields();
    _defaultInfoFields->resetDefaultLocations();
}

QVViewSettingsModel *QVDocument::qvviewSettings() const
{
    return _viewsettings ? _viewsettings->viewSettings() : nullptr;
}

// Page set-up

QPageLayout QVDocument::effectivePrintInfo() const
{
    return _printInfo ? *_printInfo : PrinterInfo::shared().defaultPageLayout();
}

// Sizes and margins are in points. The paper size is stored without regard to orientation:
// landscape A4 gives 595 by 842 with orientation 1, and pageLayoutWithDictionary turns the page
// again from that flag.
QVariantMap QVDocument::dictionaryWithPageLayout(const QPageLayout &layout)
{
    const QSizeF paper = layout.pageSize().size(QPageSize::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    return {
        {PaperSizeKey, paper},
        {OrientationKey, layout.orientation() == QPageLayout::Landscape ? 1 : 0},
        {LeftMarginKey, margins.left()},
        {TopMarginKey, margins.top()},
        {RightMarginKey, margins.right()},
        {BottomMarginKey, margins.bottom()},
    };
}

// Reverses dictionaryWithPageLayout for data that may be damaged. An unusable paper size gives no
// layout at all, while a bad margin only falls back to 0: paper of 612 by 792 with a left margin
// of -5 still gives a layout, with no left margin.
std::optional<QPageLayout> QVDocument::pageLayoutWithDictionary(const QVariantMap &dict)
{
    const QVariant paperValue = dict.value(PaperSizeKey);
    if (paperValue.typeId() != QMetaType::QSizeF)
        return std::nullopt;
    // The test below is a negated conjunction so that a NaN width or height is refused too; asking
    // for width <= 0 would let it through.
    const QSizeF paper = paperValue.toSizeF();
    // Sizes beyond a few metres are damage, not paper.
    if (!(paper.width() > 0 && paper.height() > 0 && paper.width() < 100000 && paper.height() < 100000))
        return std::nullopt;
    auto margin = [&dict](const QString &key) {
        const double value = dict.value(key).toDouble();
        return value >= 0 && value < 100000 ? value : 0.0;
    };
    const QPageSize size(paper, QPageSize::Point, QString(), QPageSize::ExactMatch);
    const auto orientation =
        dict.value(OrientationKey).toInt() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Full page mode is set before the margins because the standard mode holds margins to the
    // page's limits, while this one takes them as they are.
    QPageLayout layout(size, orientation, QMarginsF(), QPageLayout::Point);
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(QMarginsF(margin(LeftMarginKey), margin(TopMarginKey), margin(RightMarginKey),
                                margin(BottomMarginKey)));
    return layout;
}

QByteArray QVDocument::printInfoData() const
{
    QVariantMap dict = dictionaryWithPageLayout(effectivePrintInfo());
    _printOptions.addToDictionary(dict);
    return KeyedArchiver::archivedData(QVariant(dict)).value_or(QByteArray());
}

void QVDocument::setPrintInfoData(const QByteArray &data)
{
    // Data that does not unarchive, or is not a dictionary, becomes an empty dictionary, which is
    // still passed on below.
    const KeyedUnarchiver::Result result = KeyedUnarchiver::unarchivedObject(data, {});
    const QVariantMap dict =
        result.ok() && result.value.typeId() == QMetaType::QVariantMap ? result.value.toMap() : QVariantMap();
    applyPrintInfoDictionary(*this, dict);
}

void QVDocument::initKey()
{
    setKey(QVKeyManager::sharedDefaultKey());
}

// Closing and change count

void QVDocument::windowWillClose()
{
    // A sign-in that ends later must not call back a closed document; the end of the document
    // comes here too, however its window closed.
    for (const auto service : {QVCloudUploadInterface::Service::Box, QVCloudUploadInterface::Service::Dropbox})
        if (QVCloudUploadInterface *interface = QVCloudUploadInterface::shared(service))
            interface->removeCallbackIfNecessary(this);
    // When the window has closed before, the destructor's call stops here. So does the end of a
    // document that was only being read.
    if (qvclosing())
        return;
    // Set before the post, so a handler that calls documentChange queues nothing, and one that
    // comes back here does not announce the close twice.
    setQvclosing(true);
    NotificationCenter::defaultCenter().post(DocumentCloseNotification, notificationObject());
}

// Counts edits since the last clearing: two edits and one undo give 1. An undo right after
// clearing gives -1, so the count can lie below 0. Other values are ignored.
void QVDocument::updateChangeCount(int change)
{
    switch (change) {
    case ChangeDone:
        ++_changeCount;
        break;
    case ChangeUndone:
        --_changeCount;
        break;
    case ChangeCleared:
        _changeCount = 0;
        break;
    default:
        break;
    }
}

QString QVDocument::displayName() const
{
    // Although the method is const, asking for the name can settle an untitled plot's number in
    // the shared table.
    if (_fileName.isEmpty()) {
        const int number = untitledNumber(this);
        return number > 1 ? QStringLiteral("Untitled %1").arg(number) : QStringLiteral("Untitled");
    }
    // Saved, the plot gives its number up.
    untitledNumbers().remove(this);
    // Cuts the folder and the last suffix only: show.v2.plot is shown as show.v2.
    return QFileInfo(_fileName).completeBaseName();
}

// Undo

void QVDocument::resetUndoManager(const QString &message)
{
    // The manager is replaced, not repaired: all undo and redo steps are lost and only the
    // grouping by event carries over. The failed call has unwound by the time this runs, so the
    // old manager can be destroyed.
    ZQStatusReporter::reportStatus(message, kUndoExceptionLevel);
    const bool byEvent = _undoManager->groupsByEvent();
    _undoManager = std::make_unique<UndoManager>();
    _undoManager->setGroupsByEvent(byEvent);
}

void QVDocument::undo()
{
    // Catches whatever a step throws, so it does not reach the caller. What the step changed
    // before it threw stays changed.
    try {
        _undoManager->undo();
    } catch (...) {
        resetUndoManager(UndoExceptionMessage);
    }
}

void QVDocument::redo()
{
    try {
        _undoManager->redo();
    } catch (...) {
        resetUndoManager(RedoExceptionMessage);
    }
}

// Change notification

void QVDocument::documentChange()
{
    // A closing document queues nothing more; the destructor removes what was queued before.
    if (qvclosing())
        return;
    // Coalesced by name and sender: another document's queued change stays queued.
    NotificationQueue::defaultQueue().enqueueNotification(
        Notification{DocumentChangeNotification, notificationObject(), {}}, NotificationQueue::PostWhenIdle,
        NotificationQueue::CoalescingOnName | NotificationQueue::CoalescingOnSender);
}

void QVDocument::postDocumentAndSelectionChanges()
{
    documentChange();
    _selectionManager->selectionChange();
}

void QVDocument::layersNeedUpdate()
{
    // Reset first because refreshAllViews ends by announcing the selection, so its listeners hear
    // of the new one.
    _selectionManager->resetSelection();
    refreshAllViews();
    updateSectionLayers();
}

// Document info

void QVDocument::setUndoableDocumentInfo(const std::shared_ptr<QVDocumentInfo> &info)
{
    const std::shared_ptr<QVDocumentInfo> old = _docinfo;
    // The step keeps the whole old info object alive by its shared pointer. Undoing calls this
    // method again, and that call registers the reverse step, which becomes the redo.
    _undoManager->registerUndoWithTarget(this, [this, old] { setUndoableDocumentInfo(old); });
    _docinfo = info;
    // Posted directly, unlike documentChange, which waits for idle: observers hear of the new info
    // before this method returns.
    NotificationCenter::defaultCenter().post(DocumentChangeNotification, notificationObject());
    layersDocumentInfoChanged();
}

void QVDocument::changeDocumentInfo(const QString &value, const QString &field)
{
    const QString old = _docinfo->infoForField(field).value_or(QString());
    _undoManager->registerUndoWithTarget(this, [this, old, field] { changeDocumentInfo(old, field); });
    _docinfo->setInfo(value, field);
    // A direct edit refreshes nothing here. An undo or redo runs from the recorded step, so the
    // refresh has to come from this call.
    if (_undoManager->isUndoing() || _undoManager->isRedoing())
        documentInfoChanged();
}

void QVDocument::layersDocumentInfoChanged()
{
    // Title blocks rebuild and document-information fields lay themselves out again.
    if (_layers)
        _layers->documentInfoChanged();
    if (_window)
        _window->refreshAllViews();
}

void QVDocument::documentInfoChanged()
{
    layersDocumentInfoChanged();
    if (_window)
        _window->inspectorDocumentInfoChanged();
}

// Saved views

void QVDocument::saveCurrentView()
{
    // The saved-view commands share this call and differ in the mode: 0 saves, 1 saves without
    // layers, 2 deletes and 3 renames.
    _userviewmgr->chooseUserViewForMode(0);
}

void QVDocument::saveCurrentViewWithoutLayers()
{
    _userviewmgr->chooseUserViewForMode(1);
}

void QVDocument::deleteSavedView()
{
    _userviewmgr->chooseUserViewForMode(2);
}

void QVDocument::renameSavedView()
{
    _userviewmgr->chooseUserViewForMode(3);
}

void QVDocument::selectSavedView(const QString &title)
{
    _userviewmgr->selectUserViewWithTitle(title);
    // Choosing a view counts as a change, whatever the manager found for the title, and no undo
    // step is registered here.
    updateChangeCount(ChangeDone);
}

// Section windows

void QVDocument::setCurrentSectionController(QVSectionController *controller)
{
    // Without a layer manager the side test is false, so the controller is registered for the
    // front section. sectionViewForSectionLayer looks up by the same rule.
    setSectionController(controller, _layers && _layers->currentSectionIsSide());
}

QVShapeView *QVDocument::sectionViewForSectionLayer(const QVSectionLayer *layer) const
{
    QVSectionController *controller = sectionController(_layers && _layers->sectionLayerIsSide(layer));
    return controller ? controller->sectionView() : nullptr;
}

QVShapeView *QVDocument::sectionViewForSide(int side) const
{
    QVSectionController *controller = sectionController(side != 0);
    return controller ? controller->sectionView() : nullptr;
}

void QVDocument::updateSection()
{
    // Only asks for a redraw, whereas updateSectionLayers has the controller reload the section.
    if (_sectionController)
        _sectionController->setSectionNeedsDisplay();
}

void QVDocument::updateSectionLayers()
{
    if (_sectionController)
        _sectionController->reloadSection();
}

QVSectionLayer *QVDocument::currentSectionLayer() const
{
    return _layers ? _layers->currentSectionLayer() : nullptr;
}

void QVDocument::setCurrentSectionToSide(bool side)
{
    if (!_layers)
        return;
    // The manager's current layer changes first, then the controller's, and the notification goes
    // last, so observers find both in step. With no section controller the choice is still kept in
    // the layer manager.
    QVSectionLayer *layer = side ? _layers->sideSectionLayer() : _layers->frontSectionLayer();
    _layers->setCurrentSectionLayer(layer);
    if (_sectionController)
        _sectionController->setSectionLayer(layer);
    NotificationCenter::defaultCenter().post(UpdateSectionNotification, notificationObject());
}

// Notes

void QVDocument::createNotesWindow()
{
    // Made on the first request only; notes that were read or made before are kept.
    if (!_notes)
        _notes = ZQNotes::zqnotes();
    if (_window)
        _window->showNotesWindow();
}

void QVDocument::setZQNotesWindowController(ZQNotesWindowController *controller)
{
    _notesWindowController = controller;
}

void QVDocument::saveDocument(QObject *)
{
    if (_window)
        _window->saveDocument();
}

void QVDocument::auxWindowBecameKeyOrMain(bool isDocumentWindow)
{
    if (_window)
        _window->auxWindowBecameKeyOrMain(isDocumentWindow);
}

// Layers and shapes

QVShapeView *QVDocument::view() const
{
    return _window ? _window->mainView() : nullptr;
}

void QVDocument::drawGridIfNeededInRect(QPainter &painter, const QRectF &rect)
{
    // view() is null without a window, and dynamic_cast of null gives null, so one test passes
    // over both a missing window and a view that is not a QVDocumentCanvas. setSoloSelection and
    // reshapePathMode rely on the same.
    if (auto *canvas = dynamic_cast<QVDocumentCanvas *>(view()))
        canvas->drawGridIfNeededInRect(painter, rect);
}

void QVDocument::setSoloSelection(bool solo)
{
    if (auto *canvas = dynamic_cast<QVDocumentCanvas *>(view()))
        canvas->setSoloSelection(solo);
}

bool QVDocument::reshapePathMode() const
{
    const auto *canvas = dynamic_cast<const QVDocumentCanvas *>(view());
    return canvas && canvas->reshapePaths();
}

void QVDocument::resetSelection()
{
    _selectionManager->resetSelection();
}

void QVDocument::deselectObjectsInLayer(const QVLayer &layer)
{
    _selectionManager->deselectObjectsInLayer(layer);
}

void QVDocument::removingObject(QVShape *object)
{
    _selectionManager->removingObject(object);
}

void QVDocument::refreshAllViews()
{
    // One redraw per document and event: coalesced by name and sender, so that two documents
    // refreshing in one event both redraw.
    const Notification refresh{RefreshViewsNotification, notificationObject(), {}};
    NotificationQueue::defaultQueue().enqueueNotification(refresh);
    // The window is told directly, while the notification above goes through the queue.
    if (_window)
        _window->refreshAllViews();
    _selectionManager->selectionChange();
}

QRectF QVDocument::documentBounds() const
{
    // The canvas is always sized to the document; without one the page stands for it.
    if (_window)
        return _window->mainViewBounds();
    return _world ? _world->documentBounds() : QRectF();
}

bool QVDocument::disableFieldSelection() const
{
    return _viewsettings && _viewsettings->disableFieldSelection();
}

bool QVDocument::fullPDFQuality() const
{
    return _viewsettings && _viewsettings->fullPDFQuality();
}

bool QVDocument::changeFont(const QFont &font, const QString &key)
{
    if (!_layers)
        return false;
    // The answer true means only that there were layers to pass the font to, not that a shape took
    // it.
    _layers->changeFont(font, key);
    return true;
}

QVShape *QVDocument::lastSelectedObject() const
{
    return _selectionManager->lastSelectedObject().get();
}

void QVDocument::deselectAllSendChange(bool sendChange)
{
    _selectionManager->deselectAllSendChange(sendChange);
}

void QVDocument::selectIndividualObject(QVShape *object)
{
    // shared_from_this needs a shape already held by a shared pointer; for any other it throws
    // std::bad_weak_ptr. Null is ignored.
    if (object)
        _selectionManager->selectIndividualObject(object->shared_from_this());
}

QVShape *QVDocument::selectionObjectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view)
{
    return _selectionManager->objectUnderMousePoint(point, alternate, view);
}

void QVDocument::offsetSelectionByX(double dx, double dy, QVShapeView *view)
{
    _selectionManager->offsetSelectionByX(dx, dy, view);
}

QString QVDocument::humanKeyForGraphicKey(const QString &key) const
{
    const QVDatabaseManager *database = databaseManager();
    // Without a key there is no database to ask, and the graphic key comes back unchanged.
    return database ? database->humanKeyForGraphicKey(key) : key;
}

// Key owner

const QVKeyDistanceConverter *QVDocument::keyDistanceConverter() const
{
    // The world space is itself the converter and stays owned here, so the pointer must not be
    // kept across setDocumentWorldSpace or an adopted read, which replace it.
    return _world.get();
}

double QVDocument::keyFileVersion() const
{
    // A constant, so it does not follow the version of the file the plot was read from.
    return QVDocumentInfo::kCurrentFileVersion;
}

bool QVDocument::includesKeyID(const QString &keyID) const
{
    // The qualified name picks the inherited method; without it this one would call itself without
    // end.
    return QVDocumentKeyOperations::includesKeyID(keyID);
}
