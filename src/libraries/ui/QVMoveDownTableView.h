// QVMoveDownTableView: a table in which Return ends a cell edit and starts editing the same
// column of the next row, with its text selected, so a column of values is typed in one after
// another; in the last row Return only ends the edit. Tab, Escape and leaving the cell keep their
// usual behaviour.
#pragma once

#include <QTableView>

class QVMoveDownTableView : public QTableView
{
    Q_OBJECT

public:
    explicit QVMoveDownTableView(QWidget *parent = nullptr);

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
};
