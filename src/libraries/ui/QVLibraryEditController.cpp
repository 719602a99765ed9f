/*
 * Supplies what a library window needs whatever it lists: the window, its tie to the owner, common
 * menus, the table and the row of mode cells. The constructor makes an empty window; awakeFromNib
 * then registers it and lets the subclass fill it in setUp, using the make and add helpers, which
 * also set the members that later methods read. Closing runs through windowWillClose, which stops
 * the notifications and unregisters. _editorowner is the shared state to watch: it turns null when
 * the tie is cut, and commands that need it then do nothing.
 */
#include "libraries/ui/QVLibraryEditController.h"

#include "libraries/QVLibraryEditorOwner.h"
#include "platform/Strings.h"
#include "platform/TableDataSourceModel.h"
#include "platform/UndoManager.h"
#include "platform/ui/WindowConventions.h"
#include "platform/ui/ElidingHeaderView.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <utility>

namespace
{

// The library window: it tells its controller when it closes.
class LibraryWindow : public QWidget
{
public:
    explicit LibraryWindow(std::function<void()> willClose) : _willClose(std::move(willClose)) {}

protected:
    // The controller is told while the window is still up, then the event is accepted, which hides
    // the window. The widget itself lives on until the controller deletes it.
    void closeEvent(QCloseEvent *event) override
    {
        if (_willClose)
            _willClose();
        event->accept();
    }

private:
    std::function<void()> _willClose;
};

} // namespace

// The closure calls a virtual method when the window closes, long after construction, so a
// subclass's windowWillClose is the one that runs.
QVLibraryEditController::QVLibraryEditController(QVLibraryEditorOwner *owner)
    : _editorowner(owner), _cwindow(new LibraryWindow([this] { windowWillClose(); }))
{
    // The controller owns the window and deletes it in its destructor. If Qt deleted it on
    // closing, _cwindow would dangle and be deleted a second time.
    _cwindow->setAttribute(Qt::WA_DeleteOnClose, false);
}

QVLibraryEditController::~QVLibraryEditController()
{
    // The observers hold this pointer, so they must go before the object does.
    stopObserving();
    // The subclass is gone: nothing the window's widgets say while they go may reach it.
    _cwindow->blockSignals(true);
    // Blocking an object's signals does not reach its children, so each one is blocked in turn.
    for (QObject *child : _cwindow->findChildren<QObject *>())
        child->blockSignals(true);
    delete _cwindow;
}

// Separate from the constructor because registerWithOwner and setUp are virtual and need the
// complete subclass. The flag makes a second call do nothing; without it the widgets and observers
// would be made twice.
void QVLibraryEditController::awakeFromNib()
{
    if (_isAwake)
        return;
    _isAwake = true;
    registerWithOwner(_editorowner, this);
    setUp();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Both notifications lead to the same handler. They are observed without naming a sender, so
    // the handler itself has to compare the sender with this window's document.
    for (const QString &name :
         {QVLibraryEditorOwner::DocumentCloseNotification, QVLibraryEditorOwner::HideAuxWindowsNotification})
        _tokens.append(center.addObserver(this, name, nullptr,
                                          [this](const Notification &n) { QVDocumentWillClose(n); }));
    validateMenus();
}

UndoManager *QVLibraryEditController::undoManager() const
{
    return _editorowner ? _editorowner->undoManager() : nullptr;
}

void QVLibraryEditController::showWindow()
{
    WindowConventions::fitOnScreen(_cwindow);
    WindowConventions::bringToFront(_cwindow);
}

void QVLibraryEditController::close()
{
    // A window that is not visible is not asked to close; its clean-up is called directly, so
    // observers and owner are released either way.
    if (_cwindow->isVisible())
        _cwindow->close();
    else
        windowWillClose();
}

QString QVLibraryEditController::windowTitle() const
{
    return _cwindow->windowTitle();
}

void QVLibraryEditController::setWindowTitle(const QString &title)
{
    _cwindow->setWindowTitle(title);
}

void QVLibraryEditController::QVDocumentWillClose(const Notification &notification)
{
    // Leaves out notifications about other documents, and any that arrive when the owner is
    // already gone.
    if (!_editorowner || notification.object != _editorowner->libraryEditorNotificationObject())
        return;
    // The member is cleared before the owner is told. close then reaches windowWillClose, which
    // finds null there and does not unregister a second time.
    QVLibraryEditorOwner *owner = std::exchange(_editorowner, nullptr);
    registerWithOwner(owner, nullptr);
    close();
}

// Cuts the tie without telling the owner: with the member null, windowWillClose skips
// registerWithOwner as well.
void QVLibraryEditController::releaseFromOwner()
{
    _editorowner = nullptr;
    close();
}

// May run more than once: the token list is empty after the first run, and the exchange answers
// null from then on, so the owner hears of it once at most.
void QVLibraryEditController::windowWillClose()
{
    stopObserving();
    if (QVLibraryEditorOwner *owner = std::exchange(_editorowner, nullptr))
        registerWithOwner(owner, nullptr);
}

void QVLibraryEditController::stopObserving()
{
    for (const ObserverToken &token : std::as_const(_tokens))
        NotificationCenter::defaultCenter().removeObserver(token);
    _tokens.clear();
}

void QVLibraryEditController::saveDocument()
{
    if (_editorowner)
        _editorowner->saveDocument(_cwindow);
}

void QVLibraryEditController::undo()
{
    if (_editorowner)
        _editorowner->undo();
}

void QVLibraryEditController::redo()
{
    if (_editorowner)
        _editorowner->redo();
}

// The title is translated here, so callers pass it in English. The menu owns the action, and an
// empty list of keys leaves it without a shortcut.
QAction *QVLibraryEditController::addCommand(QMenu *menu, const QString &title,
                                             const QList<QKeySequence> &keys)
{
    auto *action = menu->addAction(Strings::localized(title));
    action->setShortcuts(keys);
    return action;
}

// Import and export come in as functions because they depend on the kind of library; saving and
// closing are the same for all and go to this class.
QMenu *QVLibraryEditController::addFileMenu(QMenuBar *bar, std::function<void()> importFile,
                                            std::function<void()> exportFile)
{
    QMenu *menu = bar->addMenu(Strings::localized(QStringLiteral("File")));
    connect(addCommand(menu, QStringLiteral("Import..."), {}), &QAction::triggered, this,
            std::move(importFile));
    connect(addCommand(menu, QStringLiteral("Export..."), {}), &QAction::triggered, this,
            std::move(exportFile));
    menu->addSeparator();
    connect(addCommand(menu, QStringLiteral("Save"), QKeySequence::keyBindings(QKeySequence::Save)),
            &QAction::triggered, this, &QVLibraryEditController::saveDocument);
    connect(addCommand(menu, QStringLiteral("Close Window"), QKeySequence::keyBindings(QKeySequence::Close)),
            &QAction::triggered, this, &QVLibraryEditController::closeWindow);
    return menu;
}

QMenu *QVLibraryEditController::addEditMenu(QMenuBar *bar, const QString &findTitle,
                                            std::function<void()> beforeFind)
{
    QMenu *menu = bar->addMenu(Strings::localized(QStringLiteral("Edit")));
    // Undo, redo and paste are kept in members so that validateMenus can switch them on and off.
    _undoItem = addCommand(menu, QStringLiteral("Undo"), QKeySequence::keyBindings(QKeySequence::Undo));
    _redoItem = addCommand(menu, QStringLiteral("Redo"), QKeySequence::keyBindings(QKeySequence::Redo));
    connect(_undoItem, &QAction::triggered, this, &QVLibraryEditController::undo);
    connect(_redoItem, &QAction::triggered, this, &QVLibraryEditController::redo);
    menu->addSeparator();
    connect(addCommand(menu, QStringLiteral("Cut"), QKeySequence::keyBindings(QKeySequence::Cut)),
            &QAction::triggered, this, &QVLibraryEditController::cut);
    connect(addCommand(menu, QStringLiteral("Copy"), QKeySequence::keyBindings(QKeySequence::Copy)),
            &QAction::triggered, this, &QVLibraryEditController::copy);
    _pasteItem = addCommand(menu, QStringLiteral("Paste"), QKeySequence::keyBindings(QKeySequence::Paste));
    connect(_pasteItem, &QAction::triggered, this, &QVLibraryEditController::paste);
    // Both keys are bound because keyboards differ: the Mac key marked "delete" sends Backspace.
    connect(addCommand(menu, QStringLiteral("Delete"),
                       {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)}),
            &QAction::triggered, this, &QVLibraryEditController::deleteEntry);
    menu->addSeparator();
    // The find field is looked up when the command runs, so the menu may be built before it.
    // beforeFind goes first, giving the subclass a chance to act before the focus moves; selecting
    // the text lets new typing replace the last search.
    connect(addCommand(menu, findTitle, QKeySequence::keyBindings(QKeySequence::Find)), &QAction::triggered,
            this, [this, beforeFind = std::move(beforeFind)] {
                if (beforeFind)
                    beforeFind();
                _findField->setFocus();
                _findField->selectAll();
            });
    // The document's undo state can change without this window noticing, so it is read again each
    // time the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this] { validateMenus(); });
    return menu;
}

// The null tests allow calls before the menu exists. A disabled action also ignores its shortcut,
// so the state set here governs the keys too.
void QVLibraryEditController::validateMenus()
{
    if (_undoItem) {
        UndoManager *undo = undoManager();
        _undoItem->setEnabled(undo && undo->canUndo());
        _redoItem->setEnabled(undo && undo->canRedo());
    }
    if (_pasteItem)
        _pasteItem->setEnabled(!_libraryMode);
}

// Prefers the current row, but just while it is selected. With rows 2, 5 and 7 selected and 5
// current the answer is 5; if 5 is then deselected and stays current, it is 7, the last of the
// sorted rest. An empty selection gives -1.
qint64 QVLibraryEditController::selectedRow(const QTableView *table)
{
    const QItemSelectionModel *selection = table->selectionModel();
    if (!selection)
        return -1;
    const QModelIndex current = table->currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    const QList<qint64> rows = selectedRows(table);
    return rows.isEmpty() ? -1 : rows.last();
}

QList<qint64> QVLibraryEditController::selectedRows(const QTableView *table)
{
    QList<qint64> rows;
    if (const QItemSelectionModel *selection = table->selectionModel())
        for (const QModelIndex &index : selection->selectedRows())
            rows.append(index.row());
    // The selection model lists rows in no promised order; callers get them ascending, which
    // selectedRow relies on when it takes the last.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QVLibraryEditController::selectRow(QTableView *table, qint64 row)
{
    // A negative row, such as the -1 of selectedRow, clears the selection.
    selectRows(table, row < 0 ? QList<qint64>() : QList<qint64>{row});
}

// Replaces the selection in one step. Rows outside the table are skipped: {1, 9} in a table of
// five rows selects row 1 and makes it current. With no valid row left, both the selection and the
// current row are cleared.
void QVLibraryEditController::selectRows(QTableView *table, const QList<qint64> &rows)
{
    QItemSelectionModel *selection = table->selectionModel();
    QAbstractItemModel *model = table->model();
    if (!selection || !model)
        return;
    QItemSelection wanted;
    QModelIndex last;
    for (qint64 row : rows) {
        if (row < 0 || row >= model->rowCount())
            continue;
        last = model->index(int(row), 0);
        wanted.select(last, model->index(int(row), model->columnCount() - 1));
    }
    selection->select(wanted, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (last.isValid()) {
        // NoUpdate moves the current row without touching the selection just made; the default
        // behaviour could reduce several rows to one.
        selection->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
        table->scrollTo(last);
    } else {
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

QString QVLibraryEditController::text(const char *words)
{
    return Strings::localized(QString::fromLatin1(words));
}

QPushButton *QVLibraryEditController::button(const char *title, QWidget *parent)
{
    auto *result = new QPushButton(text(title), parent);
    // In a dialog, an auto-default button would answer Return, the key that starts a search in the
    // find field.
    result->setAutoDefault(false);
    return result;
}

QHBoxLayout *QVLibraryEditController::makeModeCells(QWidget *parent, const char *column0, const char *column1)
{
    // A button group is exclusive from the start, so one cell is checked at a time. The ids 0 and
    // 1 match the indexes in _modeCells.
    auto *modes = new QButtonGroup(parent);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    const char *titles[] = {column0, column1};
    for (int column = 0; column < 2; ++column) {
        auto *cell = button(titles[column], parent);
        cell->setCheckable(true);
        modes->addButton(cell, column);
        row->addWidget(cell);
        _modeCells[column] = cell;
    }
    // idClicked comes from a user's click and not from setChecked, so code can set the cells
    // without running modeChange.
    connect(modes, &QButtonGroup::idClicked, this, [this] { modeChange(); });
    return row;
}

void QVLibraryEditController::makeFindField(QWidget *parent, const char *placeholder,
                                            std::function<void(const QString &)> find)
{
    _findField = new QLineEdit(parent);
    _findField->setPlaceholderText(text(placeholder));
    _findField->setClearButtonEnabled(true);
    // The search runs on Return and not on each keystroke, so pressing Return again can step to
    // the next match.
    connect(_findField, &QLineEdit::returnPressed, this,
            [this, find = std::move(find)] { find(_findField->text()); });
}

// The buttons are left unconnected for the caller. The row ends in a stretch, so whatever the
// caller adds afterwards sits at the far right.
QHBoxLayout *QVLibraryEditController::makeListButtons(QWidget *parent)
{
    _addEntryButton = button("Add", parent);
    _deleteEntryButton = button("Delete", parent);
    auto *row = new QHBoxLayout;
    row->addWidget(_addEntryButton);
    row->addWidget(_deleteEntryButton);
    row->addStretch();
    return row;
}

void QVLibraryEditController::makeLibraryTable(QWidget *parent, const QStringList &columns,
                                               const QStringList &titles, TableDataSource *source)
{
    _libtable = new QTableView(parent);
    ElidingHeaderView::installOn(_libtable);
    // The model is a child of the table and goes with it. The member is set before the source, so
    // a source that compares against _libraryModel recognises its first question.
    _libraryModel = new TableDataSourceModel(columns, titles, _libtable);
    _libraryModel->setDataSource(source);
    _libtable->setModel(_libraryModel);
    _libtable->setSelectionBehavior(QAbstractItemView::SelectRows);
    _libtable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _libtable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    _libtable->setDragEnabled(true);
    _libtable->setAcceptDrops(true);
    _libtable->setDropIndicatorShown(true);
    _libtable->setDragDropMode(QAbstractItemView::DragDrop);
    // Drops land between rows and do not replace the row under the pointer.
    _libtable->setDragDropOverwriteMode(false);
    _libtable->setDefaultDropAction(Qt::MoveAction);
    // A header click sorts; the column never becomes selected.
    _libtable->horizontalHeader()->setHighlightSections(false);
    _libtable->horizontalHeader()->setSectionsClickable(true);
    // The section is the logical index, so the identifier stays right even if columns are shown in
    // another order.
    connect(_libtable->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { sortByColumn(_libraryModel->columnIdentifier(section)); });
    // Connected after setModel, because that call gives the table a new selection model and
    // connections to an earlier one would miss its signals.
    connect(_libtable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateSelection(); });
    // Needed besides selectionChanged, since selectedRow prefers the current row. selectRows, for
    // one, sets the selection first and the current row after it, and this signal brings the
    // details up to date.
    connect(_libtable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { updateSelection(); });
}

qint64 QVLibraryEditController::indexOfSelectedEntry() const
{
    return _libtable ? selectedRow(_libtable) : -1;
}

// The rows are positions after the move. The model is reloaded first, because selectRows checks
// them against its row count.
void QVLibraryEditController::rowsMoved(const QList<qint64> &rows)
{
    _libraryModel->reloadData();
    selectRows(_libtable, rows);
    markDocumentChanged();
}

// For changes that register no undo step and would otherwise leave the document looking unchanged.
// Without an owner there is nothing to mark.
void QVLibraryEditController::markDocumentChanged()
{
    if (_editorowner)
        _editorowner->updateChangeCount(0);
}
