// The position list: the current layer's positions from the top down; a drop of rows restacks
// the layer as the table shows it (one undoable change that marks the plot edited and keeps the
// positions' instruments), whole outermost groups moving; drags from elsewhere and layers of one
// object are refused; edits go through the positions' own undo; "layerChange" of its document
// only rebuilds it; "item" stays and the chooser offers the trim height and the note.
#include "../instruments/InstrumentFixture.h"

#include "database/QVDatabaseManager.h"
#include "document/QVReportTable.h"
#include "foundation/ZQItemChooser.h"
#include "libraries/QVLibraryRowsDrag.h"
#include "platform/TableDataSourceModel.h"
#include "reports/QVPositionListReport.h"
#include "reports/QVReportClasses.h"
#include "shapes/QVGroup.h"

#include <QMimeData>

namespace
{

class QVPositionListReportTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        registerReportClasses();
        report = QVPositionListReport::defaultReport();
        report->setDocument(document.get());
    }

    std::shared_ptr<QVPosition> pipe(const char *name, double y)
    {
        return newPosition(QString::fromLatin1(name), QPointF(0, y), QPointF(400, y));
    }
    QString layerNames() const
    {
        QString names;
        for (const auto &shape : layer()->objects()) {
            const QVShape *shown = shape.get();
            if (const auto *group = dynamic_cast<const QVGroup *>(shown))
                shown = group->objects().front().get();
            if (const auto *position = dynamic_cast<const QVPosition *>(shown))
                names += position->infoForKey(QVPositionRole::NameKey);
        }
        return names;
    }
    QString listNames()
    {
        report->reloadReport();
        QString names;
        for (qint64 i = 0; i < report->numberOfRowsInTableView(); ++i)
            names += report->stringValueForColumnIdentifier("item", i);
        return names;
    }

    std::shared_ptr<QVPositionListReport> report;
};

TEST_F(QVPositionListReportTest, ADropRestacksTheLayerAsTheTableShowsIt)
{
    auto a = pipe("A", 100);
    auto b = pipe("B", 200);
    auto c = pipe("C", 300);
    auto light = lightOn(a.get(), QPointF(50, 100));
    settle();
    const QVShapeList start = layer()->objects();
    EXPECT_EQ(listNames(), "CBA");

    struct Case {
        QList<qint64> rows;
        qint64 drop;
        const char *layer;
        const char *list;
    } cases[] = {
        {{2}, 0, "BCA", "ACB"}, // A above the first row
        {{0}, 3, "CAB", "BAC"}, // C below the last row
        {{0}, 2, "ACB", "BCA"}, // C between B and A
    };
    for (const Case &k : cases) {
        ASSERT_TRUE(layer()->restackObjects(start));
        settle();
        document->updateChangeCount(QVDocument::ChangeCleared);
        listNames();
        ASSERT_TRUE(report->acceptDropOfRows(k.rows, k.drop)) << k.layer;
        EXPECT_EQ(layerNames(), k.layer);
        EXPECT_EQ(listNames(), k.list);
        RunLoop::runUntilIdle();
        EXPECT_TRUE(document->isDocumentEdited()) << k.layer;
        // One undo puts the old order back; the positions keep their instruments.
        ASSERT_TRUE(undo()->undo());
        EXPECT_EQ(layerNames(), "ABC") << k.layer;
        EXPECT_EQ(light->position(), a.get());
    }
}

TEST_F(QVPositionListReportTest, DropsFromElsewhereAndInALayerOfOneAreRefusedAndGroupsMoveWhole)
{
    auto a = pipe("A", 100);
    report->reloadReport();
    EXPECT_FALSE(report->acceptDropOfRows({0}, 0)) << "a layer of one object";

    auto grouped = pipe("G", 200);
    layer()->removeObject(grouped);
    auto group = QVGroup::groupWithArray({grouped}, layer());
    layer()->addObject(group);
    auto c = pipe("C", 300);
    settle();
    EXPECT_EQ(listNames(), "CGA");
    ASSERT_TRUE(report->acceptDropOfRows({1}, 0));
    ASSERT_EQ(layer()->objects().size(), 3);
    EXPECT_EQ(layer()->objects().at(2), group) << "the whole group went to the top";
    EXPECT_EQ(listNames(), "GCA");

    // Only a drag from its own table is taken.
    TableDataSourceModel table({"item"}, {"Position"});
    TableDataSourceModel otherTable({"item"}, {"Position"});
    table.setDataSource(report.get());
    std::unique_ptr<QMimeData> own(report->writeRows(table, {0}));
    std::unique_ptr<QMimeData> foreign(QVLibraryRowsDrag::writeRows(QVPositionListReport::TableDragType, {0}, &otherTable));
    std::unique_ptr<QMimeData> untyped(QVLibraryRowsDrag::writeRows("other_drag", {0}, &table));
    EXPECT_TRUE(report->validateDrop(table, own.get(), 3));
    EXPECT_FALSE(report->validateDrop(table, foreign.get(), 3));
    EXPECT_FALSE(report->acceptDrop(table, foreign.get(), 3));
    EXPECT_FALSE(report->acceptDrop(table, untyped.get(), 3));
    EXPECT_EQ(listNames(), "GCA");
    EXPECT_TRUE(report->acceptDrop(table, own.get(), 3));
    EXPECT_EQ(listNames(), "CAG");
}

TEST_F(QVPositionListReportTest, EditsColumnsAndLayerChanges)
{
    auto a = pipe("A", 100);
    settle();
    report->setColumns({QVReportColumn::columnWithKey("item"), QVReportColumn::columnWithKey("ht"),
                        QVReportColumn::columnWithKey("pnote")});
    report->reloadReport();
    const QVDatabaseManager *fields = document->databaseManager();
    EXPECT_EQ(report->headerStringForColumnKey("item"), fields->humanKeyForPositionInfoKey("pname"));
    EXPECT_EQ(report->headerStringForColumnKey("ht"), fields->humanKeyForPositionInfoKey("ht"));
    EXPECT_EQ(report->headerStringForColumnKey("weight"), "weight");

    // A rename is undoable; a trim height the position does not hold is not made.
    report->tableViewSetObjectValue("Pipe 1", "item", 0);
    EXPECT_EQ(a->infoForKey(QVPositionRole::NameKey), "Pipe 1");
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(a->infoForKey(QVPositionRole::NameKey), "A");
    QVariantMap withoutHeight = *a->info();
    withoutHeight.remove("ht");
    a->setInfoDictionary(withoutHeight);
    ASSERT_TRUE(a->infoForKey("ht").isNull());
    report->tableViewSetObjectValue("20'", "ht", 0);
    EXPECT_TRUE(a->infoForKey("ht").isNull());
    EXPECT_FALSE(report->shouldEditTableColumn("weight", 0));

    // "item" stays; the chooser offers the trim height and the note.
    report->deleteReportColumn(report->columns().at(0), 0);
    EXPECT_EQ(report->columns().size(), 3);
    ZQItemChooser chooser(report.get());
    chooser.awakeFromNib();
    report->setupZQItemChooser(chooser);
    EXPECT_EQ(chooser.itemTitles(),
              (QStringList{fields->humanKeyForPositionInfoKey("ht"), fields->humanKeyForPositionInfoKey("pnote")}));

    // "layerChange" of this document rebuilds the list; another document's does not.
    pipe("B", 200);
    QVDocument other;
    NotificationCenter::defaultCenter().post(QVLayerManager::LayerChangeNotification, other.notificationObject());
    NotificationCenter::defaultCenter().post(QVLayerManager::LayerChangeNotification, nullptr);
    EXPECT_EQ(report->numberOfRowsInTableView(), 1);
    NotificationCenter::defaultCenter().post(QVLayerManager::LayerChangeNotification, document->notificationObject());
    EXPECT_EQ(report->numberOfRowsInTableView(), 2);
}

} // namespace
