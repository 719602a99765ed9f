#pragma once

#include <QTableView>

// A table of a list sheet: rows are reordered by dragging within the same table only, and the
// sheet can commit the cell being edited before it reads its list.
class QVListSheetTableView : public QTableView
{
    Q_OBJECT
public:
    explicit QVListSheetTableView(QWidget *parent = nullptr);

    void commitOpenEditor();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptsDragFrom(const QDropEvent *event) const;
};
