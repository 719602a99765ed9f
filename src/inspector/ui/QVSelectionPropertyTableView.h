// QVSelectionPropertyTableView: the inspector's measurement table, a name and a value column over
// a QVSelectionProperties. Return or Tab in the value cell commit the value without opening the
// next cell and give the keyboard back to the view the user works in; keys the table leaves go
// to that view as well.
#pragma once

#include "inspector/ui/QVSelectionFollower.h"

#include <QPointer>
#include <QTableView>

#include <functional>

class QVDocument;
class QVSelectionProperties;
class TableDataSourceModel;

class QVSelectionPropertyTableView : public QTableView
{
    Q_OBJECT

public:
    explicit QVSelectionPropertyTableView(QWidget *parent = nullptr);
    ~QVSelectionPropertyTableView() override;

    // The list the table shows; not owned, none empties it. A list that goes first is set to
    // none before.
    QVSelectionProperties *dataSource() const { return _source; }
    void setDataSource(QVSelectionProperties *source);
    TableDataSourceModel *tableModel() const { return _model; }

    // The view after the table in the keyboard's chain: the plan or the section view showing.
    using NextResponder = std::function<QWidget *()>;
    void setNextResponder(NextResponder next) { _next = std::move(next); }

    // Rebuilds the list from the document's selection now and on each of its "selectionChange",
    // undo and redo; an open cell is closed unchanged first, as its row may be gone. None stops.
    void followSelectionOfDocument(QVDocument *document);

    // A value cell is open.
    bool isEditingCell() const { return state() == EditingState; }

    // Return and Tab in an open value cell: the value is committed, no other cell opens, and the
    // selection asks for its window's view to take the keyboard again.
    void commitWithoutMoving(QWidget *editor);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void rebuild();

    TableDataSourceModel *_model = nullptr;
    QVSelectionProperties *_source = nullptr;
    NextResponder _next;
    QVSelectionFollower _follower;
};
