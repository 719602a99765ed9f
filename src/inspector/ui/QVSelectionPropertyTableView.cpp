/*
 * Shows a selection's properties as a two-column table whose values can be edited in place. The
 * view does not read the list directly: a TableDataSourceModel stands between them, and
 * setDataSource() connects the two. The follower calls rebuild() on selection changes, undo and
 * redo; it closes an open editor before giving the list its selection manager. Return and Tab in
 * an editor go through commitWithoutMoving(), and keys the table does not use go on to the next
 * view.
 */
#include "inspector/ui/QVSelectionPropertyTableView.h"

#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "inspector/QVSelectionProperties.h"
#include "platform/TableDataSourceModel.h"
#include "platform/ui/ElidingHeaderView.h"
#include "platform/ui/WindowConventions.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace
{

// Opens only the value cell, and turns Return and Tab in it into "commit, stay".
class ValueCellDelegate : public QStyledItemDelegate
{
public:
    explicit ValueCellDelegate(QVSelectionPropertyTableView *table)
        : QStyledItemDelegate(table), _table(table)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QVSelectionProperties *source = _table->dataSource();
        // The list knows columns by identifier, not by number, so the index is translated before
        // the list is asked whether the cell may be edited.
        const QString column = _table->tableModel()->columnIdentifier(index.column());
        if (!source || !source->shouldEditTableColumn(column, index.row()))
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

protected:
    // Sees the editor's keys before the editor does. Handling Tab here keeps the base class from
    // opening the neighbouring cell; other events keep Qt's behaviour.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                _table->commitWithoutMoving(editor);
                return true;
            default:
                break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    QVSelectionPropertyTableView *_table;
};

} // namespace

QVSelectionPropertyTableView::QVSelectionPropertyTableView(QWidget *parent)
    : QTableView(parent),
      _model(new TableDataSourceModel({QVSelectionProperties::NameColumn, QVSelectionProperties::ValueColumn},
                                      {tr("Property"), tr("Value")}, this))
{
    ElidingHeaderView::installOn(this);
    setModel(_model);
    setItemDelegate(new ValueCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click opens the cell directly, with no separate action in between.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(false);
    WindowConventions::fitColumns(this, _model->columnForIdentifier(QVSelectionProperties::ValueColumn));
}

QVSelectionPropertyTableView::~QVSelectionPropertyTableView() = default;

void QVSelectionPropertyTableView::setDataSource(QVSelectionProperties *source)
{
    // The old list is released only if it still points at this table's model, so a list that has
    // since been given another table keeps it.
    if (_source && _source->table() == _model)
        _source->setTable(nullptr);
    _source = source;
    if (source)
        source->makeDataSourceAndDelegateOfTableView(_model);
    else
        _model->setDataSource(nullptr);
}

void QVSelectionPropertyTableView::followSelectionOfDocument(QVDocument *document)
{
    _follower.follow(this, document, [this] { rebuild(); });
    // Loads the present selection, as the follower reports only later changes.
    rebuild();
}

void QVSelectionPropertyTableView::rebuild()
{
    if (!_source)
        return;
    // The editor has to be closed before the list changes, because it is found through the current
    // index of the old rows.
    if (state() == EditingState) {
        // The row being typed into may be gone or hold another key: the typing is dropped.
        if (QWidget *editor = indexWidget(currentIndex()))
            QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        // The call above names the base class and so passes by this class's closeEditor(), which
        // would have cleared the flag.
        _source->setEditing(false);
        if (QWidget *next = _next ? _next() : nullptr)
            next->setFocus(Qt::OtherFocusReason);
    }
    // A null document gives the list a null selection manager.
    _source->setSelectionManager(_follower.document() ? _follower.document()->selectionManager() : nullptr);
}

void QVSelectionPropertyTableView::commitWithoutMoving(QWidget *editor)
{
    if (!_source)
        return;
    // The commit can rebuild the list and destroy the editor, so the pointer and the state are
    // both tested before closing it.
    const QPointer<QWidget> open(editor);
    // Set only around the commit, which writes the value through the delegate before it returns.
    _source->setEndingEdit(true);
    Q_EMIT itemDelegate()->commitData(editor);
    // A value the table refused leaves nothing to wait for.
    _source->setEndingEdit(false);
    // The list rebuilt by the commit closes the editor itself.
    if (open && state() == EditingState)
        QTableView::closeEditor(open, QAbstractItemDelegate::NoHint);
    if (QVDocumentSelection *selection = _source->selectionManager())
        selection->notifyWindowShouldBecomeKeyAndFront();
}

// The way taken when the view ends an edit itself, for instance on Escape; the list then learns
// that no cell is open.
void QVSelectionPropertyTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    if (_source)
        _source->setEditing(false);
}

void QVSelectionPropertyTableView::keyPressEvent(QKeyEvent *event)
{
    QTableView::keyPressEvent(event);
    if (event->isAccepted() || QVSelectionFollower::isNavigationKey(event->key()))
        return;
    if (QWidget *next = _next ? _next() : nullptr) {
        // The next view receives the event as accepted and may still ignore it, which leaves the
        // final answer to that view.
        event->accept();
        QCoreApplication::sendEvent(next, event);
    }
}
