/*
 * Builds the Edit, Arrange and Instruments menus and a selection count for a main window. Commands
 * act on whatever plot the callback returns at that moment: manager() finds its selection manager,
 * moves the one host to it and sets the host as view if the plot has none. The arrange, transform
 * and key items carry their action name as data, which is validated when the menu opens, and the
 * name is validated again when the item is triggered. The host must be released before it is
 * destroyed, because a selection manager may hold a pointer to it.
 */
#include "app/ui/QVSelectionEditMenu.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

// Answers a selection manager's questions about objects, layer and window when no canvas does so.
// It holds the plot weakly, so it does not keep a closed document alive, and gives an empty list
// or null once the plot is gone.
class QVSelectionEditMenu::Host : public QVSelectionViewHost
{
public:
    explicit Host(const QMainWindow &window) : _window(window) {}

    std::weak_ptr<QVDocument> document;

    QList<std::shared_ptr<QVShape>> selectableObjects() const override
    {
        const auto plot = document.lock();
        return plot ? plot->layerManager()->selectableObjects() : QList<std::shared_ptr<QVShape>>();
    }
    QVLayer *currentLayer() const override
    {
        const auto plot = document.lock();
        return plot ? plot->currentLayer() : nullptr;
    }
    // Lets the plot it served go, when that is still open.
    void release()
    {
        // Clears the view only if it is still this host, so a canvas that has taken over meanwhile
        // is left in place. This needs the document, so the weak pointer is reset last.
        if (const auto plot = document.lock())
            if (QVSelectionManager *manager = QVSelectionManager::selectionManagerOf(*plot);
                manager && manager->currentView() == this)
                manager->setCurrentView(nullptr);
        document.reset();
    }
    const void *window() const override { return &_window; }
    QObject *alertWindow() const override { return const_cast<QMainWindow *>(&_window); }

private:
    const QMainWindow &_window;
};

QVSelectionEditMenu::QVSelectionEditMenu(QMainWindow &window, CurrentDocument currentDocument)
    : QObject(&window), _window(window), _currentDocument(std::move(currentDocument)),
      _host(std::make_unique<Host>(window))
{
    _menu = window.menuBar()->addMenu(tr("Edit"));
    const auto add = [this](const QString &title, QKeySequence::StandardKey key,
                            void (QVSelectionEditMenu::*run)()) {
        QAction *action = _menu->addAction(title, this, run);
        action->setShortcut(key);
        return action;
    };
    // updateActions finds these items by position, so a change of order or a new item here must be
    // matched there.
    add(tr("Undo"), QKeySequence::Undo, &QVSelectionEditMenu::undo);
    add(tr("Redo"), QKeySequence::Redo, &QVSelectionEditMenu::redo);
    _menu->addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, &QVSelectionEditMenu::selectAll);
    QAction *deselect = add(tr("Deselect All"), QKeySequence::Deselect, &QVSelectionEditMenu::deselectAll);
    // Not every desktop names a deselect key.
    if (deselect->shortcut().isEmpty())
        deselect->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    connect(_menu, &QMenu::aboutToShow, this, &QVSelectionEditMenu::updateActions);
    buildArrangeMenu(window);
    buildInstrumentsMenu(window);

    // Must exist before the observer is registered and refreshStatus is called, as both lead to a
    // write to this label.
    _status = new QLabel(&window);
    window.statusBar()->addWidget(_status);
    // Any document's change: the count shown is the current plot's.
    _observer = NotificationCenter::defaultCenter().addObserverForName(
        QVDocumentSelection::SelectionChangeNotification, nullptr,
        [this](const Notification &) { refreshStatus(); });
    refreshStatus();
}

QVSelectionEditMenu::~QVSelectionEditMenu()
{
    // The observer's lambda captures this, so it is removed before anything it uses is destroyed.
    NotificationCenter::defaultCenter().removeObserver(_observer);
    // No selection manager may keep this host once it is gone.
    _host->release();
}

// Besides finding the manager, this changes state: when the current plot differs from the one the
// host serves, the old plot loses the host as view and the new one is recorded. Going from plot A
// to plot B, for example, clears A's view if it is the host, then sets the host on B if B has no
// view. Without a plot it returns null.
QVSelectionManager *QVSelectionEditMenu::manager()
{
    const std::shared_ptr<QVDocument> document = _currentDocument ? _currentDocument() : nullptr;
    QVSelectionManager *manager = document ? QVSelectionManager::selectionManagerOf(*document) : nullptr;
    // The host serves one plot at a time.
    if (document != _host->document.lock()) {
        // The old plot must be released while the host still points to it; assigning the new
        // document first would leave the old manager with this host as its view.
        _host->release();
        // A document without a selection manager is not recorded, so the host stays empty and the
        // comparison is made anew on the next call.
        if (manager)
            _host->document = document;
    }
    // The plot's canvas, when it shows one, is the view; the host stands in otherwise.
    if (manager && !manager->currentView())
        manager->setCurrentView(_host.get());
    return manager;
}

void QVSelectionEditMenu::selectAll()
{
    if (QVSelectionManager *selection = manager())
        selection->selectAll();
}

void QVSelectionEditMenu::deselectAll()
{
    if (QVSelectionManager *selection = manager())
        selection->deselectAllSendChange(true);
}

void QVSelectionEditMenu::undo()
{
    // canUndo is checked here too because the shortcut can trigger this without the menu opening
    // and updateActions running.
    if (QVSelectionManager *selection = manager(); selection && selection->document())
        if (UndoManager *undo = selection->document()->undoManager(); undo && undo->canUndo())
            undo->undo();
    refreshStatus();
}

void QVSelectionEditMenu::redo()
{
    if (QVSelectionManager *selection = manager(); selection && selection->document())
        if (UndoManager *undo = selection->document()->undoManager(); undo && undo->canRedo())
            undo->redo();
    refreshStatus();
}

void QVSelectionEditMenu::refreshStatus()
{
    // Looks the manager up directly instead of through manager(), so that this method itself
    // neither moves the host nor sets a view, even when a notification from another document
    // brings it here.
    const std::shared_ptr<QVDocument> document = _currentDocument ? _currentDocument() : nullptr;
    QVSelectionManager *selection = document ? QVSelectionManager::selectionManagerOf(*document) : nullptr;
    // No plot gives an empty line, while a plot with nothing selected still gives a count of 0.
    _status->setText(selection ? tr("%n selected", nullptr, int(selection->selectionCount())) : QString());
}

void QVSelectionEditMenu::updateActions()
{
    QVSelectionManager *selection = manager();
    UndoManager *undo = selection && selection->document() ? selection->document()->undoManager() : nullptr;
    const QList<QAction *> actions = _menu->actions();
    // Undo, Redo, separator, Select All, Deselect All.
    actions[0]->setEnabled(undo && undo->canUndo());
    actions[1]->setEnabled(undo && undo->canRedo());
    actions[3]->setEnabled(selection != nullptr);
    actions[4]->setEnabled(selection && selection->selectionCount() > 0);
}

const QStringList &QVSelectionEditMenu::arrangeActionTitles()
{
    // Translated once, on the first call, so a translator installed later does not change these
    // titles.
    static const QStringList titles = {tr("Lock"),
                                       tr("Unlock"),
                                       tr("Bring Forward"),
                                       tr("Bring to Front"),
                                       tr("Send Backward"),
                                       tr("Send to Back"),
                                       tr("Move Objects"),
                                       tr("Duplicate Objects"),
                                       tr("Add New Objects"),
                                       tr("Repeat and Reverse")};
    return titles;
}

void QVSelectionEditMenu::buildArrangeMenu(QMainWindow &window)
{
    _arrangeMenu = window.menuBar()->addMenu(tr("Arrange"));
    const QStringList &titles = arrangeActionTitles();
    const QStringList &names = QVSelectionManager::arrangeActionNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i == 2 || i == 6)
            _arrangeMenu->addSeparator();
        // The names decide how many items there are: with ten titles, an eleventh name, at index
        // 10, would show its raw action name. The name is captured by value since the lambda
        // outlives the loop.
        QAction *item =
            _arrangeMenu->addAction(titles.value(i, names.at(i)), this, [this, name = names.at(i)] {
                if (QVSelectionManager *selection = manager();
                    selection && selection->validateArrangeAction(name))
                    selection->performArrangeAction(name);
                refreshStatus();
            });
        item->setData(names.at(i));
    }
    // This also reaches the two sheet items added further down, which carry no data and so are
    // checked with an empty name. Their own handler, connected later, then sets the final state,
    // because Qt calls slots in the order of connection. Submenu entries are skipped, as they
    // carry no action name.
    connect(_arrangeMenu, &QMenu::aboutToShow, this, [this] {
        QVSelectionManager *selection = manager();
        for (QAction *item : _arrangeMenu->actions())
            if (!item->isSeparator() && !item->menu())
                item->setEnabled(selection && selection->validateArrangeAction(item->data().toString()));
    });
    buildTransformMenus();

    // The document's sheets on the selection.
    _arrangeMenu->addSeparator();
    QList<QAction *> sheets;
    sheets << _arrangeMenu->addAction(tr("Scale..."), this, [this] {
        if (const std::shared_ptr<QVDocument> document = _currentDocument ? _currentDocument() : nullptr) {
            // Called for its effect, not its result: the host moves to this plot and becomes its
            // view if it has none, before the command works on the selection.
            manager();
            document->scaleSelectedObjects();
        }
        refreshStatus();
    });
    sheets << _arrangeMenu->addAction(tr("Send to Layer..."), this, [this] {
        if (const std::shared_ptr<QVDocument> document = _currentDocument ? _currentDocument() : nullptr) {
            manager();
            document->sendToLayer(&_window);
        }
        refreshStatus();
    });
    // After the arrange items' own check, which knows nothing of these.
    connect(_arrangeMenu, &QMenu::aboutToShow, this, [this, sheets] {
        QVSelectionManager *selection = manager();
        for (QAction *item : sheets)
            item->setEnabled(selection && selection->selectionCount() > 0);
    });
}

QString QVSelectionEditMenu::transformActionTitle(const QString &name)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("alignObjectsHorizontally:"), tr("Align Centers Horizontally")},
        {QStringLiteral("alignObjectsVertically:"), tr("Align Centers Vertically")},
        {QStringLiteral("flipObjectsLR:"), tr("Flip Left-Right")},
        {QStringLiteral("flipObjectsTB:"), tr("Flip Top-Bottom")},
        {QStringLiteral("mirrorObjectsLR:"), tr("Mirror Left-Right")},
        {QStringLiteral("mirrorObjectsTB:"), tr("Mirror Top-Bottom")},
        {QStringLiteral("distributeObjectsHorizontally:"), tr("Distribute Horizontally")},
        {QStringLiteral("distributeObjectsVertically:"), tr("Distribute Vertically")},
        {QStringLiteral("distributeVObjectsHorizontally:"), tr("Distribute Column Horizontally")},
        {QStringLiteral("distributeHObjectsVertically:"), tr("Distribute Row Vertically")},
        {QStringLiteral("cleanupObjects:"), tr("Snap to Grid")},
        {QStringLiteral("reversePaths:"), tr("Reverse Paths")},
        {QStringLiteral("resetImageCropping:"), tr("Reset Image Cropping")},
        {QStringLiteral("sizeToFit:"), tr("Size to Fit")},
        {QStringLiteral("simplifyObjects:"), tr("Instruments to Drawings")},
        {QStringLiteral("simplifyDimensionLine:"), tr("Dimension Lines to Lines")},
        {QStringLiteral("convertToPositions:"), tr("Shapes to Positions and Back")},
        {QStringLiteral("convertTo3dShapes:"), tr("Shapes to 3-D and Back")},
        {QStringLiteral("convertToPath:"), tr("Join into Path")},
        {QStringLiteral("convertPathToShapes:"), tr("Outlines to Segments")},
        {QStringLiteral("convertToTextarea:"), tr("To Text Area")},
        {QStringLiteral("convertToTextfield:"), tr("To Text Field")},
        {QStringLiteral("convertToChannelField:"), tr("To Channel Field")},
        {QStringLiteral("convertToCircuitField:"), tr("To Circuit Field")},
    };
    // A name without an entry becomes its own title, so a new action still gets a visible item.
    return titles.value(name, name);
}

// The prefix alone decides: "convertToPath:" and "simplifyObjects:" give true, "reversePaths:"
// gives false. An action with another prefix lands in Transform.
bool QVSelectionEditMenu::isConvertAction(const QString &name)
{
    return name.startsWith(QLatin1String("convert")) || name.startsWith(QLatin1String("simplify"));
}

// The first two names belong to Transform and the third to Convert by the rule of isConvertAction.
// The separator falls wherever the name comes in the list being added, so the grouping depends on
// that list's order.
bool QVSelectionEditMenu::startsTransformSection(const QString &name)
{
    return name == QLatin1String("distributeObjectsHorizontally:") ||
           name == QLatin1String("cleanupObjects:") || name == QLatin1String("convertToTextarea:");
}

void QVSelectionEditMenu::buildTransformMenus()
{
    _arrangeMenu->addSeparator();
    _transformMenu = _arrangeMenu->addMenu(tr("Transform"));
    _convertMenu = _arrangeMenu->addMenu(tr("Convert"));
    for (const QString &name : QVSelectionManager::transformActionNames()) {
        QMenu *into = isConvertAction(name) ? _convertMenu : _transformMenu;
        if (startsTransformSection(name))
            into->addSeparator();
        QAction *item = into->addAction(transformActionTitle(name), this, [this, name] {
            if (QVSelectionManager *selection = manager(); selection && selection->validateTransformAction(name))
                selection->performTransformAction(name);
            refreshStatus();
        });
        item->setData(name);
    }
    // The menu pointer is captured by value: the loop variable is gone by the time a submenu
    // opens, and each handler must check its own submenu.
    for (QMenu *menu : {_transformMenu, _convertMenu})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            QVSelectionManager *selection = manager();
            for (QAction *item : menu->actions())
                if (!item->isSeparator())
                    item->setEnabled(selection && selection->validateTransformAction(item->data().toString()));
        });
}

// Some titles here can change while the program runs, so they are set at build and again on each
// opening; items with an empty title key keep the text they were built with.
void QVSelectionEditMenu::buildInstrumentsMenu(QMainWindow &window)
{
    _instrumentsMenu = window.menuBar()->addMenu(tr("Instruments"));
    const QHash<QString, QString> titles = {
        {QStringLiteral("autoNumber:"), tr("Auto Number")},
        {QStringLiteral("updateLights:"), tr("Update Lights on Positions")},
        {QStringLiteral("cleanupPositionsLights:"), tr("Clean Up Lights on Positions")},
        {QStringLiteral("pathToKeyWizard:"), tr("Outline to Key Wizard")},
        {QStringLiteral("autoConnectDevice:"), tr("Connect Device to Instrument")}};
    for (const QString &name : QVSelectionManager::keyActionNames()) {
        if (name == QStringLiteral("addGoboSymbol:") || name == QStringLiteral("pathToKeyWizard:"))
            _instrumentsMenu->addSeparator();
        const QString titleKey = QVSelectionManager::titleKeyForKeyAction(name);
        // A title key wins; without one the table is used, and a name missing from both is shown
        // as it is. "autoNumber:" with no key thus gives "Auto Number".
        const QString title = titleKey.isEmpty() ? titles.value(name, name) : Strings::localized(titleKey);
        QAction *item = _instrumentsMenu->addAction(title, this, [this, name] {
            if (QVSelectionManager *selection = manager(); selection && selection->validateKeyAction(name))
                selection->performKeyAction(name);
            refreshStatus();
        });
        item->setData(name);
    }
    connect(_instrumentsMenu, &QMenu::aboutToShow, this, [this] {
        QVSelectionManager *selection = manager();
        for (QAction *item : _instrumentsMenu->actions()) {
            if (item->isSeparator())
                continue;
            const QString name = item->data().toString();
            item->setEnabled(selection && selection->validateKeyAction(name));
            // The gobo and iris items say whether the accessory is grouped with its instrument.
            if (const QString key = QVSelectionManager::titleKeyForKeyAction(name); !key.isEmpty())
                item->setText(Strings::localized(key));
        }
    });
}
