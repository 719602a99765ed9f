// What a report asks of the table view that shows it: page and spacing figures for its row
// heights, the undo manager of its column changes, and redisplay. The report window's table
// answers it; a report without a table computes with 0.
#pragma once

#include <QList>
#include <QRectF>

#include <optional>

class QObject;
class UndoManager;

class QVReportTable
{
public:
    virtual ~QVReportTable() = default;

    // The printable height of one page, in points.
    virtual double heightPerPage() const = 0;
    virtual double intercellSpacingHeight() const = 0;
    virtual void setRowHeight(double height) {}
    virtual UndoManager *undoManager() const { return nullptr; }
    // Moves the table's own column; the table then tells the report with moveColumn.
    virtual void moveColumn(qint64 from, qint64 to) = 0;
    virtual void setNeedsDisplay() {}
    virtual void reloadData() {}
    virtual void displayRow(qint64 row) {}
    virtual void updateForViewSettingChange() {}
    // The selected rows' indexes, in any order.
    virtual QList<qint64> selectedRowIndexes() const { return {}; }
    // The selected row and column; -1 for none.
    virtual qint64 selectedRow() const { return -1; }
    virtual qint64 selectedColumn() const { return -1; }
    // Exactly these rows become the selection.
    virtual void selectRowIndexes(const QList<qint64> &rows) {}
    // The window its sheets are run on; none headless.
    virtual QObject *sheetWindow() const { return nullptr; }
    // The report window controller's side: shows its tab or window, or answers false when the
    // table has none; and that window's frame.
    virtual bool showDelegateWindow() { return false; }
    virtual std::optional<QRectF> delegateWindowFrame() const { return std::nullopt; }
};
