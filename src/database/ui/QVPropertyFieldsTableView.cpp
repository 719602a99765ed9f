/*
 * Shows a field list as a table, lets its rows be dragged to a new place and links the current row
 * to the font panel. A drag starts with the model's own data, is accepted only when it comes from
 * this view, and ends with the model moving the row. The font link works for information fields
 * alone: a change of current row is passed to the list, and a font change is passed to the field,
 * after which the table is reloaded with its current cell kept.
 */
#include "database/ui/QVPropertyFieldsTableView.h"

#include "database/QVInfoPropertyFields.h"
#include "database/QVPropertyFieldsTableModel.h"
#include "platform/ui/WindowConventions.h"
#include "platform/ui/ElidingHeaderView.h"

#include <QDrag>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QScopedValueRollback>

QVPropertyFieldsTableView::QVPropertyFieldsTableView(QWidget *parent) : QTableView(parent)
{
    ElidingHeaderView::installOn(this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDragDropOverwriteMode(false);
}

void QVPropertyFieldsTableView::setFieldsModel(QVPropertyFieldsTableModel *model)
{
    m_model = model;
    setModel(model);
    if (model) {
        // The field's name is the main text; flags are centred check boxes.
        const QStringList &columns = model->columnIdentifiers();
        // indexOf() gives -1 when the list has no such column; the key column then stretches
        // instead.
        int stretch = int(columns.indexOf(QStringLiteral("humanKey")));
        if (stretch < 0)
            stretch = int(columns.indexOf(QVPropertyField::KeyKey));
        QList<int> flags;
        for (int column = 0; column < columns.size(); ++column) {
            if (model->isBooleanColumn(column))
                flags.append(column);
        }
        WindowConventions::fitColumns(this, stretch, flags);
        // The size hint depends on the model's columns, so the layout has to ask for it again.
        updateGeometry();
    }
    // setModel() gives the view a new selection model, so the connection must come after it; one
    // made earlier would listen to the old selection.
    if (selectionModel())
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) { selectedRowChanged(current); });
}

QVInfoPropertyFields *QVPropertyFieldsTableView::infoFields() const
{
    return m_model ? dynamic_cast<QVInfoPropertyFields *>(m_model->fields().get()) : nullptr;
}

bool QVPropertyFieldsTableView::showsFonts() const
{
    return infoFields();
}

void QVPropertyFieldsTableView::selectedRowChanged(const QModelIndex &current) const
{
    // No current row is passed on as -1. During changeFont() nothing is passed on, as restoring
    // the current cell there is not a new choice by the user.
    if (QVInfoPropertyFields *info = infoFields(); info && !m_changingFont)
        info->tableViewSelectionDidChange(current.isValid() ? current.row() : -1);
}

void QVPropertyFieldsTableView::showSelectedFont() const
{
    selectedRowChanged(currentIndex());
}

void QVPropertyFieldsTableView::changeFont(const QVInfoPropertyField::FontConverter &converter)
{
    const QModelIndex current = currentIndex();
    QVInfoPropertyFields *info = infoFields();
    if (!info || !current.isValid())
        return;
    info->changeFont(converter, current.row());
    // The Font column shows it at once; the panel already shows it.
    const QScopedValueRollback<bool> changing(m_changingFont, true);
    m_model->reload();
    // The reload can drop the current cell, so it is set again from its old row and column
    // numbers; the index itself must not be used after a reset. This sets off
    // selectedRowChanged(), which the flag keeps quiet.
    setCurrentIndex(m_model->index(current.row(), current.column()));
}

QSize QVPropertyFieldsTableView::sizeHint() const
{
    if (!m_model)
        return QTableView::sizeHint();
    return {WindowConventions::widthForColumns(this), WindowConventions::heightForRows(this, 12)};
}

// The result is a gap between rows, from 0 to the row count: the upper half of row 2 gives 2, its
// lower half 3, and the space outside the rows the row count. Without a model it is 0.
int QVPropertyFieldsTableView::dropRowAt(const QPoint &viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (!m_model || !index.isValid())
        return m_model ? m_model->rowCount() : 0;
    // Over the lower half of a row the drop goes below it.
    return viewportPoint.y() > visualRect(index).center().y() ? index.row() + 1 : index.row();
}

void QVPropertyFieldsTableView::startDrag(Qt::DropActions)
{
    // The model moves the row itself on the drop, so the view must not remove anything afterwards.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList{};
    if (!m_model || rows.isEmpty())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(m_model->mimeData(rows));
    drag->exec(Qt::MoveAction);
}

bool QVPropertyFieldsTableView::acceptsDrag(const QDropEvent *event) const
{
    // The place is still open at this point, hence row and column -1; dropEvent() works it out
    // from the pointer.
    return m_model && QVPropertyFields::tableViewValidateDrop(event->source() == this) &&
           m_model->canDropMimeData(event->mimeData(), Qt::MoveAction, -1, -1, {});
}

void QVPropertyFieldsTableView::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QVPropertyFieldsTableView::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QVPropertyFieldsTableView::dropEvent(QDropEvent *event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    const int row = dropRowAt(event->position().toPoint());
    if (m_model->dropMimeData(event->mimeData(), Qt::MoveAction, row, 0, {}))
        event->acceptProposedAction();
    else
        event->ignore();
}
