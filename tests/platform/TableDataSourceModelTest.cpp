// A table over a data source: reloading adds and takes rows at the end, so views keep their
// selection by row; a table whose rows do not keep their place rebuilds instead when the count
// changes (or always when asked), and only refreshes its cells when it does not.
#include "platform/TableDataSource.h"
#include "platform/TableDataSourceModel.h"

#include <gtest/gtest.h>

namespace
{

class Rows : public TableDataSource
{
public:
    qint64 rows = 0;
    qint64 numberOfRows(const TableDataSourceModel &) const override { return rows; }
    QVariant objectValue(const TableDataSourceModel &, const QString &, qint64 row) const override
    {
        return row * 10;
    }
};

class RebuildingModel : public TableDataSourceModel
{
public:
    using TableDataSourceModel::rebuildData;
    using TableDataSourceModel::TableDataSourceModel;
};

struct Signals {
    int inserted = 0, removed = 0, resets = 0, changed = 0;
    explicit Signals(QAbstractItemModel &model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this] { ++inserted; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this] { ++removed; });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this] { ++changed; });
    }
};

} // namespace

TEST(TableDataSourceModelTest, ReloadAddsAndTakesRowsAtTheEnd)
{
    Rows source;
    source.rows = 2;
    RebuildingModel model({QStringLiteral("n")}, {QStringLiteral("N")});
    model.setDataSource(&source);
    Signals seen(model);
    source.rows = 4;
    model.reloadData();
    source.rows = 3;
    model.reloadData();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(2, 0).data(), QVariant(qint64(20)));
    EXPECT_EQ(seen.inserted, 1);
    EXPECT_EQ(seen.removed, 1);
    EXPECT_EQ(seen.resets, 0);
}

TEST(TableDataSourceModelTest, RebuildResetsOnlyWhenTheCountChangesOrWhenAsked)
{
    struct Step {
        qint64 rows;
        bool always;
        int resets; // so far
    };
    const Step steps[] = {
        {2, false, 0}, // the same count: the cells refresh
        {5, false, 1},
        {5, true, 2},
        {0, false, 3},
    };
    Rows source;
    source.rows = 2;
    RebuildingModel model({QStringLiteral("n")}, {QStringLiteral("N")});
    model.setDataSource(&source);
    Signals seen(model);
    for (const Step &step : steps) {
        source.rows = step.rows;
        model.rebuildData(step.always);
        EXPECT_EQ(model.rowCount(), step.rows) << step.rows;
        EXPECT_EQ(seen.resets, step.resets) << step.rows;
    }
    EXPECT_EQ(seen.changed, 1);
    EXPECT_EQ(seen.inserted + seen.removed, 0);
}
