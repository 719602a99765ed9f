/*
 * Shows the layers as table rows, with the model and the cell delegate created as children of the
 * view. The constructor installs the compact header, the model and the delegate, then sets up
 * selection, editing and dragging. A header click goes to the model first, and the sort mark is
 * then set again from the order setting. Selection changes are put to the model too, which can
 * refuse them.
 */
#include "document/ui/QVLayersTableView.h"

#include "document/QVLayersTableModel.h"
#include "document/ui/QVLayersComboBox.h"
#include "platform/Strings.h"
#include "platform/ui/ElidingHeaderView.h"
#include "platform/ui/WindowConventions.h"

#include <QDrag>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionHeader>

namespace
{

// The header of the layers table. Qt leaves room for the sort arrow in every section; only the
// name column shows it, and the inspector has no width to spare for the others.
class LayersHeader : public ElidingHeaderView
{
public:
    explicit LayersHeader(QWidget *parent) : ElidingHeaderView(Qt::Horizontal, parent)
    {
        // Bold titles for the selected row's columns would widen them.
        setHighlightSections(false);
    }

protected:
    // The section that carries the sort arrow keeps Qt's own size, as does a header without a
    // model. Other sections are measured again by the style with the arrow left out of the option,
    // so the result depends on which column setSortIndicator() was last given.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        if (!model() || (isSortIndicatorShown() && logicalIndex == sortIndicatorSection()))
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        option.sortIndicator = QStyleOptionHeader::None;
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};

} // namespace

QVLayersTableView::QVLayersTableView(QWidget *parent)
    : QTableView(parent), _model(new QVLayersTableModel(this)), _showCell(new QVLayersComboBox(this))
{
    // Installed first, since the click setting, the sort mark and the connection below are made on
    // whatever header the view has at that time.
    setHorizontalHeader(new LayersHeader(this));
    setModel(_model);
    // The view does not take ownership of a column delegate; this one lives as long as the view
    // because the view is its parent.
    setItemDelegateForColumn(QVLayersTableModel::columnForIdentifier(QVLayersTableModel::ShowColumn),
                             _showCell);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Drops go between rows instead of replacing the cells under the pointer.
    setDragDropOverwriteMode(false);
    setDefaultDropAction(Qt::MoveAction);
    // Sized for the inspector: the name takes what the state columns leave.
    WindowConventions::fitColumns(
        this, QVLayersTableModel::columnForIdentifier(QVLayersTableModel::NameColumn),
        {QVLayersTableModel::columnForIdentifier(QVLayersTableModel::SelectableColumn),
         QVLayersTableModel::columnForIdentifier(QVLayersTableModel::CurrentColumn)});
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    // Qt moves the arrow to the clicked section by itself, so the mark has to be put back on the
    // name column after each click.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        _model->didClickTableColumn(QVLayersTableModel::columnIdentifier(section));
        setupLayersTableSortIndicator();
    });
    setupLayersTableSortIndicator();
}

void QVLayersTableView::setLayerManager(const std::shared_ptr<QVLayerManager> &manager)
{
    _model->setLayerManager(manager);
}

// Places the mark and the tip only. It sorts nothing, because the view does not turn on Qt's
// sorting, so it must be called again after the order setting changes.
void QVLayersTableView::setupLayersTableSortIndicator()
{
    // The ascending mark when the top layer comes first, with the order told in the tip.
    const bool natural = QVLayersTableModel::useNaturalLayerOrder();
    const int column = QVLayersTableModel::columnForIdentifier(QVLayersTableModel::NameColumn);
    horizontalHeader()->setSortIndicator(column, natural ? Qt::AscendingOrder : Qt::DescendingOrder);
    horizontalHeader()->setToolTip(Strings::localized(natural ? QStringLiteral("Layers, top first")
                                                              : QStringLiteral("Layers, bottom first")));
}

int QVLayersTableView::selectedRow() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void QVLayersTableView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(_model->mimeData(indexes));
    // A move is the one action offered when the caller supports it: Copy and Move together become
    // Move, while Copy alone stays Copy.
    drag->exec(supportedActions & Qt::MoveAction ? Qt::MoveAction : supportedActions, Qt::MoveAction);
}

QItemSelectionModel::SelectionFlags QVLayersTableView::selectionCommand(const QModelIndex &index,
                                                                        const QEvent *event) const
{
    // The model is asked last, and so just for a valid index whose command would touch the
    // selection. NoUpdate leaves the present selection as it is.
    const QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
    // After a rename the one selection change that ends the edit is refused.
    if (index.isValid() && flags != QItemSelectionModel::NoUpdate && !_model->shouldSelectRow(index.row()))
        return QItemSelectionModel::NoUpdate;
    return flags;
}
