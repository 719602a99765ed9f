// QVLayersTableView: the inspector's layers table. It shows a QVLayersTableModel, edits the
// "show" column through QVLayersComboBox, reorders layers by dragging rows and reverses the row
// order on a click on any column header.
#pragma once

#include <QTableView>

#include <memory>

class QVLayerManager;
class QVLayersComboBox;
class QVLayersTableModel;

class QVLayersTableView : public QTableView
{
    Q_OBJECT

public:
    explicit QVLayersTableView(QWidget *parent = nullptr);

    QVLayersTableModel *layersModel() const { return _model; }
    void setLayerManager(const std::shared_ptr<QVLayerManager> &manager);
    // The header's sort indicator: descending when the top layer is shown first.
    void setupLayersTableSortIndicator();
    // The row of the current index, or -1.
    int selectedRow() const;

protected:
    // Qt would clear the dragged cells after a move; the model has already moved the layer.
    void startDrag(Qt::DropActions supportedActions) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    QVLayersTableModel *_model;
    QVLayersComboBox *_showCell;
};
