// QVSelectionInfoPropertyTableView: the inspector's outline of the selection's information
// fields over a QVSelectionInfoProperties: categories that open and close (remembered for every
// document), a value cell whose editor grows a row height with each line typed (Shift or Alt with
// Return starts a line; Return and Tab commit without moving, as in the measurement table) and a
// label check. Its double action and contextual menu go to the inspector's commands.
#pragma once

#include "inspector/QVInfoDoubleClickTarget.h"
#include "inspector/ui/QVSelectionFollower.h"

#include <QPointer>
#include <QTreeView>

#include <functional>
#include <memory>

class QMenu;
class QVDocument;
class QVInfoOutlineCommands;
class QVSelectionInfoProperties;
class QVSelectionInfoProperty;

class QVSelectionInfoPropertyTableView : public QTreeView, public QVInfoDoubleClickTarget
{
    Q_OBJECT

public:
    explicit QVSelectionInfoPropertyTableView(QWidget *parent = nullptr);
    ~QVSelectionInfoPropertyTableView() override;

    // The list the outline shows; not owned, none empties it.
    QVSelectionInfoProperties *dataSource() const { return _source; }
    void setDataSource(QVSelectionInfoProperties *source);
    // Where the double action and the menu's commands go; not owned.
    void setCommands(QVInfoOutlineCommands *commands) { _commands = commands; }
    // The double action travels through the menus' chain, which hands this outline back
    // (infoDoubleClick); without one it comes straight back.
    using DoubleAction = std::function<void(QVInfoDoubleClickTarget &)>;
    void setDoubleAction(DoubleAction action) { _doubleAction = std::move(action); }
    // The view after the outline in the keyboard's chain: the plan or the section view showing.
    using NextResponder = std::function<QWidget *()>;
    void setNextResponder(NextResponder next) { _next = std::move(next); }

    // Rebuilds the list from the document's selection now and on each of its "selectionChange",
    // undo and redo; an open value cell is closed unchanged first. None stops.
    void followSelectionOfDocument(QVDocument *document);

    // One line of the outline; an entry is this times its value's lines.
    int rowHeight() const { return _rowHeight; }
    bool isEditingCell() const { return state() == EditingState; }
    // Around the value editor while it spans several lines; empty otherwise.
    QRect focusFrame() const { return _focusFrame; }
    void setFocusFrame(const QRect &frame);

    // Opens every category stored open and closes the others; refreshExpansion only with a list
    // bound to a selection.
    // The value and check columns at fixed widths, the names taking the rest (the inspector's
    // scroller style chooses them).
    void setValueAndCheckColumnWidths(int valueWidth, int checkWidth);
    void setupExpansion();
    void refreshExpansion();
    // The window comes forward, the property's category opens, its row alone is selected and its
    // value opens for editing with the text selected.
    void editQVSelectionInfoPropertyItem(const QVSelectionInfoProperty &property);

    // The property of the selected row; none without one or on a category row.
    std::shared_ptr<QVSelectionInfoProperty> selectedProperty() const;
    // "Contextual Menu": empty without a selected row, else the commands on that row.
    QMenu *menuForEvent(QWidget *parent);
    void editSelectedValue();
    void pasteInfoLocationForSelected();
    void setDefaultInfoLocationForSelected();
    void selectInfoFieldsForSelected();
    void selectAllInfoFieldsForSelected();

    // QVInfoDoubleClickTarget: the double-clicked row goes to the inspector.
    void infoDoubleClick(const void *sender) override;

    // Return and Tab in an open value cell: the value is committed, no other cell opens, and the
    // selection asks for its window's view to take the keyboard again.
    void commitWithoutMoving(QWidget *editor);
    // The value editor's text changed: the row and the editor take the height it now needs.
    void valueTextDidChange(QWidget *editor, const QModelIndex &index, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void endEditing();
    void fitNameColumn();
    void sendToCommands(void (QVInfoOutlineCommands::*command)(const std::shared_ptr<QVSelectionInfoProperty> &),
                        const std::shared_ptr<QVSelectionInfoProperty> &property);

    QVSelectionInfoProperties *_source = nullptr;
    QVInfoOutlineCommands *_commands = nullptr;
    DoubleAction _doubleAction;
    NextResponder _next;
    QVSelectionFollower _follower;
    bool _fixedValueColumns = false;
    QPersistentModelIndex _clicked;
    QRect _focusFrame;
    int _rowHeight = 0;
    // Set while the outline itself opens or closes categories, so that only the user's changes
    // are stored.
    bool _restoringExpansion = false;
};
