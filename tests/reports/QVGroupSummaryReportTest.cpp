// Guards the group summary report: one row per group of the instruments with a channel on shown
// layers, groups in the order of their lowest channel and purposes in the order of their first
// channel, each channel once; instruments without a purpose gathered in one empty purpose; the
// cell and summary texts; purpose columns fitted to the fullest group at each reload with the
// table, "grp" always kept; rows as tall as their two-line cells; and the stored report, which
// keeps its columns but no rows, byte for byte in both forms and both plot formats.
#include "GroupSummaryFixture.h"
#include "ReportCells.h"
#include "ReportRoundTrip.h"

#include "document/QVDocumentController.h"
#include "document/QVDocumentReportsManager.h"
#include "reports/QVGroupSummaryReport.h"
#include "shapes/QVShapeFactory.h"

namespace
{
class QVGroupSummaryReportTest : public GroupSummaryFixture
{
protected:
    std::shared_ptr<QVGroupSummaryReport> summary()
    {
        auto report = QVGroupSummaryReport::defaultReport();
        report->setDocument(document.get());
        return report;
    }

    static QStringList columnKeys(const QVReport &report)
    {
        QStringList keys;
        for (const QVReportColumnRef &column : report.columns())
            keys << column->identifier();
        return keys;
    }
};
} // namespace

TEST_F(QVGroupSummaryReportTest, OneRowPerGroupWithACellPerPurpose)
{
    light("Back", "Wash", "10");
    light("Front", "Spot", "5");
    light("Front", "Wash", "2");
    light("Front", "Wash", "1");
    light("Front", "Wash", "1");
    // Left out: no group, no channel, an empty group, a hidden layer.
    light(QString(), "Wash", "3");
    light("Front", "Wash", QString());
    light("", "Wash", "4");
    auto away = lightOnHiddenLayer();
    away->setInfo("Side", "grp");
    away->setInfo("Wash", "use");
    away->setInfo("6", "chan");

    auto report = summary();
    EXPECT_EQ(columnKeys(*report), QStringList{"grp"});
    EXPECT_EQ(report->rowHeight(), 32);
    report->reloadReportWithTableView(nullptr);
    EXPECT_EQ(columnKeys(*report), (QStringList{"grp", "usecol0", "usecol1"}));
    EXPECT_EQ(report->columns().at(0)->width(), 100);
    EXPECT_EQ(report->columns().at(1)->width(), 50);
    EXPECT_EQ(reportCells(*report), (QStringList{"Front|Wash\n1, 2|Spot\n5", "Back|Wash\n10|"}));
    EXPECT_EQ(report->headerStringForColumnKey("usecol0"), "");
    EXPECT_FALSE(report->headerStringForColumnKey("grp").isEmpty());
    EXPECT_FALSE(report->shouldEditTableColumn("grp", 0));
    // Two lines of 32 points and the spacing between them.
    EXPECT_EQ(report->heightForRow(0), 66);

    const QVGroupSummaryEntryRef front = report->entries().entries().at(0);
    EXPECT_EQ(front->useEntries()->summaryString(), "Wash: 1, 2  Spot: 5");
    EXPECT_EQ(front->allChannelString(), "1&2&5");
    EXPECT_EQ(front->infoForKey("use"), "Wash: 1, 2  Spot: 5");
    for (const char *key : {"usecol2", "usecol-1", "chan"})
        EXPECT_TRUE(front->infoForKey(key).isNull()) << key;
}

TEST_F(QVGroupSummaryReportTest, InstrumentsWithoutAPurposeShareOneEmptyPurpose)
{
    light("Front", QString(), "1");
    light("Front", "Wash", "2");
    light("Front", QString(), "3");
    light("Front", "", "4");
    auto report = summary();
    report->reloadReportWithTableView(nullptr);
    EXPECT_EQ(reportCells(*report), QStringList{"Front|\n1, 3, 4|Wash\n2"});
}

TEST_F(QVGroupSummaryReportTest, PurposeColumnsFollowTheFullestGroupAndGroupAlwaysStays)
{
    auto a = light("Front", "Wash", "1");
    auto b = light("Front", "Spot", "2");
    auto c = light("Front", "Side", "3");
    auto report = summary();
    report->reloadReportWithTableView(nullptr);
    EXPECT_EQ(columnKeys(*report), (QStringList{"grp", "usecol0", "usecol1", "usecol2"}));

    // A plain reload leaves the columns; the one with the table fits them.
    c->setInfo("Wash", "use");
    report->reloadReport();
    EXPECT_EQ(columnKeys(*report), (QStringList{"grp", "usecol0", "usecol1", "usecol2"}));
    report->reloadReportWithTableView(nullptr);
    EXPECT_EQ(columnKeys(*report), (QStringList{"grp", "usecol0", "usecol1"}));

    // "grp" moved to the end by the user stays when the columns shrink, and comes back first
    // among nothing when no instrument is left.
    report->moveColumn(0, 2);
    EXPECT_EQ(columnKeys(*report), (QStringList{"usecol0", "usecol1", "grp"}));
    b->setInfo("Wash", "use");
    report->reloadReportWithTableView(nullptr);
    EXPECT_EQ(columnKeys(*report), (QStringList{"usecol0", "grp"}));
    for (const auto &gone : {a, b, c})
        layer()->removeObject(gone);
    report->reloadReportWithTableView(nullptr);
    EXPECT_EQ(columnKeys(*report), QStringList{"grp"});
    EXPECT_TRUE(report->rows().isEmpty());
}

TEST_F(QVGroupSummaryReportTest, StoredWithItsColumnsButNoRowsInEveryForm)
{
    QVShapeFactory::registerShapeClasses();
    QVLayerManager::registerArchiveClasses();
    light("Front", "Wash", "1");
    light("Front", "Spot", "2");
    auto report = summary();
    report->reloadReportWithTableView(nullptr);
    expectReportRoundTrips(report);
    // Exported, a cell keeps its purpose and channels together.
    EXPECT_TRUE(report->delimitedStringForRow(0, 0, ",").endsWith("Front,\"Wash\n1\",\"Spot\n2\"\n"));
    EXPECT_FALSE(report->xmlData().contains("Wash"));
    EXPECT_TRUE(report->xmlData().contains("usecol1"));
    const auto copied = std::dynamic_pointer_cast<QVGroupSummaryReport>(report->copy());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->columns().size(), 3);

    for (const QString &type : {QVDocumentController::xmlTypeName(), QVDocumentController::plotTypeName()}) {
        QVDocumentError error;
        const std::optional<QByteArray> written = document->dataOfType(type, &error);
        ASSERT_TRUE(written) << type.toStdString();
        QVDocument read;
        ASSERT_TRUE(read.readFromData(*written, type, &error)) << type.toStdString();
        ASSERT_EQ(read.reports()->reports().size(), 1);
        const QVReportRef back = read.reports()->reports().at(0);
        EXPECT_EQ(back->reportClassName(), QVGroupSummaryReport::ClassName);
        EXPECT_TRUE(back->rows().isEmpty());
        EXPECT_EQ(back->xmlData(), report->xmlData());
        const std::optional<QByteArray> again = read.dataOfType(type, &error);
        ASSERT_TRUE(again);
        if (type == QVDocumentController::plotTypeName()) {
            EXPECT_EQ(*again, *written);
        }
        // The rows come back at the next reload.
        back->setDocument(&read);
        back->reloadReportWithTableView(nullptr);
        EXPECT_EQ(reportCells(*back), QStringList{"Front|Wash\n1|Spot\n2"});
    }
}

TEST_F(QVGroupSummaryReportTest, NewByTypeMakesTheSummary)
{
    const qsizetype index = [] {
        const auto &types = QVDocumentReportsManager::reportTypes();
        for (qsizetype i = 0; i < types.size(); ++i)
            if (types.at(i).className == QVGroupSummaryReport::ClassName)
                return i;
        return qsizetype(-1);
    }();
    const QVReportRef made = QVDocumentReportsManager::reportWithReturnCode(index);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->reportClassName(), QVGroupSummaryReport::ClassName);
    EXPECT_EQ(columnKeys(*made), QStringList{"grp"});
}
