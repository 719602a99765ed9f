/*
 * Turns table commands into undoable edits of the symbol that the owner supplies. The model holds
 * the owner, and the view asks it for the symbol and the undo manager at each command, so a change
 * of either takes effect at once. A command calls the symbol's operation first and names the undo
 * step afterwards. The table itself catches up through the symbol's change notification, which
 * reloads the model and puts the selection back.
 */
#include "libraries/ui/QVSymbolPointsTableView.h"

#include "libraries/QVMutableSymbol.h"
#include "libraries/QVSymbolEditorOwner.h"
#include "libraries/QVSymbolPointsTableModel.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "platform/ui/WindowConventions.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QStyle>
#include <QStyledItemDelegate>

namespace
{

// The operation column edits with a pop-up of the operation names.
class OperationDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems(QVSymbolPoint::opNames());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The cast holds because createEditor makes nothing but combo boxes. A text that is not in
        // the list leaves the box as it was.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The model receives the operation's name, not its position in the pop-up.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }
};

// Names the step a command has just registered.
void nameStep(UndoManager *undo, const char *name)
{
    // Without an undo manager no step was registered, so there is nothing to name.
    if (undo)
        undo->setActionName(Strings::localized(QString::fromLatin1(name)));
}

} // namespace

QVSymbolPointsTableView::QVSymbolPointsTableView(QWidget *parent)
    : QVMoveDownTableView(parent), _model(new QVSymbolPointsTableModel(this))
{
    // The header takes its sections from the model, so this comes before the column settings
    // below.
    setModel(_model);
    // The view does not take ownership of an item delegate; the parent passed here is what deletes
    // it.
    setItemDelegateForColumn(QVSymbolPointsTableModel::columnForIdentifier(QVMutableSymbol::OpColumn),
                             new OperationDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Drops then go between rows instead of onto a cell, which suits reordering.
    setDragDropOverwriteMode(false);
    setDefaultDropAction(Qt::MoveAction);
    // The coordinates share the width; the operation column holds its longest name and the
    // pop-up's arrow, whatever rows there are.
    const int op = QVSymbolPointsTableModel::columnForIdentifier(QVMutableSymbol::OpColumn);
    WindowConventions::fitColumns(this,
                                  QVSymbolPointsTableModel::columnForIdentifier(QVMutableSymbol::XColumn));
    horizontalHeader()->setSectionResizeMode(
        QVSymbolPointsTableModel::columnForIdentifier(QVMutableSymbol::YColumn), QHeaderView::Stretch);
    // Starts from the header's own need and widens to the longest name. With a hint of 60, a
    // longest name of 70 and a scroll bar extent of 16 the column becomes 70 + 16 + 24 = 110.
    int opWidth = horizontalHeader()->sectionSizeHint(op);
    for (const QString &name : QVSymbolPoint::opNames())
        opWidth = std::max(opWidth, fontMetrics().horizontalAdvance(name));
    // Fixed keeps the user and the stretching columns from changing the width set next.
    horizontalHeader()->setSectionResizeMode(op, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(op, opWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24);

    // The editing commands answer their usual keys while the table has the focus.
    const auto addCommand = [this](const QList<QKeySequence> &keys, void (QVSymbolPointsTableView::*slot)()) {
        auto *action = new QAction(this);
        action->setShortcuts(keys);
        // The keys work only while the table itself has the focus. While a cell is being edited
        // its editor has it, so Delete and Copy act on the text there and not on the points.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    addCommand(QKeySequence::keyBindings(QKeySequence::Copy), &QVSymbolPointsTableView::copy);
    addCommand(QKeySequence::keyBindings(QKeySequence::Cut), &QVSymbolPointsTableView::cut);
    addCommand(QKeySequence::keyBindings(QKeySequence::Paste), &QVSymbolPointsTableView::paste);
    addCommand({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)},
               &QVSymbolPointsTableView::deletePoint);

    // Any symbol's change reloads: the preview and the symbol itself both post it.
    _symbolChangedToken = NotificationCenter::defaultCenter().addObserverForName(
        QVMutableSymbol::SymbolChangedNotification, nullptr,
        [this](const Notification &) { symbolChanged(); });
}

QVSymbolPointsTableView::~QVSymbolPointsTableView()
{
    // The observer captures this and would otherwise be called on a destroyed table.
    NotificationCenter::defaultCenter().removeObserver(_symbolChangedToken);
}

void QVSymbolPointsTableView::setOwner(QVSymbolEditorOwner *owner)
{
    _model->setOwner(owner);
}

QVSymbolEditorOwner *QVSymbolPointsTableView::owner() const
{
    return _model->owner();
}

std::shared_ptr<QVMutableSymbol> QVSymbolPointsTableView::symbol() const
{
    return _model->symbol();
}

UndoManager *QVSymbolPointsTableView::undoManager() const
{
    // Null without an owner; the commands pass it on to the symbol as it is.
    return owner() ? owner()->undoManager() : nullptr;
}

int QVSymbolPointsTableView::selectedRow() const
{
    if (!selectionModel())
        return -1;
    // The current cell can be unselected, for instance after a Ctrl-click on it, so it counts only
    // if its row is selected. With rows 1 and 3 selected and the current cell in an unselected row
    // 5 the result is 3.
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.last();
}

QList<int> QVSymbolPointsTableView::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    // The selection model lists only rows selected in every column, and in no promised order. The
    // sort matters to deletePoint, which counts on ascending rows.
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

QVSymbolPointPtr QVSymbolPointsTableView::pointFromPasteboard(const QMimeData *data)
{
    // The clipboard may hold anything, so the format is checked before its data is read.
    if (!data || !data->hasFormat(PointPasteboardType))
        return nullptr;
    // Whatever another program put there may create nothing but a point.
    QVSymbol::archiveClasses();
    return KeyedUnarchiver::unarchivedObjectOfClass<QVSymbolPoint>(data->data(PointPasteboardType),
                                                                   {QStringLiteral("QVSymbolPoint")});
}

void QVSymbolPointsTableView::symbolChanged()
{
    // The selection stays on the same rows, as far as they still exist.
    const QList<int> rows = selectedRows();
    // Taken before the reload, and afterwards used only for its row and column numbers, which a
    // model reset does not touch.
    const QModelIndex current = currentIndex();
    _model->reloadData();
    // Nothing to restore if the reload left the selection alone or no row was selected.
    if (!selectionModel() || rows == selectedRows())
        return;
    const int count = _model->rowCount();
    QItemSelection selection;
    for (int row : rows) {
        // Rows past the new end are skipped: with 2 and 4 selected and 4 points left, only 2 is
        // selected again. The range spans all columns, as selectedRows would not report the row
        // otherwise.
        if (row < count)
            selection.select(_model->index(row, 0), _model->index(row, _model->columnCount() - 1));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Moves the current cell without touching the selection just restored.
    if (current.isValid() && current.row() < count)
        selectionModel()->setCurrentIndex(_model->index(current.row(), current.column()),
                                          QItemSelectionModel::NoUpdate);
}

void QVSymbolPointsTableView::addPoint()
{
    if (const std::shared_ptr<QVMutableSymbol> edited = symbol()) {
        // Index -1 appends.
        edited->addPoint(QVSymbolPoint::symbolPoint(), -1, undoManager());
        nameStep(undoManager(), "Add Point");
    }
}

void QVSymbolPointsTableView::insertPoint()
{
    if (const std::shared_ptr<QVMutableSymbol> edited = symbol()) {
        // With no row selected this is -1, so the point is appended as in addPoint.
        edited->addPoint(QVSymbolPoint::symbolPoint(), selectedRow(), undoManager());
        nameStep(undoManager(), "Insert Point");
    }
}

void QVSymbolPointsTableView::deletePoint()
{
    const std::shared_ptr<QVMutableSymbol> edited = symbol();
    // A copy of the row numbers, so a reload between two deletions cannot change which points go.
    const QList<int> rows = selectedRows();
    if (!edited || rows.isEmpty())
        return;
    // Each deletion moves the later rows up by one.
    int deleted = 0;
    // Works only with ascending rows: for 1, 3 and 4 the calls delete 1, then 3 - 1 = 2, then 4 -
    // 2 = 2.
    for (int row : rows)
        edited->deletePointAtIndex(row - deleted++, undoManager());
    nameStep(undoManager(), rows.size() == 1 ? "Delete Point" : "Delete Points");
}

void QVSymbolPointsTableView::cut()
{
    // Read before the deletion, which changes the selection. If nothing was selected, naming a
    // step here would relabel an earlier one.
    const bool any = symbol() && !selectedRows().isEmpty();
    copy();
    deletePoint();
    // Replaces the name that deletePoint has just given.
    if (any)
        nameStep(undoManager(), "Cut");
}

void QVSymbolPointsTableView::copy()
{
    const std::shared_ptr<QVMutableSymbol> edited = symbol();
    const QVSymbolPointPtr point = edited ? edited->pointAtIndex(selectedRow()) : nullptr;
    if (!point)
        return;
    // If there is no point or the archive fails, the method ends before the clipboard is touched,
    // and its old contents stay.
    const std::optional<QByteArray> archive = KeyedArchiver::archivedData(ArchivableRef(point));
    if (!archive)
        return;
    auto *data = new QMimeData;
    data->setData(PointPasteboardType, *archive);
    // The clipboard takes ownership of the data.
    QGuiApplication::clipboard()->setMimeData(data);
}

void QVSymbolPointsTableView::paste()
{
    const std::shared_ptr<QVMutableSymbol> edited = symbol();
    if (!edited)
        return;
    if (const QVSymbolPointPtr point = pointFromPasteboard(QGuiApplication::clipboard()->mimeData())) {
        // Goes in at the selected row, or at the end when none is selected. The step is named only
        // if the clipboard held a point.
        edited->addPoint(point, selectedRow(), undoManager());
        nameStep(undoManager(), "Paste");
    }
}

void QVSymbolPointsTableView::undo()
{
    if (UndoManager *manager = undoManager())
        manager->undo();
    // Posted after the undo, so listeners read the points as they now are. It goes out even
    // without an undo manager.
    NotificationCenter::defaultCenter().post(SelectedSymbolChangedNotification, this);
}

void QVSymbolPointsTableView::redo()
{
    if (UndoManager *manager = undoManager())
        manager->redo();
    NotificationCenter::defaultCenter().post(SelectedSymbolChangedNotification, this);
}

void QVSymbolPointsTableView::dropEvent(QDropEvent *event)
{
    // The base class carries out the drop first, so that there is a step to name. Only a drag that
    // began in this table counts as a move.
    QVMoveDownTableView::dropEvent(event);
    if (event->isAccepted() && event->source() == this)
        nameStep(undoManager(), "Move Points");
}

void QVSymbolPointsTableView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return;
    QMimeData *data = _model->mimeData(indexes);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    // Where a move is allowed it is the only action offered, so a modifier key cannot turn the
    // drag into a copy. The result of exec is not used: no row is removed here after the drop.
    drag->exec(supportedActions & Qt::MoveAction ? Qt::MoveAction : supportedActions, Qt::MoveAction);
}
