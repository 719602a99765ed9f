// The equipment count: one row per instrument type of the document's key, in the key's order,
// with the number of instruments of the type on shown layers, the stock ("have"), the balance
// and any other field of the type as a column. Cells edit the types with undo; dragging a row
// reorders the key itself.
#pragma once

#include "reports/QVLightCountReport.h"
#include "reports/QVReportColumnCommands.h"

class QVKey;
class QVKeyEntry;

class QVSymbolCountReport : public QVLightCountReport, public QVReportColumnCommands
{
public:
    static inline const QString ClassName = QStringLiteral("QVSymbolCountReport");
    // The drag of rows inside one equipment count's table.
    static inline const QString TableDragType = QStringLiteral("symbolcount_tabledrag");
    static inline const QString HaveColumn = QStringLiteral("have");
    static inline const QString BalanceColumn = QStringLiteral("balance");
    static inline const QString KeepColumn = QStringLiteral("keep");
    static inline const QString CountPerFixtureKey = QStringLiteral("cpf");

    // Observes "symbols_changed" for as long as it lives.
    QVSymbolCountReport();
    ~QVSymbolCountReport() override;
    // Key "id", columns "qty", "item", "have", "balance", fixtures only off.
    void initDefaultReport() override;
    static std::shared_ptr<QVSymbolCountReport> defaultReport();
    static void registerReportClass();

    QString reportClassName() const override { return ClassName; }
    using QVReport::copy;
    std::shared_ptr<QVReport> copy() const override;

    void reloadReport() override;
    void symbolsChanged();
    QString headerStringForColumnKey(const QString &key) const override;
    QString stringValueForColumnIdentifier(const QString &key, qint64 row) const override;
    bool shouldEditTableColumn(const QString &key, qint64 row) const override { return !isHeadingRow(row); }
    void setObjectValue(TableDataSourceModel &table, const QVariant &value, const QString &column,
                        qint64 row) override;
    // The cell edit, undoable through this same edit with the text shown before.
    void tableViewSetObjectValue(const QString &value, const QString &key, qint64 row);

    // Row drags reorder the key.
    QStringList dragTypes(const TableDataSourceModel &table) const override { return {TableDragType}; }
    QMimeData *writeRows(const TableDataSourceModel &table, const QList<qint64> &rows) const override;
    bool validateDrop(const TableDataSourceModel &table, const QMimeData *data, qint64 row) const override;
    bool acceptDrop(TableDataSourceModel &table, const QMimeData *data, qint64 row) override;
    // The drop of the first dragged row before the row; false when nothing moved.
    bool acceptDropOfRows(const QList<qint64> &rows, qint64 row);

protected:
    QVReport &columnsReport() override { return *this; }
    QString chooserMessage() const override { return QStringLiteral("Choose Column To Add"); }

private:
    QVKey *documentKey() const;
    // The type a row counts; none for the heading row and for items of no type.
    std::shared_ptr<QVKeyEntry> entryForRow(qint64 row) const;
};
