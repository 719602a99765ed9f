// The hanging positions of the current layer, one row per position from the top of the layer
// down: name ("item"), trim height ("ht") and note ("pnote"), edited in place with the positions'
// own undo; rows dragged in the table restack the positions in the layer as one undoable change.
// It rebuilds whenever its document posts "layerChange".
#pragma once

#include "document/QVReport.h"
#include "reports/QVReportColumnCommands.h"

class QVLayer;

class QVPositionListReport : public QVReport, public QVReportColumnCommands
{
public:
    static inline const QString ClassName = QStringLiteral("QVPositionListReport");
    // The drag of rows inside one position list's table.
    static inline const QString TableDragType = QStringLiteral("positions_tabledrag");
    static inline const QString ItemColumn = QStringLiteral("item");
    static inline const QString HeightColumn = QStringLiteral("ht");
    static inline const QString NoteColumn = QStringLiteral("pnote");

    // Observes "layerChange" for as long as it lives.
    QVPositionListReport();
    ~QVPositionListReport() override;
    // The column "item".
    void initDefaultReport() override;
    static std::shared_ptr<QVPositionListReport> defaultReport();
    static void registerReportClass();

    QString reportClassName() const override { return ClassName; }
    using QVReport::copy;
    std::shared_ptr<QVReport> copy() const override;

    void reloadReport() override;
    // "item" is the position's "pname"; the three keys are titled with the schema's position names.
    static QString positionKeyForColumn(const QString &column);
    QString headerStringForColumnKey(const QString &key) const override;
    QString stringValueForColumnIdentifier(const QString &key, qint64 row) const override;
    bool shouldEditTableColumn(const QString &key, qint64 row) const override;
    void setObjectValue(TableDataSourceModel &table, const QVariant &value, const QString &column,
                        qint64 row) override;
    // The cell edit: the position's own undoable setInfo, for a key it holds.
    void tableViewSetObjectValue(const QString &value, const QString &column, qint64 row);

    // Row drags restack the layer.
    QStringList dragTypes(const TableDataSourceModel &table) const override { return {TableDragType}; }
    QMimeData *writeRows(const TableDataSourceModel &table, const QList<qint64> &rows) const override;
    bool validateDrop(const TableDataSourceModel &table, const QMimeData *data, qint64 row) const override;
    bool acceptDrop(TableDataSourceModel &table, const QMimeData *data, qint64 row) override;
    // The rows dropped before the row (the number of rows for after the last one); false when
    // nothing moved.
    bool acceptDropOfRows(const QList<qint64> &rows, qint64 row);

protected:
    QVReport &columnsReport() override { return *this; }
    QStringList columnChoiceTitles() const override;
    QString keyForColumnChoice(const QString &title) const override;
    bool canDeleteColumn(const QVReportColumn &column) const override;

private:
    QVLayer *currentLayer() const;
};
