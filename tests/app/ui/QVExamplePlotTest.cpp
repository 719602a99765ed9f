// Help ▸ Open Example Plot as a new user meets it: the shipped plot opens in its window without a
// message; its report is a channel hookup that lists its instruments; its instrument types are of
// the kinds their names say, so the inspector's Info tab offers colour and gobo for an
// instrument. Saved through the window as XML and as binary and opened again, it keeps its
// report with its rows and its types with their kinds.
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "app/QVAppDelegate.h"
#include "app/QVClassRegistration.h"
#include "app/QVDocumentWindowDelegate.h"
#include "app/ui/QVAppMenus.h"
#include "app/ui/QVDocumentWindowAux.h"
#include "app/ui/QVDocumentWindows.h"
#include "database/QVKeyEntry.h"
#include "database/QVKind.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVReport.h"
#include "document/QVReportRow.h"
#include "foundation/ZQStatusReporter.h"
#include "inspector/QVInspector.h"
#include "inspector/QVSelectionInfoProperties.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "inspector/ui/QVInspectorView.h"
#include "inspector/ui/QVSelectionInfoPropertyTableView.h"
#include "platform/Paths.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace
{

// What a designer reads in the example: its report's title, kind and rows, and its types with
// their kinds.
struct ExampleContents {
    QString reportTitle, reportClass;
    qsizetype reportRows = 0;
    QMap<QString, QString> kinds; // type name → kind
    bool operator==(const ExampleContents &) const = default;
};

ExampleContents contentsOf(QVDocument &doc)
{
    ExampleContents contents;
    const QList<QVReportRef> &reports = doc.reports()->reports();
    EXPECT_EQ(reports.size(), 1);
    if (!reports.isEmpty()) {
        QVReport &report = *reports.first();
        // A report read without a window lists the plot it was read with.
        if (!report.qvdocument())
            report.setDocument(&doc);
        report.reloadReport();
        contents.reportTitle = report.title();
        contents.reportClass = report.classForCoder();
        // The instruments' rows, headings between them aside.
        contents.reportRows = std::count_if(report.rows().begin(), report.rows().end(),
                                            [](const QVReportRowRef &row) { return row->position(); });
    }
    for (const QVKeyEntryPtr &entry : doc.key()->entries())
        contents.kinds.insert(entry->stringForKey(QVKeyEntry::NameKey),
                              entry->kind() ? entry->kind()->key() : QString());
    return contents;
}

TEST(QVExamplePlotTest, OpensWithAChannelHookupAndTypesOfTheirKindsAndKeepsThemThroughBothFormats)
{
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Paths::setUserFolderLocationsForTesting(folder.filePath("user"), folder.filePath("old"));
    UserDefaults::standard().setBool(true, QStringLiteral("disable_version_check"));
    registerApplicationClasses();
    QVSelectionManager::registerWithDocuments();
    QStringList messages;
    const int observer = ZQStatusReporter::addStatusObserver([&messages](const QString &message, quint64) {
        if (!message.isEmpty())
            messages << message;
    });
    {
        LaunchedProgram program;
        const QVDocumentWindows &windows = *program.windows;

        program.delegate.perform(QVAppDelegate::Action::helpOpenExample);
        RunLoop::runUntilIdle();
        ASSERT_EQ(windows.windows().size(), 1);
        QVDocumentWindow &window = *windows.windows().first();
        std::shared_ptr<QVDocument> doc = window.sharedDocument();
        ASSERT_TRUE(doc);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        RunLoop::runUntilIdle();
        EXPECT_TRUE(dialogs.alerts().isEmpty());
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

        // Window ▸ New Report... lists the plot's report first; chosen, it opens as a tab.
        dialogs.answerItemChooser(0);
        choose(window, QStringLiteral("createReport:"));
        EXPECT_EQ(window.aux()->windowDelegate().tabs().numberOfTabViewItems(), 2);
        saveScreenshot(window, QStringLiteral("example-plot-report"));
        const ExampleContents opened = contentsOf(*doc);
        EXPECT_EQ(opened.reportTitle, "Channel Hookup");
        EXPECT_EQ(opened.reportClass, "QVLightListReport");
        QVShapeList lights;
        doc->layerManager()->addLightsToList(lights, true, QString(), false);
        EXPECT_GT(lights.size(), 10);
        EXPECT_EQ(opened.reportRows, lights.size()) << "a row for each instrument";
        const QMap<QString, QString> kinds = {
            {"Fresnel", "fres"}, {"Profile", "ers"}, {"Source Four", "ers"}};
        EXPECT_EQ(opened.kinds, kinds);

        // An instrument selected: Inspector ▸ Info offers the fields of its kind.
        ASSERT_FALSE(lights.isEmpty());
        QVSelectionManager::selectionManagerOf(*doc)->selectIndividualObject(lights.first());
        RunLoop::runUntilIdle();
        choose(window, QStringLiteral("toggleInspector:"));
        ASSERT_TRUE(inspectorHasOpened(window));
        auto *pane = qobject_cast<QVInspectorView *>(window.inspectorPane());
        ASSERT_NE(pane, nullptr);
        QTest::mouseClick(pane->cell(QVInspector::cellForTab(QVInspector::InfoTab)), Qt::LeftButton);
        RunLoop::runUntilIdle();
        ASSERT_NE(window.infoOutline(), nullptr);
        QStringList offered;
        for (const auto &property : window.infoOutline()->dataSource()->properties())
            offered << property->key();
        for (const char *field : {"color", "gobo"})
            EXPECT_TRUE(offered.contains(QLatin1String(field))) << field;
        saveScreenshot(window, QStringLiteral("example-plot-info"));

        // Saved in either format through the window and opened again: the same report and types.
        const struct {
            const char *file;
            int format;
        } saves[] = {{"example.qvxplot", 0}, {"example.qvplot", 1}};
        for (const auto &save : saves) {
            SCOPED_TRACE(save.file);
            const QString path = folder.filePath(QLatin1String(save.file));
            dialogs.answerSavePanel(SavePanelResult{path, save.format});
            ASSERT_TRUE(window.saveDocumentAs());
            QVDocument reopened;
            QVDocumentError error;
            ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(path),
                                             save.format ? QVDocumentController::plotTypeName()
                                                         : QVDocumentController::xmlTypeName(),
                                             &error))
                << error.failureReason.toStdString();
            EXPECT_EQ(contentsOf(reopened), opened);
        }
        for (QVDocumentWindow *shown : windows.windows())
            shown->close();
        RunLoop::runUntilIdle();
    }
    ZQStatusReporter::removeStatusObserver(observer);
    Dialogs::setShared(nullptr);
}

} // namespace
