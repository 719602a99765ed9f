// QVLayersTableModel: the layers table of the inspector. One row per layer with its name, its
// show state (On, Dim, Off), its selectable flag and a mark for the current layer; rows are
// dragged to reorder the layers. The row order follows the preference "natural_layer_order":
// on, row 0 shows the top layer; off, row 0 shows the bottom layer.
#pragma once

#include "document/QVLayer.h"
#include "platform/NotificationCenter.h"
#include "platform/TableDataSource.h"
#include "platform/TableDataSourceModel.h"

#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <memory>

class QVLayer;
class QVLayerManager;

class QVLayersTableModel : public TableDataSourceModel, public TableDataSource
{
    Q_OBJECT

public:
    // Asks the document to bring the window of its current tab to the front; object: the
    // document.
    static inline const QString MakeKeyFrontNotification = QStringLiteral("makeKeyFront");
    // The column identifiers: the layer's own properties, and the current-layer mark.
    static inline const QString &NameColumn = QVLayer::NameKey;
    static inline const QString &ShowColumn = QVLayer::ShowKey;
    static inline const QString &SelectableColumn = QVLayer::SelectableKey;
    static inline const QString CurrentColumn = QStringLiteral("current");

    explicit QVLayersTableModel(QObject *parent = nullptr);
    explicit QVLayersTableModel(const std::shared_ptr<QVLayerManager> &manager, QObject *parent = nullptr);
    ~QVLayersTableModel() override;

    // The manager whose layers the table shows; none empties the table.
    void setLayerManager(const std::shared_ptr<QVLayerManager> &manager);
    std::shared_ptr<QVLayerManager> layerManager() const { return _manager.lock(); }

    // Column identifiers, in the table's column order.
    static const QStringList &columnIdentifiers();
    static QString columnIdentifier(int column);
    static int columnForIdentifier(const QString &identifier);
    // The pasteboard type of a row drag.
    static QString dragType() { return QStringLiteral("layer_tabledrag"); }

    // The preference "natural_layer_order", and flipping it.
    static bool useNaturalLayerOrder();
    static void toggleNaturalLayerOrder();

    // The layer index a row shows, by the row order; out of range for a row out of range.
    qint64 indexForRow(qint64 row) const { return indexForRow(row, numberOfRows()); }
    static qint64 indexForRow(qint64 row, qint64 rows);
    // None for a row out of range.
    QVLayer *layerAtRow(qint64 row) const;
    void removeLayerAtRow(qint64 row);
    qint64 numberOfRows() const;

    // The table's data source and delegate, by column identifier.
    QVariant objectValue(const QString &column, qint64 row) const;
    void setObjectValue(const QVariant &value, const QString &column, qint64 row);
    // False once after a cell edit gave a layer a new name, so the table keeps its selection.
    bool shouldSelectRow(qint64 row);
    // A click on any header reverses the row order.
    void didClickTableColumn(const QString &column);
    // The drag data of a set of rows: a keyed archive of the row numbers.
    QMimeData *writeRows(const QList<qint64> &rows) const;
    // Only drags from this same table are taken.
    bool validateDrop(const QMimeData *data) const;
    // Moves the layer of the lowest dragged row. onRow: the drop is onto the row, not above it.
    bool acceptDrop(const QMimeData *data, qint64 row, bool onRow);

    // The table model: the flags as check boxes, names and show states as cells, and drops onto a
    // row as well as between rows; the rest is TableDataSourceModel's over this source.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // TableDataSource
    qint64 numberOfRows(const TableDataSourceModel &) const override { return numberOfRows(); }
    QVariant objectValue(const TableDataSourceModel &, const QString &column, qint64 row) const override
    {
        return objectValue(column, row);
    }
    QStringList dragTypes(const TableDataSourceModel &) const override { return {dragType()}; }
    QMimeData *writeRows(const TableDataSourceModel &, const QList<qint64> &rows) const override
    {
        return writeRows(rows);
    }
    bool validateDrop(const TableDataSourceModel &, const QMimeData *data, qint64) const override
    {
        return validateDrop(data);
    }

    // Refreshes every cell; rebuilds the table when the number of layers changed.
    void reloadData();

protected:
    // What a cell edit asks of the document and its selection. Overridable for the window side.
    // Empties the selection and refreshes the views.
    virtual void layersNeedUpdate();
    virtual void resetSelection();
    // Brings the document window to the front ("makeKeyFront").
    virtual void notifyWindowShouldBecomeKeyAndFront();
    // Lights attach to positions of selectable layers, so a change of the flag relinks them.
    virtual void reconnectPositions();
    virtual void autonumberAll();

private:
    void observeOwner();

    std::weak_ptr<QVLayerManager> _manager;
    ObserverToken _layerChangeToken;
};
