// The sharing routes over the real server with real windows, as a browser and another copy of
// the program reach them: a tab's one-page PDF with the window's tab unchanged afterwards, a
// report tab's data, the short 404 for a tab with no PDF or no tab at all, a torn-off section's
// PDF, the gateway page in headless Chromium (tabs as links, a crafted title as text, a link that
// gives a PDF), Open URL of a shared plot, and the single unit page's forms posting back to their
// report window.
#include "../../reports/ExternalTools.h"
#include "RecordingServicePublisher.h"

#include "app/QVAppDelegate.h"
#include "app/QVClassRegistration.h"
#include "app/QVDocumentWindowDelegate.h"
#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVDocumentWindowAux.h"
#include "canvas/QVSelectionManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVReport.h"
#include "document/QVSharedWindows.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "foundation/ui/ZQURLPanel.h"
#include "network/QVNetSharingController.h"
#include "network/ServicePublisher.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"
#include "reports/QVSingleUnitReport.h"
#include "sections/QVSectionWindowController.h"
#include "shapes/QVShape.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

namespace
{

class QVSharingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerApplicationClasses();
        QVSelectionManager::registerWithDocuments();
        ServicePublisher::setMakerForTesting([] { return std::make_unique<NullServicePublisher>(); });
        Dialogs::setShared(&dialogs);
        ASSERT_TRUE(dir.isValid());
        doc = std::make_shared<QVDocument>();
        doc->setFileName(dir.filePath(QStringLiteral("My Plot.qvxplot")));
        doc->world()->setDocumentSize(QSizeF(792, 612));
        auto box = std::make_shared<QVShape>();
        box->init();
        doc->currentLayer()->addObject(box);
        box->setLocation(QPointF(100, 100));
        box->setSize(QSizeF(144, 72));
        doc->reports()->addReport(QVReport::reportWithXMLObject(*ZQXMLObject::rootWithString(
            QStringLiteral("<qvreport><title>Hookup</title><row><a>1</a></row></qvreport>"))));
        window = std::make_unique<QVDocumentWindow>(doc);
        window->resize(720, 420);
        window->show();
        RunLoop::runUntilIdle();
        windowDelegate().restoreTabType(QVDocument::ReportTabType, 0);
        RunLoop::runUntilIdle();
        delegate = std::make_unique<QVAppDelegate>();
        delegate->toggleSharing();
        ASSERT_TRUE(delegate->isSharing());
        base = QStringLiteral("http://127.0.0.1:%1/").arg(delegate->netSharingController()->port());
    }
    void TearDown() override
    {
        delegate.reset();
        window.reset();
        doc.reset();
        RunLoop::runUntilIdle();
        ServicePublisher::setMakerForTesting(nullptr);
        Dialogs::setShared(nullptr);
    }
    QVDocumentWindowDelegate &windowDelegate() { return window->aux()->windowDelegate(); }

    // The body curl fetched, the event loop turning meanwhile so that the server answers.
    QByteArray fetch(const QString &path, bool withHeader = false)
    {
        const QString curl = ExternalTools::findTool(QStringLiteral("curl"));
        EXPECT_FALSE(curl.isEmpty()) << "curl is missing (scripts/install-deps installs it)";
        const ExternalTools::Run run =
            ExternalTools::run(curl, {withHeader ? QStringLiteral("-si") : QStringLiteral("-s"),
                                      QStringLiteral("--max-time"), QStringLiteral("30"), base + path});
        EXPECT_TRUE(run.finished) << path.toStdString();
        return run.out;
    }
    static int pdfPages(const QByteArray &bytes)
    {
        const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::loadFromData(bytes);
        return pdf ? pdf->numPages() : -1;
    }

    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::shared_ptr<QVDocument> doc;
    std::unique_ptr<QVDocumentWindow> window;
    std::unique_ptr<QVAppDelegate> delegate;
    QString base;
};

} // namespace

TEST_F(QVSharingWindowTest, TabsReportsAndSectionsAreServedFromTheirWindows)
{
    ASSERT_EQ(windowDelegate().tabs().numberOfTabViewItems(), 2);
    const int selected = windowDelegate().tabs().selectedIndex();
    // The plan tab is labelled with the plot's name.
    EXPECT_EQ(pdfPages(fetch(QStringLiteral("My%20Plot/tabs/My%20Plot"))), 1);
    EXPECT_EQ(windowDelegate().tabs().selectedIndex(), selected);
    EXPECT_EQ(pdfPages(fetch(QStringLiteral("My%20Plot/plot.pdf"))), 1);
    EXPECT_TRUE(fetch(QStringLiteral("My%20Plot/tabs/Hookup/report.data"), true)
                    .startsWith("HTTP/1.1 200 OK\nContent-Type: text/plain; charset=UTF-8\n\n"));
    EXPECT_EQ(fetch(QStringLiteral("My%20Plot/tabs/My%20Plot/report.html")), "RWC Resource Not Found");
    EXPECT_EQ(fetch(QStringLiteral("My%20Plot/tabs/report.html")), "RWC Resource Not Found");
    EXPECT_EQ(fetch(QStringLiteral("No%20Such%20Window/plot.qvplot")), "Resource Not Found");
    // A report tab with no columns has no PDF, and a tab that is not there none at all: the
    // gateway's link says so rather than answering nothing.
    EXPECT_EQ(fetch(QStringLiteral("My%20Plot/tabs/Hookup")), "Resource Not Found");
    EXPECT_EQ(fetch(QStringLiteral("My%20Plot/tabs/Nothing")), "Resource Not Found");
    EXPECT_EQ(windowDelegate().tabs().selectedIndex(), selected);
    EXPECT_EQ(fetch(QStringLiteral("%2e%2e%2f%2e%2e%2fetc/passwd/plot.qvplot")), "Resource Not Found");

    // The front section torn off into its own window.
    windowDelegate().showSection(false, true);
    RunLoop::runUntilIdle();
    auto *section = dynamic_cast<QVSectionWindowController *>(doc->sectionController(false));
    ASSERT_TRUE(section);
    ASSERT_TRUE(section->tornOff());
    EXPECT_EQ(pdfPages(fetch(encodePercentEncoding(section->windowTitle()) + QStringLiteral("/section.pdf"))),
              1);
    EXPECT_TRUE(fetch(QStringLiteral("qv.manifest"))
                    .endsWith("My%20Plot/plot.pdf\n" +
                              encodePercentEncoding(section->windowTitle()).toUtf8() + "/section.pdf\n"));
    section->windowWillClose();
    EXPECT_EQ(fetch(encodePercentEncoding(section->windowTitle()) + QStringLiteral("/section.pdf")),
              "Resource Not Found");
}

TEST_F(QVSharingWindowTest, ABrowserFollowsTheGatewayAndAnotherCopyOpensThePlot)
{
    // A second window, whose title a crafted name stands in for (no file name holds a "/").
    int other = 0;
    QVSharedWindows::Entry crafted;
    crafted.kind = QVSharedWindows::Kind::Report;
    crafted.title = [] { return QStringLiteral("<b>x</b>&\""); };
    crafted.get = [](QVSharingConnection &, const QString &) {};
    QVSharedWindows::join(&other, crafted);

    const QString chromium = ExternalTools::findTool(QStringLiteral("chromium-headless-shell"));
    ASSERT_FALSE(chromium.isEmpty())
        << "chromium-headless-shell is missing (scripts/install-deps installs it)";
    const ExternalTools::Run page =
        ExternalTools::run(chromium, {QStringLiteral("--no-sandbox"), QStringLiteral("--headless"),
                                      QStringLiteral("--disable-gpu"), QStringLiteral("--dump-dom"), base});
    ASSERT_TRUE(page.finished) << page.err.constData();
    const QString dom = QString::fromUtf8(page.out);
    EXPECT_TRUE(dom.contains(QStringLiteral("<a href=\"My%20Plot/tabs/My%20Plot\">My Plot - My Plot</a>")))
        << page.out.constData();
    EXPECT_TRUE(dom.contains(QStringLiteral("<a href=\"My%20Plot/tabs/Hookup/report.html\">html</a>")));
    EXPECT_TRUE(dom.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;&amp;\"")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<b>")));
    // The link, resolved against the page, gives the tab's PDF.
    EXPECT_EQ(pdfPages(fetch(QStringLiteral("My%20Plot/tabs/My%20Plot"))), 1);

    // File > Open URL... in another copy: the shared plot opens as an equal plot.
    delegate->applicationWillFinishLaunching();
    QVDocumentController &controller = *delegate->documentController();
    controller.setDocumentFactory([] { return std::make_shared<QVDocument>(); });
    controller.enterURLPanelActionCode(ZQEnterURLPanelBoss::OKCode,
                                       base + QStringLiteral("My Plot/plot.qvplot"));
    ASSERT_EQ(controller.documents().size(), 1) << dialogs.alerts().size();
    auto opened = std::dynamic_pointer_cast<QVDocument>(controller.documents().front());
    ASSERT_TRUE(opened);
    // Equal to the plot as its binary form keeps it (single-precision numbers).
    QVDocumentError error;
    QVDocument expected;
    ASSERT_TRUE(expected.readFromData(*doc->dataOfType(QVDocumentController::plotTypeName(), &error),
                                      QVDocumentController::plotTypeName(), &error));
    opened->setWindowSide(doc->windowSide());
    expected.setWindowSide(doc->windowSide());
    EXPECT_EQ(opened->dataOfType(QVDocumentController::xmlTypeName(), &error),
              expected.dataOfType(QVDocumentController::xmlTypeName(), &error));
    expected.setWindowSide(nullptr);
    opened->setWindowSide(nullptr);
}

TEST_F(QVSharingWindowTest, TheSingleUnitPagesFormsPostBackToTheirReportWindow)
{
    UserDefaults::standard().setBool(true, QVAppDelegate::AllowPostAndPutDefault);
    auto unit = QVSingleUnitReport::defaultReport();
    unit->setTitle(QStringLiteral("Unit"));
    unit->setTornOff(true);
    doc->reports()->addReport(unit);
    ASSERT_TRUE(windowDelegate().showReport(unit));
    RunLoop::runUntilIdle();
    const QString title = windowDelegate().nameForAuxWindowTitle() + QStringLiteral("-Unit");
    const QString page = QString::fromUtf8(fetch(encodePercentEncoding(title)));
    // Every form posts to the page's own address, as a browser reads it from the page.
    const QRegularExpression form(QStringLiteral("<form action=\"([^\"]+)\" method=post>"));
    const QRegularExpressionMatch found = form.match(page);
    ASSERT_TRUE(found.hasMatch()) << page.toStdString();
    const QString action = found.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    EXPECT_TRUE(action.endsWith(QLatin1Char('/'))) << action.toStdString();
    const QString curl = ExternalTools::findTool(QStringLiteral("curl"));
    ASSERT_FALSE(curl.isEmpty());
    for (const char *fields : {"row1=7", "next=next"}) {
        const ExternalTools::Run post = ExternalTools::run(
            curl, {QStringLiteral("-s"), QStringLiteral("--max-time"), QStringLiteral("30"), QStringLiteral("--data"),
                   QLatin1String(fields), action});
        ASSERT_TRUE(post.finished);
        // Answered with the page, not refused as a request no window takes.
        EXPECT_TRUE(post.out.contains("<table id=qvtable>")) << fields << ": " << post.out.left(300).constData();
    }
}

// Another copy's File > Open URL...: a shared plot opens, and OK on the address the panel then
// offers opens it again, whatever the plot's name holds.
TEST_F(QVSharingWindowTest, TheRememberedAddressOfASharedPlotReopensAnyName)
{
    delegate->applicationWillFinishLaunching();
    QVDocumentController &controller = *delegate->documentController();
    controller.setDocumentFactory([] { return std::make_shared<QVDocument>(); });
    controller.setURLPanelLoader([](ZQEnterURLPanelBoss *boss) { return ZQURLPanel::loadWithBoss(boss); });
    // The panel as the user sees it: the address it offers, or one typed over it, then OK.
    const auto openFromPanel = [&controller](const std::optional<QString> &typed) {
        controller.openURL();
        auto *panel = dynamic_cast<ZQURLPanel *>(controller.urlPanel());
        if (!panel)
            return QString();
        const QString offered = panel->infieldText();
        if (typed)
            panel->infield()->setText(*typed);
        panel->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        RunLoop::runUntilIdle();
        return offered;
    };
    const QString recent = QVDocumentController::RecentURLDefault;
    // The sharing's own alert is shown first.
    RunLoop::runUntilIdle();
    // Typed as it stands, or as the gateway page links it where typing would say something else.
    const struct {
        QString name;
        bool typed;
    } rows[] = {{QStringLiteral("Act 1 #2"), true},
                {QStringLiteral("100% Plot"), true},
                {QStringLiteral("Étude für Licht"), true},
                {QStringLiteral("Who? Me"), false},
                {QStringLiteral("Cue 50%41"), false}};
    for (const auto &row : rows) {
        doc->setFileName(dir.filePath(row.name + QStringLiteral(".qvxplot")));
        ASSERT_EQ(doc->displayName(), row.name);
        const qsizetype before = controller.documents().size();
        const qsizetype alerts = dialogs.alerts().size();
        openFromPanel(base + (row.typed ? row.name : QVSharedWindows::pathText(row.name)) +
                      QStringLiteral("/plot.qvplot"));
        ASSERT_EQ(controller.documents().size(), before + 1) << qPrintable(row.name);
        const QString remembered = UserDefaults::standard().stringForKey(recent).value_or(QString());
        EXPECT_EQ(openFromPanel(std::nullopt), remembered) << qPrintable(row.name);
        EXPECT_EQ(dialogs.alerts().size(), alerts) << qPrintable(row.name);
        EXPECT_EQ(controller.documents().size(), before + 2) << qPrintable(row.name);
        EXPECT_EQ(UserDefaults::standard().stringForKey(recent), remembered) << qPrintable(row.name);
    }
}
