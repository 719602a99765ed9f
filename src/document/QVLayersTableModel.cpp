/*
 * Shows a document's layers as a table and turns cell edits, row drops and header clicks into
 * calls on the layer manager. Every cell read or write goes from a row through indexForRow to a
 * layer index, so the row order is decided in one place. The manager is held weakly and locked
 * anew in each method, and a table without one has no rows. Edits arrive through setData, which
 * hands them to setObjectValue and then refreshes the cells; changes made elsewhere arrive through
 * the layer change notification set up with the manager.
 */
#include "document/QVLayersTableModel.h"

#include "document/QVDocumentSelection.h"

#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerDocument.h"
#include "document/QVLayerManager.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace
{
const QString kNaturalLayerOrder = QStringLiteral("natural_layer_order");

// Drag data that remembers its table, so that a drop from another table is refused.
class LayersDragData : public QMimeData
{
public:
    // The source pointer is compared in validateDrop and never followed, so it does no harm if the
    // table is gone by then.
    explicit LayersDragData(const QVLayersTableModel *source) : source(source) {}
    const QVLayersTableModel *source;
};

// The lowest row of an archived row set; none when the data holds no readable rows.
std::optional<qint64> lowestDraggedRow(const QByteArray &archive)
{
    const KeyedUnarchiver::Result result = KeyedUnarchiver::unarchivedObject(archive, {});
    if (!result.ok() || result.value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    std::optional<qint64> lowest;
    for (const QVariant &value : result.value.toList()) {
        // An entry that does not convert to a number is skipped, not read as row 0. Rows 3, 1 and
        // 2 give 1.
        bool ok = false;
        const qint64 row = value.toLongLong(&ok);
        if (ok && (!lowest || row < *lowest))
            lowest = row;
    }
    return lowest;
}
} // namespace

QVLayersTableModel::QVLayersTableModel(QObject *parent) : TableDataSourceModel(columnIdentifiers(), {}, parent)
{
    // The table is both the model and its own data source. The model base is built before the data
    // source base, so the link is made here in the body, when both exist.
    setDataSource(this);
}

QVLayersTableModel::QVLayersTableModel(const std::shared_ptr<QVLayerManager> &manager, QObject *parent)
    : QVLayersTableModel(parent)
{
    setLayerManager(manager);
}

QVLayersTableModel::~QVLayersTableModel()
{
    // The observer's block captures this, so it must not outlive the table.
    NotificationCenter::defaultCenter().removeObserver(_layerChangeToken);
}

void QVLayersTableModel::setLayerManager(const std::shared_ptr<QVLayerManager> &manager)
{
    _manager = manager;
    // The rebuild is forced: two managers can have the same number of layers, and a check of the
    // count alone would miss the change.
    rebuildData(true);
    observeOwner();
}

void QVLayersTableModel::observeOwner()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The old observer goes first, even when there is no new manager, so that a table never
    // follows two documents. The sender is the owner the manager has at this moment; another owner
    // is followed only after setLayerManager runs again.
    center.removeObserver(_layerChangeToken);
    _layerChangeToken = {};
    std::shared_ptr<QVLayerManager> manager = layerManager();
    if (!manager)
        return;
    // Renames, show changes, undo and the layer list all post "layerChange" for the document.
    const void *sender = manager->owner();
    _layerChangeToken = center.addObserverForName(QVLayerManager::LayerChangeNotification, sender,
                                                  [this](const Notification &) { reloadData(); });
}

const QStringList &QVLayersTableModel::columnIdentifiers()
{
    static const QStringList identifiers = {NameColumn, ShowColumn, SelectableColumn, CurrentColumn};
    return identifiers;
}

QString QVLayersTableModel::columnIdentifier(int column)
{
    // A column out of range gives an empty string, not a failure. The reverse lookup in
    // columnForIdentifier gives -1 for an unknown identifier.
    return columnIdentifiers().value(column);
}

int QVLayersTableModel::columnForIdentifier(const QString &identifier)
{
    return int(columnIdentifiers().indexOf(identifier));
}

bool QVLayersTableModel::useNaturalLayerOrder()
{
    return UserDefaults::standard().boolForKey(kNaturalLayerOrder);
}

void QVLayersTableModel::toggleNaturalLayerOrder()
{
    UserDefaults::standard().setBool(!useNaturalLayerOrder(), kNaturalLayerOrder);
}

// Rows

qint64 QVLayersTableModel::numberOfRows() const
{
    std::shared_ptr<QVLayerManager> manager = layerManager();
    return manager ? manager->layers().size() : 0;
}

qint64 QVLayersTableModel::indexForRow(qint64 row, qint64 rows)
{
    // With four layers and the natural order on, row 0 gives index 3 and row 3 gives index 0; row
    // 4 gives -1, still out of range. The mapping is its own inverse, so it also turns an index
    // into its row.
    return useNaturalLayerOrder() ? rows - 1 - row : row;
}

QVLayer *QVLayersTableModel::layerAtRow(qint64 row) const
{
    std::shared_ptr<QVLayerManager> manager = layerManager();
    if (!manager || row < 0 || row >= manager->layers().size())
        return nullptr;
    return manager->layerAtIndex(indexForRow(row));
}

void QVLayersTableModel::removeLayerAtRow(qint64 row)
{
    std::shared_ptr<QVLayerManager> manager = layerManager();
    if (!manager || !layerAtRow(row))
        return;
    manager->removeLayer(manager->layers().at(indexForRow(row)));
}

// Cells

QVariant QVLayersTableModel::objectValue(const QString &column, qint64 row) const
{
    // Holding the manager here keeps it alive while the plain layer pointer is used. A layer is
    // found only when the manager exists, so the manager needs no test of its own below.
    std::shared_ptr<QVLayerManager> manager = layerManager();
    QVLayer *layer = layerAtRow(row);
    if (!layer)
        return {};
    if (column == NameColumn)
        return layer->name();
    if (column == ShowColumn)
        return layer->showStringValue();
    if (column == SelectableColumn)
        return layer->selectable();
    if (column == CurrentColumn)
        return manager->currentLayer() == layer;
    return {};
}

void QVLayersTableModel::setObjectValue(const QVariant &value, const QString &column, qint64 row)
{
    std::shared_ptr<QVLayerManager> manager = layerManager();
    QVLayer *layer = layerAtRow(row);
    if (!layer)
        return;
    const qint64 index = indexForRow(row);
    if (column == NameColumn) {
        const QString name = value.toString();
        // Set only for a real change of name, and before setName, whose change may already reach
        // the table. shouldSelectRow uses the mark up.
        if (name != layer->name())
            manager->setStopSelectionChange(true);
        layer->setName(name);
    } else if (column == ShowColumn) {
        // An editor may hand its value in again as it closes: the same state leaves no undo step.
        if (value.toString() != layer->showStringValue())
            layer->setShowStringValue(value.toString());
        // Hiding the current layer by its show state sends its index to the manager again, with
        // false where a click on the mark sends true.
        if (manager->currentLayer() == layer && !layer->show())
            manager->setIndexOfCurrentLayer(index, false);
        layersNeedUpdate();
    } else if (column == SelectableColumn) {
        // The flag is written before the three calls below, since they work from the layers' new
        // state. An unchanged flag skips them, so handing in the same value costs no relinking or
        // renumbering.
        if (value.toBool() != layer->selectable()) {
            layer->setSelectableWithObject(value.toBool());
            layersNeedUpdate();
            reconnectPositions();
            autonumberAll();
        }
    } else if (column == CurrentColumn) {
        // Any edit of the mark makes its layer current; the current layer cannot be unmarked.
        if (manager->currentLayer() != layer) {
            manager->setIndexOfCurrentLayer(index, true);
            resetSelection();
        }
    }
    notifyWindowShouldBecomeKeyAndFront();
}

bool QVLayersTableModel::shouldSelectRow(qint64)
{
    std::shared_ptr<QVLayerManager> manager = layerManager();
    if (manager && manager->stopSelectionChange()) {
        // Cleared on the first refusal, so one rename holds back one selection change and the next
        // goes through.
        manager->setStopSelectionChange(false);
        return false;
    }
    return true;
}

void QVLayersTableModel::didClickTableColumn(const QString &)
{
    // The preference changes before the rebuild because indexForRow reads it afresh on each call.
    // The number of rows stays the same, so the rebuild has to be forced.
    toggleNaturalLayerOrder();
    rebuildData(true);
}

// Dragging rows

QMimeData *QVLayersTableModel::writeRows(const QList<qint64> &rows) const
{
    // The rows are archived in rising order and without duplicates, so the selection order of the
    // caller does not show in the data. The caller owns the object returned.
    QList<qint64> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QVariantList list;
    for (qint64 row : sorted)
        list.append(row);
    auto *data = new LayersDragData(this);
    data->setData(dragType(), KeyedArchiver::archivedData(QVariant(list)).value_or(QByteArray()));
    return data;
}

bool QVLayersTableModel::validateDrop(const QMimeData *data) const
{
    // The cast gives null for no data and for a drag of another kind, such as one from another
    // program, and both are refused. The row numbers are not looked at here; acceptDrop checks
    // them.
    const auto *drag = dynamic_cast<const LayersDragData *>(data);
    return drag && drag->source == this;
}

bool QVLayersTableModel::acceptDrop(const QMimeData *data, qint64 row, bool onRow)
{
    std::shared_ptr<QVLayerManager> manager = layerManager();
    if (!manager || manager->layers().size() < 2 || !data || !data->hasFormat(dragType()))
        return false;
    const std::optional<qint64> dragged = lowestDraggedRow(data->data(dragType()));
    // The archived row is checked against the layers of now, since the list may have become
    // shorter since the drag began.
    if (!dragged || !layerAtRow(*dragged))
        return false;
    const qint64 from = indexForRow(*dragged);
    // A drop onto a row puts the layer just below that row in the table.
    qint64 target = onRow ? row + 1 : row;
    // The rows below the dragged one move up when it leaves.
    if (*dragged < target)
        --target;
    // The index is worked out with the full count, which is right again once the layer is back in.
    // With layers a, b, c, d in natural order the rows read d, c, b, a. Dragging row 0 to the gap
    // above row 2 makes target 1 and the new index 4 - 1 - 1 = 2, so the layers become a, b, d, c
    // and the rows c, d, b, a.
    const qint64 to = std::max<qint64>(0, indexForRow(target));
    // Taken before the removal, because afterwards the same index names another layer or none.
    const QVLayerRef moved = manager->layers().at(from);
    {
        // One undo puts the layer back.
        const UndoGroup group(manager->undoManager());
        manager->removeLayerAtIndex(from);
        manager->insertLayer(moved, to);
    }
    if (QVLayerDocument *owner = manager->owner())
        owner->refreshAllViews();
    rebuildData(true);
    return true;
}

// The table model

QVariant QVLayersTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QString column = columnIdentifier(index.column());
    const bool isFlag = column == SelectableColumn || column == CurrentColumn;
    const QVariant value = objectValue(column, index.row());
    // An unknown column or a row without a layer ends here for all roles. Without this test a flag
    // cell with no layer would show an unchecked box.
    if (!value.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A flag shows as a check box alone; its value as display text would put a word beside the
        // box.
        return isFlag ? QVariant() : value;
    case Qt::EditRole:
        return value;
    case Qt::CheckStateRole:
        if (isFlag)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool QVLayersTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !layerAtRow(index.row()))
        return false;
    const QString column = columnIdentifier(index.column());
    if (role == Qt::CheckStateRole)
        setObjectValue(value.toInt() == Qt::Checked, column, index.row());
    else if (role == Qt::EditRole)
        setObjectValue(value, column, index.row());
    else
        return false;
    // The selectable flag posts no change of its own.
    reloadData();
    return true;
}

Qt::ItemFlags QVLayersTableModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the empty area of the view. It takes drops so that a layer can
    // be dragged past the last row.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    const QString column = columnIdentifier(index.column());
    if (column == NameColumn || column == ShowColumn)
        flags |= Qt::ItemIsEditable;
    else
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant QVLayersTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles stand in the order of columnIdentifiers, and a new column needs an entry in both.
    // They are the fallback text: section 3 looks up "layers_column_current" and falls back to
    // "Current".
    static const char *const titles[] = {"Name", "Show", "Selectable", "Current"};
    if (section < 0 || section >= int(std::size(titles)))
        return {};
    const QString key = QStringLiteral("layers_column_") + columnIdentifier(section);
    return Strings::localized(key, QStringLiteral("Localizable"), QString::fromLatin1(titles[section]));
}

bool QVLayersTableModel::dropMimeData(const QMimeData *data, Qt::DropAction, int row, int,
                                      const QModelIndex &parent)
{
    if (!validateDrop(data))
        return false;
    // Onto an item: its row. Between items: the row below the gap. Past the last row: the end.
    if (parent.isValid())
        return acceptDrop(data, parent.row(), true);
    return acceptDrop(data, row < 0 ? rowCount() : row, false);
}

void QVLayersTableModel::reloadData()
{
    rebuildData();
}

// Hooks

void QVLayersTableModel::layersNeedUpdate()
{
    std::shared_ptr<QVLayerManager> manager = layerManager();
    QVLayerDocument *owner = manager ? manager->owner() : nullptr;
    // A QVDocument has its own way to update. Any other owner gets the selection emptied and the
    // views refreshed here, and without an owner nothing happens.
    if (auto *document = dynamic_cast<QVDocument *>(owner)) {
        document->layersNeedUpdate();
    } else if (owner) {
        owner->resetSelection();
        owner->refreshAllViews();
    }
}

void QVLayersTableModel::resetSelection()
{
    std::shared_ptr<QVLayerManager> manager = layerManager();
    if (QVLayerDocument *owner = manager ? manager->owner() : nullptr)
        owner->resetSelection();
}

void QVLayersTableModel::notifyWindowShouldBecomeKeyAndFront()
{
    std::shared_ptr<QVLayerManager> manager = layerManager();
    QVLayerDocument *owner = manager ? manager->owner() : nullptr;
    // The document's selection knows which window to bring back.
    if (auto *selection = owner ? dynamic_cast<QVDocumentSelection *>(owner->selectionManager()) : nullptr) {
        selection->notifyWindowShouldBecomeKeyAndFront();
        return;
    }
    NotificationCenter::defaultCenter().post(MakeKeyFrontNotification, owner);
}

void QVLayersTableModel::reconnectPositions()
{
    if (std::shared_ptr<QVLayerManager> manager = layerManager())
        manager->reconnectPositions();
}

void QVLayersTableModel::autonumberAll()
{
    if (std::shared_ptr<QVLayerManager> manager = layerManager())
        manager->autonumberAll();
}
