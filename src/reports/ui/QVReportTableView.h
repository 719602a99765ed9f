// The table of one report on screen: the report's columns and rows through the platform's
// TableDataSourceModel (a title wider than its column ending in "…", never cut mid-letter), each
// row as tall as the report lays it out, alternating grey rows with their rules and the black
// rule above a bordered row, a light grey guide where the printed page ends (unless the report
// hides it), column moves kept in the report's order, Return that goes on editing the same
// column in the next row, and the plan's letter keys for the inspector. A
// cell is edited in a multi-line editor (Alt+Return or Shift+Return types a line feed) whose row
// grows with its lines. It is the report's QVReportTable: its page height is the printed pages'
// (QVReportPages). The screen draws a font larger than paper does (its dots are smaller than a
// point): rows are as much taller as the tallest cell font needs, so no line is cut.
#pragma once

#include "document/QVReportTable.h"

#include <QTableView>

class QVReport;
class QVReportWindowController;
class TableDataSourceModel;

class QVReportTableView : public QTableView, public QVReportTable
{
    Q_OBJECT
public:
    explicit QVReportTableView(QWidget *parent = nullptr);
    ~QVReportTableView() override;

    // Shows the report (none for nothing) and becomes its table.
    void setReport(QVReport *report);
    QVReport *report() const { return _report; }
    TableDataSourceModel *dataModel() const { return _model; }
    // The controller that shows the table: it hears of selection changes and edits, answers the
    // height of a row growing while it is edited and the frame of its own window.
    void setController(QVReportWindowController *controller) { _controller = controller; }
    QVReportWindowController *controller() const { return _controller; }
    // Fully selected columns, else the selected cell's column; in column order.
    QList<qint64> selectedColumnIndexes() const;
    // Exactly these whole rows, the first scrolled into view.
    void selectRows(const QList<qint64> &rows);
    // Ends an edit in place without keeping its text.
    void abortEditing();
    // The edited row's height follows its controller.
    void noteHeightOfRowChanged(qint64 row);
    // The columns and rows again: a new model when the report's columns changed.
    void reloadTable();

    // QVReportTable
    double heightPerPage() const override;
    double intercellSpacingHeight() const override;
    void setRowHeight(double height) override;
    void moveColumn(qint64 from, qint64 to) override;
    void setNeedsDisplay() override;
    void reloadData() override;
    void displayRow(qint64 row) override;
    void updateForViewSettingChange() override;
    QList<qint64> selectedRowIndexes() const override;
    qint64 selectedRow() const override;
    qint64 selectedColumn() const override;
    void selectRowIndexes(const QList<qint64> &rows) override { selectRows(rows); }
    QObject *sheetWindow() const override { return window(); }
    bool isInKeyWindow() const override { return window() && window()->isActiveWindow(); }
    // The report's document's: column moves are undone with the plot's edits.
    UndoManager *undoManager() const override;
    bool showDelegateWindow() override;
    std::optional<QRectF> delegateWindowFrame() const override;

    // The title the header shows over a column: ended in "…" when the column is too narrow for it.
    QString shownColumnTitle(int column) const;
    // The guide's x in the table, or a negative number when none is drawn.
    double guideX() const;
    // One line of a row on screen: the report's line, or the tallest cell font's line at the
    // screen's resolution where that is taller.
    double shownLineHeight() const;
    // A row's height on screen: its height in the report, grown with its lines to the shown line.
    double shownHeightOfRow(qint64 row) const;

    // A single character typed with objects selected in the plot: Return, Tab and the field
    // letters go to the inspector through the plan's services, with this table's window. False
    // (the table handles it: navigation, type-select) for anything else.
    bool sendKeyToInspector(const QString &characters);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void applyRowHeights();
    // A row's height in the report, or while it is edited its controller's.
    double heightOfRow(qint64 row) const;
    // How much taller the rows are on screen than in the report.
    double shownGrowth() const;
    void columnMovedByUser(int logical, int from, int to);

    QVReport *_report = nullptr;
    TableDataSourceModel *_model = nullptr;
    QVReportWindowController *_controller = nullptr;
    bool _movingColumn = false;
};
