// Guards the group summary in the document window: the report shows one row per group in its tab
// with a column per purpose, and the block copy of one group, in both forms, pastes into the plot
// through the Edit menu with its channel labels. Pictures of the tab and of each pasted block are
// written for looking at.
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "canvas/QVView.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "reports/QVGraphicCreationUtilities.h"
#include "reports/QVGroupSummaryBlockOptions.h"
#include "reports/QVGroupSummaryReport.h"
#include "reports/QVReportClasses.h"
#include "reports/ui/QVGroupSummaryBlockOptionsPanel.h"
#include "text/QVChannelTextField.h"
#include "text/QVTextShapeClasses.h"

#include <QTabBar>
#include <QTableView>

TEST(QVGroupSummaryWindowTest, TheReportTabAndBothBlocksPastedIntoThePlot)
{
    registerReportClasses();
    registerTextShapeClasses();
    // The panel maker and the shared options outlive a single test, so the last two lines of this
    // one drop both.
    QVGroupSummaryBlockOptionsPanel::registerWithOptions();
    auto doc = plotWithOneInstrumentType();
    doc->world()->setRulerUnits(QStringLiteral("Scale Feet"));
    QVLayer *layer = doc->currentLayer();
    struct Unit {
        const char *group, *use, *channel;
        double x, y;
    };
    // Two groups of three instruments: Front has Wash on 1 and 2 and Spot on 5, Back has Wash on
    // 10 and 11 and Side on 12. The expected rows, cell text and block labels below all follow
    // from this table.
    const Unit units[] = {{"Front", "Wash", "1", -200, 60},  {"Front", "Wash", "2", 200, 60},
                          {"Front", "Spot", "5", 0, 120},     {"Back", "Wash", "10", -100, 400},
                          {"Back", "Wash", "11", 100, 400},   {"Back", "Side", "12", 250, 300}};
    for (const Unit &unit : units) {
        auto light = QVLight::lightWithContainer(layer);
        layer->addObject(light);
        light->setLocation(QPointF(doc->world()->xFromFloat(float(unit.x)), doc->world()->yFromFloat(float(unit.y))));
        light->setInfo(QString::fromLatin1(unit.group), QStringLiteral("grp"));
        light->setInfo(QString::fromLatin1(unit.use), QStringLiteral("use"));
        light->setInfo(QString::fromLatin1(unit.channel), QStringLiteral("chan"));
    }
    // Work queued by the new instruments runs before the history is cleared, so whatever it
    // registers goes as well.
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();

    ShownPlot shown(doc, QSize(900, 640));
    QVDocumentWindow &window = shown.window;

    // The report in its tab.
    auto report = QVGroupSummaryReport::defaultReport();
    report->setTitle(QStringLiteral("Group Summary"));
    // The report has to belong to the document first, because it is opened by its index in the
    // document's list.
    doc->reports()->addReport(report);
    ASSERT_TRUE(doc->reports()->openReportAtIndex(doc->reports()->indexOfReport(report.get())));
    RunLoop::runUntilIdle();
    auto *table = window.findChild<QTableView *>(QStringLiteral("reportTable"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->model(), nullptr);
    EXPECT_EQ(table->model()->columnCount(), 3);
    EXPECT_EQ(table->model()->rowCount(), 2);
    // A cell names its purpose on the first line and lists the channels below it, here those of
    // Front's two Wash instruments.
    EXPECT_EQ(table->model()->index(0, 1).data().toString(), "Wash\n1, 2");
    saveScreenshot(window, QStringLiteral("group_summary_tab"));

    // Back to the plan for the blocks.
    window.tabBar()->setCurrentIndex(0);
    RunLoop::runUntilIdle();
    const QVGroupSummaryEntryRef front = report->entries().entries().at(0);
    // The labels expected after each paste are Front's channels, so the test stops here if another
    // group comes first.
    ASSERT_EQ(front->group(), "Front");
    for (const int type : {int(QVGroupSummaryBlockOptions::CopyMappedGraphic), int(QVGroupSummaryBlockOptions::CopyList)}) {
        // This copy comes before the options are fetched, and the shared options and their panel
        // are expected to exist after it. It uses whichever form is set at the time.
        ASSERT_TRUE(QVGraphicCreationUtilities::copyGroupSummaryBlockWithQVDocument(*doc, *front));
        QVGroupSummaryBlockOptions *options = QVGroupSummaryBlockOptions::sharedGroupSummaryBlockOptions();
        ASSERT_TRUE(options && options->panel());
        // When the form set is not the one wanted in this round, it is switched and the group
        // copied again, so the paste below gets the form under test.
        if (options->copyOption() != type) {
            options->copyTypeChanged(type);
            ASSERT_TRUE(QVGraphicCreationUtilities::copyGroupSummaryBlockWithQVDocument(*doc, *front));
        }
        // Pasted objects are expected at the end of the layer, so the loop below starts at the old
        // count and skips the six instruments and any block from the round before.
        const qsizetype before = layer->objects().size();
        choose(window, QStringLiteral("paste:"));
        QStringList channels;
        for (qsizetype i = before; i < layer->objects().size(); ++i)
            if (const auto *label = dynamic_cast<const QVChannelTextField *>(layer->objects().at(i).get()))
                channels << label->channelString().value_or(QString());
        // Sorting makes the check independent of the order in which the labels were pasted.
        channels.sort();
        // Both forms should give the same four labels: one for each of Front's channels and one
        // joining all three as "1&2&5". A label without a channel string would add an empty entry
        // and fail the comparison; the type in the message tells which form failed.
        EXPECT_EQ(channels, (QStringList{"1", "1&2&5", "2", "5"})) << type;
        // Brings the selection into view, so that the picture shows the pasted block.
        window.view()->scrollToSelection();
        RunLoop::runUntilIdle();
        saveScreenshot(window, type == QVGroupSummaryBlockOptions::CopyList ? QStringLiteral("group_summary_block_list")
                                                                            : QStringLiteral("group_summary_block_map"));
        auto *panel = dynamic_cast<QWidget *>(options->panel());
        saveScreenshot(*panel, QStringLiteral("group_summary_block_options"));
    }
    QVGroupSummaryBlockOptions::releaseSharedSummaryBockOptions();
    QVGroupSummaryBlockOptions::setPanelMaker({});
}
