/*
 * Puts a report on screen as a table view and keeps the two in step. setReport registers the view
 * as the report's table, reloadTable builds a model from the report's columns or refreshes the
 * present one, and applyRowHeights then sizes the rows from the controller or the report, scaled
 * up for the screen's fonts. A delegate paints the cells and opens their editors, telling the
 * controller of typing so that it can answer with a height. A column move goes to the report first
 * and comes back as a rebuilt model, with _movingColumn stopping re-entry.
 */
#include "reports/ui/QVReportTableView.h"

#include "canvas/QVView.h"
#include "canvas/ui/QVFontPanel.h"
#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVReport.h"
#include "platform/TableDataSourceModel.h"
#include "platform/ui/ElidingHeaderView.h"
#include "reports/QVReportPages.h"
#include "reports/QVReportWindowController.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// A cell's editor: Return ends the edit (the table goes on in the next row), Alt+Return or
// Shift+Return types a line feed, and each change lets the row grow with its lines.
class GrowingCellEditor : public QPlainTextEdit
{
public:
    explicit GrowingCellEditor(QWidget *parent) : QPlainTextEdit(parent)
    {
        // abortEditing finds the open editor by this name among the viewport's children, so the
        // two strings must match.
        setObjectName(QStringLiteral("reportCellEditor"));
        // Without scroll bars, text beyond the editor's height shows only because the editor is
        // resized on each change.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setTabChangesFocus(true);
        document()->setDocumentMargin(1);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool lineFeed = event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier);
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !lineFeed) {
            event->accept();
            if (submit)
                submit();
            return;
        }
        // Reached only with Alt or Shift held. The line feed is inserted by hand so that both
        // modifiers do the same; left to itself the base class would make a line separator of
        // Shift+Return.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            insertPlainText(QStringLiteral("\n"));
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

public:
    std::function<void()> submit;
};

// Paints the report's row backgrounds and rules under each cell and edits cells in the growing
// editor.
class RowDelegate : public QStyledItemDelegate
{
public:
    explicit RowDelegate(QVReportTableView &table) : QStyledItemDelegate(&table), _table(table) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new GrowingCellEditor(parent);
        // createEditor is const but emitting the delegate's signals is not, hence the cast.
        auto *self = const_cast<RowDelegate *>(this);
        // The guarded pointer turns null once the editor is deleted, so a late call returns at its
        // check instead of touching a dead widget.
        QPointer<GrowingCellEditor> guarded(editor);
        editor->submit = [self, guarded] {
            if (!guarded)
                return;
            // The commit must come before the close, or the typed text would be lost. The hint
            // sent with the close is the one that the table's closeEditor takes to mean "go on in
            // the next row".
            Q_EMIT self->commitData(guarded);
            Q_EMIT self->closeEditor(guarded, QAbstractItemDelegate::SubmitModelCache);
        };
        const int row = index.row();
        QVReportTableView *table = &_table;
        // The controller is given the row here, once; the later change notices carry only the text
        // and the editor's frame.
        if (QVReportWindowController *controller = table->controller())
            controller->controlTextDidBeginEditing(row);
        // The connection is in place before the view loads the cell's value into the editor, so
        // that loading counts as a first change. With the editor as context, the connection ends
        // with it.
        QObject::connect(editor, &QPlainTextEdit::textChanged, editor, [table, guarded] {
            QVReportWindowController *controller = table->controller();
            if (!guarded || !controller)
                return;
            const double height = controller->controlTextDidChange(guarded->toPlainText(), QRectF(guarded->geometry()));
            // A height of zero or less means that the editor keeps its present size.
            if (height <= 0)
                return;
            guarded->resize(guarded->width(), int(std::lround(height)));
        });
        return editor;
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        // The view releases its editor here whether the text was kept or dropped, so the
        // controller hears of the end in both cases.
        if (QVReportWindowController *controller = _table.controller())
            controller->controlTextDidEndEditing();
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // Paints in layers: the row's background with its edge rules, the black border rule, the
    // style's selection and focus without any text, and last the text itself, line by line. Moving
    // a background fill later would cover what the style has drawn.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVReport *report = _table.report();
        const QRect r = option.rect;
        if (report && report->alternatingBackground()) {
            if (report->backgroundForRow(index.row())) {
                painter->fillRect(r, QColor::fromRgbF(0.75f, 0.75f, 0.75f));
                painter->setPen(QColor::fromRgbF(0.6f, 0.6f, 0.6f));
                painter->drawLine(r.bottomLeft(), r.bottomRight());
                painter->setPen(QColor::fromRgbF(0.9f, 0.9f, 0.9f));
                painter->drawLine(r.topLeft(), r.topRight());
            } else {
                painter->fillRect(r, Qt::white);
            }
        }
        // Comes after the fills because the black rule lies on the same top edge as the light one
        // and has to cover it.
        if (report && report->borderForRow(index.row())) {
            painter->setPen(Qt::black);
            painter->drawLine(r.topLeft(), r.topRight());
        }
        // The style draws the cell's selection and focus; its text is drawn here a line for each
        // line feed, each ending in "…" where wider than the column, as the printed page does,
        // so no line wraps into or over the next row.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QWidget *widget = cell.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        // The text area is taken while the option still holds its text, since the style lays the
        // cell out from it. The intersection keeps the area inside the cell even where the margins
        // or the style would reach beyond.
        const QRectF area = QRectF(style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget))
                                .adjusted(margin, 0, -margin, 0)
                                .intersected(QRectF(r));
        // The value itself: the item's shown text has its line feeds made line separators.
        const QString text = index.data(Qt::DisplayRole).toString();
        // With the text emptied, the style draws the rest of the item but not the value, which
        // would otherwise appear twice.
        cell.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        const double pitch =
            report ? _table.shownLineHeight() + _table.intercellSpacingHeight() : area.height();
        // Disabled wins over active, and a cell in a window that is not active takes the inactive
        // colours, so its selected text matches the selection the style has just drawn.
        const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (cell.state & QStyle::State_Active) ? QPalette::Normal
                                                                                  : QPalette::Inactive;
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(
            group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // Only the horizontal part of the alignment is kept: each line has its own rectangle and
        // starts at its top.
        const int flags = int(cell.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine;
        for (const QVReportPages::CellLine &line :
             QVReportPages::cellLines(text, QFontMetricsF(cell.font, painter->device()), area, pitch))
            painter->drawText(line.rect, flags, line.text);
        painter->restore();
    }

protected:
    // The report column's alignment (0 left, 1 right, 2 centre) and font.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option first, so the report's alignment and font override its
        // defaults. A column index beyond the report's list gives a null column, and the defaults
        // then stand.
        QStyledItemDelegate::initStyleOption(option, index);
        const QVReport *report = _table.report();
        const QVReportColumnRef column = report ? report->columns().value(index.column()) : nullptr;
        if (!column)
            return;
        option->displayAlignment = QVReportPages::cellAlignment(*column) | Qt::AlignTop;
        if (column->font())
            option->font = *column->font();
    }

private:
    QVReportTableView &_table;
};

} // namespace

QVReportTableView::QVReportTableView(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("reportTable"));
    // Cells the report lets edit (an instrument's values) open on a double click or the edit key.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new RowDelegate(*this));
    // shownColumnTitle casts the horizontal header to ElidingHeaderView without a check, so this
    // installation must stay.
    ElidingHeaderView::installOn(this);
    setShowGrid(false);
    // A cell shows a line for each line feed and no more: a wrapped line would draw over the
    // next row.
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's own minimum could otherwise hold a short row taller than the report asks for.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsMovable(true);
    // The signal also fires for moves made in code, so moveColumn reaches the report by this same
    // path.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &QVReportTableView::columnMovedByUser);
}

QVReportTableView::~QVReportTableView()
{
    // The report is released only if it still names this table; another view may have registered
    // itself since, and its link must survive.
    if (_report && _report->table() == this)
        _report->setTable(nullptr);
}

void QVReportTableView::setReport(QVReport *report)
{
    // As in the destructor, a report that has moved on to another table is left alone. With a null
    // report the reload below leaves a model without columns, so the table shows nothing.
    if (_report && _report != report && _report->table() == this)
        _report->setTable(nullptr);
    _report = report;
    if (_report)
        _report->setTable(this);
    reloadTable();
}

void QVReportTableView::reloadTable()
{
    QStringList identifiers, titles;
    QList<double> widths;
    if (_report)
        for (const QVReportColumnRef &column : _report->columns()) {
            identifiers << column->identifier();
            titles << _report->headerStringForColumnKey(column->identifier());
            widths << column->width();
        }
    // The columns are the report's; a change of them makes a new model.
    if (!_model || _model->columnIdentifiers() != identifiers || _model->dataSource() != _report) {
        // Order matters in the test above: the same identifiers in another sequence also make a
        // new model. So does another report with identical columns, because the old model still
        // reads from the previous one.
        auto *model = new TableDataSourceModel(identifiers, titles, this);
        model->setDataSource(_report);
        {
            // Signals are blocked so that nothing the header emits during the swap reaches the
            // slots connected to it.
            const QSignalBlocker blocker(horizontalHeader());
            setModel(model);
        }
        // The old model is deleted only after setModel has detached the view from it. On the first
        // call there is none, and deleting null does nothing.
        delete std::exchange(_model, model);
        // The widths can be set only now, as the header has no sections for these columns before
        // setModel. Fractions are cut off: 72.9 becomes 72.
        for (qsizetype i = 0; i < widths.size(); ++i)
            setColumnWidth(int(i), int(widths.at(i)));
        // A report that takes row drags (the equipment count reorders the key) gets whole-row
        // drags that drop between rows.
        const bool drags = _report && !_report->dragTypes(*model).isEmpty();
        setSelectionBehavior(drags ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
        setDragEnabled(drags);
        setAcceptDrops(drags);
        setDropIndicatorShown(drags);
        setDragDropMode(drags ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
        setDefaultDropAction(Qt::MoveAction);
        setDragDropOverwriteMode(false);
    } else {
        _model->reloadData();
    }
    // Runs after either branch, because the number of rows and their contents may both have
    // changed.
    applyRowHeights();
    viewport()->update();
}

void QVReportTableView::applyRowHeights()
{
    if (!_report || !_model)
        return;
    const int rows = _model->rowCount();
    // Taken once before the loop, since it measures the font of every column.
    const double growth = shownGrowth();
    // A row of 24 at a growth of 1.25 becomes 30, to which the unscaled cell spacing is added
    // before rounding. The call is qualified because the class's own one-argument setRowHeight
    // hides the base class's.
    for (int row = 0; row < rows; ++row)
        QTableView::setRowHeight(row, int(std::lround(heightOfRow(row) * growth + intercellSpacingHeight())));
}

double QVReportTableView::shownLineHeight() const
{
    if (!_report)
        return 0;
    // Starting from the report's line means the result is never smaller than it. A column without
    // a font of its own is measured in the widget's, and the viewport supplies the screen's
    // resolution.
    double height = _report->lineHeight();
    for (const QVReportColumnRef &column : _report->columns())
        height = std::max(height, QFontMetricsF(column->font().value_or(font()), viewport()).height());
    return height;
}

double QVReportTableView::shownHeightOfRow(qint64 row) const
{
    return heightOfRow(row) * shownGrowth();
}

double QVReportTableView::heightOfRow(qint64 row) const
{
    if (!_report)
        return 0;
    return _controller ? _controller->heightOfRow(row) : _report->heightForRow(row);
}

double QVReportTableView::shownGrowth() const
{
    // Every line of a row, and the spacing between them, grows in the same measure.
    const double line = _report ? _report->lineHeight() : 0;
    const double shown = shownLineHeight();
    // A report line of 12 with a shown line of 15 gives 1.25, so a row of 36 is shown 45 high.
    // Rows never shrink, and a line of zero, as with no report, gives 1.0 instead of a division by
    // zero.
    return line > 0 && shown > line ? shown / line : 1.0;
}

void QVReportTableView::abortEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // No commitData is sent before the close, so the text typed so far never reaches the model.
    if (auto *editor = viewport()->findChild<QPlainTextEdit *>(QStringLiteral("reportCellEditor")))
        QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void QVReportTableView::noteHeightOfRowChanged(qint64 row)
{
    if (!_controller || row < 0 || !_model || row >= _model->rowCount())
        return;
    // Resizes the one row with the same sum as applyRowHeights, so a later full pass gives it the
    // same height. Rows outside the model were turned away above.
    QTableView::setRowHeight(int(row), int(std::lround(shownHeightOfRow(row) + intercellSpacingHeight())));
}

QList<qint64> QVReportTableView::selectedColumnIndexes() const
{
    QList<qint64> columns;
    if (!selectionModel() || !_model)
        return columns;
    for (const QModelIndex &index : selectionModel()->selectedColumns())
        columns.append(index.column());
    // A selection of single cells has no complete column, so the current cell's column stands in,
    // provided that cell is selected.
    if (columns.isEmpty()) {
        const qint64 column = selectedColumn();
        if (column >= 0)
            columns.append(column);
    }
    // The selection model makes no promise of left-to-right order.
    std::sort(columns.begin(), columns.end());
    return columns;
}

void QVReportTableView::selectRows(const QList<qint64> &rows)
{
    if (!selectionModel() || !_model)
        return;
    // The rows are gathered into one selection and applied in a single call, so listeners do not
    // see the stages between. Rows out of range are skipped, and an empty list simply clears the
    // selection.
    QItemSelection selection;
    const int last = _model->columnCount() - 1;
    for (const qint64 row : rows)
        if (row >= 0 && row < _model->rowCount())
            selection.select(_model->index(int(row), 0), _model->index(int(row), std::max(last, 0)));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.isEmpty() && rows.first() >= 0 && rows.first() < _model->rowCount()) {
        // NoUpdate moves the current cell without disturbing the selection just made. The move is
        // needed because selectedRow and selectedColumn answer from the current cell.
        selectionModel()->setCurrentIndex(_model->index(int(rows.first()), 0), QItemSelectionModel::NoUpdate);
        scrollTo(_model->index(int(rows.first()), 0), QAbstractItemView::EnsureVisible);
    }
}

void QVReportTableView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (_controller)
        _controller->tableViewSelectionDidChange();
    // A shown font panel follows the chosen column.
    QVFontPanel::updateIfShown();
}

bool QVReportTableView::showDelegateWindow()
{
    if (!_controller)
        return false;
    _controller->showWindow();
    return true;
}

std::optional<QRectF> QVReportTableView::delegateWindowFrame() const
{
    // Only a torn-off controller with a surface has a frame of its own to give; a report shown in
    // a tab gets no value.
    if (!_controller || !_controller->tornOff() || !_controller->surface())
        return std::nullopt;
    return _controller->surface()->windowFrame();
}

// ---- QVReportTable ----

double QVReportTableView::heightPerPage() const
{
    return _report ? QVReportPages(*_report).heightPerPage() : 0.0;
}

UndoManager *QVReportTableView::undoManager() const
{
    return _report && _report->qvdocument() ? _report->qvdocument()->undoManager() : nullptr;
}

double QVReportTableView::intercellSpacingHeight() const
{
    return QVReportPages::IntercellSpacingHeight;
}

void QVReportTableView::setRowHeight(double height)
{
    // The default serves rows that have no height of their own yet; the rows already present are
    // then sized one by one.
    verticalHeader()->setDefaultSectionSize(int(std::lround(height + intercellSpacingHeight())));
    applyRowHeights();
}

void QVReportTableView::moveColumn(qint64 from, qint64 to)
{
    QHeaderView *header = horizontalHeader();
    if (from < 0 || to < 0 || from >= header->count() || to >= header->count())
        return;
    // Moves only the header's section. The sectionMoved signal that follows brings
    // columnMovedByUser in, which passes the move to the report.
    header->moveSection(int(from), int(to));
}

void QVReportTableView::columnMovedByUser(int, int from, int to)
{
    // Ignores header moves raised while a move is already being carried out, such as one the
    // report makes on this table in answer. The positions are visual ones, and they match the
    // report's list because the header is put back in order after each move.
    if (_movingColumn || !_report)
        return;
    _movingColumn = true;
    // The report's list follows the table (and registers the move back); the model is then made
    // in the report's order again, so the header's order and the report's stay one.
    _report->moveColumn(from, to);
    {
        const QSignalBlocker blocker(horizontalHeader());
        // Puts each section back at its own number. If the first of three columns was dragged to
        // the end, the header shows 1, 2, 0; the first pass moves section 0 from position 2 to 0,
        // giving 0, 1, 2, and the rest change nothing. The reload then finds the identifiers in a
        // new order and builds a new model from them.
        for (int visual = 0; visual < horizontalHeader()->count(); ++visual)
            horizontalHeader()->moveSection(horizontalHeader()->visualIndex(visual), visual);
    }
    reloadTable();
    _movingColumn = false;
}

void QVReportTableView::setNeedsDisplay()
{
    viewport()->update();
}

void QVReportTableView::reloadData()
{
    reloadTable();
}

void QVReportTableView::displayRow(qint64 row)
{
    if (_model)
        _model->reloadRow(row);
}

void QVReportTableView::updateForViewSettingChange()
{
    viewport()->update();
}

// In a table of one row each selected cell already fills its column, so a selected column rules
// out rows only from two rows up. Without that limit the single row could never be reported.
QList<qint64> QVReportTableView::selectedRowIndexes() const
{
    QList<qint64> rows;
    if (!selectionModel())
        return rows;
    // A selected column is no selection of rows.
    if (!selectionModel()->selectedColumns().isEmpty() && _model && _model->rowCount() > 1)
        return rows;
    // A row with several selected cells is listed once, in the order the cells come and not
    // sorted.
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        if (!rows.contains(index.row()))
            rows.append(index.row());
    return rows;
}

qint64 QVReportTableView::selectedRow() const
{
    const QModelIndex current = currentIndex();
    // Clearing a selection leaves the current cell where it was, so the cell counts only while it
    // is also selected.
    return current.isValid() && selectionModel() && selectionModel()->isSelected(current) ? current.row() : -1;
}

qint64 QVReportTableView::selectedColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel() && selectionModel()->isSelected(current) ? current.column() : -1;
}

// ---- Drawing and editing ----

QString QVReportTableView::shownColumnTitle(int column) const
{
    return static_cast<const ElidingHeaderView *>(horizontalHeader())->shownTitle(column);
}

double QVReportTableView::guideX() const
{
    if (!_report || _report->hideRightEdgeLine())
        return -1;
    const double edge = QVReportPages(*_report).rightPageEdge();
    // An edge of zero or less is folded into the same -1 as a hidden guide, so callers have one
    // case to test.
    return edge > 0 ? edge : -1;
}

void QVReportTableView::paintEvent(QPaintEvent *event)
{
    // The cells are painted first, as their backgrounds would cover the guide.
    QTableView::paintEvent(event);
    const double x = guideX();
    if (x <= 0)
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(QColor::fromRgbF(0.8f, 0.8f, 0.8f), 1));
    // The guide's position belongs to the table's contents, not the viewport: at 600 with the
    // table scrolled by 150, it is drawn at 450.
    const double at = x - horizontalOffset();
    painter.drawLine(QPointF(at, 0), QPointF(at, viewport()->height()));
}

void QVReportTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Return goes on editing the same column in the next row; the last row ends editing.
    if (hint != QAbstractItemDelegate::SubmitModelCache) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Read before the editor closes, because closing can change the current cell.
    const QModelIndex edited = currentIndex();
    // NoHint makes the base class close the editor and nothing more; the step to the next row is
    // made below. Past the last row the model returns an invalid index, and editing ends there.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex next = model() ? model()->index(edited.row() + 1, edited.column()) : QModelIndex();
    if (!edited.isValid() || !next.isValid())
        return;
    setCurrentIndex(next);
    selectionModel()->select(next, QItemSelectionModel::ClearAndSelect);
    edit(next);
}

// ---- Keys for the inspector ----

bool QVReportTableView::sendKeyToInspector(const QString &characters)
{
    QVDocument *doc = _report ? _report->qvdocument() : nullptr;
    const QVDocumentSelection *selection = doc ? doc->selectionManager() : nullptr;
    // Arrow and modifier keys give no text and so fail the size test, leaving them to the table.
    // With nothing selected in the plan there is nothing to inspect, and the table keeps letters
    // too.
    if (characters.size() != 1 || !selection || selection->selectionCount() == 0)
        return false;
    // The inspector answers through the plan's services, whatever window the key was typed in.
    QVView *plan = doc->windowSide() ? dynamic_cast<QVView *>(doc->windowSide()->mainView()) : nullptr;
    if (!plan)
        return false;
    QVViewServices &services = plan->services();
    // Passed on as a plain pointer that tells the services which window the key was typed in.
    const void *typedIn = window();
    const QChar c = characters.at(0);
    if (c == QLatin1Char('\r')) {
        services.returnKeyPressed(typedIn);
        return true;
    }
    if (c == QLatin1Char('\t')) {
        services.tabKeyPressed(typedIn);
        return true;
    }
    const std::optional<QVInfoKeyLetters::Action> info = QVInfoKeyLetters::actionForCharacter(c);
    if (!info)
        return false;
    if (info->toggleLabel)
        services.toggleTextFieldForKey(typedIn, info->key);
    else
        services.editInfoForKey(typedIn, info->key);
    return true;
}

void QVReportTableView::keyPressEvent(QKeyEvent *event)
{
    // The inspector is asked first, since the base class would otherwise use letters for its
    // search by typing.
    if (sendKeyToInspector(event->text())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
