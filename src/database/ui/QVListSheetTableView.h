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
    // Once the model is set: the first column holds the main text and stretches, the others fit
    // their contents.
    void fitColumns();
    // Every column at its contents and a dozen rows.
    QSize sizeHint() const override;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptsDragFrom(const QDropEvent *event) const;
};
