/*
 * Shows a selection's fields as a tree of categories and lets their values be edited in place. The
 * follower calls rebuild(), which hands the document's selection manager to the list; when the
 * list resets its model, the stored expansion and the name column's width are set up again. Typing
 * runs from the delegate's editor through valueTextDidChange() to the list, which answers the new
 * height for row, editor and focus ring. Return and Tab go through commitWithoutMoving(), while
 * endEditing() drops the typing when the list asks for it. Double-clicks and menu items end in the
 * commands object, if one is set.
 */
#include "inspector/ui/QVSelectionInfoPropertyTableView.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "inspector/QVInfoOutlineCommands.h"
#include "inspector/QVSelectionInfoProperties.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "platform/Strings.h"
#include "platform/ui/CheckBoxDelegate.h"
#include "platform/ui/ElidingHeaderView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include <algorithm>

namespace
{

// The value cell: a text editor that may hold several lines and grows with them; rows are as
// tall as the list says.
class ValueCellDelegate : public QStyledItemDelegate
{
public:
    // The outline is also the QObject parent, so the delegate is deleted with it and _outline
    // needs no check.
    explicit ValueCellDelegate(QVSelectionInfoPropertyTableView *outline)
        : QStyledItemDelegate(outline), _outline(outline)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Only the height comes from the list; the width stays Qt's. During typing the list
        // already holds the new text, which is how a sizeHintChanged signal makes the row grow.
        if (QVSelectionInfoProperties *source = _outline->dataSource())
            size.setHeight(source->heightOfRowByItem(index, _outline->rowHeight()));
        return size;
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Field names that begin alike ("Position Name", "Position Note", "Map Start Height",
        // "Map End Height") differ toward their ends: a name too long for its column keeps its end.
        // A category's name reads from its start as usual.
        if (index.column() == QVSelectionInfoProperties::NameColumnIndex && index.parent().isValid())
            option->textElideMode = Qt::ElideLeft;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        // Returning null makes the view open no editor, so the name column, and values the list
        // refuses, stay closed even when edit() is called from code.
        QVSelectionInfoProperties *source = _outline->dataSource();
        if (!source || index.column() != QVSelectionInfoProperties::ValueColumnIndex || !source->shouldEditItem(index))
            return nullptr;
        auto *editor = new QPlainTextEdit(parent);
        editor->setFrameShape(QFrame::NoFrame);
        editor->setTabChangesFocus(true);
        // Without wrapping, only typed line feeds add lines. A long line scrolls sideways instead,
        // and with both scroll bars off nothing covers the text of a low row.
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->document()->setDocumentMargin(1);
        // Rows can go while the editor is open. A persistent index then turns invalid, and
        // valueTextDidChange() returns early instead of using a stale row.
        const QPersistentModelIndex edited(index);
        QObject::connect(editor, &QPlainTextEdit::textChanged, editor, [this, editor, edited] {
            _outline->valueTextDidChange(editor, edited, editor->toPlainText());
        });
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *text = qobject_cast<QPlainTextEdit *>(editor);
        if (!text)
            return;
        // Filling the editor would emit textChanged, and the list would take the stored value for
        // the start of typing.
        const QSignalBlocker quiet(text);
        text->setPlainText(index.data(Qt::EditRole).toString());
        text->selectAll();
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Reached through the commitData signal. The text goes over whole, line feeds included,
        // and the list's setData decides whether to take it.
        if (auto *text = qobject_cast<QPlainTextEdit *>(editor))
            model->setData(index, text->toPlainText(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The row's height, which the list answers while the text grows.
        editor->setGeometry(option.rect);
    }

protected:
    // The view installs the delegate as a filter on its editors, so these keys are seen before the
    // text editor gets them. Other events, such as Escape or loss of focus, go on to Qt's own
    // handling.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // A line feed is typed with Shift or Alt, as a field editor takes one.
                if (key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) {
                    // Inserting the line emits textChanged, so the row and the editor grow at once
                    // through valueTextDidChange().
                    if (auto *text = qobject_cast<QPlainTextEdit *>(editor))
                        text->insertPlainText(QStringLiteral("\n"));
                    return true;
                }
                // Returning true keeps Return out of the text, and keeps the base class from
                // answering Tab by opening the next cell.
                _outline->commitWithoutMoving(editor);
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                _outline->commitWithoutMoving(editor);
                return true;
            default:
                break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    QVSelectionInfoPropertyTableView *_outline;
};

} // namespace

QVSelectionInfoPropertyTableView::QVSelectionInfoPropertyTableView(QWidget *parent) : QTreeView(parent)
{
    ElidingHeaderView::installOn(this);
    setItemDelegate(new ValueCellDelegate(this));
    // A column's delegate takes precedence over the outline's, so ValueCellDelegate never handles
    // the label column.
    setItemDelegateForColumn(QVSelectionInfoProperties::LabelColumnIndex, new CheckBoxDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click is the inspector's (its double action); a click on a selected value opens it.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setExpandsOnDoubleClick(true);
    // Rows differ in height with the number of lines in their values, so the view may not measure
    // one row and reuse its height for the others.
    setUniformRowHeights(false);
    setTabKeyNavigation(false);
    setAllColumnsShowFocus(true);
    setIndentation(12);
    // One line must hold both the text and the check box. With a font height of 13 and an
    // indicator of 18 this is max(17, 20) = 20.
    _rowHeight = std::max(fontMetrics().height() + 4, style()->pixelMetric(QStyle::PM_IndicatorHeight) + 2);

    // Opening a category can bring longer names into view, so the column is fitted again; closing
    // one leaves the width alone. While setupExpansion() is running neither signal stores
    // anything.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (!_restoringExpansion) {
            QVSelectionInfoProperties::setCategoryExpanded(QVSelectionInfoProperties::categoryOfItem(index), true);
            fitNameColumn();
        }
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (!_restoringExpansion)
            QVSelectionInfoProperties::setCategoryExpanded(QVSelectionInfoProperties::categoryOfItem(index), false);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // Kept before the action runs, because the action receives only the target and
        // infoDoubleClick() has to find the row again.
        _clicked = index;
        if (_doubleAction)
            _doubleAction(*this);
        else
            infoDoubleClick(nullptr);
    });
}

QVSelectionInfoPropertyTableView::~QVSelectionInfoPropertyTableView()
{
    // The follower's callback calls rebuild() on this outline, so the subscriptions end before any
    // member is destroyed.
    _follower.stop();
}

// Binds the outline to a list, or to none with null. The order matters: the old list's signals are
// cut first, and the header's modes are set after setModel() because its sections exist only once
// the model supplies columns.
void QVSelectionInfoPropertyTableView::setDataSource(QVSelectionInfoProperties *source)
{
    if (_source)
        disconnect(_source, nullptr, this, nullptr);
    // The delegate reaches the list through dataSource(), so the pointer is changed before the
    // view starts asking about the new model's rows.
    _source = source;
    setModel(source);
    if (!source)
        return;
    source->setModalWindow(this);
    connect(source, &QVSelectionInfoProperties::editingShouldEnd, this, [this] { endEditing(); });
    // A reset closes every category; the stored states come back.
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        setupExpansion();
        fitNameColumn();
    });
    QHeaderView *head = header();
    head->setStretchLastSection(false);
    head->setSectionResizeMode(QVSelectionInfoProperties::NameColumnIndex, QHeaderView::Interactive);
    head->setSectionResizeMode(QVSelectionInfoProperties::ValueColumnIndex, QHeaderView::Stretch);
    head->setSectionResizeMode(QVSelectionInfoProperties::LabelColumnIndex, QHeaderView::ResizeToContents);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The reset handler covers later resets only, so the rows the list already holds are set up
    // here.
    setupExpansion();
    fitNameColumn();
}

void QVSelectionInfoPropertyTableView::fitNameColumn()
{
    // The names as wide as they need, yet never more than half the pane: the value is what the
    // user reads and types.
    if (!_source || _fixedValueColumns)
        return;
    // Fits to the contents first, then caps the result. In a viewport 300 wide the cap is 150, so
    // names needing 200 get 150 and names needing 90 keep 90. Below a width of 160 the floor of 80
    // is more than half the pane, and it wins.
    resizeColumnToContents(QVSelectionInfoProperties::NameColumnIndex);
    const int most = std::max(80, viewport()->width() / 2);
    if (columnWidth(QVSelectionInfoProperties::NameColumnIndex) > most)
        setColumnWidth(QVSelectionInfoProperties::NameColumnIndex, most);
}

// Must follow setDataSource(), which creates the sections and sets other resize modes. From here
// on fitNameColumn() does nothing, since the name column stretches over whatever the two fixed
// columns leave.
void QVSelectionInfoPropertyTableView::setValueAndCheckColumnWidths(int valueWidth, int checkWidth)
{
    _fixedValueColumns = true;
    QHeaderView *head = header();
    head->setSectionResizeMode(QVSelectionInfoProperties::NameColumnIndex, QHeaderView::Stretch);
    head->setSectionResizeMode(QVSelectionInfoProperties::ValueColumnIndex, QHeaderView::Fixed);
    head->setSectionResizeMode(QVSelectionInfoProperties::LabelColumnIndex, QHeaderView::Fixed);
    // The header does not make a section smaller than its minimum, so the minimum is lowered where
    // needed. With a minimum of 30, a value width of 100 and a check width of 20 it becomes 20; it
    // is never raised.
    head->setMinimumSectionSize(std::min({head->minimumSectionSize(), valueWidth, checkWidth}));
    head->setStretchLastSection(false);
    head->resizeSection(QVSelectionInfoProperties::ValueColumnIndex, valueWidth);
    head->resizeSection(QVSelectionInfoProperties::LabelColumnIndex, checkWidth);
}

void QVSelectionInfoPropertyTableView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // Half the pane is a new figure after a resize. A width the user dragged is replaced here as
    // well, unless the widths are fixed.
    fitNameColumn();
}

void QVSelectionInfoPropertyTableView::followSelectionOfDocument(QVDocument *document)
{
    _follower.follow(this, document, [this] { rebuild(); });
    // follow() only subscribes to later changes, so the present selection is loaded by hand. With
    // a null document this clears the list's selection manager.
    rebuild();
}

void QVSelectionInfoPropertyTableView::rebuild()
{
    if (!_source)
        return;
    QVDocument *document = _follower.document();
    // Read from the document each time rather than kept, so the list gets the manager the document
    // has now.
    _source->setSelectionManager(document ? document->selectionManager() : nullptr);
}

// Runs on the list's editingShouldEnd signal. Outside editing it does nothing, so a plain rebuild
// does not take the keyboard focus away from another widget.
void QVSelectionInfoPropertyTableView::endEditing()
{
    if (state() != EditingState)
        return;
    // The row being typed into may be gone or hold another key: the typing is dropped.
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    // Closing the editor leaves the focus without its cell, so it goes to the next view if there
    // is one.
    if (QWidget *next = _next ? _next() : nullptr)
        next->setFocus(Qt::OtherFocusReason);
}

void QVSelectionInfoPropertyTableView::setFocusFrame(const QRect &frame)
{
    if (frame == _focusFrame)
        return;
    _focusFrame = frame;
    // The whole viewport is repainted, because both the old ring and the new one reach outside a
    // single row.
    viewport()->update();
}

// Called for each change of the editor's text. The first change starts the list's editing with its
// index, later ones pass only the text. The list must have the text before the size hint is
// announced, because both the row's height and the editor's are asked from it.
void QVSelectionInfoPropertyTableView::valueTextDidChange(QWidget *editor, const QModelIndex &index,
                                                          const QString &text)
{
    if (!_source || !index.isValid())
        return;
    if (_source->editingStarted())
        _source->controlTextDidChange(text);
    else
        _source->controlTextDidBeginEditing(index, text);
    Q_EMIT itemDelegate()->sizeHintChanged(index);
    // The editor is resized directly, without waiting for the view to lay out its rows again.
    // Position and width stay as they are.
    QRect frame = editor->geometry();
    frame.setHeight(_source->heightOfRowByItem(index, _rowHeight));
    editor->setGeometry(frame);
    setFocusFrame(frame);
}

// Commits while the list is told that editing is ending, then closes the editor if the commit has
// not done so. The flag is set only around commitData, which runs setModelData() and the list's
// setData before it returns.
void QVSelectionInfoPropertyTableView::commitWithoutMoving(QWidget *editor)
{
    if (!_source)
        return;
    // The commit may close the editor. The pointer is null once the widget is deleted, and the
    // state test below catches an editor that is closed but still waiting for its deferred
    // deletion.
    const QPointer<QWidget> open(editor);
    _source->setEndingEdit(true);
    Q_EMIT itemDelegate()->commitData(editor);
    // A value the list refused leaves nothing to wait for.
    _source->setEndingEdit(false);
    // A colour chooser may have let the list be rebuilt, which closed the editor already.
    if (open && state() == EditingState)
        closeEditor(open, QAbstractItemDelegate::NoHint);
    // Asked for even when the value was refused; without a selection manager there is nobody to
    // ask.
    if (QVDocumentSelection *selection = _source->selectionManager())
        selection->notifyWindowShouldBecomeKeyAndFront();
}

// Every way of closing the value editor passes here, so the focus ring and the list's editing
// state are cleared in one place.
void QVSelectionInfoPropertyTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Taken before the base class runs, because a hint such as EditNextItem moves the current
    // index to another cell.
    const QModelIndex edited = currentIndex();
    QTreeView::closeEditor(editor, hint);
    setFocusFrame({});
    if (_source) {
        // Comes before the size hint signal, so that the row is measured after the list has left
        // its typing state.
        _source->controlTextDidEndEditing();
        if (edited.isValid())
            Q_EMIT itemDelegate()->sizeHintChanged(edited);
    }
}

void QVSelectionInfoPropertyTableView::paintEvent(QPaintEvent *event)
{
    // The rows are painted first, since the ring has to lie over them.
    QTreeView::paintEvent(event);
    if (_focusFrame.isEmpty())
        return;
    // The ring goes round the grown editor, not round the row it started in.
    QPainter painter(viewport());
    QStyleOptionFocusRect ring;
    ring.initFrom(this);
    // One pixel outside the editor on each side: a frame at (10, 40) sized 100 by 36 gives a ring
    // at (9, 39) sized 102 by 38.
    ring.rect = _focusFrame.adjusted(-1, -1, 1, 1);
    // Some styles draw a focus rectangle only when the keyboard moved the focus, so that state is
    // set explicitly.
    ring.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &ring, &painter, this);
}

// Expansion

void QVSelectionInfoPropertyTableView::setupExpansion()
{
    if (!_source)
        return;
    // setExpanded() emits expanded and collapsed before it returns. Without the flag the handlers
    // would store these states again and refit the name column for each category opened.
    _restoringExpansion = true;
    for (int category = 0; category < _source->rowCount(); ++category)
        setExpanded(_source->indexForCategory(category), QVSelectionInfoProperties::categoryIsExpanded(category));
    _restoringExpansion = false;
}

void QVSelectionInfoPropertyTableView::refreshExpansion()
{
    if (_source && _source->selectionManager())
        setupExpansion();
}

// Brings the window forward even if the key is no longer listed, but then changes neither the
// selection nor the focus.
void QVSelectionInfoPropertyTableView::editQVSelectionInfoPropertyItem(const QVSelectionInfoProperty &property)
{
    if (!_source)
        return;
    activateWindow();
    const QModelIndex value = _source->indexForKey(property.key(), QVSelectionInfoProperties::ValueColumnIndex);
    if (!value.isValid())
        return;
    // The restoring flag is not set here, so a category opened this way is also stored as open,
    // just as if the user had opened it.
    expand(value.parent());
    setCurrentIndex(value);
    selectionModel()->select(value, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setFocus(Qt::OtherFocusReason);
    // Goes through createEditor(), so a value the list does not let be edited is selected but not
    // opened.
    edit(value);
}

// Double action and menu

std::shared_ptr<QVSelectionInfoProperty> QVSelectionInfoPropertyTableView::selectedProperty() const
{
    // Without a model there is no selection model, so both are tested. Single selection means that
    // the first row is the only one.
    if (!_source || !selectionModel())
        return nullptr;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : _source->propertyForItem(rows.first());
}

// Uses the row stored by the double-click, not the selection. The index is persistent, so if the
// list drops that row before the action comes back, it is invalid and nothing happens.
void QVSelectionInfoPropertyTableView::infoDoubleClick(const void *)
{
    if (_source && _commands && _clicked.isValid())
        _commands->doInfoDoubleClick(_source->propertyForItem(_clicked));
}

// The menu's commands share this path. It takes a member function pointer, so each caller names
// only its command, and it does nothing without a commands object or a property.
void QVSelectionInfoPropertyTableView::sendToCommands(
    void (QVInfoOutlineCommands::*command)(const std::shared_ptr<QVSelectionInfoProperty> &),
    const std::shared_ptr<QVSelectionInfoProperty> &property)
{
    if (_commands && property)
        (_commands->*command)(property);
}

void QVSelectionInfoPropertyTableView::editSelectedValue()
{
    // Sends the same command as a double-click, but for the selected row, so it works with no
    // click stored.
    sendToCommands(&QVInfoOutlineCommands::doInfoDoubleClick, selectedProperty());
}

void QVSelectionInfoPropertyTableView::pasteInfoLocationForSelected()
{
    sendToCommands(&QVInfoOutlineCommands::doPasteInfoLocationForRow, selectedProperty());
}

void QVSelectionInfoPropertyTableView::setDefaultInfoLocationForSelected()
{
    sendToCommands(&QVInfoOutlineCommands::doSetDefaultInfoLocationForRow, selectedProperty());
}

void QVSelectionInfoPropertyTableView::selectInfoFieldsForSelected()
{
    sendToCommands(&QVInfoOutlineCommands::doSelectInfoFieldsForRow, selectedProperty());
}

void QVSelectionInfoPropertyTableView::selectAllInfoFieldsForSelected()
{
    sendToCommands(&QVInfoOutlineCommands::doSelectAllInfoFieldsForRow, selectedProperty());
}

// Builds a new menu on every call, owned by the given parent. A selected row is enough to get all
// the items; whether it has a property is tested only when one is triggered.
QMenu *QVSelectionInfoPropertyTableView::menuForEvent(QWidget *parent)
{
    auto *menu = new QMenu(Strings::localized(QStringLiteral("Contextual Menu")), parent);
    if (!selectionModel() || selectionModel()->selectedRows().isEmpty())
        return menu;
    // A null title stands for a separator, so the order here is the order in the menu.
    const std::pair<const char *, void (QVSelectionInfoPropertyTableView::*)()> items[] = {
        {"Edit Value...", &QVSelectionInfoPropertyTableView::editSelectedValue},
        {"Paste Field Location", &QVSelectionInfoPropertyTableView::pasteInfoLocationForSelected},
        {"Reset Field Location", &QVSelectionInfoPropertyTableView::setDefaultInfoLocationForSelected},
        {nullptr, nullptr},
        {"Select", &QVSelectionInfoPropertyTableView::selectInfoFieldsForSelected},
        {"Select All", &QVSelectionInfoPropertyTableView::selectAllInfoFieldsForSelected},
        {nullptr, nullptr},
    };
    for (const auto &[title, command] : items) {
        if (!title) {
            menu->addSeparator();
            continue;
        }
        QAction *item = menu->addAction(Strings::localized(QString::fromLatin1(title)));
        connect(item, &QAction::triggered, this, command);
    }
    return menu;
}

void QVSelectionInfoPropertyTableView::contextMenuEvent(QContextMenuEvent *event)
{
    // The commands act on the selected row, not the one under the mouse.
    QMenu *menu = menuForEvent(this);
    // popup() returns while the menu is still open, so the menu has to delete itself on closing.
    // An empty one is never shown and never closes, hence the direct delete below.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (menu->actions().isEmpty())
        delete menu;
    else
        menu->popup(event->globalPos());
    event->accept();
}

// The tree handles the key first. What it leaves unaccepted goes to the next view, except for
// navigation keys.
void QVSelectionInfoPropertyTableView::keyPressEvent(QKeyEvent *event)
{
    QTreeView::keyPressEvent(event);
    if (event->isAccepted() || QVSelectionFollower::isNavigationKey(event->key()))
        return;
    if (QWidget *next = _next ? _next() : nullptr) {
        // Accepted before it is passed on, so that the next view decides the outcome by leaving it
        // or ignoring it. Without a next view the event stays ignored and Qt offers it to the
        // parent widget.
        event->accept();
        QCoreApplication::sendEvent(next, event);
    }
}
