// QVSymbolPointsTableView: the symbol editor's table of points, one row per point with its
// operation and coordinates. It adds, inserts, deletes, cuts, copies and pastes points through
// the symbol's undoable operations on its owner's undo manager, each step named, reorders points by dragging
// rows, moves editing down a row on Return, and reloads whenever any symbol posts "symbol_changed".
#pragma once

#include "libraries/QVSymbolPoint.h"
#include "libraries/ui/QVMoveDownTableView.h"
#include "platform/NotificationCenter.h"

#include <QList>

#include <memory>

class QMimeData;
class QVMutableSymbol;
class QVSymbolEditorOwner;
class QVSymbolPointsTableModel;
class UndoManager;

class QVSymbolPointsTableView : public QVMoveDownTableView
{
    Q_OBJECT

public:
    // One point on the clipboard: a keyed archive of the point.
    static inline const QString PointPasteboardType = QStringLiteral("symbolseditorpoint");
    // Posted with the table as object after an undo or redo from the table.
    static inline const QString SelectedSymbolChangedNotification = QStringLiteral("selected_symbol_changed");

    explicit QVSymbolPointsTableView(QWidget *parent = nullptr);
    ~QVSymbolPointsTableView() override;

    // Not owned.
    void setOwner(QVSymbolEditorOwner *owner);
    QVSymbolEditorOwner *owner() const;
    QVSymbolPointsTableModel *pointsModel() const { return _model; }
    std::shared_ptr<QVMutableSymbol> symbol() const;
    // The owner's.
    UndoManager *undoManager() const;

    // The current row when it is selected, else the last selected row; -1 when none.
    int selectedRow() const;
    // Ascending.
    QList<int> selectedRows() const;

    // The point a clipboard or drag holds as "symbolseditorpoint"; none when it holds no point.
    static QVSymbolPointPtr pointFromPasteboard(const QMimeData *data);

public Q_SLOTS:
    void symbolChanged();
    // A "move to" at the origin: appended, or inserted at the selected row.
    void addPoint();
    void insertPoint();
    // Every selected point.
    void deletePoint();
    void cut();
    void copy();
    void paste();
    void undo();
    void redo();

protected:
    // Qt would clear the dragged rows after a move; the symbol has already moved its points.
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent *event) override;

private:
    QVSymbolPointsTableModel *_model;
    ObserverToken _symbolChangedToken;
};
