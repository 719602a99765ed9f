// Guards the Messages window while an ASCII Patch report in a window of its own follows the plot:
// every reload clears the log and tells the slips in the plot's numbers again, so after a forward
// edit and after an undo that changes the slips each slip stands there once, in words that name
// no report (the slip comes from whichever report or export built the channels).
#include "DocumentWindowPlot.h"

#include "app/ui/QVDocumentWindowAux.h"
#include "canvas/QVSelectionManager.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVTabController.h"
#include "foundation/ui/ZQMessageWindowController.h"
#include "platform/UndoManager.h"
#include "reports/QVASCIIPatchReport.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportWindowController.h"

TEST(QVChannelSlipsWindowTest, EachSlipIsListedOnceAfterAnEditAndAfterAnUndo)
{
    registerReportClasses();
    auto *messages = new ZQMessageWindowController;
    messages->awakeFromNib();
    auto doc = plotWithOneInstrumentType();
    QVLayer *layer = doc->currentLayer();
    QList<std::shared_ptr<QVLight>> lights;
    for (const char *channel : {"1", "2"}) {
        auto light = QVLight::lightWithContainer(layer);
        layer->addObject(light);
        light->setInfo(QString::fromLatin1(channel), QStringLiteral("chan"));
        light->setInfo(QString::fromLatin1(channel), QStringLiteral("dim"));
        lights << light;
    }
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();

    ShownPlot shown(doc, QSize(900, 640));
    auto patch = QVASCIIPatchReport::defaultReport();
    patch->setTitle(QStringLiteral("Patch"));
    doc->reports()->addReport(patch);
    ASSERT_TRUE(doc->reports()->openReportAtIndex(doc->reports()->indexOfReport(patch.get())));
    RunLoop::runUntilIdle();
    QVDocumentWindowDelegate &delegate = shown.window.aux()->windowDelegate();
    ASSERT_TRUE(delegate.newWindowForTab(1));
    RunLoop::runUntilIdle();
    ASSERT_EQ(delegate.tabs().numberOfTabViewItems(), 1) << "the report is in a window of its own";
    // The user edits in the plot's window; the report's window behind follows.
    shown.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));

    // The warnings in the log, one a line.
    const auto slips = [messages] {
        QStringList lines;
        for (const ZQMessageLine &line : messages->messageString())
            if (line.text.startsWith(QLatin1String("warning")))
                lines << line.text.trimmed();
        return lines.join(u'\n').toStdString();
    };
    const std::string first =
        "warning patch of channel 1 at 524289 left unpatched: addresses run from 1 to 1024.512";
    const std::string both =
        first + "\nwarning patch of channel 2 at 0.5 left unpatched: addresses run from 1 to 1024.512";
    // The program's own event loop, then everything left.
    const auto settle = [] {
        QTest::qWait(100);
        RunLoop::runUntilIdle();
    };
    // One undo step, framed as the program's edits are, so that undoing it tells the selection.
    auto *selection = dynamic_cast<QVSelectionManager *>(doc->selectionManager());
    ASSERT_NE(selection, nullptr);
    const auto edit = [&](int light, const char *dimmer) {
        selection->resynchForUndo();
        lights.at(light)->setInfo(QString::fromLatin1(dimmer), QStringLiteral("dim"));
        selection->resynchNowForRedo();
        settle();
    };

    edit(0, "524289");
    EXPECT_EQ(slips(), first);
    edit(1, "0.5");
    EXPECT_EQ(slips(), both);
    ASSERT_TRUE(doc->undoManager()->canUndo());
    doc->undo();
    settle();
    EXPECT_EQ(slips(), first);
    doc->redo();
    settle();
    EXPECT_EQ(slips(), both);

    // An undo reloads the report, and so does the selection's notice after it; the desktop's
    // event loop can deliver that notice in the same turn, before the first reload's messages
    // have reached the log. Two reloads in one turn leave each slip once.
    ASSERT_EQ(delegate.reportControllers().size(), 1);
    QVTabController *report = delegate.reportControllers().first().get();
    report->reload();
    report->reload();
    settle();
    EXPECT_EQ(slips(), both);
    ZQMessageWindowController::applicationWillTerminate();
}
