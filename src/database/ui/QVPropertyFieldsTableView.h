#pragma once

#include <QTableView>

class QVPropertyFieldsTableModel;

// The field editor's table of one field list. Rows are reordered by dragging them within this
// table only; for information fields the selected row's font is shown in the font panel and a
// font chosen there goes to that row.
class QVPropertyFieldsTableView : public QTableView
{
    Q_OBJECT
public:
    explicit QVPropertyFieldsTableView(QWidget *parent = nullptr);

    void setFieldsModel(QVPropertyFieldsTableModel *model);
    QVPropertyFieldsTableModel *fieldsModel() const { return m_model; }

    // The row a drop at that point in the viewport moves a field to.
    int dropRowAt(const QPoint &viewportPoint) const;

    // Wide enough for every column at its contents, high enough for a dozen fields.
    QSize sizeHint() const override;

public Q_SLOTS:
    // The font panel's choice for the selected information field.
    void changeFont(const QFont &font);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptsDrag(const QDropEvent *event) const;
    void selectedRowChanged(const QModelIndex &current);

    QVPropertyFieldsTableModel *m_model = nullptr;
};
